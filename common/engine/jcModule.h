#pragma once
#include <atomic>
#include <thread>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "common/circuits/II_circuit.h"
#include "common/circuits/circuitHost.h"
#include "common/circuits/wrappedRun.h"
#include "common/circuits/dsp/iirCascade.h"
#include "common/circuits/dsp/switchfade.h"
#include "common/circuits/dsp/alignedbuffer.h"
#include "common/engine/engineBuffers.h"
#include "common/engine/levelFollower.h"
#include "common/engine/moduleMaps.h"
#include <memory>
#include <vector>

class jcEngine;
class jSimpleArchive;

// One row of the module's process table: a circuit and its per-sample functions, and its
// block functions where it has them.
struct ProcessTableEntry
{
    II_circuit* circuit = nullptr;
    processFunction mono, stereo;
    blockFunction monoBlock, stereoBlock;
    sideBlockFunction monoSide, stereoSide;
    wrappedRun monoWrapped;   // what an oversampled circuit's mono block function calls
};

// A block of test output that a view collects from a circuit pin.
struct testCaptureBlock
{
    std::vector<double> samples;
    int count = 0;
    int blockLength = 0;
    juce::CriticalSection lock;
    alignedbuffer<double> output;
    int completedBlocks = 0;
};

// One unit of a sub-chain: a network of circuits from a module archive, with its
// state, maps, meta values and view. Its circuits reach it and its engine through
// circuitHost (moduleCircuitHost.cpp).
//
// Threads: process and applyStartFade run on the audio thread inside the engine's block,
// with the processing lock held (taken once per block), and allocate nothing. Everything
// else runs on the control or message thread; what changes the network, the prepare state
// or the process table goes through withOperation (the operation counter and the
// processing lock), so the audio thread outputs silence meanwhile, and may allocate.
class jcModule : public circuitHost
{
public:
    static constexpr int maxCircuits = 128;   // rows of the process table: circuits a module may run
    // The uuid of the module that hosts an outside plug-in (jcModule3rdParty).
    static constexpr const char* externalPluginUuid = "ac200f500ebdd7b5987b2c9f7b2047ef";

    // Takes ownership of the archive. The state tree is shared with the caller.
    jcModule(jcEngine* engine, jSimpleArchive* archive, juce::ValueTree state, const juce::MemoryBlock& circuitState,
             const juce::String& uuid, int defaultResamplePreference, int subChainKind, bool disableWhenOutputKYP);

    // ---- audio (audio thread, inside the engine's block; no allocation, no lock, no wait)
    // The fade-in of the module's output after a reset, 100 ms at the engine rate; primary: the
    // main stream, else the side stream. Called in slot order.
    virtual void applyStartFade(engineBufferSet& stream, int numSamples, int numChannels, bool primary);
    virtual ~jcModule();

    // ---- life cycle and tests (control thread; may allocate)
    // Called by the engine once the module is in its slot (nothing here; for derived modules).
    virtual void setUp() {}
    virtual jSimpleArchive* getArchive() const { return archive.get(); }
    // Connects every output pin to the inputs that name its net label, then tells each circuit.
    virtual void wireCircuits();
    // Test signals of a view's measurement: circuit circuitIndex plays into its pin, the other
    // pins are silenced. kind, a, b: the sweep's length, start (Hz) and rate (II_circuit);
    // level and x: linear gains.
    virtual void setTestSweep(int circuitIndex, int pin, double level, int kind, double a, double b);
    virtual void setTestTable(int circuitIndex, int pin, const alignedbuffer<double>* table, double x);
    // What runTestSignal collects: a pin's output into a block the view owns.
    virtual void clearTestRequests() { testRequests.clear(); }
    virtual void queueTestRequest(int circuitIndex, int pin, testCaptureBlock* block);
    virtual juce::Array<II_circuit*> getCircuits() const;   // in archive order
    // The circuits' own state (II_circuit::getStateData), as records saved with the module.
    virtual void getStateData(juce::MemoryBlock& out) const;
    // The outside plug-in's editor and name; none for the modules of our own circuits.
    virtual juce::AudioProcessorEditor* createPluginEditor() { return nullptr; }
    virtual juce::String getPluginName() const { return {}; }
    virtual void resetModule();   // prepare with rate and parameters, then the fades rearmed
    virtual void releaseResources() {}
    // Runs the circuits' prepare steps in the order written in II_circuit.h, inside withOperation.
    virtual void prepare(bool ignored, bool rateChanged, bool reapplyParameters, bool markRebuild);
    // 1: mono, 2: stereo; stored in the settings as "ChannelsInUse".
    virtual int getChannelsInUse() const { return channelsInUse; }
    virtual void setChannelsInUse(int n) { channelsInUse = n; }
    virtual juce::String getModuleName() const { return moduleName; }

    // ---- view (message thread)
    virtual juce::Component* getView() const { return view.get(); }   // null until createView
    virtual juce::Component* createView(juce::Component* parent, bool withoutSubChainKind);
    // The editor's module view; without one createView builds a plain skin panel.
    using viewFactoryFunction =
        std::function<std::unique_ptr<juce::Component>(jcModule& module, juce::Component* parent, int viewKind)>;
    static void setViewFactory(viewFactoryFunction factory);
    int getSubChainKind() const noexcept { return subChainKind; }
    // True for a module that is bypassed while an output profile plays (isEnabledFor).
    bool watchesOutputKyp() const noexcept { return disableWhenOutputKYP; }

    // One block through the processing order (audio thread, processing lock held; no
    // allocation): main is the chain's stream, side1..side4 the side inputs (null when not
    // wired); numChannels 1 or 2. alwaysProcess plays the circuits even while asleep.
    virtual void process(engineBufferSet* main, engineBufferSet* side1, engineBufferSet* side2, engineBufferSet* side3,
                         engineBufferSet* side4, int numSamples, int numChannels, bool alwaysProcess);
    // numSamples of the queued test signals through the circuits, off the audio path (control
    // thread, inside the module's operation; allocates its scratch); useTable: tables, else sweeps.
    virtual void runTestSignal(int numSamples, bool useTable);
    // A control of the module's view ("MODULE_ENABLE", a mapped parameter...); repaint: the
    // view is told to repaint. Control or message thread; true when handled.
    virtual bool handleGuiMessage(const juce::String& name, const juce::var& value, bool repaint);
    // A module parameter from automation, MIDI or a preset, to every circuit that maps it
    // (control thread; the circuits change what the audio reads under the processing lock).
    virtual bool setParameter(const juce::String& name, const juce::var& value, bool repaint);
    virtual float getSampleRate() const;   // the engine's rate in Hz; 0 without an engine
    // False while an output profile plays (outputKypActive) for a module that watches it.
    virtual bool isEnabledFor(bool outputKypActive) const;
    virtual bool isEnabled() const { return enabled && ! permanentlyDisabled; }
    virtual void setEnabled(bool e) { enabled = e; }
    virtual int getIndexInSubChain() const;   // the slot; -1 without an engine
    // Fetches a circuit's process functions again after it changed them (inside the operation).
    virtual void refreshProcessFunction(II_circuit* circuit);
    // A circuit's sound changes at once at the next block (a switch redesigned while playing;
    // called under the processing lock): the module's output plays the jump as a short fade.
    void fadeOverSwitch() noexcept { switchFadePending.store(true, std::memory_order_relaxed); }
    // A MIDI event through the module's MIDI map (control thread, under the engine's
    // processing and value locks; the change runs after the module's own lock is released).
    virtual void handleMidi(const juce::MidiMessage& message);

    // ---- construction, meta and state (control or message thread)
    juce::CriticalSection* getEngineLock();   // the engine's processing lock; null without an engine
    jcEngine* getEngine() const noexcept { return engine; }
    juce::String getUuid() const { return uuid; }
    juce::String getMetaValue(const juce::String& key) const { return metaValues.getValue(key, {}); }
    const juce::StringPairArray& getMetaValues() const { return metaValues; }
    bool allowsGuiCustomization() const;   // the catalogue's word for this uuid
    // Takes a saved state: the settings tree, the circuit network loaded again, and each
    // circuit's state record given back (a record that runs past the block ends the walk).
    void adoptState(juce::ValueTree state, const juce::MemoryBlock& circuitState);
    juce::ValueTree buildStateTree(const juce::String& friendlyName);   // the state to save
    juce::ValueTree getSettings() const { return settings; }            // shared, not a copy
    int getResamplePreference() const;                                  // "iResamplePreference"; -1 when none is stored
    // The settings node of circuit suid: the module's own, else a copy of the defaults' node
    // (so the user's changes are saved), else a new one named circuitName.
    juce::ValueTree getCircuitSettings(const juce::String& circuitName, int suid, const juce::ValueTree& defaults);
    juce::StringArray getCustomImageNames() const;   // the values of the "cb_*" settings
    void removeSettingsMatching(const juce::String& wildcard);
    void setSetting(const juce::String& name, const juce::var& value);   // stored as text

    // ---- automation and MIDI maps (control thread, under the module's own lock; a new
    // mapping also takes the processing lock). automationType: the host parameter's index.
    void setAutomationMapping(const juce::String& param, int automationType, const juce::var& currentValue);
    void createMidiMapping(const juce::String& param, const juce::MidiMessage& message);
    int getAutomationType(const juce::String& param) const;   // -1 when param is not mapped
    // The mapped control's value as the host sees it (0..1); false when none is mapped.
    bool getAutomationValue(int automationType, float& out);
    // A host parameter change (0..1) to the mapped control; false when none is mapped.
    bool applyHostAutomation(int automationType, float x);
    void setAutomationValue(int automationType, float x);   // the map's record only
    void removeAutomationMapping(const juce::String& name);
    void removeMidiMapping(const juce::String& name);
    std::vector<AutomationMapEntry> getAutomationMap() const;
    std::vector<MidiMapEntry> getMidiMap() const;
    void addAutomationEntry(const AutomationMapEntry& e);   // the view's mapping, already resolved
    void addMidiEntry(const MidiMapEntry& e);

    // ---- network, wiring, order (message or control thread, inside the module's operation; may
    // allocate)
    void loadCircuitNetwork();   // the circuits from the archive, wired and ordered
    // The processing order and the process table from the wiring; false without circuits.
    bool buildProcessingOrder();
    const juce::Array<II_circuit*>& getProcessingOrder() const { return order; }
    // How the module joins its chain: 2..6 branch [1]..[5] of a split (its name says which),
    // 7 several module inputs, else 0; the raw kind also keeps 1 (a chain input).
    int getRoutingKind() const { return routingKind >= 2 && routingKind <= 7 ? routingKind : 0; }
    int getRawRoutingKind() const { return routingKind; }
    // Module-input circuits at the end of the processing order (main and side inputs).
    int getModuleInputCount() const { return trailingInputs; }
    bool isPermanentlyDisabled() const { return permanentlyDisabled; }   // its network is broken (reported once)
    void deleteView() { view.reset(); }                                  // message thread
    juce::Component* getViewParent();
    // The skin file of the current channel and specialised view, the plainer variants next.
    juce::String getGuiFileName();
    // The skin file name with "_C<channel>" and "_S<view>" added; empty when the archive lacks it.
    juce::String findSkinVariant(const juce::var& channel, const juce::var& specialisedView) const;
    // Values the circuits publish while running (not saved), read by the view and the engine.
    void setModuleMeta(const juce::String& name, const juce::var& value);
    juce::var getModuleMeta(const juce::String& name) const;
    void notifyCircuits(const juce::String& name, const juce::var& value);   // II_circuit::parameterChanged
    void reportError(const juce::String& text);   // to the user through the engine, else a message box

    // ---- values and messages (control or message thread)
    // A module value ("MODULE_ENABLE", "MODULE_FRIENDLY_NAME", the routing values, else the
    // circuits' answers); void when nobody knows name.
    juce::var getValue(const juce::String& name);
    bool sendGuiCommand(const juce::String& name, const juce::var& value) { return handleGuiMessage(name, value, false); }
    // A circuit parameter by path, set in the first circuit that has it (transformed, forced).
    void setCircuitParameter(const juce::String& name, const juce::var& value);
    juce::var getCircuitParameter(const juce::String& name) const;   // void when no circuit has it

    // ---- processing services (control thread)
    // Row row of the process table from its circuit (the wrapped functions when oversampled
    // or post-filtered), and the block plan published again; inside the module's operation.
    void fillProcessTableRow(int row);
    // True when process hands the whole block to each circuit in turn instead of a sample at a time.
    bool runsAsBlockChain(bool stereo) const noexcept;
    // -1: the module's default; else stored as "iResamplePreference" and the module reset.
    void setPreferedResampling(int preference);
    void toggleTrueBypass();   // the first circuit with "iTrueBypassToggle" toggles it
    void refreshPanel();
    void repaintView();
    // Meta keys the view wants the circuits to publish; requestModuleMeta asks for them
    // through the engine's parameter queue.
    void addRequestedMetaKey(const juce::String& name) { requestedMetaKeys.addIfNotAlreadyThere(name); }
    const juce::StringArray& getRequestedMetaKeys() const { return requestedMetaKeys; }
    void requestModuleMeta();
    // 0: the engine's rate; 1: doubled; 2: halved (the rate conversion around the circuits).
    int getResamplingMode() const noexcept { return resamplingMode; }

    // Commands of the module view's customisation, posted to the view (nothing without one):
    // background, knobs, knob background, each for all views; +1 with refresh.
    enum viewCommand
    {
        viewCustomizeBackground = 20,
        viewCustomizeKnobs = 22,
        viewCustomizeKnobsBackground = 24
    };
    void customizeBackgroundImage(const juce::var& x);
    void customizeKnobs(const juce::var& x);
    void customizeKnobsBackground(const juce::var& x);

    // The module view hooks this to find a control's mapping attributes by map name.
    struct controlInfo
    {
        bool found = false;
        bool displayOnly = false;
        int mappingKind = 0;
        bool isInteger = false;
        float fMin = 0, fMax = 0, fTipMin = 0, fTipMax = 0, fLog = -1;
        int iMin = 0, iMax = 0;
    };
    std::function<controlInfo(const juce::String& mapName)> findControl;

    // The routing a profiler circuit's test asks of its module: the module values
    // "MODULE_OUTPUT_GAIN" (the gain of the module's output), "KYP_INPUT_EXTERNAL" (the
    // profiler circuit hears the module's input instead of the circuits before it) and
    // "MODULE_INPUT_EXTERNAL" (0: the module's input is the profiler circuit's output, so its
    // test signals play through the modelled chain). True when name is one of them.
    bool setRoutingValue(const juce::String& name, const juce::var& value);
    juce::var getRoutingValue(const juce::String& name) const;

    bool appliesChangesAlways = false;   // the profiler modules apply parameter changes at all times
    bool reorderPending = false;         // rebuild the processing order before the next block

    // ---- circuitHost (moduleCircuitHost.cpp): the calls of circuitHost.h, control thread
    // Lets the framework convert a module pointer to its host; run before circuits are created.
    static void installCircuitHostCast();
    juce::CriticalSection* hostLock() override { return getEngineLock(); }
    void hostPrepare() override;
    void hostRefreshPanel() override { refreshPanel(); }
    juce::Component* hostViewParent() override { return getViewParent(); }
    void hostGuiMessage(const juce::String& name, const juce::var& value, bool flag) override;
    void hostSetParameter(const juce::String& name, const juce::var& value, bool flag) override;
    juce::var hostValue(const juce::String& name) override { return getValue(name); }
    void hostRequestReorder() override { reorderPending = true; }
    bool hostAppliesChangesAlways() const override { return appliesChangesAlways; }
    void hostBeginOperation() override;
    void hostEndOperation() override;
    void hostBeginAnalysis() override;
    void hostEndAnalysis() override;
    juce::String hostModuleName() override { return getModuleName(); }
    void hostCustomizeBackgroundImage(const juce::var& x) override { customizeBackgroundImage(x); }
    void hostCustomizeKnobs(const juce::var& x) override { customizeKnobs(x); }
    void hostCustomizeKnobsBackground(const juce::var& x) override { customizeKnobsBackground(x); }
    void hostSetSetting(const juce::String& name, const juce::var& value) override { setSetting(name, value); }
    void hostReportError(const juce::String& text) override { reportError(text); }
    bool hostHasEngine() override { return engine != nullptr; }
    juce::var hostEngineValue(const juce::String& name) override;
    void hostSetEngineValue(const juce::String& name, const juce::var& value) override;
    void hostRegisterFreeRunning() override;
    void hostUnregisterFreeRunning() override;
    void hostSetAuditionTarget(bool on) override;
    bool hostSaveModulePreset(const juce::File& file) override;
    bool hostRunsAudio() override;
    jRtguiReceiver* hostRtguiReceiver() override;
    genericlistener* hostEngineListener() override;
    std::atomic<bool> wakeFlag { false };   // set by any thread that changes a value, taken by the audio thread
    // Set while the module stands in the engine's grid (changed inside an operation).
    std::atomic<bool> inGrid { false };
    // A preset change builds its modules beside the playing grid: made inside a besideScope on
    // the building thread, a module raises no operation (takes no engine lock) for its own
    // preparation until it enters the grid, as the audio thread does not play it before.
    bool builtBeside = false;
    bool preparesBeside() const noexcept { return builtBeside && ! inGrid.load(); }
    class besideScope
    {
    public:
        besideScope() noexcept;
        ~besideScope();
        besideScope(const besideScope&) = delete;
        besideScope& operator=(const besideScope&) = delete;

    private:
        bool previous;
    };
    bool usesTempo = false;                         // a circuit follows the tempo: process sends it "TEMPO"
    static const juce::String tempoParameterName;   // "TEMPO", made before any block runs
    bool enableSchematicView = true;                // the catalogue's flags for this module
    bool enableStereoProcessing = true;
    juce::String moduleName;     // the display name
    juce::String skinLocation;   // where the view finds a custom skin

    // True while the levels in and out stay below the floor, so a block plays no circuit.
    bool isAsleep() const noexcept { return ! (inputLevel >= levelFloor) && ! (outputLevel >= levelFloor); }
    // The first of numSamples whose level (either channel when stereo) reaches the floor that
    // wakes the module; numSamples when none does. Audio thread.
    int firstAudibleSample(const engineBufferSet& s, int numSamples, bool stereo) const noexcept;
    // Every circuit's output pins and signal state (II_circuit::resetState) and the module's own
    // (start fade, resampler, levels) as a finished load leaves them: asleep, no wake pending.
    // Audio thread; allocates nothing.
    void resetSignalAsLoaded() noexcept;

    // When set (tests, tools), used instead of the catalogue for the display name.
    static std::function<juce::String(const juce::String& uuid)> nameLookup;

protected:
    jcEngine* engine = nullptr;
    std::unique_ptr<jSimpleArchive> archive;
    juce::String uuid;
    int subChainKind = 0;
    juce::String skinFileName;
    bool disableWhenOutputKYP = false;
    juce::ValueTree settings;
    juce::StringPairArray metaValues { true };
    juce::Array<std::pair<juce::String, juce::var>> runtimeMeta;
    juce::StringArray requestedMetaKeys;
    bool enabled = true;
    bool permanentlyDisabled = false;
    int routingKind = 0;
    int channelsInUse = 1;
    int resamplePreference = -1;
    int defaultResamplePreference = 0;
    int resamplingMode = 0;
    float lastTempo = 0.0f;
    mutable juce::CriticalSection moduleLock;
    std::vector<AutomationMapEntry> automationMap;
    std::vector<MidiMapEntry> midiMap;
    juce::OwnedArray<II_circuit> circuits;
    juce::Array<II_circuit*> order;
    juce::Array<II_circuit*> workList;
    ProcessTableEntry processTable[maxCircuits];
    int processTableRows = 0;
    // What a block runs, [mono, stereo], planned from the whole process table and published at
    // once. It holds copies of the functions it runs, so a row refreshed meanwhile changes the
    // next block, never half of one (only the per-sample order of a routed profiler reads the
    // table). Around the per-sample loop: the module input run as a block before it
    // (headRows), then the rows between that read only rows run so (graphSteps, in an order
    // where each comes after what it reads), and the output with the circuits feeding it alone
    // run as a block after it (tailRows); sampleRun holds the rows left between, in the order
    // they run, with a feeder in the place of each block row they read.
    static constexpr int graphStretch = 512;   // samples a step runs at once; longer blocks in parts
    // Where a step's block input comes from: a stretch (-1 the stream), and when the source
    // runs after the reader a sample at a time, the pair before the block first.
    struct graphInput
    {
        int stretch = -1;
        int step = -1;   // the source's step; -1 the module input
        int out = 0;     // 0 its output 0, 1 its side output
        bool late = false;
    };
    struct graphStep
    {
        blockFunction block;
        sideBlockFunction side;                            // used when block is none
        circuitOutputPort* port[2] { nullptr, nullptr };   // output 0 and the side output
        int stretch = -1;                                  // input 0 becomes output 0 here
        bool copyIn = false;                               // else it runs in its source's stretch
        graphInput in, sideIn;
        int sideCopy = -1, sideOut = -1;   // stretches of a late side input, the side output
        bool plain = false;                // a block form in the stream, nothing copied or kept
    };
    // Sets a block row's output pin from its stretch, one sample per call, in the row's place.
    using graphFeeder = loopFeeder;
    struct blockPlan
    {
        int rows = 0;
        bool blockChain[2] { false, false };   // every row a block, in turn (runsAsBlockChain)
        int sampleRunRows[2] { 0, 0 }, headRows[2] { 0, 0 }, tailRows[2] { 0, 0 }, graphSteps[2] { 0, 0 };
        int feeders[2] { 0, 0 };
        circuitOutputPort* feed[2] { nullptr, nullptr };   // carries the stream's samples into the loop
        const float* capture[2] { nullptr, nullptr };      // read back into each sample's place for the tail
        blockFunction rowBlock[2][maxCircuits];            // each row's block function, table order
        processFunction sampleRun[2][2 * maxCircuits + 1];
        // the mono loop's rows (two or three) in one call, where a circuit has that form
        fedLoopFunction pairLoop = nullptr;
        graphStep steps[2][maxCircuits];
        mutable graphFeeder feeder[2][2 * maxCircuits + 1];   // the audio thread points them at each part
    };
    // Two slots: a writer builds in the one no block reads and publishes it with one index.
    // Writers take planWriters (the audio thread only tries it, at the start of a block); a
    // block marks the slot it reads in readingPlan (-1 between blocks), and a writer waits
    // until its slot is not marked. A row refreshed on the thread that runs the blocks leaves
    // planStale for the next block instead.
    blockPlan plans[2];
    std::atomic<int> publishedPlan { 0 }, readingPlan { -1 };
    std::atomic<bool> planStale { false };
    std::atomic<std::thread::id> blockThread {};
    juce::CriticalSection planWriters;
    void publishPlan();   // under planWriters
    void planBlockEnds(blockPlan& plan) const noexcept;
    // The module's own signal state (start fade, resampler filters, levels) cleared.
    void clearModuleSignal() noexcept;
    void planGraph(blockPlan& plan) const noexcept;
    // The steps and the loop of one part of a block (at most graphStretch samples).
    void runGraphPart(const blockPlan& plan, int s, float* l, float* r, int count) noexcept;
    alignedbuffer<float> graphScratch;         // three stretches of both channels per circuit, sized with the network
    float graphBefore[maxCircuits][2][2] {};   // each step's output pairs before its part

    void fillRowFunctions(int row);   // the row's functions alone, no plan
    bool readOnlyBy(int row, int reader) const noexcept;
    // Row `to` reads row `from`'s output pin 0 on its input pin 0.
    bool feedsPinZero(int from, int to) const noexcept;
    int leadingOutputs = 0, trailingInputs = 0;
    bool fadeArmed[2] { true, true };
    float fadePosition[2] { 0.0f, 0.0f };
    std::atomic<bool> switchFadePending { false };
    switchFade<float> switchFaders[2];
    // inline: defined beside its one caller, the block
    inline void applySwitchFade(engineBufferSet& s, int numSamples, bool stereo) noexcept;
    iirCascadeFilter<2, ellipticPrototype, 4> beforeHalvingStereo, afterDoublingStereo;
    iirCascadeFilter<1, ellipticPrototype, 4> beforeHalvingMono, afterDoublingMono;
    alignedbuffer<float> upBuffer[2], downBuffer[2];
    float halvingHeld[2] { 0.0f, 0.0f };
    bool halvingHolding[2] { true, true };
    float inputLevel = 0.0f, outputLevel = 0.0f;
    // routing of a profiler test: written on the message thread, read once per block
    std::atomic<float> routedOutputGain { 1.0f };
    std::atomic<bool> routedKypInputExternal { false }, routedModuleInputExternal { true };
    II_circuit* routedProfiler = nullptr;          // found with the processing order
    circuitPort* routedProfilerInput = nullptr;    // its "In", pointed at outsideInput when external
    const float* routedProfilerSource = nullptr;   // what that input reads otherwise
    const float* routedProfilerOutput = nullptr;   // its "Out", the module's input when internal
    float outsideInput[2] { 0.0f, 0.0f };          // the module's input of the current sample
    void findRoutedProfiler();
    levelFollower::fall levelFall;   // the level's decay a sample
    float levelFloor = 3.0269694e-6f;
    // A wake keeps the circuits running in silence this long (1 s), so that the glides and
    // crossfades a change starts have ended when the next note comes; audio thread.
    int wakeHoldSamples = 48000;
    int wakeSamplesLeft = 0;

    struct testRequest
    {
        testCaptureBlock* block = nullptr;
        int circuitIndex = 0;
        int pin = 0;
        bool active = false;
        II_circuit* circuit = nullptr;
    };
    std::vector<testRequest> testRequests;
    alignedbuffer<float> testScratch;
    std::unique_ptr<juce::Component> view;

    void enterResampledDomain(float*& l, float*& r, engineBufferSet& s, int numSamples, int numChannels, int& count);
    void leaveResampledDomain(engineBufferSet& s, int numSamples, int numChannels, int count);
    // The rate-conversion buffers are sized at reset; a longer block plays at the engine rate.
    bool resampledBuffersFit(int numSamples) const noexcept
    {
        return ! ((resamplingMode == 1 && upBuffer[0].size < 2 * numSamples + 8)
                  || (resamplingMode == 2 && downBuffer[0].size < numSamples / 2 + 8));
    }
    void withOperation(const std::function<void()>& f);

private:
    void updateLevel(float& level, const float* l, const float* r, int n, int numChannels) const;
    bool processingRunsPrepared() const;

    JUCE_DECLARE_NON_COPYABLE(jcModule)
};

// "key = value" lines beside a custom skin image; the first line of a key wins.
juce::StringPairArray parseSkinDescription(const juce::StringArray& lines);
