/*
 * Finds files by name in an ordered list of directories and reads them whole. Reading goes through
 * fullPathForFilename, where the first directory holding a regular file of that name wins, and the
 * name itself is tried last. Failure shows as an empty result, so callers cannot tell a missing
 * file from an empty one by the data alone.
 */
#include "engine/FileUtils.h"

#include <sys/stat.h>

#include <cstdio>

#include "engine/Log.h"

namespace eng {

namespace {

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string withTrailingSlash(const std::string& path) {
    // An empty path stays empty and so means the working directory; a slash added to it would mean
    // the root.
    if (path.empty() || path.back() == '/') return path;
    return path + '/';
}

// Names that could leave a search path are only taken as given.
bool staysInSearchPath(const std::string& name) {
    return !name.empty() && name.front() != '/' && name.find("..") == std::string::npos;
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    paths_.clear();
    for (const auto& p : paths) addSearchPath(p);
}

void FileUtils::addSearchPath(const std::string& path) {
    const std::string normalised = withTrailingSlash(path);
    // Compared after the slash is added, so "res" and "res/" count as one entry, and the first
    // position in the search order is kept.
    for (const auto& p : paths_) {
        if (p == normalised) return;
    }
    paths_.push_back(normalised);
}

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
    // fread returns 0 both at the end and on an error, so the error flag tells them apart. It has
    // to be read before fclose, and a partly read file is discarded.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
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

std::string FileUtils::directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // The slash is kept so that a file name can be appended directly: "ui/a.fnt" gives "ui/", and
    // "a.fnt" gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace eng
