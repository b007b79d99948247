#pragma once
#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "common/circuits/genericlistener.h"

class II_circuit;
class jcModule;
class jcEngine;
class jSimpleArchive;
class circuitpanel;
struct circuitPanelArguments;
template <typename T> struct alignedbuffer;

// One per-sample function with its object: no virtual dispatch in the module's sample loop.
struct processFunction
{
    void* object = nullptr;
    void (*function)(void*) = nullptr;

    void operator()() const noexcept { function(object); }
    bool isValid() const noexcept { return function != nullptr; }

    // The function of a circuit with nothing to do per sample: the module's sample loop leaves
    // it out instead of calling it.
    static void nothing(void*) noexcept {}
    bool doesNothing() const noexcept { return function == &nothing; }
};

// A whole block in place, for a circuit that reads only input 0 and writes only output 0:
// the values its per-sample function gives called once per sample, output 0 left at the
// block's last pair. right is null in mono.
struct blockFunction
{
    void* object = nullptr;
    void (*function)(void*, float*, float*, int) = nullptr;

    void operator()(float* left, float* right, int count) const noexcept { function(object, left, right, count); }
    bool isValid() const noexcept { return function != nullptr; }
};

// A whole block for a circuit whose block also reads a second input from a stretch
// (sideInput: that input's pin, -1 none) and/or writes a second output to a stretch
// (sideOutput: that output's index, -1 none): input 0 in place becomes output 0 as for
// blockFunction, every output left at the block's last pair. The side pointers are null in
// mono for the right channel.
struct sideBlockFunction
{
    void* object = nullptr;
    void (*function)(void*, float* left, float* right, const float* sideInLeft, const float* sideInRight,
                     float* sideOutLeft, float* sideOutRight, int count) = nullptr;
    int sideInput = -1;
    int sideOutput = -1;

    void operator()(float* left, float* right, const float* sideInLeft, const float* sideInRight, float* sideOutLeft,
                    float* sideOutRight, int count) const noexcept
    {
        function(object, left, right, sideInLeft, sideInRight, sideOutLeft, sideOutRight, count);
    }
    bool isValid() const noexcept { return function != nullptr; }
};

// Test-signal generator of one output port: a table played once or an exponential sweep.
struct circuitTestSignal
{
    int sweepLength = 0;
    int counter = 0;
    double gain = 0.0;
    bool active = false;
    double step = 0.0;
    double ratio = 0.0;
    double factor = 1.0;
    double startHz = 0.0;
    double phase = 0.0;
    double sampleRate = 0.0;
    const alignedbuffer<double>* table = nullptr;

    void restartSweep() noexcept;
    float nextSweepSample() noexcept;
    float nextTableSample() noexcept;
};

struct circuitOutputPort;

struct circuitPort
{
    const float* value = zero;          // the pair read: own zeros, a source pair, or privateInput
    float zero[2] { 0.0f, 0.0f };
    juce::String name;                  // empty: the pin does not exist
    juce::String label;                 // net name from the wiring
    II_circuit* owner = nullptr;
    int index = 0;
    circuitOutputPort* source = nullptr;

    circuitPort() = default;
    circuitPort(const circuitPort&) = delete;
    circuitPort& operator=(const circuitPort&) = delete;

    float left() const noexcept { return value[0]; }
    float right() const noexcept { return value[1]; }
};

struct circuitOutputPort
{
    float value[2] { 0.0f, 0.0f };
    juce::String name;
    juce::String label;
    juce::Array<circuitPort*> consumers;
    II_circuit* owner = nullptr;
    int index = 0;
    circuitTestSignal test;

    circuitOutputPort() = default;
    circuitOutputPort(const circuitOutputPort&) = delete;
    circuitOutputPort& operator=(const circuitOutputPort&) = delete;

    void addConsumer(circuitPort* p) { consumers.add(p); }
    void set(float l, float r) noexcept { value[0] = l; value[1] = r; }
};

struct parameterMapEntry
{
    juce::String circuitPath;
    juce::String value;                 // module parameter name, or expression text
};

// Where a running circuit's real-time GUI requests go when no host component is set:
// the editor implements it; the module's engine hands it out.
class jRtguiReceiver
{
public:
    virtual ~jRtguiReceiver() = default;
    virtual void rtguiRegister(II_circuit* circuit, const juce::String& name, const juce::String& a,
                               const juce::String& b, const juce::String& c, const juce::String& d,
                               const juce::String& e) = 0;
    virtual void rtguiStore(II_circuit* circuit, const juce::String& name, const juce::String& text,
                            double value, double x, double y, const juce::String& image) = 0;
    virtual void rtguiText(II_circuit* circuit, const juce::String& name, const juce::String& text) = 0;
};

// The abstract circuit: every DSP node of a module's circuit network.
//
// Threads. Topology, prepare, parameter and state calls come from the control (message)
// thread, always inside the module's operation (jcModule::withOperation: the engine's
// processing lock held), so the audio thread never runs the circuit meanwhile; they may
// allocate. Audio calls (the process functions, processBlock*, the test-signal players)
// run on the audio thread and allocate nothing, lock nothing, never block.
//
// Prepare order (jcModule::prepare, each step over every circuit of the module before the
// next): prepareStage1 -> prepareStage2 -> analyse(index) -> [rate changed:
// prepareAtSampleRate, prepareOversampling] -> [parameters reapplied:
// updateFromParameters, then applyAllParameters when needsParameterReapply] -> the
// process functions are fetched again. prepareStage says which step runs (1 to 4).
class II_circuit : public genericlistener
{
public:
    static constexpr int numPins = 8;

    bool visited = false;
    double sampleRate = -1.0;
    int prepareStage = 0;
    processFunction monoProcess, stereoProcess;
    bool panelFlag = false;
    bool oversampled = false;
    bool doublePrecision = false;
    bool saggy = true;
    bool simplified = false;
    bool acOnly = false;
    bool obfuscatedUI = false;
    int postLowpassKHz = 0;
    bool tempoSynced = false;
    juce::Component::SafePointer<juce::Component> rtguiHost;
    juce::String rtguiName, rtguiKind;
    double rtguiX = 0.0, rtguiY = 0.0;
    juce::String rtguiImage;
    double rtguiProgress = 0.0;
    juce::String rtguiText;

    ~II_circuit() override = default;

    // Topology and pins (control thread, during a network build; may allocate).
    virtual circuitOutputPort* getOutputPin(int index) = 0;
    virtual circuitPort* getInputPin(int index) = 0;
    virtual juce::var getOutputPinInfo(int index, const juce::String& key) { return {}; }
    virtual juce::var getOutputPinInfoByName(const juce::String& pinName, const juce::String& key) = 0;
    virtual juce::var getInputPinInfo(int index, const juce::String& key) { return {}; }
    // A module value sent to every circuit (jcModule::notifyCircuits); true when used.
    virtual bool parameterChanged(const juce::String& name, const juce::var& value) { return false; }
    virtual void requestModulePrepare() = 0;
    virtual void refreshModulePanel() = 0;
    virtual jSimpleArchive* getArchive() = 0;
    virtual juce::Component* getViewParent() = 0;
    virtual juce::ValueTree getParameters() = 0;
    virtual bool ownsParameter(const juce::String& name) { return true; }
    // Audio thread: block processing for circuits the engine runs directly (the reverb).
    virtual void processBlockStereo(float* left, float* right, int count, double level) {}
    virtual void processBlockMono(float* buffer, int count, double level) {}
    virtual bool defersParameterChanges() { return false; }
    virtual int getId() const = 0;
    virtual bool collectUpstream(juce::Array<II_circuit*>& list) = 0;
    virtual void setPosition(float x, float y) = 0;
    virtual bool setPinLabel(const juce::String& pinName, const juce::String& label) = 0;
    virtual void connectInput(circuitOutputPort* sourcePort, const juce::String& label) = 0;
    virtual void connectionsDone(const juce::Array<II_circuit*>& circuits, int index) {}
    // Set before processing by the module for its first and last circuits (the stream ends).
    virtual void setStreamPointers(float* left, float* right) = 0;
    virtual bool isPinOpen(int index, bool output) = 0;
    virtual bool isPinConnected(const juce::String& pinName) = 0;
    virtual bool hasInputPin(const juce::String& name) = 0;
    virtual bool hasOutputPin(const juce::String& name) = 0;
    virtual juce::String getInputPinLabel(int index) = 0;
    virtual juce::String getOutputPinLabel(int index) = 0;
    virtual juce::String getInputPinName(int index) = 0;
    virtual juce::String getOutputPinName(int index) = 0;
    virtual bool getInputConnection(int index, II_circuit*& circuitOut, juce::String& pinNameOut) = 0;
    virtual int indexOfInputPin(const juce::String& name) = 0;
    virtual int indexOfOutputPin(const juce::String& name) = 0;
    virtual void sendModuleCommand(const juce::String& name, const juce::var& value, bool flag, bool toView) = 0;
    virtual juce::var getModuleValue(const juce::String& name) = 0;
    // One sample of the module's test run (a table or a sweep into the test pin).
    virtual void processWithTestTable() = 0;
    virtual void processWithTestSweep() = 0;
    // The signal state a finished load leaves: every glide and crossfade ended at its target,
    // every history cleared. Also run on the audio thread at an export's start (processing
    // lock held): allocates nothing, waits for no lock.
    virtual void resetState() {}

    // Prepare steps, in the order above (control thread, inside the operation; may
    // allocate). Everything the process functions use is sized here, for the largest
    // size any control can ask for.
    virtual void prepareStage1() {}
    virtual void prepareStage2() {}
    virtual void analyse(int index) = 0;      // index: the circuit's place in the module
    virtual void prepareAtSampleRate() = 0;   // sampleRate is already set (doubled when oversampled)
    virtual void updateFromParameters() = 0;
    virtual bool needsParameterReapply() { return false; }
    virtual void applyAllParameters() = 0;
    virtual void prepareOversampling() = 0;
    virtual double getLevelFactor() { return 1.0; }
    virtual double updateLevelFactor() { return 1.0; }
    // Fetched after every prepare and network build (control thread); the functions they
    // return run per sample on the audio thread: no allocation, no lock, no wait.
    virtual processFunction getProcessFunction(bool mono) = 0;
    virtual processFunction getWrappedProcessFunction(bool mono) = 0;
    // Fetched with them; none (the default) where the circuit has no block form.
    virtual blockFunction getBlockFunction(bool mono) { return {}; }
    // Fetched with them; none (the default) where the circuit has no such form.
    virtual sideBlockFunction getSideBlockFunction(bool mono) { return {}; }

    // Parameter storage, map and transformations (control thread; a change that the
    // process functions read is made under the processing lock, see jcCircuit::underLock).
    virtual void storeParameter(const juce::String& path, const juce::var& value, bool overwrite) = 0;
    virtual bool applyMappedParameter(const juce::String& moduleParameter, const juce::var& value) = 0;
    virtual juce::var getMappedParameterValue(const juce::String& moduleParameter) = 0;
    virtual bool setParameter(const juce::String& path, const juce::var& value, bool transform, bool force) = 0;
    virtual juce::var getParameter(const juce::String& path) = 0;
    virtual juce::var getParameterTransformed(const juce::String& path) = 0;
    virtual bool hasMappedParameter(const juce::String& moduleParameter) = 0;
    virtual void getParameterMap(juce::Array<parameterMapEntry>& out) = 0;
    virtual void setParameterMapEntry(const juce::String& circuitPath, const juce::String& moduleParameter, bool replace) = 0;
    virtual juce::String getParameterMapEntry(const juce::String& circuitPath) = 0;
    virtual void getTransformations(juce::Array<parameterMapEntry>& out) = 0;
    virtual void setTransformation(const juce::String& circuitPath, const juce::String& expression, bool replace) = 0;
    virtual juce::String getTransformation(const juce::String& circuitPath) = 0;

    // View and queries (control or message thread; may allocate).
    virtual juce::var getUpstreamPinInfo(int inputIndex, const juce::String& key) = 0;
    virtual juce::Array<juce::var> collectDownstreamInfo(int outputIndex, const juce::String& key) = 0;
    virtual int getParameterCount() { return 0; }
    virtual bool reportsParameterCount() { return false; }
    virtual juce::String getTypeName() const = 0;
    virtual juce::Point<float> getPosition() const = 0;
    virtual std::pair<juce::ValueTree, juce::Identifier> resolveParameterPath(const juce::String& path) = 0;
    virtual juce::ValueTree resolveParameterTree(const juce::String& path) = 0;
    virtual circuitpanel* createCircuitPanel(const circuitPanelArguments& arguments) = 0;
    virtual void setTestSignalPin(int index) = 0;
    virtual void configureTestSweep(int pin, double gain, int length, double startHz, double rate) = 0;
    virtual void setTestTable(int pin, const alignedbuffer<double>* table, double gain) = 0;
    virtual bool isStandardDigital() const { return false; }
    virtual void registerRtgui(const juce::String& name, const juce::String& a, const juce::String& b,
                               const juce::String& c, const juce::String& d, const juce::String& e) = 0;
    virtual void setRtguiProgress(const juce::String& text, double value, int everyN) = 0;
    virtual void setRtguiValue(const juce::String& name, const juce::String& text, double x, double y, const juce::String& image) = 0;
    virtual void setRtguiText(const juce::String& name, const juce::String& text) = 0;
    virtual void getPendingRtgui(juce::String& kindOut, juce::String& imageOut, double& xOut, double& yOut, double& progressOut) = 0;
    virtual bool takePendingRtguiText(juce::String& nameOut, juce::String& textOut) = 0;
    // State saved with the module and given back on load (control thread).
    virtual bool hasStateData() { return false; }
    virtual juce::MemoryBlock getStateData() { return {}; }
    virtual void setStateData(const juce::MemoryBlock& data) {}
    // Engine services through the module (control thread).
    virtual void requestFreeRunning() = 0;
    virtual void cancelFreeRunning() = 0;
    virtual void setAuditionTarget(bool on) = 0;
    virtual juce::var getEngineValue(const juce::String& name) = 0;
    virtual void setEngineValue(const juce::String& name, const juce::var& value) = 0;
    virtual bool saveModulePresetFile(const juce::String& presetName) = 0;
    virtual genericlistener* getEngineListener() = 0;
    virtual void customizeBackgroundImage(const juce::var& x) = 0;
    virtual void customizeKnobs(const juce::var& x) = 0;
    virtual void customizeKnobsBackground(const juce::var& x) = 0;
    virtual void setTextColour(juce::uint32 argb) = 0;
    // The circuit's answer to "parameter internal": the name of internal parameter n, void past the last.
    virtual juce::var getParameterInternalName(int index) { return {}; }
    virtual void spareHook() {}
    virtual void declareParameters() {}
    virtual void defineModel() {}
    virtual int getSelectedInput() { return -1; }
    virtual bool spareQuery() { return false; }
    // True for a circuit that plays test signals into its own module: the module then routes
    // its input and this circuit's input as the module values of a test ask (jcModule).
    virtual bool playsIntoModule() const { return false; }

    // Tells every circuit downstream about a metadata change ("outz": output impedance).
    void forwardMetaDownstream(const juce::var& value);

    // Reads a property of a tree; void when the tree or the property is missing.
    static juce::var readParameter(const juce::ValueTree& tree, const juce::Identifier& name);
};
