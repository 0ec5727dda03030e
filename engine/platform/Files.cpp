/*
 * Finds the asset root and the writable data folder, and reads and writes whole files. Names from
 * content go through fullPath(), which answers with an empty string for names it refuses;
 * readAsset() and exists() build on it, while readFile() and writeFileAtomic() take paths as they
 * are. The data folder is worked out and created at the first dataDir() call, so setDataDir()
 * should come before that.
 */
#include "engine/platform/Files.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace eng {

namespace {
std::atomic<size_t> g_reads{0};
}

size_t Files::readCount() {
    return g_reads.load();
}

Files& Files::instance() {
    static Files f;
    return f;
}

void Files::setAssetRoot(const std::string& dir) {
    assetRoot_ = dir;
}

void Files::initFromEnvironment(const char* argv0) {
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("PEAKRIDER_ASSETS"); env && *env) {
        assetRoot_ = env;
        return;
    }
    std::error_code ec;
    // On Linux this link names the running program. If it cannot be read, argv0 is tried, and if
    // that fails too the asset root keeps its earlier value.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    if (!ec) assetRoot_ = (exe.parent_path() / "assets").string();
}

void Files::init(const std::string& assetsFlag, const std::string& dataDirFlag, const char* argv0) {
    if (!assetsFlag.empty())
        setAssetRoot(assetsFlag);
    else
        initFromEnvironment(argv0);
    if (!dataDirFlag.empty()) setDataDir(dataDirFlag);
}

void Files::setDataDir(const std::string& dir) {
    dataDir_ = dir;
    // Clearing the flag makes the next dataDir() call create the new folder.
    dataDirReady_ = false;
}

const std::string& Files::dataDir() {
    if (dataDirReady_) return dataDir_;
    if (dataDir_.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg)
            dataDir_ = (fs::path(xdg) / "peakrider").string();
        else if (home && *home)
            dataDir_ = (fs::path(home) / ".local/share/peakrider").string();
        else
            dataDir_ = "peakrider-data";
    }
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    // A failure is logged once and the path is returned all the same, so it shows up again when
    // something is written there.
    if (ec) logError("cannot create data dir " + dataDir_ + ": " + ec.message());
    dataDirReady_ = true;
    return dataDir_;
}

std::string Files::fullPath(const std::string& rel) const {
    if (rel.empty() || rel.find('\0') != std::string::npos) return {};
    fs::path p(rel);
    if (p.is_absolute()) return {};
    // Normalizing first settles inner dots: "a/../b.png" becomes "b.png" and is accepted, while
    // "a/../../b.png" becomes "../b.png" and is refused. The work is done on the text alone,
    // without looking at the disk.
    fs::path norm = p.lexically_normal();
    // Refuse names that climb out of the root.
    if (norm.empty() || *norm.begin() == ".." || norm == ".") return {};
    return (fs::path(assetRoot_) / norm).string();
}

bool Files::exists(const std::string& rel) const {
    auto full = fullPath(rel);
    std::error_code ec;
    return !full.empty() && fs::is_regular_file(full, ec);
}

std::optional<std::string> Files::readAsset(const std::string& rel, std::string* error) const {
    auto full = fullPath(rel);
    if (full.empty()) {
        if (error) *error = "asset name leaves the asset root: " + rel;
        return std::nullopt;
    }
    return readFile(full, error);
}

std::optional<std::string> Files::readFile(const std::string& path, std::string* error) {
    // Attempts that fail below are counted as well.
    ++g_reads;
    // A folder opens and reads as nothing, which every parser would then
    // report as an empty file.
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        if (error) *error = path + " is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        if (error) *error = "cannot open " + path;
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << f.rdbuf();
    // Copying an empty file sets the fail state of `ss`, not of `f`, so an empty file comes back
    // as an empty string and not as an error.
    if (f.bad()) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    return ss.str();
}

// The bytes go to a temporary file next to the target, which then replaces it by a rename, so a
// failed write leaves the old file as it was. The inner block closes the stream before the rename.
bool Files::writeFileAtomic(const std::string& path, const std::string& bytes, std::string* error) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        f.flush();
        // Stream errors stick, so this one test covers a failed open, write or flush.
        if (!f) {
            if (error) *error = "cannot write " + tmp;
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        if (error) *error = "cannot rename " + tmp + " to " + path + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace eng
