#pragma once
// The player's persistent key-value settings (bool, int, 64-bit int, float,
// string) in one SQLite file. Every set is a committed transaction when it
// returns true; with WAL and synchronous=NORMAL a killed process loses no
// finished write. Main thread only.
//
// The store never gives up the saved profile for a passing problem: only a
// file SQLite itself calls damaged is moved aside. A file that cannot be
// written (read-only, full disk, I/O error, held by another program) is
// read as it is and left alone; changes then last for the session and the
// set calls say so by returning false.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SettingsStore {
public:
    // Schema version written to PRAGMA user_version. A file with a higher
    // version belongs to a newer game and is never touched.
    static constexpr int kSchemaVersion = 1;
    static constexpr const char* kFileName = "profile.sqlite";
    // How long one write waits for another program's lock. Short, because
    // writes happen on the frame thread; a write that still finds the lock
    // is kept and retried (see Retrying).
    static constexpr int kBusyTimeoutMs = 50;
    // How long open() waits for a file another program holds.
    static constexpr int kOpenWaitMs = 1000;
    // How long close() waits to write changes still waiting for a lock.
    static constexpr int kCloseWaitMs = 500;

    // The process-wide store. It opens Files::instance().dataDir()/profile.sqlite
    // on first use unless open() was called before.
    static SettingsStore& instance();

    SettingsStore() = default;
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    enum class OpenResult {
        Opened,          // the file is in use
        Recreated,       // SQLite found it damaged: moved aside, a fresh file is in use
        ReadOnly,        // it cannot be written: its values were read, changes last until exit
        MemoryFallback,  // it could not be read at all (left as it is); changes last until exit
    };
    // Closes the current file and opens `path` (parent folders are created).
    // Never fails outright: the worst case keeps the game on a memory store.
    OpenResult open(const std::string& path);
    // A memory store, for tests that need no file. Its writes count as saved.
    void openInMemory();
    // Writes what still waits for a lock (waiting up to kCloseWaitMs), then closes.
    void close();

    bool isOpen() const { return db_ != nullptr; }
    // True while a file is open for writing.
    bool isPersistent() const { return persistent_; }
    // The profile file in use or read ("" for a memory store).
    const std::string& path() const { return path_; }
    // Where the last damaged file was moved ("" if none was).
    const std::string& movedAsidePath() const { return movedAside_; }

    // What happens to a change.
    enum class Mode {
        Saving,       // it is committed when the set returns true
        Retrying,     // the file is open but its last write failed; changes wait in
                      // memory and every later write or flush tries them again
        SessionOnly,  // changes live in memory until exit; the file is never written
    };
    Mode mode() const { return mode_; }
    bool savesChanges() const { return mode_ == Mode::Saving; }
    // Why changes are not saved, in a few words for the player ("the disk is
    // full"); "" while they are.
    const std::string& saveProblem() const { return problem_; }
    // Changes made but not in the file.
    size_t unsavedCount() const { return unsaved_.size(); }

    // A key that was never written, or holds a value of another kind
    // (text for a number, a number for text), reads as `def`. Numbers convert
    // between bool, int, 64-bit int and float; getInt clamps to int.
    bool getBool(const std::string& key, bool def);
    int getInt(const std::string& key, int def);
    int64_t getInt64(const std::string& key, int64_t def);
    float getFloat(const std::string& key, float def);
    std::string getString(const std::string& key, const std::string& def);
    bool has(const std::string& key);

    // Each returns false (and logs, once per episode) when the change is not
    // committed to the file; the new value still reads back for the session.
    bool setBool(const std::string& key, bool v);
    bool setInt(const std::string& key, int v);
    bool setInt64(const std::string& key, int64_t v);
    bool setFloat(const std::string& key, float v);
    bool setString(const std::string& key, const std::string& v);
    bool remove(const std::string& key);
    // Goes up with every change and every open or close, so a reader can
    // keep a value in memory and know when to read it again.
    uint64_t revision() const { return revision_; }

    // One value as it is kept: a whole number (bools and ints), a real
    // (floats) or text.
    struct Entry {
        enum class Kind { Int, Real, Text };
        Kind kind = Kind::Int;
        std::string key;
        int64_t whole = 0;
        double real = 0;
        std::string text;
        bool operator==(const Entry& o) const {
            return kind == o.kind && key == o.key && whole == o.whole && real == o.real && text == o.text;
        }
    };
    // Every value as the session sees it (changes not yet saved included),
    // ordered by key: the profile a recorded run starts from.
    std::vector<Entry> entries();
    // Sets one entry exactly as it stands (a replay's starting profile);
    // returns like the set calls.
    bool put(const Entry& e);
    // Tries again to write changes waiting for a lock (without waiting);
    // true when every change so far is in the file. Inside a batch it
    // writes nothing and answers false.
    bool flush();

    // A batch: the changes made between beginBatch() and the matching
    // commitBatch() reach the file in one SQLite transaction, all or none.
    // They read back at once; nested batches join the outermost one, whose
    // commit writes them. A batch that cannot be written keeps its changes
    // for the session and in the retry queue, which writes them later, still
    // in one transaction. Set calls inside a batch return true unless the
    // store is session-only.
    void beginBatch();
    // Ends one level; the outermost returns whether the batch is in the file
    // (inner levels return true).
    bool commitBatch();
    bool inBatch() const { return batchDepth_ > 0; }
    // beginBatch() on construction, commitBatch() on commit() or destruction.
    class Batch {
    public:
        explicit Batch(SettingsStore& store) : store_(&store) { store_->beginBatch(); }
        ~Batch() {
            if (store_) store_->commitBatch();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        bool commit() {
            SettingsStore* s = store_;
            store_ = nullptr;
            return s->commitBatch();
        }

    private:
        SettingsStore* store_;
    };

    // Test seam: until cleared with 0 (SQLITE_OK), every attempt at `point`
    // fails with `sqliteCode` as if SQLite had answered it. OpenForWriting is
    // the read-write open of a file (the read-only fallback is not affected);
    // Commit fails the COMMIT of a batch after its rows were written.
    enum class FaultPoint { OpenForWriting, Write, Read, Commit };
    void injectFault(FaultPoint point, int sqliteCode);

private:
    // A value as stored, or a removal.
    struct Cell {
        int type = 0;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT or SQLITE_NULL
        int64_t i = 0;
        double d = 0;
        std::string s;
        bool removed = false;
    };
    enum class Failure { None, Newer, Broken, Busy, Unavailable };

    static Failure classify(int sqliteCode);
    bool ensureOpen();
    // Opens and checks one file for writing. On failure nothing is kept,
    // *reason says why and *code is the SQLite code behind it.
    bool tryOpenFile(const std::string& path, std::string* reason, Failure* why, int* code);
    // Reads every value of `path` without writing to it, into a memory store.
    bool openSnapshot(const std::string& path, std::string* reason, int* code);
    void openMemory();
    // SQLITE_OK, or the code of the statement that could not be prepared.
    int prepareStatements(std::string* reason);
    void finalizeStatements();
    void closeConnection();
    // Reads `key` (waiting changes first); false if it holds nothing.
    bool read(const std::string& key, Cell* out);
    // The value in `column` of the statement's current row.
    static Cell cellOf(sqlite3_stmt* st, int column);
    bool write(const std::string& key, Cell v);
    bool writeDirect(const std::string& key, const Cell& v, int* code, std::string* message);
    // Writes every waiting change in one transaction, waiting up to waitMs
    // for the lock. On failure *code and *message (when given) say why.
    bool commitUnsaved(int waitMs, int* code = nullptr, std::string* message = nullptr);
    void enterMode(Mode m, const std::string& problem, const std::string& detail);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    std::string path_;
    std::string movedAside_;
    bool persistent_ = false;
    uint64_t revision_ = 0;
    bool lazyAllowed_ = true;
    Mode mode_ = Mode::Saving;
    std::string problem_;
    std::map<std::string, Cell> unsaved_;
    int openFault_ = 0;
    int writeFault_ = 0;
    int readFault_ = 0;
    int commitFault_ = 0;
    int batchDepth_ = 0;
};

}  // namespace eng
