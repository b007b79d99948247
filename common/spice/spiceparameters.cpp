// Parameter handling and read-outs of the netlist circuits.
#include "common/spice/spicecircuit.h"
#include "common/engine/jcModule.h"
#include <cmath>
#include <limits>
#include <sstream>

namespace
{
// The first occurrence of key decides: "t=peak f=120 q=0.7" with "f=" gives 120. A missing key or
// a non-finite number gives the fallback, but a key followed by text that is no number gives 0,
// because getDoubleValue reads such text as 0.
double numberAfter(const juce::String& entry, const juce::String& key, double fallback)
{
    const int at = entry.indexOf(key);
    if (at < 0)
        return fallback;
    const auto text = entry.substring(at + key.length()).trimStart();
    const double v = text.getDoubleValue();
    return std::isfinite(v) ? v : fallback;
}

// Fixed notation keeps large and small readings out of exponent form; 38.46 becomes "38.5".
juce::String oneDecimal(double v)
{
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(1);
    s << v;
    return s.str();
}

// The fields are set before design() so that it works from them. The history stays untouched: a
// caller that also needs silence calls clearHistory() itself, as prepareKernelState does.
void resetToNone(genfilter<float>& f) { f.type = "none", f.frequency = 1000.0, f.q = 0.5, f.gainDb = 0.0, f.outputGainDb = 0.0, f.sampleRate = 44100.0, f.design(); }
// Ends a glide or crossfade under way where its last step would end it.
void completeTransition(spicepathfilter& f) noexcept
{
    // A counter of 0 means no transition is running, so the active block already holds the final
    // values.
    if (f.counter == 0)
        return;
    // rampFlag tells the two transitions apart. A glide ends with the target coefficients and
    // keeps its running history; a crossfade ends by adopting the incoming block.
    if (f.rampFlag)
        f.blocks[f.activeBlock] = f.blocks[f.targetBlock];
    else
    {
        f.blocks[f.activeBlock] = f.blocks[f.incomingBlock];
        // The incoming block has run on its own node history, so the history must move over with
        // the coefficients; the old nodes belong to the block being dropped.
        spicepathfilter::nodeHistory* const active = f.history();
        for (int j = 0; j < f.maxNodes; ++j)
            active[j] = f.incomingHistory[j];
        f.crossfadePosition = 1.0;
        f.crossfadeIncrement = 0.0;
    }
    f.rampFlag = false;
    f.counter = 0;
    // Comes last, once counter and flag show that no transition is left.
    f.refreshDispatch();
}

void resetToNone(genfilter<double>& f) { f.type = "none", f.frequency = 1000.0, f.q = 0.5, f.gainDb = 0.0, f.outputGainDb = 0.0, f.sampleRate = 44100.0, f.design(); }
} // namespace

template <typename T>
void spicecircuit<T>::resetModel(spicemodel<T>& model)
{
    const double fs = this->sampleRate;
    // Stored results hold for one sample rate only. A hash of 0 stands for "never run", so
    // buildDeck cannot report the next deck as unchanged; at the same rate the hashes stay and
    // unchanged decks are not analysed again.
    if (fs != model.m_analysedSampleRate)
    {
        model.m_lastHash = model.m_poleZeroHashA = model.m_poleZeroHashB = model.m_dcHash = model.m_opHash = 0;
        for (int i = 0; i < 8; ++i)
        {
            model.m_outzHash[i] = 0;
            model.m_outzCache[i] = 0.0;
        }
        model.m_analysedSampleRate = fs;
    }
    // Stops at OUTB_OUTE, so the two DCIN paths keep their state here; resetState clears those as
    // well.
    for (int p = SPICE_PATH_FILTER_INA_OUTA; p <= SPICE_PATH_FILTER_OUTB_OUTE; ++p)
        model.m_pathFilters[p].clearState();
    model.m_slewA.clearState();
    model.m_slewB.clearState();
    // This flag belongs to the circuit and not to the model, so resetting either model unprimes
    // the memory for both channels.
    m_antiAliasPrimed = false;
}

template <typename T>
void spicecircuit<T>::resetState()
{
    for (auto* model : { &m_model, &m_altModel })
    {
        for (auto& f : model->m_pathFilters)
        {
            // The transition must end before the clear: otherwise the filter would start from
            // silence while still moving from old coefficients to new ones.
            completeTransition(f);
            f.clearState();
        }
        // Repeats the clear for most paths, but adds the slew limiters and, after a rate change,
        // the forgotten hashes.
        resetModel(*model);
    }
    for (auto& m : m_antiAliasMemory)
        m[0] = m[1] = 0.0;
    for (auto& a : m_loopArgs)
        for (auto& v : a)
            v = 0;
    m_loopSlope = 0;
    for (int c = 0; c < 2; ++c)
        m_transformer.flux[c] = m_transformer.previous[c] = 0;
    for (auto& bank : m_speakerFilters)
        for (auto& f : bank)
            f.clearHistory();
    m_postLowpass.clearHistory();
    m_gatePrevious = 0;
    m_gateLowpass.clearHistory();
    if (m_modulation != nullptr)
    {
        // Restarts the sweep at the same point as prepareKernelState does, phase 0 with the
        // triangle at 0.5, so a reset and a fresh preparation begin alike.
        auto& p = *m_modulation;
        p.phase = 0.0;
        p.triangle = 0.5f;
        for (auto& channel : p.history)
            for (auto& s : channel)
                s = {};
        for (auto& channel : p.feedbackIn)
            for (auto& v : channel)
                v = 0;
    }
    // the oversampling and post-lowpass wrappers around the kernel
    jcCircuit<T>::resetWrapperState();
}

// Impedance is kept at two levels. m_outputImpedance answers at once until parameterChanged marks
// it -1; then the deck is rebuilt, and only a changed deck is measured. A control that moves and
// returns to its old value can thus reuse m_outzCache without another analysis.
template <typename T>
juce::var spicecircuit<T>::getOutputPinInfo(int index, const juce::String& key)
{
    if (key.equalsIgnoreCase("outznetwork"))
        return describeDriverNetwork(index);
    if (! key.equalsIgnoreCase("outz") || index < 0 || index >= 8)
        return {};
    // A power stage reports a fixed 8 ohms and never reaches the deck analysis.
    if (m_model.m_kind == SPICE_KIND_POWERSTAGE)
        return 8.0;
    if (m_outputImpedance[index] >= 0.0)
        return m_outputImpedance[index];
    // Any output other than 0 asks for the deck with the second-input bit, so the hash and cache
    // are kept per index.
    const int flags = NETLIST_AC | NETLIST_OUTPUT_IMPEDANCE | (index != 0 ? NETLIST_SECOND_INPUT : 0);
    // Starting from the cached value covers the outcomes where no analysis runs, such as an
    // unchanged deck.
    double value = m_model.m_outzCache[index];
    if (buildDeck(m_model, flags, m_model.m_outzHash[index], (T) 1) == netlistBuild::changed)
    {
        value = measureOutputImpedance(m_model);
        // m_lastHash now describes the deck just measured. It is stored together with the value,
        // since a hash without its result would make the next call return an outdated impedance.
        m_model.m_outzHash[index] = m_model.m_lastHash;
        m_model.m_outzCache[index] = value;
    }
    m_outputImpedance[index] = value;
    return value;
}

template <typename T>
juce::var spicecircuit<T>::getInputPinInfo(int index, const juce::String& key)
{
    const bool inz = key.equalsIgnoreCase("InZ"), inzMin = key.equalsIgnoreCase("InZmin");
    if (! inz && ! inzMin)
        return {};
    // The part name is built from the pin: a pin named InA with key InZ looks for "<InAInZ>". An
    // index out of range leaves the pin empty.
    const auto pin = index >= 0 && index < m_model.m_inputPins.size() ? m_model.m_inputPins[index] : juce::String();
    const auto name = "<" + pin + (inz ? "InZ>" : "InZmin>");
    // A missing part is sorted out here with 1.0, so a false from evaluateMetaPart below can only
    // mean a value that is not finite.
    if (m_model.findPart(name) == nullptr)
        return 1.0;
    double v = 1.0;
    if (evaluateMetaPart(name, m_model, v))
        return v;
    // not finite: a stage cut off draws no current, and the supply leaves it out of its load
    return std::numeric_limits<double>::infinity();
}

// Entry i sets filter i in both channels, so left and right stay equal. Entries after the fourth
// are ignored, and filters without an entry become "none". The description is kept so that
// parameterChanged can apply a new interaction amount to it.
template <typename T>
void spicecircuit<T>::setSpeakerInteraction(const juce::String& description)
{
    m_speakerDescription = description;
    const double k = (double) this->getParameterTransformed("fSpeakerInteraction");
    const double amount = std::isfinite(k) ? k : 1.0;
    juce::StringArray entries;
    entries.addTokens(description, ",", "");
    if (description.isEmpty())
        entries.clear();
    for (int i = 0; i < 4; ++i)
        for (auto* bank : { m_speakerFilters[0], m_speakerFilters[1] })
        {
            auto& f = bank[i];
            if (i < entries.size())
            {
                const auto& e = entries[i];
                const int t = e.indexOf("t=");
                // The type runs from "t=" to the next space. With "t=peak f=90 q=1.2 db=6" and an
                // amount of 0.5 the filter becomes a peak at 90 Hz with 3 dB; the amount scales
                // the gain and leaves frequency and q alone.
                f.type = t >= 0 ? e.substring(t + 2).upToFirstOccurrenceOf(" ", false, false) : juce::String("none");
                f.frequency = numberAfter(e, "f=", 1000.0);
                f.q = numberAfter(e, "q=", 0.5);
                f.gainDb = amount * numberAfter(e, "db=", 0.0);
                f.outputGainDb = 0.0;
                f.sampleRate = this->sampleRate > 0.0 ? this->sampleRate : 44100.0;
                f.design();
            }
            else
                resetToNone(f);
        }
    // Counts the entries of the description, so three or more turn it on: filters 2 and 3 then
    // carry something.
    m_speakerFilterCountAbove2 = entries.size() > 2;
}

// Work is sorted by circuit kind first, then by name. State that the kernels use is changed under
// the lock, while the pole/zero passes are called outside withLock. One name can pass through
// several blocks, as with the gate's POSITION_RPOT_AMOUNT, and every path returns false.
template <typename T>
bool spicecircuit<T>::parameterChanged(const juce::String& name, const juce::var& value)
{
    const int kind = m_model.m_kind;
    if (kind == SPICE_KIND_PHASER && m_modulation != nullptr)
    {
        // setFeedback takes stage and amount together, so a change of either one reads both again.
        if (name == "iFeedbackToStage" || name == "fFeedback")
            withLock([&] {
                m_modulation->setFeedback((int) this->getParameterTransformed("iFeedbackToStage"),
                                          (T) (float) (double) this->getParameterTransformed("fFeedback"));
            });
        if (name == "fSweepFromHz" || name == "fSweepToHz")
            withLock([&] { setPhaserSweepRange(); });
        if (name == "fHz")
            withLock([&] { m_modulation->setRate((double) this->getParameterTransformed("fHz"), this->sampleRate); });
    }

    // A notice that the driving stage's impedance changed matters only to a circuit whose
    // definition uses it; others skip the re-analysis.
    if (! m_hasOutzMeta && name.contains("<meta>") && value.toString() == "outz")
        return false;

    if (kind == SPICE_KIND_NOISEGATE)
    {
        // Bypass only flips a flag. The other two controls alter the filters of both diode states,
        // so both models are analysed again.
        if (name == "SWITCH_BYPASSED")
            withLock([&] { m_gateBypassed = (bool) this->getParameterTransformed("SWITCH_BYPASSED"); });
        else if (name == "SWITCH_USE_PRE_DIODE_RESISTOR" || name == "POSITION_RPOT_AMOUNT")
        {
            // The two models differ in the diode switch: m_model is analysed with 0 and m_altModel
            // with 1. The value has to be stored before each pass, because the pass takes its
            // parameters from the circuit.
            this->storeParameter("SWITCH_DIODE_OPENED_CLOSED", 0, true);
            runPoleZero(m_model, false, {});
            this->storeParameter("SWITCH_DIODE_OPENED_CLOSED", 1, true);
            runPoleZero(m_altModel, false, {});
            // The switch value was only needed for the two passes; removing it leaves no forced
            // diode state among the parameters.
            auto [tree, property] = this->resolveParameterPath("SWITCH_DIODE_OPENED_CLOSED");
            if (tree.isValid())
                tree.removeProperty(property, nullptr);
        }
    }

    if (kind == SPICE_KIND_POWERSTAGE && name == "SpeakerImpedanceGen2")
    {
        // The power stage's speaker changes touch filters alone and return early, without a
        // pole/zero pass.
        const auto text = value.toString();
        withLock([&] { setSpeakerInteraction(text); });
        return false;
    }
    if (kind == SPICE_KIND_POWERSTAGE && name == "fSpeakerInteraction")
    {
        // the amount changed: the last description again, scaled anew
        withLock([&] { setSpeakerInteraction(m_speakerDescription); });
        return false;
    }
    if (name == "fFeedbackGain")
    {
        // Uses the value handed in, not the stored parameter; a non-finite one becomes 1.
        const double g = (double) value;
        withLock([&] { m_feedbackGain = (T) (float) (std::isfinite(g) ? g : 1.0); });
        return false;
    }

    if (name.startsWithIgnoreCase("CPOT_") || name.contains("POSITION") || name.contains("SWITCH") || name.contains("<meta>"))
    {
        // Pots and meta values cross-fade to the new filters. A switch does not blend;
        // m_switchFade tells the pass that the module covers the jump.
        const bool blend = ! name.contains("SWITCH");
        juce::String pin;
        // The first matching restriction limits the pass to the paths from one input. Without a
        // match the pin stays empty, which restricts nothing.
        for (const auto& [parameter, inputPin] : m_model.m_liveUpdateRestrictions)
            if (parameter.equalsIgnoreCase(name))
            {
                pin = inputPin;
                break;
            }
        // A negative value makes getOutputPinInfo work the impedance out again on the next
        // request. It must run before the notice goes downstream, or the driven stage would read
        // the old figure.
        auto forget = [this] {
            for (auto& z : m_outputImpedance)
                z = -1.0;
        };
        m_switchFade = ! blend;
        if (kind == SPICE_KIND_LINEAR)
        {
            runPoleZero(m_model, blend, pin);
            // Meta changes are not passed on by a linear stage; only its own controls send the
            // notice.
            if (! name.contains("<meta>"))
            {
                forget();
                this->forwardMetaDownstream("outz");
            }
        }
        else if (kind == SPICE_KIND_NOISEGATE)
            forget();
        else
        {
            runPoleZero(m_model, blend, pin);
            // a stage this one drives carries its output network: it re-analyses on the notice
            const bool ownControl = ! name.contains("<meta>") && kind != SPICE_KIND_POWERSTAGE;
            // An incoming "outz" notice ends here and is not forwarded again. A power stage's
            // controls count only when the model asks for remeasuring.
            if ((m_model.m_remeasureOutz || ownControl) && value.toString() != "outz")
            {
                forget();
                this->forwardMetaDownstream("outz");
            }
        }
        m_switchFade = false;
    }
    return false;
}

// Tells whether a pole/zero deck line carries the part. An RPOT_ name is first traced through the
// small-signal netlist, since the decks name the resistor that the pot belongs to, not the pot.
template <typename T>
bool spicecircuit<T>::ownsParameter(const juce::String& name)
{
    juce::StringArray candidates;
    if (name.startsWith("RPOT_"))
    {
        for (const auto& line : m_model.m_netlists[SPICE_NETLIST_SMALL_SIGNAL].m_lines)
            if (line.contains("POSITION_" + name))
            {
                // The label after the first dot, up to the space, becomes the candidate: "Rtop.R7
                // 1 2 ..." gives R7. A line without a dot adds nothing.
                const int dot = line.indexOfChar('.');
                if (dot >= 0)
                    candidates.add(line.substring(dot + 1).upToFirstOccurrenceOf(" ", false, false));
            }
    }
    else
        candidates.add(name);

    for (const auto* lines : { &m_model.m_poleZeroLinesA, &m_model.m_poleZeroLinesB })
        for (const auto& line : *lines)
        {
            const auto t = line.upToFirstOccurrenceOf(" ", false, false);
            // Parts from inside a subcircuit carry its name as a suffix: U1 also matches "E1.XU1",
            // and X2 matches "R5.X2". Comparison is case-sensitive.
            for (const auto& c : candidates)
                if (t == c || (c.startsWith("U") && t.endsWith(".X" + c)) || (c.startsWith("X") && t.endsWith("." + c)))
                    return true;
        }
    return false;
}

template <typename T>
void spicecircuit<T>::updateFromParameters()
{
    resetModel(m_model);
    resetModel(m_altModel);
    if (m_model.m_kind == SPICE_KIND_NOISEGATE)
        m_gateBypassed = (bool) this->getParameterTransformed("SWITCH_BYPASSED");
    if (m_model.m_kind == SPICE_KIND_PHASER && m_modulation != nullptr)
        m_modulation->setStages((int) this->getParameterTransformed("iAllPassStages"));
}

template <typename T>
double spicecircuit<T>::updateLevelFactor()
{
    // One tenth of the new deviation enters per call: from 1.0 with a deviation of 2.0 the results
    // are 1.1, then 1.19. The order of the min arguments matters: a NaN sum gives 100 as well, so
    // it cannot stay in the smoothed value.
    m_smoothedFitDeviation = std::min(100.0, 0.1 * m_fitDeviation + 0.9 * m_smoothedFitDeviation);
    return m_smoothedFitDeviation;
}

template <typename T>
juce::var spicecircuit<T>::getParameter(const juce::String& path)
{
    if (path != "textStats")
        return jcCircuit<T>::getParameter(path);
    // Each reading appears only if its meta part exists and evaluates to a finite number; with
    // none the text is empty. The current is scaled from amperes, so 0.0385 reads 38.5mA.
    juce::StringArray lines;
    double v = 0.0;
    if (evaluateMetaPart("<idleCurrent>", m_model, v))
        lines.add("Idle current: " + oneDecimal(v * 1000.0) + "mA per tube through the plate.");
    if (evaluateMetaPart("<idleHT>", m_model, v))
        lines.add("HT voltage: " + oneDecimal(v) + "V");
    if (evaluateMetaPart("<idleBias>", m_model, v))
        lines.add("Grid - Cathode (effective bias): " + oneDecimal(v) + "V");
    return lines.joinIntoString("\n");
}

template <typename T>
void spicecircuit<T>::setPhaserSweepRange()
{
    if (m_modulation == nullptr)
        return;
    // The sweep table is indexed by angular frequency, here with 6.28 for two pi: 440 Hz looks up
    // 2763.2. NaN marks a position that cannot be found, from a non-finite frequency or a table
    // still empty.
    auto position = [this](double hz) {
        if (! std::isfinite(hz))
            return std::numeric_limits<double>::quiet_NaN();
        return m_modulation->sweepTable.getCount() > 0 ? m_modulation->sweepTable.evaluate(hz * 6.28)
                                                       : std::numeric_limits<double>::quiet_NaN();
    };
    m_modulation->setSweep(position((double) this->getParameterTransformed("fSweepFromHz")),
                           position((double) this->getParameterTransformed("fSweepToHz")));
}

template <typename T>
void spicecircuit<T>::updateOutputClamp()
{
    const auto v = this->getParameterTransformed("fVPeakToPeak");
    double limit = 4.5;
    // The type is checked because a void value would convert to 0 and clamp the output to silence.
    // With 9 the limit is 4.5, the same as the default.
    if (v.isDouble() || v.isInt() || v.isInt64())
    {
        const double pp = (double) v;
        if (std::isfinite(pp))
            limit = pp * 0.5;
    }
    m_model.m_outputClamp.clampLimit = (T) limit;
    m_altModel.m_outputClamp.clampLimit = (T) limit;
}

template <typename T>
void spicecircuit<T>::prepareKernelState()
{
    const double fs = this->sampleRate > 0.0 ? this->sampleRate : 44100.0;
    // A parameter that is not set comes back void and would read as 0, so void is replaced before
    // the conversion; non-finite values get the same fallback.
    auto number = [this](const char* name, double fallback) {
        const auto v = this->getParameterTransformed(name);
        const double d = v.isVoid() ? fallback : (double) v;
        return std::isfinite(d) ? d : fallback;
    };
    switch (m_model.m_kind)
    {
        case SPICE_KIND_POWERSTAGE:
        {
            double tg = 1.0;
            // The gain is an expression in braces, evaluated over the model's parts; without the
            // part, or with a result that is not finite, it stays 1.
            if (const auto* part = m_model.findPart("<TransformerGain>"))
            {
                bool finite = true;
                const auto text = part->m_text.trim().removeCharacters("{}");
                const double v = evaluateExpression(text, m_model.m_parts, nullptr, nullptr, &finite);
                tg = finite && std::isfinite(v) ? v : 1.0;
            }
            m_transformerGain = (T) tg;
            m_feedbackGain = (T) (float) number("fFeedbackGain", 1.0);
            m_transformer.setup(fs, number("fTransformerSaturation", 1.0), number("fTransformerLeakage", 1.0));
            // The filters are emptied before the module is asked for the speaker description. The
            // answer comes in through parameterChanged, and resetting afterwards would wipe it.
            for (auto& bank : m_speakerFilters)
                for (auto& f : bank)
                {
                    resetToNone(f);
                    f.clearHistory();
                }
            m_speakerFilterCountAbove2 = false;
            if (auto* module = this->getModule())
            {
                module->addRequestedMetaKey("SpeakerImpedanceGen2");
                module->requestModuleMeta();
            }
            double lp = 0.0;
            if (const auto* part = m_model.findPart("<postlphz>"))
            {
                bool finite = true;
                lp = evaluateExpression(part->m_text.trim().removeCharacters("{}"), m_model.m_parts, nullptr, nullptr, &finite);
                if (! finite)
                    lp = 0.0;
            }
            // Zero, the value without a "<postlphz>" part, falls outside the range and switches
            // the filter off, as does a cutoff of 20 kHz or more; NaN fails both comparisons too.
            if (lp > 1.0 && lp < 20000.0)
                m_postLowpass.setLowPass(fs, lp, 0.5);
            else
            {
                m_postLowpass.type = "none";
                m_postLowpass.sampleRate = fs;
                m_postLowpass.design();
            }
            m_postLowpass.clearHistory();
            break;
        }
        case SPICE_KIND_NOISEGATE:
            m_gatePrevious = 0;
            m_gateLowpass.setLowPass(fs, 100.0, 0.7);
            m_gateLowpass.clearHistory();
            break;
        case SPICE_KIND_PHASER:
            if (m_modulation != nullptr)
            {
                // The sweep range reads the table as it stands, so it has to be set again once a
                // sweep analysis fills the table anew.
                auto& p = *m_modulation;
                p.phase = 0.0;
                p.triangle = 0.5f;
                p.setRate(number("fHz", 1.0), fs);
                p.setFeedback((int) number("iFeedbackToStage", 1.0), (T) (float) number("fFeedback", -0.33));
                setPhaserSweepRange();
                p.setStages((int) number("iAllPassStages", 4.0));
            }
            break;
        default: break;
    }
}

// The header declares the class template extern, so the members defined here must be instantiated
// explicitly. A member added to these definitions needs a line in this list, or other users of the
// class fail to link.
#define TW_SPICE_PARAMETER_MEMBERS(T)                                                                                  \
    template void spicecircuit<T>::resetModel(spicemodel<T>&);                                                         \
    template void spicecircuit<T>::resetState();                                                                       \
    template juce::var spicecircuit<T>::getOutputPinInfo(int, const juce::String&);                                    \
    template juce::var spicecircuit<T>::getInputPinInfo(int, const juce::String&);                                     \
    template void spicecircuit<T>::setSpeakerInteraction(const juce::String&);                                         \
    template bool spicecircuit<T>::parameterChanged(const juce::String&, const juce::var&);                            \
    template bool spicecircuit<T>::ownsParameter(const juce::String&);                                                 \
    template void spicecircuit<T>::updateFromParameters();                                                             \
    template double spicecircuit<T>::updateLevelFactor();                                                              \
    template juce::var spicecircuit<T>::getParameter(const juce::String&);                                             \
    template void spicecircuit<T>::setPhaserSweepRange();                                                              \
    template void spicecircuit<T>::prepareKernelState();                                                               \
    template void spicecircuit<T>::updateOutputClamp();

// One expansion per sample type that the header declares.
TW_SPICE_PARAMETER_MEMBERS(float)
TW_SPICE_PARAMETER_MEMBERS(double)
