/*
 * Each music call records the wanted state and passes it on if a device is open, so start can
 * replay the record on a device that opens later. Effects leave no record. The pointer at the top
 * only refers to the object and does not own it.
 */
#include "web/host/DeferredAudio.h"

namespace web {

namespace {
DeferredAudio* current = nullptr;
}  // namespace

void setDeferredAudio(DeferredAudio* audio) { current = audio; }
DeferredAudio* deferredAudio() { return current; }

void DeferredAudio::playMusic(const std::string& path, bool loop) {
    music_ = path;
    loop_ = loop;
    playing_ = true;
    paused_ = false;
    if (device_) device_->playMusic(path, loop);
}

void DeferredAudio::stopMusic() {
    playing_ = false;
    if (device_) device_->stopMusic();
}

void DeferredAudio::pauseMusic() {
    paused_ = true;
    if (device_) device_->pauseMusic();
}

void DeferredAudio::resumeMusic() {
    paused_ = false;
    if (device_) device_->resumeMusic();
}

void DeferredAudio::setMusicVolume(float volume) {
    volume_ = volume;
    if (device_) device_->setMusicVolume(volume);
}

void DeferredAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    if (device_) device_->playEffect(path, loop, pitch, pan, gain);
}

void DeferredAudio::stopAllEffects() {
    if (device_) device_->stopAllEffects();
}

void DeferredAudio::start() {
    if (tried_) return;
    // Set before opening, so a failed attempt is not repeated.
    tried_ = true;
    device_ = eng::makeSdlAudio();
    if (!device_) return;
    // Volume goes first so the music does not start at another level; the pause must follow
    // playMusic, which starts playback.
    device_->setMusicVolume(volume_);
    if (playing_) {
        device_->playMusic(music_, loop_);
        if (paused_) device_->pauseMusic();
    }
}

}  // namespace web
