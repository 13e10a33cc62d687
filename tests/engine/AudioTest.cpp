/*
 * Drives the process-wide Audio instance with a backend that turns each call into a text line, so
 * a test can compare what was asked for with what would reach the device. Requests are read back
 * from Audio's own history and forwarded calls from the fixture's list; the two differ in detail,
 * for example in paths and number format. Because Audio, the log sink and the file search paths
 * outlive a single test, the fixture resets or restores them around each one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace fs = std::filesystem;
using eng::Audio;

namespace {

// Writes what reaches the backend, to check what the facade forwards.
struct Calls {
    std::vector<std::string> lines;
};

class RecordingBackend : public eng::AudioBackend {
public:
    explicit RecordingBackend(Calls& calls) : calls_(calls) {}
    void playMusic(const std::string& path, bool loop) override { add("play " + path + (loop ? " loop" : "")); }
    void stopMusic() override { add("stop"); }
    void pauseMusic() override { add("pause"); }
    void resumeMusic() override { add("resume"); }
    // std::to_string prints six decimals, so 0.5 is recorded here as "volume 0.500000" while
    // Audio's history says "volume 0.5".
    void setMusicVolume(float v) override { add("volume " + std::to_string(v)); }
    void playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        add("effect " + path + (loop ? " loop" : "") + " " + std::to_string(pitch) + " " + std::to_string(pan) + " " +
            std::to_string(gain));
    }
    void stopAllEffects() override { add("stop effects"); }

private:
    void add(std::string s) { calls_.lines.push_back(std::move(s)); }
    Calls& calls_;
};

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("coralnest-audio-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        // The files only need to exist for the name lookup; the recording backend never opens
        // them.
        for (const char* name : {"backmusic.wav", "sound-coin.wav"}) std::ofstream(dir_ / name) << "RIFF";
        savedPaths_ = eng::FileUtils::instance().getSearchPaths();
        eng::FileUtils::instance().setSearchPaths({dir_.string() + "/"});
        eng::setLogSink([this](const std::string& l) { log_.push_back(l); });
        audio().setBackend(std::make_unique<RecordingBackend>(calls_));
        // These resets undo what an earlier test left, but they are recorded like other requests,
        // so the history and the call list are cleared last.
        audio().stopBackgroundMusic();
        audio().setBackgroundMusicVolume(1.f);
        audio().clearHistory();
        calls_.lines.clear();
    }
    void TearDown() override {
        // The recorder goes first, so the resets below no longer reach it and it is not left
        // holding a reference to calls_ once the fixture is gone.
        audio().setBackend(nullptr);
        audio().stopBackgroundMusic();
        audio().setBackgroundMusicVolume(1.f);
        audio().setMusicLevel(1.f);
        audio().setEffectsLevel(1.f);
        audio().clearHistory();
        // The installed sink captured this and must not outlive the fixture.
        eng::setLogSink({});
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
        fs::remove_all(dir_);
    }
    Audio& audio() { return Audio::instance(); }
    std::string path(const char* name) const { return eng::FileUtils::instance().fullPathForFilename(name); }

    fs::path dir_;
    std::vector<std::string> savedPaths_;
    std::vector<std::string> log_;
    Calls calls_;
};

// The steps build on each other: each starts from the state the one before left, so their order
// matters.
TEST_F(AudioTest, MusicChannelStateFollowsTheRequests) {
    struct Step {
        void (*act)(Audio&);
        bool playing;
        const char* history;
    };
    const std::vector<Step> steps = {
        {[](Audio& a) { a.pauseBackgroundMusic(); }, false, "pause music"},  // nothing playing yet
        {[](Audio& a) { a.playBackgroundMusic("backmusic.wav"); }, true, "music backmusic.wav loop"},
        {[](Audio& a) { a.pauseBackgroundMusic(); }, false, "pause music"},
        {[](Audio& a) { a.resumeBackgroundMusic(); }, true, "resume music"},
        {[](Audio& a) { a.pauseBackgroundMusic(); }, false, "pause music"},
        {[](Audio& a) { a.playBackgroundMusic("backmusic.wav", false); }, true, "music backmusic.wav"},
        {[](Audio& a) { a.stopBackgroundMusic(); }, false, "stop music"},
        {[](Audio& a) { a.resumeBackgroundMusic(); }, false, "resume music"},  // stopped stays stopped
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].history);
        steps[i].act(audio());
        EXPECT_EQ(audio().isBackgroundMusicPlaying(), steps[i].playing) << "step " << i;
        // Each request must add exactly one entry, even one that changes nothing, and the assert
        // keeps back() off an empty list.
        ASSERT_EQ(audio().history().size(), i + 1);
        EXPECT_EQ(audio().history().back(), steps[i].history);
    }
    // The backend got the full path and the loop flag.
    ASSERT_GE(calls_.lines.size(), 2u);
    // Index 1 means exactly one backend line came before the play.
    EXPECT_EQ(calls_.lines[1], "play " + path("backmusic.wav") + " loop");
}

TEST_F(AudioTest, VolumeIsClampedAndForwarded) {
    // NaN must come out as 0; a plain std::clamp would return it unchanged, since both of its
    // comparisons are false for NaN.
    const std::vector<std::pair<float, const char*>> cases = {{0.f, "volume 0"},    {1.f, "volume 1"},
                                                              {0.5f, "volume 0.5"}, {-3.f, "volume 0"},
                                                              {7.f, "volume 1"},    {std::nanf(""), "volume 0"}};
    for (auto [v, text] : cases) {
        audio().setBackgroundMusicVolume(v);
        EXPECT_EQ(audio().history().back(), text);
        const float clamped = audio().getBackgroundMusicVolume();
        EXPECT_TRUE(clamped >= 0.f && clamped <= 1.f) << text;
        EXPECT_EQ(calls_.lines.back(), "volume " + std::to_string(clamped));
    }
}

TEST_F(AudioTest, TheVolumeSettingsScaleWhatReachesTheDevice) {
    // The foreground hooks' volume and the player's music level multiply;
    // changing one keeps the other.
    audio().setMusicLevel(0.5f);
    EXPECT_EQ(calls_.lines.back(), "volume " + std::to_string(0.5f));
    audio().setBackgroundMusicVolume(0.f);  // the app went to the background
    EXPECT_EQ(calls_.lines.back(), "volume " + std::to_string(0.f));
    audio().setBackgroundMusicVolume(1.f);
    EXPECT_EQ(calls_.lines.back(), "volume " + std::to_string(0.5f)) << "back at the player's level, not full";
    // The getter returns its own factor, 1, not the product 1 x 0.5 sent to the backend.
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 1.f);

    const std::string p = path("sound-coin.wav");
    // Each effect is played with the default gain of 1, so the recorded gain is the level after
    // clamping: 3 becomes 1 and NaN becomes 0.
    const std::vector<std::pair<float, std::string>> effects = {
        {0.25f, "0.250000"}, {0.f, "0.000000"}, {3.f, "1.000000"}, {std::nanf(""), "0.000000"}};
    for (const auto& [level, gain] : effects) {
        audio().setEffectsLevel(level);
        audio().playEffect("sound-coin.wav");
        EXPECT_EQ(calls_.lines.back(), "effect " + p + " 1.000000 0.000000 " + gain) << level;
    }
    // The caller's gain and the level multiply: 0.5 x 0.5 gives 0.25.
    audio().setEffectsLevel(0.5f);
    audio().playEffect("sound-coin.wav", false, 1.f, 0.f, 0.5f);
    EXPECT_EQ(calls_.lines.back(), "effect " + p + " 1.000000 0.000000 0.250000");
    EXPECT_EQ(audio().history().back(), "effect sound-coin.wav");
    EXPECT_NE(std::find(audio().history().begin(), audio().history().end(), "effects level 0.5"),
              audio().history().end());

    // A new device starts at the current product too.
    audio().setBackend(std::make_unique<RecordingBackend>(calls_));
    // The line before this was an effect, so this also shows that installing a backend sends it a
    // volume at once: 1 x 0.5.
    EXPECT_EQ(calls_.lines.back(), "volume " + std::to_string(0.5f));
}

TEST_F(AudioTest, EffectsAreForwardedWithSaneParameters) {
    audio().playEffect("sound-coin.wav");
    // Out-of-range values are corrected before forwarding: pitch 0 becomes 1, pan -9 becomes -1
    // and gain 2 becomes 1. The history keeps only the name and the loop flag.
    audio().playEffect("sound-coin.wav", true, 0.f, -9.f, 2.f);
    audio().stopAllEffects();
    EXPECT_EQ(audio().history(),
              (std::vector<std::string>{"effect sound-coin.wav", "effect sound-coin.wav loop", "stop effects"}));
    ASSERT_EQ(calls_.lines.size(), 3u);
    const std::string p = path("sound-coin.wav");
    EXPECT_EQ(calls_.lines[0], "effect " + p + " 1.000000 0.000000 1.000000");
    EXPECT_EQ(calls_.lines[1], "effect " + p + " loop 1.000000 -1.000000 1.000000");
    EXPECT_EQ(calls_.lines[2], "stop effects");
}

TEST_F(AudioTest, MissingSoundIsSkippedWithOneLogLine) {
    for (int i = 0; i < 3; ++i) audio().playEffect("no-such.wav");
    audio().playBackgroundMusic("no-music.wav");
    audio().playBackgroundMusic("no-music.wav");
    int effectLines = 0, musicLines = 0;
    for (const auto& l : log_) {
        effectLines += l.find("no-such.wav") != std::string::npos;
        musicLines += l.find("no-music.wav") != std::string::npos;
    }
    EXPECT_EQ(effectLines, 1);
    EXPECT_EQ(musicLines, 1);
    for (const auto& c : calls_.lines) {
        EXPECT_EQ(c.find("no-such"), std::string::npos) << c;
        EXPECT_EQ(c.find("no-music"), std::string::npos) << c;
    }
    // The requests are still in the history: the game did ask.
    EXPECT_EQ(audio().history().size(), 5u);
}

TEST_F(AudioTest, NullBackendMeansSilentAndANewBackendGetsTheCurrentVolume) {
    audio().setBackgroundMusicVolume(0.f);
    audio().setBackend(nullptr);
    audio().playBackgroundMusic("backmusic.wav");
    audio().playEffect("sound-coin.wav");
    // The playing state comes from Audio's own bookkeeping, so it holds without a backend.
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(audio().history().back(), "effect sound-coin.wav");

    Calls fresh;
    audio().setBackend(std::make_unique<RecordingBackend>(fresh));
    ASSERT_FALSE(fresh.lines.empty());
    // The volume must be the first thing the new backend hears, and the 0 set earlier survived the
    // time without one.
    EXPECT_EQ(fresh.lines.front(), "volume " + std::to_string(0.f));
}

}  // namespace
