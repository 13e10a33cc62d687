/*
 * Finds files by trying a name against an ordered list of search paths, and reads them whole into
 * memory. paths_ and scales_ are parallel arrays that share an index, so they must grow and be
 * cleared together. Missing files and read errors come back as empty results, which look the same
 * as an empty file.
 */
#include "engine/FileUtils.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>

#include "engine/Log.h"

namespace eng {

namespace {

// stat follows symbolic links, so a link to a file counts; directories do not.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string withTrailingSlash(const std::string& path) {
    if (path.empty() || path.back() == '/') return path;
    return path + '/';
}

// Names that could leave a search path are only taken as given.
bool staysInSearchPath(const std::string& name) {
    // The test is on the characters alone, so a harmless name such as "a..b.png" also skips the
    // search paths.
    return !name.empty() && name.front() != '/' && name.find("..") == std::string::npos;
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    paths_.clear();
    scales_.clear();
    for (const auto& p : paths) addSearchPath(p);
}

void FileUtils::addSearchPath(const std::string& path, float scale) {
    const std::string normalised = withTrailingSlash(path);
    // Adding a known path again changes nothing: it keeps its first position and its first scale.
    // "res" and "res/" count as the same path.
    for (const auto& p : paths_) {
        if (p == normalised) return;
    }
    // Written as !(scale > 0) so that NaN is caught along with zero and negative values.
    if (!(scale > 0.f) || !std::isfinite(scale)) {
        ENG_LOG("files: search path '%s' with scale %g taken at scale 1", path.c_str(), double(scale));
        scale = 1.f;
    }
    paths_.push_back(normalised);
    scales_.push_back(scale);
}

namespace {
// Index of the longest search path that holds path, or -1.
int holderOf(const std::vector<std::string>& paths, const std::string& path) {
    // With "res/" and "res/hd/", the path "res/hd/a.png" belongs to "res/hd/". The trailing slash
    // matters: a bare "res" would also match "resources/a.png".
    int best = -1;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& dir = paths[i];
        if (!dir.empty() && path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
            (best < 0 || dir.size() > paths[std::size_t(best)].size()))
            best = int(i);
    }
    return best;
}
}  // namespace

float FileUtils::scaleOfPath(const std::string& path) const {
    const int i = holderOf(paths_, path);
    return i < 0 ? 1.f : scales_[std::size_t(i)];
}

// Gives the part after the longest matching folder, or an empty string if none matches. Folders
// are used as passed, so they should end in '/'.
std::string FileUtils::nameUnder(const std::vector<std::string>& folders, const std::string& path) {
    const int i = holderOf(folders, path);
    return i < 0 ? std::string() : path.substr(folders[std::size_t(i)].size());
}

// The first search path that has the file wins, so the order of adding is the order of precedence.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (staysInSearchPath(name)) {
        for (const auto& dir : paths_) {
            std::string candidate = dir + name;
            if (isRegularFile(candidate)) return candidate;
        }
    }
    // Taken as given: absolute paths, names with "..", and names already
    // joined to a directory by the caller (a page next to its sheet).
    return isRegularFile(name) ? name : std::string();
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty()) return {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        ENG_LOG("files: cannot open '%s'", path.c_str());
        return {};
    }
    std::vector<uint8_t> data;
    uint8_t buffer[64 * 1024];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.insert(data.end(), buffer, buffer + n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    // Bytes read before the error are thrown away, so callers never get a truncated file.
    if (failed) {
        ENG_LOG("files: error reading '%s'", path.c_str());
        return {};
    }
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    const auto data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

// Keeps the slash, so a file name can be appended directly: "ui/a.fnt" gives "ui/", and "a.fnt"
// gives an empty string.
std::string FileUtils::directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace eng
