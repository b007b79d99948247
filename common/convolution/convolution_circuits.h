#pragma once
#include "common/circuits/standard_digital.h"
#include "common/circuits/dsp/genfilter.h"
#include "common/convolution/irconvolver.h"
#include "common/convolution/irmixer.h"
#include "common/convolution/rateconverter.h"

#include <atomic>
#include <memory>
#include <vector>

class circuitRegistry;
class jSimpleArchive;

// The impulse-response circuits: composite_convolution (FIR head and FFT tail,
// optionally at a reduced rate), convolution_circuit (one file with a microphone
// proximity effect) and convolution_circuit_ext (cabinet x microphone content).
//
// Loading is done in two steps. The build (file decoding, resampling, mixing,
// partition spectra) runs on the calling thread under the circuit's build lock
// only, so builds of one circuit never overlap; the result is queued. The commit
// then takes the engine's operation protocol (or the circuit's lock) and swaps
// the result in. A build never waits for the processing lock while it holds the
// build lock: the module's preparation holds the processing lock when it calls
// prepareAtSampleRate, and it may wait for the build lock.

#define TW_CONVOLUTION_CONSTRUCTOR(cls) \
    cls(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive, jcModule* module)

// Raises the engine's operation counter and holds the processing lock for its
// scope when the circuit belongs to a running module; otherwise only the lock.
class convolutionOperation
{
public:
    convolutionOperation(jcModule* module, juce::CriticalSection* lock, bool raiseCounter);
    ~convolutionOperation();
    convolutionOperation(const convolutionOperation&) = delete;
    convolutionOperation& operator=(const convolutionOperation&) = delete;

private:
    jcModule* module = nullptr;
    juce::CriticalSection* lock = nullptr;
    bool raised = false;
};

template <typename T>
class composite_convolution final : public standard_digital<T>
{
public:
    TW_CONVOLUTION_CONSTRUCTOR(composite_convolution);
    ~composite_convolution() override;

    void resetState() override;
    void updateFromParameters() override { resetState(); }
    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    void prepareAtSampleRate() override;
    processFunction getProcessFunction(bool mono) override;
    void declareParameters() override;

    void processPassThrough();
    template <bool Mono, int N, bool Head>
    void processConvolved();

    // Read-outs of the last load.
    int getFactor() const noexcept { return factor; }
    int getChunk() const noexcept { return chunk; }
    bool isLoaded() const noexcept { return loaded; }
    bool usesHeadBlock() const noexcept { return usesHead; }

    std::unique_ptr<irconvolver> convolver = std::make_unique<irconvolver>();
    rateconverter<T, 2> rc2[2];
    rateconverter<T, 3> rc3[2];
    rateconverter<T, 4> rc4[2];
    rateconverter<T, 5> rc5[2];
    rateconverter<T, 6> rc6[2];
    rateconverter<T, 7> rc7[2];
    rateconverter<T, 8> rc8[2];
    int factor = 1;
    bool loaded = false;
    bool allowRadixChange = true;
    bool usesHead = false;
    int chunk = 256;

private:
    struct product
    {
        std::unique_ptr<irconvolver> convolver;
        int factor = 1, chunk = 256;
        bool loaded = false, usesHead = false, allowRadixChange = true;
    };
    std::unique_ptr<product> build();
    void commit(std::unique_ptr<product> p, bool raiseCounter);
    template <int N>
    rateconverter<T, N>* convertersFor() noexcept;

    juce::CriticalSection buildLock;
};

template <typename T>
class convolution_circuit final : public standard_digital<T>
{
public:
    TW_CONVOLUTION_CONSTRUCTOR(convolution_circuit);
    ~convolution_circuit() override;

    void resetState() override;
    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    void prepareAtSampleRate() override;
    void updateFromParameters() override;
    void declareParameters() override;
    processFunction getProcessFunction(bool mono) override;
    void processMono();
    void processStereo();

    // Recomputes the proximity effect (under the engine protocol); returns g.
    T updateProximity();
    // The file `step` places from the current one in its folder, relative to the
    // content folder; empty when the current file is not listed there.
    juce::String stepFileInFolder(int step);

    std::unique_ptr<irconvolver> convolver = std::make_unique<irconvolver>();
    genfilter<T> proximity;
    T c = T(0);
    T g = T(1);
    genfilter<T> shelf;
    bool offAxis = false;

private:
    juce::CriticalSection buildLock;
};

template <typename T>
class convolution_circuit_ext final : public standard_digital<T>
{
public:
    TW_CONVOLUTION_CONSTRUCTOR(convolution_circuit_ext);
    ~convolution_circuit_ext() override;

    void resetState() override;   // also ends the fade-in of a rebuilt response
    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    void prepareAtSampleRate() override;
    void updateFromParameters() override;
    processFunction getProcessFunction(bool mono) override;
    juce::var getParameter(const juce::String& path) override;
    void declareParameters() override;
    void processMono();     // pass-through
    void processStereo();   // pass-through
    template <bool Mono, bool Post>
    void processConvolved();
    blockFunction getBlockFunction(bool mono) override;
    void processPassThroughBlock(float* left, float* right, int count);
    template <bool Post>
    void processConvolvedBlock(float* left, float* right, int count);

    void updateProximity();
    void rebuildImpulseResponses(bool fadeIn);
    juce::String stepContentItem(const juce::String& parameter, const juce::String& subfolder, int step);
    template <bool Post>
    void shapeBlock(float* x, int count, int channel, T& fade, bool lastChannel) noexcept;
    template <bool Post>
    void shapeBlockPlain(float* x, int count, int channel, T& fade, bool lastChannel) noexcept;
    template <bool Post>
    [[gnu::target("avx")]] void shapeBlockAvx(float* x, int count, int channel, T& fade, bool lastChannel) noexcept;
    template <bool Post>
    void shapeBlockBody(float* x, int count, int channel, T& fade, bool lastChannel) noexcept;
    // The response on one channel, with the outgoing one mixed in while the crossfade runs;
    // `left` is the crossfade's remaining samples, advanced over the block.
    void convolveBlock(float* x, int count, int channel, int& left) noexcept;
    float convolveSample(float x, int channel, int& left) noexcept;
    float outgoingWeight(int left) const noexcept;

    irmixer mixer;
    // A rebuilt response crossfades from the one it replaces over 20 ms (a swap clicks, a fade
    // from silence dips): the old convolver plays on beside the new one, then goes quiet, and
    // the next commit frees it off the audio thread.
    std::unique_ptr<irconvolver> outgoing;
    int crossfadeLeft = 0, crossfadeLength = 1;
    static constexpr int crossfadeChunk = 256;
    float crossfadeScratch[crossfadeChunk] = {};
    std::unique_ptr<jSimpleArchive> cabinetArchive, microphoneArchive;
    genfilter<T> proximity;
    genfilter<T> shelf;
    T c = T(0);
    T g = T(1);
    juce::String positionSuffix;
    genfilter<T> post1, post2;
    juce::String impedance;
    double recordingDistance = -1.0;
    T fadeGain = T(1);
    T fadeStep = T(0);
    // A new distance glides the proximity amount and gain over 20 ms: stepped, they click.
    T cStep = T(0), gStep = T(0), cTarget = T(0), gTarget = T(1);
    int proximityGlideLeft = 0;
    juce::String contentsRoot;
    // Read-outs; written by builds, read from any thread.
    std::atomic<bool> hornAvailable { false }, portAvailable { false }, hornEnabled { false };
    std::atomic<bool> directionalMicrophone { false };
    std::atomic<bool> playingLoaded { false };   // the convolver the audio thread plays has a response

private:
    // Filter and fade settings made by a build, swapped in by the commit.
    struct settings
    {
        bool shelfSet = false, postSet = false;
        genfilter<T> shelf, post1, post2;
        bool proximity = false;
        genfilter<T> proximityFilter;
        T c = T(0), g = T(1);
        bool glideProximity = false;
        bool fade = false;
        T fadeGain = T(1), fadeStep = T(0);
        bool crossfade = false;   // a new response crossfades from the playing one when both are loaded
        bool publish = false;
        juce::String impedance;
    };
    void computeProximity(settings& s);
    void queueSettings(const settings& s);
    void commit(bool raiseCounter);
    // The queued response will crossfade from a loaded one (read without the circuit lock: a
    // commit of another thread in between leaves commitLocked to fall back to a fade).
    bool crossfadeReady();
    void commitLocked(std::vector<std::unique_ptr<irconvolver>>& retired);
    void rebuildLocked(bool fadeIn);

    juce::CriticalSection buildLock;
    juce::CriticalSection settingsLock;
    settings pendingSettings;
};

#undef TW_CONVOLUTION_CONSTRUCTOR

// Registers "convolution_circuit", "convolution_circuit_ext" and
// "composite_convolution", in this order.
void registerConvolutionCircuits(circuitRegistry& registry);
