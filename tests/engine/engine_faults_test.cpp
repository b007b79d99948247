// Engine values from a damaged preset, host state or settings file: refused or
// clamped, and never able to leave the signal path in a non-finite state.
#include "engineTestSupport.h"
#include "common/engine/engineBuffers.h"
#include "common/engine/moduleMaps.h"
#include <cmath>
#include <limits>

namespace
{
// Feeds NaN, infinities, huge numbers and integer limits into the engine's value store, the trim
// ramp, the chain delay and the automation mapping, and checks that the results stay finite and in
// range. The first two tests write through setEngineValue and read back with getEngineValue, and
// the first also plays a block. The others drive trimRamp, chainDelay and the mapping functions
// directly, without an engine. Each test builds its own objects, so no bad value carries over.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinite = std::numeric_limits<double>::infinity();

bool allFinite(const std::vector<float>& v)
{
    return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}
}   // namespace

TEST(EngineFaults, BadTrimValuesNeverMakeTheOutputNonFinite)
{
    for (const char* key : { "inputadjustdb", "outputadjustdb" })
        for (const double bad : { notANumber, infinite, -infinite, 1e300, 1e9 })
        {
            SCOPED_TRACE(juce::String(key) + " = " + juce::String(bad));
            engineFixture f;
            f.prepare(48000.0f);
            f.engine->setEngineValue(key, bad, true, true);
            std::vector<float> l(512, 0.25f), r(512, 0.25f);
            runBlock(*f.engine, l, r);
            EXPECT_TRUE(allFinite(l) && allFinite(r));
            // the stored value is finite too, so the next load cannot bring it back
            EXPECT_TRUE(std::isfinite(static_cast<double>(f.engine->getEngineValue(key))));
        }
}

TEST(EngineFaults, NonFiniteValuesAreRefusedAndRangedOnesClamped)
{
    engineFixture f;
    f.prepare(48000.0f);
    // A known value goes in first, so that a refused NaN can be told from one that reset the
    // setting.
    f.engine->setEngineValue("chain_mix", 0.3, true, true);
    EXPECT_FALSE(f.engine->setEngineValue("chain_mix", notANumber, true, true));
    EXPECT_DOUBLE_EQ(static_cast<double>(f.engine->getEngineValue("chain_mix")), 0.3);
    // Infinity as text instead of a number: the string form has to be refused as well.
    EXPECT_FALSE(f.engine->setEngineValue("outputfilter_3_hz", juce::var("inf"), true, true));

    const struct
    {
        const char* key;
        // A finite value out of range is stored as the nearest end of the range: a pan of -3.0
        // becomes 0.0, a delay of 1e300 becomes 50.0.
        double written, stored;
    } cases[] = { { "chain_mix", 7.0, 1.0 },           { "chain_a_pan", -3.0, 0.0 },
                  { "chain_b_delay_ms", 1e300, 50.0 }, { "outputadjustdb", 1e9, 48.0 },
                  { "outputfilter_2_hz", -5.0, 1.0 },  { "global_reverb_mode", 1e12, 255.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        f.engine->setEngineValue(c.key, c.written, true, true);
        EXPECT_DOUBLE_EQ(static_cast<double>(f.engine->getEngineValue(c.key)), c.stored);
    }
}

TEST(EngineFaults, TrimRampRecoversFromANonFiniteStateOnTheNextTarget)
{
    trimRamp ramp;
    // Arithmetic on NaN gives NaN, so the ramp can reach 0.5 only if current is replaced, not
    // stepped from.
    ramp.current = std::numeric_limits<float>::quiet_NaN();
    ramp.setTarget(0.5f, 48000.0);
    for (int i = 0; i < 4800; ++i)
        ramp.advance();
    EXPECT_FLOAT_EQ(ramp.current, 0.5f);

    ramp.setTarget(std::numeric_limits<float>::infinity(), 48000.0);   // refused: the old target holds
    EXPECT_FLOAT_EQ(ramp.target, 0.5f);
    EXPECT_FLOAT_EQ(ramp.advance(), 0.5f);
}

TEST(EngineFaults, ChainDelayTargetStaysInsideTheLineForAnyValue)
{
    chainDelay d;
    d.prepare(48000.0, 50.0, 0.0);
    for (const double bad : { notANumber, infinite, -infinite, 1e300, -1e300, 1e10 })
    {
        SCOPED_TRACE(bad);
        d.setDelayMs(bad);
        // Both bounds are inclusive: 1 and length - 1 are allowed, 0 and the length itself are
        // not.
        EXPECT_GE(d.getTarget(), 1);
        EXPECT_LE(d.getTarget(), d.getLength() - 1);
    }
}

TEST(EngineFaults, AutomationRangesAtTheIntLimitsMapWithoutOverflow)
{
    constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    const struct
    {
        // The span hi - lo does not fit in an int, and for 0..hi the span plus one does not
        // either; signed overflow is undefined in C++.
        int iMin, iMax;
    } ranges[] = { { lo, hi }, { 0, hi }, { lo, 0 } };
    for (const auto& r : ranges)
    {
        SCOPED_TRACE(juce::String(r.iMin) + ".." + juce::String(r.iMax));
        EXPECT_EQ(steppedPosition(0.0f, r.iMin, r.iMax), r.iMin);
        EXPECT_EQ(steppedPosition(1.0f, r.iMin, r.iMax), r.iMax);
        EXPECT_EQ(steppedPosition(std::numeric_limits<float>::quiet_NaN(), r.iMin, r.iMax), r.iMin);
        // Strictly between the ends, so a span that wrapped or collapsed onto one end is noticed.
        const int middle = steppedPosition(0.5f, r.iMin, r.iMax);
        EXPECT_GT(middle, r.iMin);
        EXPECT_LT(middle, r.iMax);

        AutomationMapEntry e;
        e.iTargetType = 1;
        e.iMin = r.iMin;
        e.iMax = r.iMax;
        EXPECT_FLOAT_EQ(AutomationMapEntry::normaliseValue(e, r.iMin), 0.0f);
        // The largest int has no exact float, so the upper end gets a tolerance while the lower
        // end must be exactly 0.
        EXPECT_NEAR(AutomationMapEntry::normaliseValue(e, r.iMax), 1.0f, 1e-6f);
        AutomationMapEntry::setValue(e, 1.0f);
        EXPECT_NEAR(e.value, 1.0f, 1e-6f);
    }
}
