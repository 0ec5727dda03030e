#pragma once
// Asset root and writable data dir. Asset paths named by content files are
// resolved inside the asset root only.
#include <optional>
#include <string>

namespace eng {

class Files {
public:
    static Files& instance();

    // Asset root: --assets, then PEAKRIDER_ASSETS, then "assets" next to the executable.
    void setAssetRoot(const std::string& dir);
    const std::string& assetRoot() const { return assetRoot_; }
    void initFromEnvironment(const char* argv0);
    // Applies the whole order: a non-empty assetsFlag (--assets) wins over
    // PEAKRIDER_ASSETS, which wins over "assets" next to the executable; a
    // non-empty dataDirFlag (--data-dir) replaces the XDG default.
    void init(const std::string& assetsFlag, const std::string& dataDirFlag, const char* argv0);

    // Writable dir: --data-dir, then $XDG_DATA_HOME/peakrider (~/.local/share/peakrider).
    void setDataDir(const std::string& dir);
    const std::string& dataDir();  // created on first use

    // Full path of an asset, or empty if the name is empty, absolute, holds a
    // NUL, or climbs out of the asset root.
    std::string fullPath(const std::string& rel) const;
    bool exists(const std::string& rel) const;
    // Whole file; nullopt (and *error filled) when missing, unreadable or a folder.
    std::optional<std::string> readAsset(const std::string& rel, std::string* error = nullptr) const;
    static std::optional<std::string> readFile(const std::string& path, std::string* error = nullptr);
    // Whole-file reads so far (a debug counter, as TextureCache::loadCount).
    static size_t readCount();
    static bool writeFileAtomic(const std::string& path, const std::string& bytes,
                                std::string* error = nullptr);

private:
    std::string assetRoot_ = "assets";
    std::string dataDir_;
    bool dataDirReady_ = false;
};

}  // namespace eng
