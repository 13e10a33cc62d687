#pragma once
// A peak limiter for the final sound mix: loud effects over the music would
// otherwise add up past full scale and be clipped by the device. The gain
// drops at once to whatever keeps the loudest channel of a frame at the
// ceiling, and recovers smoothly, so no sample ever leaves [-ceiling, ceiling]
// and quiet mixes pass unchanged.

namespace eng {

class SoundLimiter {
public:
    // ceiling: the largest magnitude let through (below 1, full scale);
    // releaseSeconds: how long the gain takes to recover most of the way.
    SoundLimiter(int sampleRate, float ceiling = 0.95f, float releaseSeconds = 0.2f);

    // Limits `frames` interleaved frames of `channels` float samples in place.
    void process(float* samples, int frames, int channels);
    float gain() const { return gain_; }

private:
    float ceiling_;
    float release_;  // share of the way back to 1 per frame
    float gain_ = 1.f;
};

}  // namespace eng
