/*
 * Produces a stereo chorus from two delay lines whose times sweep in opposite directions, driven
 * by one triangle. Button presses are reduced to at most two held buttons, which pressButton and
 * chooseMode turn into a mode number; VORK_DimChorusEngine::update looks up that mode's sweep
 * limits and period and converts them to samples. process then moves the sweep, reads and
 * cross-mixes the lines, shelves the result and blends it with the input. update must have run at
 * the current sample rate before process, because it sizes the lines.
 */
#include "common/vork/mod/VORK_ModDimChorus.h"
#include "common/vork/mod/VORK_ModShared.h"
#include "common/vork/core/VORK_ControlChecks.h"
#include <algorithm>
#include <cmath>

namespace
{
struct dimMode
{
    float shortest, longest, period;   // seconds
};

// The sweep limits and periods of the model's design data, typed in as given.
// [set][mode]
constexpr dimMode dimChorusModeTable[2][10] = {
    { { 0.00442f, 0.00744f, 3.61f },
      { 0.00428f, 0.0082f, 3.8f },
      { 0.0045f, 0.00788f, 2.7f },
      { 0.00472f, 0.008f, 2.48f },
      { 0.00408f, 0.00904f, 3.81f },
      { 0.00436f, 0.00832f, 2.79f },
      { 0.00432f, 0.00842f, 2.6f },
      { 0.00456f, 0.00788f, 1.81f },
      { 0.00508f, 0.0081f, 1.59f },
      { 0.00478f, 0.00826f, 1.4f } },
    { { 0.00762f, 0.01016f, 4.19f },
      { 0.00582f, 0.00928f, 4.3f },
      { 0.00618f, 0.00878f, 3.0f },
      { 0.00762f, 0.01018f, 4.2f },
      { 0.00428f, 0.0085f, 4.22f },
      { 0.0045f, 0.00798f, 3.0f },
      { 0.00418f, 0.0084f, 4.0f },
      { 0.00498f, 0.00748f, 2.0f },
      { 0.00504f, 0.00826f, 2.0f },
      { 0.00528f, 0.00912f, 2.0f } },
};

// Read through modeOfButtons: the position of the held mask in heldCombinations picks the entry
// here. Buttons 1 and 2 together, 0b0011, stand at position 5 and give mode 5; button 1 alone
// stands at 1 and gives mode 4.
constexpr int dimOrderTable[10] = { 0, 4, 1, 7, 2, 5, 9, 3, 6, 8 };

// The ten ways to hold one or two buttons (bit n: button n + 1), in the order of the
// order table; the default pair, buttons 3 and 4, comes first so that it is mode 0.
constexpr unsigned heldCombinations[10] = { 0b1100, 0b0001, 0b0010, 0b0100, 0b1000,
                                            0b0011, 0b0101, 0b1001, 0b0110, 0b1010 };

std::uint64_t dimLineLength(float fs) noexcept
{
    // 12 ms, 530 samples at 44.1 kHz; the longest sweep limit in the table is 10.18 ms, about 449
    // samples.
    return vorkNearestCount(static_cast<double>(0.012f * fs)) + 1;
}
}   // namespace

// Two one-pole steps feed a two-state loop of u3 and u4. The loop takes the old and the new u2
// together, so u2 is stored after u3 is computed. That sum also doubles the level at rest: a
// constant input of 0.5 settles at 1.0.
float VORK_DimChorusEngine::inputLowpass::process(float x, float c) noexcept
{
    u1 += (x - u1) * c;
    const float u2next = u2 + (u1 - u2) * c;
    u3 = denormalGuard(u3 + (u2 + u2next - u4 - u3) * c);
    u4 = denormalGuard(u4 + u3 * c);
    u2 = denormalGuard(u2next);
    u1 = denormalGuard(u1);
    return u4;
}

void VORK_DimChorusEngine::update(VORK_DimChorusControls& c, std::uint64_t period)
{
    if (c.sampleRate.changed)
    {
        c.sampleRate.takeOver();
        fs = c.sampleRate.current;
        ramp = 0.0f;
        inputA = inputB = inputLowpass {};
        // the four-state low-pass is stable only up to a coefficient of 1 (rates below 25 kHz)
        inputCoef = std::min(fs > 64000.0f ? 33290.0f / fs + 0.029f : 19051.0f / fs + 0.24f, 1.0f);
        c.lowShelf = VORK_FilterBlock<float>(fs, 5, 100.0f, 1.259f, 0.7f, 0.5f);
        c.highShelf = VORK_FilterBlock<float>(fs, 6, 5000.0f, 1.778f, 0.7f, 1.0f);
        VORK_FilterBlock<float>::update(chainA[0], c.lowShelf, 1);
        VORK_FilterBlock<float>::update(chainA[1], c.highShelf, 1);
        for (int i = 0; i < 2; ++i)
        {
            chainA[i].w1 = chainA[i].w2 = 0.0f;
            chainB[i] = chainA[i];
        }
        vorkConfigureLinePair(lineA, lineB, fs, dimLineLength(fs), 2);
        smoothA = smoothB = 0.0f;
        const float M = 200.0f / fs;
        // A polynomial close to 1 - exp(-2 * pi * 200 / fs), a one-pole smoother at 200 Hz; about
        // 0.0281 at 44.1 kHz.
        smoothCoef = M * (6.2831855f + 17.7f * (M * M - M));
        c.width.takeOver();
        c.mix.takeOver();   // a prepared instance plays as a new one
        c.width.changed = c.mix.changed = c.mode.changed = true;
        c.coefs.period = 0;
    }
    if (c.coefs.period != period)
        VORK_SmoothingCoefs<float>::compute(c.coefs, fs, period, 0.125f);
    if (c.modeSet.changed)
    {
        // A new set needs the same table lookup as a new mode, so it raises the mode's flag.
        c.modeSet.takeOver();
        c.mode.changed = true;
    }
    if (c.mode.changed)
    {
        c.mode.takeOver();
        c.modeSet.takeOver();
        cross = 1.2f;
        bleed = 0.2f;
        const auto& m = dimChorusModeTable[c.modeSet.current != 0 ? 1 : 0][std::min<int>(c.mode.current, 9)];
        // Set 1, mode 0 at 44.1 kHz: the delay runs from 336 samples over a depth of 112. The ramp
        // spans 2, from -1 to 1, so 2 / (fs * period) takes it round once per period.
        shortest = m.shortest * fs;
        depth = (m.longest - m.shortest) * fs;
        increment = 2.0f / (fs * m.period);
    }
    if (vorkStepGlide(c.coefs, c.width))
    {
        const float w = c.width.current;
        // Width 1 keeps the sides apart at gain 1; width 0 gives both sides half of each, with
        // gain 2 making up the level.
        direct = (w + 1.0f) * 0.5f;
        opposite = 0.5f - 0.5f * w;
        widthGain = 2.0f - w;
    }
    if (vorkStepGlide(c.coefs, c.mix))
    {
        wet = c.mix.current;
        dry = 1.0f - c.mix.current;
    }
}

// Clears the sound but not the ramp, so the sweep goes on from where it was. The smoothed delays
// restart from zero and glide up to the sweep.
void VORK_DimChorusEngine::reset() noexcept
{
    for (auto* line : { &lineA, &lineB })
    {
        std::fill(line->buffer.begin(), line->buffer.end(), 0.0f);
        line->position = 0;
    }
    inputA = inputB = inputLowpass {};
    for (int i = 0; i < 2; ++i)
        chainA[i].w1 = chainA[i].w2 = chainB[i].w1 = chainB[i].w2 = 0.0f;
    smoothA = smoothB = 0.0f;
}

void VORK_DimChorusEngine::process(float& l, float& r) noexcept
{
    ramp += increment;
    if (ramp > 1.0f)
        ramp -= 2.0f;
    // The absolute value folds the ramp into a triangle from 0 to 1. B uses 1 - alpha, so one
    // delay grows as the other shrinks, and the smoothing rounds the turning points.
    const float alpha = std::fabs(ramp);
    smoothA = denormalGuard(smoothA + (depth * alpha + shortest - smoothA) * smoothCoef);
    smoothB = denormalGuard(smoothB + (depth * (1.0f - alpha) + shortest - smoothB) * smoothCoef);
    const float longest = static_cast<float>(lineA.length()) - 4.0f;
    const float tA = lineA.read(std::clamp(smoothA, 0.0f, longest));
    const float tB = lineB.read(std::clamp(smoothB, 0.0f, longest));
    // Content equal in both reads passes at 1.2 - 0.2 = 1, while opposite content gains 1.2 + 0.2
    // = 1.4, which widens the image.
    const float yA = chainA[1].process(chainA[0].process(cross * tA - bleed * tB));
    const float yB = chainB[1].process(chainB[0].process(cross * tB - bleed * tA));
    lineA.write(inputA.process(l, inputCoef));
    lineB.write(inputB.process(r, inputCoef));
    const float L = l, R = r;
    l = (direct * yA + opposite * yB) * widthGain * wet + L * dry;
    r = (direct * yB + opposite * yA) * widthGain * wet + R * dry;
    lineA.advance();
    lineB.advance();
}

VORK_Dim_Chorus::VORK_Dim_Chorus()
{
    initialiseBase();
    declareParameters(parameterTable());
    // Replaces the 0.42 the controls start with by the table's default.
    controls.mix.target = 0.72f;
    engine.update(controls, 1);
    engine.update(controls, 1);
}

int VORK_Dim_Chorus::modeOfButtons(unsigned mask) noexcept
{
    for (int i = 0; i < 10; ++i)
        if (heldCombinations[i] == mask)
            return dimOrderTable[i];
    return 0;
}

void VORK_Dim_Chorus::chooseMode() noexcept
{
    unsigned mask = 0;
    for (int i = 0; i < 4; ++i)
        if (buttons[i] == 1)
            mask |= 1u << i;
    controls.mode.set(static_cast<std::uint8_t>(modeOfButtons(mask)));
}

// Handles one button change, with n from 0 to 3. A third press releases the one held longest: with
// 3 and 4 down, pressing 1 lets go of 3, leaving mask 0b1001 and mode 3. Releasing the last held
// button keeps it down, so a mode stays selected.
void VORK_Dim_Chorus::pressButton(int n, float value) noexcept
{
    const auto down = [this] {
        int count = 0;
        for (const auto b : buttons)
            count += b == 1;
        return count;
    };
    const bool wasHeld = held[n];
    // The range check guards the integer conversion; huge values and NaN count as pressed, and
    // fractions below 1 as released.
    buttons[n] = std::fabs(value) < 2.0e9f ? static_cast<std::int32_t>(value) : 1;
    held[n] = buttons[n] != 0;
    if (buttons[n] != 0)
    {
        // Stamped on a fresh press only, so repeating the value of a held button does not make it
        // the newest.
        if (! wasHeld)
            order[n] = presses++;
        if (down() > 2)
        {
            // the one pressed longest ago lets go
            int oldest = -1;
            for (int i = 0; i < 4; ++i)
                if (i != n && buttons[i] != 0 && (oldest < 0 || order[i] < order[oldest]))
                    oldest = i;
            if (oldest >= 0)
            {
                buttons[oldest] = 0;
                held[oldest] = false;
            }
        }
        chooseMode();
    }
    else if (down() == 0)
        buttons[n] = 1;   // the last held button stays down
    else
    {
        order[n] = 0;
        chooseMode();
    }
}

bool VORK_Dim_Chorus::controlsMoved() noexcept
{
    auto& c = controls;
    return c.sampleRate.changed || vorkFirstMoved(c.modeSet, c.mode, c.width, c.mix);
}

void VORK_Dim_Chorus::prepareAt(float fs)
{
    engine.lineA.reserve(dimLineLength(fs));
    engine.lineB.reserve(dimLineLength(fs));
    engine.update(controls, 4);
    clearState();
}

VORK_KnobTable<VORK_Dim_Chorus> VORK_Dim_Chorus::parameterTable()
{
    using C = VORK_Dim_Chorus;
    static constexpr VORK_KnobOf<C> rows[] = {
        { "iButton1", [](C& c, float v) { c.pressButton(0, v); }, "Button1", 0, 0, 1 },
        { "iButton2", [](C& c, float v) { c.pressButton(1, v); }, "Button2", 0, 0, 1 },
        { "iButton3", [](C& c, float v) { c.pressButton(2, v); }, "Button3", 1, 0, 1 },
        { "iButton4", [](C& c, float v) { c.pressButton(3, v); }, "Button4", 1, 0, 1 },
        { "iModel", [](C& c, float v) { c.controls.modeSet.set(v != 0.0f ? 1 : 0); }, "Set", 1, 0, 1 },
        { "fMix", [](C& c, float v) { c.controls.mix.set(v); }, "Mix", 0.72, 0.0, 1.0, "%" },
        { "fWidth", [](C& c, float v) { c.controls.width.set(v); }, "Width", 1.0, 0.0, 1.0 },
    };
    return rows;
}

bool VORK_Dim_Chorus::getValue(const juce::String& name, float& value)
{
    // Reports the real button states, which can differ from the last value set because pressButton
    // releases or keeps buttons itself.
    for (int i = 0; i < 4; ++i)
        if (name == "iButton" + juce::String(i + 1))
        {
            value = static_cast<float>(buttons[i]);
            return true;
        }
    value = 0.0f;
    return false;
}
