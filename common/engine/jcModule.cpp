#include "common/engine/jcModule.h"
#include "common/archive/fileutil.h"
#include "common/engine/jcEngine.h"
#include "common/engine/moduleEngineServices.h"
#include "common/engine/moduleCatalogue.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/attention.h"
#include "common/ui/controls/jControlPanel.h"
#include <map>

std::function<juce::String(const juce::String&)> jcModule::nameLookup;

namespace
{
thread_local bool buildingBeside = false;
}

jcModule::besideScope::besideScope() noexcept : previous(buildingBeside)
{
    buildingBeside = true;
}
jcModule::besideScope::~besideScope()
{
    buildingBeside = previous;
}

jcModule::jcModule(jcEngine* e, jSimpleArchive* a, juce::ValueTree state, const juce::MemoryBlock& circuitState,
                   const juce::String& id, int defaultPreference, int subChain, bool disableWhenKyp)
    : builtBeside(buildingBeside), engine(e), archive(a), uuid(id), subChainKind(subChain),
      disableWhenOutputKYP(disableWhenKyp), defaultResamplePreference(defaultPreference)
{
    installCircuitHostCast();
    order.ensureStorageAllocated(maxCircuits + 1);
    workList.ensureStorageAllocated(maxCircuits + 1);
    moduleName = nameLookup ? nameLookup(uuid) : moduleCatalogue::getName(uuid);

    if (subChainKind == 0)
        skinFileName = "gui_pedal.xml";
    else if (subChainKind == 1 || subChainKind == 2)
        skinFileName = "gui_rack.xml";

    if (archive != nullptr)
    {
        const auto text = archive->loadText("meta.xml");
        if (auto xml = parseBoundedXml(text); xml != nullptr && xml->hasTagName("module"))
            for (int i = 0; i < xml->getNumAttributes(); ++i)
                metaValues.set(xml->getAttributeName(i), xml->getAttributeValue(i));
    }

    ellipticLowPassSetup(beforeHalvingStereo, 4, 1.0, 0.25, 0.25, -0.8);
    ellipticLowPassSetup(beforeHalvingMono, 4, 1.0, 0.25, 0.25, -0.8);
    ellipticLowPassSetup(afterDoublingStereo, 4, 1.0, 0.25, 0.25, -0.8);
    ellipticLowPassSetup(afterDoublingMono, 4, 1.0, 0.25, 0.25, -0.8);

    adoptState(state, circuitState);
    enabled = static_cast<bool>(settings.getProperty("bEnabled", true));

    const juce::ScopedLock sl(moduleLock);
    auto amap = settings.getChildWithName("automationmap");
    if (amap.isValid())
    {
        for (const auto& one : amap)
            automationMap.push_back(AutomationMapEntry::fromTree(one, this));
        settings.removeChild(amap, nullptr);
    }
    auto mmap = settings.getChildWithName("midimap");
    if (mmap.isValid())
    {
        for (const auto& one : mmap)
            midiMap.push_back(MidiMapEntry::fromTree(one));
        settings.removeChild(mmap, nullptr);
    }
}

jcModule::~jcModule()
{
    for (int i = circuits.size(); --i >= 0;)
        circuits.remove(i);
}

void jcModule::adoptState(juce::ValueTree state, const juce::MemoryBlock& circuitState)
{
    settings = state.isValid() ? state : juce::ValueTree("settings");
    resamplePreference = settings.hasProperty("iResamplePreference")
                           ? static_cast<int>(settings.getProperty("iResamplePreference"))
                           : defaultResamplePreference;
    setChannelsInUse(static_cast<int>(settings.getProperty("ChannelsInUse", 1)));
    fadeArmed[0] = fadeArmed[1] = true;
    fadePosition[0] = fadePosition[1] = 0.0f;
    loadCircuitNetwork();

    // records of (id, length, bytes); a record that runs past the block ends the walk
    const auto* bytes = static_cast<const juce::uint8*>(circuitState.getData());
    const size_t size = circuitState.getSize();
    size_t offset = 0;
    while (offset + 8 <= size)
    {
        const auto id = (int) juce::ByteOrder::littleEndianInt(bytes + offset);
        const auto length = juce::ByteOrder::littleEndianInt(bytes + offset + 4);
        if (length > size - offset - 8)
        {
            reportError("The stored state of module " + moduleName + " is damaged; part of it was skipped.");
            break;
        }
        const juce::MemoryBlock data(bytes + offset + 8, length);
        for (auto* c : circuits)
            if (c->getId() == id)
                c->setStateData(data);
        offset += 8 + (size_t) length;
    }
    // One face control is one value: a state written circuit by circuit may give the circuits a
    // control drives different values; they all take the first circuit's, as the face shows it.
    // A state stored before a parameter joined the control lacks it: it takes the first's too.
    std::map<juce::String, juce::var> controlValues;
    for (auto* c : circuits)
    {
        juce::Array<parameterMapEntry> map;
        c->getParameterMap(map);
        for (const auto& e : map)
        {
            if (e.value.isEmpty())
                continue;
            const auto v = c->getParameter(e.circuitPath);
            const auto [first, inserted] = controlValues.emplace(e.value, v);
            if (! inserted && ! first->second.isVoid() && v != first->second)
                c->setParameter(e.circuitPath, first->second, true, false);
        }
    }
    if (view != nullptr)
        view->postCommandMessage(1);
}

juce::CriticalSection* jcModule::getEngineLock()
{
    return engine != nullptr ? &engine->getProcessingLock() : nullptr;
}

bool jcModule::allowsGuiCustomization() const
{
    return moduleCatalogue::allowsGuiCustomization(uuid);
}

juce::Array<II_circuit*> jcModule::getCircuits() const
{
    juce::Array<II_circuit*> copy;
    for (auto* c : circuits)
        copy.add(c);
    return copy;
}

void jcModule::getStateData(juce::MemoryBlock& out) const
{
    out.setSize(0);
    juce::MemoryOutputStream stream(out, false);
    for (auto* c : circuits)
    {
        if (! c->hasStateData())
            continue;
        const auto data = c->getStateData();
        if (data.getSize() == 0)
            continue;
        stream.writeInt(c->getId());
        stream.writeInt((int) data.getSize());
        stream.write(data.getData(), data.getSize());
    }
    stream.flush();
    out.setSize(stream.getDataSize());
}

juce::ValueTree jcModule::buildStateTree(const juce::String& friendlyName)
{
    const juce::ScopedLock sl(moduleLock);
    if (friendlyName.isNotEmpty())
        settings.setProperty("MODULE_FRIENDLY_NAME", friendlyName, nullptr);
    auto copy = settings.createCopy();
    if (! automationMap.empty())
    {
        juce::ValueTree amap("automationmap");
        for (const auto& e : automationMap)
            amap.appendChild(e.toTree(), nullptr);
        copy.appendChild(amap, nullptr);
    }
    if (! midiMap.empty())
    {
        juce::ValueTree mmap("midimap");
        for (const auto& e : midiMap)
            mmap.appendChild(e.toTree(), nullptr);
        copy.appendChild(mmap, nullptr);
    }
    return copy;
}

int jcModule::getResamplePreference() const
{
    return static_cast<int>(settings.getProperty("iResamplePreference", -1));
}

juce::ValueTree jcModule::getCircuitSettings(const juce::String& circuitName, int suid, const juce::ValueTree& defaults)
{
    auto own = settings.getChildWithProperty("suid", suid);
    if (own.isValid())
        return own;
    juce::ValueTree node("circuit");
    const auto fromDefaults = defaults.isValid() ? defaults.getChildWithProperty("suid", suid) : juce::ValueTree();
    if (fromDefaults.isValid())
        // a copy inside the settings, so that the user's changes are saved with the state
        node = fromDefaults.createCopy();
    else
    {
        node.setProperty("circuitname", circuitName, nullptr);
        node.setProperty("suid", suid, nullptr);
    }
    settings.appendChild(node, nullptr);
    return node;
}

juce::StringArray jcModule::getCustomImageNames() const
{
    juce::StringArray names;
    for (int i = 0; i < settings.getNumProperties(); ++i)
    {
        const auto name = settings.getPropertyName(i).toString();
        if (name.matchesWildcard("cb_*", true))
            names.add(settings.getProperty(settings.getPropertyName(i)).toString());
    }
    return names;
}

void jcModule::removeSettingsMatching(const juce::String& wildcard)
{
    for (int i = 0; i < settings.getNumProperties();)
    {
        const auto name = settings.getPropertyName(i);
        if (name.toString().matchesWildcard(wildcard, true))
            settings.removeProperty(name, nullptr);
        else
            ++i;
    }
}

void jcModule::setSetting(const juce::String& name, const juce::var& value)
{
    settings.setProperty(juce::Identifier(name), value.toString(), nullptr);
}

float jcModule::getSampleRate() const
{
    return engine != nullptr ? moduleEngine::getSampleRate(*engine) : 0.0f;
}

bool jcModule::isEnabledFor(bool outputKypActive) const
{
    if (outputKypActive && disableWhenOutputKYP)
        return false;
    return isEnabled();
}

int jcModule::getIndexInSubChain() const
{
    if (engine == nullptr)
        return -1;
    int chain = 0, subChain = 0;
    return moduleEngine::findModule(*engine, const_cast<jcModule*>(this), chain, subChain);
}

void jcModule::reportError(const juce::String& text)
{
    if (engine != nullptr)
        engine->notifyUser({}, text);
    else
        showAttentionBox(text);
}

juce::Component* jcModule::getViewParent()
{
    if (view != nullptr)
        return view.get();
    return engine != nullptr ? moduleEngine::getEditor(*engine) : nullptr;
}

namespace
{
// The module's skin panel as the chain strips show it: controls read the module's
// values and send theirs back as GUI commands.
class moduleSkinPanel : public jControlPanel
{
public:
    moduleSkinPanel(juce::Component* host, jcModule& m) : jControlPanel(host, m.getArchive()), module(m) {}
    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var&) override
    {
        if (name == "jControl")
            module.sendGuiCommand(a.toString(), b);
        return {};
    }
    juce::var query(const juce::String& name, const juce::var& a, const juce::var&, const juce::var&) override
    {
        return name == "jControl" ? module.getValue(a.toString()) : juce::var();
    }

private:
    jcModule& module;
};
}   // namespace

namespace
{
jcModule::viewFactoryFunction& viewFactory()
{
    static jcModule::viewFactoryFunction f;
    return f;
}
}   // namespace

void jcModule::setViewFactory(viewFactoryFunction factory)
{
    viewFactory() = std::move(factory);
}

juce::Component* jcModule::createView(juce::Component* parent, bool withoutSubChainKind)
{
    if (view != nullptr || archive == nullptr)
        return view.get();
    if (const auto& factory = viewFactory())
    {
        view = factory(*this, parent, withoutSubChainKind ? -1 : subChainKind);
        return view.get();
    }
    const auto skin = getGuiFileName();
    if (skin.isEmpty())
        return nullptr;
    auto panel = std::make_unique<moduleSkinPanel>(parent, *this);
    if (! panel->loadSkinFile(skin))
        return nullptr;
    panel->refreshControls(false);
    view = std::move(panel);
    return view.get();
}

void jcModule::refreshPanel() {}

void jcModule::repaintView()
{
    if (view != nullptr)
        view->postCommandMessage(10);
}

namespace
{
void postToView(juce::Component* view, int command, const juce::var& refresh)
{
    if (view != nullptr)
        view->postCommandMessage(command + ((bool) refresh ? 1 : 0));
}
}   // namespace

void jcModule::customizeBackgroundImage(const juce::var& x)
{
    postToView(view.get(), viewCustomizeBackground, x);
}
void jcModule::customizeKnobs(const juce::var& x)
{
    postToView(view.get(), viewCustomizeKnobs, x);
}
void jcModule::customizeKnobsBackground(const juce::var& x)
{
    postToView(view.get(), viewCustomizeKnobsBackground, x);
}

void jcModule::setModuleMeta(const juce::String& name, const juce::var& value)
{
    bool found = false;
    for (auto& p : runtimeMeta)
        if (p.first == name)
        {
            p.second = value;
            found = true;
            break;
        }
    if (! found)
        runtimeMeta.add({ name, value });
    if (engine != nullptr)
        moduleEngine::queueParameterChange(*engine, this, "modulemetachanged", value, false);
}

juce::var jcModule::getModuleMeta(const juce::String& name) const
{
    for (const auto& p : runtimeMeta)
        if (p.first == name)
            return p.second;
    return {};
}

void jcModule::notifyCircuits(const juce::String& name, const juce::var& value)
{
    for (auto* c : circuits)
        c->parameterChanged(name, value);
}

void jcModule::requestModuleMeta()
{
    if (engine != nullptr)
        moduleEngine::queueParameterChange(*engine, this, "modulemetarequest", 0, false);
}

juce::String jcModule::findSkinVariant(const juce::var& channel, const juce::var& specialisedView) const
{
    const int dot = skinFileName.lastIndexOfChar('.');
    auto base = dot >= 0 ? skinFileName.substring(0, dot) : skinFileName;
    const auto extension = dot >= 0 ? skinFileName.substring(dot) : juce::String();
    if (! channel.isVoid())
        base << "_C" << channel.toString();
    if (! specialisedView.isVoid())
        base << "_S" << specialisedView.toString();
    const auto name = base + extension;
    return archive != nullptr && archive->exists(name) ? name : juce::String();
}

juce::String jcModule::getGuiFileName()
{
    const auto channel = getValue("CHANNEL");
    const auto v = getValue("MODULE_SPECIALIZED_VIEW");
    for (const auto& [c, s] : { std::pair { channel, v }, { juce::var(), v }, { channel, juce::var() }, { juce::var(), juce::var() } })
    {
        const auto name = findSkinVariant(c, s);
        if (name.isNotEmpty())
            return name;
    }
    return {};
}

juce::StringPairArray parseSkinDescription(const juce::StringArray& lines)
{
    juce::StringPairArray result(false);
    juce::StringArray seen;
    for (const auto& line : lines)
    {
        const int eq = line.indexOfChar('=');
        const auto key = (eq >= 0 ? line.substring(0, eq) : line).trim();
        const auto value = eq >= 0 ? line.substring(eq + 1).trim() : juce::String();
        if (seen.contains(key))   // exact: keys are case-sensitive
            continue;
        seen.add(key);
        result.set(key, value);
    }
    return result;
}
