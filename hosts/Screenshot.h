#pragma once
// Writing the renderer's last frame as a PNG file.

#include <string>

namespace eng {
class Renderer;
}

namespace host {

// False (with a log line) when there is no frame or the file cannot be written.
[[nodiscard]] bool writeScreenshot(eng::Renderer* renderer, const std::string& path);

}  // namespace host
