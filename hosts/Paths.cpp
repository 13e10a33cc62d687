/*
 * Builds the program's file locations from environment variables, the /proc link to the running
 * binary and build-time macros. Most functions only join path text and touch nothing on disk;
 * ensureDirectory is the one that creates folders. The asset search collects candidates in order
 * of preference and takes the first that looksLikeAssets accepts. Results that cannot be
 * determined come back as an empty string.
 */
#include "hosts/Paths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace host {

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules ignore a relative value.
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "coralnest").string();
    const char* home = std::getenv("HOME");
    if (home && home[0]) return (fs::path(home) / ".local" / "share" / "coralnest").string();
    return "";
}

bool ensureDirectory(const std::string& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Judged by the outcome, not by ec, so a folder that was already there counts as success.
    if (fs::is_directory(dir)) return true;
    error = ec ? ec.message() : "exists and is not a folder";
    return false;
}

std::string storeFileIn(const std::string& dataDir) { return (fs::path(dataDir) / "coralnest.db").string(); }

std::string copyFileIn(const std::string& dataDir) { return (fs::path(dataDir) / "coralnest-copy.txt").string(); }

std::string executableDir() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

bool looksLikeAssets(const std::string& dir) {
    std::error_code ec;
    // The error_code overload turns a missing folder into a plain false, so findAssetsDir can
    // probe freely.
    return fs::is_regular_file(fs::path(dir) / "string.xml", ec);
}

std::string findAssetsDir() {
    std::vector<fs::path> candidates;
    const std::string bin = executableDir();
    if (!bin.empty()) {
        candidates.push_back(fs::path(bin) / "assets");
        candidates.push_back(fs::path(bin) / ".." / "assets");
        candidates.push_back(fs::path(bin) / ".." / ".." / "assets");
        // Installed layout: <prefix>/bin/coralnest and <prefix>/share/coralnest/assets.
        candidates.push_back(fs::path(bin) / ".." / "share" / "coralnest" / "assets");
    }
#ifdef CORALNEST_INSTALL_ASSETS
    candidates.push_back(CORALNEST_INSTALL_ASSETS);
#endif
#ifdef CORALNEST_SOURCE_ASSETS
    candidates.push_back(CORALNEST_SOURCE_ASSETS);
#endif
    for (const fs::path& c : candidates) {
        if (looksLikeAssets(c.string())) {
            std::error_code ec;
            // Folds the ".." parts: without symlinks, /opt/x/bin/../assets is returned as
            // /opt/x/assets.
            const fs::path canonical = fs::weakly_canonical(c, ec);
            return (ec ? c : canonical).string();
        }
    }
    return "";
}

std::string scaledAssetsDirFor(const std::string& assets) {
    std::string dir = assets;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // With the trailing slashes gone, "/a/assets/" gives "/a/assets-2x" and not "/a/assets/-2x".
    return dir + "-2x";
}

}  // namespace host
