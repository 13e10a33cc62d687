// The limiter on the final mix: the game's own music with its loudest effects
// stacked on top, as SDL adds them in float, goes past full scale; after the
// limiter no sample does, and a mix that was never too loud is left alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/SoundLimiter.h"

namespace {

// The 16-bit PCM samples of a WAV file as floats in [-1, 1), or empty.
std::vector<float> readWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0) {
            const std::size_t n = std::min<std::size_t>(size, bytes.size() - at - 8) / 2;
            for (std::size_t i = 0; i < n; ++i) {
                int16_t v = 0;
                std::memcpy(&v, bytes.data() + at + 8 + 2 * i, 2);
                out.push_back(float(v) / 32768.f);
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return out;
}

int atFullScale(const std::vector<float>& mix) {
    int n = 0;
    for (float v : mix) n += std::fabs(v) >= 32767.f / 32768.f;
    return n;
}

TEST(SoundLimiter, LoudEffectsOverTheMusicNeverReachFullScale) {
    const std::string assets = CORALNEST_ASSETS_DIR "/";
    const std::vector<float> music = readWav(assets + "backmusic.wav");
    ASSERT_GT(music.size(), 22050u * 10) << "mono 22050 Hz music of some seconds";
    // Ten seconds of music with a volley of the loudest effects every half second.
    std::vector<float> mix(music.begin(), music.begin() + 22050 * 10);
    for (const char* name : {"sound-laser-shoot.wav", "sound-fire.wav", "sound-max-power.wav", "sound-treasure.wav"}) {
        const std::vector<float> effect = readWav(assets + name);
        ASSERT_FALSE(effect.empty()) << name;
        for (std::size_t start = 0; start < mix.size(); start += 11025)
            for (std::size_t i = 0; i < effect.size() && start + i < mix.size(); ++i) mix[start + i] += effect[i];
    }
    ASSERT_GT(atFullScale(mix), 100) << "the fixture must be a mix that clips without the limiter";

    // As the device gets it: stereo frames.
    std::vector<float> stereo;
    for (float v : mix) stereo.insert(stereo.end(), {v, v * 0.8f});
    eng::SoundLimiter limiter(22050);
    // In device-sized pieces, as the mixer hands them over.
    for (std::size_t at = 0; at < stereo.size(); at += 2048)
        limiter.process(stereo.data() + at, int(std::min<std::size_t>(2048, stereo.size() - at) / 2), 2);
    EXPECT_EQ(atFullScale(stereo), 0);
    float peak = 0.f;
    for (float v : stereo) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 0.95f + 1e-6f);
    EXPECT_GT(peak, 0.9f) << "loud stays loud";
}

TEST(SoundLimiter, QuietMixesPassUnchangedAndBrokenSamplesAreSilence) {
    std::vector<float> quiet;
    for (int i = 0; i < 4000; ++i) quiet.push_back(0.9f * std::sin(float(i) * 0.05f));
    std::vector<float> limited = quiet;
    eng::SoundLimiter limiter(44100);
    limiter.process(limited.data(), int(limited.size()), 1);
    EXPECT_EQ(limited, quiet);

    // One loud burst: the gain drops, then comes back to 1 within a second.
    std::vector<float> burst(44100, 0.5f);
    burst[10] = 4.f;
    limiter.process(burst.data(), int(burst.size()), 1);
    EXPECT_LE(burst[10], 0.95f + 1e-6f);
    EXPECT_LT(burst[11], 0.5f) << "the gain recovers smoothly, not at once";
    EXPECT_NEAR(burst.back(), 0.5f, 0.01f);

    std::vector<float> broken = {NAN, INFINITY, 0.2f};
    limiter.process(broken.data(), 3, 1);
    EXPECT_EQ(broken[0], 0.f);
    EXPECT_EQ(broken[1], 0.f);
    EXPECT_TRUE(std::isfinite(broken[2]));
}

}  // namespace
