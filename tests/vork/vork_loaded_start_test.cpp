// A VORK delay or reverb loaded with its own settings plays them from the first sample:
// the module prepares the circuit and then re-sends the stored values, and the core
// takes them at once instead of gliding or crossfading from its built-in settings.
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
struct loadedCase
{
    const char* type;
    std::vector<std::pair<const char*, double>> values;   // away from the defaults
};

// The circuit built from a stored tree and prepared as the module does.
std::unique_ptr<II_circuit> loaded(const loadedCase& k)
{
    juce::ValueTree tree("circuit");
    for (const auto& [name, value] : k.values)
        tree.setProperty(name, value, nullptr);
    auto c = rig::make(k.type, false, tree);
    if (c != nullptr)
        vt::prepareLikeModule(*c, 48000.0);
    return c;
}

// The same values set before the first preparation: nothing to glide from.
std::unique_ptr<II_circuit> setBeforePrepare(const loadedCase& k)
{
    auto c = rig::make(k.type, false);
    if (c == nullptr)
        return c;
    for (const auto& [name, value] : k.values)
        c->setParameter(name, value, true, true);
    vt::prepareLikeModule(*c, 48000.0);
    return c;
}
}   // namespace

TEST(VorkLoadedStart, DelaysAndReverbsPlayTheirLoadedSettingsFromTheFirstSample)
{
    const loadedCase cases[] = {
        { "reverseVORK_circuit", { { "fDelay", 800 }, { "fMix", 0.9 }, { "fFeedback", 0.0 } } },
        { "warpDelayVORK_circuit", { { "fDelay", 800 }, { "fMix", 0.3 }, { "fFeedback", 0.0 } } },
        { "DynDelayVORK_circuit", { { "fDelay", 800 }, { "fMix", 0.9 }, { "fFeedback", 0.0 } } },
        { "ZylDelayVORK_circuit", { { "fDelay", 800 }, { "fMix", 0.9 }, { "fFeedback", 0.0 } } },
        { "TapeDelayVORK_circuit", { { "fDelay", 800 }, { "fMix", 0.9 }, { "fFeedback", 0.0 } } },
        { "reso_delay_VORK_circuit", { { "fMix", 0.9 }, { "fFeedback", 0.0 } } },
        { "hold_VORK_circuit", { { "fMix", 0.9 } } },
        { "springReverbVORK_circuit", { { "fDryWet", 0.9 }, { "fDampingFreq", 4000 } } },
        { "shimmerVORK_circuit", { { "fMix", 0.9 }, { "fDelay", 500 } } },
        { "reverb11VORK_circuit", { { "fMix", 0.9 }, { "fPreDelay", 200 } } },
    };
    const auto x = vt::noise(24000);
    for (const auto& k : cases)
    {
        auto a = loaded(k);
        auto b = setBeforePrepare(k);
        ASSERT_TRUE(a != nullptr && b != nullptr) << k.type;
        vt::runner ra(*a), rb(*b);
        const auto ya = ra.run(x).left, yb = rb.run(x).left;
        float largest = 0.0f;
        for (std::size_t i = 0; i < ya.size(); ++i)
            largest = std::max(largest, std::fabs(ya[i] - yb[i]));
        EXPECT_LT(largest, 1e-5f) << k.type << ": the loaded instance played something else";
    }
}
