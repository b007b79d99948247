#pragma once
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "common/circuits/dsp/genfilter.h"
#include "common/circuits/dsp/optoCompressor.h"
#include "common/circuits/genericlistener.h"
#include "common/engine/automationlistener.h"
#include "common/engine/engineBuffers.h"
#include "common/engine/engineLocks.h"
#include "common/engine/engineModuleOps.h"
#include "common/engine/engineModuleSource.h"
#include "common/engine/engineNeighbours.h"
#include "common/engine/engineTuner.h"
#include "common/engine/jFreeRunningSamplePumpThread.h"
#include "common/engine/jParamThread.h"
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>

class jcModule;
class jRtguiReceiver;
class II_circuit;
class jSimpleArchive;
class presetKypAccess;
class jPresetManagerAccess;

// A clip that plays over the output (and over the silence of an engine operation).
struct auditionPlayer
{
    alignedbuffer<float> clip;
    int length = 0;
    int position = 0;
    juce::String path;
    bool finished = false;
};

// Engine construction switches; the defaults are those of the programs.
struct jcEngineConfig
{
    jEngineProcessor* processor = nullptr;
    bool startThreads = true;
    bool readOptionsFile = true;
    bool createReverb = true;
};

// The audio engine of one processor: two chains (A, B) of three sub-chains
// (stomps, amps, effects) of modules, the engine's own signal path, the named-value
// bus with the engine settings of the current preset, and the parameter and
// sample-pump threads.
//
// Lock order: engine lock, processing lock, value lock (the statistics lock alone).
// An operation raises the counter under the engine lock, then holds the processing
// and value locks; while the counter is above zero the audio thread outputs silence.
// Threads: the signal path's block runs on the audio thread and takes the processing lock
// once per block; the module grid and the preset bookkeeping change state inside an
// operation, from the control or message thread.
class jcEngine : public automationlistener, public genericlistener
{
public:
    static constexpr int numChains = 2;                 // A and B
    static constexpr int numSubChains = 3;              // stomps, amps, effects
    static constexpr int numGestureFlags = 128;         // host parameters with a gesture flag and a cached value
    static constexpr int engineBufferCapacity = 2048;   // samples of the engine channel buffers
    static constexpr int bufferSetCapacity = 5000;      // samples of each chain's working buffers
    static constexpr int cpuRingCapacity = 1024;        // blocks of load history
    // The module that hosts an outside plug-in, and the four speaker modules by type.
    static inline const juce::String externalPluginUuid { "ac200f500ebdd7b5987b2c9f7b2047ef" };
    static inline const char* speakerUuids[4] = { "4d4c9cd4294a4baf977e00e20d73e094",
                                                  "c8d5bd11126a4cef8aabd38693eeac72",
                                                  "9ecf4a05a340c80b1d5aa3c904cfeb76",
                                                  "241a1f58bd2e875fa6ae034d39e41034" };

    jcEngine();
    explicit jcEngine(const jcEngineConfig& config);
    ~jcEngine() override;

    // automationlistener: the host's parameter gestures and changes (message thread);
    // the gesture flag of parameter index is read lock-free by the automation path.
    void beginGesture(int parameterIndex) override;
    void valueChangedByUser(int parameterIndex, float value) override;
    void endGesture(int parameterIndex) override;
    bool isPlugin() override;   // true without a processor, or when it has no host callback
    bool getGestureFlag(int index) const noexcept;

    // genericlistener: a control bound to a key.
    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;

    // Locks and the operation counter (any thread; engineLocks.h holds the rules).
    juce::CriticalSection& getProcessingLock() noexcept { return locks.processingLock; }
    juce::CriticalSection& getValueLock() noexcept { return locks.valueLock; }
    juce::CriticalSection& getEngineLock() noexcept { return locks.engineLock; }
    engineLockSet& getLocks() noexcept { return locks; }
    int getOperationCounter() const noexcept { return locks.counter(); }

    // Prepared for playback by the processor (without a processor: the flag set here).
    bool isAudioRunning() const noexcept;
    // False once the engine is being destroyed (for answers that arrive later).
    std::shared_ptr<std::atomic<bool>> getAliveFlag() const noexcept { return alive; }
    void setAudioRunning(bool running) noexcept { audioRunning = running; }
    jEngineProcessor* getProcessor() const noexcept { return processor; }
    void openAudioMidiSettings();   // the processor's device dialog (message thread)
    // The title bar's gig-mode control: the standalone shell switches it.
    void toggleGigMode();
    void releaseModuleResources();   // every active module's, inside an operation

    // Neighbours installed by other layers (none own the engine); set on the message thread
    // before audio runs.
    void setModuleSource(jEngineModuleSource* source) noexcept { moduleSource = source; }
    void setModuleOps(jEngineModuleOps* ops) noexcept { moduleOps = ops != nullptr ? ops : &jEngineModuleOps::defaults(); }
    jEngineModuleOps& ops() noexcept { return *moduleOps; }
    void setEditor(juce::Component* editor) { editorRef = editor; }
    juce::Component* getEditorComponent() const { return editorRef.getComponent(); }   // null once closed
    jEngineEditor* getEngineGUI() const;   // the editor as the engine drives it; null without one
    // Raised by the editor after each rebuild of its chain views.
    void noteEditorRebuilt() noexcept { ++editorRebuilds; }
    int getEditorRebuildCount() const noexcept { return editorRebuilds; }
    // The output and input (pickup) profile matchers; the engine owns them.
    void setMatchers(std::unique_ptr<jEngineMatcher> output, std::unique_ptr<jEngineMatcher> input);
    jEngineMatcher* getMatcher(bool input) const noexcept { return matcherFor(input); }
    // The preset's KYP profile sections over these matchers (the preset code and
    // the processor hand it to the composition).
    presetKypAccess& getPresetKyp() noexcept { return *presetKyp; }
    // Loads the preset at a position of the given bank (the preset layer provides it).
    void setPresetLoader(std::function<void(const juce::String& bankUuid, int position)> loader) { presetLoader = std::move(loader); }
    // The companion program's chain shape: run when everything related to the preset was
    // cleared (loaded false) and after a preset's modules went in (loaded true, with the
    // preset's issue list, to which it adds its findings; false when the preset broke the
    // shape and the program was cleared instead).
    using chainShapeRule = std::function<bool(bool loaded, juce::StringArray& issues)>;
    void setChainShapeRule(chainShapeRule rule) { shapeRule = std::move(rule); }
    const chainShapeRule& getChainShapeRule() const noexcept { return shapeRule; }
    // Reads an audio file into one channel at the rate; false on failure (notifies when asked).
    using audioFileLoader = std::function<bool(const juce::File&, alignedbuffer<float>&, int& length, double rate, bool notify)>;
    void setAudioFileLoader(audioFileLoader loader) { loadAudio = std::move(loader); }

    // ---- module grid ----
    // Control or message thread. Changes run inside an operation (engineOperation), so the
    // audio thread outputs silence meanwhile; they may allocate.
    jcModule* insertModule(jSimpleArchive* archive, const juce::String& uuid, int chain, int subChain,
                           const juce::MemoryBlock& state, const juce::MemoryBlock& extra, int index,
                           bool replace, bool deferEditorRebuild, juce::ValueTree stateTree = {});
    // A module made and prepared for its place but not in the grid: the preset loader builds the
    // next preset's modules while the current ones play, then puts them in inside one operation.
    struct builtModule
    {
        jcModule* module = nullptr;   // null when refused
        int chain = -1, sub = -1;
    };
    builtModule buildModule(jSimpleArchive* archive, const juce::String& uuid, int chain, int subChain,
                            const juce::MemoryBlock& state, const juce::MemoryBlock& extra,
                            juce::ValueTree stateTree = {});
    // At the end of its sub-chain; the result is the module, null for a refused one.
    jcModule* insertBuiltModule(const builtModule& built, bool refreshEditor);
    void discardBuiltModule(builtModule& built);
    // chain 0..1, subChain 0..2, index from 0; a place outside the grid changes nothing.
    void deleteModule(jcModule* module, bool refreshEditor);
    // removed: when given, the modules leave the grid but are destroyed by the caller's
    // destroyRemovedModules, after the operation, so the silence does not last their teardown.
    void clearAllModules(std::vector<jcModule*>* removed = nullptr);
    void destroyRemovedModules(std::vector<jcModule*>& removed);
    bool moveModuleWithinSubChain(int chain, int subChain, int from, int to);   // false for a bad place
    // The first speaker module after owner in its sub-chain takes speaker type type (-1: none).
    void setSpeakerModuleType(jcModule* owner, int type);
    // The speaker type each module's circuits ask for behind it ("ENFORCED_TRAILING_CAB_TYPE"),
    // put in place after a preset load; only that module when one is given.
    void enforceTrailingCabinets(jcModule* only = nullptr);
    void reloadModule(jcModule* module);   // a fresh module of the same uuid in its place
    void renumberModules();                // the link groups numbered again in grid order
    // The lookups take the value lock; false, null or 0 for what is not in the grid.
    bool findModule(jcModule* module, int& chain, int& subChain, int& index);
    jcModule* getModule(int chain, int subChain, int index);
    int getModuleCount(int chain, int subChain);
    bool containsModule(jcModule* module);
    bool canInsertBefore(int chain, int subChain, int index);
    juce::Component* createModuleView(int chain, int subChain, int index, juce::Component* parent);
    juce::Component* getModuleView(int chain, int subChain, int index);
    bool chainHasSpeakerModule(int chain, int subChain);   // a module of the "Speakers" category
    juce::StringArray getModuleUuids();                    // chain A's, then B's, in grid order
    // The host's read of parameter index (0..1); never waits: the last value while an
    // operation runs (the host may ask on its audio thread).
    float getAutomationValue(int index);
    void rebuildActiveLists();   // the enabled modules each chain plays, from the grid
    // Modules asleep in silence play again at the next block (wakeFlag).
    void wakeActiveModules();
    void wakeAllModules();
    int getLinkGroup(jcModule* module);           // -1 for a module in no link group
    int getEffectiveLinkKind(jcModule* module);   // 0 for a module in no link group
    // Copy of a chain's active list (tests, views).
    juce::Array<jcModule*> getActiveModules(int chain);
    // The active list itself, no copy (the audio thread's automation): the caller holds the value lock.
    const juce::Array<jcModule*>& getActiveModulesLocked(int chain) const { return activeLists[chain]; }
    // An active module is a chain input (raw routing kind 1), found with the active lists.
    bool hasChainInputModule() const noexcept { return chainInputFlag; }
    bool isSubChainEnabled(int chain, int subChain) const noexcept { return chainEnabled[chain * 3 + subChain]; }

    // ---- value bus ----
    // Control, message or parameter thread, never the audio thread. Setters change what the
    // audio thread reads under the processing lock; both directions may allocate.
    // A key of the engine's settings or commands; void for an unknown key.
    juce::var getEngineValue(const juce::String& name);
    // store: kept in the settings tree (saved with the preset); overwrite: replaces a stored
    // value. False when the key is unknown or the value is out of its range.
    bool setEngineValue(const juce::String& name, const juce::var& value, bool store, bool overwrite);
    void resetEngineValue(const juce::String& name);   // the stored value dropped, the default applied
    // A change the parameter thread took from its queue, for module (a gone module: nothing).
    void applyQueuedChange(jcModule* module, const juce::String& name, const juce::var& value, bool flag);
    void notifyChainEnableChanged(int chain, int subChain);   // the editor rebuilds that chain's views
    void resetEngineSettings();                               // every engine setting back to its default
    juce::ValueTree getSettingsTree() const { return settings; }
    // The preset reader replaces the tree and then applies its properties.
    void replaceSettingsTree(juce::ValueTree tree) { settings = tree; }
    // While a preset is applied only stored values take effect: commands do not run.
    void setApplyingPreset(bool on) noexcept { applyingPreset = on; }
    bool isApplyingPreset() const noexcept { return applyingPreset.load(); }
    // Raised by every change of the modified flag (any thread reads it lock-free).
    int getPresetChangeCounter() const noexcept { return presetChangeCounter.load(); }
    bool isPresetModified() const noexcept { return presetModified.load(); }
    void setPresetModified(bool modified, const juce::String& caller);   // caller: for tracing only

    // ---- preset bookkeeping ----
    // The banks of presets (the preset layer installs them; none own the engine).
    void setPresetManager(jPresetManagerAccess* manager) noexcept { presetManager = manager; }
    jPresetManagerAccess* getPresetManager() const noexcept { return presetManager; }
    void getCurrentPresetUuids(juce::String& bankUuid, juce::String& presetUuid);   // empty when none
    // Rebuilds the display text and the preset-known flag from the identifiers;
    // false when the preset manager does not know a preset that has identifiers.
    bool getPresetOriginText();
    // The display text, with " *" before every "^" (or at the end) while modified.
    juce::String getPresetDisplayName() const;
    // "\"<preset>\" (Bank: \"<bank>\")" for a preset the manager names, else empty.
    juce::String getPresetBankText();
    bool isPresetKnown() const noexcept { return presetKnown.load(); }
    // Leaves an empty preset: no modules, default settings, both matchers cleared.
    void clearEverythingRelatedToPreset();
    // "LOAD_PRESET_FROM_CURRENT_BANK" on the message thread: the preset at that
    // position of the current bank, through the preset loader or the manager.
    void loadPresetFromCurrentBank(int position);

    // ---- signal path ----
    // processEngineBlock and what it calls (renderBlock, processStages, applyLimiter) run on
    // the audio thread and allocate nothing; prepareEngine sizes their buffers beforehand.
    // Hz, set before prepareEngine; -1 until the host gives one.
    void setSampleRate(float rate) noexcept { sampleRate = rate; }
    float getSampleRate() const noexcept { return sampleRate; }
    // Largest block the host announced; buffers are sized for it at prepare.
    void setMaximumBlockSize(int samples) noexcept { blockSize = samples; }
    // The longest block a module is handed (longer host blocks run in pieces).
    int getMaximumModuleBlock() const noexcept;
    // Sizes the buffers and resets the signal path for the rate and the block size, inside
    // an operation (allocates).
    bool prepareEngine();
    bool isPrepared() const noexcept { return prepared; }
    // The audio entry: channel 0 and 1 pointers (null = absent), processed in place. Returns
    // the seconds the block took (0 when it played nothing).
    double processEngineBlock(float* const* channels, int numSamples);
    // The host renders offline (an export): a block first waits, for at most waitLimitMs, for
    // the engine's pending work (an operation, an analysis of its circuits running on any thread,
    // the parameter thread's queue) instead of playing the silence or the earlier settings that
    // real time plays meanwhile.
    static constexpr int offlineWaitLimitMs = 60000;
    void setNonRealtime(bool offline, int waitLimitMs = offlineWaitLimitMs) noexcept
    {
        // called each block by the processor: stores (locked exchanges) only for a change
        if (offlineWaitLimit.load(std::memory_order_relaxed) != waitLimitMs)
            offlineWaitLimit.store(waitLimitMs);
        // The real-time blocks before an export played the modules as far as the machine's
        // load let the restore get: the export starts every module from the state a finished
        // load leaves, so that each export of a project is the same.
        if (nonRealtime.load(std::memory_order_relaxed) != offline && ! nonRealtime.exchange(offline) && offline)
            offlineStartDue.store(true);
    }
    bool isNonRealtime() const noexcept { return nonRealtime.load(); }
    // The pieces of processEngineBlock (audio thread): the chains and the engine's stages
    // over the engine channel buffers; the output limiter, n samples of c channels.
    // inputMonoized: both channels already hold the monoized input.
    void renderBlock(int numSamples, int numChannels, bool inputMonoized = false);
    void processStages(int numSamples, int numChannels, bool inputMonoized = false);
    // a mono chain's block for two host channels (once the chains have run): the stages after
    // them run on the left channel alone and the right one is its copy, made as it goes to the host
    bool rightIsLeft(int hostChannels) const noexcept { return engineChannels.channels == 1 && hostChannels == 2; }
    void applyLimiter(float* left, float* right, int n, int c, float ceiling, float blockPeak) noexcept;
    // The fade around operations (engineLocks.h): the output toward silence while a thread
    // waits to start one, back to unity after it; after silent blocks the chains' input
    // fades in too, so the new state hears no step (a high-gain amp answers an abrupt onset
    // with a burst several times its steady level).
    void applyOperationFade(float* left, float* right, int n, int c) noexcept;
    void applyResumeInputFade(float* left, float* right, int n, int c) noexcept;
    static constexpr float operationFadeSeconds = 0.005f;
    static float linearToDb(float x) noexcept;

    // While set, that module alone plays in the chains; null: all. The running clip stops.
    // Takes the processing lock.
    void setAuditionTarget(jcModule* module);
    jcModule* getAuditionTarget() const noexcept { return auditionTarget; }
    // The clip played over the output; swapped under the engine and processing locks, the
    // old one freed after.
    void replaceAuditionPlayer(std::unique_ptr<auditionPlayer> player);
    bool hasAuditionPlayer() const noexcept { return audition != nullptr && ! audition->finished; }
    II_circuit* getReverbCircuit() const noexcept { return reverb.get(); }   // null without the engine reverb
    float getLimiterGain() const noexcept { return limiterGain; }            // linear, of the last block
    int getRoutingMode() const noexcept { return routingMode; }              // the output routing; 0: normal
    const chainDelay& getChainDelay(int chain) const noexcept { return delays[chain]; }
    void setTunerShown(bool shown);   // the tuner runs while shown (takes the processing lock)
    // The end of a measurement run started by "profilenow" / "pickupprofilenow"
    // (the progress dialog calls them): the run's flags are cleared, and the
    // browser opens or the save is offered when asked and the run asked for it.
    void finishOutputProfiling(bool openBrowser);
    void finishInputProfiling(bool offerSave);
    // The progress dialog closed by the user: the run stops without finishing.
    void cancelProfiling(bool input);
    bool isProfiling(bool input) const noexcept { return input ? inputProfiling : outputProfiling; }
    engineTuner& getTuner() noexcept { return tuner; }
    // The trim's current linear gain (the audio thread ramps it).
    float getTrimGain(bool input) const noexcept { return input ? inputTrim.current : outputTrim.current; }

    // ---- threads ----
    jParamThread& getParamThread() noexcept { return *paramThread; }
    jFreeRunningSamplePumpThread& getSamplePump() noexcept { return *pump; }
    // A module the sample pump runs without live audio (the profiler circuits' modules).
    void registerFreeRunning(jcModule* module);
    void unregisterFreeRunning(jcModule* module);
    void registerFreeRunningModule(jcModule* module) { registerFreeRunning(module); }
    void unregisterFreeRunningModule(jcModule* module) { unregisterFreeRunning(module); }
    void removeQueuedChange(jcModule* module);   // drops the parameter thread's changes for module
    // The host block's MIDI to the parameter thread (the learn capture first, while active).
    void pushMidi(const juce::MidiBuffer& buffer) { paramThread->pushMidi(buffer); }
    // MIDI learn: once active, the next controller, note or pitch-wheel event is captured.
    void setMidiLearnActive(bool active) noexcept;
    bool isMidiLearnActive() const noexcept { return midiLearnActive.load(); }
    bool isMidiLearnCaptured() const noexcept { return midiLearnCaptured.load(); }
    juce::MidiMessage getCapturedMidi() const;   // empty until an event is captured
    // Audio thread, learn capture: stores the first controller, note or pitch-wheel event once.
    void captureLearnEvent(const juce::uint8* bytes, int size) noexcept;
    // Parameter thread: hands the events to every module of chain A's, then chain B's active list.
    void dispatchMidi(const std::vector<juce::MidiMessage>& events);
    // Sample pump: one protocol-wrapped block of a registered module.
    void pumpModule(jcModule* module, engineBufferSet& scratch, int numSamples);
    // Parameter thread: stores trims that a learn window moved on the audio thread.
    void flushLearnedTrims();

    // ---- notifications and the rest of the services circuits use ----
    // Any thread: the text reaches the user on the message thread.
    void notifyUser(const juce::String& title, const juce::String& text);
    bool saveModulePreset(jcModule* module, const juce::File& file);   // false when not written
    // The editor's real-time GUI; null without an editor (message thread).
    jRtguiReceiver* getRtguiReceiver() const noexcept { return rtguiReceiver; }
    void setRtguiReceiver(jRtguiReceiver* r) noexcept { rtguiReceiver = r; }

    // Process-wide options read from "<prefix>_options.xml".
    struct options
    {
        std::atomic<bool> qualityModeIgnoreSR { false }, ignoreOldKypProfiles { false }, kypComboDemo { false },
            irNormalization { true };
    };
    static options& getOptions();   // any thread (atomics)
    // Reads the file into the options and hands them to their users (the
    // convolvers' IR normalisation, the KYP profile reader's notice).
    static bool readOptionsFile(const juce::File& file);
    static void publishOptions();

    // Reads an audio file into one or two buffers at sampleRate (see
    // audiofileloader.h); 0 samples on failure, which the user is told of.
    static int loadAudioFile(const juce::String& path, alignedbuffer<float>& left, alignedbuffer<float>& right,
                             double sampleRate, bool mono, int maxMs, juce::Component* parent, bool reportMissing,
                             bool filter);

private:
    friend class jParamThread;
    friend class jFreeRunningSamplePumpThread;

    // setEngineValue after the value passed its range check
    bool applyEngineValue(const juce::String& name, const juce::var& value, bool store, bool overwrite, bool command);
    struct valueHandlers;   // the value bus's key tables and handlers (engineValueBus.cpp)

    struct linkInfo
    {
        int kind = 0;
        int group = -1;
    };

    // grid internals (callers hold the right locks)
    juce::Array<jcModule*>& subChain(int chain, int sub) { return grid[static_cast<size_t>(chain * 3 + sub)]; }
    static bool validPlace(int chain, int sub) noexcept { return chain >= 0 && chain < 2 && sub >= 0 && sub < 3; }
    void insertAt(jcModule* module, int chain, int sub, int index, bool refreshEditor);   // module prepared
    void prepareOutsideGrid(jcModule* module);
    void destroyModule(jcModule* module);   // forgetModule, then deleteForgottenModule
    void forgetModule(jcModule* module);    // the engine's references to it (inside an operation)
    void deleteForgottenModule(jcModule* module);
    void rebuildActiveListsLocked();
    // Hands run-time meta values up the sub-chain: the pairs whose later module is `module`
    // in its sub-chain, or (null, or not in the grid) every pair of the stomp and amp sub-chains.
    void relinkModuleValues(jcModule* module);
    void relinkSubChain(jcModule* module, int chain, int sub);
    void markModified();

    // signal internals
    void processChains(int n, int c);
    // inline: defined beside its one caller, the chain walk
    inline void processModule(jcModule* m, engineBufferSet& set, engineBufferSet* s1, engineBufferSet* s2,
                              engineBufferSet* s3, engineBufferSet* s4, int n, int c);
    void mixChains(int n, int c);
    void playAudition(float* left, float* right, int n) noexcept;
    // Offline only (see setNonRealtime); after a wait that reached its limit, blocks do not wait
    // again until they find the engine idle.
    void awaitPendingWorkOffline();
    // Every playing module back to the signal state a finished load leaves (the first block
    // of an export; audio thread, processing lock held).
    void restartModulesAsLoaded() noexcept;
    bool hasPendingWork();
    void runNoiseGate(int n, int c) noexcept;
    void runInputProfileStage(int n, int c) noexcept;
    void runOutputProfileStage(int n, int c) noexcept;
    void runOutputEqualiser(int n, int c) noexcept;
    void runLearn(bool input, int n, int c) noexcept;
    void pushCpuLoad(float ratio) noexcept;
    void setNoiseGate(double value);
    void designOutputFilter(int band);
    void designProfileEqualisers();
    void setTrim(bool input, double db);
    void setChainPan(int chain, double p);
    void resizeBufferSets(int n);
    bool outputProfileActive();
    void makeAuditionPlayer(const juce::File& file);

    // value bus internals
    bool isCommandKey(const juce::String& name) const;
    juce::var getReverbParameter(const char* name, const juce::var& fallback);
    void setReverbParameter(const char* name, const juce::var& value);
    jEngineMatcher* matcherFor(bool input) const noexcept { return input ? inputMatcher.get() : outputMatcher.get(); }
    juce::var readSetting(const juce::String& name, const juce::var& fallback);

    engineLockSet locks;
    jEngineProcessor* processor = nullptr;
    jEngineModuleOps* moduleOps = &jEngineModuleOps::defaults();
    jEngineModuleSource* moduleSource = nullptr;
    juce::Component::SafePointer<juce::Component> editorRef;
    int editorRebuilds = 0;
    std::function<void(const juce::String&, int)> presetLoader;
    chainShapeRule shapeRule;
    jPresetManagerAccess* presetManager = nullptr;
    audioFileLoader loadAudio;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    bool audioRunning = false;

    // chains
    chainDelay delays[2];
    engineBufferSet engineChannels;   // chain A working set (the engine channel buffers)
    engineBufferSet chainB, splitSet, branchSets[5], chainInputSet;
    std::array<juce::Array<jcModule*>, 6> grid;
    juce::Array<jcModule*> activeLists[2];
    std::unordered_map<const jcModule*, linkInfo> links;
    bool chainEnabled[6] { true, true, true, true, true, true };   // stomps A, amps A, effects A, stomps B, ...
    bool chainInputFlag = false;
    float chainWeight[2] { 0.5f, 0.5f };
    float panGain[2][2] { { 1.0f, 1.0f }, { 1.0f, 1.0f } };
    float panValue[2] { 0.5f, 0.5f };
    bool chainBInverted = false;
    jcModule* soloModule = nullptr;

    // statistics
    juce::SpinLock statisticsLock;
    std::array<float, cpuRingCapacity> cpuRing {};
    int cpuCount = 0, cpuWrite = 0;
    juce::int64 blockStart = 0, previousStart = 0, previousEnd = 0;

    std::array<std::atomic<bool>, numGestureFlags> gestureFlags {};
    std::array<std::atomic<float>, numGestureFlags> automationCache {};

    std::unique_ptr<jFreeRunningSamplePumpThread> pump;
    std::unique_ptr<jParamThread> paramThread;

    std::unique_ptr<auditionPlayer> audition;
    float auditionGain = 1.0f;
    double auditionGainDb = 0.0;
    jcModule* auditionTarget = nullptr;

    engineTuner tuner;

    // noise gate
    bool gateEnabled = false;
    double gateThreshold = 0.0, gateFloor = 1.0, gateRelease = 0.0;
    double gateGain[2] { 1.0, 1.0 };
    float gatePrevious[2] { 0.0f, 0.0f };
    genfilter<float> gateShelf, gateLowPass;

    // engine reverb
    std::unique_ptr<II_circuit> reverb;
    bool reverbEnabled = false;
    float reverbMix = 0.3f;
    juce::NamedValueSet reverbFallback;   // keys held while no reverb circuit exists

    // KYP
    bool outputProfiling = false, inputProfiling = false;
    std::unique_ptr<jEngineMatcher> outputMatcher, inputMatcher;
    std::unique_ptr<presetKypAccess> presetKyp;
    genfilter<float> outputEq[5], inputEq[6];   // output: low1, low2, mid, high1, high2; input adds the low-pass
    double omLow = 0, omMid = 0, omHigh = 0, imLow = 0, imMid = 0, imHigh = 0, imLpf = 15000;
    double outputProfileAmount = 1.0, inputProfileAmount = 1.0;
    float pickupGain = 1.0f;
    bool pickupEnabled = false;
    bool pickupSaveOffer = false, outputStartedHere = false;

    // output equaliser and compressor
    genfilter<float> outputFilter[7];
    bool outputFilterEnabled = false;
    simpleOptoCompressor compressor;
    struct compressorSettings
    {
        float attackMs = 20, drive = 0.08f, gainDb = 4, bassHz = 85, amount = 0;
        bool active = false;
    } compressorValues;

    // engine buffers and state
    juce::String presetDisplayText;   // under presetTextLock
    juce::CriticalSection presetTextLock;
    std::atomic<bool> presetKnown { false };
    std::atomic<int> presetChangeCounter { 0 };
    std::atomic<bool> presetModified { false };
    juce::ValueTree settings;
    std::atomic<bool> applyingPreset { false };
    std::atomic<bool> nonRealtime { false };
    std::atomic<int> offlineWaitLimit { offlineWaitLimitMs };
    bool offlineWaitGaveUp = false;   // audio thread only
    // An export has begun and its first block that plays has still to restart the modules.
    std::atomic<bool> offlineStartDue { false };
    int routingMode = 0;
    bool monoize = true;
    bool prepared = false;
    float sampleRate = -1.0f;
    int blockSize = 0;            // announced by the host, read at preparation
    int renderedBlockSize = 0;    // audio thread only
    int lastBlockSize = 0;
    std::array<float, 1024> antiDenormal {};
    jRtguiReceiver* rtguiReceiver = nullptr;

    // trims, meters, learn, limiter
    trimRamp inputTrim, outputTrim;
    float inputPeakRaw = 0, inputLevel = 0, inputLevelUnsmoothed = 0, outputLevel = 0;
    int learnCountdown[2] { 0, 0 };
    float learnPeak[2] { 0, 0 };
    double trimDb[2] { 0, 0 };
    std::atomic<bool> learnedPending[2] { false, false };
    std::atomic<double> learnedDb[2] { 0.0, 0.0 };
    bool limiterEnabled = true;
    float limiterGain = 1.0f, limiterDecay = 0.0f, limitingAmount = 0.0f;
    float limiterLevel = 1.0f;                                // reciprocal of the gain, kept as such between blocks
    float limiterBlockDecay = 1.0f;                           // limiterDecay to the power lastBlockSize
    float operationFadeGain = 1.0f, resumeInputGain = 1.0f;   // audio thread only

    // speaker memory
    jcModule* speakerOwner[2] { nullptr, nullptr };
    juce::ValueTree speakerState[2];

    // MIDI learn
    std::atomic<bool> midiLearnActive { false }, midiLearnCaptured { false };
    std::atomic<juce::uint32> capturedMidi { 0 };
};
