// The engine's tuner on sines: notes, cents, mains hum, the range limits and the
// coarse FFT estimate that keeps the tracking filter on the fundamental.
#include "tests/engine/engineTestSupport.h"
#include "common/engine/engineTuner.h"

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

// Feeds `seconds` of a sum of sines (frequency, amplitude) in blocks of 512,
// continuing the phase of the earlier calls.
struct sineFeeder
{
    engineTuner& tuner;
    double t = 0.0;

    void feed(std::initializer_list<std::pair<double, double>> partials, double seconds, bool stereo = false)
    {
        std::vector<float> l(512), r(512);
        const int blocks = static_cast<int>(seconds * rate / 512);
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < 512; ++i, t += 1.0 / rate)
            {
                double x = 0.0;
                for (const auto& [f, a] : partials)
                    x += a * std::sin(2 * M_PI * f * t);
                // In stereo the two channels are added: each carries half.
                l[static_cast<size_t>(i)] = static_cast<float>(stereo ? 0.5 * x : x);
                r[static_cast<size_t>(i)] = static_cast<float>(0.5 * x);
            }
            tuner.tunerFeed(l.data(), r.data(), 512, stereo ? 2 : 1);
        }
    }
};

struct Tuner : ::testing::Test
{
    void SetUp() override
    {
        tuner.prepare(rate);
        tuner.tunerActive = true;
    }
    engineTuner tuner;
    sineFeeder feeder { tuner };
};
} // namespace

TEST_F(Tuner, SinesGiveTheirNoteAndCents)
{
    struct Case
    {
        double hz;
        const char* note;
        double cents;
        bool stereo;
    } cases[] = {
        { 440.0, "A 4", 0.0, false },
        { 445.0, "A 4", 1200.0 * std::log2(445.0 / 440.0), false },
        { 430.0, "A 4", -1200.0 * std::log2(440.0 / 430.0), true },
        { 82.40689, "E 2", 0.0, false },
        { 196.0, "G 3", 1200.0 * std::log2(196.0 / 195.99771799087463), true },
        { 659.2551, "E 5", 0.0, false },
        { 50.1, "50Hz", 0.0, false },   // mains hum: no cents
        { 59.9, "60Hz", 0.0, false },
    };
    for (const auto& c : cases)
    {
        tuner.prepare(rate);
        feeder.feed({ { c.hz, 0.5 } }, 2.5, c.stereo);
        EXPECT_EQ(tuner.getNoteName(), c.note) << c.hz;
        EXPECT_NEAR(tuner.getCents(), c.cents, 1.0) << c.hz;
        EXPECT_NEAR(tuner.getFrequency(), c.hz, 0.01 * c.hz) << c.hz;
        EXPECT_GT(tuner.getLock(), 0.9) << c.hz;   // a steady tone is stable
    }
}

TEST_F(Tuner, OutOfRangeInputClearsTheStabilityAndKeepsTheNote)
{
    feeder.feed({ { 440.0, 0.5 } }, 1.5);
    ASSERT_EQ(tuner.getNoteName(), "A 4");
    ASSERT_GT(tuner.getStabilityCount(), 0);

    // 1500 Hz pulls the estimate up to the 800 Hz limit and no further.
    feeder.feed({ { 1500.0, 0.5 } }, 1.5);
    EXPECT_EQ(tuner.getStabilityCount(), 0);
    EXPECT_EQ(tuner.getLock(), 0.0);
    EXPECT_LE(tuner.getFrequency(), 800.0);
    const auto held = tuner.getNoteName();
    EXPECT_NE(held, "...");

    // Back in range, the tuner follows again.
    feeder.feed({ { 440.0, 0.5 } }, 2.5);
    EXPECT_EQ(tuner.getNoteName(), "A 4");
    EXPECT_GT(tuner.getStabilityCount(), 0);
}

TEST_F(Tuner, TheStabilityListCoversAboutAFifthOfASecond)
{
    feeder.feed({ { 220.0, 0.5 } }, 2.0);
    EXPECT_EQ(tuner.getStabilityCount(), static_cast<int>(std::ceil(0.2 * tuner.getFrequency())));
}

TEST_F(Tuner, TheFftEstimateSkipsAStrongerHarmonic)
{
    // The second harmonic is four times the fundamental: after the 1/k weighting
    // it still wins the first search, but the bin at half its frequency holds the
    // fundamental, so the estimate goes down to 110 Hz.
    struct Case
    {
        std::initializer_list<std::pair<double, double>> partials;
        double expected;
    } cases[] = {
        { { { 110.0, 0.1 }, { 220.0, 0.4 } }, 110.0 },
        { { { 220.0, 0.4 } }, 220.0 },
        { { { 330.0, 0.3 }, { 660.0, 0.3 } }, 330.0 },
    };
    const double binHz = rate / engineTuner::fftLength;
    for (const auto& c : cases)
    {
        tuner.prepare(rate);
        feeder.feed(c.partials, 1.0);
        EXPECT_NEAR(tuner.getFftFrequency(), c.expected, 1.5 * binHz) << c.expected;
        EXPECT_NEAR(tuner.getTrackingFrequency(), c.expected, 1.5 * binHz) << c.expected;
        EXPECT_GT(tuner.getFftRatio(), 0.0f) << c.expected;
    }
}

TEST_F(Tuner, InactiveTunerDoesNothing)
{
    tuner.tunerActive = false;
    feeder.feed({ { 440.0, 0.5 } }, 1.0);
    EXPECT_EQ(tuner.getNoteName(), "...");
    EXPECT_EQ(tuner.getFrequency(), 80.0);
    EXPECT_EQ(tuner.getPeakLevel(), 0.0f);
}

TEST(TunerNoteTable, EntriesFollowTheReference)
{
    engineTuner t;
    EXPECT_EQ(t.getNoteNameAt(0), "C 0");
    EXPECT_NEAR(t.getNoteFrequency(0), 16.351597831287414, 1e-9);
    EXPECT_EQ(t.getNoteNameAt(57), "A 4");
    EXPECT_NEAR(t.getNoteFrequency(57), 440.0, 1e-9);
    EXPECT_EQ(t.getNoteNameAt(95), "B 7");
    EXPECT_EQ(t.getNoteNameAt(96), "50Hz");
    EXPECT_EQ(t.getNoteFrequency(97), 60.0);

    // A reference far below the usual range: a tone above every note is named
    // by the highest one, never read outside the table.
    t.buildTunerNoteTable(20.0);
    t.prepare(rate);
    t.tunerActive = true;
    sineFeeder f { t };
    f.feed({ { 700.0, 0.5 } }, 2.0);
    EXPECT_EQ(t.getNoteName(), "B 7");
}

TEST(TunerInEngine, TheEngineFeedsItsTunerWhileShown)
{
    engineFixture f;
    f.prepare(48000.0f);
    f.engine->setTunerShown(true);
    std::vector<float> l(512), r(512);
    double t = 0;
    for (int b = 0; b < 200; ++b)
    {
        for (int i = 0; i < 512; ++i, t += 1.0 / 48000.0)
            l[static_cast<size_t>(i)] = r[static_cast<size_t>(i)] = static_cast<float>(0.2 * std::sin(2 * M_PI * 110.0 * t));
        runBlock(*f.engine, l, r);
    }
    EXPECT_EQ(f.engine->getEngineValue("tuner_note").toString(), "A 2");
    EXPECT_NEAR(static_cast<double>(f.engine->getEngineValue("tuner_frequency")), 110.0, 1.0);
}
