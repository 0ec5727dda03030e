// Skeleton costs: parsing one character-sized skeleton (60 bones, 40 slots,
// 15 animations), and one tick of 100 animated instances (advance + draw on
// the null renderer).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonNode.h"

namespace {

// The generators below depend on these sizes: slot i hangs on bone i + 1, so kSlots must stay
// below kBones. With 40 slots the last one uses bone40, and the last bone is bone59.
constexpr int kBones = 60, kSlots = 40, kAnimations = 15;

// Lays the regions out eight to a row, 120 apart. That is more than the longer side of 100, so
// they do not overlap even where every fourth one is rotated. Part 39 lands at 840, 480, inside
// the 1024 page.
std::string atlasText() {
    std::string s = "page.png\nsize: 1024,1024\n";
    for (int i = 0; i < kSlots; ++i) {
        s += "part" + std::to_string(i) + "\n  rotate: " + (i % 4 == 0 ? "true" : "false") +
             "\n  xy: " + std::to_string((i % 8) * 120) + ", " + std::to_string((i / 8) * 120) +
             "\n  size: 100, 60\n" + "  orig: 100, 60\n  offset: 0, 0\n  index: -1\n";
    }
    return s;
}

// Builds one keyframe, with body as its fields without braces. The index cycles through the three
// curve forms, so five keys come out stepped, curved, plain, stepped, curved, and the parser meets
// each form.
std::string key(double t, const std::string& body, int i) {
    std::string curve = i % 3 == 0   ? ", \"curve\": \"stepped\""
                        : i % 3 == 1 ? ", \"curve\": [0.25, 0, 0.75, 1]"
                                     : "";
    return "{ \"time\": " + std::to_string(t) + ", " + body + curve + " }";
}

// Writes the whole skeleton as text. Names tie the sections together: bones to slots, slots to the
// skin, and partN to the region that atlasText writes under the same name. A change to one naming
// scheme must be made in the others too.
std::string skeletonJson() {
    std::string s = "{ \"skeleton\": { \"version\": 1, \"width\": 180, \"height\": 350 },\n\"bones\": [\n";
    // Builds a tree with up to three children per bone. Bone 4 hangs on bone1 and bone 59 on
    // bone19, so a parent is listed before its children. Bones 1 to 3 are a special case because
    // (i - 1) / 3 would give them "bone0", while bone 0 is named "root".
    for (int i = 0; i < kBones; ++i) {
        s += i == 0 ? "{ \"name\": \"root\" }"
                    : ",\n{ \"name\": \"bone" + std::to_string(i) + "\", \"parent\": \"" +
                          (i <= 3 ? std::string("root") : "bone" + std::to_string((i - 1) / 3)) +
                          "\", \"x\": " + std::to_string(i % 7) + ", \"y\": " + std::to_string(10 + i % 5) +
                          ", \"rotation\": " + std::to_string((i * 17) % 90) + ", \"length\": 20 }";
    }
    s += "],\n\"slots\": [\n";
    for (int i = 0; i < kSlots; ++i)
        s += std::string(i ? ",\n" : "") + "{ \"name\": \"slot" + std::to_string(i) + "\", \"bone\": \"bone" +
             std::to_string(1 + i) + "\", \"attachment\": \"part" + std::to_string(i) + "\" }";
    s += "],\n\"skins\": { \"default\": {\n";
    for (int i = 0; i < kSlots; ++i)
        s += std::string(i ? ",\n" : "") + "\"slot" + std::to_string(i) + "\": { \"part" + std::to_string(i) +
             "\": { \"x\": 10, \"y\": 5, \"rotation\": 90, \"width\": 100, \"height\": 60 } }";
    s += "} },\n\"events\": { \"hit\": {} },\n\"animations\": {\n";
    for (int a = 0; a < kAnimations; ++a) {
        s += std::string(a ? ",\n" : "") + "\"anim" + std::to_string(a) + "\": { \"bones\": {\n";
        for (int b = 0; b < kBones; ++b) {
            s += std::string(b ? ",\n" : "") + "\"" + (b ? "bone" + std::to_string(b) : std::string("root")) +
                 "\": { \"rotate\": [";
            // Five keys, from 0 to 0.8 seconds, with angles kept within -20 to 19. For bone 0 they
            // are -20, -7, 6, 19 and -8.
            for (int k = 0; k < 5; ++k)
                s += std::string(k ? ", " : "") +
                     key(k * 0.2, "\"angle\": " + std::to_string((k * 13 + b) % 40 - 20), k);
            s += "]";
            // Every third bone, 20 of the 60, also moves. Its three keys at 0, 0.4 and 0.8 end
            // together with the rotation.
            if (b % 3 == 0) {
                s += ", \"translate\": [";
                for (int k = 0; k < 3; ++k)
                    s += std::string(k ? ", " : "") +
                         key(k * 0.4, "\"x\": " + std::to_string(k) + ", \"y\": 2", k);
                s += "]";
            }
            s += " }";
        }
        // Each animation also has one colour timeline and one event halfway through, so those
        // paths are parsed and played too.
        s += "},\n\"slots\": { \"slot0\": { \"color\": [ { \"time\": 0, \"color\": \"ffffffff\" }, "
             "{ \"time\": 0.8, \"color\": \"ffffff80\" } ] } },\n"
             "\"events\": [ { \"time\": 0.4, \"name\": \"hit\" } ] }";
    }
    s += "}\n}\n";
    return s;
}

// The texts are built once, outside the timed loop. The atlas is parsed inside it, so the time
// covers both parses; it comes first because the skeleton is given the atlas to work with.
void BM_SkeletonParse(benchmark::State& state) {
    const std::string atlasSrc = atlasText(), json = skeletonJson();
    std::string error;
    for (auto _ : state) {
        eng::RefPtr<eng::Atlas> atlas = eng::Atlas::parse(atlasSrc, "bench.atlas", &error);
        eng::RefPtr<eng::SkeletonData> data =
            eng::SkeletonData::parse(json, "bench.json", atlas.get(), 0.5f, &error);
        if (!data) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(data.get());
    }
    state.counters["json_bytes"] = static_cast<double>(json.size());
}
BENCHMARK(BM_SkeletonParse)->Unit(benchmark::kMicrosecond);

void BM_SkeletonTick100(benchmark::State& state) {
    std::string error;
    eng::RefPtr<eng::Atlas> atlas = eng::Atlas::parse(atlasText(), "bench.atlas", &error);
    eng::RefPtr<eng::SkeletonData> data =
        eng::SkeletonData::parse(skeletonJson(), "bench.json", atlas.get(), 0.5f, &error);
    if (!data) {
        state.SkipWithError(error.c_str());
        return;
    }
    // These references keep the nodes alive once the release pool is drained below.
    std::vector<eng::RefPtr<eng::SkeletonNode>> nodes;
    for (int i = 0; i < 100; ++i) {
        eng::RefPtr<eng::SkeletonNode> n(eng::SkeletonNode::create(data.get()));
        n->setPosition(static_cast<float>(i * 7), 40);
        if (i % 2) n->setScaleX(-1);
        // The hundred instances share one SkeletonData but cycle through the 15 animations. Each
        // is then advanced by a different amount, from 0 to 0.99 seconds, so they do not all reach
        // the same key in the same tick.
        n->setAnimation(0, "anim" + std::to_string(i % kAnimations), true);
        n->advance(static_cast<float>(i) / 100);
        nodes.push_back(n);
    }
    // Drained before timing starts, so objects left over from setup are not carried into the loop.
    eng::ReleasePool::instance().drain();
    eng::NullRenderer renderer;
    // Drives the nodes directly, without a director or scene: all are advanced by a 60th of a
    // second, then all are drawn.
    for (auto _ : state) {
        renderer.beginFrame({});
        for (auto& n : nodes) n->advance(1.0f / 60);
        for (auto& n : nodes) n->visit(renderer, eng::AffineTransform::identity());
        renderer.endFrame();
    }
    // A quad is two triangles, and the count is that of the last frame.
    state.counters["quads"] = static_cast<double>(renderer.lastFrameStats().triangles / 2);
}
BENCHMARK(BM_SkeletonTick100)->Unit(benchmark::kMicrosecond);

}  // namespace
