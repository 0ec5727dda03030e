/*
 * Turns the program's arguments into an Options value and refuses bad ones with a message for the
 * user. parseCommandLine walks argv once, writes each accepted value over the default in Options
 * and stops at the first argument it can't accept. checkOptions then takes the filled Options and
 * applies the rules that span several fields, so it has to run on a parsed result. Both report
 * failure through their return value and an error string that may be null; neither prints or
 * exits.
 */
#include "game/app/CommandLine.h"

#include <charconv>
#include <cstring>
#include <filesystem>

#include "engine/platform/Http.h"
#include "game/data/StageMaps.h"
#include "game/services/NetworkDate.h"

namespace game {

namespace {

// The whole string has to be one decimal number within lo..hi, both ends included. from_chars
// skips no spaces and takes no plus sign, and the check on p refuses leftovers: "12a" stops at the
// 'a' and fails. Empty text and values too big for an int fail through ec. `out` is written only
// on success, so a refused value leaves the caller's default in place.
bool toInt(const std::string& s, int& out, int lo, int hi) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

const char* usageText() {
    // Built on the first call and kept for the life of the program, so the returned pointer stays
    // valid. It is a std::string because the default URL is joined in from NetworkDate, which
    // keeps the help in step with the address used.
    static const std::string text =
        std::string(
            "usage: peakrider [options]\n"
            "  --headless            no window and no sound device (tests, benchmarks)\n"
            "  --frames N            run N ticks (1/60 s each), then quit\n"
            "  --screenshot FILE     save the screen as PNG after the last tick\n"
            "  --scene NAME          start on a scene: splash (default), title, menu, stagemap, game, demo,\n"
            "                        or the menu opened on a board: heroes, items, shop, quests, daily\n"
            "  --stage S --map M --hero H   stage, map and hero for --scene game\n"
            "  --autoplay            let the game play itself\n"
            "  --record FILE         write every input of the run, with its tick, to FILE\n"
            "  --replay FILE         play a recorded run back (its scene, stage, map, hero, seed\n"
            "                        and window unless given; ends where the recording ended)\n"
            "  --assets DIR          asset folder (default: PEAKRIDER_ASSETS, then next to the program)\n"
            "  --data-dir DIR        where the profile is kept (default: $XDG_DATA_HOME/peakrider)\n"
            "  --seed N              seed of the random generators (default 1)\n"
            "  --window WxH          window size in pixels (default 1280x720)\n"
            "  --fullscreen          start in full screen (F11 toggles)\n"
            "  --stats               show the last frame's draw calls and time (ms) top left\n"
            "  --renderer NAME       what a headless run draws with: null (default), software or gl;\n"
            "                        a named one draws every frame (--screenshot alone picks gl)\n"
            "  --lang en|vi          the game's language, English or Vietnamese (kept, as the\n"
            "                        settings board keeps it)\n"
            "  --date-url URL        where the date is asked for (default: PEAKRIDER_DATE_URL, then\n"
            "                        ") +
        NetworkDate::kDefaultUrl +
        "); https, or http only to this machine\n"
        "  --print-date          ask for the date once, print 'date: YYYY-MM-DD source=network|device'\n"
        "                        and quit (no window; use with --headless)\n"
        "  --soak SECONDS        play every map with every hero by itself, round and round, through\n"
        "                        the menu, stage map, loading screen, run and result; one line per\n"
        "                        run ('soak: cycle N ... peak_rss_kb K'); stops at the menu after\n"
        "                        SECONDS (scripts/soak runs it under the sanitizers)\n"
        "  --help                this text\n";
    return text.c_str();
}

// An option given twice keeps its last value. --help only sets a flag and the loop goes on, so a
// bad argument after it still makes the whole parse fail. Some branches write into `o` before they
// check the value; that does no harm because a failure returns nullopt and drops `o`.
std::optional<Options> parseCommandLine(int argc, const char* const* argv, std::string* error) {
    Options o;
    auto fail = [&](const std::string& msg) -> std::optional<Options> {
        if (error) *error = msg;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves `i` onto it, so the loop doesn't read it
        // again as an option. The text is taken as it stands, even if it starts with dashes. False
        // means the option was last on the line.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--autoplay")
            o.autoplay = true;
        else if (a == "--stats")
            o.stats = true;
        else if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--renderer") {
            if (!value(o.renderer) ||
                (o.renderer != "null" && o.renderer != "software" && o.renderer != "gl"))
                return fail("--renderer needs null, software or gl");
        } else if (a == "--print-date")
            o.printDate = true;
        else if (a == "--date-url") {
            // An empty address is refused here because an empty dateUrl stands for "not given".
            if (!value(o.dateUrl) || o.dateUrl.empty()) return fail("--date-url needs a web address");
            // An empty answer means the address is accepted; otherwise the text is the reason,
            // passed on to the user.
            std::string why = eng::Http::refusalFor(o.dateUrl);
            if (!why.empty()) return fail("--date-url: " + why);
        } else if (a == "--frames") {
            if (!value(v) || !toInt(v, o.frames, 0, 100000000))
                return fail("--frames needs a whole number >= 0");
        } else if (a == "--stage") {
            if (!value(v) || !toInt(v, o.stage, 1, 4)) return fail("--stage needs a number from 1 to 4");
            // The flag is needed because the value can't tell: "--stage 1" leaves the same number
            // as no --stage at all. The map, hero and window flags exist for the same reason.
            o.stageGiven = true;
        } else if (a == "--map") {
            // This range is the same for every stage; whether the chosen stage has that map is
            // settled in checkOptions, since --stage may still follow on the line.
            if (!value(v) || !toInt(v, o.map, 0, 4)) return fail("--map needs a number from 0 to 4");
            o.mapGiven = true;
        } else if (a == "--hero") {
            if (!value(v) || !toInt(v, o.hero, 0, 4)) return fail("--hero needs a number from 0 to 4");
            o.heroGiven = true;
        } else if (a == "--seed") {
            // Read as an int whose upper limit is the largest 32-bit signed value, so the cast to
            // unsigned can't change it. Storing it also marks the optional as set, which tells
            // "--seed 1" from no seed.
            int s = 0;
            if (!value(v) || !toInt(v, s, 0, 2147483647)) return fail("--seed needs a whole number >= 0");
            o.seed = static_cast<unsigned>(s);
        } else if (a == "--scene") {
            if (!value(v)) return fail("--scene needs a name");
            if (v != "splash" && v != "title" && v != "menu" && v != "stagemap" && v != "game" &&
                v != "demo" && v != "heroes" && v != "items" && v != "shop" && v != "quests" && v != "daily")
                return fail("unknown scene '" + v +
                            "' (available: splash, title, menu, stagemap, game, demo, heroes, items, shop, "
                            "quests, daily)");
            o.scene = v;
        } else if (a == "--lang") {
            if (!value(v) || (v != "en" && v != "vi")) return fail("--lang needs en or vi");
            o.language = v == "en" ? 0 : 1;
        } else if (a == "--soak") {
            if (!value(v) || !toInt(v, o.soakSeconds, 1, 100000000))
                return fail("--soak needs a number of seconds >= 1");
        } else if (a == "--screenshot") {
            if (!value(o.screenshot) || o.screenshot.empty()) return fail("--screenshot needs a file name");
        } else if (a == "--record") {
            if (!value(o.record) || o.record.empty()) return fail("--record needs a file name");
        } else if (a == "--replay") {
            if (!value(o.replay) || o.replay.empty()) return fail("--replay needs a file name");
        } else if (a == "--assets") {
            if (!value(o.assets) || o.assets.empty()) return fail("--assets needs a folder");
        } else if (a == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
        } else if (a == "--window") {
            if (!value(v)) return fail("--window needs WIDTHxHEIGHT");
            // Splits at the first 'x': "1280x720" gives "1280" and "720". A second 'x' stays in
            // the height part, so "1280x720x2" fails in toInt. The npos test has to come first,
            // because x + 1 would wrap to 0 and read the whole text as the height.
            auto x = v.find('x');
            if (x == std::string::npos || !toInt(v.substr(0, x), o.windowWidth, 64, 16384) ||
                !toInt(v.substr(x + 1), o.windowHeight, 64, 16384))
                return fail("--window needs WIDTHxHEIGHT, for example 1280x720");
            o.windowGiven = true;
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    return o;
}

// The rules are tried in order and only the first one broken is reported. An empty scene counts as
// "not game", so --stage, --map and --hero are refused unless --scene game is spelled out.
bool checkOptions(const Options& o, std::string* error) {
    auto fail = [&](const std::string& msg) {
        if (error) *error = msg;
        return false;
    };
    if (o.scene != "game" && (o.stageGiven || o.mapGiven || o.heroGiven))
        return fail("--stage, --map and --hero choose a run: they need --scene game");
    if (o.autoplay && !o.replay.empty())
        return fail("--autoplay and --replay do not go together: the recording holds every press");
    // No scene at all is accepted as well as "menu".
    if (o.soakSeconds > 0 && !o.scene.empty() && o.scene != "menu")
        return fail("--soak starts on the menu: it does not go with --scene " + o.scene);
    if (o.soakSeconds > 0 && (!o.record.empty() || !o.replay.empty()))
        return fail("--soak drives the game itself: it does not go with --record or --replay");
    if (!o.record.empty() && !o.replay.empty()) {
        // Compared as resolved paths, so "run.rec" and "./run.rec" count as the same file;
        // recording onto the file being played back would overwrite it. weakly_canonical is used
        // because the recording need not exist yet, and the error_code form keeps a file system
        // error from throwing.
        std::error_code ec;
        if (std::filesystem::weakly_canonical(o.record, ec) ==
            std::filesystem::weakly_canonical(o.replay, ec))
            return fail("--record and --replay name the same file " + o.replay);
    }
    // Checked only for --scene game, the one case where these numbers choose the run. The defaults
    // go through it too when only some of them were given.
    if (o.scene == "game" && !StageMaps::exists(o.stage, o.map))
        return fail("stage " + std::to_string(o.stage) + " has no map " + std::to_string(o.map) + " (" +
                    StageMaps::describe() + ")");
    return true;
}

}  // namespace game
