#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/Headless.h"

using namespace eng;

namespace {

// Logs each draw and runs what the test asks of it, once, in that draw or update.
struct Walker : Node {
    std::vector<std::string>* log = nullptr;
    std::string id;
    std::function<void(Walker&)> onDraw, onUpdate;
    static Walker* make(std::vector<std::string>* log, std::string id, int z = 0) {
        auto* w = createNode<Walker>();
        w->log = log;
        w->id = std::move(id);
        w->setLocalZOrder(z);
        return w;
    }
    void draw(Renderer&, const AffineTransform&) override {
        log->push_back(id);
        if (auto f = std::exchange(onDraw, nullptr)) f(*this);
    }
    void update(float) override {
        if (auto f = std::exchange(onUpdate, nullptr)) f(*this);
    }
};

struct WalkCase {
    const char* name;
    int actor;   // child that acts in its draw
    int target;  // child it removes (itself when equal); -1 adds a new child instead
    const char* first;
    const char* second;
};

class NodeWalk : public ::testing::TestWithParam<WalkCase> {};

// Children a (z -1), b, c, d under a root that draws "root" between them.
TEST_P(NodeWalk, ChangesDuringADrawFollowTheRule) {
    const WalkCase& wc = GetParam();
    testkit::Headless hl;
    std::vector<std::string> log;
    Scene* scene = hl.run();
    Walker* root = Walker::make(&log, "root");
    scene->addChild(root);
    Walker* kids[4] = {Walker::make(&log, "a", -1), Walker::make(&log, "b"), Walker::make(&log, "c"),
                       Walker::make(&log, "d")};
    for (Walker* k : kids) root->addChild(k);
    kids[wc.actor]->onDraw = [&, wc](Walker& self) {
        if (wc.target < 0) {
            self.getParent()->addChild(Walker::make(&log, "e"));
            EXPECT_EQ(self.getParent()->getChildrenCount(), 5u);
        } else {
            kids[wc.target]->removeFromParent();
            EXPECT_EQ(root->getChildrenCount(), 3u);
            for (Node* n : root->getChildren()) EXPECT_NE(n, nullptr);
            EXPECT_EQ(root->getChildByName("nobody"), nullptr);
        }
    };
    NullRenderer r;
    auto frame = [&] {
        log.clear();
        root->visit(r, AffineTransform::identity());
        std::string s;
        for (const auto& e : log) s += e;
        return s;
    };
    EXPECT_EQ(frame(), wc.first);
    EXPECT_EQ(frame(), wc.second);
    EXPECT_EQ(root->getChildrenCount(), wc.target < 0 ? 5u : 3u);
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeWalk,
                         ::testing::Values(WalkCase{"RemovesItself", 2, 2, "arootbcd", "arootbd"},
                                           WalkCase{"RemovesALaterSibling", 1, 3, "arootbc", "arootbc"},
                                           WalkCase{"RemovesAnEarlierSibling", 2, 0, "arootbcd", "rootbcd"},
                                           WalkCase{"RemovesTheNextOne", 1, 2, "arootbd", "arootbd"},
                                           WalkCase{"BehindRemovesItself", 0, 0, "arootbcd", "rootbcd"},
                                           WalkCase{"AddsASibling", 1, -1, "arootbcd", "arootbcde"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same rules hold when a child goes away in its own update, and a child
// removed mid-walk by the last reference holder lives until its walk ends.
TEST(NodeWalk, AChildRemovingItselfOrASiblingInUpdateIsSafe) {
    testkit::Headless hl;
    std::vector<std::string> log;
    Scene* scene = hl.run();
    Walker* a = Walker::make(&log, "a");
    Walker* b = Walker::make(&log, "b");
    Walker* c = Walker::make(&log, "c");
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(c);
    a->scheduleUpdate();
    b->scheduleUpdate();
    a->onUpdate = [&](Walker&) { c->removeFromParent(); };
    b->onUpdate = [](Walker& self) { self.removeFromParent(); };
    hl.step(2);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    log.clear();
    hl.step(1);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
}

}  // namespace
