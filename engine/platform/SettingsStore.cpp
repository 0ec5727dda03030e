#include "engine/platform/SettingsStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

// Other processes (a second copy of the game, a tool) may hold the write
// lock briefly; wait for them instead of failing.
constexpr int kBusyTimeoutMs = 5000;

// Runs one fixed statement and returns its first column of the first row
// ("" if none). Only used for constant pragmas and DDL, never for user data.
bool execFirst(sqlite3* db, const char* sql, std::string* firstColumn, std::string* error) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        if (error) *error = sqlite3_errmsg(db);
        sqlite3_finalize(st);
        return false;
    }
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW && firstColumn) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        *firstColumn = t ? reinterpret_cast<const char*>(t) : "";
    }
    while (rc == SQLITE_ROW) rc = sqlite3_step(st);
    bool ok = rc == SQLITE_DONE;
    if (!ok && error) *error = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return ok;
}

std::string asidePathFor(const std::string& path) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path + ".broken-" + stamp;
    std::string candidate = base;
    std::error_code ec;
    for (int n = 2; fs::exists(candidate, ec) || fs::exists(candidate + "-wal", ec); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

int clampToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

SettingsStore& SettingsStore::instance() {
    static SettingsStore store;
    return store;
}

SettingsStore::~SettingsStore() {
    close();
}

void SettingsStore::finalizeStatements() {
    sqlite3_finalize(get_);
    sqlite3_finalize(put_);
    sqlite3_finalize(del_);
    get_ = put_ = del_ = nullptr;
}

void SettingsStore::close() {
    finalizeStatements();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    path_.clear();
    persistent_ = false;
}

bool SettingsStore::prepareStatements(std::string* reason) {
    const char* sqls[] = {
        "SELECT value FROM settings WHERE key = ?1",
        "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)",
        "DELETE FROM settings WHERE key = ?1",
    };
    sqlite3_stmt** targets[] = {&get_, &put_, &del_};
    for (int i = 0; i < 3; ++i) {
        if (sqlite3_prepare_v3(db_, sqls[i], -1, SQLITE_PREPARE_PERSISTENT, targets[i], nullptr) !=
            SQLITE_OK) {
            if (reason) *reason = std::string("unexpected table layout: ") + sqlite3_errmsg(db_);
            finalizeStatements();
            return false;
        }
    }
    return true;
}

bool SettingsStore::tryOpenFile(const std::string& path, std::string* reason, Failure* why) {
    *why = Failure::None;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        *reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        int code = db ? (sqlite3_extended_errcode(db) & 0xff) : (rc & 0xff);
        *why = (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) ? Failure::Broken
               : (code == SQLITE_BUSY || code == SQLITE_LOCKED)  ? Failure::Busy
                                                                 : Failure::Unavailable;
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // A busy file is another process's moment, not a damaged profile: it is
    // never moved aside.
    auto fail = [&](const std::string& text) {
        *reason = text;
        if (*why == Failure::None) {
            int code = sqlite3_extended_errcode(db) & 0xff;
            *why = (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) ? Failure::Broken
                   : (code == SQLITE_BUSY || code == SQLITE_LOCKED)  ? Failure::Busy
                                                                     : Failure::Unavailable;
        }
        sqlite3_close(db);
        return false;
    };

    // Read-only checks first, so that a refused file is left exactly as it was.
    std::string versionText, err;
    if (!execFirst(db, "PRAGMA user_version", &versionText, &err)) return fail(err);
    int version = std::atoi(versionText.c_str());
    if (version > kSchemaVersion) {
        *why = Failure::Newer;
        return fail("schema version " + std::to_string(version) + ", this game knows up to " +
                    std::to_string(kSchemaVersion));
    }
    std::string check;
    if (!execFirst(db, "PRAGMA quick_check", &check, &err)) return fail(err);
    if (check != "ok") {
        *why = Failure::Broken;
        return fail("integrity check failed: " + check);
    }

    std::string mode;
    if (!execFirst(db, "PRAGMA journal_mode=WAL", &mode, &err)) return fail(err);
    if (mode != "wal" && path != ":memory:")
        logWarn("settings store " + path + " could not switch to WAL (journal mode " + mode + ")");
    if (!execFirst(db, "PRAGMA synchronous=NORMAL", nullptr, &err)) return fail(err);
    if (version < kSchemaVersion) {
        // Two processes may create the table at the same moment: IMMEDIATE
        // serialises them and IF NOT EXISTS makes the second one harmless.
        if (!execFirst(db, "BEGIN IMMEDIATE", nullptr, &err)) return fail(err);
        if (!execFirst(
                db, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                nullptr, &err) ||
            !execFirst(db, "PRAGMA user_version = 1", nullptr, &err) ||
            !execFirst(db, "COMMIT", nullptr, &err)) {
            execFirst(db, "ROLLBACK", nullptr, nullptr);
            return fail(err);
        }
    }
    static_assert(kSchemaVersion == 1, "add the migration above");

    db_ = db;
    if (!prepareStatements(reason)) {
        db_ = nullptr;
        sqlite3_close(db);
        return false;
    }
    return true;
}

SettingsStore::OpenResult SettingsStore::open(const std::string& path) {
    close();
    lazyAllowed_ = false;
    movedAside_.clear();

    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    std::string reason;
    Failure why = Failure::None;
    // Another process may be creating or checkpointing the file: wait a
    // while, but not for ever (each try already waits out the busy timeout).
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (int attempt = 0; attempt < kBusyRetries && std::chrono::steady_clock::now() < giveUp; ++attempt) {
        if (tryOpenFile(path, &reason, &why)) {
            path_ = path;
            persistent_ = true;
            return OpenResult::Opened;
        }
        if (why != Failure::Busy) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (why == Failure::Busy) {
        logError("settings store " + path + " stays busy (" + reason +
                 "); it is left as it is and this session's settings are kept in memory only");
        openInMemory();
        return OpenResult::MemoryFallback;
    }
    if (why == Failure::Newer) {
        logError("settings store " + path + " belongs to a newer version of the game (" + reason +
                 "); it is left untouched and this session's settings are kept in memory only");
        openInMemory();
        return OpenResult::MemoryFallback;
    }

    bool present = fs::exists(fs::symlink_status(path, ec));
    std::string aside = asidePathFor(path);
    if (present) {
        fs::rename(path, aside, ec);
        if (!ec) {
            // The journal files belong to the broken file; a fresh file must
            // not pick them up.
            std::error_code ignored;
            if (fs::exists(path + "-wal", ignored)) fs::rename(path + "-wal", aside + "-wal", ignored);
            fs::remove(path + "-shm", ignored);
        }
    }
    if (!present || ec) {
        logError(
            "cannot open settings store " + path + " (" + reason + ")" +
            (present ? " and cannot move it aside to " + aside + " (" + ec.message() + ")" : std::string()) +
            "; this session's settings are kept in memory only");
        openInMemory();
        return OpenResult::MemoryFallback;
    }
    movedAside_ = aside;
    logError("settings store " + path + " is unreadable (" + reason + "); moved it to " + aside +
             " and started a fresh store");
    if (tryOpenFile(path, &reason, &why)) {
        path_ = path;
        persistent_ = true;
        return OpenResult::Recreated;
    }
    logError("cannot create a fresh settings store " + path + " (" + reason +
             "); this session's settings are kept in memory only");
    openInMemory();
    movedAside_ = aside;
    return OpenResult::MemoryFallback;
}

void SettingsStore::openInMemory() {
    close();
    lazyAllowed_ = false;
    std::string reason;
    Failure why = Failure::None;
    if (!tryOpenFile(":memory:", &reason, &why)) logError("cannot create a memory settings store: " + reason);
}

bool SettingsStore::ensureOpen() {
    if (db_) return true;
    if (lazyAllowed_) open((fs::path(Files::instance().dataDir()) / kFileName).string());
    return db_ != nullptr;
}

bool SettingsStore::lookup(const std::string& key) {
    if (!ensureOpen()) return false;
    sqlite3_reset(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(get_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE)
        logError("cannot read \"" + key + "\" from settings store " + path_ + ": " + sqlite3_errmsg(db_));
    sqlite3_reset(get_);
    return false;
}

bool SettingsStore::getBool(const std::string& key, bool def) {
    if (!lookup(key)) return def;
    bool v = def;
    switch (sqlite3_column_type(get_, 0)) {
        case SQLITE_INTEGER:
            v = sqlite3_column_int64(get_, 0) != 0;
            break;
        case SQLITE_FLOAT:
            v = sqlite3_column_double(get_, 0) != 0.0;
            break;
        default:
            break;
    }
    sqlite3_reset(get_);
    return v;
}

int SettingsStore::getInt(const std::string& key, int def) {
    if (!lookup(key)) return def;
    int v = def;
    switch (sqlite3_column_type(get_, 0)) {
        case SQLITE_INTEGER:
            v = clampToInt(static_cast<double>(sqlite3_column_int64(get_, 0)));
            break;
        case SQLITE_FLOAT:
            v = clampToInt(sqlite3_column_double(get_, 0));
            break;
        default:
            break;
    }
    sqlite3_reset(get_);
    return v;
}

float SettingsStore::getFloat(const std::string& key, float def) {
    if (!lookup(key)) return def;
    float v = def;
    switch (sqlite3_column_type(get_, 0)) {
        case SQLITE_INTEGER:
            v = static_cast<float>(sqlite3_column_int64(get_, 0));
            break;
        // float -> double -> float is exact.
        case SQLITE_FLOAT:
            v = static_cast<float>(sqlite3_column_double(get_, 0));
            break;
        // SQLite stores NaN as NULL.
        case SQLITE_NULL:
            v = std::numeric_limits<float>::quiet_NaN();
            break;
        default:
            break;
    }
    sqlite3_reset(get_);
    return v;
}

std::string SettingsStore::getString(const std::string& key, const std::string& def) {
    if (!lookup(key)) return def;
    std::string v = def;
    if (sqlite3_column_type(get_, 0) == SQLITE_TEXT) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
        v.assign(t, static_cast<size_t>(sqlite3_column_bytes(get_, 0)));
    }
    sqlite3_reset(get_);
    return v;
}

bool SettingsStore::has(const std::string& key) {
    bool found = lookup(key);
    if (found) sqlite3_reset(get_);
    return found;
}

bool SettingsStore::bindAndStep(sqlite3_stmt* st, const std::string& key) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc == SQLITE_DONE) return true;
    logError("cannot write \"" + key + "\" to settings store " + (path_.empty() ? "(memory)" : path_) + ": " +
             sqlite3_errmsg(db_));
    return false;
}

bool SettingsStore::writeDone(const std::string& key) {
    return bindAndStep(put_, key);
}

bool SettingsStore::setBool(const std::string& key, bool v) {
    return setInt(key, v ? 1 : 0);
}

bool SettingsStore::setInt(const std::string& key, int v) {
    if (!ensureOpen()) return false;
    sqlite3_reset(put_);
    sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(put_, 2, v);
    return writeDone(key);
}

bool SettingsStore::setFloat(const std::string& key, float v) {
    if (!ensureOpen()) return false;
    sqlite3_reset(put_);
    sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_double(put_, 2, static_cast<double>(v));
    return writeDone(key);
}

bool SettingsStore::setString(const std::string& key, const std::string& v) {
    if (!ensureOpen()) return false;
    sqlite3_reset(put_);
    sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(put_, 2, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
    return writeDone(key);
}

std::vector<SettingsStore::Entry> SettingsStore::entries() {
    std::vector<Entry> out;
    if (!ensureOpen()) return out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM settings ORDER BY key", -1, &st, nullptr) !=
        SQLITE_OK) {
        logError("cannot list settings store " + (path_.empty() ? "(memory)" : path_) + ": " +
                 sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        Entry e;
        const unsigned char* k = sqlite3_column_text(st, 0);
        e.key = k ? reinterpret_cast<const char*>(k) : "";
        switch (sqlite3_column_type(st, 1)) {
            case SQLITE_INTEGER:
                e.kind = Entry::Kind::Int;
                e.whole = sqlite3_column_int64(st, 1);
                break;
            case SQLITE_FLOAT:
                e.kind = Entry::Kind::Real;
                e.real = sqlite3_column_double(st, 1);
                break;
            case SQLITE_TEXT: {
                e.kind = Entry::Kind::Text;
                const unsigned char* t = sqlite3_column_text(st, 1);
                e.text.assign(t ? reinterpret_cast<const char*>(t) : "", sqlite3_column_bytes(st, 1));
                break;
            }
            default:
                continue;  // nothing the game wrote
        }
        out.push_back(std::move(e));
    }
    sqlite3_finalize(st);
    return out;
}

bool SettingsStore::put(const Entry& e) {
    if (!ensureOpen()) return false;
    sqlite3_reset(put_);
    sqlite3_bind_text(put_, 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_STATIC);
    switch (e.kind) {
        case Entry::Kind::Int:
            sqlite3_bind_int64(put_, 2, e.whole);
            break;
        case Entry::Kind::Real:
            sqlite3_bind_double(put_, 2, e.real);
            break;
        case Entry::Kind::Text:
            sqlite3_bind_text(put_, 2, e.text.data(), static_cast<int>(e.text.size()), SQLITE_STATIC);
            break;
    }
    return writeDone(e.key);
}

bool SettingsStore::remove(const std::string& key) {
    if (!ensureOpen()) return false;
    sqlite3_reset(del_);
    sqlite3_bind_text(del_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    return bindAndStep(del_, key);
}

bool SettingsStore::flush() {
    return ensureOpen();
}

}  // namespace eng
