#pragma once
#include "common/circuits/dsp/genfilter.h"
#include "common/spice/spicecircuit.h"

// Beat lengths of the synced rates, in beats.
extern const float syncBeatLengths[17];

// A tube bias tremolo: a slow sine moves the bias of one triode along its static transfer
// curve, so the stage's gain rises and falls. The base analyses the stage up to that curve;
// the tremolo prepares and plays itself.
template <typename T>
class tube_tremolo final : public spicecircuit<T>
{
public:
    tube_tremolo(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                 jcModule* module);
    ~tube_tremolo() override;

    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    void prepareAtSampleRate() override;
    // as a load leaves it: the sine at phase 0, the shift filter cleared
    void resetState() override
    {
        spicecircuit<T>::resetState();
        lfoPhase = 0.0;
        highPass.clearHistory();
    }
    processFunction getProcessFunction(bool mono) override;
    void declareParameters() override;
    void defineModel() override;

    // The sine's rate from hz, or from the tempo when synced; the phase is kept.
    void setRate(double hz);
    // Clamps the pregain to [0.001, 1000] (a NaN gives 0.001).
    void setPregain(double g);

    static void processTremoloMono(void* self);
    static void processTremoloStereo(void* self);

    double lfoPhase = 0.0;          // radians, never wrapped
    double phaseIncrement = 0.0;
    double fixedOffset = 0.0;
    double sineAmplitude = 0.0;
    double pregain = 1.0;
    double inversePregain = 1.0;
    bool noiseReduction = true;
    genfilter<T> highPass;          // its first-order set and history remove the level shift

private:
    void configureHighPass(double hz);
    T removeShift(T y, T atBias, int channel) noexcept;
};

extern template class tube_tremolo<float>;
extern template class tube_tremolo<double>;
