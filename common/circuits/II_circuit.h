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

// The module's per-sample loop over rows (see jcModule): before every sample feed takes the
// stream's pair, each row's function runs in turn, and capture's left value (right too in
// stereo) is read back into the sample's place.
using fedLoopFunction = void (*)(float* left, float* right, int count, circuitOutputPort& feed, const float* capture,
                                 const processFunction* rows) noexcept;

// A row of that loop which sets a block row's output pin from its stretch, one sample a call, in
// the row's place. Its step is inline, so that a loop which knows a row is a feeder (its function
// is &loopFeeder::step) takes the body in place of the call.
struct loopFeeder
{
    circuitOutputPort* port = nullptr;
    int stretch = -1, step = -1, out = 0;
    const float* l = nullptr;
    const float* r = nullptr;
    int at = 0;

    static void feed(void* p) noexcept
    {
        auto& f = *static_cast<loopFeeder*>(p);
        f.port->set(f.l[f.at], f.r[f.at]);
        ++f.at;
    }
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
// The abstract circuit: every DSP node of a module's circuit network. jcCircuit<T> implements
// it for float and double; standard_digital<T> is the base of every hand-written circuit.
//
// Each member below says on which thread it is called and whether it may allocate:
//   [control]  the message thread (or, for a netlist circuit's deferred changes, the parameter
//              thread), inside the module's operation where it touches what the process
//              functions read; may allocate and may take the circuit lock.
//   [audio]    the audio thread (or the free-running sample pump of a profiler circuit) with the
//              engine's processing lock held; allocates nothing, takes no lock, never blocks.
//   [any]      a plain read of the circuit's own fields; no allocation beyond a returned copy.
//
// Prepare order (jcModule::prepare, each step over every circuit of the module before the
// next): prepareStage1 -> prepareStage2 -> analyse(index) -> [rate changed:
// prepareAtSampleRate, prepareOversampling] -> [parameters reapplied:
// updateFromParameters, then applyAllParameters when needsParameterReapply] -> the
// process functions are fetched again. prepareStage says which step runs (1 to 4).
//
// The members and their order are those every circuit family relies on; the two members
// that do nothing (spareHook, spareQuery) keep their slots.
class II_circuit : public genericlistener
{
public:
    static constexpr int numPins = 8;

    // Fields the module writes and the circuit reads [control]; the process functions read
    // only monoProcess/stereoProcess's targets, never these.
    bool visited = false;       // mark of the upstream walk (collectUpstream)
    double sampleRate = -1.0;   // this circuit's rate (twice the module's when oversampled); -1 unprepared
    int prepareStage = 0;       // 1..4: the prepare step running
    processFunction monoProcess, stereoProcess;   // the pairs the module fetched for its sample loop
    bool panelFlag = false;                       // set once a tweak-page panel was made (createCircuitPanel)
    bool oversampled = false;                     // runs at twice the module rate (the 2x wrapper)
    bool doublePrecision = false;                 // true in jcCircuit<double>
    bool saggy = true;                            // susceptible to supply sag (netlist circuits)
    bool simplified = false;                      // simplified math model (netlist circuits)
    bool acOnly = false;                          // alternating-component model only (netlist circuits)
    bool obfuscatedUI = false;                    // internals hidden in the circuit editor
    int postLowpassKHz = 0;                       // output low-pass cut-off in kHz, 0 none
    bool tempoSynced = false;                     // receives the host tempo as "TEMPO"
    // Pending real-time GUI requests for a host component (written by the rtgui calls, read by the host).
    juce::Component::SafePointer<juce::Component> rtguiHost;
    juce::String rtguiName, rtguiKind;
    double rtguiX = 0.0, rtguiY = 0.0;
    juce::String rtguiImage;
    double rtguiProgress = 0.0;
    juce::String rtguiText;

    // [control] Releases ports, names, the tree handle and the lists; the module state keeps the tree.
    ~II_circuit() override = default;

    // ---- Pins and impedance queries
    // [any] The port object of index 0..7 (no range check).
    virtual circuitOutputPort* getOutputPin(int index) = 0;
    virtual circuitPort* getInputPin(int index) = 0;
    // [control] What output pin index tells about key ("outz": its impedance in ohms); void when
    // unknown. A netlist circuit may run its simulator here: may allocate, never on the audio thread.
    virtual juce::var getOutputPinInfo(int index, const juce::String& key) { return {}; }
    // [control] getOutputPinInfo of the first output whose name equals pinName ignoring case; void when none.
    virtual juce::var getOutputPinInfoByName(const juce::String& pinName, const juce::String& key) = 0;
    // [control] What input pin index tells about key; void when unknown.
    virtual juce::var getInputPinInfo(int index, const juce::String& key) { return {}; }

    // ---- Parameter change
    // [control; the parameter thread for a circuit that defers] A stored parameter's new value
    // (normally already transformed), a module meta value or "<meta>" news from upstream. An
    // implementation changes what its process functions read under the circuit lock, so a change
    // lands between blocks; may allocate outside that lock. True asks the module to fetch the
    // process functions again before its next block.
    virtual bool parameterChanged(const juce::String& name, const juce::var& value) { return false; }

    // ---- Forwarding to the module and the editor [control; no-ops without a module]
    virtual void requestModulePrepare() = 0;        // a full module prepare
    virtual void refreshModulePanel() = 0;          // the module view redraws its controls
    virtual jSimpleArchive* getArchive() = 0;       // [any] the module's archive, not owned
    virtual juce::Component* getViewParent() = 0;   // the module view's parent; null without one
    virtual juce::ValueTree getParameters() = 0;    // [any] a shared handle of the parameters tree
    // [any] True when a module control of that name may reach this circuit (netlist circuits
    // answer for their own parts only).
    virtual bool ownsParameter(const juce::String& name) { return true; }
    // [audio] Whole-block hooks for the circuit the engine runs itself (its reverb); level is the mix.
    virtual void processBlockStereo(float* left, float* right, int count, double level) {}
    virtual void processBlockMono(float* buffer, int count, double level) {}
    // [any] True: the module hands this circuit's changes to the parameter thread (netlist circuits).
    virtual bool defersParameterChanges() { return false; }
    virtual int getId() const = 0;   // [any] the SUID, unique within the module

    // ---- Network building [control; may allocate]
    // Appends the unvisited circuits feeding the covered inputs (the selected one, or all);
    // false when it appended any, else whether a module input was reached.
    virtual bool collectUpstream(juce::Array<II_circuit*>& list) = 0;
    virtual void setPosition(float x, float y) = 0;                                         // schematic place
    virtual bool setPinLabel(const juce::String& pinName, const juce::String& label) = 0;   // false: no such pin
    // Wires every input labelled label to sourcePort (redirected through the wrapper where it runs).
    virtual void connectInput(circuitOutputPort* sourcePort, const juce::String& label) = 0;
    // Once per circuit after all wiring; index is the circuit's place in circuits.
    virtual void connectionsDone(const juce::Array<II_circuit*>& circuits, int index) {}
    // Set before each block for the module's input and output circuits (the stream ends).
    virtual void setStreamPointers(float* left, float* right) = 0;
    // [any] Pin queries; names match exactly.
    virtual bool isPinOpen(int index, bool output) = 0;
    virtual bool isPinConnected(const juce::String& pinName) = 0;
    virtual bool hasInputPin(const juce::String& name) = 0;
    virtual bool hasOutputPin(const juce::String& name) = 0;
    virtual juce::String getInputPinLabel(int index) = 0;
    virtual juce::String getOutputPinLabel(int index) = 0;
    virtual juce::String getInputPinName(int index) = 0;
    virtual juce::String getOutputPinName(int index) = 0;
    // The source circuit and its pin name of input index; false when open.
    virtual bool getInputConnection(int index, II_circuit*& circuitOut, juce::String& pinNameOut) = 0;
    virtual int indexOfInputPin(const juce::String& name) = 0;    // -1 when none
    virtual int indexOfOutputPin(const juce::String& name) = 0;   // -1 when none
    // [control] To the module's view messages (toView) or its parameter setter; nothing without a module.
    virtual void sendModuleCommand(const juce::String& name, const juce::var& value, bool flag, bool toView) = 0;
    // [control] jcModule::getValue; void without a module.
    virtual juce::var getModuleValue(const juce::String& name) = 0;
    // [audio] One sample of the module's test run: the mono pair, then the test pin's next
    // table or sweep sample.
    virtual void processWithTestTable() = 0;
    virtual void processWithTestSweep() = 0;
    // The signal state a finished load leaves: every glide and crossfade ended at its target,
    // every history cleared. [control] after a load; also [audio] at an export's start
    // (processing lock held): allocates nothing, waits for no lock.
    virtual void resetState() {}
    // The oversampling or post-low-pass wrapper's filters start from silence again; the module
    // calls it beside resetState, with the same threads and rules.
    virtual void resetWrapperState() {}

    // ---- Prepare steps, in the order above [control, inside the operation; may allocate].
    // Everything the process functions use is sized here, for the largest size any control
    // can ask for.
    virtual void prepareStage1() {}
    virtual void prepareStage2() {}
    virtual void analyse(int index) = 0;                     // index: the circuit's place in the module
    virtual void prepareAtSampleRate() = 0;                  // sampleRate is already set (doubled when oversampled)
    virtual void updateFromParameters() = 0;                 // reads every parameter into the DSP state
    virtual bool needsParameterReapply() { return false; }   // true: applyAllParameters follows
    // parameterChanged for every top-level stored parameter but "circuitname" and "suid".
    virtual void applyAllParameters() = 0;
    virtual void prepareOversampling() = 0;   // designs the 2x/post low-pass wrapper filters
    // [control] Level factor of a netlist circuit (1 elsewhere); update recomputes it.
    virtual double getLevelFactor() { return 1.0; }
    virtual double updateLevelFactor() { return 1.0; }
    // [control] Fetched after every prepare and network build; the functions they return run
    // per sample [audio]: no allocation, no lock, no wait.
    virtual processFunction getProcessFunction(bool mono) = 0;
    // The same wrapped in the 2x/post low-pass wrapper (stores the inner function first).
    virtual processFunction getWrappedProcessFunction(bool mono) = 0;
    // Fetched with them; none (the default) where the circuit has no block form.
    virtual blockFunction getBlockFunction(bool mono) { return {}; }
    // Fetched with them; none (the default) where the circuit has no such form.
    virtual sideBlockFunction getSideBlockFunction(bool mono) { return {}; }
    // The module's mono loop of these `count` rows, the last this circuit's mono function, as one
    // function making the same calls in the same order; none (the default) where the circuit
    // has no such form for them. Asked where the module plans its blocks, on the audio thread
    // too: no allocation, no lock.
    virtual fedLoopFunction getFedLoop(const processFunction* rows, int count) noexcept { return nullptr; }

    // ---- Parameter storage, map and transformations [control; may allocate; the tree writes
    // take no lock, a change the process functions read is made under the processing lock,
    // see jcCircuit::underLock].
    // Writes path's value (overwrite false keeps a value already there: declared defaults).
    virtual void storeParameter(const juce::String& path, const juce::var& value, bool overwrite) = 0;
    // Every map entry of moduleParameter: stores the value and, while audio runs, hands the
    // transformed value to parameterChanged; true when any of those returned true.
    virtual bool applyMappedParameter(const juce::String& moduleParameter, const juce::var& value) = 0;
    // The stored value of the first entry mapped to moduleParameter; void when none.
    virtual juce::var getMappedParameterValue(const juce::String& moduleParameter) = 0;
    // Stores, then (audio running or force) parameterChanged with the value, transformed when asked.
    virtual bool setParameter(const juce::String& path, const juce::var& value, bool transform, bool force) = 0;
    // The stored value, void when none; and that value through its transformation.
    virtual juce::var getParameter(const juce::String& path) = 0;
    virtual juce::var getParameterTransformed(const juce::String& path) = 0;
    virtual bool hasMappedParameter(const juce::String& moduleParameter) = 0;
    virtual void getParameterMap(juce::Array<parameterMapEntry>& out) = 0;
    virtual void setParameterMapEntry(const juce::String& circuitPath, const juce::String& moduleParameter, bool replace) = 0;
    virtual juce::String getParameterMapEntry(const juce::String& circuitPath) = 0;
    virtual void getTransformations(juce::Array<parameterMapEntry>& out) = 0;
    virtual void setTransformation(const juce::String& circuitPath, const juce::String& expression, bool replace) = 0;
    virtual juce::String getTransformation(const juce::String& circuitPath) = 0;

    // ---- View and queries [control or message thread; may allocate].
    // The source's getOutputPinInfo for input inputIndex; void when open.
    virtual juce::var getUpstreamPinInfo(int inputIndex, const juce::String& key) = 0;
    // Each consumer's getInputPinInfo for output outputIndex, in wiring order.
    virtual juce::Array<juce::var> collectDownstreamInfo(int outputIndex, const juce::String& key) = 0;
    // [any] The number of stored parameters where reportsParameterCount (netlist circuits).
    virtual int getParameterCount() { return 0; }
    virtual bool reportsParameterCount() { return false; }
    virtual juce::String getTypeName() const = 0;         // [any] the registry type name
    virtual juce::Point<float> getPosition() const = 0;   // [any]
    // The group holding path's property and its name; a missing group is created ("chicken").
    virtual std::pair<juce::ValueTree, juce::Identifier> resolveParameterPath(const juce::String& path) = 0;
    virtual juce::ValueTree resolveParameterTree(const juce::String& path) = 0;
    // [message] A new tweak-page panel for this circuit, owned by the caller.
    virtual circuitpanel* createCircuitPanel(const circuitPanelArguments& arguments) = 0;
    // [control] Test-signal set-up of the module's test run; -1 pin: none.
    virtual void setTestSignalPin(int index) = 0;
    virtual void configureTestSweep(int pin, double gain, int length, double startHz, double rate) = 0;
    virtual void setTestTable(int pin, const alignedbuffer<double>* table, double gain) = 0;
    virtual bool isStandardDigital() const { return false; }   // [any] true in standard_digital
    // Real-time GUI [control; may allocate: posts a message, copies strings; never per sample]:
    // parks the request for rtguiHost and posts it a command message, or hands it to the editor,
    // which queues it under its own lock.
    virtual void registerRtgui(const juce::String& name, const juce::String& a, const juce::String& b,
                               const juce::String& c, const juce::String& d, const juce::String& e) = 0;
    virtual void setRtguiProgress(const juce::String& text, double value, int everyN) = 0;   // every everyN-th call
    virtual void setRtguiValue(const juce::String& name, const juce::String& text, double x, double y, const juce::String& image) = 0;
    virtual void setRtguiText(const juce::String& name, const juce::String& text) = 0;
    // [message] The host takes the parked request; the text only once.
    virtual void getPendingRtgui(juce::String& kindOut, juce::String& imageOut, double& xOut, double& yOut, double& progressOut) = 0;
    virtual bool takePendingRtguiText(juce::String& nameOut, juce::String& textOut) = 0;
    // [control] State saved with the module and given back on load (profiler circuits).
    virtual bool hasStateData() { return false; }
    virtual juce::MemoryBlock getStateData() { return {}; }
    virtual void setStateData(const juce::MemoryBlock& data) {}
    // ---- Engine services through the module [control; no-ops without module or engine].
    virtual void requestFreeRunning() = 0;   // join the free-running sample pump
    virtual void cancelFreeRunning() = 0;
    virtual void setAuditionTarget(bool on) = 0;                      // this module as the engine's audition target
    virtual juce::var getEngineValue(const juce::String& name) = 0;   // the engine's value bus
    virtual void setEngineValue(const juce::String& name, const juce::var& value) = 0;
    // Writes the module preset through the engine; false on failure.
    virtual bool saveModulePresetFile(const juce::String& presetName) = 0;
    virtual genericlistener* getEngineListener() = 0;   // null without module or engine
    // [message] The module view's skin commands; nothing without a view.
    virtual void customizeBackgroundImage(const juce::var& x) = 0;
    virtual void customizeKnobs(const juce::var& x) = 0;
    virtual void customizeKnobsBackground(const juce::var& x) = 0;
    virtual void setTextColour(juce::uint32 argb) = 0;   // module setting "text_and_vector_colour"
    // [control] The circuit's answer to "parameter internal": the name of internal parameter n, void past the last.
    virtual juce::var getParameterInternalName(int index) { return {}; }
    virtual void spareHook() {}   // does nothing, overridden by no circuit; keeps its slot
    // [control] After creation: defaults stored with storeParameter(overwrite false).
    virtual void declareParameters() {}
    // [control] After creation, before declareParameters: netlist circuits build their model.
    virtual void defineModel() {}
    // [control] The input the upstream walk covers; -1 all (switches answer their selection).
    virtual int getSelectedInput() { return -1; }
    virtual bool spareQuery() { return false; }   // false, overridden by no circuit; keeps its slot
    // [any] True for a circuit that plays test signals into its own module: the module then routes
    // its input and this circuit's input as the module values of a test ask (jcModule).
    virtual bool playsIntoModule() const { return false; }

    // [control] parameterChanged("<meta>", value) on every consumer of every output, in wiring
    // order ("outz": the output impedance changed); the consumer lists are copied first.
    void forwardMetaDownstream(const juce::var& value);

    // [any] Reads a property of a tree; void when the tree or the property is missing.
    static juce::var readParameter(const juce::ValueTree& tree, const juce::Identifier& name);
};
