/*
 * Writes a line for each group of store entries from the store's commit observer, and a tick line
 * from afterStep when the frame number is a multiple of 60. Both share the file and clock_, which
 * afterStep advances by watching the play scene's save timer. If the file cannot be opened, no
 * observer is installed and afterStep does nothing.
 */
#include "hosts/diagnostics/SaveLog.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/RunningScene.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "play/GameScene.h"

namespace host {

namespace {

constexpr long kTickFrames = 60;

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        // The backslash is escaped too, so a reader can tell a real tab from a backslash followed
        // by a "t" in the text.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

}  // namespace

SaveLog::SaveLog(const std::string& path, const long* frame) : frame_(frame) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return;
    if (const char* pause = std::getenv("CORALNEST_SAVE_LOG_PAUSE_US")) pauseMicros_ = std::max(0L, std::atol(pause));
    eng::Store::instance().setCommitObserver([this](const std::vector<eng::StoreEntry>& group) {
        // One write per line, flushed before the group lands: a kill leaves
        // at worst a cut last line, which names a group that never landed.
        std::string line = "save";
        // A braced list is evaluated left to right, and ++seq_ makes the first group number 1. The
        // frame is read through the pointer at the moment of the commit.
        for (long n : {++seq_, *frame_, clock_, long(group.size())}) line.append("\t").append(std::to_string(n));
        for (const eng::StoreEntry& e : group)
            line.append("\t")
                .append(escaped(e.key))
                .append("\t")
                .append(eng::storeTypeName(e.type))
                .append("\t")
                .append(escaped(e.value));
        line += "\n";
        std::fputs(line.c_str(), file_);
        std::fflush(file_);
        if (pauseMicros_ > 0) std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros_));
    });
}

SaveLog::~SaveLog() {
    if (!file_) return;
    // The observer uses this object and file_, so it has to go before the file is closed.
    eng::Store::instance().setCommitObserver(nullptr);
    std::fclose(file_);
}

void SaveLog::afterStep(long frame) {
    if (!file_) return;
    const GameScene* play = runningPlayScene();
    if (play) {
        // The timer moves (up, or back to zero and up) in each frame it runs.
        const float timer = play->getSaveTimer();
        // The first frame of a scene only sets the baseline: timer values 0.5, 0.6, 0.6 in three
        // frames add one to the clock.
        if (play == play_ && timer != lastTimer_) ++clock_;
        play_ = play;
        lastTimer_ = timer;
    } else {
        play_ = nullptr;
    }
    if (frame % kTickFrames == 0) {
        std::fprintf(file_, "tick\t%ld\t%ld\n", frame, clock_);
        std::fflush(file_);
    }
}

}  // namespace host
