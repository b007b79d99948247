/*
 * Wires circuit pins to one another, stores and routes parameters, passes requests on to the host,
 * and can run a circuit's process function inside a filter wrapper at double rate. connectInput
 * decides at wiring time whether an input reads its source directly or a private buffer that the
 * wrapper fills. prepareOversampling then designs the wrapper's filters, and
 * getWrappedProcessFunction picks the matching entry point, so wiring has to come before both.
 * Parameters are kept untransformed in a value tree; module parameters reach them through a map,
 * and expressions are applied on the way to parameterChanged. The mono wrapper has a per-sample
 * form and a block form that continue the same filter histories.
 */
#include "common/circuits/jcCircuit.h"
#include "common/circuits/parametertransformation.h"
#include "common/circuits/attention_link.h"
#include "common/circuits/circuitHost.h"
#include "common/circuits/dsp/alignedbuffer.h"
#include "common/circuits/dsp/iirStep.h"
#include "common/circuits/dsp/iirStretch.h"
#include "common/circuits/wrappedRun.h"

// ---------------------------------------------------------------- test signals

void circuitTestSignal::restartSweep() noexcept
{
    // configureTestSweep sets active only for a positive length, so a sweep set up there never
    // reaches the root below with a zero length.
    if (! active)
        return;
    phase = 0.0;
    counter = 0;
    // step is the phase advance in radians per sample, and pi is the advance at half the sample
    // rate. factor is chosen so that step grows from the start frequency to pi in sweepLength
    // samples. With 20 Hz at 48000 Hz the ratio is 1200; over 48000 samples the factor is
    // 1200^(1/48000), about 1.000148.
    step = 2.0 * juce::MathConstants<double>::pi * startHz / sampleRate;
    ratio = juce::MathConstants<double>::pi / step;
    factor = std::pow(ratio, 1.0 / sweepLength);
}

// The value is taken before the phase moves, so a sweep begins at sin(0) = 0. After sweepLength
// samples the sweep starts over, which makes it repeat without end.
float circuitTestSignal::nextSweepSample() noexcept
{
    const double v = gain * std::sin(phase);
    ++counter;
    phase += step;
    step *= factor;
    if (counter >= sweepLength)
        restartSweep();
    return static_cast<float>(v);
}

// Plays the table once: after its last entry the output stays 0 until setTestTable sets the
// counter back. A null table gives silence.
float circuitTestSignal::nextTableSample() noexcept
{
    double v = 0.0;
    if (table != nullptr && counter < table->size)
        v = table->data[counter] * gain;
    ++counter;
    return static_cast<float>(v);
}

// ---------------------------------------------------------------- II_circuit helpers

void II_circuit::forwardMetaDownstream(const juce::var& value)
{
    for (int o = 0; o < numPins; ++o)
    {
        // copied first: a consumer's reaction may rewire
        const auto consumers = getOutputPin(o)->consumers;
        // Each consuming port causes one call, so a circuit that is wired to two of these outputs
        // is told twice.
        for (auto* c : consumers)
            if (c != nullptr && c->owner != nullptr)
                c->owner->parameterChanged("<meta>", value);
    }
}

// A missing property comes back as a void var, which getParameterTransformed relies on to tell
// "not set" from a stored value.
juce::var II_circuit::readParameter(const juce::ValueTree& tree, const juce::Identifier& name)
{
    if (! tree.isValid() || ! tree.hasProperty(name))
        return {};
    return tree.getProperty(name);
}

// ---------------------------------------------------------------- construction

template <typename T>
jcCircuit<T>::jcCircuit(const juce::String& typeName_, int id_, juce::ValueTree parameters_, jSimpleArchive* archive_,
                        jcModule* module_)
    : parameters(parameters_), typeName(typeName_), id(id_), archive(archive_), module(module_),
      host(circuitHost::of(module_))
{
    // A circuit may be built without a host. The forwarding methods further down test the pointer
    // and then do nothing or return an empty value, so new ones need the same test.
    if (host != nullptr)
        lock = host->hostLock();
    for (int i = 0; i < numPins; ++i)
    {
        // The back pointer and index let code that holds only a port find its circuit and pin
        // again, as getUpstreamPinInfo and forwardMetaDownstream do.
        inputs[i].owner = this;
        inputs[i].index = i;
        outputs[i].owner = this;
        outputs[i].index = i;
    }
    sampleRate = -1.0;
    // A negative pin means no test signal: processWithTestTable and processWithTestSweep then
    // leave the outputs as the circuit wrote them.
    testPin = -1;
    redirectedCount = 0;
    doublePrecision = std::is_same_v<T, double>;
}

template <typename T>
jcCircuit<T>::~jcCircuit() = default;

// ---------------------------------------------------------------- pins and wiring

template <typename T>
juce::var jcCircuit<T>::getOutputPinInfoByName(const juce::String& pinName, const juce::String& key)
{
    for (int i = 0; i < numPins; ++i)
        if (outputs[i].name.equalsIgnoreCase(pinName))
            return getOutputPinInfo(i, key);
    return {};
}

// Adds the circuits feeding this one to the list and marks them visited, so that a circuit reached
// by several paths is listed once. The marks are not cleared here, so a new walk needs them reset
// beforehand. The result is true only when a module input was found and nothing was added to the
// list.
template <typename T>
bool jcCircuit<T>::collectUpstream(juce::Array<II_circuit*>& list)
{
    const int r = getSelectedInput();
    // An index outside the pins covers nothing: the switch outputs silence there.
    const int first = r < 0 ? 0 : r;
    // A negative selection means that all inputs count. With r = 2 both bounds are 2 and just that
    // pin is followed; with r = -1 the loop runs from 0 to numPins - 1.
    const int last = r < 0 ? numPins - 1 : r;
    bool reachedModuleInput = false, appended = false;
    if (r < numPins)
        for (int i = first; i <= last; ++i)
        {
            auto* src = inputs[i].source;
            if (src == nullptr || src->owner == nullptr || src->owner->visited)
                continue;
            if (src->owner->getTypeName().containsIgnoreCase("moduleinput"))
            {
                // Module inputs are neither listed nor marked visited; they are only reported
                // through the return value.
                reachedModuleInput = true;
                continue;
            }
            src->owner->visited = true;
            list.add(src->owner);
            appended = true;
        }
    return appended ? false : reachedModuleInput;
}

// The first match by index wins, and at equal index an input goes before an output. Names are
// compared with case, unlike in getOutputPinInfoByName.
template <typename T>
bool jcCircuit<T>::setPinLabel(const juce::String& pinName, const juce::String& label)
{
    for (int i = 0; i < numPins; ++i)
    {
        if (inputs[i].name == pinName)
        {
            inputs[i].label = label;
            return true;
        }
        if (outputs[i].name == pinName)
        {
            outputs[i].label = label;
            return true;
        }
    }
    return false;
}

// Connects every named input whose label equals the given one, so a single output can feed several
// pins of this circuit in one call.
template <typename T>
void jcCircuit<T>::connectInput(circuitOutputPort* sourcePort, const juce::String& label)
{
    // the module wires labelled outputs only; an empty label names no net
    if (sourcePort == nullptr || label.isEmpty())
        return;
    for (auto& port : inputs)
    {
        if (port.name.isEmpty() || port.label != label)
            continue;
        // Inputs whose name begins with "In" are pointed at privateInput when a filter wrapper
        // will be used; the wrapper writes the filtered samples there before each inner run.
        // oversampled and postLowpassKHz therefore have to be set before wiring, because changing
        // them later does not move the pointer.
        if (port.name.startsWithIgnoreCase("In") && (oversampled || postLowpassKHz > 0))
        {
            port.value = privateInput;
            ++redirectedCount;
            wrapperSource = sourcePort;
            wrapperOutput = outputs[0].value;
        }
        else
            port.value = sourcePort->value;
        // The true source is recorded for redirected pins too, so queries about the wiring see the
        // neighbouring circuit and not the private buffer.
        port.source = sourcePort;
        sourcePort->addConsumer(&port);
    }
}

// A pin without a name counts as not present and is never reported as open. The index is not
// checked and has to lie in 0 to numPins - 1.
template <typename T>
bool jcCircuit<T>::isPinOpen(int index, bool output)
{
    if (output)
        return outputs[index].name.isNotEmpty() && outputs[index].consumers.isEmpty();
    return inputs[index].name.isNotEmpty() && inputs[index].source == nullptr;
}

template <typename T>
bool jcCircuit<T>::isPinConnected(const juce::String& pinName)
{
    for (int i = 0; i < numPins; ++i)
    {
        if (inputs[i].name == pinName)
            return inputs[i].source != nullptr;
        if (outputs[i].name == pinName)
            return ! outputs[i].consumers.isEmpty();
    }
    return false;
}

// When the pin has no source the two output arguments keep their former values, so callers have to
// look at the result first.
template <typename T>
bool jcCircuit<T>::getInputConnection(int index, II_circuit*& circuitOut, juce::String& pinNameOut)
{
    auto* src = inputs[index].source;
    if (src == nullptr)
        return false;
    circuitOut = src->owner;
    pinNameOut = src->name;
    return true;
}

template <typename T>
int jcCircuit<T>::indexOfInputPin(const juce::String& name)
{
    // Pins that are not in use have an empty name, so searching for an empty one would otherwise
    // return the first of them.
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < numPins; ++i)
        if (inputs[i].name == name)
            return i;
    return -1;
}

template <typename T>
int jcCircuit<T>::indexOfOutputPin(const juce::String& name)
{
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < numPins; ++i)
        if (outputs[i].name == name)
            return i;
    return -1;
}

template <typename T>
juce::var jcCircuit<T>::getUpstreamPinInfo(int inputIndex, const juce::String& key)
{
    auto* src = inputs[inputIndex].source;
    if (src == nullptr || src->owner == nullptr)
        return {};
    return src->owner->getOutputPinInfo(src->index, key);
}

// Gives one entry per consumer in the order of the consumer list; an output that nobody reads
// gives an empty array.
template <typename T>
juce::Array<juce::var> jcCircuit<T>::collectDownstreamInfo(int outputIndex, const juce::String& key)
{
    juce::Array<juce::var> result;
    for (auto* c : outputs[outputIndex].consumers)
        result.add(c->owner->getInputPinInfo(c->index, key));
    return result;
}

// ---------------------------------------------------------------- forwarding

template <typename T>
void jcCircuit<T>::requestModulePrepare()
{
    if (host != nullptr)
        host->hostPrepare();
}

template <typename T>
void jcCircuit<T>::refreshModulePanel()
{
    if (host != nullptr)
        host->hostRefreshPanel();
}

template <typename T>
juce::Component* jcCircuit<T>::getViewParent()
{
    return host != nullptr ? host->hostViewParent() : nullptr;
}

template <typename T>
void jcCircuit<T>::sendModuleCommand(const juce::String& name, const juce::var& value, bool flag, bool toView)
{
    if (host == nullptr)
        return;
    if (toView)
        host->hostGuiMessage(name, value, flag);
    else
        host->hostSetParameter(name, value, flag);
}

template <typename T>
juce::var jcCircuit<T>::getModuleValue(const juce::String& name)
{
    return host != nullptr ? host->hostValue(name) : juce::var();
}

template <typename T>
void jcCircuit<T>::requestFreeRunning()
{
    if (host != nullptr)
        host->hostRegisterFreeRunning();
}

template <typename T>
void jcCircuit<T>::cancelFreeRunning()
{
    if (host != nullptr)
        host->hostUnregisterFreeRunning();
}

template <typename T>
void jcCircuit<T>::setAuditionTarget(bool on)
{
    if (host != nullptr)
        host->hostSetAuditionTarget(on);
}

template <typename T>
juce::var jcCircuit<T>::getEngineValue(const juce::String& name)
{
    return host != nullptr ? host->hostEngineValue(name) : juce::var();
}

template <typename T>
void jcCircuit<T>::setEngineValue(const juce::String& name, const juce::var& value)
{
    if (host != nullptr)
        host->hostSetEngineValue(name, value);
}

template <typename T>
genericlistener* jcCircuit<T>::getEngineListener()
{
    return host != nullptr ? host->hostEngineListener() : nullptr;
}

template <typename T>
void jcCircuit<T>::customizeBackgroundImage(const juce::var& x)
{
    if (host != nullptr)
        host->hostCustomizeBackgroundImage(x);
}

template <typename T>
void jcCircuit<T>::customizeKnobs(const juce::var& x)
{
    if (host != nullptr)
        host->hostCustomizeKnobs(x);
}

template <typename T>
void jcCircuit<T>::customizeKnobsBackground(const juce::var& x)
{
    if (host != nullptr)
        host->hostCustomizeKnobsBackground(x);
}

template <typename T>
void jcCircuit<T>::setTextColour(juce::uint32 argb)
{
    if (host != nullptr)
        host->hostSetSetting("text_and_vector_colour", juce::String::toHexString((juce::int64) argb));
}

template <typename T>
bool jcCircuit<T>::saveModulePresetFile(const juce::String& presetName)
{
    if (host == nullptr || ! host->hostHasEngine())
        return false;
    juce::String name = host->hostModuleName();
    // The suffix is dropped so that a module and its player form share one folder: "Foo Player"
    // and "Foo" both end up in "Foo".
    if (name.endsWithIgnoreCase(" Player"))
        name = name.replace(" Player", "", true);
    const auto folder = juce::File(circuitSharedFolderPath()).getChildFile("module presets").getChildFile(name);
    if (! folder.isDirectory())
    {
        // The folder is made on the first save. If that fails the user is told the reason and
        // nothing is written.
        const auto result = folder.createDirectory();
        if (result.failed())
        {
            host->hostReportError("Could not create folder for module presets.\n" + result.getErrorMessage());
            return false;
        }
    }
    return host->hostSaveModulePreset(folder.getChildFile(presetName + ".q5module"));
}

template <typename T>
circuitpanel* jcCircuit<T>::createCircuitPanel(const circuitPanelArguments& arguments)
{
    if (arguments.tweakPage)
        panelFlag = true;
    return createCircuitPanelFor(this, arguments);
}

// False without a host. setParameter then only stores the value unless it is forced.
template <typename T>
bool jcCircuit<T>::engineRunsAudio() const
{
    return host != nullptr && host->hostRunsAudio();
}

template <typename T>
jRtguiReceiver* jcCircuit<T>::getRtguiReceiver() const
{
    return host != nullptr ? host->hostRtguiReceiver() : nullptr;
}

template <typename T>
void jcCircuit<T>::reportCircuitError(const juce::String& text)
{
    if (host != nullptr)
        host->hostReportError(text);
    else
        circuitAttentionBox({}, text);
}

template <typename T>
void jcCircuit<T>::reportOnce(const juce::String& key, const juce::String& text)
{
    // The key decides what counts as the same message. Keys are kept in the circuit, so another
    // circuit can still show the same text once.
    if (reportedErrors.contains(key))
        return;
    reportedErrors.add(key);
    circuitAttentionBox({}, text);
}

// ---------------------------------------------------------------- test signals

template <typename T>
void jcCircuit<T>::processWithTestTable()
{
    // The circuit runs first and the test value then replaces its output. Its internal state thus
    // goes on as usual, and the replacement isn't overwritten by the circuit in the same sample.
    monoProcess();
    if (testPin >= 0 && testPin < numPins)
    {
        const float v = outputs[testPin].test.nextTableSample();
        outputs[testPin].set(v, v);
    }
}

template <typename T>
void jcCircuit<T>::processWithTestSweep()
{
    monoProcess();
    if (testPin >= 0 && testPin < numPins && outputs[testPin].test.active)
    {
        const float v = outputs[testPin].test.nextSweepSample();
        outputs[testPin].set(v, v);
    }
}

// Sets up the sweep of one output but does not choose testPin, which selects the output that gets
// replaced. A gain or length of zero or less switches the signal off, and a pin out of range
// changes nothing.
template <typename T>
void jcCircuit<T>::configureTestSweep(int pin, double gain, int length, double startHz, double rate)
{
    if (pin < 0 || pin >= numPins)
        return;
    auto& t = outputs[pin].test;
    t.gain = gain;
    t.sweepLength = length;
    t.startHz = startHz;
    t.sampleRate = rate;
    t.table = nullptr;
    // active has to be set before restartSweep is called, since that returns at once for an
    // inactive signal and would leave the old step and factor in place.
    t.active = gain > 0.0 && length > 0;
    t.restartSweep();
}

template <typename T>
void jcCircuit<T>::setTestTable(int pin, const alignedbuffer<double>* table, double gain)
{
    if (pin < 0 || pin >= numPins)
        return;
    auto& t = outputs[pin].test;
    t.gain = gain;
    // Only the pointer is kept. The table has to stay alive until another one is set or the sweep
    // is configured, which clears it.
    t.table = table;
    t.active = true;
    t.counter = 0;
}

// ---------------------------------------------------------------- parameters

template <typename T>
void jcCircuit<T>::applyAllParameters()
{
    if (! parameters.isValid())
        return;
    // Replays just the properties of the top node; those in child nodes are not visited. The
    // values are passed on as stored, without their transformations.
    for (int i = 0; i < parameters.getNumProperties(); ++i)
    {
        const auto name = parameters.getPropertyName(i);
        const auto s = name.toString();
        if (s.equalsIgnoreCase("circuitname") || s.equalsIgnoreCase("suid"))
            continue;
        parameterChanged(s, parameters.getProperty(name));
    }
}

template <typename T>
juce::ValueTree jcCircuit<T>::resolveParameterTree(const juce::String& path)
{
    return resolveParameterPath(path).first;
}

template <typename T>
std::pair<juce::ValueTree, juce::Identifier> jcCircuit<T>::resolveParameterPath(const juce::String& path)
{
    juce::StringArray parts;
    // The path is split at ':', '|' and '-'. For "a:b|gain" the walk goes to the child with
    // instname "a", then to its child "b", and returns that node with the name "gain". A plain
    // "gain" refers to the top node, and a path ending in a separator is refused because its last
    // part is empty.
    parts.addTokens(path, ":|-", {});
    if (parts.isEmpty() || parts[parts.size() - 1].isEmpty() || ! parameters.isValid())
        return { juce::ValueTree(), juce::Identifier("invalid") };

    // A ValueTree is a handle to shared data, so this walks the circuit's own tree and changes
    // made through the result are seen in parameters.
    auto tree = parameters;
    for (int i = 0; i < parts.size() - 1; ++i)
    {
        auto child = tree.getChildWithProperty("instname", parts[i]);
        if (! child.isValid())
        {
            // Missing levels are created on the way, also when the caller only wants to read.
            // Lookups go by instname, so the node's type name plays no part in finding it again.
            // The null argument means that no undo step is recorded.
            child = juce::ValueTree("chicken");
            child.setProperty("instname", parts[i], nullptr);
            tree.appendChild(child, nullptr);
        }
        tree = child;
    }
    return { tree, juce::Identifier(parts[parts.size() - 1]) };
}

template <typename T>
void jcCircuit<T>::storeParameter(const juce::String& path, const juce::var& value, bool overwrite)
{
    auto [tree, name] = resolveParameterPath(path);
    if (! tree.isValid())
        return;
    // With overwrite off this supplies a default: a value that is already there stays. In either
    // mode the circuit isn't notified; callers do that through parameterChanged.
    if (! overwrite && tree.hasProperty(name))
        return;
    tree.setProperty(name, value, nullptr);
}

template <typename T>
juce::var jcCircuit<T>::getParameter(const juce::String& path)
{
    auto [tree, name] = resolveParameterPath(path);
    return readParameter(tree, name);
}

template <typename T>
juce::var jcCircuit<T>::getParameterTransformed(const juce::String& path)
{
    const auto v = getParameter(path);
    if (v.isVoid())
        return v;
    return transformParameterValue(path, v);
}

template <typename T>
juce::var jcCircuit<T>::transformParameterValue(const juce::String& path, const juce::var& value)
{
    const auto expression = getTransformation(path);
    if (expression.isEmpty())
        return value;

    // An error is reported but does not stop the conversion, so the caller still gets a value made
    // from result.number. An evaluation error is shown only if parsing succeeded.
    const auto result = evaluateTransformation(expression, value);
    if (result.parseError.isNotEmpty())
        reportCircuitError("Equation parse error: " + result.parseError);
    else if (result.evaluationError.isNotEmpty())
        reportCircuitError("Equation evaluation error: " + result.evaluationError);
    // The key joins expression and message, so a control that is moved repeatedly shows this text
    // once, while a different expression or message is shown again.
    if (result.flutError.isNotEmpty())
        reportOnce(expression + "\n" + result.flutError, result.flutError);
    return convertTransformedValue(value, result.number);
}

// One module parameter may drive several circuit parameters. Every matching entry is stored, and
// the circuit is notified as well when audio runs or the host always wants changes applied.
template <typename T>
bool jcCircuit<T>::applyMappedParameter(const juce::String& moduleParameter, const juce::var& value)
{
    bool anyTrue = false;
    const bool apply = host != nullptr && (engineRunsAudio() || host->hostAppliesChangesAlways());
    // copied: a parameter change may edit the map
    const auto entries = parameterMap;
    for (const auto& e : entries)
    {
        if (e.value.isEmpty() || e.value != moduleParameter)
            continue;
        juce::var v = value;
        // A bool acts as a step between 0 and 1 from the stored value rather than as the value
        // itself. A stored 0 becomes 1 and a stored 1 becomes 0 for both true and false. They
        // differ only outside that range: from 5, true gives 0 and false gives 4.
        if (value.isBool())
        {
            int c = static_cast<int>(getParameter(e.circuitPath));
            if (static_cast<bool>(value))
                c = c + 1 > 1 ? 0 : c + 1;
            else
                c = c - 1 < 0 ? 1 : c - 1;
            v = c;
        }
        // The untransformed value is stored and only the circuit receives the transformed one.
        // Storing the result instead would apply the expression again at the next read through
        // getParameterTransformed.
        storeParameter(e.circuitPath, v, true);
        // parameterChanged stands left of the || so that it runs for every entry. The other way
        // round, the first true would keep the remaining circuit parameters from being updated.
        if (apply)
            anyTrue = parameterChanged(e.circuitPath, transformParameterValue(e.circuitPath, v)) || anyTrue;
    }
    return anyTrue;
}

// If several entries name the module parameter, the first one supplies the value, in its stored,
// untransformed form.
template <typename T>
juce::var jcCircuit<T>::getMappedParameterValue(const juce::String& moduleParameter)
{
    for (const auto& e : parameterMap)
        if (e.value.isNotEmpty() && e.value == moduleParameter)
            return getParameter(e.circuitPath);
    return {};
}

template <typename T>
bool jcCircuit<T>::setParameter(const juce::String& path, const juce::var& value, bool transform, bool force)
{
    storeParameter(path, value, true);
    if (engineRunsAudio() || force)
        return parameterChanged(path, transform ? transformParameterValue(path, value) : value);
    // True here means that the value was stored; the circuit itself has not seen it.
    return true;
}

template <typename T>
bool jcCircuit<T>::hasMappedParameter(const juce::String& moduleParameter)
{
    for (const auto& e : parameterMap)
        if (e.value.isNotEmpty() && e.value == moduleParameter)
            return true;
    return false;
}

static void copyNonEmpty(const juce::Array<parameterMapEntry>& from, juce::Array<parameterMapEntry>& out)
{
    out.clearQuick();
    for (const auto& e : from)
        if (e.value.isNotEmpty())
            out.add(e);
}

// Shared by the parameter map and the transformations, with at most one entry per key. With
// replace set, a value overwrites the entry and an empty value removes it; without it, an existing
// entry stays as it is, even an empty one. A new key is appended even if its value is empty, which
// is why readers of the lists skip empty values.
static void updateEntry(juce::Array<parameterMapEntry>& list, const juce::String& key, const juce::String& value, bool replace)
{
    for (int i = 0; i < list.size(); ++i)
    {
        if (list.getReference(i).circuitPath != key)
            continue;
        if (! replace)
            return;
        if (value.isNotEmpty())
            list.getReference(i).value = value;
        else
            list.remove(i);
        return;
    }
    list.add({ key, value });
}

// An absent key and an empty value look the same to the caller, and transformParameterValue takes
// both as "no expression".
static juce::String findEntry(const juce::Array<parameterMapEntry>& list, const juce::String& key)
{
    for (const auto& e : list)
        if (e.circuitPath == key)
            return e.value;
    return {};
}

template <typename T>
void jcCircuit<T>::getParameterMap(juce::Array<parameterMapEntry>& out) { copyNonEmpty(parameterMap, out); }

template <typename T>
void jcCircuit<T>::setParameterMapEntry(const juce::String& circuitPath, const juce::String& moduleParameter, bool replace)
{
    updateEntry(parameterMap, circuitPath, moduleParameter, replace);
}

template <typename T>
juce::String jcCircuit<T>::getParameterMapEntry(const juce::String& circuitPath) { return findEntry(parameterMap, circuitPath); }

template <typename T>
void jcCircuit<T>::getTransformations(juce::Array<parameterMapEntry>& out) { copyNonEmpty(transformations, out); }

template <typename T>
void jcCircuit<T>::setTransformation(const juce::String& circuitPath, const juce::String& expression, bool replace)
{
    updateEntry(transformations, circuitPath, expression, replace);
}

template <typename T>
juce::String jcCircuit<T>::getTransformation(const juce::String& circuitPath) { return findEntry(transformations, circuitPath); }

// ---------------------------------------------------------------- real-time GUI

template <typename T>
void jcCircuit<T>::registerRtgui(const juce::String& name, const juce::String& a, const juce::String& b,
                                 const juce::String& c, const juce::String& d, const juce::String& e)
{
    // While a component is attached, the data is left in the rtgui fields and a command message
    // tells it to fetch them with getPendingRtgui. The message is delivered later, so a second
    // call before that replaces the first one's data. The local variable hides the circuit's own
    // host pointer inside this block.
    if (auto* host = rtguiHost.getComponent())
    {
        if (d.isNotEmpty())
            return;
        rtguiName = name;
        rtguiKind = b;
        rtguiX = rtguiY = 0.0;
        rtguiImage = {};
        rtguiProgress = 0.0;
        rtguiText = {};
        host->postCommandMessage(50);
        return;
    }
    if (auto* r = getRtguiReceiver())
        r->rtguiRegister(this, name, a, b, c, d, e);
}

template <typename T>
void jcCircuit<T>::setRtguiValue(const juce::String& name, const juce::String& text, double x, double y, const juce::String& image)
{
    if (auto* host = rtguiHost.getComponent())
    {
        rtguiX = x;
        rtguiY = y;
        rtguiImage = image;
        host->postCommandMessage(51);
        return;
    }
    // Restarts the count used by setRtguiProgress and keeps the text that it sends along with
    // later progress values.
    rtguiCounter = 0;
    rtguiProgressText = text;
    if (auto* r = getRtguiReceiver())
        r->rtguiStore(this, name, text, 0.0, x, y, image);
}

template <typename T>
void jcCircuit<T>::setRtguiProgress(const juce::String& text, double value, int everyN)
{
    ++rtguiCounter;
    // Lets one call in everyN through. With everyN = 4 and the count at 0, three calls return here
    // and the fourth is sent; with 1 or less every call is sent.
    if (rtguiCounter >= 0 && rtguiCounter < everyN)
        return;
    rtguiCounter = 0;
    if (auto* host = rtguiHost.getComponent())
    {
        rtguiProgress = value;
        host->postCommandMessage(52);
        return;
    }
    if (auto* r = getRtguiReceiver())
        r->rtguiStore(this, text, rtguiProgressText, value, -1.0, -1.0, {});
}

template <typename T>
void jcCircuit<T>::setRtguiText(const juce::String& name, const juce::String& text)
{
    if (auto* host = rtguiHost.getComponent())
    {
        rtguiText = text;
        rtguiName = name;
        host->postCommandMessage(53);
        return;
    }
    if (auto* r = getRtguiReceiver())
        r->rtguiText(this, name, text);
}

// Reading leaves the fields untouched, so the same state can be fetched repeatedly, unlike the
// text below.
template <typename T>
void jcCircuit<T>::getPendingRtgui(juce::String& kindOut, juce::String& imageOut, double& xOut, double& yOut, double& progressOut)
{
    kindOut = rtguiKind;
    imageOut = rtguiImage;
    xOut = rtguiX;
    yOut = rtguiY;
    progressOut = rtguiProgress;
}

template <typename T>
bool jcCircuit<T>::takePendingRtguiText(juce::String& nameOut, juce::String& textOut)
{
    if (rtguiText.isEmpty() || rtguiName.isEmpty())
        return false;
    nameOut = rtguiName;
    textOut = rtguiText;
    // Clearing both makes each text come out once. registerRtgui stores its name in the same
    // field, so that name is gone as well after a text was taken.
    rtguiName = {};
    rtguiText = {};
    return true;
}

// ---------------------------------------------------------------- oversampling wrapper

namespace
{
template <typename T>
__attribute__((always_inline)) inline void oversampledMono(jcCircuit<T>& c) noexcept
{
    // One module sample becomes two inner samples, the value and a zero. The zero halves the level
    // of the wanted band, and the factor 2 restores it.
    float s0 = 2.0f * c.wrapperSource->value[0];
    float s1 = 0.0f;
    iirStep(c.upFilterMono, s0, 0);
    c.privateInput[0] = s0;
    c.innerProcess();
    // the first output down and the zero up side by side: neither reads the other, and the
    // inner step reads neither filter
    iirStepBeside(c.downFilterMono, c.outputs[0].value[0], 0, c.upFilterMono, s1, 0);
    c.privateInput[0] = s1;
    c.innerProcess();
    // The second filtered output is the one that stays in the pin. The first still had to pass the
    // down filter, because its history needs both samples of the pair.
    iirStep(c.downFilterMono, c.outputs[0].value[0], 0);
}

using monoLanes = wrapperMonoLanes;
// These numbers have to agree with the order of the pointers in placeWrapperMonoHistories and with
// the lanes that runOversampledMono passes to runWrapperFilter.
constexpr int downLane = 0, upLane = 1;

// One sample through filter f, whose histories are lane `lane` of the laned ones: the
// operations of a three-section stepSections in its order (the same values).
__attribute__((always_inline)) inline double stepLane(monoLanes& m, iirCascadeFilter<1>& f, int lane, double x) noexcept
{
    // The offset changes sign at every sample and enters the first section only. It stays in the
    // filter's state and not in the lanes, so it carries on unbroken when the histories move.
    double& offset = f.state[0].offset;
    offset = -offset;
    for (int k = 0; k < monoLanes::sections; ++k)
    {
        const iirSection& s = f.sectionStorage[k];
        double& h0 = m.history[2 * k][lane];
        double& h1 = m.history[2 * k + 1][lane];
        // h0 and h1 are the last two values of w, and the output of a section is the input of the
        // next. With b = 1, 2, 1 and both a at 0, an input of 1, 0, 0 gives 1, 2, 1.
        double w = x - s.a1 * h0 - s.a2 * h1;
        if (k == 0)
            w = w + offset;
        x = s.b0 * w + s.b1 * h0 + s.b2 * h1;
        h1 = h0;
        h0 = w;
    }
    return x;
}

// The down filter on x and the up filter on y in the two lanes of a vector: each lane takes
// stepLane's operations in its order (the same values), each history pair loaded and stored
// once, each coefficient read from its doubled copy.
__attribute__((always_inline)) inline void stepLanesBeside(monoLanes& m, iirCascadeFilter<1>& down, double& x,
                                                           iirCascadeFilter<1>& up, double& y) noexcept
{
    double& downOffset = down.state[0].offset;
    double& upOffset = up.state[0].offset;
    downOffset = -downOffset;
    upOffset = -upOffset;
    // _mm_set_pd takes the upper lane first, so the down filter is in lane 0 and the up filter in
    // lane 1, matching the histories.
    const __m128d offset = _mm_set_pd(upOffset, downOffset);
    __m128d v = _mm_set_pd(y, x);
    for (int k = 0; k < monoLanes::sections; ++k)
    {
        // Index order is a1, a2, b0, b1, b2. The aligned loads need these pairs and the histories
        // on 16-byte boundaries.
        const auto coefficient = [&](int i) { return _mm_load_pd(m.k[k][i]); };
        // The two history rows of a section follow each other in memory, so node holds h0 for both
        // lanes and node + 2 holds h1.
        double* node = m.history[2 * k];
        const __m128d h0 = _mm_load_pd(node);
        const __m128d h1 = _mm_load_pd(node + 2);
        // The subtractions keep the order of stepLane. Regrouping them would change the rounding,
        // and the paired and single steps would drift apart.
        __m128d w = _mm_sub_pd(_mm_sub_pd(v, _mm_mul_pd(coefficient(0), h0)), _mm_mul_pd(coefficient(1), h1));
        if (k == 0)
            w = _mm_add_pd(w, offset);
        v = _mm_add_pd(_mm_add_pd(_mm_mul_pd(coefficient(2), w), _mm_mul_pd(coefficient(3), h0)),
                       _mm_mul_pd(coefficient(4), h1));
        _mm_store_pd(node + 2, h0);
        _mm_store_pd(node, w);
    }
    x = _mm_cvtsd_f64(v);
    y = _mm_cvtsd_f64(_mm_unpackhi_pd(v, v));
}

// oversampledMono's steps on the laned histories (both filters of the wrapper's three
// sections, which the wrapper's preparation checks).
template <typename T>
__attribute__((always_inline)) inline void oversampledMonoLaned(jcCircuit<T>& c) noexcept
{
    auto& m = c.wrapperMono;
    float s0 = 2.0f * c.wrapperSource->value[0];
    s0 = static_cast<float>(stepLane(m, c.upFilterMono, upLane, static_cast<double>(s0)));
    c.privateInput[0] = s0;
    c.innerProcess();
    // b is the stuffed zero for the up filter. The first inner output is filtered down in the same
    // step that prepares the input of the second inner run.
    double a = c.outputs[0].value[0], b = 0.0f;
    stepLanesBeside(m, c.downFilterMono, a, c.upFilterMono, b);
    c.outputs[0].value[0] = static_cast<float>(a);
    c.privateInput[0] = static_cast<float>(b);
    c.innerProcess();
    c.outputs[0].value[0] =
        static_cast<float>(stepLane(m, c.downFilterMono, downLane, static_cast<double>(c.outputs[0].value[0])));
}

template <typename T>
__attribute__((always_inline)) inline void oversampledMonoEither(jcCircuit<T>& c) noexcept
{
    // Tested at every sample, because placing the histories anew can change the flag while a
    // function fetched earlier is still in use.
    if (c.wrapperMono.active) [[likely]]
        oversampledMonoLaned(c);
    else
        oversampledMono(c);
}

template <typename T>
__attribute__((always_inline)) inline void oversampledStereo(jcCircuit<T>& c) noexcept
{
    float l0 = 2.0f * c.wrapperSource->value[0], l1 = 0.0f;
    float r0 = 2.0f * c.wrapperSource->value[1], r1 = 0.0f;
    // Both samples of a channel go through the same history, so the value has to be filtered
    // before its zero. The channels are independent of each other.
    iirStep(c.upFilterStereo, l0, 0);
    iirStep(c.upFilterStereo, l1, 0);
    iirStep(c.upFilterStereo, r0, 1);
    iirStep(c.upFilterStereo, r1, 1);
    c.privateInput[0] = l0;
    c.privateInput[1] = r0;
    c.innerProcessStereo();
    iirStep(c.downFilterStereo, c.outputs[0].value[0], 0);
    iirStep(c.downFilterStereo, c.outputs[0].value[1], 1);
    c.privateInput[0] = l1;
    c.privateInput[1] = r1;
    c.innerProcessStereo();
    iirStep(c.downFilterStereo, c.outputs[0].value[0], 0);
    iirStep(c.downFilterStereo, c.outputs[0].value[1], 1);
}

// The same compiled for AVX (taken where the processor has it; the same values).
template <typename T>
__attribute__((target("avx"))) void oversampledMonoAvx(void* p) noexcept
{
    oversampledMonoEither(*static_cast<jcCircuit<T>*>(p));
}

// Contains AVX instructions, which a processor without them cannot execute;
// getWrappedProcessFunction therefore tests dspHasAvx before handing it out.
template <typename T>
__attribute__((target("avx"))) void oversampledStereoAvx(void* p) noexcept
{
    oversampledStereo(*static_cast<jcCircuit<T>*>(p));
}
}   // namespace

template <typename T>
void jcCircuit<T>::prepareOversampling()
{
    if (redirectedCount <= 0)
        return;
    // When oversampled, the filters run at the doubled rate, so 0.25 * sampleRate is half the
    // module's rate. At 96000 Hz with no extra lowpass the cutoff is min(24000, 20000) = 20000 Hz;
    // with postLowpassKHz at 8 it is 8000 Hz. Without oversampling the limit is half of
    // sampleRate, so 30 kHz at 48000 Hz becomes 24000 Hz.
    double fc;
    if (oversampled && postLowpassKHz == 0)
        fc = std::min(0.25 * sampleRate, 20000.0);
    else
        fc = std::min((oversampled ? 0.25 : 0.5) * sampleRate, 1000.0 * postLowpassKHz);
    // up and down of one design: the mono wrapper steps them side by side with the up's sections
    ellipticLowPassSetup(upFilterMono, 6, sampleRate, fc, 0.05, 0.0);
    ellipticLowPassSetup(downFilterMono, 6, sampleRate, fc, 0.05, 0.0);
    ellipticLowPassSetup(upFilterStereo, 6, sampleRate, fc, 0.05, 0.0);
    ellipticLowPassSetup(downFilterStereo, 6, sampleRate, fc, 0.05, 0.0);
    if (downFilterMono.cascade.numSections >= wrapperMonoLanes::sections)
    {
        // the paired step's coefficients, each twice, from the passes' lanes
        iirLayThreeLanes(downFilterMono.sectionStorage, wrapperMono.lanes);
        // Each coefficient is written to both lanes so that the paired step can fetch it with one
        // load. i runs over the coefficients and k over the sections.
        for (int k = 0; k < wrapperMonoLanes::sections; ++k)
            for (int i = 0; i < 5; ++i)
                wrapperMono.k[k][i][0] = wrapperMono.k[k][i][1] = wrapperMono.lanes.row[i][k];
    }
    // Comes after the design because the number of sections decides whether the laned histories
    // can be used.
    placeWrapperMonoHistories();
}

// The mono filters' histories live either in the filters or in the lanes, and active says which
// copy is current. The other copy is stale, so code that reads or changes histories has to check
// the flag.
template <typename T>
void jcCircuit<T>::placeWrapperMonoHistories() noexcept
{
    const bool lanes = oversampled && upFilterMono.cascade.numSections == wrapperMonoLanes::sections
                       && downFilterMono.cascade.numSections == wrapperMonoLanes::sections;
    // Nothing may be copied if the place stays the same: the copy would overwrite the running
    // histories with stale ones.
    if (lanes == wrapperMono.active)
        return;
    // the running histories move to where the next steps read them
    for (int j = 0; j < 2 * wrapperMonoLanes::sections; ++j)
    {
        double* own[2] = { &downFilterMono.history[0][j], &upFilterMono.history[0][j] };
        for (int lane = 0; lane < 2; ++lane)
        {
            if (lanes)
                wrapperMono.history[j][lane] = *own[lane];
            else
                *own[lane] = wrapperMono.history[j][lane];
        }
    }
    wrapperMono.active = lanes;
}

template <typename T>
void jcCircuit<T>::resetWrapperState()
{
    upFilterMono.clearState();
    downFilterMono.clearState();
    upFilterStereo.clearState();
    downFilterStereo.clearState();
    // Both places are cleared, so the wrapper starts from silence whichever of them is in use.
    for (auto& node : wrapperMono.history)
        node[0] = node[1] = 0.0;
}

template <typename T>
processFunction jcCircuit<T>::getWrappedProcessFunction(bool mono)
{
    // Mono and stereo each keep their own inner function: the module fetches both
    // pairs, and one shared field would leave the mono wrapper calling the stereo one.
    auto& inner = mono ? innerProcess : innerProcessStereo;
    // The inner function is stored even if the plain one is returned below, and the wrappers call
    // it through this field. It has to be fetched again whenever the circuit would choose another
    // function.
    inner = getProcessFunction(mono);
    // Without a redirected input there is nothing to filter: the plain function runs.
    if (wrapperSource == nullptr)
        return inner;
    placeWrapperMonoHistories();
    if (oversampled)
    {
        if (dspHasAvx)
            return { this, mono ? &oversampledMonoAvx<T> : &oversampledStereoAvx<T> };
        return { this, mono ? &jcCircuit::wrapOversampledMono : &jcCircuit::wrapOversampledStereo };
    }
    // Reached only with a redirected input and no oversampling: the circuit runs once per sample
    // and its output passes the lowpass.
    return { this, mono ? &jcCircuit::wrapPostMono : &jcCircuit::wrapPostStereo };
}

template <typename T>
void jcCircuit<T>::wrapPostMono(void* p)
{
    auto& c = *static_cast<jcCircuit*>(p);
    // The input pin points at privateInput, so without this copy the circuit would keep reading an
    // old sample.
    c.privateInput[0] = c.wrapperSource->value[0];
    c.innerProcess();
    iirStep(c.downFilterMono, c.outputs[0].value[0], 0);
}

template <typename T>
void jcCircuit<T>::wrapPostStereo(void* p)
{
    // The stereo form takes both channels from the source, and each has its own history in the one
    // filter.
    auto& c = *static_cast<jcCircuit*>(p);
    c.privateInput[0] = c.wrapperSource->value[0];
    c.privateInput[1] = c.wrapperSource->value[1];
    c.innerProcessStereo();
    iirStep(c.downFilterStereo, c.outputs[0].value[0], 0);
    iirStep(c.downFilterStereo, c.outputs[0].value[1], 1);
}

template <typename T>
void jcCircuit<T>::wrapOversampledMono(void* p)
{
    oversampledMonoEither(*static_cast<jcCircuit*>(p));
}

template <typename T>
void jcCircuit<T>::wrapOversampledStereo(void* p)
{
    oversampledStereo(*static_cast<jcCircuit*>(p));
}

namespace
{
// One of the mono wrapper's filters over a stretch: on the laned histories (lane 0 down, 1 up,
// two doubles apart) with its coefficients in lanes where the wrapper keeps them there
// (laned(lanes, histories, offset)), else on its own (pass(sections, count, histories, offset);
// an undesigned cascade runs its first, pass-through section, as its per-sample step does).
template <typename T, typename Laned, typename Pass>
__attribute__((always_inline)) inline void runWrapperFilter(jcCircuit<T>& c, iirCascadeFilter<1>& f, int lane,
                                                            Laned laned, Pass pass) noexcept
{
    auto& m = c.wrapperMono;
    if (! m.active)
        return pass(f.sectionStorage, f.cascade.numSections > 1 ? f.cascade.numSections : 1, f.history[0],
                    f.state[0].offset);
    laned(m.lanes, &m.history[0][lane], f.state[0].offset);
}

// The mono wrapper over a stretch: the up filter's pass from the stretch zero-stuffed, the inner
// run over the doubled stretch, the down filter's pass keeping every second value (each pass
// takes the processor's fastest form itself).
template <typename T>
void runOversampledMono(void* p, float* left, float* right, int count)
{
    constexpr int chunk = 512;   // module samples a pass
    // a longer stretch a chunk a call: the one pass keeps its addresses in registers
    if (count > chunk)
    {
        // Each nested call gets at most 512 samples, so the recursion is one level deep. A count
        // of 1200 runs as 512, 512 and 176, and the filter histories carry over from one to the
        // next.
        for (int from = 0; from < count; from += chunk)
            runOversampledMono<T>(p, left + from, right, std::min(chunk, count - from));
        return;
    }
    // With a count of 0 the reads of the last elements further down would fall before the start of
    // their buffers.
    if (count <= 0)
        return;
    auto& run = *static_cast<wrappedRun*>(p);
    // The cast is valid because wrappedBlockFor stores the circuit and picks the function for the
    // same T.
    auto& c = static_cast<jcCircuit<T>&>(*run.circuit);
    float inner[2 * chunk];
    const int n = count;
    // zero stuffing with gain 2
    runWrapperFilter(
        c, c.upFilterMono, 1,
        [&](const iirThreeLanes& k, double* h, double& offset) { iirRunStuffedToFloats(k, h, offset, left, inner, n); },
        [&](const iirSection* s, int sections, double* h, double& offset) {
            iirRunStuffedToFloats(s, sections, h, offset, left, inner, n);
        });
    // Leaves the private input as the per-sample wrapper would after the last sample, so either
    // form can follow the other.
    c.privateInput[0] = inner[2 * n - 1];
    // The circuit works in place on the doubled stretch: its outputs replace the filtered inputs
    // and are what the down filter reads next.
    run.inner(inner, nullptr, 2 * n);
    // decimation keeps every second filtered sample
    runWrapperFilter(
        c, c.downFilterMono, 0,
        [&](const iirThreeLanes& k, double* h, double& offset) { iirRunOddToFloats(k, h, offset, inner, left, n); },
        [&](const iirSection* s, int sections, double* h, double& offset) {
            iirRunOddToFloats(s, sections, h, offset, inner, left, n);
        });
    // Circuits that read the pin directly find the stretch's last sample there, as after
    // per-sample processing.
    c.outputs[0].value[0] = left[count - 1];
}

// The record is written only where the function is given: a plan still running the row's
// last function reads it whole until then.
template <typename T>
blockFunction wrappedBlockFor(jcCircuit<T>& c, wrappedRun& run, bool mono)
{
    // Only the oversampled mono wrapper has a block form. In other cases, and when the circuit
    // itself offers no block function, the result is empty and run stays unchanged.
    if (! mono || ! c.oversampled || c.wrapperSource == nullptr)
        return {};
    const blockFunction inner = c.getBlockFunction(true);
    if (! inner.isValid())
        return {};
    run.circuit = &c;
    run.inner = inner;
    // The function carries the address of run, so the caller's record has to stay in place for as
    // long as the function is used.
    return { &run, &runOversampledMono<T> };
}
}   // namespace

// The float and double circuits are separate types behind one interface, so the precision is found
// by trying both casts. A circuit of neither type gets an empty function.
blockFunction wrappedBlockFunction(II_circuit& circuit, wrappedRun& run, bool mono)
{
    if (auto* f = dynamic_cast<jcCircuit<float>*>(&circuit))
        return wrappedBlockFor(*f, run, mono);
    if (auto* d = dynamic_cast<jcCircuit<double>*>(&circuit))
        return wrappedBlockFor(*d, run, mono);
    return {};
}

// The template's methods are defined in this source file, so other units link against these two
// instantiations. A further sample type would need its own line here.
template class jcCircuit<float>;
template class jcCircuit<double>;
