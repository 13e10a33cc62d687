// Sound through SDL_mixer: one music stream and a pool of effect channels.
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/SoundLimiter.h"

#ifdef CORALNEST_HAVE_MIXER

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace eng {

namespace {

constexpr int kEffectChannels = 16;
constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkBytes = 1024;  // about 23 ms of latency at 44.1 kHz stereo

int mixVolume(float unit) { return int(std::lround(std::clamp(unit, 0.f, 1.f) * MIX_MAX_VOLUME)); }

class SdlAudio : public AudioBackend {
public:
    ~SdlAudio() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (auto& [path, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void playMusic(const std::string& path, bool loop) override {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = Mix_LoadMUS(path.c_str());
        if (!music_) {
            logLine("audio", "cannot play music %s: %s", path.c_str(), Mix_GetError());
            return;
        }
        Mix_VolumeMusic(mixVolume(volume_));
        if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
            logLine("audio", "cannot play music %s: %s", path.c_str(), Mix_GetError());
    }
    void stopMusic() override { Mix_HaltMusic(); }
    void pauseMusic() override { Mix_PauseMusic(); }
    void resumeMusic() override { Mix_ResumeMusic(); }
    void setMusicVolume(float volume) override {
        volume_ = volume;
        Mix_VolumeMusic(mixVolume(volume));
    }

    // SDL_mixer has no pitch change; effects play at their own pitch.
    void playEffect(const std::string& path, bool loop, float /*pitch*/, float pan, float gain) override {
        Mix_Chunk* chunk = chunkFor(path);
        if (!chunk) return;
        const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) return;  // every channel busy: the effect is dropped, as fire-and-forget allows
        Mix_Volume(channel, mixVolume(gain));
        const float p = std::clamp(pan, -1.f, 1.f);
        const auto left = Uint8(std::lround(255.f * std::min(1.f, 1.f - p)));
        const auto right = Uint8(std::lround(255.f * std::min(1.f, 1.f + p)));
        Mix_SetPanning(channel, left, right);
    }
    void stopAllEffects() override { Mix_HaltChannel(-1); }

    // The mix is made in float, where SDL adds channels without clamping; the
    // limiter then brings every frame under full scale before the device's
    // format is reached, so a loud effect over the music never clips.
    // `channels`: the device's count, in which the mix is interleaved.
    void startLimiter(int rate, int channels) {
        channels_ = channels;
        limiter_ = std::make_unique<SoundLimiter>(rate);
        Mix_SetPostMix(&SdlAudio::limit, this);
    }

private:
    static void limit(void* self, Uint8* stream, int bytes) {
        auto* audio = static_cast<SdlAudio*>(self);
        const int channels = audio->channels_;
        audio->limiter_->process(reinterpret_cast<float*>(stream), bytes / int(sizeof(float) * channels), channels);
    }
    std::unique_ptr<SoundLimiter> limiter_;
    int channels_ = kChannels;

    // Decoded once per file; a file that fails to decode is remembered as null
    // so the fault is logged once, not on every shot.
    Mix_Chunk* chunkFor(const std::string& path) {
        auto it = chunks_.find(path);
        if (it != chunks_.end()) return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) logLine("audio", "cannot decode %s: %s", path.c_str(), Mix_GetError());
        chunks_.emplace(path, chunk);
        return chunk;
    }

    Mix_Music* music_ = nullptr;
    float volume_ = 1.f;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logLine("audio", "no sound: %s; playing silently", SDL_GetError());
        return nullptr;
    }
    // Float samples: see SdlAudio::startLimiter. SDL converts to the device's own format.
    if (Mix_OpenAudioDevice(kFrequency, AUDIO_F32SYS, kChannels, kChunkBytes, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        logLine("audio", "no sound device: %s; playing silently", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kEffectChannels);
    int rate = kFrequency, channels = kChannels;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    logLine("audio", "sound through SDL_mixer on \"%s\"", SDL_GetCurrentAudioDriver());
    auto audio = std::make_unique<SdlAudio>();
    audio->startLimiter(rate, channels);
    return audio;
}

}  // namespace eng

#else

namespace eng {

std::unique_ptr<AudioBackend> makeSdlAudio() {
    logLine("audio", "built without SDL_mixer; playing silently");
    return nullptr;
}

}  // namespace eng

#endif
