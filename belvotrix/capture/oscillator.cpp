/*
 * Produces one float stream of test samples, with the source picked by mode, either one value at a
 * time through renderSample or in blocks through renderBlock. Settings are plain public fields
 * that applySettings turns into linear levels, resonator coefficients and filter parameters.
 * prepare has to run first: it fixes the sample rate, seeds the sources and puts its own defaults
 * into post, so filter settings belong after it. prepare and reset both leave main muted, and the
 * next applySettings fades it in. White, Gaussian, pink and added noise draw from one shared
 * generator, so their values depend on the order of calls. Nothing here locks, so loading or
 * changing settings must not overlap with rendering.
 */
#include "belvotrix/capture/oscillator.h"

#include "belvotrix/capture/analysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <string>

namespace qevTQ
{
namespace
{
constexpr float twoPi = float(2.0 * std::numbers::pi);
constexpr float glideStep = 0.00045351475f;   // 1 / 2205: a level change glides over 2205 samples
// 2^30 bytes, 1 GiB. load compares the file size with this before it allocates the buffer.
constexpr uint64_t largestWavFile = uint64_t(1) << 30;

const std::array<float, 1024>& sineTable()
{
    // Built once, on the first call, so the first table voice to render pays for 1024 sines. Later
    // calls only return the reference.
    static const auto table = [] {
        std::array<float, 1024> t {};
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = float(std::sin(2.0 * std::numbers::pi * double(i) / 1024.0));
        return t;
    }();
    return table;
}

uint32_t le32(const uint8_t* p)
{
    // The casts come before the shifts because a byte promotes to signed int, where 0x80 << 24
    // would not fit. Bytes 78 56 34 12 give 0x12345678 on a host of either byte order.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}
}   // namespace

//==============================================================================
void DFOscillator::prepare(float rate)
{
    sampleRate = rate;
    // Has to follow the rate assignment, because reset divides by sampleRate.
    reset();
}

// The recursion is v = 2 cos(w) y1 - y2, held as negated coefficients. With a2 at exactly 1 the
// poles lie on the unit circle, so the tone neither decays nor grows apart from rounding.
void DFOscillator::setCoefficients(float f)
{
    const float w = twoPi * f / sampleRate;
    a1 = -2.0f * std::cos(w);
    a2 = 1.0f;
}

void DFOscillator::reset()
{
    y1 = y2 = 0.0f;
    if (sweepOn)
    {
        frequency = sweepStart;
        setCoefficients(frequency);
    }
    else
    {
        setCoefficients(frequency);
        // Puts the state at a zero crossing, with y2 one step before it. At 12000 Hz and a rate of
        // 48000, w is a quarter turn, so y2 = 1 and the next outputs at full amplitude are -1, 0,
        // 1, 0.
        y2 = std::sin(twoPi * frequency / sampleRate);
    }
    rampActive = false;
    // A target of zero mutes the output until glideTo or setAmplitudeNow gives a new one.
    currentAmplitude = targetAmplitude = 0.0f;
}

// Retunes without a jump in the waveform. With keepStored true only the coefficients and state
// change, and frequency keeps its value for the next reset.
void DFOscillator::setFrequency(float f, bool keepStored)
{
    if (! keepStored)
        frequency = f;
    const float w = twoPi * f / sampleRate;
    setCoefficients(f);
    if (! sweepOn)
    {
        // The last output y1 stays and y2 is recomputed as the sample that would have preceded it
        // at the new frequency. If the wave was rising, the phase is r and the predecessor is
        // sin(r - w). If it was falling, the phase is pi - r, and sin(pi - r - w) equals sin(r +
        // w). Keeping the old y2 would change the amplitude of the tone.
        const float r = std::asin(std::clamp(y1, -1.0f, 1.0f));
        y2 = y1 > y2 ? std::sin(r - w) : std::sin(r + w);
    }
}

void DFOscillator::glideTo(float t)
{
    currentAmplitude = targetAmplitude;
    targetAmplitude = t;
    amplitudeStep = (targetAmplitude - currentAmplitude) * glideStep;
    // An unchanged target gives a zero step and no ramp. Going from 0 to 1 gives a step of about
    // 0.00045 per sample.
    rampActive = amplitudeStep != 0.0f;
}

void DFOscillator::setAmplitudeNow(float t)
{
    // currentAmplitude is not read while the ramp is off, and glideTo overwrites it before
    // starting one.
    currentAmplitude = targetAmplitude;
    targetAmplitude = t;
    amplitudeStep = 0.0f;
    rampActive = false;
}

float DFOscillator::renderOne() noexcept
{
    // The clamped value is also what goes back into the state, so rounding cannot push the
    // recursion past full scale.
    float v = std::clamp(-(a1 * y1 + a2 * y2), -1.0f, 1.0f);
    y2 = y1;
    y1 = v;
    float out = v * targetAmplitude;
    if (rampActive)
    {
        // The summed float steps may miss the target by a little, so the test looks for a crossing
        // in the direction of the step and then snaps to the exact target.
        currentAmplitude += amplitudeStep;
        const bool reached =
            amplitudeStep > 0.0f ? currentAmplitude >= targetAmplitude : currentAmplitude <= targetAmplitude;
        if (reached)
        {
            currentAmplitude = targetAmplitude;
            rampActive = false;
        }
        else
            out = v * currentAmplitude;
    }
    if (sweepOn)
    {
        // The sweep moves after the sample is formed, so the new coefficients first act on the
        // next one. Past sweepEnd it starts again at sweepStart, with y1 and y2 carried over.
        frequency += sweepStep;
        if (frequency > sweepEnd)
            frequency = sweepStart;
        setCoefficients(frequency);
    }
    return out;
}

bool DFOscillator::render(float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = renderOne();
    return true;
}

//==============================================================================
void WavetableOscillator::prepare(float rate)
{
    sampleRate = rate;
    phase = 0;
    modulationPhase = 0;
    walk = 0;
    // Both prepare and setModulation recompute this, so they may be called in either order. The
    // generator is not reseeded, so a second prepare continues its sequence.
    modulationIncrement = modulationRate / sampleRate;
}

void WavetableOscillator::setModulation(float base, float rate, float depth)
{
    modulationBase = base;
    modulationRate = rate;
    modulationDepth = depth;
    modulationIncrement = modulationRate / sampleRate;
}

float WavetableOscillator::renderOne() noexcept
{
    float value;
    if (randomWalk)
    {
        // Each output is a tenth of the sum of all draws since prepare, which makes neighbouring
        // samples strongly related.
        walk += uniformFrom(generator);
        value = 0.1f * walk;
    }
    else
    {
        const auto& table = sineTable();
        const float position = phase * 1024.0f;
        // The mask wraps the index, so the last interval interpolates from entry 1023 back to
        // entry 0, and a phase of exactly 1 reads entry 0. It has to stay one less than the table
        // size. A phase of 0.25 gives position 256, the peak of the sine.
        const uint32_t i = uint32_t(position) & tableMask;
        const float t = position - std::floor(position);
        value = table[i] + (table[(i + 1) & tableMask] - table[i]) * t;
    }
    const float out = value * amplitude;
    if (modulationOn)
    {
        modulationPhase += modulationIncrement;
        if (modulationPhase >= 1.0f)
            modulationPhase -= 1.0f;
        // The triangle is 0 at modulation phase 0, 1 at 0.5 and 0 again at 1, so the frequency
        // moves between base and base + depth. Base 30 with depth 10 glides from 30 to 40 Hz and
        // back. With a base of zero or less, phaseIncrement stays as it was set.
        if (modulationBase > 0.0f)
            phaseIncrement =
                ((1.0f - std::abs(2.0f * modulationPhase - 1.0f)) * modulationDepth + modulationBase) / sampleRate;
    }
    phase += phaseIncrement;
    if (phase >= 1.0f)
        phase -= std::floor(phase);
    return out;
}

bool WavetableOscillator::render(float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = renderOne();
    return true;
}

//==============================================================================
bool parseWavBytes(const std::vector<uint8_t>& bytes, std::vector<float>& samples, int& channels, std::string* error)
{
    // Lets each check return in one statement; a caller that passes null simply gets no reason.
    auto fail = [error](const char* why) {
        if (error != nullptr)
            *error = why;
        return false;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF WAVE file");
    size_t pos = 12;
    bool haveFormat = false, haveData = false;
    uint16_t tag = 0, bits = 0, channelWord = 0;
    size_t dataOffset = 0, dataSize = 0;
    while (pos + 8 <= bytes.size())
    {
        const uint8_t* head = bytes.data() + pos;
        const uint64_t size = le32(head + 4);
        pos += 8;
        // pos is at most bytes.size() here, so the subtraction cannot wrap. This check also keeps
        // the later sample reads inside the buffer.
        if (size > bytes.size() - pos)
            return fail("a chunk runs past the end of the file");
        if (std::memcmp(head, "fmt ", 4) == 0)
        {
            if (size < 16)
                return fail("the format chunk is too short");
            // The tag, channel count and bit depth sit at offsets 0, 2 and 14, which is why 16
            // bytes are required. The file's own sample rate is not read. If a chunk type repeats,
            // the last one counts.
            tag = le16(bytes.data() + pos);
            channelWord = le16(bytes.data() + pos + 2);
            bits = le16(bytes.data() + pos + 14);
            haveFormat = true;
        }
        else if (std::memcmp(head, "data", 4) == 0)
        {
            dataOffset = pos;
            dataSize = size_t(size);
            haveData = true;
        }
        // RIFF pads odd chunks to an even length, so a size of 5 advances by 6. If the pad byte is
        // absent at the end of the file, pos lands one past the end and the loop stops.
        pos += size_t(size) + (size & 1u);
    }
    if (! haveFormat || ! haveData)
        return fail("the file has no format or no data chunk");
    if (channelWord == 0)
        return fail("the file has no channels");
    if (! ((tag == 1 && bits == 16) || (tag == 3 && bits == 32)))
        return fail("only 16-bit integer and 32-bit float samples are read");
    const size_t width = bits / 8u;
    // A trailing partial sample is dropped: 7 bytes of 16-bit data give 3 samples. The format
    // check above guarantees a width of 2 or 4.
    const size_t n = dataSize / width;
    samples.resize(n);
    const uint8_t* p = bytes.data() + dataOffset;
    for (size_t i = 0; i < n; ++i, p += width)
    {
        if (tag == 3)
        {
            uint32_t u = le32(p);
            float f;
            std::memcpy(&f, &u, 4);
            // NaN and infinity become silence, so they cannot spread into the state of a filter
            // further on.
            samples[i] = std::isfinite(f) ? f : 0.0f;
        }
        else
            samples[i] = float(int16_t(le16(p))) / 32768.0f;
    }
    channels = channelWord;
    return true;
}

void WavFileOscillator::prepare(float rate)
{
    sampleRate = rate;
    reset();
}

void WavFileOscillator::reset()
{
    position = 0;
    finished = false;
}

uint64_t WavFileOscillator::load(const std::filesystem::path& file, int playMode)
{
    path = file;
    mode = playMode;
    // The old samples go first, so a load that fails leaves an empty source that renders zeros
    // instead of the previous file.
    samples.clear();
    total = 0;
    channelCount = 0;
    reset();
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > largestWavFile)
        return 0;
    std::ifstream in(file, std::ios::binary);
    if (! in)
        return 0;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0 && ! in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))
        return 0;
    in.close();
    std::vector<float> parsed;
    int channels = 0;
    // position is a 32-bit index, so a longer sample list could not be walked to its end.
    if (! parseWavBytes(bytes, parsed, channels, nullptr) || parsed.size() > 0xffffffffu)
        return 0;
    samples = std::move(parsed);
    total = samples.size();
    channelCount = channels;
    return total;
}

float WavFileOscillator::renderOne() noexcept
{
    if (samples.empty() || finished)
        return 0.0f;
    const float v = samples[position];
    // position wraps at once, so it is a valid index on the next call. Mode 1 also sets finished,
    // which holds until reset or another load; other modes loop.
    if (++position >= samples.size())
    {
        position = 0;
        if (mode == 1)
            finished = true;
    }
    return v;
}

bool WavFileOscillator::silence(float* out, int count)
{
    std::fill(out, out + count, 0.0f);
    return true;
}

bool WavFileOscillator::render(float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = renderOne();
    return true;
}

//==============================================================================
Oscillator::Oscillator()
{
    for (auto& v : voices)
        v.amplitude = 1.0f;
}

bool Oscillator::prepare(float rate)
{
    sampleRate = rate;
    main.prepare(rate);
    wav.prepare(rate);
    filter.prepare(rate);
    post = ClassicalFilter::Design {};
    // Above the 20000 limit of postFilterEngaged, so the post-filter is off until a lower cutoff
    // is set and applied.
    post.frequency = 21000;
    post.rippleDb = 0.1;
    post.stopBandDb = 80;
    post.gainDb = 0;
    post.bandwidth = 200;
    post.gamma = 0;
    post.order = 2;
    post.kind = 0;
    post.response = 0;

    walker.prepare(rate);
    walker.setModulation(20.0f, 1.23f, 21000.0f);
    walker.randomWalk = true;
    walker.modulationOn = true;
    walker.amplitude = 0.8912509f;

    float f = 30.0f;
    for (auto& v : voices)
    {
        v.prepare(rate);
        // Base frequencies run 30, 40, up to 100, then 200, 300 and on. The depth follows the next
        // base: 10 for the voice at 30, and 100 for the voice at 90, whose successor is 100.
        const float grown = f >= 100.0f ? f + 100.0f : f + 10.0f;
        v.setModulation(f, 7.39f, grown >= 100.0f ? 100.0f : 10.0f);
        v.modulationOn = true;
        v.phaseIncrement = f / rate;
        v.randomWalk = false;
        v.generator();
        // Maps a draw to [0, 2) and folds it to a start phase in [0, 1]: 0.5 and 1.5 both give
        // 0.5.
        const float u = float(v.generator() >> 8) * (1.0f / 8388608.0f);
        v.phase = std::abs(u - 1.0f);
        f = grown;
    }

    constexpr std::array<float, 10> targets { 50, 100, 200, 300, 500, 750, 1000, 2500, 5000, 10000 };
    for (size_t i = 0; i < sineBank.size(); ++i)
    {
        auto& r = sineBank[i];
        // Has to be cleared before prepare, whose reset seeds the state differently for a sweep.
        r.sweepOn = false;
        r.prepare(rate);
        r.setFrequency(snapToBin(targets[i], 4096, rate).frequency, false);
        // prepare left the target at zero, so without this the bank would be silent.
        r.setAmplitudeNow(1.0f);
    }

    applySettings();

    // Runs after applySettings so that it seeds from the frequency just stored. It also cancels
    // the glide started there.
    main.reset();
    walker.phase = 0;
    walker.modulationPhase = 0;
    wav.reset();
    // walkAmplitude is copied only here, so a change to it takes effect at the next prepare.
    walker.amplitude = walkAmplitude;
    return true;
}

void Oscillator::reset()
{
    // The filter, the voices, the sine bank and the noise generator keep their state.
    main.reset();
    wav.reset();
    pink0 = pink1 = pink2 = 0.0f;
}

uint64_t Oscillator::loadWavFile(const std::filesystem::path& file, int playMode)
{
    return wav.load(file, playMode);
}

int Oscillator::getWavChannelCount() const
{
    return wav.channels();
}

float Oscillator::getWavDurationMs() const
{
    // Counts the samples of all channels at the render rate, since they play as one stream: 48000
    // stereo frames at 48000 Hz last 2000 ms.
    return float(double(wav.sampleCount()) / double(sampleRate) * 1000.0);
}

void Oscillator::applySettings()
{
    // rippleGainMode belongs to the filter and is not taken from post, so it is saved across the
    // copy. The copy has to come before postFilterEngaged, which reads the filter's cutoff and not
    // the one in post.
    const int gainMode = filter.params.rippleGainMode;
    filter.params = post;
    filter.params.rippleGainMode = gainMode;
    // A bypassed filter (cutoff above 20 kHz) is not designed: the cutoff may lie above the band.
    if (postFilterEngaged())
        filter.applyDesignIfChanged();
    main.setFrequency(frequencyHz, false);
    // 0 dB gives 1 and -20 dB gives 0.1; anything below -9999.9 counts as off. The noise and bank
    // modes read level directly and change at once, while main glides to it.
    level = levelDb >= -9999.9f ? std::pow(10.0f, levelDb / 20.0f) : 0.0f;
    noiseLevel = std::pow(10.0f, noiseLevelDb / 20.0f);
    if (noiseLevel <= 1e-4f)   // -80 dB and below add no noise
        noiseLevel = 0.0f;
    main.glideTo(level);
    for (auto& v : voices)
        v.amplitude = 1.0f;
    for (auto& r : sineBank)
        r.setAmplitudeNow(1.0f);
}

float Oscillator::whiteNoiseSample(bool scaled)
{
    const float u = uniformFrom(noise);
    return scaled ? u * level : u;
}

float Oscillator::gaussianSample()
{
    float u1, u2, s;
    // Polar method: draws pairs until one falls inside the unit circle, so the number of draws per
    // sample varies. Rejecting zeros keeps s above 0 for the logarithm and the division. A pair of
    // 0.5 and 0.5 gives s = 0.5 and a result of about 0.83.
    do
    {
        u1 = uniformFrom(noise);
        u2 = uniformFrom(noise);
        s = u1 * u1 + u2 * u2;
    } while (s >= 1.0f || u1 == 0.0f || u2 == 0.0f);
    // in double, so a tiny s keeps its precision
    return float(double(u1) * std::sqrt(-2.0 * std::log(double(s)) / double(s)));
}

float Oscillator::pinkNoiseSample(bool scaled)
{
    const float u = uniformFrom(noise);
    // Three one-pole low-passes with staggered corners, plus a direct share of the white input,
    // add up to roughly a pink slope. Their state advances on every call, scaled or not.
    pink0 = 0.99765f * pink0 + 0.099046f * u;
    pink1 = 0.963f * pink1 + 0.2965164f * u;
    pink2 = 0.57f * pink2 + 1.0526913f * u;
    const float v = pink0 + pink1 + pink2 + 0.1848f * u;
    return scaled ? v * level : v;
}

float Oscillator::voiceBankSample()
{
    float sum = 0.0f;
    // Only the first 16 of the 32 voices sound, with bases from 30 to 900 Hz; 0.0625 is 1/16 and
    // keeps the sum within full scale before level.
    for (int i = 0; i < 16; ++i)
        sum += voices[size_t(i)].renderOne();
    return sum * 0.0625f * level;
}

float Oscillator::sineBankSample()
{
    float sum = 0.0f;
    for (auto& r : sineBank)
        sum += r.renderOne();
    return sum * 0.1f * level;
}

float Oscillator::renderSample()
{
    float v = 0.0f;
    switch (mode)
    {
        case Sine:
        case Sweep: v = main.renderOne(); break;
        case WhiteNoise: v = whiteNoiseSample(true); break;
        case GaussianNoise: v = gaussianSample() * level; break;
        case PinkNoise: v = pinkNoiseSample(true); break;
        case VoiceBank: v = voiceBankSample(); break;
        case SineBank: v = sineBankSample(); break;
        case RandomWalk: v = walker.renderOne(); break;
        case WavFile: v = wav.renderOne(); break;
        case VoiceBankPlusNoise: v = voiceBankSample() + uniformFrom(noise) * noiseLevel; break;
        default: v = 0.0f;
    }
    // The filter carries state from sample to sample, so each output sample has to pass through it
    // exactly once and in order.
    return postFilterEngaged() ? float(filter.processSample(v)) : v;
}

bool Oscillator::whiteNoiseBlock(float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = whiteNoiseSample(true);
    return false;
}

bool Oscillator::gaussianNoiseBlock(float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = gaussianSample() * level;
    return false;
}

bool Oscillator::pinkNoiseBlock(float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = pinkNoiseSample(true);
    return false;
}

bool Oscillator::silenceBlock(float* out, int count)
{
    std::fill(out, out + count, 0.0f);
    return false;
}

bool Oscillator::sineBankBlock(float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = sineBankSample();
    return false;
}

bool Oscillator::voiceBankBlock(float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = voiceBankSample();
    return false;
}

bool Oscillator::renderBlock(float* out, int count)
{
    // In this path the post-filter is applied in the VoiceBankPlusNoise case alone. RandomWalk and
    // WavFile do not use level. The result is false in every mode, so it says nothing about
    // whether samples were written.
    switch (mode)
    {
        case Sine:
        case Sweep: main.render(out, count); break;
        case WhiteNoise: whiteNoiseBlock(out, count); break;
        case GaussianNoise: gaussianNoiseBlock(out, count); break;
        case PinkNoise: pinkNoiseBlock(out, count); break;
        case VoiceBank: voiceBankBlock(out, count); break;
        case SineBank: sineBankBlock(out, count); break;
        case RandomWalk: walker.render(out, count); break;
        case WavFile: wav.render(out, count); break;
        case VoiceBankPlusNoise:
            for (int i = 0; i < count; ++i)
                out[i] = voiceBankSample() + uniformFrom(noise) * noiseLevel;
            if (postFilterEngaged())
                for (int i = 0; i < count; ++i)
                    out[i] = float(filter.processSample(out[i]));
            break;
        default: silenceBlock(out, count);
    }
    return false;
}
}   // namespace qevTQ
