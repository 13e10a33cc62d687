#pragma once
// Asset lookup by name through search paths, and whole-file reading.
// Names are plain file names ("fish-list1.plist"); a name containing ".." or
// starting with '/' is only looked up as given, never inside a search path.
// Other names are tried in every search path in order, then as given
// (relative to the working directory). Only regular files are found.
// Search paths get a trailing '/' when they lack one.

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils& instance();
    void setSearchPaths(const std::vector<std::string>& paths);
    // scale: pixels per design unit of the pictures in that folder (a set of the art drawn
    // larger); textures loaded from it take their design size from it.
    void addSearchPath(const std::string& path, float scale = 1.f);
    const std::vector<std::string>& getSearchPaths() const { return paths_; }
    // The scale of the search path a resolved path lies in (the longest that holds it); 1 for
    // any other path.
    float scaleOfPath(const std::string& path) const;
    // The name a resolved path was found under (the path without the longest of the folders
    // that holds it; folders end in '/'); "" when it lies in none.
    static std::string nameUnder(const std::vector<std::string>& folders, const std::string& path);
    // "" when not found.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }
    // Empty when missing or unreadable.
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;
    // Directory part of a path ("a/b/c.png" -> "a/b/"), "" if none.
    static std::string directoryOf(const std::string& path);

private:
    std::vector<std::string> paths_;
    std::vector<float> scales_;  // one for each of paths_
};

}  // namespace eng
