/*
 * Turns the game's sound requests into calls on a replaceable backend, bringing volumes, pitch and
 * pan into range on the way. Each request is first written to history_, so sounds whose file is
 * missing show up there too. The music volume sent on is the product of two stored factors, which
 * lets a new backend be given the current value at once.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace eng {

namespace {

// Does nothing on each call, so the code above it can use a backend without asking whether there
// is one.
class SilentAudio : public AudioBackend {
public:
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    void playEffect(const std::string&, bool, float, float, float) override {}
    void stopAllEffects() override {}
};

// NaN counts as silence.
float clampUnit(float v) { return v >= 0.f ? std::min(v, 1.f) : 0.f; }

}  // namespace

std::unique_ptr<AudioBackend> makeSilentAudio() { return std::make_unique<SilentAudio>(); }

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Passing null goes back to silence rather than leaving no backend.
    backend_ = backend ? std::move(backend) : makeSilentAudio();
    // A new device starts where the game's requests left off.
    backend_->setMusicVolume(musicVolume_ * musicLevel_);
}

AudioBackend& Audio::backend() {
    if (!backend_) backend_ = makeSilentAudio();
    return *backend_;
}

std::string Audio::resolve(const std::string& name) {
    std::string path = FileUtils::instance().fullPathForFilename(name);
    // Each missing name is logged once, but its path is looked up again on every request, so a
    // file that appears later is found.
    if (path.empty() && std::find(reportedMissing_.begin(), reportedMissing_.end(), name) == reportedMissing_.end()) {
        reportedMissing_.push_back(name);
        logLine("audio", "sound \"%s\" not found; not played", name.c_str());
    }
    return path;
}

void Audio::playBackgroundMusic(const std::string& name, bool loop) {
    history_.push_back("music " + name + (loop ? " loop" : ""));
    // The flags follow what the game asked for, so they are set before it is known whether the
    // file exists.
    musicPlaying_ = true;
    musicPaused_ = false;
    const std::string path = resolve(name);
    if (path.empty()) {
        // Whatever played before was asked to stop by this request.
        backend().stopMusic();
        return;
    }
    backend().playMusic(path, loop);
}

void Audio::stopBackgroundMusic() {
    history_.push_back("stop music");
    musicPlaying_ = musicPaused_ = false;
    backend().stopMusic();
}

void Audio::pauseBackgroundMusic() {
    history_.push_back("pause music");
    // Pausing while no music was requested does not count as paused.
    musicPaused_ = musicPlaying_;
    backend().pauseMusic();
}

void Audio::resumeBackgroundMusic() {
    history_.push_back("resume music");
    musicPaused_ = false;
    backend().resumeMusic();
}

void Audio::noteLevel(const char* what, float value) {
    char text[48];
    std::snprintf(text, sizeof text, "%s %g", what, double(value));
    history_.push_back(text);
}

void Audio::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampUnit(volume);
    noteLevel("volume", musicVolume_);
    // A volume of 0.5 at a music level of 0.8 reaches the backend as 0.4.
    backend().setMusicVolume(musicVolume_ * musicLevel_);
}

void Audio::setMusicLevel(float level) {
    musicLevel_ = clampUnit(level);
    noteLevel("music level", musicLevel_);
    backend().setMusicVolume(musicVolume_ * musicLevel_);
}

// Nothing is sent to the backend here: the level is multiplied in when an effect starts, so it
// applies to later effects only.
void Audio::setEffectsLevel(float level) {
    effectsLevel_ = clampUnit(level);
    noteLevel("effects level", effectsLevel_);
}

void Audio::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    history_.push_back("effect " + name + (loop ? " loop" : ""));
    const std::string path = resolve(name);
    if (path.empty()) return;
    // NaN needs its own test because clamp would pass it through; it becomes the centre, 0.
    const float safePan = std::isnan(pan) ? 0.f : std::clamp(pan, -1.f, 1.f);
    // A pitch that is zero, negative or not finite falls back to 1, the unchanged pitch.
    const float safePitch = std::isfinite(pitch) && pitch > 0.f ? pitch : 1.f;
    backend().playEffect(path, loop, safePitch, safePan, clampUnit(gain) * effectsLevel_);
}

void Audio::stopAllEffects() {
    history_.push_back("stop effects");
    backend().stopAllEffects();
}

}  // namespace eng
