/*
 * Reads back the renderer's finished frame and writes it as a PNG, logging the outcome and
 * returning false at the first step that fails.
 */
#include "hosts/Screenshot.h"

#include <cstdint>
#include <vector>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace host {

bool writeScreenshot(eng::Renderer* renderer, const std::string& path) {
    if (!renderer) {
        eng::logLine("host", "no screenshot %s: nothing is drawn", path.c_str());
        return false;
    }
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    // A read that succeeds with an empty size counts as no frame, so writePng gets only positive
    // dimensions.
    if (!renderer->readPixels(rgba, width, height) || width <= 0 || height <= 0) {
        eng::logLine("host", "no screenshot %s: no finished frame to read", path.c_str());
        return false;
    }
    if (!eng::writePng(path, rgba, width, height)) {
        eng::logLine("host", "cannot write screenshot %s", path.c_str());
        return false;
    }
    eng::logLine("host", "screenshot %s (%dx%d)", path.c_str(), width, height);
    return true;
}

}  // namespace host
