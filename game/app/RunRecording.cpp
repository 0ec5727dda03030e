/*
 * Writes the options of a run as a recording's header and, for a replay, merges such a header back
 * into the options. The header is first read in full into a scratch Options, then compared with
 * the command line, and recorded values fill in where the two agree or nothing was given. The
 * given flags and the optional seed tell a stated value from a default.
 */
#include "game/app/RunRecording.h"

#include <charconv>

#include "engine/core/Clock.h"
#include "engine/input/InputLog.h"
#include "engine/scene/Director.h"

namespace game {

namespace {

// Text for the unknown-option message; the key test in applyReplay repeats this list, so the two
// must change together.
constexpr const char* kKnown = "scene, stage, map, hero, seed, window, clock";

// An empty scene in the options stands for the splash; both sides of a comparison pass through
// here so that the two spellings match.
std::string sceneName(const std::string& scene) {
    return scene.empty() ? "splash" : scene;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> RunRecording::headerOptions(const Options& o,
                                                                             int64_t clock) {
    std::vector<std::pair<std::string, std::string>> out;
    out.emplace_back("scene", sceneName(o.scene));
    // applyReplay refuses these three keys with any other scene.
    if (o.scene == "game") {
        out.emplace_back("stage", std::to_string(o.stage));
        out.emplace_back("map", std::to_string(o.map));
        out.emplace_back("hero", std::to_string(o.hero));
    }
    // A default seed is written out too, so the replay gets an explicit number.
    out.emplace_back("seed", std::to_string(o.seed.value_or(kDefaultSeed)));
    out.emplace_back("window", std::to_string(o.windowWidth) + "x" + std::to_string(o.windowHeight));
    out.emplace_back("clock", std::to_string(clock));
    return out;
}

// A false return can leave `o` with some recorded values already in it.
bool RunRecording::applyReplay(Options& o, const eng::InputLog& log, const std::string& file, int64_t* clock,
                               std::string* error) {
    auto fail = [&](const std::string& msg) {
        if (error) *error = msg;
        return false;
    };
    // Each header option reads as the command-line option of its name would.
    Options rec;
    for (const auto& [key, value] : log.options) {
        // The clock goes to its own output, not into the options. The whole value must be a number
        // that fits: 12x stops at the x and is refused, as is an empty value.
        if (key == "clock") {
            int64_t v = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
            if (ec != std::errc() || end != value.data() + value.size())
                return fail(file + ":1: clock=" + value + " is not a time in seconds");
            if (clock) *clock = v;
            continue;
        }
        if (key != "scene" && key != "stage" && key != "map" && key != "hero" && key != "seed" &&
            key != "window")
            return fail(file + ":1: unknown option '" + key + "' (a recording holds " + kKnown + ")");
        // Only the field of this key is taken from the parsed result; copying more would overwrite
        // fields read from earlier keys.
        const std::string flag = "--" + key;
        const char* argv[] = {"peakrider", flag.c_str(), value.c_str()};
        std::string why;
        auto one = parseCommandLine(3, argv, &why);
        if (!one) return fail(file + ":1: " + key + "=" + value + " cannot be used (" + why + ")");
        if (key == "scene") rec.scene = one->scene;
        if (key == "seed") rec.seed = one->seed;
        if (key == "stage") {
            rec.stage = one->stage;
            rec.stageGiven = true;
        }
        if (key == "map") {
            rec.map = one->map;
            rec.mapGiven = true;
        }
        if (key == "hero") {
            rec.hero = one->hero;
            rec.heroGiven = true;
        }
        if (key == "window") {
            rec.windowWidth = one->windowWidth;
            rec.windowHeight = one->windowHeight;
            rec.windowGiven = true;
        }
    }
    // Tested after the loop, since the scene may come after the stage in the header.
    if ((rec.stageGiven || rec.mapGiven || rec.heroGiven) && rec.scene != "game")
        return fail(file + ":1: stage, map and hero belong to a recording with scene=game");
    auto disagree = [&](const std::string& given, const std::string& recorded) {
        return fail(given + " disagrees with the replay " + file + " (recorded with " + recorded + ")");
    };
    const bool recScene = log.option("scene").has_value();
    if (!o.scene.empty() && recScene && sceneName(o.scene) != sceneName(rec.scene))
        return disagree("--scene " + o.scene, "scene=" + sceneName(rec.scene));
    if (o.scene.empty()) o.scene = rec.scene == "splash" ? "" : rec.scene;
    struct Number {
        const char* name;
        int& mine;
        bool& given;
        int theirs;
        bool recorded;
    };
    // `mine` and `given` refer into `o`, so assigning through the copied `n` changes the caller's
    // options. With stage=3 recorded, --stage 2 fails, while no --stage makes o.stage 3.
    for (Number n : {Number{"stage", o.stage, o.stageGiven, rec.stage, rec.stageGiven},
                     Number{"map", o.map, o.mapGiven, rec.map, rec.mapGiven},
                     Number{"hero", o.hero, o.heroGiven, rec.hero, rec.heroGiven}}) {
        if (!n.recorded) continue;
        if (n.given && n.mine != n.theirs)
            return disagree(std::string("--") + n.name + " " + std::to_string(n.mine),
                            std::string(n.name) + "=" + std::to_string(n.theirs));
        n.mine = n.theirs;
    }
    if (rec.seed) {
        if (o.seed && *o.seed != *rec.seed)
            return disagree("--seed " + std::to_string(*o.seed), "seed=" + std::to_string(*rec.seed));
        o.seed = rec.seed;
    }
    if (rec.windowGiven) {
        if (o.windowGiven && (o.windowWidth != rec.windowWidth || o.windowHeight != rec.windowHeight))
            return disagree(
                "--window " + std::to_string(o.windowWidth) + "x" + std::to_string(o.windowHeight),
                "window=" + std::to_string(rec.windowWidth) + "x" + std::to_string(rec.windowHeight));
        o.windowWidth = rec.windowWidth;
        o.windowHeight = rec.windowHeight;
    }
    return true;
}

void RunRecording::useTickClock(int64_t start) {
    eng::Clock::setSource([start] {
        // Whole seconds: ticks 0 to 59 read `start`, tick 60 reads start + 1. Without a director
        // the clock stands at `start`.
        eng::Director* d = eng::Director::existing();
        return start + static_cast<int64_t>(d ? d->getTickCount() / 60 : 0);
    });
}

}  // namespace game
