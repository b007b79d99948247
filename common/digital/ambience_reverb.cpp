/*
 * Builds a reverb from two sets of randomly placed taps, whose weighted sums feed short and long
 * delay lines with damped feedback, and adds the result to the dry input. updateFromParameters
 * lays out taps, gains and delays at the rate the reducer returns. The process methods run the
 * reverb only when the reducer has a kernel sample ready, while dry signal and wet level are
 * handled on every call. parameterChanged sets glide targets or rebuilds under the lock, and
 * getProcessFunction picks the method that suits the enabled flag and channel count. Registration
 * here also covers the exciter.
 */
#include "common/digital/ambience_reverb.h"
#include "common/digital/exciter.h"
#include "common/circuits/decibels.h"
#include "common/digital/digital_registration.h"
#include "common/engine/jcModule.h"
#include <ctime>

using digital::parameterDef;

namespace
{
const parameterDef ambienceParameters[] = {
    { "fAmountDB", -6.0 }, { "fSizeMS", 150.0 }, { "bEnable", 0, true }, { "iEnablementForcesChannelUsage", 1, true }
};

// Draws of 0..9999 for the taps: seeded from the clock once per process, and restarted
// from that seed at every update, so a session redraws the same room (a new instance
// and a resent value play alike) while runs differ.
struct tapDraws
{
    std::uint32_t state;
    tapDraws()
    {
        static const auto processSeed = static_cast<std::uint32_t>(std::time(nullptr));
        state = processSeed;
    }
    // A linear congruential step that relies on unsigned wraparound. The result comes from the
    // upper 16 bits because the low bits of such a generator repeat after short periods.
    int next() noexcept
    {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % 10000u);
    }
};
}   // namespace

template <typename T>
reverb_ambience_a<T>::reverb_ambience_a(const juce::String& typeName, int id, juce::ValueTree parameters,
                                        jSimpleArchive* archive, jcModule* module)
    : digital::digitalCircuit<T>(typeName, id, parameters, archive, module, ambienceParameters,
                                 static_cast<int>(std::size(ambienceParameters)))
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

// Converts decibels to a linear factor: -6 gives exp(-0.693), about 0.5. The lowestFloat value
// stands for silence and gives exactly zero.
template <typename T>
T reverb_ambience_a<T>::amountGain(double db)
{
    return db == jdb::lowestFloat ? T(0) : static_cast<T>(std::exp(db * 0.1155268));
}

// Below 0 the taps would read beyond their buffers.
template <typename T>
T reverb_ambience_a<T>::sizeFactor(double ms)
{
    // The factor is ms / 350, so 150 gives about 0.43 and anything from 350 up gives 1. The upper
    // limit matters too: readTaps wraps only once, which is enough only while delays are not
    // stretched.
    return static_cast<T>(std::clamp(ms * 0.002857142857142857, 0.0, 1.0));
}

template <typename T>
void reverb_ambience_a<T>::fixeddelay::allocate(double ms, double rate)
{
    // At least one sample, so a very low rate cannot leave an empty line.
    length = std::max(1, static_cast<int>(ms * 0.001 * rate));
    line.assign(static_cast<std::size_t>(length), T(0));
    position = 0;
}

// Reads each tap at its delay scaled by s, truncated to a whole sample. With write 10, delay 100,
// s 0.5 and length 1000, the index is -40 and wraps to 960. The final clamp keeps an index changed
// by rounding inside the ring.
template <typename T>
void reverb_ambience_a<T>::tapbuffer::readTaps(const int* delays, int count, T* readings, T s) const noexcept
{
    for (int i = 0; i < count; ++i)
    {
        int index = static_cast<int>(static_cast<T>(write) - static_cast<T>(delays[i]) * s);
        if (index < 0)
            index += length;
        readings[i] = buffer[static_cast<std::size_t>(std::clamp(index, 0, length - 1))];
    }
}

// Full rebuild: it redraws the taps, jumps amount and size to their targets without a glide, and
// empties the buffers, delay lines and shelf. It may allocate. sampleRate must be set beforehand,
// since everything below is sized from the kernel rate.
template <typename T>
void reverb_ambience_a<T>::updateFromParameters()
{
    this->readAll();
    kernelRate = reducer.prepare(this->sampleRate, 14000.0);
    const double R = kernelRate;
    enabled = this->integerValue("bEnable") == 1;
    amount = amountTarget = amountGain(this->value("fAmountDB"));
    amountIncrement = T(0);
    size = sizeTarget = sizeFactor(this->value("fSizeMS"));
    sizeIncrement = T(0);
    wetScale = T(3) / T(7);
    // 355 ms of ring against a longest tap of 350 ms, so a full-size delay still fits.
    const int n = std::max(1, static_cast<int>(R * 0.35500001907348633));
    for (auto* b : { &A, &B })
    {
        // Storage only grows. After a drop in rate the vector may be longer than the ring, so
        // wrapping must use length and not buffer.size().
        if (static_cast<int>(b->buffer.size()) < n)
            b->buffer.resize(static_cast<std::size_t>(n));
        std::fill(b->buffer.begin(), b->buffer.end(), T(0));
        b->write = 0;
        b->length = n;
    }
    // Gain falls with delay as 1 / (1 + 19 t / 350): 1 at 0 ms and 0.05 at 350 ms. The minimum
    // gain corresponds to roughly 276 ms.
    const T k = T(19) / T(350);
    const T minimumGain = static_cast<T>(0.062496588);
    tapDraws draws;
    tapCount = 0;
    float leftSum = 0.0f, rightSum = 1.0f;
    for (int j = 0; j < 128; ++j)
    {
        // v runs from 1 down to about 0.504, so early taps can land anywhere up to 350 ms while
        // the last ones stay above about 173 ms. For j = 0 a draw of 5000 gives 175 ms and a gain
        // of 1 / 10.5, about 0.095.
        const float v = 1.0f - static_cast<float>(j) * 0.00390625f;
        const float a = 350.0f - static_cast<float>(draws.next()) * v * 0.035f;
        const float c = 350.0f - static_cast<float>(draws.next()) * v * 0.035f;
        const T gl = T(1) / (static_cast<T>(a) * k + T(1));
        const T gr = T(1) / (static_cast<T>(c) * k + T(1));
        leftDelay[tapCount] = static_cast<int>(a * R * 0.001);
        rightDelay[tapCount] = static_cast<int>(c * R * 0.001);
        leftGain[tapCount] = gl;
        rightGain[tapCount] = gr;
        // A pair is kept if either side is loud enough. Otherwise tapCount stays put and the next
        // pair overwrites this slot.
        if (gl >= minimumGain || gr >= minimumGain)
        {
            leftSum += static_cast<float>(gl);
            rightSum += static_cast<float>(gr);
            ++tapCount;
        }
    }
    // The sum is still zero when no tap was kept; a factor of 1 then avoids the division.
    const float leftFactor = leftSum == 0.0f ? 1.0f : 1.0f / leftSum;
    const float rightFactor = rightSum == 0.0f ? 1.0f : 1.0f / rightSum;
    for (int i = 0; i < tapCount; ++i)
    {
        leftGain[i] *= static_cast<T>(leftFactor);
        rightGain[i] *= static_cast<T>(rightFactor);
    }
    D1.allocate(42.0, R);
    D2.allocate(42.0, R);
    D3.allocate(350.0, R);
    D4.allocate(350.0, R);
    shelf.sampleRate = R;
    shelf.type = "hs";
    shelf.frequency = 1000.0;
    shelf.q = 0.5;
    shelf.gainDb = -10.0;
    shelf.outputGainDb = 0.0;
    // The design is computed from the fields above, so they have to be set first.
    shelf.design();
    shelf.clearHistory();
}

// Silences the audio state but keeps the taps, gains and any glide in progress.
template <typename T>
void reverb_ambience_a<T>::resetState()
{
    for (auto* b : { &A, &B })
    {
        std::fill(b->buffer.begin(), b->buffer.end(), T(0));
        b->write = 0;
    }
    for (auto* d : { &D1, &D2, &D3, &D4 })
    {
        std::fill(d->line.begin(), d->line.end(), T(0));
        d->position = 0;
    }
    shelf.clearHistory();
    reducer.reset();
}

// Amount and size glide from wherever they currently are, without touching the room. Other names
// reread the values and rebuild only on a difference.
template <typename T>
bool reverb_ambience_a<T>::parameterChanged(const juce::String& name, const juce::var& value)
{
    this->underLock([this, &name, &value] {
        if (name == "fAmountDB" || name == "fSizeMS")
        {
            const double v = static_cast<double>(value);
            // Leaves only the lambda; a non-finite value is dropped and the old target stands.
            if (! std::isfinite(v) && v != jdb::lowestFloat)
                return;
            if (name == "fAmountDB")
            {
                amountTarget = amountGain(v);
                // One 1024th of the distance, so a glide takes about 1024 steps. Amount steps on
                // every process call, size only on kernel samples, so a size change lasts longer
                // wherever the kernel rate is lower.
                amountIncrement = (amountTarget - amount) * T(0.0009765625);
            }
            else
            {
                sizeTarget = sizeFactor(v);
                sizeIncrement = (sizeTarget - size) * T(0.0009765625);
            }
            return;
        }
        // the same values again keep the room playing
        double before[digital::digitalCircuit<T>::maxValues];
        std::copy(std::begin(this->values), std::end(this->values), before);
        this->readAll();
        if (! std::equal(std::begin(this->values), std::end(this->values), before))
            updateFromParameters();
    });
    if (name == "bEnable")
    {
        auto* m = this->getModule();
        if (m != nullptr && this->readInteger("iEnablementForcesChannelUsage") == 1)
            m->setChannelsInUse(this->readInteger("bEnable") == 1 ? 2 : 1);
        // Comes after the rebuild above, because getProcessFunction chooses by the enabled flag
        // that the rebuild refreshes.
        this->underLock([this, m] {
            if (m != nullptr)
                m->refreshProcessFunction(this);
        });
    }
    return false;
}

// A zero increment means idle. Reaching or passing the target snaps to it exactly, so rounding in
// the repeated additions leaves no residue.
template <typename T>
void reverb_ambience_a<T>::smooth(T& current, T target, T& increment) noexcept
{
    if (increment == T(0))
        return;
    current += increment;
    if ((increment > T(0) && current >= target) || (increment < T(0) && current <= target))
    {
        current = target;
        increment = T(0);
    }
}

template <typename T>
T reverb_ambience_a<T>::damp(T e, int c) noexcept
{
    return shelf.processFirstOrder(e, c);
}

// Uses only A, D1 and D3. The tap sum gains D1 at 0.65 through the shelf and D3 at 0.5; D3 is fed
// at 0.125, so its loop returns just 1/16 of the sum.
template <typename T>
void reverb_ambience_a<T>::processMono()
{
    const float x = this->inputs[0].left();
    if (reducer.accumulate(static_cast<T>(x), T(0)))
    {
        A.push(reducer.kernelInput[0]);
        smooth(size, sizeTarget, sizeIncrement);
        A.readTaps(leftDelay, tapCount, leftReading, size);
        T s = T(0);
        for (int i = 0; i < tapCount; ++i)
            s += leftGain[i] * leftReading[i];
        const T y = damp(D1.read() * T(0.65), 0);
        s = s + (D3.read() * T(0.5) + y);
        D3.write(s * T(0.125));
        // Read before the new sum is written, so the wet output is the delayed signal and not the
        // current sum.
        const T o = D1.read();
        D1.write(s);
        reducer.pushMono(wetScale * o);
    }
    const T z = reducer.outputMono();
    smooth(amount, amountTarget, amountIncrement);
    const float out = static_cast<float>(amount * z + static_cast<T>(x));
    this->outputs[0].set(out, out);
}

// The short feedback crosses over: the left sum takes D2, which holds the right sum, and the right
// takes D1, which holds the left. The long lines stay on their own side, D4 left and D3 right.
template <typename T>
void reverb_ambience_a<T>::processStereo()
{
    const float xl = this->inputs[0].left(), xr = this->inputs[0].right();
    if (reducer.accumulate(static_cast<T>(xl), static_cast<T>(xr)))
    {
        A.push(reducer.kernelInput[0]);
        // Stepped once, ahead of both reads, so the two sides share one size.
        smooth(size, sizeTarget, sizeIncrement);
        A.readTaps(leftDelay, tapCount, leftReading, size);
        B.push(reducer.kernelInput[1]);
        B.readTaps(rightDelay, tapCount, rightReading, size);
        T sL = T(0), sR = T(0);
        for (int i = 0; i < tapCount; ++i)
        {
            sL += leftGain[i] * leftReading[i];
            sR += rightGain[i] * rightReading[i];
        }
        const T yL = damp(D2.read() * T(0.65), 0);
        sL = sL + (D4.read() * T(0.5) + yL);
        // D1 must be read here before sL is written to it below, otherwise the right side would
        // not see the earlier left sum.
        const T yR = damp(D1.read() * T(0.65), 1);
        sR = sR + (D3.read() * T(0.5) + yR);
        D4.write(sL * T(0.125));
        D3.write(sR * T(0.125));
        const T oL = D1.read();
        D1.write(sL);
        const T oR = D2.read();
        D2.write(sR);
        reducer.pushStereo(wetScale * oL, wetScale * oR);
    }
    T zL, zR;
    reducer.outputStereo(zL, zR);
    smooth(amount, amountTarget, amountIncrement);
    this->outputs[0].set(static_cast<float>(amount * zL + static_cast<T>(xl)),
                         static_cast<float>(amount * zR + static_cast<T>(xr)));
}

template <typename T>
void reverb_ambience_a<T>::passThroughMono()
{
    const float x = this->inputs[0].left();
    this->outputs[0].set(x, x);
}

template <typename T>
void reverb_ambience_a<T>::passThroughStereo()
{
    this->outputs[0].set(this->inputs[0].left(), this->inputs[0].right());
}

// The choice is fixed when the function is made, so a change of enabled takes effect only once the
// module refreshes its process function.
template <typename T>
processFunction reverb_ambience_a<T>::getProcessFunction(bool mono)
{
    using C = reverb_ambience_a<T>;
    if (! enabled)
        return mono ? makeProcessFunction<C, &C::passThroughMono>(this)
                    : makeProcessFunction<C, &C::passThroughStereo>(this);
    return mono ? makeProcessFunction<C, &C::processMono>(this) : makeProcessFunction<C, &C::processStereo>(this);
}

// The member templates are defined in this source file, so both sample types are instantiated here
// for use elsewhere.
template class reverb_ambience_a<float>;
template class reverb_ambience_a<double>;

namespace
{
constexpr digital::circuitRecord reverbRecords[] = {
    TW_DIGITAL_RECORD_IN("Reverbs", "reverb_ambience_a", reverb_ambience_a, "reverb ambience",
                         "Simple ambience type reverb.", "140618"),
    TW_DIGITAL_RECORD_IN("Misc", "exciter_circuit", exciter_circuit, "exciter mix ambience", "Exciter.", "140618"),
};
}   // namespace

void registerReverbAmbienceACircuits(circuitRegistry& registry)
{
    digital::addRecords<reverbRecords>(registry);
}
