#pragma once
// The player's persistent key-value settings (bool, int, float, string) in
// one SQLite file. Every set is a committed transaction when it returns; with
// WAL and synchronous=NORMAL a killed process loses no finished write.
// Main thread only.
#include <cstdint>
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

    // The process-wide store. It opens Files::instance().dataDir()/profile.sqlite
    // on first use unless open() was called before.
    static SettingsStore& instance();

    SettingsStore() = default;
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    enum class OpenResult {
        Opened,          // the file is in use
        Recreated,       // it was unreadable: moved aside, a fresh file is in use
        MemoryFallback,  // it could not be used at all; changes last until exit
    };
    // Closes the current file and opens `path` (parent folders are created).
    // Never fails outright: the worst case keeps the game on a memory store.
    OpenResult open(const std::string& path);
    // A memory store, for tests that need no file.
    void openInMemory();
    void close();

    bool isOpen() const { return db_ != nullptr; }
    // False when running on a memory store.
    bool isPersistent() const { return persistent_; }
    // The file in use ("" for a memory store).
    const std::string& path() const { return path_; }
    // Where the last unreadable file was moved ("" if none was).
    const std::string& movedAsidePath() const { return movedAside_; }

    // A key that was never written, or holds a value of another kind
    // (text for a number, a number for text), reads as `def`. Numbers convert
    // between bool, int and float.
    bool getBool(const std::string& key, bool def);
    int getInt(const std::string& key, int def);
    float getFloat(const std::string& key, float def);
    std::string getString(const std::string& key, const std::string& def);
    bool has(const std::string& key);

    // Each returns false (and logs) when the write could not be committed.
    bool setBool(const std::string& key, bool v);
    bool setInt(const std::string& key, int v);
    bool setFloat(const std::string& key, float v);
    bool setString(const std::string& key, const std::string& v);
    bool remove(const std::string& key);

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
    // Every value, ordered by key: the profile a recorded run starts from.
    std::vector<Entry> entries();
    // Writes one entry exactly as it stands (a replay's starting profile).
    bool put(const Entry& e);
    // Writes are committed as they happen; flush only reports whether the
    // store can still write.
    bool flush();

private:
    bool ensureOpen();
    // Opens and checks one file. On failure db_ is null and *reason says why;
    // *newer is set when the file belongs to a newer schema.
    enum class Failure { None, Newer, Broken, Busy, Unavailable };
    static constexpr int kBusyRetries = 40;
    bool tryOpenFile(const std::string& path, std::string* reason, Failure* why);
    bool prepareStatements(std::string* reason);
    void finalizeStatements();
    // Reads the value of `key` into the read statement; true if a row exists.
    bool lookup(const std::string& key);
    bool bindAndStep(sqlite3_stmt* st, const std::string& key);
    bool writeDone(const std::string& key);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* del_ = nullptr;
    std::string path_;
    std::string movedAside_;
    bool persistent_ = false;
    bool lazyAllowed_ = true;
};

}  // namespace eng
