/*
 * Simulates optical compressors: a detector signal lights a cell, and the cell's resistance sets
 * the gain. A measured recovery curve becomes a table of resistances, recovery slopes and divider
 * outputs, which is read at the current resistance for every sample before light pulls that
 * resistance down and the slope lets it climb. The three simple models share this step and feed
 * the detector from their previous sample, while the flat model is lit by a level passed in.
 * Preparation comes first, because table and filters depend on the sample rate.
 */
#include "common/circuits/dsp/optoCompressor.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Cell recovery after the light goes off: time in ms, divider gain in dB.
constexpr double cellCurve[optoCellTable::rows][2] = {
    { 0, -0.5 },      { 10, -1.32 },    { 20, -2.16 },    { 30, -3.05 },    { 40, -4.0 },     { 50, -4.94 },
    { 100, -9.19 },   { 150, -12.66 },  { 200, -15.5 },   { 300, -19.87 },  { 500, -25.7 },   { 1000, -33.7 },
    { 1500, -38.2 },  { 2000, -41.33 }, { 2500, -43.57 }, { 3000, -45.17 }, { 4000, -47.33 }, { 5000, -48.65 },
    { 6000, -49.51 }, { 8000, -50.5 },  { 10000, -51.12 }, { 12000, -51.3 }, { 15000, -51.69 }, { 20000, -51.8 },
};

// Exponent per dB, so 6 dB is exp(0.69316), very nearly 2. The 8.656 in getGainReductionDb is its
// reciprocal and simpleOptoCompressor2::setDrive has it multiplied into its constants, so all
// three change together.
constexpr double cellDbFactor = 0.1155268;
constexpr float lowestFloat = std::numeric_limits<float>::lowest();

double cellDbToGain(double db) noexcept
{
    return db == static_cast<double>(lowestFloat) ? 0.0 : std::exp(db * cellDbFactor);
}

double parallel(double a, double b) noexcept
{
    return a * b / (a + b);
}

float clampf(float v, float lo, float hi) noexcept
{
    // Negated so that NaN lands on the lower limit instead of passing through.
    if (!(v >= lo))
        return lo;
    return v > hi ? hi : v;
}
} // namespace

// Solves the divider gain g = 6400 / (6400 + R) for R. At a scale of 1, row 0 (-0.5 dB) has g =
// 0.944 and R about 381 ohm, and the last row about 2.5 Mohm. R must rise from row to row, because
// lookup searches it in order.
void optoCellTable::build(double sampleRate, double extraOhms, double resistanceScale, bool withVoltages) noexcept
{
    count = rows;
    for (int i = 0; i < rows; ++i)
    {
        const double g = cellDbToGain(cellCurve[i][1]);
        R[i] = (6400.0 - 6400.0 * g) / g * resistanceScale;
    }
    const double rate = sampleRate > 0.0 ? sampleRate : 1.0;
    for (int i = 0; i < rows; ++i)
    {
        // Row 0 has no row before it and borrows the slope of row 1. At 48 kHz and scale 1 that
        // segment climbs from 381 to 1054 ohm in 10 ms, or 1.4 ohm per sample.
        const int a = i == 0 ? 0 : i - 1;
        const int b = i == 0 ? 1 : i;
        s[i] = 1000.0 * (R[b] - R[a]) / (rate * (cellCurve[b][0] - cellCurve[a][0]));
        if (withVoltages)
        {
            // The factor 2.36 is 118000 / 50000, so an infinite cell resistance would give an
            // output of exactly 1. At scale 1 the last row gives about 0.99 and row 0 about 0.013.
            const double P = parallel(R[i], 50000.0);
            const double Q = parallel(R[i] + extraOhms, 50000.0);
            V1[i] = 2.36 * P / (P + 68000.0);
            V2[i] = 2.36 * Q / (Q + 68000.0);
        }
        else
        {
            V1[i] = V2[i] = 0.0;
        }
    }
}

optoCellTable::values optoCellTable::lookup(double r) const noexcept
{
    if (!(r > R[0]))
        return { s[0], V1[0], V2[0] };
    // The starting value of 1e7 ohm lies beyond an unscaled table, so a dark cell reads the last
    // row.
    if (r >= R[rows - 1])
        return { s[rows - 1], V1[rows - 1], V2[rows - 1] };
    // Ends at the first row not below r. With both ends handled above, R[i - 1] < r <= R[i], so
    // the division cannot meet a zero step.
    int i = 1;
    while (i < rows - 1 && R[i] < r)
        ++i;
    const double t = (r - R[i - 1]) / (R[i] - R[i - 1]);
    return { s[i - 1] + t * (s[i] - s[i - 1]), V1[i - 1] + t * (V1[i] - V1[i - 1]),
             V2[i - 1] + t * (V2[i] - V2[i - 1]) };
}

// ---------------------------------------------------------------------------

void simpleOptoCompressor::prepare(double rate, bool isActive, float driveValue, float outputGainDb,
                                   float cellAmount, float detectorHz, float attackMs)
{
    const bool rateChanged = static_cast<float>(rate) != sampleRate;

    envelopeFilter.type = "lp";
    envelopeFilter.frequency = 50.0;
    envelopeFilter.q = static_cast<double>(0.7f);
    envelopeFilter.gainDb = 0.0;
    envelopeFilter.outputGainDb = 0.0;
    envelopeFilter.sampleRate = rate;
    envelopeFilter.design();
    sampleRate = static_cast<float>(rate);
    detectorFilter.setHighPass(rate, 10.0, 0.5);

    sensitivity = 1.0f;
    recoveryMultiplier = 3.0f;
    cellResistance[0] = cellResistance[1] = 1e7;
    detectorFeedback[0] = detectorFeedback[1] = 0.0f;

    setCellResistance(cellAmount);
    drive = driveValue;
    setOutputGainDb(outputGainDb);
    // Force the redesign of both corners at the new rate.
    detectorFilter.frequency = -1.0;
    setDetectorHz(detectorHz);
    envelopeFilter.frequency = -1.0;
    setAttackMs(attackMs);
    active = isActive;

    outputSmoother.setLowPass(rate, 10.0, 0.5);
    if (rateChanged)
        outputSmoother.clearHistory();
    // Filling the input and output history with the gain starts the smoother settled, so the level
    // does not fade in from zero.
    for (int c = 0; c < 2; ++c)
        outputSmoother.x1[c] = outputSmoother.x2[c] = outputSmoother.y1[c] = outputSmoother.y2[c] = outputGain;
}

void simpleOptoCompressor::setOutputGainDb(float db) noexcept
{
    outputGain = db == lowestFloat ? 0.0f : static_cast<float>(std::exp(static_cast<double>(db) * cellDbFactor));
}

void simpleOptoCompressor::setCellResistance(float amount) noexcept
{
    cell.build(sampleRate, static_cast<double>(amount) * 4700.0, 1.0, true);
}

void simpleOptoCompressor::setDetectorHz(float hz)
{
    const double f = clampf(hz, 10.0f, 1000.0f);
    if (f == detectorFilter.frequency)
        return;
    detectorFilter.frequency = f;
    detectorFilter.design();
}

void simpleOptoCompressor::setAttackMs(float ms)
{
    // A shorter attack means a higher envelope corner: 1 ms gives 1000 Hz, 20 ms gives 50 Hz and
    // 1000 ms gives 1 Hz.
    const double f = 1000.0 / static_cast<double>(clampf(ms, 1.0f, 1000.0f));
    if (f == envelopeFilter.frequency)
        return;
    envelopeFilter.frequency = f;
    envelopeFilter.design();
}

// Light removes a share of the resistance and the recovery slope adds a step. An envelope of 100
// at sensitivity 1 gives light 0.031, so about 3 % goes in that sample. Call it once per channel
// and sample, since it advances both filters.
optoCellTable::values simpleOptoCompressor::stepCell(float detectorInput, int ch) noexcept
{
    const float d = detectorFilter.processFirstOrder(detectorInput, ch);
    const float env = envelopeFilter.processSample(std::abs(d), ch);
    const optoCellTable::values v = cell.lookup(cellResistance[ch]);
    // The cap leaves at least 1 % of the resistance, however high the envelope rises.
    const float light = std::min(env * sensitivity * 0.01f * 0.0312479f, 0.99f);
    cellResistance[ch] = (1.0 - light) * cellResistance[ch] + recoveryMultiplier * v.s;
    if (ch == 0)
        gainReduction = static_cast<float>(v.V1);
    return v;
}

float simpleOptoCompressor::processSample(float x, int ch) noexcept
{
    // The feedback left by the previous sample drives the detector, so the gain is known before
    // this sample's output exists.
    const optoCellTable::values v = stepCell(200.0f * detectorFeedback[ch], ch);
    // The detector listens to the cell's output side: a feedback compressor.
    detectorFeedback[ch] = static_cast<float>(v.V2) * x * drive;
    const float g = outputSmoother.processFirstOrder(outputGain, ch);
    return static_cast<float>(v.V1) * x * g;
}

void simpleOptoCompressor::processBlock(float* ch0, float* ch1, int numSamples, int numChannels) noexcept
{
    if (!active)
        return;
    for (int i = 0; i < numSamples; ++i)
        ch0[i] = processSample(ch0[i], 0);
    if (numChannels == 2 && ch1 != nullptr)
        for (int i = 0; i < numSamples; ++i)
            ch1[i] = processSample(ch1[i], 1);
}

void simpleOptoCompressor::reset() noexcept
{
    envelopeFilter.clearHistory();
    detectorFilter.clearHistory();
    detectorFeedback[0] = detectorFeedback[1] = 0.0f;
    // the dark cell and the settled output gain a preparation leaves
    cellResistance[0] = cellResistance[1] = 1e7;
    gainReduction = 0.0f;
    for (int c = 0; c < 2; ++c)
        outputSmoother.x1[c] = outputSmoother.x2[c] = outputSmoother.y1[c] = outputSmoother.y2[c] = outputGain;
}

float simpleOptoCompressor::getGainReductionDb() const noexcept
{
    if (!active)
        return 0.0f;
    // After reset the value is 0 until channel 0 has run, and 0 has no finite logarithm.
    if (!(gainReduction > 0.0f))
        return std::numeric_limits<float>::max();
    return static_cast<float>(-8.656 * std::log(static_cast<double>(gainReduction)));
}

// ---------------------------------------------------------------------------

void simpleOptoCompressor2::prepare(double rate, bool isActive, float driveValue, float outputGainDb,
                                    float cellAmount, float detectorHz, float attackMs)
{
    // The base calls its own setAttackMs and merely stores the drive, so both setters run again
    // below to reach slowFilter and driveFactor.
    simpleOptoCompressor::prepare(rate, isActive, driveValue, outputGainDb, cellAmount, detectorHz, attackMs);
    slowFilter.setLowPass(rate, 0.5, 0.5);
    lp1.setLowPass(rate, 1.0, 0.5);
    hp700.sampleRate = rate;
    hp700.type = "hp";
    hp700.frequency = 700.0;
    hp700.q = 0.5;
    hp700.gainDb = 0.0;
    hp700.outputGainDb = 6.0;
    hp700.design();
    ls80.setLowShelf(rate, 80.0, 6.0, 0.5);
    lp3600.setLowPass(rate, 3600.0, 0.5);
    eq1200.setEqualizer(rate, 1200.0, 12.0, 0.25);
    hp60.setHighPass(rate, 60.0, 0.7);
    eq1600.setEqualizer(rate, 1600.0, 12.0, 0.33);
    lp3000.setLowPass(rate, 3000.0, 0.5);
    hp1000.setHighPass(rate, 1000.0, 0.25);
    setAttackMs(attackMs);
    setDrive(driveValue);
}

void simpleOptoCompressor2::setDrive(float t) noexcept
{
    drive = t;
    // Equals 16 * t - 6 dB through cellDbFactor: t = 0 gives 0.5 and t = 1 gives about 3.17 (+10
    // dB).
    driveFactor = (16.0f * t == lowestFloat)
                      ? 0.0f
                      : static_cast<float>(std::exp(1.8484288354898335 * t - 0.6931608133086875));
}

void simpleOptoCompressor2::setAttackMs(float ms)
{
    simpleOptoCompressor::setAttackMs(ms);
    const double f = 1000.0 / (2.0 * static_cast<double>(clampf(ms, 1.0f, 1000.0f)));
    if (f == slowFilter.frequency)
        return;
    slowFilter.frequency = f;
    slowFilter.design();
}

float simpleOptoCompressor2::processSample(float x, int ch) noexcept
{
    const optoCellTable::values v = stepCell(800.0f * detectorFeedback[ch], ch);
    const float V1 = static_cast<float>(v.V1);
    const float slow = slowFilter.processFirstOrder(V1, ch);
    // Measures how far V1 has dropped below its slow average: 0 while the cell is steady or
    // recovering, 1 once the gap reaches 0.2.
    const float J = clampf(5.0f * (slow - V1), 0.0f, 1.0f);
    detectorFeedback[ch] = static_cast<float>(v.V2) * x * drive * 2.0f * drive;
    const float g = outputSmoother.processFirstOrder(driveFactor * outputGain, ch);
    const float vin = x * g;

    const float B = hp700.processFirstOrder(vin, ch);
    const float E = ls80.processFirstOrder(vin, ch);
    const float H = lp3600.processFirstOrder(E, ch);
    const float I = eq1200.processSample(H, ch);

    const float W = hp60.processSample(vin, ch);
    const float M = lp3000.processFirstOrder(W, ch);
    const float Z = hp60.processSample(M, ch);

    return Z * V1 + (I * V1 * (1.0f - J) + J * B) * (1.0f - V1);
}

// Repeated in each model because processSample is not virtual: the base loop would run the base's
// version. A call through a base reference does so too.
void simpleOptoCompressor2::processBlock(float* ch0, float* ch1, int numSamples, int numChannels) noexcept
{
    if (!active)
        return;
    for (int i = 0; i < numSamples; ++i)
        ch0[i] = processSample(ch0[i], 0);
    if (numChannels == 2 && ch1 != nullptr)
        for (int i = 0; i < numSamples; ++i)
            ch1[i] = processSample(ch1[i], 1);
}

void simpleOptoCompressor2::reset() noexcept
{
    simpleOptoCompressor::reset();
    for (genfilter<float>* f : { &slowFilter, &lp1, &hp700, &ls80, &lp3600, &eq1200, &hp60, &eq1600, &lp3000, &hp1000 })
        f->clearHistory();
}

// ---------------------------------------------------------------------------

void simpleOptoCompressor3::prepare(double rate, bool isActive, float driveValue, float outputGainDb,
                                    float cellAmount, float detectorHz, float attackMs)
{
    simpleOptoCompressor::prepare(rate, isActive, driveValue, outputGainDb, cellAmount, detectorHz, attackMs);
    shelf.sampleRate = rate;
    shelf.type = "hsm";
    shelf.frequency = 1600.0;
    shelf.q = 0.25;
    shelf.gainDb = 0.0;
    shelf.outputGainDb = 0.0;
    shelf.design();
    topCut.setLowPass(rate, 5000.0, 0.5);
    setDrive(driveValue);
}

void simpleOptoCompressor3::setDrive(float t)
{
    drive = t;
    // More drive lifts the shelf and lowers the top cut: 0 gives 0 dB and 8000 Hz, 1 gives 12 dB
    // and 4000 Hz.
    const double shelfDb = 12.0 * static_cast<double>(t);
    if (shelfDb != shelf.gainDb)
    {
        shelf.gainDb = shelfDb;
        shelf.design();
    }
    const double cut = 8000.0 - 4000.0 * static_cast<double>(t);
    if (cut != topCut.frequency)
    {
        topCut.frequency = cut;
        topCut.design();
    }
}

float simpleOptoCompressor3::processSample(float x, int ch) noexcept
{
    const optoCellTable::values v = stepCell(200.0f * detectorFeedback[ch], ch);
    detectorFeedback[ch] = static_cast<float>(v.V2) * x * drive;
    const float g = outputSmoother.processFirstOrder(outputGain, ch);
    // Both filters sit after the feedback tap, so the tone they add does not reach the detector.
    return topCut.processFirstOrder(shelf.processSample(static_cast<float>(v.V1) * x * g, ch), ch);
}

void simpleOptoCompressor3::processBlock(float* ch0, float* ch1, int numSamples, int numChannels) noexcept
{
    if (!active)
        return;
    for (int i = 0; i < numSamples; ++i)
        ch0[i] = processSample(ch0[i], 0);
    if (numChannels == 2 && ch1 != nullptr)
        for (int i = 0; i < numSamples; ++i)
            ch1[i] = processSample(ch1[i], 1);
}

void simpleOptoCompressor3::reset() noexcept
{
    simpleOptoCompressor::reset();
    shelf.clearHistory();
    topCut.clearHistory();
}

// ---------------------------------------------------------------------------

void flatOptoCompressor::rampedValue::glideTo(double t, double rate) noexcept
{
    target = t;
    if (!(rate > 0.0))
    {
        jumpToTarget();
        return;
    }
    // Covers the distance in rate / 20 samples, which is 50 ms or 2400 steps at 48 kHz.
    increment = 20.0 * (target - current) / rate;
    ramping = increment != 0.0;
}

void flatOptoCompressor::rampedValue::advance() noexcept
{
    if (!ramping)
        return;
    current += increment;
    // Rounding can carry the sum past the target, so reaching or crossing it snaps to the exact
    // value.
    if ((increment > 0.0 && current >= target) || (increment < 0.0 && current <= target))
        jumpToTarget();
}

void flatOptoCompressor::prepare(double rate, bool isActive, float compressorLevel, float gainLevel, float speed,
                                 float scale, float luminosity, float gScale, float cScale)
{
    sampleRate = static_cast<float>(rate);
    active = isActive;
    cellResistance[0] = cellResistance[1] = 1e7;
    sensitivityBase = 1.0f;
    recoveryMultiplier = 3.0f * speed;
    cellScale = scale;
    sensitivity = luminosity;
    gainScale = gScale;
    compressorScale = cScale;
    cell.build(rate, 0.0, static_cast<double>(cellScale), false);
    // The setters multiply by the scales stored above and begin a glide; the jumps that follow
    // make processing start at the final values.
    setCompressorLevel(compressorLevel);
    setGainLevel(gainLevel);
    m.jumpToTarget();
    g.jumpToTarget();
}

void flatOptoCompressor::setCompressorLevel(float v) noexcept
{
    const double level = static_cast<double>(clampf(v, 0.0f, 1.0f)) * compressorScale;
    // std::clamp would let a NaN through, and an infinite scale times 0 makes one. The limits keep
    // m between 1e-8 and 1: v = 0.5 at a scale of 1000 gives 1 / 500 = 0.002.
    const double clamped = std::clamp(std::isnan(level) ? 1.0 : level, 1.0, 1e8);
    m.glideTo(1.0 / clamped, sampleRate);
}

void flatOptoCompressor::setGainLevel(float v) noexcept
{
    lastGainParameter = v;
    g.glideTo(static_cast<double>(clampf(v, 0.0f, 1.0f)) * gainScale, sampleRate);
}

float flatOptoCompressor::processSample(float x, int ch, float controlLevel) noexcept
{
    const float light = std::min(std::abs(controlLevel) * sensitivity * (sensitivityBase * 0.01f) * 0.0312479f, 0.99f);
    const optoCellTable::values v = cell.lookup(cellResistance[ch]);
    cellResistance[ch] = (1.0 - light) * cellResistance[ch] + recoveryMultiplier * v.s;
    m.advance();
    g.advance();
    const double R = cellResistance[ch];
    const double denom = g.current + R;
    // The parallel value of g and the cell, scaled by m, adds to the direct signal. With g = 1000
    // and m = 0.002, a dark cell gives a gain of about 3 and a cell at 1000 ohm gives 1 + 0.002 *
    // 500 = 2.
    const double shunt = denom != 0.0 ? m.current * g.current * R / denom : 0.0;
    return static_cast<float>(static_cast<double>(x) * (1.0 + shunt));
}

void flatOptoCompressor::reset() noexcept
{
    m.jumpToTarget();
    g.jumpToTarget();
    cellResistance[0] = cellResistance[1] = 1e7;
}
