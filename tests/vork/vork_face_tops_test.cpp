// The tops of the faces' ranges play: a model held at the top of a control its face reaches,
// with the other controls where they make it loudest, stays below full scale over 12 s of
// plucked notes at -20 dBFS RMS and of a steady tone, through its circuit in both precisions
// (a loop that runs away passes full scale within that time).
#include "tests/support/guitar_signal.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

namespace facetops
{
constexpr double rate = 48000.0;

std::vector<float> sine(int samples, double amplitude)
{
    std::vector<float> v(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i)
        v[static_cast<std::size_t>(i)] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * 440.0 * i / rate));
    return v;
}

struct topRow
{
    const char* typeName;
    std::vector<std::pair<const char*, double>> settings;
};

void PrintTo(const topRow& row, std::ostream* os)
{
    *os << row.typeName;
}

const topRow topRows[] = {
    // the level knob's top with the blend at each end and the repeats at their longest
    { "bbdDelayVORK_circuit", { { "fInGain", 1.0 }, { "fMix", 0.0 } } },
    { "bbdDelayVORK_circuit", { { "fInGain", 1.0 }, { "fMix", 1.0 } } },
    { "bbdDelayVORK_circuit", { { "fInGain", 1.0 }, { "fMix", 0.45 }, { "fFeedback", 1.0 }, { "fDelay", 1520.0 } } },
    { "bbdDelayVORK_circuit", { { "fInGain", 1.0 }, { "fMix", 1.0 }, { "fFeedback", 1.0 }, { "fDelay", 32.0 } } },
    // the level knob's top with the module's other settings
    { "bbdDelayVORK_circuit",
      { { "fInGain", 1.0 }, { "fDelay", 335.0 }, { "fFeedback", 0.4 }, { "fMix", 0.45 }, { "fLFODepth", 0.3 } } },
    // the repeats at full regeneration, at each speed of the tap, the mix at the module's and at its top
    { "warpDelayVORK_circuit", { { "fFeedback", 1.0 }, { "fWarp", 0.25 }, { "fMix", 0.5 }, { "fDelay", 640.0 } } },
    { "warpDelayVORK_circuit", { { "fFeedback", 1.0 }, { "fWarp", 0.25 }, { "fMix", 1.0 }, { "fDelay", 200.0 } } },
    { "warpDelayVORK_circuit", { { "fFeedback", 1.0 }, { "fWarp", 0.5 }, { "fMix", 1.0 }, { "fDelay", 2400.0 } } },
    { "warpDelayVORK_circuit", { { "fFeedback", 1.0 }, { "fWarp", 1.0 }, { "fMix", 1.0 }, { "fDelay", 640.0 } } },
    { "warpDelayVORK_circuit", { { "fFeedback", 0.9 }, { "fWarp", 0.25 }, { "fMix", 1.0 }, { "fDelay", 640.0 } } },
    // the resonance at its top (Q 10), the corner where the module has it and where the notes and
    // their crushed harmonics ring it, the drive and the squash at their tops
    { "eightBitCrushVORK_circuit", { { "fQ", 1.0 }, { "fDrive", 1.9952623 }, { "iBitModePreset", 2 } } },
    { "eightBitCrushVORK_circuit", { { "fQ", 1.0 }, { "fFreq", 220.0 }, { "fDrive", 4.0 }, { "iBitModePreset", 2 } } },
    { "eightBitCrushVORK_circuit", { { "fQ", 1.0 }, { "fFreq", 1000.0 }, { "fDrive", 4.0 }, { "iBitModePreset", 2 } } },
    { "eightBitCrushVORK_circuit",
      { { "fQ", 1.0 }, { "fFreq", 4000.0 }, { "fDrive", 4.0 }, { "fThreshComp", 0.5 }, { "iBitModePreset", 2 } } },
};

struct faceTop : ::testing::TestWithParam<std::tuple<topRow, bool>>
{
};
}   // namespace facetops

using facetops::faceTop;

TEST_P(faceTop, PlaysBelowFullScale)
{
    const auto& [row, doublePrecision] = GetParam();
    constexpr double seconds = 12.0;
    const int n = static_cast<int>(facetops::rate * seconds);
    for (const auto& [what, signal] : { std::pair { "plucked notes", pluckedGuitarSignal(seconds, 0.1) },
                                        std::pair { "a 0.2 sine at 440 Hz", facetops::sine(n, 0.2) } })
    {
        SCOPED_TRACE(what);
        auto c = rig::make(row.typeName, doublePrecision);
        ASSERT_NE(c, nullptr);
        for (const auto& [name, value] : row.settings)
            c->setParameter(name, value, false, true);
        vt::prepareLikeModule(*c, facetops::rate);
        vt::runner r(*c);
        const auto out = r.run(signal);
        float peak = 0.0f;
        for (std::size_t i = 0; i < out.left.size(); ++i)
        {
            ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << i;
            peak = std::max({ peak, std::fabs(out.left[i]), std::fabs(out.right[i]) });
        }
        std::printf("%s: peak %.3f\n", row.typeName, peak);
        EXPECT_LT(peak, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(shortenedFaces, faceTop,
                         ::testing::Combine(::testing::ValuesIn(facetops::topRows), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).typeName) + "_" + std::to_string(info.index)
                                    + (std::get<1>(info.param) ? "_double" : "_float");
                         });
