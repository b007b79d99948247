/*
 * Maps a mode number and the knobs onto the block settings of a float reverb engine, and answers
 * the text and value queries about them. Two constant tables are merged once into records laid out
 * by reverb11Field; the knobs scale or shift copies of a record's values and leave the record
 * alone. The setters only store targets. At the control tick needsUpdate tells whether one has
 * moved, and update then writes the affected fields to the block and has the engine apply them. A
 * new rate or mode rewrites every field, a knob only its own.
 */
#include "common/vork/reverb/VORK_Reverb11.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include "common/vork/core/VORK_Tables.h"
#include <algorithm>
#include <array>
#include <cmath>

// The Duzivi reverb's core: parameters, the mode table and the control-rate mapping of
// mode and knobs onto the engine's block settings.
namespace
{
namespace F = reverb11Field;
constexpr float epsilon = vorkEpsilon<float>;

// The mode rows are the model's design data, typed in as given.
// The mode table in two halves, rows in mode order: ER pattern, ER time scale, ER pre-delay
// (ms), ER level, decay (s), size, diffusion, spread, shape, tank pre-delay (ms), tank level;
const float modeRooms[reverb11ModeCount][11] = {
    { 16, 0.26f, 0.0021f, 1, 0.3033f, 10.9f, 0.74f, 0.63f, 0.35f, 0.0125f, 1 },
    { 6, 0.36f, 0, 1, 0.221f, 6.9f, 0.32f, 0.63f, 0.35f, 0.0048f, 0.582f },
    { 2, 1, 0, 0.724f, 0.564f, 19, 0.65f, 0.72f, 0.4f, 0.0126f, 0.462f },
    { 2, 0.92f, 0, 0.759f, 0.823f, 9, 0.81f, 0.58f, 0.41f, 0.011f, 1 },
    { 2, 1, 0, 0.442f, 1, 19, 0.9f, 0.25f, 0.18f, 0, 1 },
    { 5, 1, 0.0021f, 0.221f, 0.6353f, 7.3f, 0.64f, 0.55f, 0.46f, 0.0135f, 1 },
    { 2, 1, 0, 0.724f, 1.1f, 19, 0.65f, 0.72f, 0.401f, 0.0168f, 0.462f },
    { 8, 1, 0, 0.359f, 1, 10.9f, 0.65f, 0.4f, 0.41f, 0.0261f, 1 },
    { 8, 1, 0, 0.389f, 0.9437f, 10.9f, 0.81f, 0.65f, 0.41f, 0.0261f, 1 },
    { 4, 0.95f, 0.0021f, 1, 0.7332f, 14.8f, 0.91f, 0.63f, 0.57f, 0.0167f, 0.724f },
    { 4, 1, 0, 1, 1.9f, 19.5f, 0.97f, 0.63f, 0.57f, 0.0462f, 0.38f },
    { 4, 1, 0, 1, 2.2f, 23.5f, 0.97f, 0.63f, 0.74f, 0.042f, 0.5495f },
    { 7, 0.95f, 0, 0.582f, 2, 20.9f, 0.83f, 0.7f, 0.47f, 0.0261f, 1 },
    { 7, 1, 0, 0.631f, 1.7f, 30.6f, 1, 0.7f, 0.49f, 0.0261f, 1 },
    { 7, 1, 0, 0.537f, 1.7f, 15.5f, 0.83f, 0.65f, 0.49f, 0.0261f, 1 },
    { 9, 1, 0, 0.398f, 2.4f, 31, 0.71f, 0.66f, 0.21f, 0, 1 },
    { 10, 1, 0, 0.407f, 2.6f, 38, 0.8f, 0.97f, 0.38f, 0.03f, 1 },
    { 11, 1, 0.0126f, 1, 2.5f, 27.7f, 0.86f, 0.58f, 0.57f, 0.0408f, 0.4519f },
    { 12, 0.11f, 0, 0.631f, 1.2f, 18, 0.99f, 0.2f, 0, 0.002f, 1 },
    { 0, 1, 0, 0, 1.5f, 20.5f, 0.87f, 0.47f, 0.36f, 0, 1 },
    { 0, 1, 0, 0, 1.8f, 24.6f, 0.89f, 0.65f, 0.46f, 0, 1 },
    { 7, 1, 0, 0.631f, 6, 34.6f, 1, 0.7f, 0.49f, 0.0261f, 1 },
    { 10, 1, 0, 0.407f, 10, 38, 0.8f, 0.97f, 0.38f, 0.03f, 1 },
    { 18, 1, 0, 1, 0.3f, 9, 0.72f, 0.2f, 0, 0, 0.3f },
    { 2, 0.8f, 0, 1, 0.221f, 6.9f, 0.66f, 0.73f, 0.55f, 0.0028f, 0.2f },
};

// tank damping, low and high crossover (Hz), low, mid and high decay factors, output low-pass,
// EQ low and high corners (Hz), EQ low, mid and high gains.
const float modeTanks[reverb11ModeCount][12] = {
    { 4700, 484, 3100, 1, 1.3f, 1, 5800, 1100, 4400, 0.724436f, 1, 1 },
    { 3000, 484, 3100, 1, 1.3f, 1.1f, 4000, 1100, 4400, 0.9772372f, 0.8511381f, 1 },
    { 3000, 530.7f, 3700, 1, 1, 1, 5400, 498, 3300, 1, 1, 0.3981072f },
    { 7800, 484, 3100, 1.2f, 1, 0.769f, 6200, 707.4f, 4200, 1, 1, 1 },
    { 3800, 752, 3400, 1.2f, 1.2f, 1, 6600, 498, 3300, 1.109175f, 1, 1 },
    { 5600, 585.1f, 4400, 1.1f, 1.2f, 0.833f, 7300, 1200, 4000, 0.8511381f, 1.01158f, 0.8912509f },
    { 3200, 530.7f, 3100, 1, 1, 1, 6600, 498, 3300, 1, 1, 0.6606935f },
    { 8900, 484, 3100, 1, 1.3f, 1.1f, 6200, 707.4f, 4200, 1, 1.059254f, 1 },
    { 7200, 484, 3100, 1.2f, 1, 0.91f, 7800, 707.4f, 4200, 0.8511381f, 1, 1 },
    { 5600, 484, 3100, 1, 1.3f, 1, 4800, 1100, 4400, 0.9332543f, 1, 1 },
    { 4500, 650.2f, 3100, 1, 1, 1, 5700, 391.9f, 4400, 1.258925f, 0.724436f, 1 },
    { 5200, 650.2f, 3100, 1.1f, 1, 1, 6200, 240.1f, 469.4f, 0.7852356f, 1.01158f, 1 },
    { 8300, 430, 3100, 1.1f, 0.91f, 0.833f, 8300, 930.5f, 2500, 1, 0.8912509f, 1 },
    { 5200, 430, 3100, 1, 1, 1, 2800, 430, 3100, 1, 1, 1.109175f },
    { 10500, 383.8f, 3100, 1.2f, 1, 1, 10500, 430, 3100, 1, 1, 1 },
    { 3600, 752, 2500, 1, 1.4f, 1, 3400, 498, 3300, 1, 1, 1 },
    { 2700, 370.3f, 1000, 1.1f, 2, 1.6f, 2500, 498, 3300, 1, 1, 1 },
    { 5800, 1100, 4500, 1.3f, 1, 1, 5700, 1200, 4000, 1.202264f, 1, 1 },
    { 10100, 885, 2500, 1.1f, 1.8f, 1, 15900, 498, 3300, 1, 1, 1 },
    { 22000, 430, 3100, 1, 1, 1, 13500, 430, 3100, 1, 1, 1 },
    { 13500, 430, 3100, 1, 1, 1.2f, 22000, 1100, 5100, 1.035142f, 1.202264f, 1 },
    { 5200, 430, 3100, 1, 1, 1, 2800, 430, 3100, 1, 1, 1.109175f },
    { 2700, 370.3f, 1000, 1.1f, 2, 1.6f, 2500, 498, 3300, 1, 1, 1 },
    { 3000, 484, 3100, 1.2f, 1, 1, 6000, 200, 8400, 0.7762471f, 1, 0.7943282f },
    { 3000, 484, 3100, 1, 1.3f, 1.1f, 4000, 1100, 4400, 0.9772372f, 0.8511381f, 1 },
};

using modeRecord = std::array<float, F::count>;

// The records in field order (reverb11Field); the mix is always replaced by the knob.
const std::array<modeRecord, reverb11ModeCount>& modeRecords()
{
    // The lambda runs on the first call only, and later calls return the same array, so a row
    // pointer handed out by reverb11ModeRecord stays valid while the program runs.
    static const auto records = [] {
        std::array<modeRecord, reverb11ModeCount> r {};
        for (int m = 0; m < reverb11ModeCount; ++m)
        {
            // Neither table row is in field order: the last two columns of the first row belong
            // between columns 6 and 7 of the second. The copies fill fields 0 to 8, 9 to 14, 15,
            // 16, 17 to 22 and 23, which is all 24, so a field added to the enum needs its own
            // source here.
            const float* a = modeRooms[m];
            const float* b = modeTanks[m];
            auto& x = r[static_cast<std::size_t>(m)];
            std::copy(a, a + 9, x.begin());                      // ER pattern .. shape
            std::copy(b, b + 6, x.begin() + F::tankDampingHz);   // damping .. high factor
            x[F::tankPreDelayMs] = a[9];
            x[F::tankLevel] = a[10];
            std::copy(b + 6, b + 12, x.begin() + F::outputLowpassHz);
            x[F::mix] = 0.4f;
        }
        return r;
    }();
    return records;
}

// Shared by the decay and tone knobs. A knob at its middle gives a factor of 1 and so plays the
// mode's own value, and the two ends halve and double it.
const VORK_BreakpointCurve<float>& scaleCurve()
{
    static const VORK_BreakpointCurve<float> curve = [] {
        VORK_BreakpointCurve<float> c;
        VORK_BreakpointCurve<float>::insert(c, 0.0f, 0.5f);
        VORK_BreakpointCurve<float>::insert(c, 0.5f, 1.0f);
        VORK_BreakpointCurve<float>::insert(c, 1.0f, 2.0f);
        return c;
    }();
    return curve;
}

// built at start-up, so that the audio thread never builds them
[[maybe_unused]] const bool tablesBuilt = (scaleCurve(), reverb11ModeNames(), modeRecords(), true);

// A NaN on either side compares as no difference, so it does not trigger an update.
bool differs(float a, float b) noexcept
{
    return std::fabs(a - b) > epsilon;
}

// Keeps a corner frequency just under half the sample rate, beyond which a digital filter has no
// valid design. Mode 19 has a tank damping of 22000 Hz; with the tone at 1 it doubles to 44000 Hz,
// and at a rate of 44100 Hz it is held at about 22049.6 Hz.
float toneLimited(float hz, float fs) noexcept
{
    return std::min(hz, 0.49999f * fs);
}
}   // namespace

// The range test comes before the indexing, so a byte from 25 to 255 reads row 0 and not past the
// array. The result points to F::count floats owned by the static records; callers copy from it
// and do not free it.
const float* reverb11ModeRecord(std::uint8_t mode) noexcept
{
    return modeRecords()[mode >= 1 && mode < reverb11ModeCount ? mode : 0].data();
}

const juce::StringArray& reverb11ModeNames()
{
    // The names stand in the row order of the mode tables and are indexed by the same number, so a
    // row that is added or moved there must be added or moved here too.
    static const juce::StringArray names = {
        "Echo Room Short",   "Studio",        "Small Room",     "Jazz Club",
        "Small Music Club",  "Garage",        "Medium Room",    "Medium Tiled Room",
        "Medium Wood Room",  "Small Theater", "Medium Theater", "Big Theater",
        "Rich Hall",         "Concert Hall",  "Bright Hall",    "Church",
        "Cathedral",         "Arena",         "Small Plate",    "Medium Plate",
        "Long Plate",        "Extra Long 1",  "Extra Long 2",   "Early Reflection 1",
        "Early Reflection 2"
    };
    return names;
}

float reverb11Scale(float x) noexcept
{
    return VORK_BreakpointCurve<float>::lookup(x, scaleCurve());
}

// ---------------------------------------------------------------- control step

bool VORK_Reverb11Settings::needsUpdate() noexcept
{
    // Rate and mode come first because their update takes over all the other controls as well. The
    // test ends at the first control that moved: if decay and tone move together, decay is taken
    // at this tick and tone at the next.
    if (vorkRateOrModeMoved(sampleRate, mode))
        return true;
    for (auto* v : { &decay, &tone })
    {
        v->changed = differs(v->target, v->current);
        if (v->changed)
            return true;
    }
    // The steps left count as a change too, so that updates keep coming until a glide has ended,
    // even when its value is already within the threshold of the target.
    preDelay.changed = preDelay.stepsLeft > 0 || differs(preDelay.target, preDelay.current);
    if (preDelay.changed)
        return true;
    mix.changed = mix.stepsLeft > 0 || differs(mix.target, mix.current);
    return mix.changed;
}

void VORK_Reverb11Engine::update(VORK_Reverb11Engine& engine, VORK_Reverb11Settings& s, std::uint64_t period)
{
    auto& b = s.block;
    if (s.sampleRate.changed || s.mode.changed)
    {
        // All the controls are taken over before the record is built, since the lines below read
        // their current values. A pre-delay or mix still gliding ends on its target here.
        vorkTakeOver(s.sampleRate, s.mode, s.decay, s.tone, s.preDelay, s.mix);
        const float fs = s.sampleRate.current;
        const float* R = reverb11ModeRecord(s.mode.current);
        float r[F::count];
        // The record is shared and constant, so the knobs are worked into a local copy. The
        // products read from R, the untouched row: with mode 1 and the decay knob at 1, the decay
        // field becomes 2 * 0.221 = 0.442.
        std::copy(R, R + F::count, r);
        r[F::decay] = reverb11Scale(s.decay.current) * R[F::decay];
        r[F::tankDampingHz] = toneLimited(reverb11Scale(s.tone.current) * R[F::tankDampingHz], fs);
        r[F::outputLowpassHz] = toneLimited(reverb11Scale(s.tone.current) * R[F::outputLowpassHz], fs);
        r[F::erPreDelayMs] = R[F::erPreDelayMs] + s.preDelay.current;
        r[F::tankPreDelayMs] = R[F::tankPreDelayMs] + s.preDelay.current;
        r[F::mix] = s.mix.current;
        // The watched values are replaced outright instead of going through write, which would
        // skip a field whose target is already equal.
        b.sampleRate = VORK_WatchedValue<float>(fs);
        for (int i = 0; i < F::count; ++i)
            b.field[i] = VORK_WatchedValue<float>(r[i]);
        engine.apply(b);
        // Zero differs from the period in use, so the smoothing coefficients are computed again
        // just below for what may be a new sample rate.
        s.smoothing.period = 0;
    }
    const float fs = s.sampleRate.current;
    const float* R = reverb11ModeRecord(s.mode.current);
    if (s.smoothing.period != period)
        VORK_SmoothingCoefs<float>::compute(s.smoothing, fs, period, 0.125f);
    if (s.decay.changed)
    {
        s.decay.takeOver();
        // The factor is applied to the mode's own value and not to the field's present one, so
        // repeated knob moves do not pile up.
        b.write(F::decay, reverb11Scale(s.decay.current) * R[F::decay]);
        engine.apply(b);
    }
    if (s.tone.changed)
    {
        s.tone.takeOver();
        // One knob moves two filters, the damping inside the tank and the low-pass at the output.
        // Each product is limited on its own, so one can reach the ceiling while the other still
        // follows the knob.
        const float c = reverb11Scale(s.tone.current);
        b.write(F::tankDampingHz, toneLimited(c * R[F::tankDampingHz], fs));
        b.write(F::outputLowpassHz, toneLimited(c * R[F::outputLowpassHz], fs));
        engine.apply(b);
    }
    // The glides are stepped on every update, whatever caused it, so a decay or tone move does not
    // hold up a running pre-delay or mix. Both pre-delay fields get the same shift, which keeps
    // the mode's distance between early reflections and tank.
    if (vorkStepGlide(s.smoothing, s.preDelay))
    {
        b.write(F::erPreDelayMs, R[F::erPreDelayMs] + s.preDelay.current);
        b.write(F::tankPreDelayMs, R[F::tankPreDelayMs] + s.preDelay.current);
        engine.apply(b);
    }
    if (vorkStepGlide(s.smoothing, s.mix))
    {
        b.write(F::mix, s.mix.current);
        engine.apply(b);
    }
}

// ---------------------------------------------------------------- core

VORK_Reverb11::VORK_Reverb11()
{
    initialiseBase();
    declareParameters(parameterTable());
    // a text control: its default is the name of the mode
    addParameter("iReverbList", reverb11ModeNames()[1]);
    // The rate, the mode, listIndex and the default text above must describe the same start state:
    // mode 1, whose name is the text control's default.
    settings.sampleRate = VORK_WatchedValue<float>(44100.0f);
    settings.mode = VORK_WatchedValue<std::uint8_t>(1);
    listIndex = 1;
    // Room is reserved ahead of the first update, because that update already sizes the lines for
    // the mode.
    engine.reserve(44100.0f);
    VORK_Reverb11Engine::update(engine, settings, 1);
}

VORK_KnobTable<VORK_Reverb11> VORK_Reverb11::parameterTable()
{
    using C = VORK_Reverb11;
    // The setters only store targets, so a knob move costs nothing until the next control tick.
    // The pre-delay is clamped in its setter as well, so the limit holds for a value outside the
    // row's range.
    static constexpr VORK_KnobOf<C> rows[] = {
        { "fDecay", [](C& c, float v) { c.settings.decay.set(v); }, "Decay", 0.5, 0.0, 1.0 },
        { "fTone", [](C& c, float v) { c.settings.tone.set(v); }, "Tone", 0.5, 0.0, 1.0 },
        { "fPreDelay", [](C& c, float v) { c.settings.preDelay.set(std::clamp(v, 0.0f, maxPreDelayMs)); }, "PreDelay",
          20.0, 0.0, maxPreDelayMs, "ms" },
        { "fMix", [](C& c, float v) { c.settings.mix.set(v); }, "Mix", 0.3, 0.0, 1.0, "%" },
        { "iMode",
          [](C& c, float v) {
              // The clamp comes before the cast because converting a float beyond the range of int
              // is undefined; 2.0e9 still fits in 32 bits.
              c.listIndex = static_cast<int>(std::clamp(v, -2.0e9f, 2.0e9f));
              c.settings.mode.set(vorkModeByte(v));
          },
          "Mode", 1, 0, 24 },
        { "iTails", nullptr, "Tails", 0, 0, 1 },
    };
    return rows;
}

bool VORK_Reverb11::getText(const juce::String& name, juce::String& text)
{
    // Cleared before the name is tested, so a caller that gets false finds an empty text and not
    // an old one.
    text = {};
    if (name != "iReverbList")
        return false;
    // the name of the row that plays: an index outside the list plays row 0
    const std::uint8_t m = vorkModeByte(static_cast<float>(listIndex));
    // The same byte conversion as in the iMode setter and the same range test as in
    // reverb11ModeRecord, so the name shown and the row played cannot drift apart.
    text = reverb11ModeNames()[m >= 1 && m < reverb11ModeCount ? m : 0];
    return true;
}

// ---------------------------------------------------------------- circuit

template <typename T>
juce::var reverb11VORK_circuit<T>::getParameter(const juce::String& path)
{
    // Numbers are tried first, then the text control, and a path that neither knows goes to the
    // wrapper. The result therefore holds a number or a string depending on the path.
    float value = 0.0f;
    if (this->core.getValue(path, value))
        return value;
    juce::String text;
    if (this->core.getText(path, text))
        return text;
    return VORK_CircuitWrapper<T, VORK_Reverb11>::getParameter(path);
}

template class reverb11VORK_circuit<float>;
template class reverb11VORK_circuit<double>;
