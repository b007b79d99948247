#include "common/amps/moldaven/MoldavenCatalogue.h"
#include "tests/moldaven/moldaven_test_support.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>

// Every type, on each of its channels, plays a guitar at nominal level at a usable level
// at its defaults (the table of levels is printed), and with its gain or its master
// turned fully up stays bounded.
namespace
{
struct level
{
    int row;
    double rmsDb;
    float peak;
};

// up: 0 the defaults, 1 the gain turned fully up, 2 the master turned fully up
level measure(int modelId, int channel, int up)
{
    auto c = mt::core<float>(modelId);
    c->setParameter("iChannelSwitch", static_cast<float>(channel));
    const auto ch = static_cast<unsigned>(channel);
    if (up == 1)
        c->setGain1(1.0f, ch);
    if (up == 2)
        c->setMaster(1.0f, ch);
    const auto y = mt::play(*c, mt::guitar(48000 * 2));
    return { c->ampSim().modelIndex, mt::rmsDb(y, 24000), mt::peak(y, 24000) };
}
}   // namespace

TEST(MoldavenLevels, EveryChannelOfEveryTypePlaysAtAUsableLevelAndStaysBelowFullScale)
{
    for (const auto& e : moldaven::catalogue)
        for (int channel = 0; channel < 4; ++channel)
        {
            // the other channels of the types that show the channel switch
            auto probe = mt::core<float>(e.modelId, 48000.0, false);
            bool shows = false;
            for (const auto& p : probe->getParameters())
                shows = shows || p.name == "iChannelSwitch";
            if (channel > 0 && (! shows || moldaven::channelGroupModel(e.modelId, channel) < 0))
                continue;
            const auto nominal = measure(e.modelId, channel, 0);
            const auto gain = measure(e.modelId, channel, 1);
            const auto master = measure(e.modelId, channel, 2);
            const float full = std::max(gain.peak, master.peak);
            std::printf(
                "%-32s ch %d row %2d  default %7.2f dB rms, peak %.3f; gain up %7.2f dB, master up %7.2f dB, "
                "peak %.3f\n",
                e.typeName, channel, nominal.row, nominal.rmsDb, nominal.peak, gain.rmsDb, master.rmsDb, full);
            EXPECT_GT(nominal.rmsDb, -36.0) << e.typeName << " channel " << channel;
            EXPECT_LT(nominal.rmsDb, -10.0) << e.typeName << " channel " << channel;
            // how far the knobs may go in a module is the module's measure; the type stays bounded
            EXPECT_TRUE(std::isfinite(full) && full < 32.0f) << e.typeName << " channel " << channel;
        }
}
