// The game's synthesised sounds: all there, audible, clean, quick to make, and
// the music loops without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Random.h"
#include "game/content/SoundClips.h"
#include "support/AudioTestKit.h"

using game::SoundClips;

namespace {

// Checks the synthesised sounds through one table, kAll, which pairs a printable name with a
// pointer to the matching SoundClips member. Two of the tests loop over that table and read a clip
// with clips.*member, so a clip missing from it escapes the loudness and repeatability checks. The
// first two tests use the set from soundClips(), while the last two call synthesiseSoundClips()
// for new ones.
struct Named {
    const char* name;
    SoundClips::Clip SoundClips::*clip;
};
constexpr Named kAll[] = {
    {"music", &SoundClips::music},         {"click", &SoundClips::click},
    {"bowPull", &SoundClips::bowPull},     {"bowShot", &SoundClips::bowShot},
    {"arrowHit", &SoundClips::arrowHit},   {"iceHit", &SoundClips::iceHit},
    {"explosion", &SoundClips::explosion}, {"thunder", &SoundClips::thunder},
    {"coins", &SoundClips::coins},
};

}  // namespace

TEST(SoundClips, EveryClipIsAudibleAndNeverClips) {
    const SoundClips& clips = game::soundClips();
    for (const auto& [name, member] : kAll) {
        const auto& clip = clips.*member;
        ASSERT_NE(clip, nullptr) << name;
        const auto s = clip->pcmFloat();
        float peak = 0.0f;
        for (float x : s) peak = std::max(peak, std::abs(x));
        EXPECT_LE(peak, 1.0f) << name << " would distort";
        EXPECT_GT(testsupport::rms(s), 0.02) << name << " is (nearly) silent";
        // The limit depends on the clip: music must stay under 60 seconds, the other clips under
        // 3.
        EXPECT_LT(clip->lengthSeconds(), clip == clips.music ? 60.0 : 3.0) << name;
    }
    EXPECT_EQ(clips.music->channels(), 2);
    EXPECT_GE(clips.music->lengthSeconds(), 10.0) << "a loop this short grows tiresome";
}

TEST(SoundClips, MusicLoopsWithoutASeam) {
    const auto& music = *game::soundClips().music;
    const std::size_t n = music.frames();
    for (int ch = 0; ch < 2; ++ch) {
        std::vector<float> steps;
        steps.reserve(n);
        for (std::size_t i = 1; i < n; ++i) steps.push_back(std::abs(music.sample(i, ch) - music.sample(i - 1, ch)));
        // Only the element at the 99 percent position needs its sorted place, and nth_element puts
        // it there without sorting the rest. With 1000 steps that is index 990, so about one step
        // in a hundred may be larger.
        std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
        const float typical = steps[steps.size() * 99 / 100];
        // On repeat the last frame is followed by frame 0, so this step is held to the same scale
        // as those inside the music.
        const float seam = std::abs(music.sample(0, ch) - music.sample(n - 1, ch));
        EXPECT_LE(seam, typical) << "channel " << ch << ": the loop jumps where it wraps";
    }
}

TEST(SoundClips, AreTheSameEveryRunAndLeaveTheRunsRandomAlone) {
    eng::Random::seed(7);
    const SoundClips a = game::synthesiseSoundClips();
    const float afterSynthesis = eng::Random::value();
    eng::Random::seed(7);
    EXPECT_EQ(eng::Random::value(), afterSynthesis) << "making sounds moved the seeded generator";
    // This set is made after one extra draw from the generator, the first straight after seeding,
    // so equality also shows that the clips do not follow the generator's state.
    const SoundClips b = game::synthesiseSoundClips();
    for (const auto& [name, member] : kAll) {
        const auto sa = (a.*member)->pcmFloat(), sb = (b.*member)->pcmFloat();
        EXPECT_TRUE(std::equal(sa.begin(), sa.end(), sb.begin(), sb.end())) << name;
    }
}

TEST(SoundClips, AllAreMadeWellUnderATenthOfASecond) {
    // The budget holds for an optimised build (bench_audio measures it there);
    // sanitizers and -O0 slow this arithmetic down several times over.
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
    constexpr double kBudgetMs = 400.0;
#else
    constexpr double kBudgetMs = 100.0;
#endif
    // Best of three, so a busy machine does not fail the test by itself.
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        const SoundClips clips = game::synthesiseSoundClips();
        // The clock is read before clips is destroyed, so freeing the set is not timed.
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        ASSERT_NE(clips.music, nullptr);
    }
    RecordProperty("synthesis_ms", std::to_string(best));
    EXPECT_LT(best, kBudgetMs) << "making every clip took " << best << " ms";
}
