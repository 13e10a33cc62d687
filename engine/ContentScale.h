#pragma once
// Which set of the art the game draws with.
//
// The art comes in sets by pixels per design unit: the 1x set (every asset) and a set drawn at
// twice the design size (pictures, sheet pages and the font only; sounds, texts and the pictures
// kept at 1x are taken from the 1x folder behind it). The drawable's pixels per design unit
// choose the set: up to kThreshold the 1x set, above it the 2x one. A change of set while a
// scene runs is a clean reload: the loaded pictures take the other set's pixels in place (see
// TextureCache::reloadFromSearchPaths); sizes, frames and font metrics are in design units and
// the same in both sets, so nothing moves.

#include <string>

#include "engine/Geometry.h"

namespace eng {

class ContentScale {
public:
    static ContentScale& instance();
    static constexpr float kThreshold = 1.25f;
    static constexpr int kScaledSet = 2;

    // The folders of the two sets; scaled may be "" (or missing on disk): 1x only. Sets the
    // search paths for the current set.
    void setFolders(const std::string& base, const std::string& scaled);
    // 1 or 2 takes that set whatever the screen; 0 lets the screen choose.
    void force(int scale);
    int forced() const { return forced_; }
    // The set the screen asks for: pixels per design unit along the larger axis.
    static int choose(const Size& drawablePixels, const Size& design);
    // The drawable's size changed; takes the set it asks for. True when the set changed.
    bool drawableChanged(const Size& drawablePixels, const Size& design);
    // Takes the set (1 or the scaled one): search paths and the loaded pictures. True when the
    // set changed.
    bool use(int scale);
    int current() const { return current_; }
    bool hasScaledSet() const { return !scaled_.empty(); }
    // Forgets the folders, the forced set and what is ready (tests); the search paths stay.
    void reset();
    // Whether a set's files are there (a browser fetches only the set it uses, the other one
    // when the screen asks for it). A set that is not ready is never taken; setFolders starts
    // with a ready one. Both are ready unless told otherwise.
    void setReady(int scale, bool ready);
    bool isReady(int scale) const { return scale == 1 ? ready1x_ : readyScaled_; }
    // Takes the set the last drawable size asks for again (after a set became ready).
    bool refresh();

private:
    void applySearchPaths();
    std::string base_, scaled_;
    int current_ = 1;
    int forced_ = 0;
    bool ready1x_ = true, readyScaled_ = true;
    bool reportedWaiting_ = false;
    Size lastDrawable_, lastDesign_;
};

}  // namespace eng
