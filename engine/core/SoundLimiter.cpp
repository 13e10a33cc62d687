/*
 * Holds sound under a ceiling with one gain for all channels of a frame, which drops at once on a
 * loud peak and drifts back towards 1 between calls.
 */
#include "engine/SoundLimiter.h"

#include <algorithm>
#include <cmath>

namespace eng {

SoundLimiter::SoundLimiter(int sampleRate, float ceiling, float releaseSeconds)
    : ceiling_(std::clamp(ceiling, 0.01f, 1.f)),
      release_(1.f -
               std::exp(-1.f / (static_cast<float>(std::max(1, sampleRate)) * std::max(releaseSeconds, 0.001f)))) {}

void SoundLimiter::process(float* samples, int frames, int channels) {
    for (int f = 0; f < frames; ++f) {
        float* frame = samples + std::size_t(f) * std::size_t(channels);
        float peak = 0.f;
        for (int c = 0; c < channels; ++c)
            if (std::isfinite(frame[c])) peak = std::max(peak, std::fabs(frame[c]));
        gain_ += (1.f - gain_) * release_;
        // Runs after the recovery step so the cap has the last word: peak 2 under ceiling 1 gives
        // gain 0.5.
        if (peak * gain_ > ceiling_) gain_ = ceiling_ / peak;
        // NaN from a broken decoder is silence, not noise at full scale.
        for (int c = 0; c < channels; ++c) frame[c] = std::isfinite(frame[c]) ? frame[c] * gain_ : 0.f;
    }
}

}  // namespace eng
