#pragma once
// Frame look-ups for animations built every swim cycle or spin: a missing
// frame is reported to the log the first time it is asked for, not every time.

#include <string>

namespace eng {
class SpriteFrame;
}

namespace sea {

// The frame of the loaded sheets called `name`, or null.
eng::SpriteFrame* findFrame(const std::string& name);

}  // namespace sea
