/*
 * Turns the text description of a map into a Level and judges whether the hero can play it.
 * parseLevel walks the lines with a cursor that runs and pits push to the right, and places
 * platforms and objects relative to the start of the latest of these. checkLevel then measures the
 * finished strips and things against the jump physics kept in the constants here, with pitReach
 * giving the widest allowed gap. Coin formations are levels of their own: formationShapes has to
 * gather their coins first, because checkLevel needs those offsets to find coins that overlap on a
 * stage map.
 */
#include "tools/levelgen/Level.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

namespace levelgen {

namespace {

// Hero motion, in tiles (a tile is a tenth of the screen height): the jump
// speed is 1.4 screen heights per second, gravity 10/3 screen heights per s².
constexpr double kJumpSpeed = 14.0;
constexpr double kGravity = 100.0 / 3.0;
// The run speed is fixed in points (711 / 2.3 per second), so in tiles it is
// slowest on the tallest screen, 4:3, where a screen is 533.25 points high.
constexpr double kRunTilesPerSecond = (711.0 / 2.3) / (711.0 * 3.0 / 4.0 / 10.0);
// Take-off and landing are never perfect: keep a tile in hand.
constexpr double kMargin = 1.0;
// The highest step a double jump reaches comfortably (its apex is 5.9 tiles).
constexpr int kMaxStepUp = 4;
// A screen on the widest phones (21:9) spans about 23.3 tiles.
constexpr double kWindow = 24.0;
constexpr int kPoolSize = 5;
constexpr int kEndRun = 24;  // flat ground at the end, where the camera stops
// A boss arena's floor, and the end of its boss map, one tile up: a diving
// boss stops a fifth of the screen (two tiles) above the bottom, so on a
// higher floor every dive ended inside the hero and its blow could not be
// dodged.
constexpr int kArenaHeight = 1;
constexpr int kMaxColumns = 4000;

const std::map<std::string, std::string>& coinGroups() {
    static const std::map<std::string, std::string> m = {
        {"straight", "coin_straight"}, {"parabol", "coin_parabol"}, {"square", "coin_square"},
        {"circle", "coin_circle"},     {"tim", "coin_tim"},         {"zigzag", "coin_zigzag"},
        {"zigzag2", "coin_zigzag2"}};
    return m;
}

std::string enemyGroupFor(const std::string& token) {
    // Two group names hold a space, which a description token cannot.
    if (token == "lms_student_lv1") return "lms_student lv1";
    if (token == "lms_student_lv2") return "lms_student lv2";
    const auto& g = enemyGroups();
    return std::find(g.begin(), g.end(), token) != g.end() ? token : std::string();
}

bool toNumber(const std::string& s, double& v) {
    // Needed because strtod on an empty string stops at its terminator, which the test below would
    // accept as 0. A height of just '@' gets here as an empty string.
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    // The whole token must be consumed, so '12x' fails, and isfinite turns down 'inf' and 'nan',
    // which strtod reads.
    return end && *end == '\0' && std::isfinite(v);
}

bool toInt(const std::string& s, int& v) {
    double d = 0;
    // Accepts '3' and '3.0' but not '3.5'. The bound of a million keeps the cast within int, and v
    // is left untouched on failure.
    if (!toNumber(s, d) || d != std::floor(d) || std::fabs(d) > 1e6) return false;
    v = static_cast<int>(d);
    return true;
}

// The surface under column x: the main ground first, then a platform.
const Strip* stripAt(const Level& l, double x, bool platformsToo) {
    const Strip* best = nullptr;
    for (auto& s : l.strips) {
        if (x < s.x0 || x >= s.x1) continue;
        if (!s.platform) return &s;
        if (platformsToo && !best) best = &s;
    }
    return best;
}

// The nearest ground strip ending at or before x (take-off of the pit under x).
const Strip* stripBefore(const Level& l, double x) {
    // Stays null when no ground ends at or before x, for example when the description opens with a
    // pit; callers must test for it.
    const Strip* best = nullptr;
    for (auto& s : l.strips)
        if (!s.platform && s.x1 <= x && (!best || s.x1 > best->x1)) best = &s;
    return best;
}

std::string fmt(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

}  // namespace

const std::vector<std::string>& enemyGroups() {
    static const std::vector<std::string> g = {"wooder",       "toanchan_student", "toanchan_student2",
                                               "bee",          "lms_student lv1",  "lms_student lv2",
                                               "tnb",          "hoacdo_1",         "hoacdo_2",
                                               "datnhiba_1",   "datnhiba_2",       "chonggo",
                                               "chonggo2",     "chonggo3",         "linhcamgiao1",
                                               "linhcamgiao2", "linhtenthang",     "linhtenxien",
                                               "linhcamroi"};
    return g;
}

// Worked example for level ground, dh = 0: one apex is 2.94 tiles, so the hero falls 5.88 from the
// second. That gives 0.42 + 0.42 + 0.59 = 1.43 s in the air, at 5.80 tiles per second 8.31 tiles,
// and 7.31 after the margin. Landing 4 tiles higher leaves a fall of only 1.88 and a reach of
// about 5.82.
double pitReach(double dh) {
    // Second jump at the top of the first: up v/g, then a fresh jump from
    // there until the fall passes the landing height.
    const double v = kJumpSpeed, g = kGravity;
    const double apex = v * v / (2 * g);
    const double drop = 2 * apex - dh;  // height of the second apex above the landing
    // A landing above the second apex cannot be reached, and the square root below would get a
    // negative value.
    if (drop < 0) return 0;
    const double t = v / g + v / g + std::sqrt(2 * drop / g);
    return kRunTilesPerSecond * t - kMargin;
}

std::string Level::outputPath() const {
    switch (kind) {
        case Kind::Stage:
            return "Map/map" + std::to_string(stage) + "/map" + std::to_string(map) + ".tmx";
        case Kind::Arena:
            return "Map/map" + std::to_string(stage) + "/mapboss.tmx";
        case Kind::Formation:
            // The file stem differs from the name in the description for this one formation;
            // writeTmx spells the object group the same way.
            return "Map/" + (formation == "parabol" ? std::string("parapol") : formation) + ".tmx";
    }
    return {};
}

bool Level::isBossMap() const {
    return std::any_of(things.begin(), things.end(), [](const Thing& t) { return t.group == "boss"; });
}

// Reads line by line and keeps going after most errors, so one pass can report several problems. A
// bad header or a map that grows too long ends the parse at once.
bool parseLevel(const std::string& file, const std::string& text, Level& out,
                std::vector<std::string>& errors) {
    out = Level{};
    out.source = file;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    double runStart = -1;  // start column of the current run or pit
    double cursor = 0;
    bool headed = false;
    // The errors list may already hold messages from other files, so success is judged by whether
    // it grew during this call.
    const size_t before = errors.size();
    auto err = [&](const std::string& msg) {
        errors.push_back(file + ":" + std::to_string(lineNo) + ": " + msg);
    };

    while (std::getline(in, raw)) {
        ++lineNo;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::istringstream ls(raw);
        std::vector<std::string> tok;
        for (std::string t; ls >> t;) tok.push_back(t);
        if (tok.empty()) continue;
        const std::string& cmd = tok[0];
        // lo and hi count the values after the command, hence the + 1 for the command itself. It
        // reports the problem too, so callers only have to skip the line. In conditions it stands
        // after the command test, so it complains only about the matching command.
        auto need = [&](size_t lo, size_t hi) {
            if (tok.size() < lo + 1 || tok.size() > hi + 1) {
                err("'" + cmd + "' takes " +
                    (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                    " values");
                return false;
            }
            return true;
        };

        if (!headed) {
            if (cmd == "stage" && need(2, 2) && toInt(tok[1], out.stage) && toInt(tok[2], out.map)) {
                out.kind = Level::Kind::Stage;
            } else if (cmd == "arena" && need(1, 1) && toInt(tok[1], out.stage)) {
                out.kind = Level::Kind::Arena;
            } else if (cmd == "formation" && need(1, 1) && coinGroups().count(tok[1])) {
                out.kind = Level::Kind::Formation;
                out.formation = tok[1];
            } else {
                err("a description starts with 'stage S M', 'arena S' or 'formation NAME'");
                return false;
            }
            if (out.kind != Level::Kind::Formation && (out.stage < 1 || out.stage > 4)) {
                err("stages are 1 to 4");
                return false;
            }
            headed = true;
            continue;
        }

        if (out.kind == Level::Kind::Formation) {
            double x = 0, y = 0;
            int c = 0, r = 0;
            if (cmd == "size" && need(2, 2) && toInt(tok[1], c) && toInt(tok[2], r) && c > 0 && r > 0 &&
                c <= 100 && r <= 100) {
                out.width = c;
                out.rows = r;
            } else if (cmd == "coin" && need(2, 2) && toNumber(tok[1], x) && toNumber(tok[2], y)) {
                Thing t;
                // Formation coins carry the bare name, such as 'circle', not the 'coin_circle'
                // group of stage maps; writeTmx matches them against l.formation.
                t.group = out.formation;
                t.x = x;
                t.y = y;
                t.line = lineNo;
                out.things.push_back(t);
            } else {
                err("a formation holds 'size COLS ROWS' and 'coin X Y' lines");
            }
            continue;
        }

        if (cmd == "run" || cmd == "pit") {
            double n = 0;
            int h = 2;
            if (!need(1, cmd == "run" ? 2 : 1) || !toNumber(tok[1], n) || n <= 0 || n > kMaxColumns ||
                (tok.size() > 2 && (!toInt(tok[2], h) || h < 1 || h > 8))) {
                err("'" + cmd + " N" + (cmd == "run" ? " [H]" : "") + "' needs a length of 1 to " +
                    std::to_string(kMaxColumns) + (cmd == "run" ? " and a height of 1 to 8" : ""));
                continue;
            }
            // A pit adds no strip; it only moves the cursor and leaves a hole. After 'run 20' and
            // 'pit 4' the ground is [0, 20), runStart is 20 and cursor is 24, so a coin group at
            // offset 1 lands at column 21.
            if (cmd == "run") out.strips.push_back({cursor, cursor + n, h, false});
            runStart = cursor;
            cursor += n;
            if (cursor > kMaxColumns) {
                err("the map is longer than " + std::to_string(kMaxColumns) + " columns");
                return false;
            }
            continue;
        }
        if (runStart < 0) {
            err("objects are placed relative to a run or a pit; start with 'run N'");
            continue;
        }
        // Platforms are laid over the map and do not move the cursor, so they may cross pits. The
        // offset may be negative or run past the end here; checkLevel compares the strip with the
        // map's width.
        if (cmd == "platform") {
            double off = 0, len = 0;
            int h = 0;
            if (need(3, 3) && toNumber(tok[1], off) && toNumber(tok[2], len) && len > 0 && toInt(tok[3], h) &&
                h >= 1 && h <= 8)
                out.strips.push_back({runStart + off, runStart + off + len, h, true});
            else
                err("'platform OFFSET LENGTH HEIGHT'");
            continue;
        }

        // Objects: NAME [args] OFFSET [@HEIGHT | +RAISE]
        Thing t;
        t.line = lineNo;
        size_t posIdx = 1;
        bool onGround = true;  // must stand on a surface
        if (cmd == "enemy") {
            if (!need(2, 3)) continue;
            t.group = enemyGroupFor(tok[1]);
            if (t.group.empty()) {
                err("unknown enemy kind '" + tok[1] + "'");
                continue;
            }
            posIdx = 2;
        } else if (cmd == "coins") {
            if (!need(2, 3)) continue;
            auto it = coinGroups().find(tok[1]);
            if (it == coinGroups().end()) {
                err("unknown coin formation '" + tok[1] + "'");
                continue;
            }
            t.group = it->second;
            posIdx = 2;
            onGround = false;
        } else if (cmd == "bag" || cmd == "bullion") {
            if (!need(1, 2)) continue;
            t.group = cmd == "bag" ? "coin_bag" : "coin_bullion";
        } else if (cmd == "item") {
            if (!need(2, 3)) continue;
            static const std::map<std::string, int> kinds = {{"health", 0}, {"doublecoin", 1}, {"magnet", 2}};
            auto it = kinds.find(tok[1]);
            if (it == kinds.end()) {
                err("items are health, doublecoin or magnet");
                continue;
            }
            t.group = "item";
            t.type = std::to_string(it->second);
            t.ints["type"] = it->second;
            posIdx = 2;
            onGround = false;
        } else if (cmd == "tut") {
            int order = 0;
            if (!need(2, 2) || !toInt(tok[1], order) ||
                (order != 1 && order != 3 && order != 4 && order != 5)) {
                err("'tut ORDER OFFSET' with order 1 (jump), 3 (attack), 4 (skills) or 5 (eagle)");
                continue;
            }
            t.group = "tut";
            t.ints["order"] = order;
            posIdx = 2;
        } else if (cmd == "moon") {
            if (!need(2, 2)) continue;
            t.group = t.name = "moon";
            double y = 0;
            if (!toNumber(tok[2], y)) {
                err("'moon OFFSET Y'");
                continue;
            }
            t.y = y;
            // Y is already stored, so it is dropped; otherwise the shared code below would read it
            // as a height token and reject it for lacking '@' or '+'.
            tok.pop_back();
            onGround = false;
        } else if (cmd == "changebg" || cmd == "coming") {
            if (!need(1, 1)) continue;
            t.group = t.name = cmd == "coming" ? "coming_boss" : "changebg";
        } else if (cmd == "boss") {
            if (!need(1, 2)) continue;
            t.group = "boss";
            onGround = false;
        } else {
            err("unknown command '" + cmd + "'");
            continue;
        }
        double off = 0;
        if (posIdx >= tok.size() || !toNumber(tok[posIdx], off)) {
            err("'" + cmd + "' needs a column offset");
            continue;
        }
        t.x = runStart + off;
        bool explicitHeight = false;
        double raise = 0;
        if (posIdx + 1 < tok.size()) {
            const std::string& h = tok[posIdx + 1];
            double v = 0;
            if ((h[0] == '@' || h[0] == '+') && toNumber(h.substr(1), v)) {
                if (h[0] == '@') {
                    t.y = v;
                    explicitHeight = true;
                } else {
                    raise = v;
                }
            } else {
                err("a height is '@H' (a surface height) or '+R' (raised above the surface)");
                continue;
            }
        }
        if (t.group == "moon") {
            out.things.push_back(t);
            continue;
        }
        if (!explicitHeight) {
            // Platforms are not considered, so an object on a platform must name its height with
            // '@H'; without it the object gets the height of the ground below.
            const Strip* s = stripAt(out, t.x, false);
            // Objects that may float over a pit take their height from the ground at its take-off
            // side. With ground at height 3 before the pit, 'coins circle 1 +2' gives y = 5.
            if (!s && !onGround) s = stripBefore(out, t.x);
            // When no ground is found, these three groups are accepted with a base height of 2;
            // anything else is an error, also a floating object with no ground before it.
            if (!s && t.group != "tut" && t.group != "changebg" && t.group != "coming_boss") {
                err("'" + cmd + "' at column " + fmt(t.x) + " stands over a pit");
                continue;
            }
            t.y = (s ? s->h : 2) + raise;
        } else {
            t.y += raise;
        }
        out.things.push_back(t);
    }
    if (!headed) {
        lineNo = 0;
        err("empty description");
    }
    // Rounded up because lengths may be fractional: a total of 100.5 gives 101 columns. Formations
    // keep the width from their 'size' line.
    if (out.kind != Level::Kind::Formation) out.width = static_cast<int>(std::ceil(cursor));
    return errors.size() == before;
}

FormationShapes formationShapes(const std::vector<Level>& levels) {
    FormationShapes out;
    for (auto& l : levels) {
        if (l.kind != Level::Kind::Formation) continue;
        auto it = coinGroups().find(l.formation);
        if (it == coinGroups().end()) continue;
        auto& v = out[it->second];
        for (auto& t : l.things) v.emplace_back(t.x, t.y);
    }
    return out;
}

// Three sets of rules share this function. Formations get only coin rules, arenas and stage maps
// both get the ground and platform rules, and then arenas return before the enemy, coin and boss
// rules. An empty result means no rule was broken; a problem is added without stopping, so later
// steps must cope with broken ground.
std::vector<std::string> checkLevel(const Level& l, const FormationShapes& shapes) {
    std::vector<std::string> e;
    auto err = [&](const std::string& msg) { e.push_back(l.source + ": " + msg); };
    if (l.kind == Level::Kind::Formation) {
        if (l.things.empty()) err("a formation needs coins");
        for (auto& t : l.things)
            if (t.x < 0 || t.y < 0 || t.x > l.width || t.y > l.rows)
                err("coin at (" + fmt(t.x) + ", " + fmt(t.y) + ") lies outside the " +
                    std::to_string(l.width) + " x " + std::to_string(l.rows) + " formation");
        for (size_t i = 0; i < l.things.size(); ++i)
            for (size_t j = i + 1; j < l.things.size(); ++j)
                if (std::hypot(l.things[i].x - l.things[j].x, l.things[i].y - l.things[j].y) < 0.9)
                    err("coins on lines " + std::to_string(l.things[i].line) + " and " +
                        std::to_string(l.things[j].line) + " overlap");
        return e;
    }

    std::vector<Strip> ground;
    for (auto& s : l.strips)
        if (!s.platform) ground.push_back(s);
    std::sort(ground.begin(), ground.end(), [](const Strip& a, const Strip& b) { return a.x0 < b.x0; });
    if (ground.empty() || ground.front().x0 != 0) err("the ground must start at column 0");
    for (size_t i = 0; i + 1 < ground.size(); ++i) {
        const Strip &a = ground[i], &b = ground[i + 1];
        const double gap = b.x0 - a.x1;
        const std::string where = "at column " + fmt(a.x1);
        if (gap < 0) err("ground strips overlap " + where);
        if (gap == 0 && b.h > a.h) err("a step up needs a gap to jump " + where);
        if (b.h - a.h > kMaxStepUp)
            err("a step of " + std::to_string(b.h - a.h) + " tiles is too high " + where);
        // Coins on the jump arc show where to take off.
        if (gap > 0 && std::none_of(l.things.begin(), l.things.end(), [&](const Thing& t) {
                // A pit starting at column 20 needs an arc anchored between columns 15 and 20,
                // both included.
                return t.group == "coin_parabol" && t.x <= a.x1 && t.x >= a.x1 - 5;
            }))
            err("no coin arc takes off before the pit " + where);
        // On level ground the reach is 7.31, so a pit of 7 passes and one of 8 fails. The message
        // rounds down to 7.3 so that the width it names would itself pass.
        if (gap > 0 && gap > pitReach(b.h - a.h))
            err("the pit " + where + " is " + fmt(gap) + " tiles wide; a double jump clears " +
                fmt(std::floor(pitReach(b.h - a.h) * 10) / 10));
    }
    for (auto& p : l.strips) {
        if (!p.platform) continue;
        // Reachable from the ground under or just before it.
        const Strip* under = stripAt(l, p.x0, false);
        if (!under) under = stripBefore(l, p.x0);
        // Only the platform's left end is measured. It must lie above the ground, by at most
        // kMaxStepUp tiles: over ground at height 2, heights 3 to 6 pass.
        if (!under || p.h - under->h > kMaxStepUp || p.h <= under->h)
            err("the platform at column " + fmt(p.x0) + " cannot be reached from the ground");
        if (p.x0 < 0 || p.x1 > l.width) err("the platform at column " + fmt(p.x0) + " leaves the map");
    }

    if (l.kind == Level::Kind::Arena) {
        if (ground.size() != 1 || ground[0].x1 < 48) err("an arena is one flat run of at least 48 columns");
        if (!ground.empty() && ground[0].h != kArenaHeight)
            err("an arena's floor is " + std::to_string(kArenaHeight) + " tile high");
        if (!l.things.empty()) err("an arena holds only its ground");
        return e;
    }

    if (l.width < 80) err("a stage map needs at least 80 columns");
    if (!ground.empty()) {
        const Strip& last = ground.back();
        // The first test catches a map that ends on a pit. It also fails a fractional total: 100.5
        // columns make a width of 101, which the last strip does not reach.
        if (last.x1 < l.width || last.x1 - last.x0 < kEndRun)
            err("the map must end on " + std::to_string(kEndRun) + " columns of flat ground");
        if (l.isBossMap() && last.h != kArenaHeight)
            err("a boss map ends at height " + std::to_string(kArenaHeight) + ", where its arena continues");
    }

    const std::set<std::string> enemies(enemyGroups().begin(), enemyGroups().end());
    std::map<std::string, std::vector<double>> byKind;
    int bosses = 0, comings = 0;
    double bossX = 0, comingX = 0;
    for (auto& t : l.things) {
        const std::string line = "line " + std::to_string(t.line) + ": ";
        if (t.x < 0 || t.x >= l.width) err(line + t.group + " lies outside the map");
        if (enemies.count(t.group) || t.group == "coin_bag" || t.group == "coin_bullion") {
            // Looks for a strip, ground or platform, whose surface is exactly at the object's
            // height. The landing rule below then exempts a strip that starts at column 0, where
            // no jump comes in.
            const Strip* s = nullptr;
            for (auto& st : l.strips)
                if (t.x >= st.x0 && t.x < st.x1 && st.h == t.y) s = &st;
            if (!s) err(line + t.group + " does not stand on a surface");
            // Never right where a jump lands.
            if (s && enemies.count(t.group) && s->x0 > 0 && t.x - s->x0 < 2)
                err(line + t.group + " stands on a landing spot");
            if (enemies.count(t.group)) byKind[t.group].push_back(t.x);
            if (s && l.width - t.x < 12 && enemies.count(t.group)) err(line + "no enemy in the last screen");
        }
        if (t.group == "tut" && !(l.stage == 1 && l.map == 1))
            err(line + "the tutorial runs only on stage 1, map 1");
        if (t.group == "boss") ++bosses, bossX = t.x;
        if (t.group == "coming_boss") ++comings, comingX = t.x;
    }
    // Counts, from each enemy, how many of its kind stand less than 24 columns further on. Bees at
    // 10, 14, 18, 22, 26 and 30 all fall in the window from 10 to 34, so six are reported. Sorting
    // lets the count stop at the first one outside.
    for (auto& [kind, xs] : byKind) {
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i < xs.size(); ++i) {
            size_t n = 0;
            while (i + n < xs.size() && xs[i + n] < xs[i] + kWindow) ++n;
            if (n > static_cast<size_t>(kPoolSize))
                err(std::to_string(n) + " of '" + kind + "' within one screen from column " + fmt(xs[i]) +
                    " (a screen holds " + std::to_string(kPoolSize) + ")");
        }
    }
    // Coins of two formations on one spot count once and look like one.
    struct Coin {
        double x, y;
        // Points into l.things, which stays unchanged for the whole call; it tells the coins of
        // one formation from those of another.
        const Thing* from;
    };
    // Expands each anchor into its coins: a group at (30, 4) with an offset of (2, 1) puts a coin
    // at (32, 5). With no shapes passed in, the list stays empty and no overlap is found.
    std::vector<Coin> coins;
    for (auto& t : l.things)
        if (auto it = shapes.find(t.group); it != shapes.end())
            for (auto& [dx, dy] : it->second) coins.push_back({t.x + dx, t.y + dy, &t});
    // Two formations can clash in several coins; remembering the pair of description lines keeps
    // this to one message.
    std::set<std::pair<int, int>> reported;
    for (size_t i = 0; i < coins.size(); ++i)
        for (size_t j = i + 1; j < coins.size(); ++j)
            if (coins[i].from != coins[j].from &&
                std::hypot(coins[i].x - coins[j].x, coins[i].y - coins[j].y) < 0.75 &&
                reported.insert({coins[i].from->line, coins[j].from->line}).second)
                err("coins of lines " + std::to_string(coins[i].from->line) + " and " +
                    std::to_string(coins[j].from->line) + " overlap");
    if (bosses > 1) err("one boss per map");
    // Without a 'coming' the count test already decides, so comingX is compared only when it was
    // set by exactly one object.
    if (bosses == 1 && (comings != 1 || comingX >= bossX))
        err("a boss map needs one 'coming' before the boss");
    if (bosses == 0 && comings) err("'coming' without a boss");
    return e;
}

}  // namespace levelgen
