#pragma once

// The clone model: one fitted amplifier or pedal run one sample at a time. It owns
// every stage of the clone's signal path and the settings record they read; a model
// that holds no clone passes its input through unchanged.

#include "common/clones/clonemodelreader.h"
#include "common/clones/model/distortion.h"
#include "common/clones/model/freqmatchfir.h"
#include "common/clones/model/polyphase.h"
#include "common/clones/model/sag.h"
#include "common/clones/model/tonestack.h"

#include <istream>
#include <string>
#include <vector>

namespace qevTQ
{
struct Block
{
    const float* input = nullptr;
    float* output = nullptr;
    uint32_t count = 0;
};

// The extra gain of the morph level curves for a morph position; kinds outside 1..9 give 1.
template <typename T>
T levelCurveGain(int32_t kind, T position);

template <typename T>
class WHModelA : public IMorphingComponent<T>
{
public:
    WHModelA();
    WHModelA(const WHModelA&) = delete;
    WHModelA& operator=(const WHModelA&) = delete;

    bool prepare(T rate) { return prepare(rate, true); }
    bool prepare(T rate, bool allocateDesign);
    void reset();
    bool processBlock(const Block& block);
    T processSample(T x);
    bool applySettings(bool keepToneStack);
    WHModelState<T> getState() const { return settings.state(); }
    // Reads a payload into the settings and sets the FIR stages up from its stored taps.
    bool readCloneModel(std::istream& in, std::string* error = nullptr);

    std::vector<MorphPoint<T>> morphPoints;
    WHModelSettings<T> settings;
    bool loaded = false;
    GenericDistortion<T> distortion;
    DynamicBias<T> dynamicBias;
    FreqMatchFIR<T> preDistFIR, postDistFIR, postDistMinusCabFIR, postDistEQMatchFIR, osCorrectionFIR;
    SmoothBypassSwitch<T> outputSwitch, inputSwitch;
    SagShaper<T> sagShaper;
    SagParams<T> sagParams;
    ToneStack<T> toneStack;
    bool lastEqMatchOn = false;
    Butter1HPF<T> postDistHPF, preDistHPF;
    AudioFilter<T> chugLowShelfIn, chugHighShelfIn, chugLowShelfOut;
    PolyphaseUpsampler<T> upsampler;
    PolyphaseDownsampler<T> downsampler;
    Oversampler<T> oversampler;
    std::vector<double> upBuffer, downBuffer;
    T preDistGain = 1, postDistGain = 1, minusCabGain = 1, inputGain = 1, outputGain = 1;
    int32_t modelVersion = 16;
    T sampleRate = 0;
    int32_t modelType = 0;
    bool morphAvailable = false;   // the last read carried morph points

private:
    static T sagInput(void* self, T x);
    static T sagOutput(void* self, T x);
    T distortionStep(T y, T biasInput);
    void bindStages();
};
}   // namespace qevTQ
