#pragma once
// Sound: one background-music channel and fire-and-forget effects.
// Backends: SDL (desktop), silent (headless; records every call for tests).
// A missing sound file is skipped with one log line.

#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopAllEffects() = 0;
};

class Audio {
public:
    static Audio& instance();
    // Takes ownership; null installs the silent backend.
    void setBackend(std::unique_ptr<AudioBackend> backend);

    // Names are asset names resolved through FileUtils.
    void playBackgroundMusic(const std::string& name, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return musicPlaying_ && !musicPaused_; }
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void playEffect(const std::string& name, bool loop = false, float pitch = 1.f, float pan = 0.f, float gain = 1.f);
    void stopAllEffects();

    // The player's volume settings, 0..1, on top of the requests above: the
    // music plays at its volume times the music level, each effect at its gain
    // times the effects level. Both start at 1.
    void setMusicLevel(float level);
    float getMusicLevel() const { return musicLevel_; }
    void setEffectsLevel(float level);
    float getEffectsLevel() const { return effectsLevel_; }

    // Every call as text, for tests, whether or not the file was found:
    //   "music NAME loop" | "music NAME" (once) | "stop music" | "pause music" | "resume music"
    //   "volume V" (V clamped to 0..1, printed with %g: "volume 0", "volume 0.5")
    //   "effect NAME" | "effect NAME loop" | "stop effects"
    //   "music level V" | "effects level V" (the settings, printed like the volume)
    const std::vector<std::string>& history() const { return history_; }
    void clearHistory() { history_.clear(); }

private:
    // Keeps a volume or level change in the history, as "<what> <value>".
    void noteLevel(const char* what, float value);
    std::unique_ptr<AudioBackend> backend_;
    std::vector<std::string> history_;
    bool musicPlaying_ = false, musicPaused_ = false;
    float musicVolume_ = 1.f;
    float musicLevel_ = 1.f, effectsLevel_ = 1.f;
    std::vector<std::string> reportedMissing_;  // names already logged as missing
    // Full path of a sound, "" (logged once per name) when it is not there.
    std::string resolve(const std::string& name);
    AudioBackend& backend();
};

// Silent backend: does nothing.
std::unique_ptr<AudioBackend> makeSilentAudio();
// SDL_mixer backend; null (with one log line) when no audio device can be opened.
std::unique_ptr<AudioBackend> makeSdlAudio();

}  // namespace eng
