#pragma once
#include "common/circuits/jcCircuit.h"
#include "common/circuits/dsp/genfilter.h"
#include "common/spice/kernelelements.h"
#include "common/spice/kernels/kernelselect.h"
#include "common/spice/polezerofilter.h"
#include "common/spice/slewlimiter.h"
#include <memory>
#include <mutex>
#include "common/spice/spicetypes.h"

// Signal paths of a model, in the order of its path filters.
enum spicepath
{
    SPICE_PATH_FILTER_INA_OUTA = 0,
    SPICE_PATH_FILTER_INB_OUTA,
    SPICE_PATH_FILTER_INA_OUTB,
    SPICE_PATH_FILTER_INB_OUTB,
    SPICE_PATH_FILTER_OUTA_OUTC,
    SPICE_PATH_FILTER_OUTB_OUTD,
    SPICE_PATH_FILTER_OUTA_OUTE,
    SPICE_PATH_FILTER_OUTB_OUTE,
    SPICE_PATH_FILTER_INA_DCIN,
    SPICE_PATH_FILTER_DCIN_DCOUT,
    SPICE_PATH_FILTER_COUNT
};

// One analysed state of a netlist circuit: its definition (what the model builder fills),
// the hashes and results of the analyses and the decks they ran.
template <typename T>
struct spicemodel : spicedefinition, spicemodelstate
{
    spicepathfilter m_pathFilters[SPICE_PATH_FILTER_COUNT];
    slewlimiter<T> m_slewA, m_slewB;
    polefilter_flat<T> m_outputClamp;           // carries half of "fVPeakToPeak"
    alut<T, 256> m_curveA, m_curveB;            // transfer curves at OutA and OutB
};

// How a deck build ended.
enum class netlistBuild
{
    nothing,        // no analysis bit in the request: nothing built
    unchanged,      // the deck equals the one the caller ran last
    changed,        // a new deck: the caller runs it
    refused         // the deck held something the simulator must not get; nothing to run
};

// The base of every netlist-defined circuit. A model class supplies defineModel (fill
// m_model through its builder, then call finaliseDefinition); the rest lives here.
template <typename T>
class spicecircuit : public jcCircuit<T>
{
public:
    spicecircuit(const juce::String& typeName, int id, juce::ValueTree parameters,
                 jSimpleArchive* archive, jcModule* module);
    ~spicecircuit() override;

    bool defersParameterChanges() override { return true; }
    void prepareStage1() override;
    void analyse(int index) override;
    void prepareAtSampleRate() override;
    // Every transition ended, then every running state cleared: the paths, slews, kernels'
    // memories, transformer, speaker and post filters, gate, phaser and the rate-change wrappers.
    void resetState() override;
    juce::var getOutputPinInfo(int index, const juce::String& key) override;
    juce::var getInputPinInfo(int index, const juce::String& key) override;
    bool parameterChanged(const juce::String& name, const juce::var& value) override;
    bool ownsParameter(const juce::String& name) override;
    void updateFromParameters() override;
    double getLevelFactor() override { return m_fitDeviation; }
    double updateLevelFactor() override;
    processFunction getProcessFunction(bool mono) override;
    blockFunction getBlockFunction(bool mono) override;
    // The member's run with InB's samples from a stretch (InB driven from elsewhere) and/or
    // OutB's to one; sideInput 1 or -1 (InB undriven or on InA's pair), sideOutput 1 or -1.
    sideBlockFunction getSideBlockFunction(bool mono) override;
    // A power stage's row last: with a splitter's before it, the two steps in one loop (the same
    // calls, so whichever circuit the first row's is); without the loop, with a stage's before
    // it, last in a loop of three.
    fedLoopFunction getFedLoop(const processFunction* rows, int count) noexcept override;
    juce::var getParameter(const juce::String& path) override;
    void declareParameters() override;

    // Speaker-interaction filters of a power stage from a "SpeakerImpedanceGen2" description
    // (comma list of "t=", "f=", "q=", "db=" entries), gains scaled by "fSpeakerInteraction".
    void setSpeakerInteraction(const juce::String& description);

    // Clears the running state of one model's signal paths and slew limiters; at a new
    // sample rate also every stored analysis hash, so the next preparation runs them all.
    void resetModel(spicemodel<T>& model);

    // The pole/zero pass of one model (the analyses install it); true when a path filter
    // changed. blend cross-fades, pin restricts the pass to the paths from that input.
    virtual bool runPoleZero(spicemodel<T>& model, bool blend, const juce::String& pin);
    // The output impedance (ohms) of the deck just built for the model; 0 without a result.
    virtual double measureOutputImpedance(spicemodel<T>& model);
    // Centre and depth of the phaser sweep from "fSweepFromHz" and "fSweepToHz".
    void setPhaserSweepRange();

    // The kernel-family part of the preparation at the circuit's sample rate, without the
    // pole/zero passes and the phaser sweep analysis: kind 8 transformer, gains, speaker
    // filters (reset; the module is asked for "SpeakerImpedanceGen2") and post low-pass;
    // kind 10 gate weight and smoother; kind 11 LFO, feedback, sweep range and stages.
    void prepareKernelState();
    // Clamp bound of the clipper and op-amp kernels: "fVPeakToPeak" / 2, else 4.5.
    void updateOutputClamp();

    // The splitter this power stage can solve its loop with (see m_loopPartner), or null.
    spicecircuit<T>* findLoopPartner(bool mono);

    // Splits the netlist texts into lines, copies m_model into m_altModel and names the pins.
    void finaliseDefinition();

    // Builds the deck of a request (NETLIST_* bits) into the model's target record.
    // previousHash is the hash of the deck the caller last ran (0 = never); supplyScale
    // below 0.99 scales the "V..." expressions of a sagged-supply analysis.
    netlistBuild buildDeck(spicemodel<T>& model, int flags, std::uint64_t previousHash, T supplyScale = (T) 1);
    // True when the caller has a new deck to run.
    bool buildNetlist(spicemodel<T>& model, int flags, std::uint64_t previousHash, T supplyScale = (T) 1)
    {
        return buildDeck(model, flags, previousHash, supplyScale) == netlistBuild::changed;
    }

    // Appends the device model lines of one X line. False when the deck must be refused.
    bool expandSubcircuit(juce::StringArray& target, const juce::String& line, const juce::String& form,
                          bool smallSignal);

    // In a small-signal deck: the output network of the stage that drives input pin `pin` in
    // place of the source-impedance resistor `line` (appended to target). False when the
    // driver gives none (not a netlist stage, nothing wired): the caller keeps the resistor.
    bool placeDriverNetwork(juce::StringArray& target, const juce::String& line, const juce::String& pin,
                            bool secondInput);
    // This stage's output `index` as a one-port for the stage it drives ("outznetwork").
    juce::var describeDriverNetwork(int index);

    // The formula of the meta part called name against the model's operating point. False
    // when there is no such part or its value cannot be evaluated (not a finite number).
    bool evaluateMetaPart(const juce::String& name, spicemodel<T>& model, double& result);
    // Refreshes the model's gain substitutions from its meta parts.
    void collectMetaValues(spicemodel<T>& model);

    // An expression over the circuit's parts and parameters (and optional lists).
    double evaluateExpression(const juce::String& text, const std::vector<spicepart>& parts,
                              const spicenamedvalues* operatingPoint = nullptr,
                              const spicenamedvalues* sweep = nullptr, bool* finite = nullptr);

    // Where a request's deck goes: text and lines of the model; null for no analysis bit.
    static juce::String* targetText(spicemodel<T>& model, int flags);
    static juce::StringArray* targetLines(spicemodel<T>& model, int flags);

    spicemodel<T> m_model;
    spicemodel<T> m_altModel;
    double m_outputImpedance[8];
    bool m_hasOutzMeta = false;
    irontransformer<T> m_transformer;            // kind 8
    T m_transformerGain = 1;
    T m_feedbackGain = 1;
    genfilter<T> m_speakerFilters[2][4];        // per channel, kind 8
    bool m_speakerFilterCountAbove2 = false;
    juce::String m_speakerDescription;          // the last description, for interaction changes
    bool m_poleZeroBlendStarted = false;
    bool m_switchFade = false;   // the pole/zero pass running is a switch's: its module fades over the jump
    genfilter<T> m_postLowpass;
    double m_fitDeviation = 1.0;
    double m_smoothedFitDeviation = 1.0;
    T m_gatePrevious = 0;
    genfilter<T> m_gateLowpass;                  // 100 Hz, kind 10
    bool m_gateBypassed = false;
    bool m_sagActive = false;
    // Kind 8: the phase splitter that drives both inputs and takes Feedback at its InB, and
    // which of its outputs feeds InA (0 or 1); the kernel then solves the loop within the
    // sample instead of handing Feedback on a sample late. m_loopSlope: the loop's last gain.
    spicecircuit<T>* m_loopPartner = nullptr;
    int m_loopSideA = 0;
    T m_loopSlope = 0;
    // The member getProcessFunction last chose, mono [0] and stereo [1]: getBlockFunction and
    // getSideBlockFunction give that member's runs, so the module's functions are one member's.
    kernelChoice m_fetchedKernel[2];
    bool m_kernelFetched[2] {};
    // A stage with InB, OutA and OutB: what its curves took and gave this sample (A, B in,
    // A, B out) and the sag weight (-1 without), for the power stage that closes the loop
    // over it.
    T m_loopArgs[2][4] {};
    T m_loopWeight = -1;
    // Kinds 3 and 5 run oversampled: per channel what the anti-aliased curve or clamp keeps
    // of the sample before; unprimed after a reset.
    double m_antiAliasMemory[2][2] {};
    bool m_antiAliasPrimed = false;
    std::unique_ptr<phaserstate<T>> m_modulation;   // kind 11 only
    // Diode names the library did not know, as "part=name", each told to the user once.
    juce::StringArray m_reportedDiodes;
    std::mutex m_reportedDiodesLock;

    // Runs f under the circuit's lock (when it has one).
    template <typename F>
    void withLock(F&& f) { this->underLock(std::forward<F>(f)); }

private:
    juce::String applyOpampProperties(const juce::String& line, const juce::String& modelName);
    void report(const juce::String& text);
    void reportUnknownDiode(const juce::String& part, const juce::String& name);
};

extern template class spicecircuit<float>;
extern template class spicecircuit<double>;
