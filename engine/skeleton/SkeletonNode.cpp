/*
 * Puts an animated skeleton into the scene tree. Each node owns one pose and one animation state,
 * both built over skeleton data that it keeps a reference to. A tick goes through advance(), which
 * moves the animation on, poses the bones and then calls the listeners. draw() later turns the
 * current pose into world-space quads and sends them in an order that cuts texture and blend
 * changes. The pose setters change the same skeleton directly, so what they set shows in the next
 * draw.
 */
#include "engine/skeleton/SkeletonNode.h"

#include <algorithm>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {

// The node comes back autoreleased, so the caller must retain it or add it to a parent to keep it.
// When init fails, the half-built node is deleted here and never reaches the autorelease pool.
SkeletonNode* SkeletonNode::create(SkeletonData* data) {
    auto* n = new SkeletonNode();
    if (!n->initWithData(data)) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

SkeletonNode* SkeletonNode::create(const std::string& jsonPath, const std::string& atlasPath, float scale) {
    auto* n = new SkeletonNode();
    if (!n->initWithFile(jsonPath, atlasPath, scale)) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

SkeletonNode::SkeletonNode() = default;
SkeletonNode::~SkeletonNode() = default;

bool SkeletonNode::initWithData(SkeletonData* data) {
    if (!data || !init()) return false;
    // The reference is taken before the pose and state are built from the same pointer. Because
    // data_ is also declared first in the class, it is destroyed last, after both of them.
    data_ = RefPtr<SkeletonData>(data);
    skeleton_ = std::make_unique<Skeleton>(data);
    state_ = std::make_unique<AnimationState>(data);
    return true;
}

bool SkeletonNode::initWithFile(const std::string& jsonPath, const std::string& atlasPath, float scale) {
    // A failed load arrives as null, which initWithData() rejects, so create() returns null too.
    return initWithData(SkeletonData::createFromFiles(jsonPath, atlasPath, scale));
}

void SkeletonNode::onEnter() {
    Node::onEnter();
    // Removal with cleanup drops the registration; entering again restores it.
    setAnimationAdvance(true);
}

// Listeners may release this node (remove it from its parent); it stays
// alive until the call returns.
TrackEntry* SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    RefPtr<SkeletonNode> keep(this);
    return state_->setAnimation(track, name, loop);
}

TrackEntry* SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
    RefPtr<SkeletonNode> keep(this);
    return state_->addAnimation(track, name, loop, delay);
}

void SkeletonNode::clearTrack(int track) {
    RefPtr<SkeletonNode> keep(this);
    state_->clearTrack(track);
}

void SkeletonNode::clearTracks() {
    RefPtr<SkeletonNode> keep(this);
    state_->clearTracks();
}

// The order matters: world transforms are computed from the pose that apply() has just written,
// and dispatch() comes last so that listeners see the finished pose. A listener may drop the last
// outside reference to this node, hence the guard.
void SkeletonNode::advance(float dt) {
    RefPtr<SkeletonNode> keep(this);
    state_->update(dt);
    state_->apply(*skeleton_);
    skeleton_->updateWorldTransform();
    state_->dispatch();
}

void SkeletonNode::setStartListener(std::function<void(int)> l) {
    // An empty function has to be caught here. Wrapped in the lambda below it would look like a
    // set listener and throw when called.
    if (!l) return state_->setStartListener(nullptr);
    state_->setStartListener([l = std::move(l)](int track, TrackEntry*) { l(track); });
}

void SkeletonNode::setEndListener(std::function<void(int)> l) {
    if (!l) return state_->setEndListener(nullptr);
    state_->setEndListener([l = std::move(l)](int track, TrackEntry*) { l(track); });
}

void SkeletonNode::setCompleteListener(std::function<void(int, int)> l) {
    if (!l) return state_->setCompleteListener(nullptr);
    state_->setCompleteListener([l = std::move(l)](int track, int count, TrackEntry*) { l(track, count); });
}

void SkeletonNode::setEventListener(std::function<void(int, const SkeletonEvent&)> l) {
    if (!l) return state_->setEventListener(nullptr);
    state_->setEventListener(
        [l = std::move(l)](int track, const SkeletonEvent& e, TrackEntry*) { l(track, e); });
}

bool SkeletonNode::setSkin(const std::string& name) {
    return skeleton_->setSkin(name);
}

void SkeletonNode::setToSetupPose() {
    skeleton_->setToSetupPose();
    // World transforms are otherwise refreshed only in advance(), so without this a paused node
    // would keep showing its old bone positions.
    skeleton_->updateWorldTransform();
}

void SkeletonNode::setBonesToSetupPose() {
    skeleton_->setBonesToSetupPose();
    skeleton_->updateWorldTransform();
}

void SkeletonNode::setSlotsToSetupPose() {
    skeleton_->setSlotsToSetupPose();
}

Bone* SkeletonNode::findBone(const std::string& name) const {
    return skeleton_->findBone(name);
}

Slot* SkeletonNode::findSlot(const std::string& name) const {
    return skeleton_->findSlot(name);
}

// Slots without an attachment are left out, but fully transparent ones still count, although
// draw() skips them.
Rect SkeletonNode::getBoundingBox() const {
    AffineTransform m = getNodeToParentTransform();
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float v[8];
    for (const Slot& s : skeleton_->getSlots()) {
        if (!s.getAttachment()) continue;
        s.computeBoxVertices(v);
        for (int k = 0; k < 4; ++k) {
            Vec2 p = m.apply({v[k * 2], v[k * 2 + 1]});
            // The first corner seeds the box. Starting from the zeros would pull the origin in:
            // corners spanning x 5 to 9 would give a width of 9 instead of 4.
            if (!any) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                any = true;
            }
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    }
    if (!any) return Node::getBoundingBox();
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

// One shown slot, ready to send.
struct SlotQuad {
    const Texture* tex;
    BlendMode blend;
    Vertex v[4];
    float x0, y0, x1, y1;  // box around it
    bool sent;
    // The comparisons are strict, so boxes that only share an edge, such as x 0 to 10 and 10 to
    // 20, do not overlap. For rotated quads the box is larger than the shape, which can only
    // prevent a join, not allow a wrong one.
    bool overlaps(const SlotQuad& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// How many later slots one lookahead may step over before giving up.
constexpr size_t kMaxSkipped = 16;

// Sends the quads in draw order, except that a quad drawn like the batch in
// progress (same picture and blend) moves up to join it when it overlaps
// none of the quads it moves in front of: the picture stays the same, with
// fewer changes between normal and additive slots.
void sendGrouped(Renderer& renderer, std::vector<SlotQuad>& quads) {
    std::vector<size_t> skipped;
    for (size_t i = 0; i < quads.size(); ++i) {
        if (quads[i].sent) continue;
        const SlotQuad& lead = quads[i];
        renderer.drawQuad(lead.tex, lead.v, lead.blend);
        quads[i].sent = true;
        skipped.clear();
        for (size_t j = i + 1; j < quads.size() && skipped.size() < kMaxSkipped; ++j) {
            SlotQuad& q = quads[j];
            // Quads already sent are beneath this one either way, so they need no overlap test and
            // do not use up the lookahead.
            if (q.sent) continue;
            bool joins = q.tex == lead.tex && q.blend == lead.blend;
            for (size_t k = 0; joins && k < skipped.size(); ++k)
                if (q.overlaps(quads[skipped[k]])) joins = false;
            if (joins) {
                renderer.drawQuad(q.tex, q.v, q.blend);
                q.sent = true;
            } else {
                // A quad of the same kind that was blocked lands here too, since later joiners
                // would now be drawn before it and must not overlap it.
                skipped.push_back(j);
            }
        }
    }
}

}  // namespace

void SkeletonNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (opacity_ == 0) return;
    // Node colour and opacity become factors from 0 to 1 that scale each slot's own colour:
    // opacity 51 gives 0.2, so a slot alpha of 0.5 ends up as 0.1.
    const float nr = color_.r / 255.f, ng = color_.g / 255.f, nb = color_.b / 255.f, na = opacity_ / 255.f;
    const std::vector<AtlasPage>& pages = data_->getAtlas()->pages();
    const std::vector<Slot>& slots = skeleton_->getSlots();
    static std::vector<SlotQuad> quads;  // reused: drawing happens on the main thread only
    quads.clear();
    bool mixed = false;
    float v[8];
    for (int index : skeleton_->getDrawOrder()) {
        const Slot& s = slots[static_cast<size_t>(index)];
        const RegionAttachment* att = s.getAttachment();
        if (!att) continue;
        Color4F c(s.color.r * nr, s.color.g * ng, s.color.b * nb, s.color.a * na);
        if (c.a <= 0) continue;
        Color4B cb = c.toColor4B();
        s.computeWorldVertices(v);
        SlotQuad q;
        q.tex = pages[static_cast<size_t>(att->region->page)].texture;
        q.blend = s.getData().blend;
        q.sent = false;
        for (int k = 0; k < 4; ++k) {
            Vec2 p = nodeToWorld.apply({v[k * 2], v[k * 2 + 1]});
            q.v[k] = Vertex{p.x, p.y, cb, att->uvs[k * 2], att->uvs[k * 2 + 1]};
        }
        // Quads off screen are dropped before the comparison below, so they cannot force the
        // grouping pass.
        if (!renderer.onScreen(q.v, 4)) continue;
        q.x0 = std::min({q.v[0].x, q.v[1].x, q.v[2].x, q.v[3].x});
        q.x1 = std::max({q.v[0].x, q.v[1].x, q.v[2].x, q.v[3].x});
        q.y0 = std::min({q.v[0].y, q.v[1].y, q.v[2].y, q.v[3].y});
        q.y1 = std::max({q.v[0].y, q.v[1].y, q.v[2].y, q.v[3].y});
        // Comparing with the first quad is enough: if all match it, they all match each other.
        if (!quads.empty() && (quads.front().tex != q.tex || quads.front().blend != q.blend)) mixed = true;
        quads.push_back(q);
    }
    if (!mixed) {
        for (const SlotQuad& q : quads) renderer.drawQuad(q.tex, q.v, q.blend);
        return;
    }
    sendGrouped(renderer, quads);
}

}  // namespace eng
