/*
 * Keeps typed key/value settings in one SQLite table and lets the session go on in memory when the
 * file cannot be used. Opening ends in one of three ways: the file itself, a memory copy of what
 * could be read from it, or an empty memory store; a damaged file is first moved aside. Reads look
 * in unsaved_ before the database, so changes that have not reached the table are still seen.
 * Writes go straight to the table while mode_ is Saving, are staged in unsaved_ during a batch,
 * and wait there after a failure. In Retrying, later writes, flush(), the end of a batch and
 * close() try to commit what waits; in SessionOnly the file is not written.
 */
#include "engine/platform/SettingsStore.h"

#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace fs = std::filesystem;

namespace eng {
namespace {

std::string changes(size_t n) {
    return std::to_string(n) + (n == 1 ? " change" : " changes");
}

// Runs one fixed statement and gives its first column of the first row
// ("" if none). Returns SQLITE_OK or the extended code of the failure. Only
// used for constant pragmas and DDL, never for user data.
int execFirst(sqlite3* db, const char* sql, std::string* firstColumn, std::string* error) {
    sqlite3_stmt* st = nullptr;
    // The statement pointer stays null when preparing fails, and finalizing null does nothing.
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        rc = sqlite3_extended_errcode(db);
        if (error) *error = sqlite3_errmsg(db);
        sqlite3_finalize(st);
        return rc;
    }
    rc = sqlite3_step(st);
    // With no row the string is left as it was, so callers pass in an empty one. Later rows are
    // stepped through unread, so that the statement runs to its end and a late error is still
    // reported.
    if (rc == SQLITE_ROW && firstColumn) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        *firstColumn = t ? reinterpret_cast<const char*>(t) : "";
    }
    while (rc == SQLITE_ROW) rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    } else {
        // The code and text belong to the connection's latest call, so they are taken before
        // finalizing.
        rc = sqlite3_extended_errcode(db);
        if (error) *error = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    return rc;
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
    // The "-wal" name must be free too, because the broken file's journal is moved next to it. A
    // second file set aside within the same second gets "-2".
    for (int n = 2; fs::exists(candidate, ec) || fs::exists(candidate + "-wal", ec); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

// The file as an SQLite URI that reads it as it stands, without the WAL's
// shared memory (which a read-only folder cannot hold).
std::string immutableUri(const std::string& path) {
    std::string uri = "file:";
    // Unsigned, since isalnum() must not be given a negative value and a signed byte would print
    // as more than two hex digits.
    for (unsigned char c : fs::absolute(path).string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri.push_back(static_cast<char>(c));
        } else {
            // Room for the percent sign, two digits and the terminator: a space becomes "%20".
            // Left bare, a '?' or '#' in the path would end the file name.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    // With immutable set, SQLite takes no locks and looks for no changes, so this is for a file
    // that nobody is writing.
    return uri + "?immutable=1";
}

// What the player is told, in a few words.
std::string problemFor(int code) {
    // The low byte is the primary code; extended codes add detail above it. SQLITE_IOERR_READ,
    // 266, gives 10, SQLITE_IOERR.
    switch (code & 0xff) {
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another program is using the profile";
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "the profile is read-only";
        case SQLITE_CANTOPEN:
            return "the profile file cannot be opened";
        case SQLITE_IOERR:
            return "the disk reported an error";
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return "the profile is damaged";
        default:
            return sqlite3_errstr(code);
    }
}

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int clampToInt(int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

int64_t clampToInt64(double v) {
    if (std::isnan(v)) return 0;
    // 2^63 is exactly representable; anything at or past it does not fit.
    if (v >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    // The fraction is cut toward zero, so 2.9 gives 2 and -2.9 gives -2. The checks above matter
    // because converting a double out of range is undefined.
    return static_cast<int64_t>(v);
}

}  // namespace

SettingsStore& SettingsStore::instance() {
    // Built on first use and destroyed at program exit, where the destructor's close() makes the
    // last attempt to write waiting changes.
    static SettingsStore store;
    return store;
}

SettingsStore::~SettingsStore() {
    close();
}

// This choice decides the fate of the file in open(): Broken gets it moved aside, Busy gets
// another try, and anything else leaves it in place. A full disk or missing permission must
// therefore not be counted as Broken.
SettingsStore::Failure SettingsStore::classify(int code) {
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return Failure::Broken;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Failure::Busy;
        default:
            return Failure::Unavailable;
    }
}

// The code stands in for the result of the real call until it is replaced; SQLITE_OK switches it
// off.
void SettingsStore::injectFault(FaultPoint point, int sqliteCode) {
    switch (point) {
        case FaultPoint::OpenForWriting:
            openFault_ = sqliteCode;
            break;
        case FaultPoint::Write:
            writeFault_ = sqliteCode;
            break;
        case FaultPoint::Read:
            readFault_ = sqliteCode;
            break;
        case FaultPoint::Commit:
            commitFault_ = sqliteCode;
            break;
    }
}

// Has to run before the connection is closed, as sqlite3_close() refuses while statements are
// open. Setting the pointers to null makes a second call harmless.
void SettingsStore::finalizeStatements() {
    sqlite3_finalize(get_);
    sqlite3_finalize(put_);
    sqlite3_finalize(del_);
    get_ = put_ = del_ = nullptr;
}

void SettingsStore::closeConnection() {
    finalizeStatements();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void SettingsStore::close() {
    // open() and write() move this count too, and it moves even when the write then fails.
    ++revision_;
    const std::string where = path_.empty() ? std::string("(memory)") : path_;
    if (batchDepth_ > 0) {
        // Closed inside a batch: what it staged is written with the rest
        // rather than dropped.
        logWarn("settings store " + where + " closed inside a batch");
        batchDepth_ = 0;
        // Staged changes exist only in unsaved_. Calling them Retrying sends them through the
        // commit just below.
        if (mode_ == Mode::Saving && !unsaved_.empty()) mode_ = Mode::Retrying;
    }
    // The last attempt, with its own waiting time. On success mode_ is Saving again, so the branch
    // for session-only changes is not taken either.
    if (db_ && mode_ == Mode::Retrying && !commitUnsaved(kCloseWaitMs))
        logError("settings store " + where + ": " + changes(unsaved_.size()) +
                 " could not be written before closing (" + problem_ + ")");
    else if (mode_ == Mode::SessionOnly && !unsaved_.empty())
        logWarn("settings store " + where + ": " + changes(unsaved_.size()) + " of this session not saved (" +
                problem_ + ")");
    closeConnection();
    path_.clear();
    persistent_ = false;
    // Whatever could not be written is given up here, after it has been counted in the log. The
    // store is then back in its unopened state, apart from lazyAllowed_, which open() and
    // openInMemory() clear.
    unsaved_.clear();
    mode_ = Mode::Saving;
    problem_.clear();
}

// Works on db_, which must be set already. Failure here means that the table is absent or has
// other columns; that classifies as Unavailable, so such a file is not moved aside.
int SettingsStore::prepareStatements(std::string* reason) {
    const char* sqls[] = {
        "SELECT value FROM settings WHERE key = ?1",
        "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)",
        "DELETE FROM settings WHERE key = ?1",
    };
    // Same order as the SQL texts above; the two arrays are matched by index.
    sqlite3_stmt** targets[] = {&get_, &put_, &del_};
    for (int i = 0; i < 3; ++i) {
        if (sqlite3_prepare_v3(db_, sqls[i], -1, SQLITE_PREPARE_PERSISTENT, targets[i], nullptr) !=
            SQLITE_OK) {
            // Read first, because finalizing the statements that did succeed may change the
            // connection's error.
            int code = sqlite3_extended_errcode(db_);
            if (reason) *reason = std::string("unexpected table layout: ") + sqlite3_errmsg(db_);
            finalizeStatements();
            return code;
        }
    }
    return SQLITE_OK;
}

// Opens, checks and prepares a database, and sets db_ only when everything succeeded. The handle
// is local until then, so a failed try can simply be repeated. The name ":memory:" takes the same
// path, without the checks that concern a file.
bool SettingsStore::tryOpenFile(const std::string& path, std::string* reason, Failure* why, int* code) {
    *why = Failure::None;
    *code = SQLITE_OK;
    const bool file = path != ":memory:";
    if (file && openFault_ != SQLITE_OK) {
        *code = openFault_;
        *reason = sqlite3_errstr(openFault_);
        *why = classify(openFault_);
        return false;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int c, const std::string& text) {
        *code = c;
        *reason = text;
        // A reason set by the caller beforehand, Newer or Broken, wins over what the code alone
        // would suggest.
        if (*why == Failure::None) *why = classify(c);
        // SQLite usually hands out a handle even when opening fails, and it has to be closed as
        // well.
        sqlite3_close(db);
        return false;
    };
    if (rc != SQLITE_OK)
        return fail(db ? sqlite3_extended_errcode(db) : rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    // Read-only checks first, so that a refused file is left exactly as it was.
    std::string versionText, err;
    // Opening does not read the file yet, so a file that is no database shows itself here as
    // SQLITE_NOTADB. A new, empty file reports version 0.
    if (int c = execFirst(db, "PRAGMA user_version", &versionText, &err)) return fail(c, err);
    int version = std::atoi(versionText.c_str());
    // Tested before anything is written: a newer layout must not be changed by a program that does
    // not know it.
    if (version > kSchemaVersion) {
        *why = Failure::Newer;
        return fail(SQLITE_ERROR, "schema version " + std::to_string(version) + ", this game knows up to " +
                                      std::to_string(kSchemaVersion));
    }
    std::string check;
    if (int c = execFirst(db, "PRAGMA quick_check", &check, &err)) return fail(c, err);
    if (check != "ok") {
        *why = Failure::Broken;
        return fail(SQLITE_CORRUPT, "integrity check failed: " + check);
    }
    // SQLite quietly opens a file it may not write read-only; that is a
    // file to read, not one to use.
    if (file && sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");

    std::string mode;
    if (int c = execFirst(db, "PRAGMA journal_mode=WAL", &mode, &err)) return fail(c, err);
    if (mode != "wal" && file)
        logWarn("settings store " + path + " could not switch to WAL (journal mode " + mode + ")");
    // In WAL mode a power cut may then lose the latest commits, but it does not damage the
    // database.
    if (int c = execFirst(db, "PRAGMA synchronous=NORMAL", nullptr, &err)) return fail(c, err);
    if (version < kSchemaVersion) {
        // Two processes may create the table at the same moment: IMMEDIATE
        // serialises them and IF NOT EXISTS makes the second one harmless.
        if (int c = execFirst(db, "BEGIN IMMEDIATE", nullptr, &err)) return fail(c, err);
        // The value column has no declared type, so SQLite keeps a number or text as the type it
        // was given. The getters depend on that type.
        int c = execFirst(
            db, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
            nullptr, &err);
        // Set inside the same transaction, so a file cannot carry the version without the table.
        // Each step is skipped once an earlier one has failed.
        if (!c) c = execFirst(db, "PRAGMA user_version = 1", nullptr, &err);
        if (!c) c = execFirst(db, "COMMIT", nullptr, &err);
        if (c) {
            // Passes no error string, so err still names the failure that caused the rollback.
            execFirst(db, "ROLLBACK", nullptr, nullptr);
            return fail(c, err);
        }
    }
    // Raising the version stops the build here until the block above, which creates version 1, has
    // been extended.
    static_assert(kSchemaVersion == 1, "add the migration above");

    // prepareStatements() uses db_, so it is set now and taken back if preparing fails.
    db_ = db;
    if (int c = prepareStatements(reason)) {
        db_ = nullptr;
        *code = c;
        *why = classify(c);
        sqlite3_close(db);
        return false;
    }
    return true;
}

// Copies the file's rows into a memory database, for a file that can be read but not used for
// writing. The rows are gathered in a vector first, so the file is closed again before the memory
// store is made. On failure no connection is left open.
bool SettingsStore::openSnapshot(const std::string& path, std::string* reason, int* code) {
    auto readAll = [&](sqlite3* src, std::vector<std::pair<std::string, Cell>>* rows) -> int {
        std::string versionText, check;
        if (int c = execFirst(src, "PRAGMA user_version", &versionText, reason)) return c;
        int version = std::atoi(versionText.c_str());
        // The version is checked again because this connection is a new one and the file may have
        // changed since.
        if (version > kSchemaVersion) {
            *reason = "it belongs to a newer version of the game (schema version " + versionText + ")";
            return SQLITE_ERROR;
        }
        if (int c = execFirst(src, "PRAGMA quick_check", &check, reason)) return c;
        if (check != "ok") {
            *reason = "integrity check failed: " + check;
            return SQLITE_CORRUPT;
        }
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(src, "SELECT key, value FROM settings", -1, &st, nullptr) != SQLITE_OK) {
            int c = sqlite3_extended_errcode(src);
            *reason = sqlite3_errmsg(src);
            sqlite3_finalize(st);
            // A file that never got its table holds nothing yet.
            return version == 0 ? SQLITE_OK : c;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            // The length comes from SQLite, not from a terminator, so a key containing a zero byte
            // stays whole.
            rows->emplace_back(std::string(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st, 0))),
                               cellOf(st, 1));
        }
        // The loop also ends on an error, and only SQLITE_DONE proves that the last row was seen.
        int c = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(src);
        if (c) *reason = sqlite3_errmsg(src);
        sqlite3_finalize(st);
        return c;
    };
    auto attempt = [&](const std::string& name, int flags, std::vector<std::pair<std::string, Cell>>* rows) {
        sqlite3* src = nullptr;
        int c = sqlite3_open_v2(name.c_str(), &src, flags, nullptr);
        if (c != SQLITE_OK) {
            c = src ? sqlite3_extended_errcode(src) : c;
            *reason = src ? sqlite3_errmsg(src) : sqlite3_errstr(c);
        } else {
            sqlite3_busy_timeout(src, kBusyTimeoutMs);
            c = readAll(src, rows);
        }
        sqlite3_close(src);
        return c;
    };

    std::vector<std::pair<std::string, Cell>> rows;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        *code = SQLITE_CANTOPEN;
        *reason = "there is no file to read";
        return false;
    }
    int c = attempt(path, SQLITE_OPEN_READONLY, &rows);
    const int primary = c & 0xff;
    // Reading without locks is no answer to a lock, since another program may be halfway through a
    // write. Damage or an SQL error would simply come up again.
    if (c != SQLITE_OK && primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_CORRUPT &&
        primary != SQLITE_NOTADB && primary != SQLITE_ERROR) {
        // A WAL file needs its shared-memory file even to be read; where that
        // cannot be made (a read-only folder) the main file is read as it stands.
        rows.clear();
        c = attempt(immutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, &rows);
        // file_size() returns the largest value when the file is missing, so the comparison alone
        // would be true; testing ec after it rules that out.
        if (c == SQLITE_OK && fs::file_size(path + "-wal", ec) > 0 && !ec)
            logWarn("settings store " + path + " is read without its journal " + path +
                    "-wal; changes not yet moved into the main file are not seen this session");
    }
    if (c != SQLITE_OK) {
        *code = c;
        return false;
    }
    openMemory();
    if (!db_) {
        *code = SQLITE_NOMEM;
        *reason = "no memory store";
        return false;
    }
    // The copy is not a write of the player's; a fault meant for those
    // must not stop it.
    const int fault = writeFault_;
    writeFault_ = SQLITE_OK;
    bool copied = true;
    // The rows go into the memory table rather than unsaved_, so that they are not counted as
    // changes of this session.
    for (const auto& [key, v] : rows) {
        std::string msg;
        if (!writeDirect(key, v, code, &msg)) {
            *reason = msg;
            copied = false;
            break;
        }
    }
    writeFault_ = fault;
    // A half-filled copy would pass for the complete profile, so it is closed and open() starts an
    // empty store instead.
    if (!copied) closeConnection();
    return copied;
}

// Goes through tryOpenFile(), so the memory store has the same table and prepared statements as a
// file. If even this fails, db_ stays null, reads give defaults and writes return false.
void SettingsStore::openMemory() {
    std::string reason;
    Failure why = Failure::None;
    int code = SQLITE_OK;
    if (!tryOpenFile(":memory:", &reason, &why, &code))
        logError("cannot create a memory settings store: " + reason);
}

// Leaves unsaved_ alone: changes already waiting stay readable in the new mode.
void SettingsStore::enterMode(Mode m, const std::string& problem, const std::string& detail) {
    mode_ = m;
    problem_ = problem;
    if (!detail.empty()) logError(detail);
}

// Tries the file first and then steps down by cause: newer version, unusable but perhaps readable,
// damaged. persistent_ becomes true only where the file itself is in use.
SettingsStore::OpenResult SettingsStore::open(const std::string& path) {
    ++revision_;
    // Changes still waiting for the previous file get their last attempt before the path is
    // replaced.
    close();
    // Cleared before any attempt, so ensureOpen() does not open the default file again after this
    // call has failed or the store was closed.
    lazyAllowed_ = false;
    movedAside_.clear();

    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    // The error is not looked at here; a missing folder shows up when SQLite cannot open the file.
    if (!parent.empty()) fs::create_directories(parent, ec);

    std::string reason;
    Failure why = Failure::None;
    int code = SQLITE_OK;
    if (fs::is_directory(path, ec)) {
        // A folder where the file belongs holds no profile; moving it aside
        // loses nothing.
        why = Failure::Broken;
        reason = "a folder stands where the file belongs";
    } else {
        // Another process may be creating or checkpointing the file: wait a
        // little, but not for ever (each try also waits out the busy timeout).
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kOpenWaitMs);
        for (;;) {
            if (tryOpenFile(path, &reason, &why, &code)) {
                path_ = path;
                persistent_ = true;
                return OpenResult::Opened;
            }
            // At least one try is made. Only Busy is worth repeating, as the other causes would
            // not go away in this short time.
            if (why != Failure::Busy || std::chrono::steady_clock::now() >= giveUp) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    if (why == Failure::Newer) {
        // The newer file is not read either, so this session begins with an empty store and the
        // callers' defaults.
        openMemory();
        enterMode(Mode::SessionOnly, "the profile belongs to a newer version of the game",
                  "settings store " + path + " belongs to a newer version of the game (" + reason +
                      "); it is left untouched and this session's settings are kept in memory only");
        return OpenResult::MemoryFallback;
    }

    if (why != Failure::Broken) {
        // Busy, full, read-only, failing: a passing or outside problem, never
        // a reason to give up the file. It is read if it can be and left as it is.
        std::string readReason;
        int readCode = SQLITE_OK;
        // A success leaves db_ on the memory copy. SessionOnly then keeps new changes in unsaved_,
        // so the copy stays as it was read.
        if (openSnapshot(path, &readReason, &readCode)) {
            path_ = path;
            enterMode(Mode::SessionOnly, problemFor(code),
                      "settings store " + path + " cannot be written (" + reason +
                          "); its values were read, the file is left as it is and this session's changes "
                          "are kept in memory only");
            return OpenResult::ReadOnly;
        }
        // The empty store makes reads give defaults in the normal way.
        if (!db_) openMemory();
        enterMode(Mode::SessionOnly, problemFor(code),
                  "settings store " + path + " cannot be opened (" + reason + ") nor read (" + readReason +
                      "); it is left as it is and this session's settings are kept in memory only");
        return OpenResult::MemoryFallback;
    }

    // SQLite says the file is not a sound database: keep it, out of the way.
    std::string aside = asidePathFor(path);
    fs::rename(path, aside, ec);
    // Without the move a fresh store would have to be created over the damaged file, so the file
    // is left and memory is used.
    if (ec) {
        openMemory();
        enterMode(Mode::SessionOnly, "the damaged profile cannot be moved aside",
                  "settings store " + path + " is damaged (" + reason + ") and cannot be moved aside to " +
                      aside + " (" + ec.message() + "); this session's settings are kept in memory only");
        return OpenResult::MemoryFallback;
    }
    {
        // The journal files belong to the broken file; a fresh file must
        // not pick them up.
        std::error_code ignored;
        // Renamed to match the new name, because SQLite looks for a database's journal under that
        // name and may still recover changes from it. The "-shm" file is only an index that SQLite
        // can rebuild.
        if (fs::exists(path + "-wal", ignored)) fs::rename(path + "-wal", aside + "-wal", ignored);
        fs::remove(path + "-shm", ignored);
    }
    movedAside_ = aside;
    logError("settings store " + path + " is damaged (" + reason + "); moved it to " + aside +
             " and started a fresh store");
    // One try without the waiting loop; a failure falls through to a memory store.
    if (tryOpenFile(path, &reason, &why, &code)) {
        path_ = path;
        persistent_ = true;
        return OpenResult::Recreated;
    }
    openMemory();
    enterMode(Mode::SessionOnly, problemFor(code),
              "cannot create a fresh settings store " + path + " (" + reason +
                  "); this session's settings are kept in memory only");
    return OpenResult::MemoryFallback;
}

// Here close() has left mode_ at Saving, so writes go into the memory table and return true
// although nothing reaches a disk.
void SettingsStore::openInMemory() {
    close();
    lazyAllowed_ = false;
    openMemory();
}

// Opens the default file on first use, unless open() or openInMemory() was called before.
bool SettingsStore::ensureOpen() {
    if (db_) return true;
    if (lazyAllowed_) open((fs::path(Files::instance().dataDir()) / kFileName).string());
    return db_ != nullptr;
}

SettingsStore::Cell SettingsStore::cellOf(sqlite3_stmt* st, int column) {
    Cell c;
    // The type is asked for first, because the number reads after it may convert the value, and
    // SQLite leaves the type undefined after a conversion.
    c.type = sqlite3_column_type(st, column);
    c.i = sqlite3_column_int64(st, column);
    c.d = sqlite3_column_double(st, column);
    // Copied at once, as SQLite's pointer is good only until the statement is stepped, reset or
    // finalized.
    if (c.type == SQLITE_TEXT)
        c.s.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                   static_cast<size_t>(sqlite3_column_bytes(st, column)));
    return c;
}

// False means no value, whether the key is absent, removed or unreadable, and the getters then
// return the caller's default.
bool SettingsStore::read(const std::string& key, Cell* out) {
    auto waiting = unsaved_.find(key);
    if (waiting != unsaved_.end()) {
        // The row may still be in the table; the waiting removal hides it.
        if (waiting->second.removed) return false;
        *out = waiting->second;
        return true;
    }
    if (!ensureOpen()) return false;
    int rc = readFault_;
    if (rc == SQLITE_OK) {
        // SQLite refuses to bind to a statement that has not been reset. The key is bound without
        // a copy, which holds because it outlives the step below and the next call binds anew.
        sqlite3_reset(get_);
        sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        rc = sqlite3_step(get_);
    }
    if (rc == SQLITE_ROW) {
        *out = cellOf(get_, 0);
        // Ends the read at once; a statement left on its row would keep a read transaction open on
        // the file.
        sqlite3_reset(get_);
        return true;
    }
    if (rc != SQLITE_DONE) {
        // An injected fault is unknown to the connection, so its text has to come from the code.
        const std::string msg = readFault_ != SQLITE_OK ? sqlite3_errstr(rc) : sqlite3_errmsg(db_);
        const std::string where = path_.empty() ? std::string("(memory)") : path_;
        // Cleared on the first failure, so later ones are only logged. Changes already waiting
        // remain in unsaved_ but are no longer tried.
        if (persistent_) {
            // The caller now holds a default in place of the saved value;
            // writing what it derives from it could replace the real one.
            persistent_ = false;
            enterMode(Mode::SessionOnly, problemFor(rc),
                      "cannot read \"" + key + "\" from settings store " + where + ": " + msg +
                          "; the file is not written again this session");
        } else {
            logError("cannot read \"" + key + "\" from settings store " + where + ": " + msg);
        }
    }
    sqlite3_reset(get_);
    return false;
}

// Either kind of number counts, with nonzero as true. Text is not interpreted: a stored "true"
// gives the default.
bool SettingsStore::getBool(const std::string& key, bool def) {
    Cell c;
    if (!read(key, &c)) return def;
    if (c.type == SQLITE_INTEGER) return c.i != 0;
    if (c.type == SQLITE_FLOAT) return c.d != 0.0;
    return def;
}

// A value too large for int is clamped, not replaced by the default: 5000000000 reads as
// 2147483647, and 1.9 reads as 1.
int SettingsStore::getInt(const std::string& key, int def) {
    Cell c;
    if (!read(key, &c)) return def;
    if (c.type == SQLITE_INTEGER) return clampToInt(c.i);
    if (c.type == SQLITE_FLOAT) return clampToInt(clampToInt64(c.d));
    return def;
}

int64_t SettingsStore::getInt64(const std::string& key, int64_t def) {
    Cell c;
    if (!read(key, &c)) return def;
    if (c.type == SQLITE_INTEGER) return c.i;
    if (c.type == SQLITE_FLOAT) return clampToInt64(c.d);
    return def;
}

float SettingsStore::getFloat(const std::string& key, float def) {
    Cell c;
    if (!read(key, &c)) return def;
    switch (c.type) {
        case SQLITE_INTEGER:
            // Whole numbers past 2^24 may be rounded: 16777217 reads as 16777216.
            return static_cast<float>(c.i);
        // float -> double -> float is exact.
        case SQLITE_FLOAT:
            return static_cast<float>(c.d);
        // SQLite stores NaN as NULL.
        case SQLITE_NULL:
            return std::numeric_limits<float>::quiet_NaN();
        default:
            return def;
    }
}

// Numbers are not turned into text; a key holding 5 gives the default here.
std::string SettingsStore::getString(const std::string& key, const std::string& def) {
    Cell c;
    if (!read(key, &c)) return def;
    return c.type == SQLITE_TEXT ? c.s : def;
}

// Asks about presence, not type, so a stored NULL counts as well.
bool SettingsStore::has(const std::string& key) {
    Cell c;
    return read(key, &c);
}

// Writes or deletes one row and reports the outcome, leaving mode_ and unsaved_ to the caller.
// Outside a transaction SQLite commits the row by itself; commitUnsaved() calls this between BEGIN
// and COMMIT.
bool SettingsStore::writeDirect(const std::string& key, const Cell& v, int* code, std::string* message) {
    if (writeFault_ != SQLITE_OK) {
        *code = writeFault_;
        *message = sqlite3_errstr(writeFault_);
        return false;
    }
    // Deleting a key that is not there also ends in SQLITE_DONE, so it counts as success.
    sqlite3_stmt* st = v.removed ? del_ : put_;
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    // The delete statement has no second parameter.
    if (!v.removed) {
        switch (v.type) {
            case SQLITE_INTEGER:
                sqlite3_bind_int64(st, 2, v.i);
                break;
            case SQLITE_FLOAT:
                sqlite3_bind_double(st, 2, v.d);
                break;
            case SQLITE_TEXT:
                // Bound without a copy; v stays alive until the step has run.
                sqlite3_bind_text(st, 2, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC);
                break;
            default:
                sqlite3_bind_null(st, 2);
                break;
        }
    }
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) {
        *code = sqlite3_extended_errcode(db_);
        *message = sqlite3_errmsg(db_);
    }
    // Comes after the code and text have been taken, and ends the statement so that it holds no
    // lock.
    sqlite3_reset(st);
    return rc == SQLITE_DONE;
}

// Writes everything waiting in one transaction, so either the whole set reaches the store or none
// of it does. On failure unsaved_ and mode_ stay as they were and the caller may try again later.
// Needs an open db_ and is not called in SessionOnly.
bool SettingsStore::commitUnsaved(int waitMs, int* codeOut, std::string* messageOut) {
    if (unsaved_.empty()) {
        mode_ = Mode::Saving;
        problem_.clear();
        return true;
    }
    int code = SQLITE_OK;
    std::string message;
    auto fail = [&](int c, const std::string& m) {
        if (codeOut) *codeOut = c;
        if (messageOut) *messageOut = m;
        return false;
    };
    if (writeFault_ != SQLITE_OK) return fail(writeFault_, sqlite3_errstr(writeFault_));
    // waitMs is how long a lock held elsewhere is waited for; 0 gives up at once. The usual
    // timeout is put back below on success and failure alike.
    sqlite3_busy_timeout(db_, waitMs);
    // IMMEDIATE takes the write lock now, so a busy file is noticed before any row has been
    // written.
    bool ok = execFirst(db_, "BEGIN IMMEDIATE", nullptr, &message) == SQLITE_OK;
    if (!ok) code = sqlite3_extended_errcode(db_);
    for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it)
        ok = writeDirect(it->first, it->second, &code, &message);
    // Placed after the rows, so an injected commit failure goes through the same rollback as a
    // real one.
    if (ok && commitFault_ != SQLITE_OK) {
        ok = false;
        code = commitFault_;
        message = sqlite3_errstr(commitFault_);
    }
    if (ok) {
        code = execFirst(db_, "COMMIT", nullptr, &message);
        ok = code == SQLITE_OK;
    }
    // After some errors SQLite has already rolled back by itself; autocommit is then on again and
    // a ROLLBACK would only fail. A COMMIT refused as busy leaves the transaction open.
    if (!ok && !sqlite3_get_autocommit(db_)) execFirst(db_, "ROLLBACK", nullptr, nullptr);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (!ok) return fail(code, message);
    // Logged only on recovery; an ordinary batch arrives here in Saving and stays silent.
    if (mode_ != Mode::Saving)
        logInfo("settings store " + path_ + " takes writes again; " + changes(unsaved_.size()) +
                " that waited are written");
    // Only after the commit, because until then these are the sole copies of the changes.
    unsaved_.clear();
    mode_ = Mode::Saving;
    problem_.clear();
    return true;
}

// The single way in for setters, put() and remove(). True means that the change was written or
// staged in a batch that may still be saved; false means that it is at best kept in memory.
bool SettingsStore::write(const std::string& key, Cell v) {
    ++revision_;
    if (!ensureOpen()) return false;
    // As SQLite stores it, so the session reads what a reopened file would.
    if (v.type == SQLITE_FLOAT && std::isnan(v.d)) v.type = SQLITE_NULL;
    // Comes before the mode is looked at, so even in Retrying nothing is tried until the batch
    // ends. A later value for the same key replaces the staged one.
    if (batchDepth_ > 0) {
        // Staged with the rest of the batch; its commit writes them together.
        unsaved_[key] = std::move(v);
        return mode_ != Mode::SessionOnly;
    }
    switch (mode_) {
        case Mode::SessionOnly:
            // Kept beside the database, where read() and entries() find it.
            unsaved_[key] = std::move(v);
            return false;
        case Mode::Retrying:
            // Without waiting: the lock was already found held once.
            unsaved_[key] = std::move(v);
            // Tries everything that waits, not just this key. If "a" failed earlier and "b" is
            // written now, both arrive together or both go on waiting.
            return commitUnsaved(0);
        case Mode::Saving:
            break;
    }
    int code = SQLITE_OK;
    std::string message;
    // In Saving and outside a batch unsaved_ is empty. That matters, because a leftover entry for
    // this key would hide the new row from read().
    if (writeDirect(key, v, &code, &message)) return true;
    unsaved_[key] = std::move(v);
    enterMode(Mode::Retrying, problemFor(code),
              "cannot write \"" + key + "\" to settings store " + (path_.empty() ? "(memory)" : path_) +
                  ": " + message + "; changes are kept in memory and written once the file takes them again");
    return false;
}

// Stored as the integer 1 or 0, so getInt() can read it too.
bool SettingsStore::setBool(const std::string& key, bool v) {
    return setInt64(key, v ? 1 : 0);
}

bool SettingsStore::setInt(const std::string& key, int v) {
    return setInt64(key, v);
}

bool SettingsStore::setInt64(const std::string& key, int64_t v) {
    Cell c;
    c.type = SQLITE_INTEGER;
    c.i = v;
    return write(key, std::move(c));
}

bool SettingsStore::setFloat(const std::string& key, float v) {
    Cell c;
    c.type = SQLITE_FLOAT;
    // Widening to double is exact, so getFloat() gives back the same number; write() turns NaN
    // into NULL.
    c.d = static_cast<double>(v);
    return write(key, std::move(c));
}

bool SettingsStore::setString(const std::string& key, const std::string& v) {
    Cell c;
    c.type = SQLITE_TEXT;
    c.s = v;
    return write(key, std::move(c));
}

// Lists what read() would find: the table's rows with the waiting changes laid over them. A local
// map does the merging, so neither the table nor unsaved_ is changed.
std::vector<SettingsStore::Entry> SettingsStore::entries() {
    std::vector<Entry> out;
    if (!ensureOpen()) return out;
    std::map<std::string, Cell> all;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM settings", -1, &st, nullptr) != SQLITE_OK) {
        logError("cannot list settings store " + (path_.empty() ? "(memory)" : path_) + ": " +
                 sqlite3_errmsg(db_));
    } else {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            all[std::string(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)))] = cellOf(st, 1);
        }
    }
    sqlite3_finalize(st);
    // Has to follow the table's rows, so that a waiting value replaces the stored one and a
    // waiting removal takes it out.
    for (const auto& [key, v] : unsaved_) {
        if (v.removed)
            all.erase(key);
        else
            all[key] = v;
    }
    // std::map orders keys bytewise, as SQLite's BINARY collation does.
    for (auto& [key, v] : all) {
        Entry e;
        e.key = key;
        switch (v.type) {
            case SQLITE_INTEGER:
                e.kind = Entry::Kind::Int;
                e.whole = v.i;
                break;
            case SQLITE_FLOAT:
                e.kind = Entry::Kind::Real;
                e.real = v.d;
                break;
            case SQLITE_TEXT:
                e.kind = Entry::Kind::Text;
                // Moved, since the map is a local copy that is dropped on return.
                e.text = std::move(v.s);
                break;
            default:
                continue;  // nothing the game wrote
        }
        out.push_back(std::move(e));
    }
    return out;
}

// The reverse of entries(): each kind goes back to the type it was read from. It passes through
// write(), so inside a batch the entries are saved together.
bool SettingsStore::put(const Entry& e) {
    Cell c;
    switch (e.kind) {
        case Entry::Kind::Int:
            c.type = SQLITE_INTEGER;
            c.i = e.whole;
            break;
        case Entry::Kind::Real:
            c.type = SQLITE_FLOAT;
            c.d = e.real;
            break;
        case Entry::Kind::Text:
            c.type = SQLITE_TEXT;
            c.s = e.text;
            break;
    }
    return write(e.key, std::move(c));
}

// A removal is a cell like any other change, so it can wait in unsaved_ and be repeated until the
// file takes it.
bool SettingsStore::remove(const std::string& key) {
    Cell c;
    c.removed = true;
    return write(key, std::move(c));
}

// True when nothing is left waiting. A memory store opened on purpose also answers true, because
// its mode is Saving.
bool SettingsStore::flush() {
    if (!ensureOpen()) return false;
    // Half a batch must not reach the file.
    if (batchDepth_ > 0) return false;
    if (mode_ == Mode::Retrying) return commitUnsaved(0);
    return mode_ == Mode::Saving;
}

void SettingsStore::beginBatch() {
    // Opened before counting: a first open() runs close(), which would set the depth back to 0.
    // The depth goes up even if opening fails, so that commitBatch() still finds its match.
    ensureOpen();
    ++batchDepth_;
}

bool SettingsStore::commitBatch() {
    if (batchDepth_ <= 0) {
        logError("settings store: commitBatch() without beginBatch()");
        return savesChanges();
    }
    // Only the outermost commit writes. With two nested batches the inner call takes the depth
    // from 2 to 1 and returns true, which says nothing yet about the file.
    if (--batchDepth_ > 0) return true;
    if (!db_) return false;
    switch (mode_) {
        case Mode::SessionOnly:
            // The staged changes stay in unsaved_ and are readable until the store is closed.
            return false;
        case Mode::Retrying:
            // The lock was already found held once: no waiting.
            return commitUnsaved(0);
        case Mode::Saving:
            break;
    }
    int code = SQLITE_OK;
    std::string message;
    // The first attempt since the batch began, so a lock is waited for as with a single write.
    if (commitUnsaved(kBusyTimeoutMs, &code, &message)) return true;
    // The whole batch is still in unsaved_, and later attempts write it in one transaction
    // together with newer changes.
    enterMode(Mode::Retrying, problemFor(code),
              "cannot write a batch of " + changes(unsaved_.size()) + " to settings store " +
                  (path_.empty() ? "(memory)" : path_) + ": " + message +
                  "; they are kept in memory and written together once the file takes them again");
    return false;
}

}  // namespace eng
