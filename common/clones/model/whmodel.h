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

#include <array>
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
    // A payload that does not read, or whose taps, levels, gains or targets hold a value
    // that is not a number, is refused and leaves the model with default settings.
    bool readCloneModel(std::istream& in, std::string* error = nullptr);
    bool readCloneModelFile(const std::string& path);
    // Stores the running stages into the settings and writes the clone-model data to path,
    // whose extension becomes "sc" for a morphing set and "tq" otherwise (path is updated).
    // The file is written through a temporary file: a failure leaves no partial file and
    // returns false with the reason in error.
    bool writeModelFile(std::string& path, std::string* error = nullptr);

    // Morphing: the model is stage 4 and drives every morph-capable stage.
    void attachMorphPoints(const std::vector<MorphPoint<T>>* points, int32_t stage) override;
    bool selectMorphPair(uint32_t a, uint32_t b) override;
    void setMorphEnabled(bool enabled) override;
    // Positions are clamped to 0..1 and a NaN is ignored; with fewer than two points
    // nothing is selected, so this never throws on the audio thread.
    void setMorphPosition(T position) override;
    void detachMorphPoints() override;
    bool prepareMorph(bool reload) override;
    void captureState();
    // The low-frequency gain the path the settings select puts in front of the distortion
    // (the raising stage's own level): the fitting scores its drive on the signal the
    // distortion meets.
    T distortionInputGain() const;
    // Morphing runs only with at least two attached points.
    bool isMorphing() const
    {
        return this->morphEnabled && this->attachedPoints != nullptr && this->attachedPoints->size() >= 2
               && this->stateA != nullptr && this->stateB != nullptr;
    }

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
    T lastMorphWeight = -1;

private:
    static bool playsFinite(const ClonePayload<T>& payload);
    std::array<IMorphingComponent<T>*, 6> morphStages();
    static T sagInput(void* self, T x);
    static T sagOutput(void* self, T x);
    T distortionStep(T y, T biasInput);
    void bindStages();
};
}   // namespace qevTQ
