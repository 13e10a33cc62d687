/*
 * Chooses between a 1x art set and a scaled one, and puts the chosen folder at the front of the
 * file search paths. A new drawable size leads through choose() to use(), which switches only when
 * the wanted set differs from the current one and is ready, then has the loaded textures read
 * again. Folders should be set before sizes arrive, since without a scaled folder the answer is
 * always 1x. A set that becomes ready later is picked up by refresh().
 */
#include "engine/ContentScale.h"

#include <sys/stat.h>

#include <algorithm>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace eng {

namespace {
bool isDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

ContentScale& ContentScale::instance() {
    static ContentScale scale;
    return scale;
}

void ContentScale::setFolders(const std::string& base, const std::string& scaled) {
    base_ = base;
    scaled_.clear();
    if (!scaled.empty()) {
        // A set that is not ready yet comes later (the page fetches it).
        if (isDirectory(scaled) || !readyScaled_)
            scaled_ = scaled;
        else
            ENG_LOG("content scale: no %dx art at '%s'; the 1x set is used at every size", kScaledSet, scaled.c_str());
    }
    if (scaled_.empty()) current_ = 1;
    // If the current set is not ready, the other one is taken: with current_ at 1 and the 1x set
    // not here, kScaledSet becomes current. This writes current_ directly and reloads no textures,
    // unlike use().
    if (!isReady(current_) && !scaled_.empty()) {
        current_ = current_ == 1 ? kScaledSet : 1;
        ENG_LOG("content scale: the %dx set (the one here)", current_);
    }
    applySearchPaths();
}

// Only records the flag; the art changes when refresh() or the next drawable size runs the choice
// again.
void ContentScale::setReady(int scale, bool ready) { (scale == 1 ? ready1x_ : readyScaled_) = ready; }

bool ContentScale::refresh() { return drawableChanged(lastDrawable_, lastDesign_); }

void ContentScale::reset() {
    base_.clear();
    scaled_.clear();
    current_ = 1;
    forced_ = 0;
    ready1x_ = readyScaled_ = true;
    reportedWaiting_ = false;
    lastDrawable_ = lastDesign_ = Size();
}

void ContentScale::force(int scale) {
    if (scale != 0 && scale != 1 && scale != kScaledSet) {
        ENG_LOG("content scale: no set at %d; chosen by the screen", scale);
        scale = 0;
    }
    // Kept even when use() cannot switch yet, so a later refresh() tries the forced set again.
    // Passing 0 hands the choice back to the screen, from the next refresh or size change on.
    forced_ = scale;
    if (forced_ != 0) use(forced_);
}

int ContentScale::choose(const Size& drawablePixels, const Size& design) {
    if (!(design.width > 0.f) || !(design.height > 0.f)) return 1;
    // The axis with more pixels per design unit decides. A 1920x1280 drawable over a 960x800
    // design gives max(2.0, 1.6) = 2.0, which is compared with kThreshold.
    const float perUnit = std::max(drawablePixels.width / design.width, drawablePixels.height / design.height);
    return perUnit > kThreshold ? kScaledSet : 1;
}

bool ContentScale::drawableChanged(const Size& drawablePixels, const Size& design) {
    lastDrawable_ = drawablePixels;
    lastDesign_ = design;
    return use(forced_ != 0 ? forced_ : choose(drawablePixels, design));
}

// Returns true only when the set really changed. An unknown scale, or a scaled one without a
// folder, is treated as 1.
bool ContentScale::use(int scale) {
    if (scale != kScaledSet) scale = 1;
    if (scale != 1 && scaled_.empty()) scale = 1;
    if (scale == current_) return false;
    if (!isReady(scale)) {
        if (!reportedWaiting_)
            ENG_LOG("content scale: the %dx set is not here yet; drawing with the %dx set", scale, current_);
        reportedWaiting_ = true;
        return false;
    }
    reportedWaiting_ = false;
    current_ = scale;
    // The old paths must be copied before applySearchPaths replaces them, because the texture
    // reload is given them to work from.
    const std::vector<std::string> before = FileUtils::instance().getSearchPaths();
    applySearchPaths();
    const int swapped = TextureCache::instance().reloadFromSearchPaths(before);
    ENG_LOG("content scale: the %dx set (%d loaded pictures swapped)", current_, swapped);
    return true;
}

void ContentScale::applySearchPaths() {
    std::vector<std::string> keep;
    FileUtils& files = FileUtils::instance();
    // Search paths other than the sets' own (added by tests or tools) stay behind them.
    auto normal = [](std::string p) {
        if (!p.empty() && p.back() != '/') p += '/';
        return p;
    };
    // Both set folders are filtered out before the list is rebuilt, so repeated switches do not
    // pile up duplicates. The comparison uses the form with a trailing slash.
    for (const std::string& p : files.getSearchPaths())
        if (p != normal(base_) && (scaled_.empty() || p != normal(scaled_))) keep.push_back(p);
    files.setSearchPaths({});
    // The scaled folder goes in first, with its scale, and the 1x folder follows as the fallback
    // for art that the scaled set lacks.
    if (current_ != 1 && !scaled_.empty()) files.addSearchPath(scaled_, float(current_));
    if (!base_.empty()) files.addSearchPath(base_);
    for (const std::string& p : keep) files.addSearchPath(p);
}

}  // namespace eng
