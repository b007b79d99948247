/*
 * Checks AudioFilter from two sides: the response its coefficients describe, and the samples it
 * really plays. make() sets the fields and calls prepare, which must come last because the design
 * is worked out from those fields. responseDb evaluates the resulting coefficients on the unit
 * circle, and the first test holds that against textbook levels; the next two then drive
 * processSample with sines and compare the measured level with responseDb. The remaining tests
 * cover odd inputs, the handling of history, and the fall to exact silence. A filter carries its
 * history from sample to sample, so a measurement needs a freshly made one.
 */
#include "common/clones/model/audiofilter.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace
{
using qevTQ::AudioFilter;
using F = AudioFilter<double>;

// Magnitude in dB at f of what the filter's coefficients describe.
template <typename T>
double responseDb(const AudioFilter<T>& af, double f)
{
    // One sample of delay at frequency f, as a point on the unit circle. The arithmetic is in
    // double for float filters too, so only the rounding already in their coefficients shows.
    const std::complex<double> z1 = std::polar(1.0, -2 * M_PI * f / double(af.sampleRate));
    std::complex<double> h;
    if (af.useFourthOrder)
    {
        // Entries 0 to 4 are the numerator for delays 0 to 4, entries 5 to 8 the denominator for
        // delays 1 to 4. The denominator's leading 1 is not stored, which is why den starts at 1.
        const auto& c = af.biquadDF4.coefficients;
        std::complex<double> num = 0, den = 1, p = 1;
        for (int i = 0; i < 5; ++i, p *= z1)
            num += double(c[size_t(i)]) * p;
        // The power restarts at one delay, not zero, to match entry 5.
        p = z1;
        for (int i = 5; i < 9; ++i, p *= z1)
            den += double(c[size_t(i)]) * p;
        h = num / den;
    }
    else
    {
        const auto& c = af.biquad.coefficients;
        h = (double(c[0]) + double(c[1]) * z1 + double(c[2]) * z1 * z1)
            / (1.0 + double(c[3]) * z1 + double(c[4]) * z1 * z1);
    }
    // The last two of the seven coefficients mix the section's output with the untouched input:
    // entry 5 scales the filtered signal, entry 6 the dry one. Leaving this out would give wrong
    // levels for designs that add the input back.
    h = double(af.coefficients[5]) * h + double(af.coefficients[6]);
    // The floor keeps the logarithm finite: a response of exactly 0 reads -6000 dB, not minus
    // infinity.
    return 20 * std::log10(std::max(std::abs(h), 1e-300));
}

// Fields are converted to T before prepare, so a float filter designs from float inputs. The
// filter is returned by value, with its history clear and ready for its first sample.
template <typename T>
AudioFilter<T> make(int type, double fc, double q, double g, double rate = 48000)
{
    AudioFilter<T> f;
    f.filterType = type;
    f.frequency = T(fc);
    f.q = T(q);
    f.gainDb = T(g);
    f.prepare(T(rate));
    return f;
}

// A plucked note (110 Hz and its octave, 0.5 peak, 1 s) and then seconds of silence:
// the largest output over the last second.
template <typename T, typename Process>
T tailAfterPhrase(Process&& process, double rate, double silenceSeconds = 5)
{
    // Both lengths are in samples: at 48000 Hz the phrase is 48000 and the default silence 240000.
    const int phrase = int(rate), silence = int(silenceSeconds * rate);
    T largest = 0;
    for (int i = 0; i < phrase + silence; ++i)
    {
        const double t = i / rate;
        const double x =
            i < phrase ? 0.5 * std::exp(-4 * t) * (std::sin(2 * M_PI * 110 * t) + 0.5 * std::sin(2 * M_PI * 220 * t))
                       : 0.0;
        const T y = process(T(x));
        // A NaN has to be caught here, because std::max(largest, NaN) keeps largest and the run
        // would look silent. Infinity makes the caller's comparison with 0 fail.
        if (! std::isfinite(y))
            return std::numeric_limits<T>::infinity();
        // With the default lengths at 48000 Hz this starts at sample 240000, four seconds after
        // the input stopped.
        if (i >= phrase + silence - int(rate))
            largest = std::max(largest, T(std::fabs(y)));
    }
    return largest;
}

// One expected level: at is the frequency in Hz, while gain, db and tol are in dB.
struct Probe
{
    int type;
    double q, gain, at, db, tol;
};
}   // namespace

TEST(CloneAudioFilter, TypesHaveTheirResponses)
{
    // The ends of the band are approached, not touched. At exactly 0 Hz a band-pass gives 0, which
    // responseDb reports as -6000 dB, outside the range the table accepts.
    const double fc = 1000, nyq = 23999, dc = 0.01;
    // Levels follow from the designs: -3.0103 dB is 1/sqrt(2), -6.0206 dB is one half, and a
    // resonant low-pass has a gain of Q at its corner, so Q 2 gives +6.0206 dB. Rows with -300 and
    // a tolerance of 200 only ask for a deep null, between -500 and -100 dB: the band-pass at 0.01
    // Hz has a gain near 0.00001 / 2, about -106 dB.
    const Probe probes[] = {
        { F::onePoleLowpass, 0.707, 0, dc, 0, 1e-6 },
        { F::lowpass1, 0.707, 0, dc, 0, 1e-9 },
        { F::lowpass1, 0.707, 0, fc, -3.0103, 1e-3 },
        { F::highpass1, 0.707, 0, nyq, 0, 1e-6 },
        { F::highpass1, 0.707, 0, fc, -3.0103, 1e-3 },
        { F::lowpass2, 0.707, 0, dc, 0, 1e-9 },
        { F::lowpass2, 2, 0, fc, 6.0206, 0.05 },
        { F::highpass2, 0.707, 0, nyq, 0, 1e-4 },
        { F::highpass2, 0.707, 0, fc, -3.0103, 0.01 },
        { F::bandpass2, 2, 0, fc, 0, 1e-6 },
        { F::bandpass2, 2, 0, dc, -300, 200 },
        { F::bandstop2, 2, 0, fc, -300, 200 },
        { F::bandstop2, 2, 0, dc, 0, 1e-6 },
        { F::butterworthLowpass2, 0.707, 0, fc, -3.0103, 1e-4 },
        { F::butterworthLowpass2, 0.707, 0, dc, 0, 1e-6 },
        { F::butterworthHighpass2, 0.707, 0, fc, -3.0103, 1e-4 },
        { F::butterworthHighpass2, 0.707, 0, nyq, 0, 1e-4 },
        { F::butterworthBandpass2, 2, 0, fc, 0, 1e-6 },
        { F::butterworthBandstop2, 2, 0, fc, -300, 200 },
        { F::butterworthBandstop2, 2, 0, dc, 0, 1e-6 },
        { F::analogMatchedLowpass2, 0.5, 0, dc, 0, 1e-6 },
        { F::analogMatchedLowpass2Unscaled, 0.5, 0, dc, 0, 1e-6 },
        { F::lowShelf1, 0.707, 6, dc, 6, 1e-6 },
        { F::lowShelf1, 0.707, 6, nyq, 0, 0.05 },
        { F::highShelf1, 0.707, 6, nyq, 6, 1e-3 },
        { F::highShelf1, 0.707, 6, dc, 0, 1e-6 },
        { F::lowShelf2, 0.707, -6, dc, -6, 1e-6 },
        { F::lowShelf2, 0.707, -6, nyq, 0, 1e-3 },
        { F::highShelf2, 0.707, 6, nyq, 6, 1e-3 },
        { F::highShelf2, 0.707, 6, dc, 0, 1e-6 },
        { F::peakingNonConstantQ, 1, 6, fc, 6, 1e-6 },
        { F::peakingNonConstantQ, 1, 6, dc, 0, 1e-6 },
        { F::peakingConstantQ, 1, 6, fc, 6, 1e-6 },
        { F::peakingConstantQ, 1, -6, fc, -6, 1e-6 },
        { F::peakingConstantQ, 1, 0, 5000, 0, 1e-9 },
        { F::linkwitzRileyLowpass2, 0.707, 0, fc, -6.0206, 1e-3 },
        { F::linkwitzRileyLowpass2, 0.707, 0, dc, 0, 1e-6 },
        { F::linkwitzRileyHighpass2, 0.707, 0, fc, -6.0206, 1e-3 },
        { F::linkwitzRileyHighpass2, 0.707, 0, nyq, 0, 1e-3 },
        { F::allpass1, 0.707, 0, 300, 0, 1e-9 },
        { F::allpass1, 0.707, 0, 9000, 0, 1e-9 },
        { F::allpass2, 1, 0, 300, 0, 1e-9 },
        { F::allpass2, 1, 0, 9000, 0, 1e-9 },
        { F::resonator, 5, 0, fc, 0, 0.1 },
        { F::resonatorWithZeros, 5, 0, fc, 0, 0.1 },
        { F::matchedLowpassTight, 0.707, 0, dc, 0, 1e-6 },
        { F::matchedLowpassTight, 0.707, 0, fc, -3.0103, 0.2 },
        { F::matchedLowpassLoose, 0.707, 0, dc, 0, 1e-6 },
        { F::matchedLowpassLoose, 0.707, 0, fc, -3.0103, 0.2 },
        { F::matchedBandpassTight, 2, 0, fc, 0, 0.2 },
        { F::matchedBandpassLoose, 2, 0, fc, 0, 0.2 },
        { F::impulseInvariantLowpass1, 0.707, 0, dc, 0, 1e-6 },
        { F::impulseInvariantLowpass2, 0.707, 0, dc, 0, 0.3 },
        { F::butterworthLowpass3, 0.707, 0, fc, -3.0103, 1e-3 },
        { F::butterworthLowpass3, 0.707, 0, dc, 0, 1e-6 },
        { F::butterworthHighpass3, 0.707, 0, fc, -3.0103, 1e-3 },
        { F::butterworthHighpass3, 0.707, 0, nyq, 0, 1e-3 },
        { F::butterworthLowpass4, 0.707, 0, fc, -3.0103, 1e-3 },
        { F::butterworthHighpass4, 0.707, 0, fc, -3.0103, 1e-3 },
        { F::linkwitzRileyLowpass4, 0.707, 0, fc, -6.0206, 1e-3 },
        { F::linkwitzRileyHighpass4, 0.707, 0, fc, -6.0206, 1e-3 },
        { F::linkwitzRileyHighpass4, 0.707, 0, nyq, 0, 1e-3 },
    };
    for (const auto& p : probes)
    {
        SCOPED_TRACE("type " + std::to_string(p.type) + " at " + std::to_string(p.at) + " Hz");
        const auto d = make<double>(p.type, fc, p.q, p.gain);
        EXPECT_NEAR(responseDb(d, p.at), p.db, p.tol);
        const auto f = make<float>(p.type, fc, p.q, p.gain);
        // Float coefficients are rounded, so the tolerance is at least 0.02 dB; rows that already
        // allow more keep their own.
        EXPECT_NEAR(responseDb(f, p.at), p.db, std::max(p.tol, 0.02));
    }
    // Type 11 lies r/2 dB below type 12 above Q = 0.707, and equals it at or below.
    for (double q : { 0.5, 0.707, 2.0, 6.0 })
    {
        const auto scaled = make<double>(F::analogMatchedLowpass2, fc, q, 0);
        const auto unscaled = make<double>(F::analogMatchedLowpass2Unscaled, fc, q, 0);
        // For Q 2 the ratio is 4 / sqrt(3.75) = 2.066, so r is 6.30 dB and the two types differ by
        // 3.15 dB. The strict comparison puts 0.707 itself on the equal side, and also keeps Q 0.5
        // away from a division by zero. The same difference is expected at all three frequencies,
        // as it is a plain gain.
        const double r = q > 0.707 ? 20 * std::log10(q * q / std::sqrt(q * q - 0.25)) : 0;
        for (double f : { 10.0, 1000.0, 5000.0 })
            EXPECT_NEAR(responseDb(unscaled, f) - responseDb(scaled, f), r / 2, 1e-9) << "Q " << q;
    }
}

TEST(CloneAudioFilter, ProcessingFollowsTheCoefficients)
{
    // A tone through processSample has the amplitude the coefficients give, on both sections.
    for (int type : { int(F::lowpass2), int(F::highShelf1), int(F::peakingConstantQ), int(F::butterworthLowpass4),
                      int(F::butterworthHighpass3) })
    {
        auto f = make<double>(type, 1000, 1.2, 4);
        // 1500 Hz at 48000 Hz is 32 samples a period, so the measured half second holds 750 whole
        // periods.
        const double tone = 1500, rate = 48000;
        double power = 0;
        for (int i = 0; i < 48000; ++i)
        {
            const double y = f.processSample(std::sin(2 * M_PI * tone * i / rate));
            // The first half second is left out so that the starting transient does not count.
            if (i >= 24000)
                power += y * y;
        }
        // 24000 samples hold whole periods of the tone: the RMS gives its amplitude.
        EXPECT_NEAR(10 * std::log10(2 * power / 24000), responseDb(f, tone), 0.01) << "type " << type;
    }
}

// The third- and fourth-order designs play the response of their design in both
// precisions, low corners too (where the nine direct-form coefficients rounded to float
// describe another filter, its poles on or outside the unit circle).
TEST(CloneAudioFilter, FourthOrderDesignsPlayTheirResponseInBothPrecisions)
{
    // Walks the type numbers from the first name to the last, so a type numbered between them is
    // tested too.
    for (int type = F::butterworthLowpass3; type <= F::linkwitzRileyHighpass4; ++type)
        for (double rate : { 44100.0, 96000.0 })
            for (double fc : { 50.0, 200.0, 1000.0, 5000.0 })
            {
                // The double design is the yardstick for both precisions, so a float filter cannot
                // be judged against its own rounded coefficients.
                const auto reference = make<double>(type, fc, 0.707, 0, rate);
                for (double tone : { std::round(fc / 2), fc, 2 * fc })
                {
                    SCOPED_TRACE("type " + std::to_string(type) + " at " + std::to_string(int(fc)) + " Hz, "
                                 + std::to_string(int(rate)) + " Hz, tone " + std::to_string(int(tone)));
                    // The filter is taken by value, so a run starts from clear history.
                    // decltype(f.frequency) is the filter's own sample type, which lets one lambda
                    // serve float and double.
                    auto amplitudeDb = [&](auto f) {
                        // half a second to settle, then one second: whole periods of the tone
                        const int settle = int(rate / 2), n = int(rate);
                        double power = 0;
                        for (int i = 0; i < settle + n; ++i)
                        {
                            const double y = double(
                                f.processSample(decltype(f.frequency)(std::sin(2 * M_PI * tone * double(i) / rate))));
                            if (i >= settle)
                                power += y * y;
                        }
                        // A sine of amplitude A has a mean square of A * A / 2; doubling it gives
                        // the squared amplitude, hence 10 and not 20 before the logarithm. The
                        // input has amplitude 1, so this is the gain in dB.
                        return 10 * std::log10(2 * power / n);
                    };
                    EXPECT_NEAR(amplitudeDb(make<double>(type, fc, 0.707, 0, rate)), responseDb(reference, tone), 0.01);
                    // float sections' rounded coefficients move the lowest corner by up to 0.1 dB
                    EXPECT_NEAR(amplitudeDb(make<float>(type, fc, 0.707, 0, rate)), responseDb(reference, tone), 0.2);
                }
            }
}

TEST(CloneAudioFilter, EdgeCases)
{
    // An unknown type: pass-through values, nothing copied, so a filter that never had a
    // valid type is silent.
    auto unknown = make<double>(40, 1000, 0.707, 0);
    EXPECT_EQ(unknown.coefficients, (std::array<double, 7> { 1, 0, 0, 0, 0, 1, 0 }));
    EXPECT_FALSE(unknown.useFourthOrder);
    // The seven values alone would pass 0.7 through. The 0 shows that processing reads the
    // section's own coefficients, which were not filled.
    EXPECT_EQ(unknown.processSample(0.7), 0.0);
    // Shelves and the non-constant-Q peak at 0 dB return the input exactly.
    for (int type : { int(F::lowShelf1), int(F::highShelf1), int(F::peakingNonConstantQ) })
    {
        auto f = make<float>(type, 700, 0.9, 0);
        for (int i = 0; i < 100; ++i)
        {
            const float x = std::sin(0.1f * float(i));
            // The comparison is exact, in float: even one rounding step between input and output
            // fails.
            EXPECT_EQ(f.processSample(x), x);
        }
    }
    // Third order: the fourth-order section carries zero a4 and b4; processing uses it.
    auto third = make<double>(F::butterworthLowpass3, 1000, 0.707, 0);
    EXPECT_TRUE(third.useFourthOrder);
    // Entry 4 is the numerator's and entry 8 the denominator's term for four delays, which a
    // third-order design does not have.
    EXPECT_EQ(third.biquadDF4.coefficients[4], 0.0);
    EXPECT_EQ(third.biquadDF4.coefficients[8], 0.0);
    EXPECT_EQ(third.coefficients[5], 1.0);
    EXPECT_EQ(third.coefficients[6], 0.0);
    // A q of 0 or less is replaced by 0.707 on prepare.
    EXPECT_FLOAT_EQ(make<float>(F::lowpass2, 1000, -1, 0).q, 0.707f);
    // setSampleRate keeps the history, prepare clears it; silence after a signal decays to 0.
    auto a = make<double>(F::lowpass2, 1000, 0.707, 0), b = a;
    a.processSample(1.0);
    b.processSample(1.0);
    // The rate is the one both copies already have, so the design stays the same and only the
    // treatment of history can tell a from b.
    a.setSampleRate(48000);
    b.prepare(48000);
    EXPECT_NE(a.processSample(0.0), 0.0);
    EXPECT_EQ(b.processSample(0.0), 0.0);
    double last = 1;
    for (int i = 0; i < 48000; ++i)
        last = a.processSample(0.0);
    // The output guard flushes the tail to 0: it never turns subnormal.
    EXPECT_LT(std::fabs(last), 1e-14);
    // An exact 0 classifies as FP_ZERO and passes.
    EXPECT_NE(std::fpclassify(last), FP_SUBNORMAL);
    // Types without a defined guard for negative roots stay finite.
    for (int type : { int(F::matchedBandpassTight), int(F::impulseInvariantLowpass2) })
        for (double q : { 0.1, 0.3, 0.49 })
        {
            // These q values lie below 0.5, where 1 - 1 / (4 * q * q) is negative: at 0.3 it is
            // about -1.78, and a plain square root of it would be NaN.
            auto f = make<double>(type, 3000, q, 0);
            double y = 0;
            for (int i = 0; i < 1000; ++i)
                y = f.processSample(std::sin(0.3 * i));
            EXPECT_TRUE(std::isfinite(y)) << "type " << type << " q " << q;
        }
}

// A slow section fed back with its own output must not hold a level once its input
// stops: every section form, in both precisions and at both rates, falls to exactly 0.
template <typename T>
void expectSilenceAfterAPhrase()
{
    struct Case
    {
        const char* what;
        int type;
        double fc, q, gain;
    };
    // Low corners matter most, since their poles lie close to the unit circle and decay slowly.
    // The 50 Hz band-pass at Q 0.222 has a slow pole near 12 Hz, a time constant of about 14 ms.
    // Four seconds of that leave roughly 1e-128, still an ordinary double, so decay alone does not
    // reach the exact 0 asked for here.
    const Case cases[] = {
        { "the tone stack's input band-pass", F::bandpass2, 50, 0.222, 0 },
        { "a low shelf", F::lowShelf1, 60, 0.707, 12 },
        { "a high shelf", F::highShelf1, 2400, 0.707, -8 },
        { "a peak", F::peakingConstantQ, 500, 1, 6 },
        { "a low-pass", F::lowpass2, 1000, 0.707, 0 },
        { "a fourth-order low-pass", F::butterworthLowpass4, 3000, 0.707, 0 },
        { "a fourth-order low-pass at a low corner", F::butterworthLowpass4, 200, 0.707, 0 },
        { "a fourth-order high-pass at a low corner", F::butterworthHighpass4, 100, 0.707, 0 },
        { "a third-order low-pass at a low corner", F::butterworthLowpass3, 50, 0.707, 0 },
        { "a third-order high-pass at a low corner", F::butterworthHighpass3, 200, 0.707, 0 },
        { "a Linkwitz-Riley low-pass at a low corner", F::linkwitzRileyLowpass4, 100, 0.707, 0 },
        { "a Linkwitz-Riley high-pass at a low corner", F::linkwitzRileyHighpass4, 50, 0.707, 0 },
    };
    for (const auto& c : cases)
        for (double rate : { 48000.0, 96000.0 })
            for (int structure : { 0, 1, 2, 3 })
            {
                SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(int(rate)) + " Hz, structure "
                             + std::to_string(structure));
                auto f = make<T>(c.type, c.fc, c.q, c.gain, rate);
                // The form is chosen after prepare and before the first sample, so no form starts
                // from history left by another.
                f.biquad.structure = structure;
                // The lambda holds f by reference, so its history runs on through phrase and
                // silence. T is named because it appears only in the return type and cannot be
                // deduced.
                EXPECT_EQ(tailAfterPhrase<T>([&](T x) { return f.processSample(x); }, rate), T(0));
            }
}

TEST(CloneAudioFilter, SilenceAfterAPhraseFallsToExactlyZero)
{
    {
        // The trace lasts until its block closes, so a failure names only the precision it
        // happened in.
        SCOPED_TRACE("float");
        expectSilenceAfterAPhrase<float>();
    }
    {
        SCOPED_TRACE("double");
        expectSilenceAfterAPhrase<double>();
    }
}
