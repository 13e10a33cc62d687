#include "hosts/ScriptPlayer.h"

namespace host {

std::vector<eng::ScriptEvent> ScriptPlayer::take(long frame, bool screenshots) {
    std::size_t& next = screenshots ? nextShot_ : nextInput_;
    std::vector<eng::ScriptEvent> out;
    // The parser sorts by frame; an event for a frame already gone (none
    // should be) is played at the first chance rather than lost.
    while (next < events_.size() && events_[next].frame <= frame) {
        const eng::ScriptEvent& e = events_[next++];
        if ((e.kind == eng::ScriptEvent::Kind::Screenshot) == screenshots) out.push_back(e);
    }
    return out;
}

std::vector<eng::ScriptEvent> ScriptPlayer::inputsFor(long frame) { return take(frame, false); }

std::vector<eng::ScriptEvent> ScriptPlayer::screenshotsFor(long frame) { return take(frame, true); }

std::size_t ScriptPlayer::remainingFrom(long frame) const {
    std::size_t n = 0;
    for (const eng::ScriptEvent& e : events_) n += e.frame >= frame;
    return n;
}

}  // namespace host
