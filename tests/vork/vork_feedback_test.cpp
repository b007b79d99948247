// Every VORK delay and reverb at its largest feedback or decay, through its circuit in
// both precisions: after 1 s of noise and 30 s of silence the output is finite and
// bounded, and the settings that do not self-oscillate have died away below -60 dB of the
// input's energy in the 30th second.
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
// Each row drives one parameterised run: typeName picks the circuit, the settings are sent before
// it is prepared, and decays decides whether the -60 dB check applies on top of the finite and
// bounded checks that every row gets.
struct feedbackRow
{
    const char* typeName;
    std::vector<std::pair<const char*, double>> settings;
    bool decays;   // false: the model runs away at this setting by design, bounded by its saturation
};

// A type can appear at several levels: reverse at feedback 1.0 is only held to the bound, while at
// 0.9 its tail must also die away.
const feedbackRow feedbackRows[] = {
    { "springReverbVORK_circuit", { { "fDecay", 1.0 }, { "fDryWet", 1.0 } }, true },
    { "warpDelayVORK_circuit", { { "fFeedback", 1.0 }, { "fWarp", 0.25 }, { "fDelay", 500.0 } }, false },
    { "bbdDelayVORK_circuit", { { "fFeedback", 1.0 }, { "fMix", 1.0 }, { "fDelay", 100.0 } }, false },
    { "bbdDelayVORK_circuit", { { "fFeedback", 0.4 }, { "fMix", 1.0 }, { "fDelay", 100.0 } }, true },
    { "TapeDelayVORK_circuit", { { "fFeedback", 1.0 }, { "fRecordLevel", 1.0 }, { "fDelay", 100.0 } }, false },
    { "ZylDelayVORK_circuit", { { "fFeedback", 1.0 }, { "fDelay", 100.0 } }, false },
    { "ZylDelayVORK_circuit", { { "fFeedback", 1.0 }, { "fFdbkFilterReso", 1.0 }, { "fDelay", 100.0 } }, false },
    { "ZylDelayVORK_circuit", { { "fFeedback", 0.95 }, { "fFdbkFilterReso", 0.0 }, { "fDelay", 100.0 } }, true },
    { "reverseVORK_circuit", { { "fFeedback", 1.0 }, { "fMix", 1.0 } }, false },
    { "reverseVORK_circuit", { { "fFeedback", 0.9 }, { "fMix", 1.0 } }, true },
    { "DynDelayVORK_circuit", { { "fFeedback", 1.0 }, { "fMix", 1.0 }, { "fDelay", 100.0 } }, true },
    { "reverb11VORK_circuit", { { "iMode", 22 }, { "fDecay", 1.0 }, { "fMix", 1.0 } }, true },
};

// GoogleTest finds this by argument-dependent lookup and prints the type name in failure messages
// instead of the bytes of the row.
void PrintTo(const feedbackRow& row, std::ostream* os)
{
    *os << row.typeName;
}

// Sum of squares over from up to but not including to, cut at the end of v; an empty range gives
// 0.
double energy(const std::vector<float>& v, std::size_t from, std::size_t to)
{
    double e = 0.0;
    for (std::size_t i = from; i < to && i < v.size(); ++i)
        e += static_cast<double>(v[i]) * v[i];
    return e;
}

struct largestFeedback : ::testing::TestWithParam<std::tuple<feedbackRow, bool>>
{
};
}   // namespace

TEST_P(largestFeedback, TheTailStaysBoundedAndDiesAwayWhereTheModelDoesNotRunAway)
{
    const auto& [row, doublePrecision] = GetParam();
    constexpr double rate = 48000.0;
    auto c = rig::make(row.typeName, doublePrecision);
    ASSERT_NE(c, nullptr);
    for (const auto& [name, value] : row.settings)
        c->setParameter(name, value, false, true);
    vt::prepareLikeModule(*c, rate);
    vt::runner r(*c);
    const auto burst = vt::noise(static_cast<int>(rate));
    // The right input gets its own seed, so the two channels are not fed the same noise.
    r.run(burst, vt::noise(static_cast<int>(rate), 4242u));
    std::vector<float> last;
    for (int second = 0; second < 30; ++second)
    {
        const auto out = r.run(vt::constant(static_cast<int>(rate), 0.0f));
        for (std::size_t i = 0; i < out.left.size(); ++i)
        {
            ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << second;
            ASSERT_LT(std::fabs(out.left[i]), 8.0f) << second;
            ASSERT_LT(std::fabs(out.right[i]), 8.0f) << second;
        }
        // Overwritten every second, so after the loop it holds the left output of the 30th second
        // alone.
        last = out.left;
    }
    // The 1e-300 keeps the logarithm finite when the tail is exactly zero: the result is then
    // -3000 dB, which passes the check.
    const double dB = 10.0 * std::log10(energy(last, 0, last.size()) / energy(burst, 0, burst.size()) + 1e-300);
    std::printf("%s: energy in the 30th second of silence %.1f dB of the input\n", row.typeName, dB);
    if (row.decays)
    {
        EXPECT_LT(dB, -60.0);
    }
}

INSTANTIATE_TEST_SUITE_P(vorkDelays, largestFeedback,
                         ::testing::Combine(::testing::ValuesIn(feedbackRows), ::testing::Bool()),
                         [](const auto& info) {
                             // Names must be unique within the suite and types repeat, so the
                             // index goes in: the first row gives springReverbVORK_circuit_0_float
                             // and springReverbVORK_circuit_1_double.
                             return std::string(std::get<0>(info.param).typeName) + "_" + std::to_string(info.index)
                                    + (std::get<1>(info.param) ? "_double" : "_float");
                         });
