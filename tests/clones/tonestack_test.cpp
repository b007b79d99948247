#include "common/clones/model/tonestack.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>

namespace
{
// Steady-state gain in dB of a tone through the stack.
template <typename F>
double toneDb(F&& process, double f, double rate = 48000)
{
    double in = 0, out = 0;
    for (int i = 0; i < 96000; ++i)
    {
        const double x = std::sin(2 * M_PI * f * i / rate);
        const double y = process(x);
        if (i >= 48000)
        {
            in += x * x;
            out += y * y;
        }
    }
    return 10 * std::log10(out / in);
}

struct Stack
{
    qevTQ::ToneSettings<double> s;
    qevTQ::ToneStack<double> t;
    Stack()
    {
        t.settings = &s;
        t.prepare(48000);
    }
    void apply() { t.updateFilters(); }
    double at(double f)
    {
        return toneDb([&](double x) { return t.processSample(x); }, f);
    }
};
}   // namespace

TEST(CloneToneStack, FullStackKnobRanges)
{
    // Knobs at 5 with no input network: the input passes unchanged.
    {
        Stack k;
        k.s.inputFilter = 0;
        k.apply();
        for (int i = 0; i < 1000; ++i)
        {
            const double x = std::sin(0.05 * i) * 0.7;
            EXPECT_NEAR(k.t.processSample(x), x, 1e-12);
        }
    }
    struct KnobCase
    {
        double knob;
        bool legacy;
        double bass, treble, mid, presence;
    };
    for (const auto& c : { KnobCase { 10, false, 12, 8, 6, 12 }, KnobCase { 0, false, -12, -8, -6, -12 },
                           KnobCase { 0, true, -12, -8, -6, 0 }, KnobCase { 15, false, 12, 8, 6, 12 } })
    {
        Stack k;
        k.s.bass = k.s.mid = k.s.treble = k.s.presence = c.knob;
        k.s.legacyPresence = c.legacy;
        k.apply();
        EXPECT_DOUBLE_EQ(k.t.bassShelf.gainDb, c.bass);
        EXPECT_DOUBLE_EQ(k.t.trebleShelf.gainDb, c.treble);
        EXPECT_DOUBLE_EQ(k.t.midPeak.gainDb, c.mid);
        EXPECT_DOUBLE_EQ(k.t.presenceShelf.gainDb, c.presence);
    }
    // Bass at 10 lifts the lows by about 12 dB; type 3 leaves the presence shelf out.
    Stack bass;
    bass.s.inputFilter = 0;
    bass.s.bass = 10;
    bass.apply();
    EXPECT_NEAR(bass.at(4), 12.0, 0.2);
    Stack pres;
    pres.s.inputFilter = 0;
    pres.s.presence = 10;
    pres.s.toneStackType = 3;
    pres.apply();
    EXPECT_NEAR(pres.at(15000), 0.0, 0.01);
    pres.s.toneStackType = 4;
    EXPECT_GT(pres.at(15000), 9.0);
    // Corners: input high-pass 750 / 250 Hz, and halved with the low voicing.
    struct CornerCase
    {
        int inputFilter;
        bool low;
        double highpass, bass;
    };
    for (const auto& c : { CornerCase { 1, false, 750, 60 }, CornerCase { 2, false, 250, 60 },
                           CornerCase { 1, true, 375, 30 }, CornerCase { 2, true, 125, 30 } })
    {
        Stack k;
        k.s.inputFilter = c.inputFilter;
        k.s.lowVoicing = c.low;
        k.apply();
        EXPECT_EQ(k.t.inputHighpass.frequency, c.highpass);
        EXPECT_EQ(k.t.bassShelf.frequency, c.bass);
    }
}

TEST(CloneToneStack, OneKnobAndTwoBands)
{
    // One knob at 0: the boosted low-pass alone; at 10: the shelf branch alone.
    for (double knob : { 0.0, 10.0, 12.0 })
    {
        Stack k;
        k.s.toneStackType = 1;
        k.s.toneKnob = knob;
        k.apply();
        EXPECT_DOUBLE_EQ(k.t.oneKnob.toneMix, knob * 0.1);
        qevTQ::AudioFilter<double> lp = k.t.oneKnob.lowpass, hs = k.t.oneKnob.highShelf;
        const double m = knob * 0.1;
        for (int i = 0; i < 200; ++i)
        {
            const double x = std::sin(0.3 * i);
            const double want = 2.5118864 * (m * 0.138038 * hs.processSample(x) + (1 - m) * lp.processSample(x));
            EXPECT_NEAR(k.t.processSample(x), want, 1e-12);
        }
    }
    // Two bands: 5 and 5 flat; low at 10 gives +12 dB; the low voicing moves the corners and back.
    Stack k;
    k.s.toneStackType = 2;
    k.apply();
    EXPECT_NEAR(k.at(100), 0.0, 1e-9);
    k.s.lowBand = 10;
    k.apply();
    EXPECT_NEAR(k.at(10), 12.0, 0.1);
    k.s.lowVoicing = true;
    k.apply();
    EXPECT_EQ(k.t.twoBand.lowShelf.frequency, 125.0);
    k.s.lowVoicing = false;
    k.apply();
    EXPECT_EQ(k.t.twoBand.lowShelf.frequency, 250.0);
    EXPECT_EQ(k.t.twoBand.highShelf.frequency, 2500.0);
}

TEST(CloneToneStack, WrappedFilterGain)
{
    qevTQ::Butter1HPF<double> hp;
    hp.filter.frequency = 10;
    hp.prepare(48000, qevTQ::AudioFilter<double>::highpass1);
    hp.setGainDb(0);
    EXPECT_EQ(hp.outputGain, 1.0);
    hp.setGainDb(6);
    EXPECT_DOUBLE_EQ(hp.outputGain, std::pow(10.0, 0.3));
    hp.setGainDb(std::nan(""));
    EXPECT_EQ(hp.outputGainDb, 6.0);
    // A 10 Hz high-pass passes 1 kHz at the output gain.
    EXPECT_NEAR(toneDb([&](double x) { return hp.processSample(x); }, 1000), 6.0, 0.01);
}

TEST(CloneToneStack, FallsToExactlyZeroAfterAPhrase)
{
    // The default clone's stack (full stack without presence, input band-pass and
    // high-pass mixed in) at its middle knobs and at the extremes, in float as it plays.
    for (double rate : { 48000.0, 96000.0 })
        for (double knobs : { 5.0, 0.0, 10.0 })
        {
            SCOPED_TRACE("rate " + std::to_string(int(rate)) + ", knobs " + std::to_string(knobs));
            qevTQ::ToneSettings<float> s;
            s.toneStackType = 3;
            s.inputFilter = 2;
            s.bass = s.mid = s.treble = s.presence = float(knobs);
            qevTQ::ToneStack<float> t;
            t.settings = &s;
            t.prepare(float(rate));
            t.updateFilters();
            const int phrase = int(rate), silence = int(5 * rate);
            float tail = 0;
            for (int i = 0; i < phrase + silence; ++i)
            {
                const double time = i / rate;
                const double x = i < phrase ? 0.5 * std::exp(-4 * time) * std::sin(2 * M_PI * 82.4 * time) : 0.0;
                const float y = t.processSample(float(x));
                if (i >= phrase + silence - int(rate))
                    tail = std::max(tail, std::fabs(y));
            }
            EXPECT_EQ(tail, 0.0f);
        }
}
