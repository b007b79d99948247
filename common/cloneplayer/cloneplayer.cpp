#include "common/cloneplayer/cloneplayer.h"

#include "common/archive/sharedfolder.h"
#include "common/circuits/circuitRegistry.h"
#include "common/clonelibrary/clonelibrary.h"
#include "common/clones/clonefiles.h"
#include "common/clones/memstream.h"
#include "common/engine/jcModule.h"
#include "common/engine/notifications.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <tuple>

namespace
{
bool findInLibrary(const juce::String& reference, cloneCacheContents& out)
{
    return cloneLibrary::get().findClone(reference, out);
}

bool loadFromFiles(const juce::String& reference, juce::MemoryBlock& out)
{
    return loadCloneData(reference, out);
}

clonePlayerSource& source()
{
    static clonePlayerSource s { &findInLibrary, &loadFromFiles };
    return s;
}

constexpr int32_t holdSamples = 2048;

// The glided controls in the order they are stored. Values are held to spans far beyond
// any skin's, so that no control overflows the model.
template <typename T>
struct glidedControl
{
    const char* name;
    qevRD::SmoothedParam<T> PlayerControlState<T>::*member;
    T lo, hi;
};

template <typename T>
constexpr glidedControl<T> glidedControls[] = {
    { "fMorph", &PlayerControlState<T>::morph, T(0), T(1) },
    { "fGain", &PlayerControlState<T>::gain, T(-120), T(60) },
    { "fSag", &PlayerControlState<T>::sag, T(0), T(1) },
    { "fChug", &PlayerControlState<T>::chug, T(0), T(4) },
    { "fBass", &PlayerControlState<T>::bass, T(0), T(15) },
    { "fMid", &PlayerControlState<T>::mid, T(0), T(15) },
    { "fTreble", &PlayerControlState<T>::treble, T(0), T(15) },
    { "fPresence", &PlayerControlState<T>::presence, T(0), T(15) },
    { "fMaster", &PlayerControlState<T>::master, T(-120), T(60) },
};

bool beginsWithCloneFile(const juce::String& name)
{
    return name.startsWith("cCloneFile");
}

// A control value as a finite number; NaN and infinities are refused.
template <typename T>
bool finiteValue(const juce::var& v, T& out)
{
    if (v.isVoid())
        return false;
    const double d = static_cast<double>(v);
    if (! std::isfinite(d))
        return false;
    out = static_cast<T>(d);
    return true;
}
}   // namespace

void setClonePlayerSource(const clonePlayerSource& s)
{
    source().find = s.find != nullptr ? s.find : &findInLibrary;
    source().load = s.load != nullptr ? s.load : &loadFromFiles;
}

template <typename T>
belvotrix_player<T>::belvotrix_player(const juce::String& typeName, int id, juce::ValueTree parameters,
                                      jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

template <typename T>
juce::String belvotrix_player<T>::getCloneName() const
{
    const juce::SpinLock::ScopedLockType sl(nameLock);
    return cloneName;
}

template <typename T>
void belvotrix_player<T>::setCloneName(const juce::String& name)
{
    const juce::SpinLock::ScopedLockType sl(nameLock);
    cloneName = name;
}

template <typename T>
void belvotrix_player<T>::declareParameters()
{
    const std::pair<const char*, juce::var> controls[] = {
        { "iCanMorph", 0 },
        { "fMorph", 0.0 },
        { "fGain", 0.0 },
        { "fSag", 0.0 },
        { "fChug", 0.0 },
        { "fBass", 5.0 },
        { "fMid", 5.0 },
        { "fTreble", 5.0 },
        { "fPresence", 5.0 },
        { "fMaster", 0.0 },
        { "iCab4way", 0 },
        { "cCloneFile", "default.tq" },
        { "cCloneName", "Clone Name" },
        { "iCloneHasCab", 0 },
        { "iUsesCloneCab", 0 },
        { "iEnableCabOff", 0 },
        { "iEnableRIR", 0 },
        { "iEnableCabKnob", 0 },
    };
    for (const auto& [name, value] : controls)
        this->storeParameter(name, value, false);
}

template <typename T>
processFunction belvotrix_player<T>::getProcessFunction(bool mono)
{
    return mono ? makeProcessFunction<belvotrix_player, &belvotrix_player::processMono>(this)
                : makeProcessFunction<belvotrix_player, &belvotrix_player::processStereo>(this);
}

template <typename T>
bool belvotrix_player<T>::parameterChanged(const juce::String& name, const juce::var& value)
{
    if (beginsWithCloneFile(name))
    {
        // a reference is text: a number that is not finite names no clone
        if ((value.isDouble() || value.isInt() || value.isInt64()) && ! std::isfinite(static_cast<double>(value)))
            return false;
        bool updateSkin = true;
        if (name.endsWithIgnoreCase("SkipGUI"))
        {
            if (stored("cCloneFile").toString() == value.toString())
                return false;
            this->storeParameter("cCloneFile", value.toString(), true);
            updateSkin = false;
        }
        PlayerControlState<T> out;
        bool ok = false;
        this->underLock([&] { ok = loadClone(true, out, updateSkin); });
        if (ok)
            storeControlParameters(out, updateSkin, updateSkin);
        return false;
    }
    this->underLock([&] {
        auto& c = slots[static_cast<size_t>(editIndex)].controls;
        if (name == "iCab4way")
        {
            T v {};
            if (finiteValue(value, v))
                c.cabSwitch.setTarget(std::lround(static_cast<double>(v)) == 1);
            return;
        }
        T v {};
        if (! finiteValue(value, v))
            return;   // NaN and infinities never reach the glides
        if (name == "fGain" && canMorph)
        {
            const float m = std::clamp((static_cast<float>(v) + 15.0f) / 30.0f, 0.0f, 1.0f);
            this->storeParameter("fMorph", static_cast<double>(m), true);
            c.morph.setTarget(static_cast<T>(m));
            return;
        }
        for (const auto& g : glidedControls<T>)
            if (name == g.name)
                (c.*g.member).setTarget(std::clamp(v, g.lo, g.hi));
    });
    return false;
}

template <typename T>
juce::var belvotrix_player<T>::getParameter(const juce::String& name)
{
    const auto& e = slots[static_cast<size_t>(editIndex)].controls;
    if (beginsWithCloneFile(name))
        return stored("cCloneFile");
    if (name == "fGain")
        return canMorph ? std::clamp(static_cast<double>(e.morph.target) * 30.0 - 15.0, -15.0, 15.0)
                        : static_cast<double>(e.gain.target);
    if (name == "cCloneName")
        return getCloneName();
    if (name == "iCanMorph")
        return canMorph ? 1 : 0;
    if (name == "iCloneHasCab")
        return e.cloneHasCab ? 1 : 0;
    if (name == "iUsesCloneCab")
        return e.cabSwitch.target ? 1 : 0;
    if (name == "iEnableCabOff")
        return static_cast<int>(enableCabOff);
    if (name == "iEnableRIR")
        return static_cast<int>(enableRIR);
    if (name == "iEnableCabKnob")
        return static_cast<int>(enableCabKnob);
    return stored(name);
}

template <typename T>
void belvotrix_player<T>::controlTick(bool force)
{
    auto& c = slots[static_cast<size_t>(activeIndex)].controls;
    auto& m = slots[static_cast<size_t>(activeIndex)].model;
    const bool morph = c.morph.step(), gain = c.gain.step(), master = c.master.step();
    const bool bass = c.bass.step(), mid = c.mid.step(), treble = c.treble.step(), presence = c.presence.step();
    const bool chug = c.chug.step(), sag = c.sag.step(), cab = c.cabSwitch.step();
    if (force || bass || mid || treble || presence)
    {
        m.settings.tone.bass = c.bass.current;
        m.settings.tone.mid = c.mid.current;
        m.settings.tone.treble = c.treble.current;
        m.settings.tone.presence = c.presence.current;
        m.applySettings(false);
    }
    if (force || morph || gain || master || chug || sag || cab)
    {
        m.settings.morphPosition = c.morph.current;
        m.settings.gainDb = c.gain.current;
        m.settings.masterDb = c.master.current;
        m.settings.chug = c.chug.current;
        m.settings.sag = c.sag.current;
        m.settings.usesCloneCab = c.cabSwitch.current;
        m.applySettings(true);
    }
}

template <typename T>
T belvotrix_player<T>::processSample(T x)
{
    if (holding && ++holdCounter >= holdSamples)
    {
        fadeStep = T(0.01);
        fading = true;
        holding = false;
    }
    if (fading)
    {
        fadeGain += fadeStep;
        if (fadeStep > 0 && fadeGain >= T(1))
        {
            fadeGain = 1;
            fading = false;
        }
        else if (fadeStep < 0 && ! (fadeGain > T(0)))
        {
            fadeGain = 0;
            swapPending.exchange(true);
            holdCounter = 0;
            holding = true;
            fading = false;
        }
    }
    if (! loading.load() && swapPending.load() && swapPending.exchange(false))
    {
        activeIndex = 1 - activeIndex;
        controlTick(true);
        editIndex = activeIndex;
    }
    return slots[static_cast<size_t>(activeIndex)].model.processSample(x) * fadeGain;
}

template <typename T>
void belvotrix_player<T>::play(T x)
{
    controlTick(false);
    // The clone plays at the level it was captured at, as the companion's player plays it,
    // whatever the cabinet switch: an extra gain would push hot clones into the limiter.
    const auto out = static_cast<float>(processSample(x));
    this->outputs[0].set(out, out);
}

template <typename T>
void belvotrix_player<T>::processMono()
{
    play(static_cast<T>(this->inputs[0].left()));
}

// The model is mono: a stereo input is played as its mean.
template <typename T>
void belvotrix_player<T>::processStereo()
{
    play((static_cast<T>(this->inputs[0].left()) + static_cast<T>(this->inputs[0].right())) * T(0.5));
}

template <typename T>
void belvotrix_player<T>::setGlideTime(qevRD::SmoothedParam<T>& p, T sampleRate, T seconds)
{
    const double steps = std::round(static_cast<double>(sampleRate) * static_cast<double>(seconds) * 0.25);
    p.rampLength = steps >= 1.0 ? static_cast<std::uint64_t>(steps) : 1u;
    p.a = static_cast<T>(std::exp(-2.0 * M_PI / static_cast<double>(p.rampLength)));
    p.b = T(1) - p.a;
    p.controlPeriod = 4;
}

template <typename T>
void belvotrix_player<T>::setSmoothingTimes(PlayerControlState<T>& c, T rate)
{
    setGlideTime(c.morph, rate, T(0.5));
    for (auto* p : { &c.gain, &c.master, &c.bass, &c.mid, &c.treble, &c.presence, &c.chug, &c.sag })
        setGlideTime(*p, rate, T(0.125));
}

namespace
{
template <typename P, typename V>
void snapTo(P& p, V value)
{
    p.target = p.current = p.lastTarget = value;
    p.stepsLeft = 0;
    p.changed = false;
}
}   // namespace

template <typename T>
void belvotrix_player<T>::syncControlsFromModel(PlayerControlState<T>& c, const qevTQ::WHModelA<T>& m)
{
    const auto& s = m.settings;
    snapTo(c.bass, s.tone.bass);
    snapTo(c.mid, s.tone.mid);
    snapTo(c.treble, s.tone.treble);
    snapTo(c.presence, s.tone.presence);
    snapTo(c.morph, s.morphPosition);
    snapTo(c.gain, s.gainDb);
    snapTo(c.master, s.masterDb);
    snapTo(c.chug, s.chug);
    snapTo(c.sag, s.sag);
    snapTo(c.cabSwitch, s.usesCloneCab);
}

template <typename T>
void belvotrix_player<T>::storeControlParameters(const PlayerControlState<T>& c, bool repaintView, bool includeCab)
{
    for (const auto& g : glidedControls<T>)
        this->storeParameter(g.name, static_cast<double>((c.*g.member).target), true);
    if (includeCab)
        this->storeParameter("iCab4way", c.cabSwitch.target ? 1 : 0, true);
    if (repaintView && this->module != nullptr)
        this->module->repaintView();
}

template <typename T>
void belvotrix_player<T>::snapControlsToParameters()
{
    auto& c = slots[static_cast<size_t>(editIndex)].controls;
    for (const auto& g : glidedControls<T>)
    {
        T v = 0;
        if (! finiteValue(stored(g.name), v))
            v = 0;   // a missing value reads as 0
        v = std::clamp(v, g.lo, g.hi);
        auto& p = c.*g.member;
        if (qevRD::differs(v, p.current))
            snapTo(p, v);
    }
    T cab = 0;
    const bool on = finiteValue(stored("iCab4way"), cab) && std::lround(static_cast<double>(cab)) == 1;
    if (on != c.cabSwitch.current)
        snapTo(c.cabSwitch, on);
    controlTick(true);
}

template <typename T>
void belvotrix_player<T>::updateFromParameters()
{
    const bool wasLoaded = cloneLoaded;
    const double fs = this->sampleRate;
    const T rate = fs > 0.0 && std::isfinite(fs) ? static_cast<T>(fs) : T(48000);
    preparedRate = rate;
    for (auto& s : slots)
    {
        setSmoothingTimes(s.controls, rate);
        s.model.prepare(rate, false);
    }
    fading = holding = false;
    swapPending.exchange(false);
    fadeGain = 1;
    for (auto& s : slots)
        s.model.reset();
    PlayerControlState<T> out;
    if (loadClone(false, out, false))
    {
        // The stored values (a preset's, or the positions before) win over the clone's own.
        // They are not overwritten by the controls held before: a value written to the
        // module state without a change message, or one the player refused, would be lost.
        if (wasLoaded && this->module != nullptr)
            this->module->repaintView();
        snapControlsToParameters();
    }
}

template <typename T>
void belvotrix_player<T>::resetState()
{
    // A change of clone under way lands where it would: the new clone heard at full level.
    bool retick = false;
    if (swapPending.exchange(false) || (fading && fadeStep < T(0)))
    {
        activeIndex = 1 - activeIndex;
        editIndex = activeIndex;
        retick = true;
    }
    fading = holding = false;
    fadeGain = 1;
    // every control's glide ends at its target
    auto& c = slots[static_cast<size_t>(activeIndex)].controls;
    for (const auto& g : glidedControls<T>)
    {
        auto& p = c.*g.member;
        if (p.changed)
        {
            snapTo(p, p.target);
            retick = true;
        }
    }
    if (c.cabSwitch.changed)
    {
        snapTo(c.cabSwitch, c.cabSwitch.target);
        retick = true;
    }
    for (auto& s : slots)
        s.model.reset();
    if (retick)
        controlTick(true);
}

template <typename T>
void belvotrix_player<T>::showPlayerMessage(const juce::String& text)
{
    if (auto* view = this->getViewParent())
        showNotificationMessage(view, text, "Notification message", this->archive);
}

template <typename T>
bool belvotrix_player<T>::loadClone(bool crossfade, PlayerControlState<T>& out, bool updateSkin)
{
    const juce::String ref = stored("cCloneFile").toString();
    setCloneName({});
    cloneCacheContents entry;
    if (! source().find(ref, entry))
    {
        showPlayerMessage("Error. Could not find\n" + ref + "\nin clone cache.");
        return false;
    }
    juce::MemoryBlock bytes;
    if (! source().load(ref, bytes))
    {
        showPlayerMessage("Error. Could not load clone " + ref + "\nThe file may be missing or corrupt.");
        return false;
    }
    qevTQ::imemstream stream(static_cast<const char*>(bytes.getData()), bytes.getSize());
    const int target = 1 - activeIndex;
    auto& slot = slots[static_cast<size_t>(target)];
    loading.exchange(true);
    // The spare model starts anew: the model's reset keeps its FIR and filter histories,
    // and a failed read must leave nothing of an earlier clone behind.
    slot.model.~WHModelA();
    new (&slot.model) qevTQ::WHModelA<T>();
    slot.model.prepare(preparedRate, false);
    const bool ok = slot.model.readCloneModel(stream);
    if (ok)
    {
        if (slot.model.morphEnabled)
            slot.model.prepareMorph(false);
        slot.model.applySettings(false);
        slot.model.loaded = true;
        slot.controls.cloneHasCab = slot.model.settings.cloneHasCab;
        syncControlsFromModel(slot.controls, slot.model);
        out = slot.controls;
        editIndex = target;
    }
    if (ok && crossfade)
    {
        fadeStep = T(-0.01);
        fading = true;
        loading.exchange(false);
    }
    else
    {
        if (! ok)
            slot.model.loaded = false;
        swapPending.exchange(true);
        loading.exchange(false);
        if (! ok)
        {
            showPlayerMessage(
                "Error. Could not load clone " + ref
                + "\nThe file may be corrupt or is no longer compatible with this version of the program.");
            return false;
        }
        activeIndex = target;
        swapPending.exchange(false);
        syncControlsFromModel(slot.controls, slot.model);
        slot.model.loaded = true;
        fading = false;
        editIndex = activeIndex;
    }
    const int cut = entry.cCompositedPath.toLowerCase().indexOf(".sa");
    const juce::String relative = cut >= 0 ? entry.cCompositedPath.substring(0, cut + 3) : entry.cCompositedPath;
    this->sendModuleCommand("load skin location", getSharedFolderPath() + "/clones/" + relative, false, true);
    if (updateSkin)
        this->sendModuleCommand("load skin", entry.cSkin, true, true);
    setCloneName(entry.cName);
    canMorph = entry.bIsRuzudErade;
    const int options[3][3] = { { 1, 1, 1 }, { 0, 1, 1 }, { 2, 2, 0 } };
    if (entry.iCabOptions >= 0 && entry.iCabOptions <= 2)
    {
        enableCabOff = options[entry.iCabOptions][0];
        enableRIR = options[entry.iCabOptions][1];
        enableCabKnob = options[entry.iCabOptions][2];
    }
    cloneLoaded = true;
    return true;
}

template class belvotrix_player<float>;
template class belvotrix_player<double>;

void registerBelvotrixPlayerCircuit(circuitRegistry& registry)
{
    circuitRegistration r;
    r.typeName = "belvotrix_player";
    r.searchText = "belvotrix_player Belvotrix Player";
    r.description = "Belvotrix Player.";
    r.categories.add("Misc");
    r.version = "230301";
    r.createFloat = &createCircuitOf<belvotrix_player<float>>;
    r.createDouble = &createCircuitOf<belvotrix_player<double>>;
    registry.add(r);
}
