#include "common/vork/dyn/VORK_DynUtility.h"
#include "common/vork/drive/VORK_DriveShared.h"
#include <algorithm>
#include <cmath>

namespace
{
// The taper and the bass curves below are the model's design data, typed in as given.
// The volume pedal's audio taper, (position, gain).
constexpr float taperX[13] = { 0.0f,  0.055f, 0.11f,  0.22f, 0.33f,  0.44f, 0.55f,
                               0.66f, 0.77f,  0.825f, 0.88f, 0.935f, 1.0f };
constexpr float taperY[13] = { 0.0f,    0.001f,   0.0090157f, 0.01216186f, 0.017579f, 0.023988f, 0.04315f,
                               0.1047f, 0.23174f, 0.44668f,   0.6998f,     0.912f,    1.0f };

// The bass EQ's centre-frequency curves, (knob value, Hz) as voiced: the first point
// of each sits at 1, so above 1.111111 the curve falls back towards its low end.
constexpr double bassCurvePoints[2][10][2] = {
    { { 1, 120 },
      { 8.888888, 140 },
      { 7.777777, 250 },
      { 6.666666, 450 },
      { 5.555555, 600 },
      { 4.444444, 800 },
      { 3.333333, 1140 },
      { 2.222222, 2000 },
      { 1.111111, 5000 },
      { 0, 6000 } },
    { { 1, 200 },
      { 8.888888, 250 },
      { 7.777777, 440 },
      { 6.666666, 770 },
      { 5.555555, 1000 },
      { 4.444444, 1300 },
      { 3.333333, 2000 },
      { 2.222222, 3600 },
      { 1.111111, 9200 },
      { 0, 10400 } },
};
// Cut at the centre and Q of each kind.
constexpr double bassCut[2][2] = { { 0.31622776, 1.0 }, { 0.1, 2.0 } };
constexpr std::uint8_t peakingMode = 4;

template <typename T>
struct bassCurves
{
    VORK_BreakpointCurve<T> curves[2];

    bassCurves()
    {
        for (int k = 0; k < 2; ++k)
            for (const auto& p : bassCurvePoints[k])
                VORK_BreakpointCurve<T>::insert(curves[k], static_cast<T>(p[0]), static_cast<T>(p[1]));
    }
};

}   // namespace

// ---------------------------------------------------------------- volume pedal

template <typename T>
void VolumeGainStage<T>::update(T& out, std::uint64_t n) noexcept
{
    if (sampleRate.changed)
    {
        sampleRate.takeOver();
        gain.takeOver();
        out = gain.current;
        coefs.period = 0;
    }
    if (coefs.period != n)
        VORK_SmoothingCoefs<T>::compute(coefs, sampleRate.current, n, T(0.125));
    if (vorkStepGlide(coefs, gain))
        out = gain.current;
}

template <typename T>
T VORK_Volume<T>::gainLaw(T volume, T minVolume, bool linear) noexcept
{
    const T a = (T(1) - minVolume) * volume + minVolume;
    if (linear)
        return a;
    // the taper is evaluated in single precision in both builds
    const float af = static_cast<float>(a);
    for (int k = 0; k < 12; ++k)
        if (taperX[k] <= af && af <= taperX[k + 1])
        {
            const float t = (taperX[k + 1] - af) / (taperX[k + 1] - taperX[k]);
            return static_cast<T>(t * taperY[k] + (1.0f - t) * taperY[k + 1]);
        }
    return static_cast<T>(af);
}

template <typename T>
VORK_Volume<T>::VORK_Volume()
{
    this->initialiseBase();
    this->declareParameters(parameterTable());
    stage.gain.set(gainLaw(volume, minVolume, linear));
    stage.sampleRate.changed = true;
    stage.update(gain, 1);
    stage.update(gain, 1);
}

template <typename T>
void VORK_Volume<T>::prepare(T newSampleRate)
{
    stage.sampleRate.set(newSampleRate);
    // the gain takes its target at once: a prepared pedal plays as a fresh one
    stage.update(gain, 4);
    this->startAtRate(newSampleRate);
}

template <typename T>
void VORK_Volume<T>::controlUpdate() noexcept
{
    if (! this->controlTick())
        return;
    stage.sampleRate.changed = vorkDiffers(stage.sampleRate.target, stage.sampleRate.current);
    if (! stage.sampleRate.changed)
        stage.gain.changed = vorkMoving(stage.gain);
    if (stage.sampleRate.changed || stage.gain.changed)
        stage.update(gain, 4);
}

template <typename T>
void VORK_Volume<T>::processMono(T& x)
{
    controlUpdate();
    x = x * gain;
}

template <typename T>
void VORK_Volume<T>::processStereo(T& left, T& right)
{
    const T s = left + right;
    controlUpdate();
    left = right = s * gain * T(0.5);
}

template <typename T>
VORK_KnobTable<VORK_Volume<T>> VORK_Volume<T>::parameterTable()
{
    using C = VORK_Volume<T>;
    // each control moves the one gain the three give
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fVolume",
          [](C& c, T v) {
              c.volume = v;
              c.stage.gain.set(gainLaw(c.volume, c.minVolume, c.linear));
          },
          "Volume", 1.0, 0.0, 1.2 },
        { "fMinVolume",
          [](C& c, T v) {
              c.minVolume = v;
              c.stage.gain.set(gainLaw(c.volume, c.minVolume, c.linear));
          },
          "MinVolume", 0.0, 0.0, 1.0 },
        { "iLinear",
          [](C& c, T v) {
              c.linear = v != T(0);
              c.stage.gain.set(gainLaw(c.volume, c.minVolume, c.linear));
          },
          "Linear", 0, 0, 1 },
    };
    return rows;
}

template struct VolumeGainStage<float>;
template struct VolumeGainStage<double>;
template class VORK_Volume<float>;
template class VORK_Volume<double>;

// ---------------------------------------------------------------- simple bass EQ

template <typename T>
T VORK_Bass_EQ<T>::centreFrequency(std::uint8_t kind, T position) noexcept
{
    return VORK_BreakpointCurve<T>::lookup(position, vorkCurvesOnce<bassCurves<T>>().curves[kind == 1 ? 1 : 0]);
}

template <typename T>
T VORK_Bass_EQ<T>::levelGain(T level) noexcept
{
    return T(26) * level >= T(-179.9) ? std::pow(T(10), T(1.3) * level - T(1)) : T(0);
}

template <typename T>
VORK_Bass_EQ<T>::VORK_Bass_EQ()
{
    this->initialiseBase();
    this->declareParameters(parameterTable());
    vorkCurvesOnce<bassCurves<T>>();
    auto& s = settings;
    s.block = VORK_FilterBlock<T>(T(44100), 0, T(3500), T(1), T(0.7071), T(1));
    s.sampleRate.set(T(44100));
    s.kind.set(0);
    s.frequency.set(static_cast<T>(1.0 / 3.0));
    s.level.set(static_cast<T>(10.0 / 13.0));
    for (int i = 0; i < 2; ++i)
    {
        s.sampleRate.changed = true;
        updateChannel(1);
        updateChannel(1);
    }
}

template <typename T>
void VORK_Bass_EQ<T>::prepare(T newSampleRate)
{
    settings.sampleRate.set(newSampleRate);
    clearState();
    // designed for the new rate at once, so the samples before the first tick do not run
    // on the previous design
    updateChannel(4);
    this->startAtRate(newSampleRate);
}

template <typename T>
void VORK_Bass_EQ<T>::clearState()
{
    for (auto& c : channels)
        c.w1 = c.w2 = T(0);
}

template <typename T>
void VORK_Bass_EQ<T>::controlUpdate() noexcept
{
    if (! this->controlTick())
        return;
    auto& s = settings;
    if ((s.sampleRate.changed = s.sampleRate.changed || vorkDiffers(s.sampleRate.target, s.sampleRate.current))
        || (s.kind.changed = s.kind.target != s.kind.current) || (s.frequency.changed = vorkMoving(s.frequency))
        || (s.level.changed = vorkMoving(s.level)))
        updateChannel(4);
}

template <typename T>
void VORK_Bass_EQ<T>::updateChannel(std::uint64_t period) noexcept
{
    auto& s = settings;
    auto& b = s.block;
    if (s.sampleRate.changed)
    {
        vorkTakeOver(s.sampleRate, s.kind, s.level, s.frequency);
        const int k = s.kind.current == 1 ? 1 : 0;
        b = VORK_FilterBlock<T>(s.sampleRate.current, peakingMode, centreFrequency(s.kind.current, s.frequency.current),
                                T(bassCut[k][0]), T(bassCut[k][1]), levelGain(s.level.current));
        channels[0].w1 = channels[0].w2 = T(0);
        VORK_FilterBlock<T>::update(channels[0], b, 1);
        s.smoothing.period = 0;
    }
    if (s.smoothing.period != period)
        VORK_SmoothingCoefs<T>::compute(s.smoothing, s.sampleRate.current, period, T(0.125));
    if (! s.kind.changed && ! s.frequency.changed && ! s.level.changed)
        return;
    s.kind.takeOver();
    vorkStepGlide(s.smoothing, s.level);
    vorkStepGlide(s.smoothing, s.frequency);
    const int k = s.kind.current == 1 ? 1 : 0;
    vorkRetune(b.frequency, centreFrequency(s.kind.current, s.frequency.current));
    vorkRetune(b.gain, T(bassCut[k][0]));
    vorkRetune(b.q, T(bassCut[k][1]));
    vorkRetune(b.outputGain, levelGain(s.level.current));
    VORK_FilterBlock<T>::update(channels[0], b, 1);
}

template <typename T>
VORK_KnobTable<VORK_Bass_EQ<T>> VORK_Bass_EQ<T>::parameterTable()
{
    using C = VORK_Bass_EQ<T>;
    static constexpr VORK_KnobOf<C> rows[] = {
        // bounded so that the output factor stays finite (+60 dB at most); declared up to
        // +12 dB (26 x value - 20 dB), above which a guitar goes past full scale
        { "fLevel", [](C& c, T v) { c.settings.level.set(std::min(v, T(80.0 / 26.0))); }, "Level", 0.7692307692307693,
          0.0, 32.0 / 26.0 },
        // the position runs down the band: the face turns it round, so that turning up moves
        // the cut up
        { "fFrequency", [](C& c, T v) { c.settings.frequency.set(v); }, "Frequency", 0.3333333333333333, 0.0, 10.0, "%",
          true },
        // only the two kinds exist: any other value is the wide cut
        { "iKind", [](C& c, T v) { c.settings.kind.set(vorkModeByte(v) == 1 ? 1 : 0); }, "Deep", 0, 0, 1 },
    };
    return rows;
}

template class VORK_Bass_EQ<float>;
template class VORK_Bass_EQ<double>;
