#include "common/vork/dyn/VORK_DynAcoustic.h"
#include "common/vork/dyn/VORK_Swell.h"
#include "common/vork/core/VORK_Tables.h"
#include "common/vork/drive/VORK_DriveShared.h"
#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Input gain by rate class (44.1 kHz, 48 kHz, other) and mode.
constexpr double inputGains[3][4] = { { 0.15, 0.16, 0.16, 0.16 },
                                      { 1.12, 1.83, 0.39, 0.17 },
                                      { 0.12, 0.12, 0.17, 0.17 } };

struct dipDesign
{
    double frequency, dB, q;
};

struct modeVoicing
{
    double topGain, combGain, bandGain;
    double topFrequency;
    double bandFrequency, bandQ;
    dipDesign dip1, dip2;
};

constexpr modeVoicing voicings[4] = {
    { 243, 0.9, 0.09, 8000, 1700, 3, { 4000, -8, 2 }, { 4700, -18, 2.6 } },
    { 112, 0.273, 0.055, 7000, 1700, 3, { 4000, -6, 2 }, { 4500, -16, 2.6 } },
    { 850, 0.7, 1.0, 7500, 1700, 5, { 3600, -14, 1.3 }, { 4300, -24, 2 } },
    { 563, 20.8, 2.08, 7200, 3000, 2, { 4800, -9, 1.5 }, { 5000, -22, 1.5 } },
};

constexpr std::uint64_t combLengths[2] = { 523, 392 };   // read at 522 and 391
constexpr double combFeedback = 0.77;

// ---------------------------------------------------------------- body responses
//
// The body responses are generated, not measured: each is the impulse response of a
// cascade of second-order sections at the body modes of a flat-top guitar (air mode
// near 100 Hz, the top and back plate modes near 200-250 Hz, the higher plate modes
// at 360-950 Hz; one set per mode of the switch: dreadnought, jumbo, parlour, nylon).
// Every section is a cookbook peak, highpass or lowpass with its poles and zeros
// inside the unit circle, so the cascade is minimum phase: the energy comes first and
// the response starts on its first tap.
// - full (bank 1): the six modes as peaks of +15 dB falling by 2 dB per mode, each Q
//   chosen for a decay time constant of 160 samples, so the response rings through
//   most of its 512 taps; a 6 kHz lowpass.
// - thin (bank 0): a highpass at 120-150 Hz, a broad presence peak (2.4-3 kHz, +5 dB)
//   and a peak an octave above the fourth body mode (+3 dB); a 9 kHz lowpass: short.
// Rate classes 0 and 1 are designed at 44.1 and 48 kHz, class 2 at 96 kHz. Each
// response ends in a 32-tap half-cosine fade and is scaled so that its energy times
// the square of its input gain is 16 (an rms gain of 4 for the path).
constexpr double bodyModes[4][6] = { { 98, 196, 235, 390, 550, 800 },
                                     { 90, 180, 215, 360, 520, 760 },
                                     { 120, 240, 280, 450, 650, 950 },
                                     { 105, 205, 250, 420, 600, 880 } };
constexpr double classRates[3] = { 44100, 48000, 96000 };
constexpr double fullDecaySamples = 160;
constexpr int fadeTaps = 32;
constexpr double bodyPathGain = 4;

struct sectionDesign
{
    std::uint8_t mode;
    double frequency, dB, q;
};

void cascadeResponse(double fs, const std::vector<sectionDesign>& designs, double* out)
{
    std::fill(out, out + vorkBodyTaps, 0.0);
    out[0] = 1.0;
    for (const auto& d : designs)
    {
        VORK_BiquadSection<double> s;
        VORK_FilterBlock<double> block;
        vorkBiquad(s, block, fs, d.mode, d.frequency, std::pow(10.0, d.dB / 20.0), d.q, 1.0);
        for (int i = 0; i < vorkBodyTaps; ++i)
            out[i] = s.process(out[i]);
    }
}

template <typename T>
struct bodyBanks
{
    std::array<T, 2 * 12 * vorkBodyTaps> taps {};

    bodyBanks()
    {
        double h[vorkBodyTaps];
        for (int bank = 0; bank < 2; ++bank)
            for (int r = 0; r < 3; ++r)
                for (int m = 0; m < 4; ++m)
                {
                    const double fs = classRates[r];
                    std::vector<sectionDesign> designs;
                    if (bank == 1)
                    {
                        for (int i = 0; i < 6; ++i)
                        {
                            const double f = bodyModes[m][i];
                            designs.push_back(
                                { 4, f, 15.0 - 2.0 * i,
                                  std::max(0.5, juce::MathConstants<double>::pi * f * fullDecaySamples / fs) });
                        }
                        designs.push_back({ 0, 6000, 0, 0.7 });
                    }
                    else
                        designs = { { 1, 120.0 + 10.0 * m, 0, 0.55 },
                                    { 4, 2400.0 + 200.0 * m, 5, 0.9 },
                                    { 4, 2.0 * bodyModes[m][3], 3, 1.0 },
                                    { 0, 9000, 0, 0.7 } };
                    cascadeResponse(fs, designs, h);
                    for (int i = 0; i < fadeTaps; ++i)
                        h[vorkBodyTaps - 1 - i] *= 0.5 - 0.5 * std::cos(juce::MathConstants<double>::pi * i / fadeTaps);
                    double energy = 0;
                    for (double v : h)
                        energy += v * v;
                    const double scale = bodyPathGain / (inputGains[r][m] * std::sqrt(energy));
                    T* dst = taps.data() + ((bank * 3 + r) * 4 + m) * vorkBodyTaps;
                    for (int i = 0; i < vorkBodyTaps; ++i)
                        dst[i] = static_cast<T>(h[i] * scale);
                }
    }
};

template <typename T>
struct toneCurve
{
    VORK_BreakpointCurve<T> curve;

    toneCurve()
    {
        VORK_BreakpointCurve<T>::insert(curve, T(0), T(0));
        VORK_BreakpointCurve<T>::insert(curve, T(0.5), T(0.54));
        VORK_BreakpointCurve<T>::insert(curve, T(1), T(1));
    }
};

// The dip sets: a cookbook peak with pi rounded as voiced.
template <typename T>
void designDip(VORK_BiquadSection<T>& s, const dipDesign& d, T fs) noexcept
{
    const T w0 = T(2) * static_cast<T>(3.141592654) * static_cast<T>(d.frequency) / fs;
    const T sn = std::sin(w0), cs = std::cos(w0);
    const T A = std::pow(T(10), static_cast<T>(d.dB) / T(40));
    const T k1 = T(1) / (T(2) * static_cast<T>(d.q) * A), k2 = A / (T(2) * static_cast<T>(d.q));
    const T a0 = T(1) + k1 * sn;
    s.a1 = T(-2) * cs / a0;
    s.a2 = (T(1) - k1 * sn) / a0;
    s.b0 = (T(1) + k2 * sn) / a0;
    s.b1 = s.a1;
    s.b2 = (T(1) - k2 * sn) / a0;
}

}   // namespace

template <typename T>
const T* vorkBodyResponse(int bank, int rateClass, int mode) noexcept
{
    const int b = std::clamp(bank, 0, 1), r = std::clamp(rateClass, 0, 2), m = std::clamp(mode, 0, 3);
    return vorkCurvesOnce<bodyBanks<T>>().taps.data() + ((b * 3 + r) * 4 + m) * vorkBodyTaps;
}

template <typename T>
void VORK_AcousticSimChannel<T>::clear() noexcept
{
    lowCut.s = T(0);
    for (auto* s : { &combFeed, &top[0], &top[1], &top[2], &bandHigh, &bandLow, &dip, &mid })
        s->w1 = s->w2 = T(0);
    for (auto& line : combLines)
        clearCrossfadeDelayFrom(line, line);
    c1 = c2 = T(0);
    std::fill(std::begin(history), std::end(history), T(0));
    std::fill(std::begin(response), std::end(response), T(0));
    writePosition = refreshPosition = 0;
    fade = T(1);
}

template <typename T>
VORK_AcousticSim<T>::VORK_AcousticSim()
{
    this->initialiseBase();
    this->declareParameters(parameterTable());
    vorkCurvesOnce<bodyBanks<T>>();
    vorkCurvesOnce<toneCurve<T>>();
    auto& s = settings;
    s.sampleRate.set(T(44100));
    s.level.set(T(0.5));
    s.body.set(T(0.5));
    s.tone.set(T(0.5));
    s.mode.set(0);
    for (auto& c : channels)
    {
        c = VORK_AcousticSimChannel<T>();
        s.sampleRate.changed = true;
        updateChannel(c, 1);
        updateChannel(c, 1);
    }
}

template <typename T>
void VORK_AcousticSim<T>::prepare(T newSampleRate)
{
    settings.sampleRate.set(newSampleRate);
    // rebuilt here, where the comb lines may allocate, so that the samples before the
    // first tick do not run on the previous design
    updateChannel(channels[0], 4);
    VORK_MonoCore<VORK_AcousticSim<T>, T>::reset();
    this->startAtRate(newSampleRate);
}

template <typename T>
bool VORK_AcousticSim<T>::settingsChanged() noexcept
{
    auto& s = settings;
    if ((s.sampleRate.changed = vorkDiffers(s.sampleRate.target, s.sampleRate.current)))
        return true;
    bool any = false;
    for (auto* p : { &s.level, &s.body, &s.tone })
        if (vorkMoving(*p))
            p->changed = any = true;
    // a pending mode change (also one back to the current mode during a fade) is work
    if (s.mode.target != s.mode.current)
        s.mode.changed = true;
    return any || s.mode.changed;
}

template <typename T>
void VORK_AcousticSim<T>::applyMode(VORK_AcousticSimChannel<T>& c) noexcept
{
    auto& s = settings;
    const T fs = s.sampleRate.current;
    c.modeIndex = s.mode.current;
    const auto& v = voicings[std::min<int>(c.modeIndex, 3)];
    c.topGain = T(v.topGain);
    c.combGain = T(v.combGain);
    c.bandGain = T(v.bandGain);
    vorkBiquad(c.top[0], s.topBlock, fs, 1, T(v.topFrequency), T(1), T(0.7071), T(1));
    for (int i = 1; i < 3; ++i)
        VORK_FilterBlock<T>::copyState(c.top[i], c.top[0]);
    vorkBiquad(c.bandHigh, s.bandHighBlock, fs, 1, T(v.bandFrequency), T(1), T(v.bandQ), T(1));
    vorkBiquad(c.bandLow, s.bandLowBlock, fs, 0, T(v.bandFrequency), T(1), T(v.bandQ), T(1));
    designDip(c.dip1, v.dip1, fs);
    designDip(c.dip2, v.dip2, fs);
    s.level.changed = s.body.changed = s.tone.changed = true;
}

template <typename T>
void VORK_AcousticSim<T>::updateChannel(VORK_AcousticSimChannel<T>& c, std::uint64_t period) noexcept
{
    auto& s = settings;
    if (s.sampleRate.changed)
    {
        s.sampleRate.takeOver();
        const T fs = s.sampleRate.current;
        c.rateClass = fs == T(44100) ? 0 : (fs == T(48000) ? 1 : 2);
        vorkTakeOver(s.level, s.body, s.tone, s.mode);
        s.level.changed = s.body.changed = s.tone.changed = s.mode.changed = true;
        c.modeIndex = 0;
        vorkFirstOrder(c.lowCut, s.lowCutBlock, fs, 1, T(50), T(1), T(1));
        vorkBiquad(c.combFeed, s.combFeedBlock, fs, 0, T(67), T(1), T(0.7071), T(1));
        vorkBiquad(c.mid, s.midBlock, fs, 4, T(1465), T(1), T(1), T(1));
        for (int i = 0; i < 2; ++i)
        {
            VORK_CrossfadeDelayConfig<T> config;
            config.sampleRate = VORK_WatchedValue<T>(fs);
            config.length = VORK_WatchedValue<std::uint64_t>(combLengths[i]);
            config.fadeTime = VORK_WatchedValue<T>(T(0.2));
            VORK_CrossfadeDelay<T>::configure(c.combLines[i], config);
        }
        s.fadeLength = std::max<std::uint64_t>(1, vorkNearestCount(0.1 * static_cast<double>(fs)));
        s.smoothing.period = 0;
    }
    if (s.smoothing.period != period)
        VORK_SmoothingCoefs<T>::compute(s.smoothing, s.sampleRate.current, period, T(0.1));
    if (s.mode.changed)
    {
        const T increment = T(1) / static_cast<T>(s.fadeLength);
        if (c.fading && c.fadeIncrement < T(0))
        {
            // fading in: the change waits
        }
        else if (s.mode.target == s.mode.current)
        {
            c.fading = false;
            c.fade = T(1);
            applyMode(c);
            s.mode.changed = false;
        }
        else if (c.fading)
        {
            if (std::fabs(c.fade) < vorkEpsilon<T>)
            {
                s.mode.takeOver();
                applyMode(c);
                c.fadeIncrement = -increment;
                s.mode.changed = false;
            }
        }
        else
        {
            c.fadeIncrement = increment;
            c.fading = true;
        }
    }
    if (vorkStepGlide(s.smoothing, s.level))
        c.level = s.level.current;
    bool midChanged = false;
    if (vorkStepGlide(s.smoothing, s.body))
    {
        const T B = c.body = s.body.current;
        vorkRetune(s.midBlock.q, T(1) + T(3) * B);
        const T h = B > T(0.5) ? T(1) - B : B;
        c.curveFactor = T(1) - T(2.48) * h * h * h;
        const T m = (T(1) - B) * (T(1) - B);
        c.weight = T(1) - m;
        c.dip.a1 = m * c.dip1.a1 + (T(1) - m) * c.dip2.a1;
        c.dip.a2 = m * c.dip1.a2 + (T(1) - m) * c.dip2.a2;
        c.dip.b0 = m * c.dip1.b0 + (T(1) - m) * c.dip2.b0;
        c.dip.b1 = m * c.dip1.b1 + (T(1) - m) * c.dip2.b1;
        c.dip.b2 = m * c.dip1.b2 + (T(1) - m) * c.dip2.b2;
        s.tone.changed = true;
        midChanged = true;
    }
    if (s.tone.changed)
    {
        s.tone.takeOver();
        const T t = VORK_BreakpointCurve<T>::lookup(s.tone.current, vorkCurvesOnce<toneCurve<T>>().curve);
        c.topFactor = t * t * c.topGain;
        c.bandFactor = t * t * c.weight * c.bandGain;
        vorkRetune(s.midBlock.gain, T(1) - T(0.6) * t);
        midChanged = true;
    }
    if (midChanged)
        VORK_FilterBlock<T>::update(c.mid, s.midBlock, 1);
}

template <typename T>
T VORK_AcousticSim<T>::processChannel(T x) noexcept
{
    auto& c = channels[0];
    if (c.fading)
    {
        c.fade = std::clamp(c.fade - c.fadeIncrement, T(0), T(1));
        if (std::fabs(c.fade - T(1)) < vorkEpsilon<T>)
            c.fading = false;
    }
    const T g = c.fade;
    const int mode = std::min<int>(c.modeIndex, 3);
    const T xi = x * g * static_cast<T>(inputGains[c.rateClass][mode]);
    const T H = c.top[2].process(c.top[1].process(c.top[0].process(xi)));
    const T bp = c.bandLow.process(c.bandHigh.process(xi));
    const T a = c.lowCut.process(xi);

    const T l = c.combFeed.process(a);
    auto& line1 = c.combLines[0];
    auto& line2 = c.combLines[1];
    c.c1 = denormalGuard(l + T(combFeedback) * g * line1.read(combLengths[0] - 1));
    c.c2 = denormalGuard(l + T(combFeedback) * g * line2.read(combLengths[1] - 1));
    line1.write(c.c1);
    line1.advance();
    line2.write(c.c2);
    line2.advance();

    c.writePosition = c.writePosition == 0 ? vorkBodyTaps - 1 : c.writePosition - 1;
    c.history[c.writePosition] = a;
    c.refreshPosition = c.refreshPosition == vorkBodyTaps - 1 ? 0 : c.refreshPosition + 1;
    {
        const T* A = vorkBodyResponse<T>(0, c.rateClass, mode);
        const T* B = vorkBodyResponse<T>(1, c.rateClass, mode);
        const int k = c.refreshPosition;
        c.response[k] = (T(1) - c.weight) * A[k] + c.weight * B[k];
    }
    // the convolution in two runs split where the history wraps, four partial sums each
    const int first = vorkBodyTaps - c.writePosition;
    T sums[4] {};
    const T* newest = c.history + c.writePosition;
    int j = 0;
    for (; j + 4 <= first; j += 4)
        for (int k = 0; k < 4; ++k)
            sums[k] += c.response[j + k] * newest[j + k];
    for (; j < first; ++j)
        sums[0] += c.response[j] * newest[j];
    const T* wrapped = c.response + first;   // tap first + i meets history sample i
    const int rest = vorkBodyTaps - first;
    int i = 0;
    for (; i + 4 <= rest; i += 4)
        for (int k = 0; k < 4; ++k)
            sums[k] += wrapped[i + k] * c.history[i + k];
    for (; i < rest; ++i)
        sums[1] += wrapped[i] * c.history[i];
    const T y = (sums[0] + sums[1]) + (sums[2] + sums[3]);

    const T P = c.mid.process(c.dip.process(y));
    return ((P + c.topFactor * H + c.bandFactor * bp) * c.curveFactor + (c.c1 + c.c2) * T(4) * c.combGain * c.body)
           * c.level * g * T(0.3);
}

template <typename T>
VORK_KnobTable<VORK_AcousticSim<T>> VORK_AcousticSim<T>::parameterTable()
{
    using C = VORK_AcousticSim<T>;
    static constexpr VORK_KnobOf<C> rows[] = {
        // a plain factor, bounded to +40 dB so the output stays finite
        { "fLevel", [](C& c, T v) { c.settings.level.set(std::clamp(v, T(-100), T(100))); }, "Level", 0.5, 0.0, 2.0,
          "x" },
        // a blend: outside 0..1 the dip blend is no longer stable
        { "fBody", [](C& c, T v) { c.settings.body.set(std::clamp(v, T(0), T(1))); }, "Depth", 0.5, 0.0, 1.0 },
        { "fTone", [](C& c, T v) { c.settings.tone.set(v); }, "Tone", 0.5, 0.0, 1.0 },
        { "iMode",
          [](C& c, T v) {
              // four modes only; a repeated value starts no fade
              const auto m = static_cast<std::uint8_t>(std::clamp<T>(std::trunc(v), T(0), T(3)));
              if (m != c.settings.mode.target)
                  c.settings.mode.set(m);
          },
          "Body", 0, 0, 3 },
    };
    return rows;
}

template const float* vorkBodyResponse<float>(int, int, int) noexcept;
template const double* vorkBodyResponse<double>(int, int, int) noexcept;
template struct VORK_AcousticSimChannel<float>;
template struct VORK_AcousticSimChannel<double>;
template class VORK_AcousticSim<float>;
template class VORK_AcousticSim<double>;
