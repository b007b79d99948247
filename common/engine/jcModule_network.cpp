/*
 * Builds a module's circuits from the XML in its archive and turns them into the table and block
 * plan that process plays. loadCircuitNetwork creates the circuits, wireCircuits joins their pins,
 * and buildProcessingOrder walks back from the outputs to fill the table, output first and main
 * input last. The table is run from its end, so the signal meets the input first. Later function
 * changes refill single rows and publish a new plan, or mark it stale when they come from inside a
 * running block.
 */
#include "common/engine/jcModule.h"
#include "common/archive/fileutil.h"
#include "common/engine/jcEngine.h"
#include "common/circuits/circuitRegistry.h"
#include "common/archive/jSimpleArchive.h"

namespace
{
// Only the first character after leading blanks counts: "yes" and "1" are true, "on" and an empty
// value are false. The fallback serves a missing attribute only.
bool xmlBool(const juce::XmlElement& e, const char* name, bool fallback)
{
    if (! e.hasAttribute(name))
        return fallback;
    const auto v = e.getStringAttribute(name).trimStart();
    const auto c = v.isEmpty() ? 0 : v[0];
    return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

bool isSyncParameter(const juce::String& name)
{
    return name == "iSync" || name == "iSyncIndex" || name == "iTremoloSync" || name == "iTremoloSyncIndex";
}
} // namespace

// Each early return leaves the module without circuits; the order is then empty and
// jcModule::process returns before playing.
void jcModule::loadCircuitNetwork()
{
    reorderPending = true;
    // These point into the old circuits' pins. They are dropped before the circuits are cleared,
    // because findRoutedProfiler writes through routedProfilerInput whenever it is set.
    routedProfiler = nullptr;
    routedProfilerInput = nullptr;
    routedProfilerOutput = nullptr;
    circuits.clear();
    order.clearQuick();
    processTableRows = 0;
    // The external plug-in module runs its plug-in, not circuits.
    if (uuid == externalPluginUuid)
        return;

    // Problems reach the user through the engine's notification path (any thread safe),
    // titled with the module's name.
    auto warn = [this](const juce::String& text) { reportError(text); };

    const auto text = archive != nullptr ? archive->loadText("circuitnetwork.xml") : juce::String();
    juce::String parseError;
    const auto root = parseBoundedXml(text, &parseError);
    if (root == nullptr)
    {
        warn("Error loading circuitnetwork.xml: " + parseError);
        return;
    }

    juce::StringArray missing;
    // A root with another tag adds nothing and ends at the no-circuits warning.
    if (root->hasTagName("circuitnetwork"))
    {
        const auto defaults = archive->loadValueTree("default_preset.vt");
        for (auto* e : root->getChildWithTagNameIterator("circuit"))
        {
            const auto stockname = e->getStringAttribute("stockname");
            // A missing SUID reads as 0, so a second circuit without one is a duplicate. The first
            // stays and the later one is skipped.
            const int suid = e->getIntAttribute("SUID", 0);
            bool duplicate = false;
            for (auto* c : circuits)
                duplicate = duplicate || c->getId() == suid;
            if (duplicate)
            {
                warn("The module has circuits with non-unique SUID's");
                continue;
            }
            // Tested before the circuit is made, so exactly maxCircuits are accepted. The arrays
            // in planGraph have that many entries, and a larger network is dropped whole.
            if (circuits.size() >= maxCircuits)
            {
                warn("The module " + moduleName + " has more than " + juce::String(maxCircuits) + " circuits and cannot be loaded.");
                missing.clear();
                circuits.clear();
                return;
            }
            auto node = getCircuitSettings(stockname, suid, defaults);
            const bool is64 = xmlBool(*e, "bIs64bit", false);
            auto* c = is64 ? createCircuitDouble(stockname, suid, node, archive.get(), this)
                           : createCircuitFloat(stockname, suid, node, archive.get(), this);
            if (c == nullptr)
            {
                // Loading goes on, so that the message below can list several missing circuits at
                // once.
                missing.add(stockname);
                continue;
            }
            c->acOnly = xmlBool(*e, "bAConly", false);
            c->simplified = xmlBool(*e, "bSimplified", false);
            // Saggy is the one flag that is on when its attribute is absent.
            c->saggy = xmlBool(*e, "bIsSaggy", true);
            c->obfuscatedUI = xmlBool(*e, "bObfuscatedUI", false);
            c->oversampled = xmlBool(*e, "bIsOversampled", false);
            c->postLowpassKHz = e->getIntAttribute("iPostLp_kHz", 0);
            c->setPosition((float) e->getIntAttribute("x", 0), (float) e->getIntAttribute("y", 0));
            circuits.add(c);

            for (auto* child : e->getChildIterator())
            {
                if (child->hasTagName("nodemap"))
                {
                    for (int i = 0; i < child->getNumAttributes(); ++i)
                        c->setPinLabel(child->getAttributeName(i), child->getAttributeValue(i));
                }
                else if (child->hasTagName("parametermap"))
                {
                    for (int i = 0; i < child->getNumAttributes(); ++i)
                    {
                        c->setParameterMapEntry(child->getAttributeName(i), child->getAttributeValue(i), true);
                        if (isSyncParameter(child->getAttributeName(i)))
                            c->tempoSynced = true;
                    }
                    // usesTempo makes process queue a tempoParameterName change when the engine's
                    // tempo moves; this entry ties the circuit's fTempo to that name.
                    if (c->tempoSynced)
                    {
                        usesTempo = true;
                        c->setParameterMapEntry("fTempo", tempoParameterName, true);
                    }
                }
                else if (child->hasTagName("parametertransformation"))
                {
                    for (int i = 0; i < child->getNumAttributes(); ++i)
                        c->setTransformation(child->getAttributeName(i), child->getAttributeValue(i), true);
                }
            }
        }
    }

    if (! missing.isEmpty())
    {
        // One missing circuit discards the whole network. Counting down keeps the remaining
        // indexes valid: of three circuits, 2, 1 and 0 go in turn.
        for (int i = circuits.size(); --i >= 0;)
            circuits.remove(i);
        warn("Failed to load module '" + moduleName + "' because it refers to circuit(s): "
             + missing.joinIntoString(", ") + " not available in this program.");
        return;
    }
    if (circuits.isEmpty())
        warn("The module has no circuits!");
    // the block plan's stretches, for any order of these circuits
    graphScratch.allocate(circuits.size() * 6 * graphStretch);

    // Side inputs count too, as their type names also contain "moduleinput". Two or more give kind
    // 1 with a chain input and 7 without, unless a tag below overrides it.
    int inputs = 0;
    bool chainInput = false;
    for (auto* c : circuits)
    {
        if (c->getTypeName().contains("moduleinput"))
            ++inputs;
        chainInput = chainInput || c->getTypeName().contains("moduleinput chaininput");
    }
    if (inputs >= 2)
        routingKind = chainInput ? 1 : 7;
    // "[1]" gives kind 2 and "[5]" gives 6. The loop does not stop at a match, so the last
    // matching tag wins.
    const char* branchTags[] = { "[1]", "[2]", "[3]", "[4]", "[5]" };
    for (int i = 0; i < 5; ++i)
        if (moduleName.contains(branchTags[i]))
            routingKind = 2 + i;

    // Wiring comes first, since findRoutedProfiler and publishPlan read the pins' sources during
    // the build.
    wireCircuits();
    // Ordered here, on the message thread: a broken network is found and reported
    // before any block runs, and later rebuilds only re-walk.
    if (! circuits.isEmpty())
        buildProcessingOrder();
    else
        reorderPending = false;
}

// Each named output is offered to every circuit, its own included.
void jcModule::wireCircuits()
{
    for (auto* source : circuits)
        for (int k = 0; k < II_circuit::numPins; ++k)
        {
            if (source->getOutputPinName(k).isEmpty())
                continue;
            auto* port = source->getOutputPin(k);
            for (auto* c : circuits)
                c->connectInput(port, port->label);
        }
    // A second pass, so that connectionsDone runs only when all pins have been joined.
    const auto list = getCircuits();
    for (int i = 0; i < circuits.size(); ++i)
        circuits[i]->connectionsDone(list, i);
}

// Returns false for an empty or broken network. Besides loading, process calls this when
// reorderPending is set.
bool jcModule::buildProcessingOrder()
{
    bool broken = false;
    {
        // process already holds this lock when it calls here; a juce::CriticalSection can be
        // entered again by the same thread.
        const juce::ScopedLock writers(planWriters);
        order.clearQuick();
        if (circuits.isEmpty())
        {
            reorderPending = false;
            return false;
        }
        processTableRows = 0;
        for (auto* c : circuits)
            c->visited = false;

        workList.clearQuick();
        for (auto* c : circuits)
            if (c->getTypeName().contains("moduleoutput") && ! c->getTypeName().contains("secondary"))
            {
                c->visited = true;
                workList.add(c);
            }

        // If two circuits share a role, the later one takes the slot.
        II_circuit* inputsByRole[5] = {};   // main, second, third, fourth, fifth
        for (auto* c : circuits)
        {
            const auto t = c->getTypeName();
            if (t == "moduleinput")
                inputsByRole[0] = c;
            else if (t == "moduleinput secondary" || t == "moduleinput chaininput")
                inputsByRole[1] = c;
            else if (t == "moduleinput third")
                inputsByRole[2] = c;
            else if (t == "moduleinput fourth")
                inputsByRole[3] = c;
            else if (t == "moduleinput fifth")
                inputsByRole[4] = c;
        }

        // The circuit goes into the row first, because fillRowFunctions reads it from there.
        auto appendRow = [this](II_circuit* c) {
            order.add(c);
            processTable[processTableRows].circuit = c;
            fillRowFunctions(processTableRows);
            ++processTableRows;
        };

        // workList grows through collectUpstream while it is read, so its size is checked afresh
        // on each turn.
        for (int head = 0; head < workList.size() && processTableRows < maxCircuits; ++head)
        {
            auto* c = workList.getUnchecked(head);
            appendRow(c);
            c->collectUpstream(workList);
        }
        // Highest role first, which puts the main input in the last row. process relies on this:
        // with six rows it gives the main stream to row 5 and side1 to row 4.
        for (int role = 4; role >= 0; --role)
            if (inputsByRole[role] != nullptr && processTableRows < maxCircuits)
                appendRow(inputsByRole[role]);

        broken = order.isEmpty() || ! order.getFirst()->getTypeName().contains("moduleoutput")
                 || ! order.getLast()->getTypeName().contains("moduleinput");

        // For an order of output, one circuit, secondary input and main input this counts two
        // trailing inputs and one leading output. process hands out its stream pointers by these
        // counts.
        trailingInputs = 0;
        for (int i = order.size(); --i >= 0 && order[i]->getTypeName().contains("moduleinput");)
            ++trailingInputs;
        leadingOutputs = 0;
        for (int i = 0; i < order.size() && order[i]->getTypeName().contains("moduleoutput"); ++i)
            ++leadingOutputs;

        // Before the plan, because this undoes a redirected input pin and the plan compares the
        // pins' value pointers.
        findRoutedProfiler();
        publishPlan();
        reorderPending = false;
    }
    // The flag is set with the first report, so later builds do not repeat it, and process stops
    // playing the module.
    if (broken && ! permanentlyDisabled)
    {
        permanentlyDisabled = true;
        reportError("The module " + moduleName + " is broken or incompatible and will be permanently disabled.");
    }
    // Posted for the message thread to handle later, as a build can also run inside process.
    if (view != nullptr)
        view->postCommandMessage(1);
    return ! broken;
}

// Picks the first circuit in the order that plays into the module, is not wrapped and has both an
// "In" and an "Out" pin. The pointers kept here let process redirect its input and read its
// output.
void jcModule::findRoutedProfiler()
{
    // process may have pointed this pin at outsideInput; it gets its own source back before
    // another is chosen.
    if (routedProfilerInput != nullptr)
        routedProfilerInput->value = routedProfilerSource;
    routedProfiler = nullptr;
    routedProfilerInput = nullptr;
    routedProfilerSource = nullptr;
    routedProfilerOutput = nullptr;
    for (auto* c : order)
    {
        // a wrapped input reads a private copy of its source, which a redirect would bypass
        if (! c->playsIntoModule() || c->oversampled || c->postLowpassKHz > 0)
            continue;
        const int in = c->indexOfInputPin("In"), out = c->indexOfOutputPin("Out");
        auto* input = in >= 0 ? c->getInputPin(in) : nullptr;
        auto* output = out >= 0 ? c->getOutputPin(out) : nullptr;
        if (input == nullptr || output == nullptr)
            continue;
        routedProfiler = c;
        routedProfilerInput = input;
        // An unconnected input has no source, so its own zero value is kept as what to restore.
        routedProfilerSource = input->source != nullptr ? input->source->value : input->zero;
        routedProfilerOutput = output->value;
        return;
    }
}

void jcModule::fillProcessTableRow(int row)
{
    const juce::ScopedLock writers(planWriters);
    fillRowFunctions(row);
    publishPlan();
}

// Needs the row's circuit to be set. It does not publish, so callers must see to the plan
// themselves.
void jcModule::fillRowFunctions(int row)
{
    auto& entry = processTable[row];
    auto* c = entry.circuit;
    const bool wrapped = c->oversampled || c->postLowpassKHz > 0;
    entry.mono = wrapped ? c->getWrappedProcessFunction(true) : c->getProcessFunction(true);
    c->monoProcess = entry.mono;
    entry.stereo = wrapped ? c->getWrappedProcessFunction(false) : c->getProcessFunction(false);
    c->stereoProcess = entry.stereo;
    // a wrapper filters around the inner function: over a stretch where the inner function
    // has a block form (oversampled, mono), else per sample
    entry.monoBlock = wrapped ? wrappedBlockFunction(*c, entry.monoWrapped, true) : c->getBlockFunction(true);
    // A wrapped circuit gets no stereo block form, so a stereo plan runs it per sample.
    entry.stereoBlock = wrapped ? blockFunction {} : c->getBlockFunction(false);
    entry.monoSide = wrapped ? sideBlockFunction {} : c->getSideBlockFunction(true);
    entry.stereoSide = wrapped ? sideBlockFunction {} : c->getSideBlockFunction(false);
}

void jcModule::refreshProcessFunction(II_circuit* circuit)
{
    // inside a block (a profiler ending its pass): the row now, the plan at the next block
    if (blockThread.load() == std::this_thread::get_id())
    {
        // Publishing here could hang: with plan 0 in use, a first publish builds plan 1, but a
        // second needs plan 0 and would wait for this same block to end.
        for (int i = 0; i < processTableRows; ++i)
            if (processTable[i].circuit == circuit)
                fillRowFunctions(i);
        // process picks this up at the start of a later block, once it gets the planWriters lock.
        planStale.store(true);
        return;
    }
    const juce::ScopedLock writers(planWriters);
    for (int i = 0; i < processTableRows; ++i)
        if (processTable[i].circuit == circuit)
        {
            fillProcessTableRow(i);
            return;
        }
}
