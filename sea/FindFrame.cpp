/*
 * Looks a name up in the shared frame cache; a static set remembers the missing names already
 * logged, for as long as the program runs.
 */
#include "sea/FindFrame.h"

#include <unordered_set>

#include "engine/Log.h"
#include "engine/SpriteFrame.h"

namespace sea {

eng::SpriteFrame* findFrame(const std::string& name) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrameByName(name);
    if (!frame) {
        static std::unordered_set<std::string> reported;
        if (reported.insert(name).second) ENG_LOG("Error 'findFrame': %s", name.c_str());
    }
    return frame;
}

}  // namespace sea
