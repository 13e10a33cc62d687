#pragma once
// --save-log FILE: a record of every group of saved keys, written just before
// the group lands in the store, and of the game clock once a second, so that
// a test that kills the game can tell which saves completed and how much play
// came after the last one. Lines (tab-separated, "\t" "\n" "\\" escaped in keys
// and values):
//   save <seq> <frame> <clock> <n> {<key> <type> <value>} x n
//   tick <frame> <clock>
// clock counts the frames in which the play scene's automatic-save timer ran
// (unpaused play outside the guide, map changes and stage ends).
//
// CORALNEST_SAVE_LOG_PAUSE_US=N makes the game wait N microseconds after
// logging a group and before it lands, so that a test's kill can fall between.

#include <cstdio>
#include <string>

namespace host {

class SaveLog {
public:
    // `frame` is the host's frame counter, read when a group is written.
    SaveLog(const std::string& path, const long* frame);
    ~SaveLog();
    SaveLog(const SaveLog&) = delete;
    SaveLog& operator=(const SaveLog&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    // After every frame's step.
    void afterStep(long frame);

private:
    std::FILE* file_ = nullptr;
    const long* frame_;
    long seq_ = 0;
    long clock_ = 0;
    long pauseMicros_ = 0;
    const void* play_ = nullptr;  // the play scene whose timer was read last
    float lastTimer_ = 0.f;
};

}  // namespace host
