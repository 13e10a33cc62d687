#pragma once
// Sound in the browser: a page may not start audio before the player's first
// touch, click or key, and opening the device early only costs start-up time.
// Until then the game's music requests are remembered and effects dropped
// (nothing could be heard); at the first gesture the SDL_mixer device opens
// and the music goes on where the requests left off.

#include <memory>
#include <string>

#include "engine/Audio.h"

namespace web {

class DeferredAudio : public eng::AudioBackend {
public:
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    void playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;

    // Opens the device (once; a device that cannot open leaves the game silent).
    void start();

private:
    std::unique_ptr<eng::AudioBackend> device_;
    bool tried_ = false;
    std::string music_;
    bool loop_ = false, playing_ = false, paused_ = false;
    float volume_ = 1.f;
};

// The one the game plays through (owned by eng::Audio), for the page's first gesture.
void setDeferredAudio(DeferredAudio* audio);
DeferredAudio* deferredAudio();

}  // namespace web
