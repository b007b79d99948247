/*
 * Turns a circuit's netlists into simulator decks and links the circuit to its analysis provider
 * and its audio kernels. finaliseDefinition splits the netlist texts into lines, and buildDeck
 * later runs those lines through switches, subcircuits, diodes, expressions and test sources
 * before checkDeck accepts or refuses the result. Small-signal decks read the operating point and
 * the gain values stored in the model, so those have to be there first. Between stages,
 * describeDriverNetwork gives a driver's output network as text and placeDriverNetwork puts such a
 * text into the deck of the stage behind it.
 */
#include "common/spice/spicecircuit.h"
#include "common/spice/devicelibraries.h"
#include "common/spice/netlistreport.h"
#include "common/spice/netlistsafety.h"
#include "common/spice/seriesvalue.h"
#include "common/spice/sourcenetwork.h"
#include "common/spice/spiceanalysis.h"
#include "common/spice/variablescope.h"
#include "common/spice/kernels/kernelselect.h"
#include <atomic>

// ---------------------------------------------------------------- helpers

const spicepart* spicedefinition::findPart(const juce::String& name) const
{
    // The first match wins, and case is ignored. The pointer goes into m_parts, so it is valid
    // only until that list changes.
    for (const auto& p : m_parts)
        if (p.m_name.equalsIgnoreCase(name))
            return &p;
    return nullptr;
}

namespace
{
// Atomic so that one thread can set the pointer while others read it; this does not keep the
// provider object alive.
std::atomic<spiceAnalysisProvider*> analysisProvider { nullptr };

// Lines at "\n", "\r\n" or "\r"; a final line break adds no empty line.
void splitLines(const juce::String& text, juce::StringArray& out)
{
    int start = 0, i = 0;
    const int n = text.length();
    while (i < n)
    {
        const auto c = text[i];
        if (c == '\n' || c == '\r')
        {
            out.add(text.substring(start, i));
            // Steps over the "\n" of a "\r\n" pair, so "a\r\nb" gives two lines. "a\n\nb" gives
            // three, the middle one empty.
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < n)
        out.add(text.substring(start));
}

// Tokens at single blanks: two blanks in a row give an empty token.
juce::StringArray splitAtBlanks(const juce::String& line)
{
    juce::StringArray tokens;
    int start = 0;
    // The loop runs one position past the end to close the last token. Even an empty line thus
    // gives one (empty) token, which makes tokens[0] valid for callers, and joining the tokens
    // with single blanks restores the line exactly.
    for (int i = 0; i <= line.length(); ++i)
        if (i == line.length() || line[i] == ' ')
        {
            tokens.add(line.substring(start, i));
            start = i + 1;
        }
    return tokens;
}

// Tokens at runs of whitespace, empty ones dropped.
juce::StringArray splitAtWhitespace(const juce::String& line)
{
    juce::StringArray tokens;
    tokens.addTokens(line, " \t", "");
    tokens.removeEmptyStrings();
    return tokens;
}

// A node's operating-point voltage ("0" is ground); false when the point does not hold it.
bool operatingVoltage(const spicemodelstate& model, const juce::String& node, double& volts)
{
    if (node == "0")
    {
        volts = 0.0;
        return true;
    }
    for (const auto& [name, value] : model.m_operatingPoint)
        if (name.equalsIgnoreCase("V" + node))
        {
            // The first entry with this name decides. A value that is not finite is still written
            // to volts although the result is false.
            volts = value;
            return std::isfinite(value);
        }
    return false;
}

bool switchRemoves(const juce::String& listed, const juce::String& partName)
{
    // A listed "X1" matches a dotted name such as "R2.X1", and a listed "U1" matches "R2.XU1".
    // Other names have to match whole, so "R1" does not take "R10" with it.
    if (listed.startsWithIgnoreCase("X"))
        return partName.endsWithIgnoreCase("." + listed);
    if (listed.startsWithIgnoreCase("U"))
        return partName.endsWithIgnoreCase(".X" + listed);
    return partName.equalsIgnoreCase(listed);
}
} // namespace

void setSpiceAnalysisProvider(spiceAnalysisProvider* provider)
{
    analysisProvider.store(provider);
}

spiceAnalysisProvider* getSpiceAnalysisProvider()
{
    return analysisProvider.load();
}

// ---------------------------------------------------------------- construction

template <typename T>
spicecircuit<T>::spicecircuit(const juce::String& typeName, int id, juce::ValueTree parameters,
                              jSimpleArchive* archive, jcModule* module)
    : jcCircuit<T>(typeName, id, parameters, archive, module)
{
    for (auto& z : m_outputImpedance)
        z = -1.0;
    tubeModelLibrary::build();
    // the taper curves are built here, before any analysis thread reads them
    taperCache::get(1);
    m_fitDeviation = 1.0;
    m_smoothedFitDeviation = 1.0;
    m_poleZeroBlendStarted = false;
}

template <typename T>
spicecircuit<T>::~spicecircuit() = default;

template <typename T>
processFunction spicecircuit<T>::getProcessFunction(bool mono)
{
    m_loopPartner = m_model.m_kind == SPICE_KIND_POWERSTAGE ? findLoopPartner(mono) : nullptr;
    m_loopSlope = 0;
    // Slot 0 holds the mono choice and slot 1 the stereo one. The two block getters reuse the
    // stored choice, so that block and per-sample processing come from the same kernel even if the
    // keys have changed in between.
    const int slot = mono ? 0 : 1;
    m_fetchedKernel[slot] = chooseKernel(readKernelKeys<T>(*this, mono));
    m_kernelFetched[slot] = true;
    return resolveKernel<T>(*this, m_fetchedKernel[slot]);
}

template <typename T>
blockFunction spicecircuit<T>::getBlockFunction(bool mono)
{
    const int slot = mono ? 0 : 1;
    if (m_kernelFetched[slot])
        return resolveBlockKernel<T>(*this, m_fetchedKernel[slot]);
    // nothing fetched per sample yet: the member the keys choose now
    return resolveBlockKernel<T>(*this, chooseKernel(readKernelKeys<T>(*this, mono)));
}

template <typename T>
sideBlockFunction spicecircuit<T>::getSideBlockFunction(bool mono)
{
    const int slot = mono ? 0 : 1;
    if (m_kernelFetched[slot])
        return resolveSideBlockKernel<T>(*this, m_fetchedKernel[slot]);
    return resolveSideBlockKernel<T>(*this, chooseKernel(readKernelKeys<T>(*this, mono)));
}

template <typename T>
fedLoopFunction spicecircuit<T>::getFedLoop(const processFunction* rows, int count) noexcept
{
    // Only the circuit that owns the last row answers; for an empty list or another owner there is
    // no fed loop.
    if (count < 1 || rows[count - 1].object != static_cast<void*>(this))
        return nullptr;
    return resolveFedLoop<T>(rows, count);
}

template <typename T>
spicecircuit<T>* spicecircuit<T>::findLoopPartner(bool mono)
{
    // both drives straight from the two plates of one stage whose InB reads Feedback
    const auto& plus = this->inputs[0];
    const auto& minus = this->inputs[3];
    if (plus.source == nullptr || minus.source == nullptr || plus.source->owner != minus.source->owner
        || plus.value != plus.source->value || minus.value != minus.source->value)
        return nullptr;
    // The cast fails for another kind of circuit and for one of the other sample type, and a stage
    // that feeds itself is no partner either.
    auto* s = dynamic_cast<spicecircuit<T>*>(plus.source->owner);
    if (s == nullptr || s == this)
        return nullptr;
    // Outputs 0 and 1 give 1, outputs 1 and 0 give 2, while the same output on both drives gives 0
    // or 3 and is turned down. The second half of the test closes the loop: input 1 of the stage
    // must read output 1 of this circuit.
    const int sides = plus.source->index * 2 + minus.source->index;
    const auto& back = s->inputs[1];
    if ((sides != 1 && sides != 2) || back.source != &this->outputs[1] || back.value != this->outputs[1].value)
        return nullptr;
    // its kernel feeds its two curves from the paths alone (no slew limiter, no direct inputs)
    const auto k = chooseKernel(readKernelKeys<T>(*s, mono));
    if (k.family != kernelFamily::stage || k.shape != SHAPE_IB_A_B || k.direct
        || (k.variant != STAGE_CURVE && k.variant != STAGE_SAG_CURVE))
        return nullptr;
    // Written only on success, so it has a meaning only while the returned partner is not null.
    m_loopSideA = plus.source->index;
    return s;
}

template <typename T>
bool spicecircuit<T>::runPoleZero(spicemodel<T>& model, bool blend, const juce::String& pin)
{
    if (auto* p = getSpiceAnalysisProvider())
    {
        const circuitHost::analysisScope running(this->host);
        return p->runPoleZero(*this, model, blend, pin);
    }
    return false;
}

template <typename T>
double spicecircuit<T>::measureOutputImpedance(spicemodel<T>& model)
{
    if (auto* p = getSpiceAnalysisProvider())
        return p->measureOutputImpedance(*this, model);
    return 0.0;
}

template <typename T>
void spicecircuit<T>::prepareStage1()
{
    if (auto* p = getSpiceAnalysisProvider())
        p->prepareStage1(*this);
}

template <typename T>
void spicecircuit<T>::analyse(int index)
{
    // Comes before the provider call and also happens when no provider is installed.
    updateOutputClamp();
    if (auto* p = getSpiceAnalysisProvider())
        p->analyse(*this, index);
}

template <typename T>
void spicecircuit<T>::prepareAtSampleRate()
{
    if (auto* p = getSpiceAnalysisProvider())
        p->prepareAtSampleRate(*this);
    // after the passes: the phaser's LFO range reads the sweep table they built
    prepareKernelState();
}

template <typename T>
void spicecircuit<T>::report(const juce::String& text)
{
    reportNetlistError(this->module, text);
}

template <typename T>
void spicecircuit<T>::reportUnknownDiode(const juce::String& part, const juce::String& name)
{
    // Line breaks and tabs become blanks so that a name taken from a preset stays on one line of
    // the message.
    const auto shown = name.replaceCharacters("\r\n\t", "   ").trim();
    {
        // The inner block releases the lock before report is called. The list holds part and name
        // together, so a pair is told once per circuit, while a different unknown name on the same
        // diode is told again.
        const std::lock_guard<std::mutex> g(m_reportedDiodesLock);
        if (! m_reportedDiodes.addIfNotAlreadyThere(part + "=" + name))
            return;
    }
    report("In circuit " + this->getTypeName() + ", diode " + part + ": the device library has no diode named \""
           + shown + "\"; the generic diode D plays in its place.");
}

// ---------------------------------------------------------------- definition

template <typename T>
void spicecircuit<T>::finaliseDefinition()
{
    // The lines have to be split before m_model is copied below, because the copy in m_altModel
    // needs them as well. Clearing first lets the function run twice without doubling the lines.
    for (auto& n : m_model.m_netlists)
    {
        n.m_lines.clear();
        splitLines(n.m_text, n.m_lines);
    }
    m_altModel = m_model;
    for (int i = 0; i < II_circuit::numPins; ++i)
    {
        // A circuit may list fewer pins than the fixed pin count; the remaining pins keep the
        // names they had.
        if (i < m_model.m_inputPins.size())
            this->inputs[i].name = m_model.m_inputPins[i];
        if (i < m_model.m_outputPins.size())
            this->outputs[i].name = m_model.m_outputPins[i];
    }
    if (m_model.m_kind == SPICE_KIND_PHASER)
        m_modulation = std::make_unique<phaserstate<T>>();
}

template <typename T>
void spicecircuit<T>::declareParameters()
{
    auto declare = [this](const juce::String& name, const juce::var& value) { this->storeParameter(name, value, false); };

    if (m_model.m_kind == SPICE_KIND_POWERSTAGE)
    {
        declare("fTransformerSaturation", 1.0);
        declare("fTransformerLeakage", 1.0);
        declare("fFeedbackGain", 1.0);
        declare("fSpeakerInteraction", 1.0);
        declare("iImpedanceAlgorithm", 2);
    }
    else if (m_model.m_kind == SPICE_KIND_PHASER)
    {
        declare("fSweepFromHz", 80.0);
        declare("fSweepToHz", 320.0);
        declare("fHz", 1.0);
        declare("iOscillatorType", 0);
        declare("iAllPassStages", 4);
        declare("iFeedbackToStage", 1);
        declare("fFeedback", -0.33);
    }

    for (const auto& part : m_model.m_parts)
    {
        const auto& name = part.m_name;
        // This test stands ahead of the filter below so that the flag is set whatever happens to
        // the part afterwards.
        if (name.startsWithIgnoreCase("META_OUTZ_R"))
            m_hasOutzMeta = true;
        // Names in angle brackets are values that collectMetaValues computes, so they are not
        // offered as parameters.
        if (name.containsIgnoreCase("_POS_") || name.containsAnyOf("<>"))
            continue;
        if (part.m_text.isNotEmpty())
            declare(name, part.m_text);
        else if (name.startsWithIgnoreCase("R"))
            declare(name, (juce::int64) resistorCodeFor(part.m_value, (int) part.m_taper));
        else if (name.startsWithIgnoreCase("CPOT_"))
            declare(name, part.m_value);
        else if (name.startsWithIgnoreCase("C"))
            declare(name, capacitorCodeFor(part.m_value));
        else
            declare(name, part.m_value);
    }
}

// ---------------------------------------------------------------- expressions

template <typename T>
double spicecircuit<T>::evaluateExpression(const juce::String& text, const std::vector<spicepart>& parts,
                                           const spicenamedvalues* operatingPoint, const spicenamedvalues* sweep,
                                           bool* finite)
{
    return evaluateNetlistExpression(*this, this->module, text, parts, operatingPoint, sweep, finite);
}

template <typename T>
bool spicecircuit<T>::evaluateMetaPart(const juce::String& name, spicemodel<T>& model, double& result)
{
    const auto* part = model.findPart(name);
    if (part == nullptr)
        return false;
    // Drops the first and the last character, so the stored text has to be enclosed in one pair of
    // delimiters.
    const auto text = part->m_text.substring(1, part->m_text.length() - 1);
    bool finite = true;
    const double v = evaluateExpression(text, model.m_parts, &model.m_operatingPoint, &model.m_dcSweepValues, &finite);
    // a stage cut off or an operating point that failed: no value rather than a NaN in the deck
    if (! finite)
        return false;
    // result is written only on success; on false the caller's value is untouched.
    result = v;
    return true;
}

template <typename T>
void spicecircuit<T>::collectMetaValues(spicemodel<T>& model)
{
    for (const auto& part : model.m_parts)
    {
        if (! part.m_name.startsWith("<"))
            continue;
        // "<gain.U1>" becomes "gain.U1", the form in which buildDeck looks for a name and an
        // instance.
        const auto meta = part.m_name.substring(1, part.m_name.length() - 1);
        double value = 1.0;
        if (! evaluateMetaPart(part.m_name, model, value))
        {
            // a stage cut off or a failed operating point: the deck gets 1.0, and the user is told
            value = 1.0;
            reportNetlistError(this->module, "In circuit " + this->getTypeName() + ", " + part.m_name
                                                 + " is not a finite number at the operating point; 1.0 is used.");
        }
        bool found = false;
        // An existing entry is overwritten, so repeated analyses refresh the values instead of
        // piling up duplicates with stale numbers.
        for (auto& [n, v] : model.m_gainSubstitutions)
            if (n == meta)
            {
                v = value;
                found = true;
                break;
            }
        if (! found)
            model.m_gainSubstitutions.emplace_back(meta, value);
    }
}

// ---------------------------------------------------------------- subcircuits

template <typename T>
juce::String spicecircuit<T>::applyOpampProperties(const juce::String& line, const juce::String& modelName)
{
    const auto* first = tubeModelLibrary::findByBaseName(modelName);
    if (first == nullptr || ! first->category.equalsIgnoreCase("opamp"))
        return line;
    const int o = line.indexOfChar('{');
    const int c = line.indexOfChar('}');
    if (o < 0 || c < o)
        return line;
    auto text = line.substring(o + 1, c);
    const auto properties = tubeModelLibrary::collectProperties(modelName);
    const auto keys = properties.getAllKeys();
    // Property names are replaced as plain text, with case respected, before the expression is
    // evaluated. With a property rin of 1000, "{rin*2}" is evaluated as "1000*2" and the braces
    // give way to the number 2000.
    for (const auto& key : keys)
        text = text.replace(key, properties[key], false);
    const double v = evaluateExpression(text, m_model.m_parts);
    return line.substring(0, o) + formatNetlistNumber(v) + line.substring(c + 1);
}

template <typename T>
bool spicecircuit<T>::expandSubcircuit(juce::StringArray& target, const juce::String& line, const juce::String& form,
                                       bool smallSignal)
{
    const auto tokens = splitAtWhitespace(line);
    // A line too short to name a model is passed over; true lets the deck go on, whereas false
    // makes buildDeck refuse it.
    if (tokens.size() < 2)
        return true;
    // "XU1 a b c model" gives the instance "U1" and the nodes a, b and c. Apart from the relay,
    // the device is not chosen by the last token but by the parameter named after the instance, so
    // a preset can swap it.
    const auto instance = tokens[0].substring(1);
    juce::StringArray nodes;
    for (int i = 1; i < tokens.size() - 1; ++i)
        nodes.add(tokens[i]);
    const auto modelToken = tokens[tokens.size() - 1];

    if (modelToken.equalsIgnoreCase("relay2"))
    {
        // Position 0 joins the first node to the third and position 1 the second node to the
        // third, through a milliohm. Any other position adds nothing and leaves the contacts open.
        const int position = (int) this->getParameterTransformed(instance + "_SWITCH");
        if ((position == 0 || position == 1) && nodes.size() >= 3)
            target.add("R." + instance + " " + nodes[position] + " " + nodes[2] + " 0.001");
        return true;
    }

    const auto modelName = this->getParameter(instance).toString();
    // An empty parameter leaves the device out of the deck without refusing it.
    if (modelName.isEmpty())
        return true;

    const auto* entry = tubeModelLibrary::find(modelName, form);
    if (entry == nullptr)
    {
        showNetlistAttention("Could not find Spice source code for subcircuit: " + modelName
                             + ". The preset will be in an undetermined state.");
        return false;
    }

    if (smallSignal)
    {
        // The node names tell which output this op-amp drives. Passing false for keepExisting
        // makes its own slew rate apply even when the limiter already has a sample rate; a model
        // without the property changes nothing.
        if (nodes.contains("OutA") || nodes.contains("SlewRateOutA"))
        {
            const double r = tubeModelLibrary::getProperty(modelName, "slewrate", -1.0);
            if (r > 0.0)
                m_model.m_slewA.setRate(this->sampleRate, r, false);
        }
        if (nodes.contains("OutB") || nodes.contains("SlewRateOutB"))
        {
            const double r = tubeModelLibrary::getProperty(modelName, "slewrate", -1.0);
            if (r > 0.0)
                m_model.m_slewB.setRate(this->sampleRate, r, false);
        }
    }

    // Ports map by position to the nodes of the instance line, and ground stays ground. Any other
    // node is private and gets the instance as suffix, so "n1" becomes "n1.U1" and two devices of
    // the same model do not share it.
    auto mapNode = [&](const juce::String& token) -> juce::String
    {
        if (token == "0")
            return token;
        const int k = entry->ports.indexOf(token, false);
        if (k >= 0 && k < nodes.size())
            return nodes[k];
        return token + "." + instance;
    };

    for (const auto& bodyLine : entry->lines)
    {
        auto t = splitAtWhitespace(bodyLine);
        if (t.isEmpty())
            continue;
        // Dot lines such as models keep their first token, and since their kind is '.' none of the
        // node mapping below touches them.
        if (! t[0].startsWith("."))
            t.set(0, t[0] + "." + instance);
        const auto kind = juce::CharacterFunctions::toLowerCase(t[0][0]);
        auto mapAt = [&](int i)
        {
            if (i < t.size())
                t.set(i, mapNode(t[i]));
        };
        if (kind == 'r' || kind == 'c' || kind == 'l' || kind == 'd' || kind == 'b')
        {
            mapAt(1);
            mapAt(2);
        }
        else if (kind == 'g' || kind == 'e')
        {
            mapAt(1);
            mapAt(2);
            // In the value form token 3 is already the expression, so only two nodes are mapped
            // here; the nodes inside it follow below.
            if (! (t.size() > 3 && t[3].startsWithIgnoreCase("value")))
            {
                mapAt(3);
                mapAt(4);
            }
        }
        auto joined = t.joinIntoString(" ");

        // node references V(a) and V(a,b) inside behavioural expressions
        if ((kind == 'b' || kind == 'e' || kind == 'g') && joined.length() > 4)
        {
            for (int k = 1; k < joined.length() - 3; ++k)
            {
                if ((joined[k] != 'V' && joined[k] != 'v') || joined[k + 1] != '(')
                    continue;
                const int close = joined.indexOfChar(k, ')');
                if (close < 0)
                    continue;
                // A comma counts only when it lies inside these brackets; one further along
                // belongs to another term.
                const int comma = joined.indexOfChar(k, ',');
                juce::String mapped;
                if (comma > k && comma < close)
                    mapped = mapNode(joined.substring(k + 2, comma)) + "," + mapNode(joined.substring(comma + 1, close));
                else
                    mapped = mapNode(joined.substring(k + 2, close));
                // With port "in" wired to "a" in instance U1, "V(in,n2)" becomes "V(a,n2.U1)". The
                // text may grow, which is why the loop reads its length anew each time round.
                joined = joined.substring(0, k + 2) + mapped + joined.substring(close);
            }
        }

        target.add(applyOpampProperties(joined, modelName));
    }
    return true;
}

// ---------------------------------------------------------------- deck builder

template <typename T>
juce::String* spicecircuit<T>::targetText(spicemodel<T>& model, int flags)
{
    // Flags can be combined, so the order decides: AC together with output impedance goes to the
    // output-impedance text. targetLines has to test in the same order, or text and lines of a
    // deck would part.
    if (flags & NETLIST_DC_SWEEP) return &model.m_dcText;
    if (flags & NETLIST_OUTPUT_IMPEDANCE) return &model.m_outzText;
    if (flags & NETLIST_AC) return (flags & NETLIST_SECOND_INPUT) ? &model.m_poleZeroTextB : &model.m_poleZeroTextA;
    if (flags & NETLIST_OPERATING_POINT) return &model.m_opText;
    if (flags & NETLIST_POLE_ZERO) return &model.m_poleZeroTextA;
    return nullptr;
}

template <typename T>
juce::StringArray* spicecircuit<T>::targetLines(spicemodel<T>& model, int flags)
{
    if (flags & NETLIST_DC_SWEEP) return &model.m_dcLines;
    if (flags & NETLIST_OUTPUT_IMPEDANCE) return &model.m_outzLines;
    if (flags & NETLIST_AC) return (flags & NETLIST_SECOND_INPUT) ? &model.m_poleZeroLinesB : &model.m_poleZeroLinesA;
    if (flags & NETLIST_OPERATING_POINT) return &model.m_opLines;
    if (flags & NETLIST_POLE_ZERO) return &model.m_poleZeroLinesA;
    return nullptr;
}

template <typename T>
netlistBuild spicecircuit<T>::buildDeck(spicemodel<T>& model, int flags, std::uint64_t previousHash, T supplyScale)
{
    auto* text = targetText(model, flags);
    auto* lines = targetLines(model, flags);
    if (text == nullptr || lines == nullptr)
        return netlistBuild::nothing;

    // The small-signal netlist is the default and also serves AC and output-impedance decks. The
    // operating-point netlist is taken only when neither of those is asked for.
    int source = SPICE_NETLIST_SMALL_SIGNAL;
    if (flags & NETLIST_DC_SWEEP)
        source = SPICE_NETLIST_DC_TRANSFER;
    else if (! (flags & (NETLIST_OUTPUT_IMPEDANCE | NETLIST_AC)) && (flags & NETLIST_OPERATING_POINT))
        source = SPICE_NETLIST_OPERATING_POINT;
    const bool chosenByAC = ! (flags & (NETLIST_DC_SWEEP | NETLIST_OUTPUT_IMPEDANCE)) && (flags & NETLIST_AC);
    const bool secondInput = (flags & NETLIST_SECOND_INPUT) != 0;
    const bool smallSignal = (flags & NETLIST_AC) != 0;
    // This picks the form of the device models. AC with output impedance counts as small-signal
    // but uses "dc", and the diode and driver steps below require "pz". A deck built for
    // describeDriverNetwork therefore does not place a driver network of its own.
    const juce::String form = (flags & (NETLIST_DC_SWEEP | NETLIST_OUTPUT_IMPEDANCE | NETLIST_OPERATING_POINT)) ? "dc" : "pz";

    // Kept for the comparison at the end, because the text is emptied before the new deck is
    // built.
    const juce::String previousText = *text;
    lines->clear();
    *text = {};

    if (chosenByAC)
    {
        const auto common = this->getParameterTransformed("SLEW_RATE");
        auto rateA = this->getParameterTransformed("SLEW_RATE_A");
        auto rateB = this->getParameterTransformed("SLEW_RATE_B");
        if (rateA.isVoid())
            rateA = common;
        if (rateB.isVoid())
            rateB = common;
        m_model.m_slewA.setRate(this->sampleRate, rateA.isDouble() ? (double) rateA : -1.0, true);
        m_model.m_slewB.setRate(this->sampleRate, rateB.isDouble() ? (double) rateB : -1.0, true);
    }

    // Positions are read again for each build, so a moved switch takes effect with the next deck.
    for (auto& s : model.m_switches)
        s.m_position = (int) this->getParameterTransformed(s.m_name);

    const auto& sourceLines = model.m_netlists[source].m_lines;

    juce::StringArray acSources;
    for (const auto& l : sourceLines)
    {
        if (! l.startsWithIgnoreCase("V"))
            continue;
        const auto tokens = splitAtBlanks(l);
        for (const auto& t : tokens)
            if (t.equalsIgnoreCase("AC"))
            {
                acSources.add(tokens[0]);
                break;
            }
    }
    // When VA is the only test source, a deck for the second input still drives VA; without this
    // exception no source would be left.
    const bool onlyVA = acSources.size() == 1 && acSources[0].equalsIgnoreCase("VA");

    juce::String refusal;
    for (const auto& line : sourceLines)
    {
        const auto partName = line.upToFirstOccurrenceOf(" ", false, false);
        if (line.startsWith(";"))
            continue;

        bool removed = false;
        for (const auto& s : model.m_switches)
        {
            // There are four lists of removed parts, so a position outside 0 to 3 removes nothing.
            if (s.m_position < 0 || s.m_position > 3)
                continue;
            for (const auto& listed : s.m_removed[s.m_position])
                if (switchRemoves(listed, partName))
                    removed = true;
        }
        if (removed)
            continue;

        if (line.startsWithIgnoreCase("x"))
        {
            if (! expandSubcircuit(*lines, line, form, smallSignal))
            {
                // Leaving the loop here abandons a half-built deck; the refusal branch further
                // down clears it.
                refusal = "no device model for " + partName;
                break;
            }
            continue;
        }

        juce::String current = line;
        if (line.startsWithIgnoreCase("d"))
        {
            const auto tokens = splitAtBlanks(line);
            auto [tree, property] = this->resolveParameterPath(tokens[0]);
            const auto modelName = tree.isValid() ? tree.getProperty(property).toString() : juce::String();
            const auto* diode = findDiodeModel(modelName);
            juce::StringArray head;
            // Keeps the name, the anode and the cathode. The netlist's own model name is dropped,
            // since the parameter decides: "D1 a k foo" with an unknown name ends as "D1 a k D".
            for (int i = 0; i < juce::jmin(3, tokens.size()); ++i)
                head.add(tokens[i]);
            // The name comes from a preset: only a key of the table reaches the deck. Any
            // other name gets the generic model "D", which the netlist text itself defines.
            current = head.joinIntoString(" ") + " " + (diode != nullptr ? diode->key : juce::String("D"));
            // a linearised deck's tubes carry no bias current, so the simulator would see the
            // diode at none: it is its resistance at the stage's operating point instead
            double anode = 0.0, cathode = 0.0;
            // Both node voltages are needed for the bias. If one is missing, the diode stays a
            // diode and gets its model line below.
            if (form == "pz" && smallSignal && head.size() == 3 && operatingVoltage(model, head[1], anode)
                && operatingVoltage(model, head[2], cathode))
            {
                const double r = diodeSmallSignalResistance(
                    diode != nullptr ? simulatorDiodeModelLine(*diode) : juce::String(".model D D"), anode - cathode);
                if (std::isfinite(r) && r > 0.0)
                {
                    // "D1 a k" becomes a resistor "RD1 a k" with the computed ohms, and no model
                    // line is needed for it.
                    lines->add("R" + head[0] + " " + head[1] + " " + head[2] + " " + formatNetlistNumber(r));
                    continue;
                }
            }
            if (diode != nullptr)
                lines->add(simulatorDiodeModelLine(*diode));
            else if (tree.isValid())
            {
                // only a name the user's preset chose is told: the model's own default is not theirs
                bool ownDefault = tokens.size() > 3 && modelName.equalsIgnoreCase(tokens[3]);
                // The default can stand either on the netlist line or as the text of the part with
                // that name, so both are compared.
                for (const auto& part : model.m_parts)
                    ownDefault =
                        ownDefault
                        || (part.m_name.equalsIgnoreCase(tokens[0]) && modelName.equalsIgnoreCase(part.m_text));
                if (! ownDefault)
                    reportUnknownDiode(tokens[0], modelName);
            }
        }

        const int o = current.indexOfChar('{');
        const int c = current.indexOfChar('}');
        // The braces of E and .func lines stay in the deck; on other lines the first pair is
        // replaced by its computed number.
        if (o >= 0 && c > o && ! current.startsWithIgnoreCase("e") && ! current.startsWithIgnoreCase(".func"))
        {
            // The prefix "META_OUTZ_R" is 11 characters long, so "META_OUTZ_RInA" leaves the pin
            // "InA" for placeDriverNetwork. If that returns false, the line goes on as an ordinary
            // resistor with its computed value.
            const auto expression = current.substring(o + 1, c);
            // the driver's output network loads this stage's input as wired (small-signal
            // decks only; a power stage keeps the resistor)
            if (form == "pz" && smallSignal && ! (flags & NETLIST_OWN_SOURCE_RESISTORS)
                && model.m_kind != SPICE_KIND_POWERSTAGE && current.startsWithIgnoreCase("R")
                && expression.trim().startsWithIgnoreCase("META_OUTZ_R")
                && placeDriverNetwork(*lines, current, expression.trim().substring(11), secondInput))
                continue;
            double value = evaluateExpression(expression, model.m_parts);
            // Supply sag: at a scale of 0.9 a supply of 300 V enters the deck as 270 V. From 0.99
            // upwards the full voltage is used.
            if (expression.startsWithIgnoreCase("V") && supplyScale < (T) 0.99)
                value *= (double) supplyScale;
            lines->add(current.substring(0, o) + formatNetlistNumber(value) + current.substring(c + 1));
            continue;
        }

        if (current.startsWithIgnoreCase("V"))
        {
            const bool driveB = secondInput && ! onlyVA;
            auto tokens = splitAtBlanks(current);
            int ac = -1;
            for (int i = 0; i < tokens.size(); ++i)
                if (tokens[i].equalsIgnoreCase("AC"))
                {
                    ac = i;
                    break;
                }
            if (ac >= 0)
            {
                // Exactly the source of the chosen input is driven, with an amplitude of 1 so that
                // results read directly as gain. Other lines with AC are dropped, while sources
                // without AC, such as supplies, pass unchanged.
                const bool driven = (tokens[0].equalsIgnoreCase("VA") && ! driveB)
                                 || (tokens[0].equalsIgnoreCase("VB") && driveB);
                if (driven)
                {
                    if (ac + 1 < tokens.size())
                        tokens.set(ac + 1, "1");
                    else
                        tokens.add("1");
                    current = tokens.joinIntoString(" ");
                }
                else
                    current = {};
            }
        }

        if (current.isNotEmpty())
            lines->add(current);
    }

    if (refusal.isEmpty())
    {
        // The input that is not driven is tied to ground. One pass is not enough for neighbouring
        // nodes because they share a blank: " InB InB " first becomes " 0 InB " and only then " 0
        // 0 ".
        const juce::String grounded = secondInput ? " InA " : " InB ";
        for (auto& l : *lines)
            while (l.containsIgnoreCase(grounded))
                l = l.replace(grounded, " 0 ", true);

        if (smallSignal)
        {
            for (const auto& [name, value] : model.m_gainSubstitutions)
            {
                // For "mu.U1" the key is "{mu}" and only lines containing ".U1 " are changed, so
                // each device gets its own value. The blank at the end keeps ".U1" from matching
                // ".U10". A name without a dot applies to all lines.
                const int dot = name.indexOfChar('.');
                const auto key = "{" + (dot >= 0 ? name.substring(0, dot) : name) + "}";
                const auto suffix = dot >= 0 ? name.substring(dot) + " " : juce::String();
                const auto replacement = formatNetlistNumber(value);
                for (auto& l : *lines)
                    if (suffix.isEmpty() || l.containsIgnoreCase(suffix))
                        l = l.replace(key, replacement, true);
            }
        }

        if (flags & NETLIST_AC)
            lines->add(".ac lin 3 250 750");
        if (flags & NETLIST_POLE_ZERO)
            lines->add(".pz 0 0 0 0 vol pz");
        if (flags & NETLIST_OPERATING_POINT)
            lines->add(".op");
        if (flags & NETLIST_OUTPUT_IMPEDANCE)
        {
            // The last output the model has is measured: OutE first, then OutD or OutC depending
            // on the side, and OutB or OutA when there is nothing later.
            juce::String node;
            if (secondInput)
                node = model.m_hasOutE ? "OutE" : (model.m_hasOutD ? "OutD" : "OutB");
            else
                node = model.m_hasOutE ? "OutE" : (model.m_hasOutC ? "OutC" : "OutA");
            // An alias pair works in both directions, and stopping at the first hit keeps a later
            // pair from renaming the node again.
            for (const auto& [a, b] : model.m_nodeAliases)
            {
                if (node.equalsIgnoreCase(a))
                {
                    node = b;
                    break;
                }
                if (node.equalsIgnoreCase(b))
                {
                    node = a;
                    break;
                }
            }
            // A load large enough to hardly disturb the node. describeSourceNetwork removes this
            // line by its name, so the two have to agree.
            lines->add("Rout_OUTZ 0 " + node + " 100meg");
        }
        // The check comes last so that it sees the deck as the simulator would, with model lines,
        // substituted values and analysis commands in place.
        refusal = checkDeck(*lines);
    }

    if (refusal.isNotEmpty())
    {
        // Nothing of a refused deck remains. As the stored text is then empty, the next deck that
        // is accepted and not empty counts as changed.
        lines->clear();
        *text = {};
        model.m_lastHash = 0;
        report("Spice netlist refused: " + refusal);
        return netlistBuild::refused;
    }

    *text = lines->joinIntoString("\n");
    // This field holds the hash of the latest build, whichever kind of deck that was, so the
    // caller has to keep the earlier hash of this kind and pass it in.
    model.m_lastHash = netlistHash(*text);
    // equal hashes of different texts must not pass for an unchanged deck
    return (model.m_lastHash != previousHash || *text != previousText) ? netlistBuild::changed
                                                                          : netlistBuild::unchanged;
}

template <typename T>
bool spicecircuit<T>::placeDriverNetwork(juce::StringArray& target, const juce::String& line, const juce::String& pin,
                                         bool secondInput)
{
    const int index = this->indexOfInputPin(pin);
    if (index < 0 || index >= 8)
        return false;
    const auto answer = this->getUpstreamPinInfo(index, "outznetwork");
    sourcenetwork network;
    // Here as in the other early returns target has not been touched yet, so the caller can still
    // add its resistor.
    if (! answer.isString() || ! parseSourceNetwork(answer.toString(), network))
        return false;
    const auto t = splitAtWhitespace(line);
    if (t.size() < 3)
        return false;
    // Finds the end of the resistor that is the input pin. The other end is t[3 - p], token 2 for
    // 1 and token 1 for 2, and becomes the inner node.
    const int p = t[1].equalsIgnoreCase(pin) ? 1 : (t[2].equalsIgnoreCase(pin) ? 2 : 0);
    if (p == 0)
        return false;
    // the input whose source is at zero in this deck: its driver hangs from ground
    const bool grounded = secondInput ? pin.equalsIgnoreCase("InA") : pin.equalsIgnoreCase("InB");
    // The pin is part of the prefix, as in "srcInA_", so the networks of two inputs can stand in
    // one deck without sharing names.
    const auto placed = placeSourceNetwork(network, "src" + pin + "_", grounded ? juce::String("0") : t[p], t[3 - p]);
    if (placed.isEmpty())
        return false;
    // Model lines carry no prefix, so two drivers with the same diode would define it twice; an
    // identical line already in the deck is not added again.
    for (const auto& l : placed)
        if (! l.startsWithIgnoreCase(".model") || ! target.contains(l))
            target.add(l);
    return true;
}

template <typename T>
juce::var spicecircuit<T>::describeDriverNetwork(int index)
{
    // A void answer makes the stage behind fall back to its plain source resistor.
    if (index < 0 || index >= 8 || m_model.m_kind == SPICE_KIND_POWERSTAGE)
        return {};
    if (index >= m_model.m_outputPins.size())
        return {};
    // the output's node, as the deck names it
    juce::String node = m_model.m_outputPins[index];
    // The operating point and the deck use the other name of an aliased pair, and buildDeck swaps
    // its output node in the same way.
    for (const auto& [a, b] : m_model.m_nodeAliases)
        if (node.equalsIgnoreCase(a) || node.equalsIgnoreCase(b))
        {
            node = node.equalsIgnoreCase(a) ? b : a;
            break;
        }
    // the output-impedance deck of input A: every test source goes to zero in the one-port
    // (built into the model's own record, on the analysis thread: no copy of the state the
    // audio thread plays)
    if (buildDeck(m_model, NETLIST_AC | NETLIST_OUTPUT_IMPEDANCE, 0) != netlistBuild::changed)
        return {};
    // Reached only with an accepted deck. This is a reference into the model, so another
    // output-impedance build would replace the lines under it.
    const auto& deck = m_model.m_outzLines;
    double volts = 0.0;
    // A stored voltage that is not finite also leads into the loop below; volts then stays not
    // finite and describeSourceNetwork answers with an empty text.
    if (! operatingVoltage(m_model, node, volts))
        for (const auto& l : deck)
        {
            // without an operating point only a deck with no source of its own sits at 0 V
            const bool testSource = l.startsWithIgnoreCase("V") && l.containsIgnoreCase(" AC ");
            if (! testSource
                && (l.startsWithIgnoreCase("V") || l.startsWithIgnoreCase("I") || l.startsWithIgnoreCase("B")
                    || l.startsWithIgnoreCase("D") || l.startsWithIgnoreCase("G") || l.startsWithIgnoreCase("E")))
                return {};
        }
    // without the tube models' own capacitances (picofarads: they shape the driver's output
    // impedance only far above the audio band, and their megahertz poles cost the float
    // kernels their precision)
    juce::StringArray kept;
    for (const auto& l : deck)
        if (! (l.startsWithIgnoreCase("C") && l.upToFirstOccurrenceOf(" ", false, false).containsChar('.')))
            kept.add(l);
    const auto text = describeSourceNetwork(kept, node, volts);
    return text.isEmpty() ? juce::var() : juce::var(text);
}

// The member templates are defined in this source file, so the two sample types in use have to be
// instantiated here for other sources to link.
template class spicecircuit<float>;
template class spicecircuit<double>;
