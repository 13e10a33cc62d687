#pragma once
// Where the game's files are: the data folder (saves) and the asset folder.

#include <string>

namespace host {

// $XDG_DATA_HOME/coralnest, else $HOME/.local/share/coralnest ("" when neither is set).
std::string defaultDataDir();
// Makes the folder and its parents; false with a reason when it cannot.
bool ensureDirectory(const std::string& dir, std::string& error);
// The store file inside a data folder.
std::string storeFileIn(const std::string& dataDir);
// Where the settings panel's "Save a copy" writes (and "Load a copy" reads).
std::string copyFileIn(const std::string& dataDir);

// The folder the running binary is in ("" when unknown).
std::string executableDir();
// The first folder holding the game's assets: next to the binary, then
// ../assets and ../../assets from it, then the installed share folder, then
// the source tree the binary was built from. "" when none is found.
std::string findAssetsDir();
// The folder of the 2x set that goes with an asset folder: beside it, its name with "-2x".
std::string scaledAssetsDirFor(const std::string& assets);
// True when the folder looks like the game's assets (it has the text catalogue).
bool looksLikeAssets(const std::string& dir);

}  // namespace host
