#include "tests/default_rig/rig_fixture.h"
#include "common/engine/presetcompose.h"
#include "tests/support/guitar_signal.h"
#include "tests/support/offline_render.h"
#include <gtest/gtest.h>
#include <algorithm>

// After a phrase and its tails, silence in gives exactly 0 out: a constant left behind
// (a slow filter state held by its guard) defeats a host's silence detection.
using namespace rigtest;

namespace
{
constexpr int silenceBlock = 512;

// Plays the input, then silence until a whole second of exact zeros on both sides or
// the limit.
struct tailEnd
{
    double seconds = -1.0;   // of silence in until it stayed exactly 0 for a second; -1: never
    float last = 0.0f;       // the last value that was not 0
    double playedPeak = 0.0;
};

tailEnd playUntilExactSilence(rigEngine& e, const std::vector<float>& input, double limitSeconds)
{
    std::vector<float> left(silenceBlock), right(silenceBlock);
    float* channels[] = { left.data(), right.data() };
    double peak = 0.0;
    for (size_t start = 0; start + silenceBlock <= input.size(); start += silenceBlock)
    {
        std::copy_n(input.begin() + (long) start, silenceBlock, left.begin());
        std::copy_n(input.begin() + (long) start, silenceBlock, right.begin());
        e->processEngineBlock(channels, silenceBlock);
        for (int i = 0; i < silenceBlock; ++i)
            peak = std::max(peak, (double) std::abs(left[(size_t) i]));
    }
    tailEnd t;
    t.playedPeak = peak;
    const long limit = (long) (limitSeconds * e.sampleRate), held = (long) e.sampleRate;
    long played = 0, zeroSince = -1;
    while (played < limit + held)
    {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        e->processEngineBlock(channels, silenceBlock);
        for (int i = 0; i < silenceBlock; ++i)
        {
            const bool zero = left[(size_t) i] == 0.0f && right[(size_t) i] == 0.0f;
            if (! zero)
            {
                t.last = left[(size_t) i] != 0.0f ? left[(size_t) i] : right[(size_t) i];
                zeroSince = -1;
            }
            else if (zeroSince < 0)
                zeroSince = played + i;
        }
        played += silenceBlock;
        if (zeroSince >= 0 && played - zeroSince >= held)
        {
            t.seconds = (double) zeroSince / e.sampleRate;
            return t;
        }
    }
    return t;
}
}   // namespace

// The shipped cabinet alone, after one impulse, at the usual rates.
TEST(ExactSilence, TheShippedCabinetAfterAnImpulse)
{
    for (const double r : { 44100.0, 48000.0, 96000.0 })
    {
        rigEngine e(silenceBlock, r);
        ASSERT_NE(e->insertModule(nullptr, jcEngine::speakerUuids[3], 0, 1, {}, {}, -1, false, false), nullptr);
        renderAsBounce(*e);
        std::vector<float> impulse(4 * silenceBlock, 0.0f);
        impulse[0] = 1.0f;
        const auto t = playUntilExactSilence(e, impulse, 5.0);
        EXPECT_GT(t.playedPeak, 1e-3) << r << " Hz: the impulse made no sound";
        EXPECT_GE(t.seconds, 0.0) << r << " Hz: held at " << t.last << " after 5 s";
    }
}

struct silencePreset
{
    const char* name;
    double limitSeconds;   // the longest tail it may ring for
};

void PrintTo(const silencePreset& p, std::ostream* os)
{
    *os << p.name;
}

class ExactSilenceAfterAPhrase : public ::testing::TestWithParam<silencePreset>
{
};

// Factory presets of each kind of chain (pedal into amp, reverb, high gain, bass, the
// netlist amps), after a loud phrase.
TEST_P(ExactSilenceAfterAPhrase, EndsInExactZero)
{
    const juce::String name = GetParam().name;
    const auto bank = factoryPresets();
    const auto found = std::find_if(bank.begin(), bank.end(), [&](const auto& p) { return p.name == name; });
    ASSERT_NE(found, bank.end()) << name << " is not in the factory bank";
    rigEngine e(silenceBlock);
    ASSERT_TRUE(restorePresetState(*e, found->data, true, "Factory.sa", found->id));
    renderAsBounce(*e);
    const auto t = playUntilExactSilence(e, pluckedGuitarSignal(2.0, 0.3, rate), GetParam().limitSeconds);
    EXPECT_GT(t.playedPeak, 1e-3) << name << ": the phrase made no sound";
    EXPECT_GE(t.seconds, 0.0) << name << ": held at " << t.last << " after " << GetParam().limitSeconds << " s";
}

INSTANTIATE_TEST_SUITE_P(
    FactoryPresets, ExactSilenceAfterAPhrase,
    ::testing::Values(silencePreset { "F30 Top Boost Lead", 10.0 }, silencePreset { "KR77 Lead Ambient", 30.0 },
                      silencePreset { "Demon Pushed", 10.0 }, silencePreset { "Dorid Lead Lead", 10.0 },
                      silencePreset { "ACM 900 Bright", 10.0 }, silencePreset { "Bass 1x15 Bass", 10.0 }),
    [](const ::testing::TestParamInfo<silencePreset>& info) {
        return juce::String(info.param.name)
            .retainCharacters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
            .toStdString();
    });
