/*
 * Shapes a signal sample by sample and supplies the pieces to do so at four times the rate.
 * GenericDistortion shifts and scales its input, runs it through both shapers and crossfades them,
 * while DynamicBias follows the level of its input and looks up a bias value for it. Both take
 * their parameters from settings they point to, or from two morph states, and need updateFromMorph
 * after a change of drive, mix or speed. Oversampler::upsample fills a vector that the caller can
 * process before handing it to downsample.
 */
#pragma once

// The clone model's nonlinear stage (a normalised tanh and a hard clipper, blended,
// each optionally with first-order antiderivative anti-aliasing), the dynamic bias
// that moves its operating point with the signal level, and the 4x IIR oversampler.

#include "common/clones/clonerecords.h"
#include "common/clones/model/audiofilter.h"
#include "common/clones/model/classicalfilter.h"

#include <cmath>
#include <vector>

namespace qevTQ
{
template <typename T>
class IAudioProcessor : public IMorphingComponent<T>
{
public:
    virtual bool prepare(T sampleRate) = 0;
    virtual void reset() = 0;
    virtual T processSample(T x) = 0;
    virtual void updateFromMorph() = 0;
};

namespace adaa
{
// The antiderivatives and their difference are kept in double whatever T is: in float a
// quiet input's antiderivative (about x*x/2) rounds away the difference the quotient needs.
template <typename T>
class adaa1proc
{
public:
    virtual ~adaa1proc() = default;
    virtual void prepare(T /*sampleRate*/) { reset(); }
    virtual void reset()
    {
        // Both antiderivatives below are 0 at x = 0, so these two values form a matching pair.
        // They have to change together.
        xPrev = 0;
        antiderivativePrev = 0;
    }
    // Must be the derivative of wideAntiderivative, normalisation included, or the two branches of
    // process would give different levels.
    virtual T shape(T x, T drive) = 0;
    T antiderivative(T x, T drive, bool largeArgument = false)
    {
        return T(wideAntiderivative(double(x), drive, largeArgument));
    }
    // The mean of the shaper over the line from the previous input; near-equal inputs
    // take the shaper at their midpoint instead of a quotient of two tiny differences.
    virtual T process(T x, T drive)
    {
        const double F = wideAntiderivative(double(x), drive, false);
        const double d = double(x) - double(xPrev);
        // For the hard clipper going from 0.5 to 1.5, F goes from 0.125 to 1.0 over a distance of
        // 1, giving 0.875: half the line averages 0.75 and the other half sits at 1.
        const T y = std::fabs(d) >= 1e-5 ? T((F - antiderivativePrev) / d) : shape((x + xPrev) / 2, drive);
        // Stored on the midpoint branch too, so that the next quotient starts from this input.
        antiderivativePrev = F;
        xPrev = x;
        return y;
    }
    // Leaves the history alone: xPrev and antiderivativePrev still describe the last input given
    // to process.
    virtual T processPlain(T x, T drive) { return shape(x, drive); }

    T xPrev = 0;
    double antiderivativePrev = 0;

protected:
    virtual double wideAntiderivative(double x, T drive, bool largeArgument) = 0;
};

template <typename T>
class hardClipADAA1 : public adaa1proc<T>
{
public:
    T shape(T x, T) override { return x <= -1 ? T(-1) : x >= 1 ? T(1) : x; }

protected:
    // The 0.5 joins the pieces at the clip points, where x * x / 2 and |x| - 0.5 are both 0.5; a
    // jump there would show up as a spike in the quotient.
    double wideAntiderivative(double x, T, bool) override { return x >= -1 && x <= 1 ? x * x / 2 : std::fabs(x) - 0.5; }
};

// Switches between two forms of the antiderivative by input size. A difference is taken only
// between values of the same form, with largeForm recording which one antiderivativePrev holds.
template <typename T>
class tanhADAA1 : public adaa1proc<T>
{
public:
    void reset() override
    {
        adaa1proc<T>::reset();
        largeForm = false;
    }
    T shape(T x, T drive) override
    {
        refresh(drive);
        // The normalisation is 1 / tanh(drive), so an input equal to drive comes out as 1: for
        // drive 2, tanh gives about 0.964 and the factor is about 1.037.
        return std::tanh(x) * normalisation;
    }
    T process(T x, T drive) override
    {
        refresh(drive);
        double F;
        // Either end of the step being large selects the large form for both, since the quotient
        // needs two values from one formula.
        if (std::fabs(x) > 85 || std::fabs(this->xPrev) > 85)
        {
            F = wideAntiderivative(double(x), drive, true);
            // On a change of form the previous value is recomputed from xPrev, so the small
            // mismatch between the formulas doesn't enter the difference.
            if (! largeForm)
                this->antiderivativePrev = wideAntiderivative(double(this->xPrev), drive, true);
            largeForm = true;
        }
        else
        {
            F = wideAntiderivative(double(x), drive, false);
            if (largeForm)
                this->antiderivativePrev = wideAntiderivative(double(this->xPrev), drive, false);
            largeForm = false;
        }
        const double d = double(x) - double(this->xPrev);
        const T y = std::fabs(d) >= 1e-4 ? T((F - this->antiderivativePrev) / d) : shape((x + this->xPrev) / 2, drive);
        this->antiderivativePrev = F;
        this->xPrev = x;
        return y;
    }

    T cachedDrive = 1;
    T normalisation = T(1) / std::tanh(T(1));
    bool largeForm = false;

private:
    void refresh(T drive)
    {
        // Saves a tanh per call while the drive holds still. A NaN drive keeps the last good
        // normalisation.
        if (drive == cachedDrive || std::isnan(drive))
            return;
        cachedDrive = drive;
        const T t = std::tanh(drive);
        // A drive of 0 would make the normalisation infinite: the shaper is then plain tanh.
        normalisation = t != 0 ? T(1) / t : T(1);
    }

protected:
    // log(cosh x) as log1p(2 sinh^2(x/2)): no cancellation against 1 for small x.
    double wideAntiderivative(double x, T drive, bool largeArgument) override
    {
        refresh(drive);
        // For large |x|, log(cosh x) is |x| - log 2 to within rounding. The sinh form would
        // overflow a double once |x| passes about 710.
        if (largeArgument)
            return (std::fabs(x) - 0.6931471805599453) * double(normalisation);
        const double s = std::sinh(x / 2);
        return std::log1p(2 * s * s) * double(normalisation);
    }
};
}   // namespace adaa

template <typename T>
class GenericDistortion : public IAudioProcessor<T>
{
public:
    bool prepare(T rate) override
    {
        sampleRate = rate;
        tanhShaper.prepare(rate);
        hardClipShaper.prepare(rate);
        // Loads the working fields before the first sample; with no settings they keep their
        // current values.
        updateFromMorph();
        return true;
    }
    void reset() override
    {
        tanhShaper.reset();
        hardClipShaper.reset();
    }
    T processSample(T x) override
    {
        // The bias comes off before the drive, so the drive scales it too: x = 0.3, bias 0.1 and
        // drive 2 give 0.4.
        const T v = (x - bias) * drive;
        const T a = antialiased ? tanhShaper.process(v, drive) : tanhShaper.processPlain(v, drive);
        // Both shapers run whatever the mix, which keeps the antialiasing history of each one
        // current when the mix moves.
        const T b = antialiased ? hardClipShaper.process(v, drive) : hardClipShaper.processPlain(v, drive);
        return (1 - mix) * a + mix * b;
    }
    void updateFromMorph() override
    {
        if (settings == nullptr)
            return;
        drive = settings->distortionDrive;
        bias = settings->distortionBias;
        mix = settings->distortionMix;
        antialiased = settings->distortionAntialiased;
        // Morphing replaces only drive and mix; bias and the antialiasing switch stay as read from
        // settings.
        if (this->morphEnabled && this->stateA != nullptr && this->stateB != nullptr)
        {
            const T t = this->morphWeight;
            // Drives at or below 0 have no level in dB: they count as -120 dB.
            auto dB = [](T g) { return 20 * std::log10(std::fmax(g, T(1e-6))); };
            const auto& A = this->stateA->distortionSettings;
            const auto& B = this->stateB->distortionSettings;
            // Blending in dB makes the drive move by equal ratios: halfway between 1 and 4 is 2,
            // not 2.5.
            drive = std::pow(T(10), ((1 - t) * dB(A.distortionDrive) + t * dB(B.distortionDrive)) / 20);
            mix = A.distortionMix + (B.distortionMix - A.distortionMix) * t;
        }
    }

    T sampleRate = 0;
    // Not owned, so it has to outlive its use here; updateFromMorph reads it.
    const DistortionSettings<T>* settings = nullptr;
    adaa::tanhADAA1<T> tanhShaper;
    adaa::hardClipADAA1<T> hardClipShaper;
    T drive = 1, bias = 0, mix = 0;
    bool antialiased = false;
};

template <typename T>
class DynamicBias : public IAudioProcessor<T>
{
public:
    bool prepare(T rate) override
    {
        sampleRate = rate;
        // The envelope filter is set up for four times the rate, the Oversampler's factor, so
        // processSample is expected once per oversampled sample.
        envelopeFilter.prepare(4 * rate);
        envelopeFilter.filterType = AudioFilter<T>::lowpass1;
        envelopeFilter.frequency = 1;
        // Written as a negated test so that a NaN q is replaced as well.
        if (! (envelopeFilter.q > 0))
            envelopeFilter.q = T(0.707);
        envelopeFilter.updateCoefficients();
        lastSpeed = 0;
        return true;
    }
    void reset() override { envelopeFilter.reset(); }
    T processSample(T x) override
    {
        // Rectifying and low-passing gives the level. The clamp keeps it in the table's 0 to 1
        // range, and because fmax drops a NaN operand, a NaN envelope is looked up as 0.
        T e = envelopeFilter.processSample(std::fabs(x)) * envelopeScale;
        e = std::fmin(std::fmax(e, T(0)), T(1));
        return lookupBiasCurve(e);
    }
    void updateFromMorph() override
    {
        if (settings == nullptr)
            return;
        const T speed = settings->speed;
        // Coefficients are recomputed only for a new speed. NaN is turned away first, since it
        // never equals lastSpeed and would get through on every call.
        if (std::isnan(speed) || speed == lastSpeed)
            return;
        lastSpeed = speed;
        // A speed of 0.05 gives 500; speeds of 1 and above all give 10000.
        envelopeFilter.frequency = std::fmin(std::fmax(speed * 10000, T(1)), T(10000));
        if (! (envelopeFilter.q > 0))
            envelopeFilter.q = T(0.707);
        envelopeFilter.updateCoefficients();
        if (envelopeFilter.frequency < 500)
            envelopeScale = 2;
    }

    T lookupBiasCurve(T e) const
    {
        if (this->morphEnabled && this->stateA != nullptr && this->stateB != nullptr)
        {
            if (! (e > 0))
                return 0;
            // The two looked-up values are blended rather than the tables, so the states may hold
            // curves of different lengths.
            const T vA = tableAt(this->stateA->transferCurve, e), vB = tableAt(this->stateB->transferCurve, e);
            return vA + (vB - vA) * this->morphWeight;
        }
        if (! (e > 0) || settings == nullptr)
            return 0;
        if (settings->curveMode == 1)
            return lineLookup(settings->linearPoints, e);
        return tableAt(*settings, e);
    }

    const TransferCurve<T>* settings = nullptr;
    T sampleRate = 0;
    T lastSpeed = -1;
    AudioFilter<T> envelopeFilter;
    T envelopeScale = T(1.55);

private:
    // The 101-entry table, or the point list when the table has another length (a
    // snapshot's short table is never read past its end).
    static T tableAt(const TransferCurve<T>& c, T e)
    {
        if (c.curve.size() != 101)
            return lineLookup(c.points, e);
        if (e >= 1)
            return c.curve[100];
        // Entries lie 0.01 apart: e = 0.255 gives u = 25.5, halfway between entries 25 and 26.
        const T u = 100 * e;
        const auto i = size_t(u);
        // Keeps i + 1 inside the table however the product rounds.
        if (i >= 100)
            return c.curve[100];
        return c.curve[i] + (c.curve[i + 1] - c.curve[i]) * (u - T(i));
    }
    // Needs the points in ascending level, as the scan stops at the first one above e. Between
    // (0.2, -0.1) and (0.6, -0.3), e = 0.4 gives -0.2.
    static T lineLookup(const std::vector<CurvePoint<T>>& points, T e)
    {
        if (points.empty())
            return 0;
        CurvePoint<T> lower, upper;
        bool found = false;
        for (const auto& p : points)
        {
            // The strict test makes a point exactly at e the lower one, so its own value comes
            // back and a found upper level never equals that of the lower point.
            if (p.level > e)
            {
                upper = p;
                found = true;
                break;
            }
            lower = p;
        }
        if (! found)
            upper = CurvePoint<T>();
        return lower.value + (upper.value - lower.value) / (upper.level - lower.level) * (e - lower.level);
    }
};

// Call setUp first, then upsample and downsample in turn for each input sample. Each filter
// carries its state from one sample to the next.
template <typename T>
class Oversampler
{
public:
    virtual ~Oversampler() = default;

    void setUp(T rate)
    {
        sampleRate = rate;
        factor = 4;
        for (auto* f : { &upFilter, &downFilter })
        {
            f->params.kind = ClassicalFilter::elliptic;
            f->params.order = 8;
            f->params.response = ClassicalFilter::lowPass;
            f->params.frequency = 21000;
            f->params.rippleDb = 0.1;
            f->params.stopBandDb = 100;
            f->params.bandwidth = 200;
            f->params.gainDb = 0;
            f->params.gamma = 0;
            f->params.rippleGainMode = 0;
            // Both filters run at the raised rate, so 48000 is passed on as 192000; the 21000
            // corner doesn't change with the rate.
            f->prepare(4 * double(rate));
        }
    }
    // The buffers are sized to the factor by the owner's prepare; these never resize on the audio thread.
    void upsample(T x, std::vector<double>& up)
    {
        if (up.size() != factor)
            up.resize(factor);
        // Only one filter input in each group of factor is nonzero, which cuts the level to 1 /
        // factor; the multiplication restores it.
        up[0] = factor * upFilter.processSample(double(x));
        // The zeros still have to pass through the filter: they advance its state and produce the
        // samples in between.
        for (unsigned i = 1; i < factor; ++i)
            up[i] = factor * upFilter.processSample(0.0);
    }
    T downsample(std::vector<double>& down)
    {
        if (down.size() != factor)
            down.resize(factor);
        // Every sample is filtered, although one is kept, because the recursive filter's state
        // depends on all its inputs. The vector is overwritten.
        for (unsigned i = 0; i < factor; ++i)
            down[i] = downFilter.processSample(down[i]);
        return T(down[0]);
    }

    void reset()
    {
        upFilter.reset();
        downFilter.reset();
    }

    T sampleRate = 48000;
    // setUp raises this to 4. Vectors of any other size are resized in the calls above.
    unsigned factor = 2;
    ClassicalFilter upFilter, downFilter;
};
}   // namespace qevTQ
