/*
 * Plays one triode stage as a tremolo by reading its static transfer curve at a bias that a sine
 * keeps moving. defineModel and declareParameters set up the circuit and its defaults;
 * prepareAtSampleRate then derives the phase step, gains and filter, which parameterChanged later
 * updates under the lock. For each sample the process functions add the bias to the scaled input,
 * look up m_curveA, take out the level shift that the moving bias causes and undo the pregain.
 */
#include "common/netlists/tube_tremolo.h"
#include "common/netlists/netlistmodel.h"
#include <cmath>

// Index 5, the default, is a quarter of a beat: at tempo 120 a beat lasts 0.5 s, so the sine runs
// at 1 / (0.25 * 0.5) = 8 Hz.
const float syncBeatLengths[17] = { 1.0f / 32.0f, 1.0f / 16.0f, 1.0f / 12.0f, 1.0f / 8.0f, 1.0f / 6.0f, 1.0f / 4.0f,
                                    1.0f / 3.0f,  1.0f / 2.0f,  2.0f / 3.0f,  3.0f / 4.0f, 1.0f,        4.0f / 3.0f,
                                    3.0f / 2.0f,  2.0f,         5.0f / 2.0f,  3.0f,        4.0f };

template <typename T>
tube_tremolo<T>::tube_tremolo(const juce::String& typeName, int id, juce::ValueTree parameters,
                              jSimpleArchive* archive, jcModule* module)
    : spicecircuit<T>(typeName, id, parameters, archive, module)
{
}

template <typename T>
tube_tremolo<T>::~tube_tremolo() = default;

template <typename T>
void tube_tremolo<T>::defineModel()
{
    defineNetlistModel(*this, netlistdata::tube_tremolo);
}

template <typename T>
void tube_tremolo<T>::declareParameters()
{
    this->storeParameter("tremolo_hz", 3.0, false);
    this->storeParameter("tremolo_noisereduction", 1, false);
    this->storeParameter("tremolo_fixed_offset", -100.0, false);
    this->storeParameter("tremolo_sine_amplitude", 10.0, false);
    this->storeParameter("tremolo_pregain", 1.0, false);
    this->storeParameter("tremolo_highpass", 10.0, false);
    this->storeParameter("iSync", 0, false);
    this->storeParameter("iSyncIndex", 5, false);
    spicecircuit<T>::declareParameters();
}

template <typename T>
void tube_tremolo<T>::setRate(double hz)
{
    double rate = hz;
    if ((int) this->getParameterTransformed("iSync") == 1)
    {
        double tempo = (double) this->getParameterTransformed("fTempo");
        // Keeps a stored index outside 0 to 16 from reading past the table.
        const int index = juce::jlimit(0, 16, (int) this->getParameterTransformed("iSyncIndex"));
        // no tempo (or no number) stands the sine still
        if (! std::isfinite(tempo) || tempo == 0.0)
            tempo = 0.0;
        // A tempo of 0 makes this infinite, but the next line then picks rate 0 without using it.
        const double secondsPerBeat = 60.0 / tempo;
        rate = tempo == 0.0 ? 0.0 : 1.0 / ((double) syncBeatLengths[index] * secondsPerBeat);
    }
    // a NaN would stay in the phase for good
    if (! std::isfinite(rate))
        rate = 0.0;
    // Radians per sample: 3 Hz at 48000 gives 3 * 6.28 / 48000 = 0.0003925. Before a sample rate
    // is known the step is 0.
    phaseIncrement = this->sampleRate > 0.0 ? rate * 6.28 / this->sampleRate : 0.0;
}

template <typename T>
void tube_tremolo<T>::setPregain(double g)
{
    // Written as a negated test because a NaN fails every comparison and so lands here too.
    if (! (g >= 0.001))
        pregain = 0.001;
    else if (g > 1000.0)
        pregain = 1000.0;
    else
        pregain = g;
    inversePregain = 1.0 / pregain;
}

// Fills in the whole filter setup, so that parameterChanged can later change the frequency alone
// and design again.
template <typename T>
void tube_tremolo<T>::configureHighPass(double hz)
{
    highPass.gainDb = 0.0;
    highPass.frequency = hz;
    highPass.outputGainDb = 0.0;
    highPass.q = 0.5;
    highPass.type = "hp";
    highPass.sampleRate = this->sampleRate;
    highPass.design();
}

// Needs sampleRate to be set already, since both the filter design and the phase step use it.
template <typename T>
void tube_tremolo<T>::prepareAtSampleRate()
{
    lfoPhase = 0.0;
    configureHighPass(10.0);
    const double cutoff = (double) this->getParameterTransformed("tremolo_highpass");
    if (cutoff != 10.0)
        configureHighPass(cutoff);
    setPregain((double) this->getParameterTransformed("tremolo_pregain"));
    setRate((double) this->getParameterTransformed("tremolo_hz"));
    noiseReduction = (int) this->getParameterTransformed("tremolo_noisereduction") == 1;
    highPass.clearHistory();
    fixedOffset = (double) this->getParameterTransformed("tremolo_fixed_offset");
    sineAmplitude = (double) this->getParameterTransformed("tremolo_sine_amplitude");
}

template <typename T>
bool tube_tremolo<T>::parameterChanged(const juce::String& name, const juce::var& value)
{
    this->underLock([&] {
        if (name == "tremolo_hz")
            setRate((double) value);
        else if (name == "tremolo_noisereduction")
        {
            // History left from the last time the filter ran would otherwise sound when it is
            // switched back in.
            noiseReduction = (int) value == 1;
            highPass.clearHistory();
        }
        else if (name == "tremolo_fixed_offset")
            fixedOffset = (double) value;
        else if (name == "tremolo_sine_amplitude")
            sineAmplitude = (double) value;
        else if (name == "tremolo_pregain")
            setPregain((double) value);
        else if (name == "tremolo_highpass")
        {
            const double hz = (double) value;
            // An unchanged cutoff skips the redesign; a changed one keeps the filter's history.
            if (hz != highPass.frequency)
            {
                highPass.frequency = hz;
                highPass.design();
            }
        }
        else if (name == "iSync" || name == "iSyncIndex" || name == "fTempo")
            setRate((double) this->getParameterTransformed("tremolo_hz"));
    });
    return false;
}

template <typename T>
processFunction tube_tremolo<T>::getProcessFunction(bool mono)
{
    return { this, mono ? &tube_tremolo::processTremoloMono : &tube_tremolo::processTremoloStereo };
}

// With noise reduction on, silence gives exactly 0, because y and atBias are then the same point
// of the curve. Otherwise the high-pass removes the slow shift, with separate history for each
// channel.
template <typename T>
T tube_tremolo<T>::removeShift(T y, T atBias, int channel) noexcept
{
    if (noiseReduction)
        return y - atBias;
    return highPass.processFirstOrder(y, channel);
}

template <typename T>
void tube_tremolo<T>::processTremoloMono(void* self)
{
    auto& c = *static_cast<tube_tremolo*>(self);
    const double s = std::sin(c.lfoPhase);
    c.lfoPhase += c.phaseIncrement;
    // With the default offset of -100 and amplitude of 10 the bias swings between -110 and -90.
    const double b = s * c.sineAmplitude + c.fixedOffset;

    auto& curve = c.m_model.m_curveA;
    const T v = (T) (c.pregain * (double) c.inputs[0].left());
    // removeShift ignores atBias when noise reduction is off, so the second curve lookup is saved.
    const T atBias = c.noiseReduction ? curve.evaluate((T) b) : T(0);
    const T y = c.removeShift(curve.evaluate((T) ((double) v + b)), atBias, 0);
    const float out = (float) ((double) y * c.inversePregain);
    c.outputs[0].set(out, out);
}

template <typename T>
void tube_tremolo<T>::processTremoloStereo(void* self)
{
    auto& c = *static_cast<tube_tremolo*>(self);
    const double s = std::sin(c.lfoPhase);
    c.lfoPhase += c.phaseIncrement;
    const double b = s * c.sineAmplitude + c.fixedOffset;

    auto& curve = c.m_model.m_curveA;
    const T vl = (T) (c.pregain * (double) c.inputs[0].left());
    const T vr = (T) (c.pregain * (double) c.inputs[0].right());
    // Both channels share one bias and one phase step per sample, so left and right pulse
    // together.
    const T atBias = c.noiseReduction ? curve.evaluate((T) b) : T(0);
    const T yl = c.removeShift(curve.evaluate((T) ((double) vl + b)), atBias, 0);
    const T yr = c.removeShift(curve.evaluate((T) ((double) vr + b)), atBias, 1);
    c.outputs[0].set((float) ((double) yl * c.inversePregain), (float) ((double) yr * c.inversePregain));
}

// The member bodies are visible only in this source file, so the two types the header declares
// extern are instantiated here.
template class tube_tremolo<float>;
template class tube_tremolo<double>;
