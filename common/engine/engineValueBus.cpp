// The engine side of the named-value bus and the engine settings of the preset.
#include "common/archive/sharedfolder.h"
#include "common/circuits/II_circuit.h"
#include "common/circuits/decibels.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include <cmath>

namespace
{
const char* const enableKeys[6] = { "bEnableStompsA", "bEnableAmpsA", "bEnableEffectsA",
                                    "bEnableStompsB", "bEnableAmpsB", "bEnableEffectsB" };
const char* const countKeys[6] = { "iStompsA", "iAmpsA", "iEffectsA", "iStompsB", "iAmpsB", "iEffectsB" };
const char* const anyKeys[6] = { "bStompsA_any", "bAmpsA_any", "bEffectsA_any",
                                 "bStompsB_any", "bAmpsB_any", "bEffectsB_any" };
const double outputFilterHz[7] = { 25, 180, 300, 600, 1000, 4000, 19000 };
const char* const outputFilterType[7] = { "hp", "lsm", "eq", "eq", "eq", "hsm", "lp" };
const double outputFilterQ[7] = { 0.5, 0.5, 0.33, 0.33, 0.33, 0.5, 0.7 };

struct reverbKey
{
    const char* key;
    const char* parameter;
    double fallback;
    bool integer;
};
const reverbKey reverbKeys[6] = { { "global_reverb_time", "fTime", 0.5, false },
                                  { "global_reverb_size", "fSize", 1.0, false },
                                  { "global_reverb_color", "fColor", 20000.0, false },
                                  { "global_reverb_mix", "fMix", 0.3, false },
                                  { "global_reverb_mode", "iMode", 0.0, true },
                                  { "global_reverb_tails", "iTails", 0.0, true } };

// Ranges of the engine values that reach a gain, a ramp, a delay length or an
// integer: a preset, host state or settings file may hold anything.
struct valueRange
{
    const char* key;
    double lo, hi;
};
constexpr double lowestFloat = -3.4028234663852886e38;   // the trims' "off": gain 0
const valueRange valueRanges[] = {
    { "inputadjustdb", lowestFloat, 48.0 },
    { "outputadjustdb", lowestFloat, 48.0 },
    { "chain_mix", 0.0, 1.0 },
    { "chain_a_pan", 0.0, 1.0 },
    { "chain_b_pan", 0.0, 1.0 },
    { "chain_a_delay_ms", 0.0, 50.0 },
    { "chain_b_delay_ms", 0.0, 50.0 },
    { "noisegate", -200.0, 200.0 },
    { "pickup_rms", 0.0, 100.0 },
    { "audition_gain", -200.0, 48.0 },
    { "a_reference", 100.0, 1000.0 },
    { "global_reverb_mix", 0.0, 1.0 },
    { "global_reverb_mode", 0.0, 255.0 },
    { "global_reverb_tails", 0.0, 1.0 },
    { "global_streaming_routing", 0.0, 3.0 },
};

const valueRange* findValueRange(const juce::String& name)
{
    for (const auto& r : valueRanges)
        if (name == r.key)
            return &r;
    if (name.startsWith("outputfilter_") && name.endsWith("_hz"))
    {
        static const valueRange hz { "", 1.0, 100000.0 };
        return &hz;
    }
    if (name.startsWith("outputfilter_") && name.endsWith("_db"))
    {
        static const valueRange db { "", -60.0, 60.0 };
        return &db;
    }
    return nullptr;
}

// Keys whose writes never reach the store step: commands, one-shot actions and
// values that belong to the session, not to the preset.
const char* const unstoredKeys[] = { "LOAD_PRESET_FROM_CURRENT_BANK", "global_streaming_routing",
                                     "global_streaming_routing_mute_toggle", "globalclean", "input_learn",
                                     "output_learn", "outputfilter_reset", "tuner_sound", "tuner_standard",
                                     "a_reference", "audition", "audition_absolute_path", "audition_gain",
                                     "profileamount", "pickupprofileamount", "profilefilename",
                                     "pickupprofilefilename", "profilenow", "pickupprofilenow", "profilenowquick",
                                     "pickupprofilenowquick", "deactivate_kyp", "user_profile_dropdown_save",
                                     "user_profile_dropdown_load", "user_profile_dropdown_delete" };

bool isOn(const juce::var& v) { return static_cast<double>(v) == 1.0; }

float dbToGain(double db) { return static_cast<float>(jdb::toGain(db)); }

// A file name inside a fixed folder: the last path component only; "", "." and ".." refused.
juce::String plainFileName(const juce::String& value)
{
    const juce::String name = value.fromLastOccurrenceOf("/", false, false).fromLastOccurrenceOf("\\", false, false);
    if (name.isEmpty() || name == "." || name == "..")
        return {};
    return name;
}

// A relative path inside the shared data folder: no absolute path, no ".." step.
bool isInsideFolderPath(const juce::String& value)
{
    if (value.isEmpty() || value.startsWithChar('/') || value.startsWithChar('\\') || value.containsChar(':'))
        return false;
    juce::StringArray parts;
    parts.addTokens(value, "/\\", "");
    return ! parts.contains("..");
}

int subChainOfKey(const juce::String& name, const char* const* keys)
{
    for (int i = 0; i < 6; ++i)
        if (name == keys[i])
            return i;
    return -1;
}
} // namespace

bool jcEngine::isCommandKey(const juce::String& name) const
{
    for (const char* k : unstoredKeys)
        if (name == k)
            return true;
    return false;
}

juce::var jcEngine::readSetting(const juce::String& name, const juce::var& fallback)
{
    const juce::ScopedLock sp(locks.processingLock);
    const juce::Identifier id(name);
    return settings.hasProperty(id) ? settings.getProperty(id) : fallback;
}

juce::var jcEngine::getReverbParameter(const char* name, const juce::var& fallback)
{
    const juce::ScopedLock sp(locks.processingLock);
    if (reverb != nullptr)
    {
        juce::var v = reverb->getParameter(name);
        return v.isVoid() ? fallback : v;
    }
    return reverbFallback.getWithDefault(name, fallback);
}

void jcEngine::setReverbParameter(const char* name, const juce::var& value)
{
    const juce::ScopedLock sp(locks.processingLock);
    if (reverb != nullptr)
        reverb->setParameter(name, value, false, true);
    reverbFallback.set(name, value);
}

void jcEngine::setTrim(bool input, double db)
{
    const juce::ScopedLock sp(locks.processingLock);
    trimDb[input ? 0 : 1] = db;
    (input ? inputTrim : outputTrim).setTarget(dbToGain(db), sampleRate);
}

void jcEngine::setChainPan(int chain, double p)
{
    const juce::ScopedLock sp(locks.processingLock);
    panValue[chain] = static_cast<float>(p);
    panGain[chain][0] = static_cast<float>(2.0 * (1.0 - p));
    panGain[chain][1] = static_cast<float>(2.0 * p);
}

void jcEngine::designOutputFilter(int band)
{
    auto& f = outputFilter[band];
    f.sampleRate = sampleRate;
    f.type = outputFilterType[band];
    f.q = outputFilterQ[band];
    f.design();
}

void jcEngine::notifyChainEnableChanged(int chain, int sub)
{
    if (auto* gui = getEngineGUI())
        if (gui->isForChain(chain, sub))
            gui->rebuildChainViews();
}

void jcEngine::finishOutputProfiling(bool openBrowser)
{
    if (! outputStartedHere)
        return;
    {
        const juce::ScopedLock sp(locks.processingLock);
        outputStartedHere = false;
        outputProfiling = false;
    }
    if (openBrowser)
        if (auto* gui = getEngineGUI())
            gui->openOutputProfileBrowser();
}

void jcEngine::finishInputProfiling(bool offerSave)
{
    if (! pickupSaveOffer)
        return;
    {
        const juce::ScopedLock sp(locks.processingLock);
        pickupSaveOffer = false;
        inputProfiling = false;
    }
    if (offerSave)
        if (auto* gui = getEngineGUI())
            gui->offerInputProfileSave();
}

void jcEngine::cancelProfiling(bool input)
{
    const juce::ScopedLock sp(locks.processingLock);
    if (input)
    {
        pickupSaveOffer = false;
        inputProfiling = false;
    }
    else
    {
        outputStartedHere = false;
        outputProfiling = false;
    }
}

void jcEngine::setTunerShown(bool shown)
{
    const juce::ScopedLock sp(locks.processingLock);
    if (shown && ! tuner.tunerActive)
        tuner.buildTunerNoteTable(tuner.reference);
    tuner.tunerActive = shown;
}

void jcEngine::flushLearnedTrims()
{
    static const char* keys[2] = { "inputadjustdb", "outputadjustdb" };
    for (int i = 0; i < 2; ++i)
        if (learnedPending[i].exchange(false))
            setEngineValue(keys[i], learnedDb[i].load(), true, true);
}

juce::var jcEngine::getEngineValue(const juce::String& name)
{
    if (name.isEmpty())
        return {};
    flushLearnedTrims();
    // Values the audio thread writes are read under the processing lock.
    auto stage = [this](auto&& read) {
        const juce::ScopedLock sp(locks.processingLock);
        return juce::var(read());
    };

    // routing, presets and global state
    if (name == "global_streaming_routing")
        return stage([this] { return routingMode; });
    if (name == "global_streaming_routing_mute")
        return stage([this] { return routingMode == 2 ? 1 : 0; });
    if (name == "global_streaming_routing_mute_notification")
        return stage([this] { return routingMode == 2 ? juce::String("Global mute is currently active.") : juce::String(); });
    if (name == "globalclean")
        return stage([this] { return routingMode == 1 ? 1 : 0; });
    if (name == "gigmode")
    {
        auto* gui = getEngineGUI();
        return gui != nullptr ? gui->getGigModeState() : 0;
    }

    // chains
    if (const int s = subChainOfKey(name, enableKeys); s >= 0)
    {
        const juce::ScopedLock sv(locks.valueLock);
        return chainEnabled[s] ? 1 : 0;
    }
    if (const int s = subChainOfKey(name, countKeys); s >= 0)
        return getModuleCount(s / 3, s % 3);
    if (const int s = subChainOfKey(name, anyKeys); s >= 0)
        return getModuleCount(s / 3, s % 3) > 0 ? 1 : 0;
    if (name == "chains_enabled")
    {
        const juce::ScopedLock sv(locks.valueLock);
        return ! activeLists[0].isEmpty() && ! activeLists[1].isEmpty() ? 1 : 0;
    }
    if (name == "chain_mix")
        return readSetting(name, 0.5);
    if (name == "chain_b_invert")
        return readSetting(name, 0);
    if (name == "chain_a_delay_ms" || name == "chain_b_delay_ms")
        return readSetting(name, 0);
    if (name == "chain_a_pan" || name == "chain_b_pan")
        return readSetting(name, 0.5);

    // input and output stages
    if (name == "monoize")
        return readSetting(name, 1);
    if (name == "inputadjustdb" || name == "outputadjustdb" || name == "noisegate")
        return readSetting(name, 0);
    if (name == "noisegate_opened_coeff")
        return stage([this] { return gateEnabled ? gateGain[0] : 1.0; });
    if (name == "noisegate_closed_coeff")
        return stage([this] { return gateEnabled ? 1.0 - gateGain[0] : 0.0; });
    if (name == "pickup_rms_enabled")
        return readSetting(name, pickupEnabled ? 1 : 0);
    if (name == "pickup_rms")
    {
        if (! readSetting(name, {}).isVoid())
            return readSetting(name, 1.0000515);
        const double v = readSettingDouble("default_pickup_rms", 1.0000515);
        {
            const juce::ScopedLock sp(locks.processingLock);
            settings.setProperty("pickup_rms", v, nullptr);
            pickupGain = pickupEnabled ? static_cast<float>(v * 1.4144271570014144) : 1.0f;
        }
        return readSetting(name, 1.0000515);
    }
    if (name == "save_pickup_rms_default" || name == "load_pickup_rms_default")
        return 0;
    if (name == "input_learn")
        return stage([this] { return learnCountdown[0] > 0 ? 1 : 0; });
    if (name == "output_learn")
        return stage([this] { return learnCountdown[1] > 0 ? 1 : 0; });

    // read-outs
    if (name == "cpuusage")
    {
        juce::MemoryBlock block;
        const juce::SpinLock::ScopedLockType sl(statisticsLock);
        block.setSize(sizeof(float) * static_cast<size_t>(cpuCount));
        auto* out = static_cast<float*>(block.getData());
        const int first = (cpuWrite - cpuCount + cpuRingCapacity) % cpuRingCapacity;
        for (int i = 0; i < cpuCount; ++i)
            out[i] = cpuRing[static_cast<size_t>((first + i) % cpuRingCapacity)];
        cpuCount = 0;
        return block;
    }
    if (name == "audio_is_streaming")
        return isAudioRunning() && sampleRate > 0 ? 1 : 0;
    if (name == "daclevel")
        return stage([this] { return inputPeakRaw; });
    if (name == "dacdb")
        return stage([this] { return linearToDb(inputPeakRaw); });
    if (name == "inputlevel")
        return stage([this] { return inputLevel; });
    if (name == "inputlevel_nosmoothed")
        return stage([this] { return inputLevelUnsmoothed; });
    if (name == "inputdb")
    {
        const float level = stage([this] { return inputLevel; });
        return level != 0.0f && isAudioRunning() ? juce::var(linearToDb(level)) : juce::var::undefined();
    }
    if (name == "outputlevel")
        return stage([this] { return outputLevel; });
    if (name == "outputdb")
    {
        const float level = stage([this] { return outputLevel; });
        return level != 0.0f && isAudioRunning() ? juce::var(linearToDb(level)) : juce::var::undefined();
    }
    if (name == "limitingamount")
    {
        const juce::ScopedLock sp(locks.processingLock);
        if (std::abs(limitingAmount) < 1e-20f)
            limitingAmount = 0.0f;
        return limitingAmount;
    }
    if (name == "compression_current_db")
    {
        const juce::ScopedLock sp(locks.processingLock);
        return compressor.getGainReductionDb();
    }

    // output equaliser
    if (name == "outputfilter_enable")
        return readSetting(name, 0);
    for (int b = 0; b < 7; ++b)
        if (name == "outputfilter_" + juce::String(b) + "_hz")
            return readSetting(name, outputFilterHz[b]);
    for (int b = 1; b < 6; ++b)
        if (name == "outputfilter_" + juce::String(b) + "_db")
            return readSetting(name, 0);

    // output compressor
    if (name == "compression_attack_ms")
        return readSetting(name, 20);
    if (name == "compression_threshold")
        return readSetting(name, 0.08);
    if (name == "compression_gain_db")
        return readSetting(name, 4);
    if (name == "compression_bass_hz")
        return readSetting(name, 85);
    if (name == "compression_amount" || name == "compression_enable")
        return readSetting(name, 0);

    // engine reverb
    if (name == "global_reverb_enable")
        return stage([this] { return reverbEnabled ? 1 : 0; });
    for (const auto& k : reverbKeys)
        if (name == k.key)
        {
            const juce::var v = getReverbParameter(k.parameter, k.fallback);
            return k.integer ? juce::var(static_cast<int>(v)) : juce::var(static_cast<double>(v));
        }

    // tuner
    if (name == "tuner_standard")
        return tuner.standardName;
    if (name == "a_reference")
        return tuner.reference;
    if (name.startsWith("tuner_"))
    {
        const juce::ScopedLock tunerLock(locks.processingLock);
        const bool tunerLive = tuner.tunerActive && isAudioRunning();
        if (name == "tuner_frequency")
            return tunerLive ? tuner.getFrequency() : 1.0;
        if (name == "tuner_cents")
            return tunerLive ? tuner.getCents() : 0.0;
        if (name == "tuner_note")
            return tunerLive ? tuner.getNoteName() : juce::String("...");
        if (name == "tuner_lock" || name == "tuner_cents_visibility")
            return tuner.tunerActive ? tuner.getLock() : 0.0;
    }

    // audition
    if (name == "audition")
        return stage([this] { return hasAuditionPlayer() ? 1 : 0; });
    if (name == "audition_gain")
        return auditionGainDb;
    if (name == "auditionenabled")
        return isAudioRunning() ? 1 : 0;

    // KYP profiles: "profile..." the output matcher, "pickupprofile..." the input matcher
    const bool pickup = name.startsWith("pickupprofile");
    if (pickup || name.startsWith("profile"))
    {
        const juce::String key = pickup ? name.substring(6) : name;
        jEngineMatcher* m = matcherFor(pickup);
        if (key == "profileenable")
            return m != nullptr && m->isMatchActive() ? 1 : 0;
        if (key == "profileamount")
            return pickup ? inputProfileAmount : outputProfileAmount;
        if (key == "profilefilename")
            return m != nullptr ? m->getFilterName() : juce::String();
        if (key == "profilehasloadedprofiles")
            return m != nullptr && m->hasOutputAnalyser() && m->hasInputAnalyser() ? 1 : 0;
        if (key == "profilenow" || key == "profilenowquick")
            return 0;
        if (key == "profilenowquickenabled")
            return m != nullptr && m->hasInputAnalyser() ? 1 : 0;
        if (key == "profileprogress_status")
            return m != nullptr && m->hasInputAnalyser() ? m->getProgressStatus() : 2;
        if (key == "profileprogress")
        {
            if (sampleRate <= 0.0f)
                return 1;
            if (m == nullptr || ! m->hasInputAnalyser())
                return 0.0;
            const double p = m->getProgress();
            if (p < 1.0)
                return p;
            engineOperation op(locks);
            m->computeMatch(pickup ? inputProfileAmount : outputProfileAmount, &locks.processingLock,
                            editorRef.getComponent());
            m->setEnabled(true);
            (pickup ? inputProfiling : outputProfiling) = false;
            return 2;
        }
    }
    if (name == "OM_LOW")
        return omLow;
    if (name == "OM_MID")
        return omMid;
    if (name == "OM_HIGH")
        return omHigh;
    if (name == "IM_LOW")
        return imLow;
    if (name == "IM_MID")
        return imMid;
    if (name == "IM_HIGH")
        return imHigh;
    if (name == "IM_LPF")
        return imLpf;
    if (name == "user_profile_description_recent")
        return inputMatcher != nullptr ? inputMatcher->getDescription() : juce::String();

    // "globalmute", "globalmutenotification" and every other name: the settings property
    return readSetting(name, {});
}

bool jcEngine::setEngineValue(const juce::String& name, const juce::var& value, bool store, bool overwrite)
{
    if (name.isEmpty())
        return false;
    const juce::Identifier id(name);

    // While a preset is applied, only values the preset stores take effect: its
    // tree may come from anywhere and must not fire commands.
    const bool command = isCommandKey(name);
    if (applyingPreset
        && (command || name == "save_pickup_rms_default" || name == "load_pickup_rms_default"))
    {
        const juce::ScopedLock sp(locks.processingLock);
        settings.removeProperty(id, nullptr);
        return true;
    }

    if (name == "LOAD_PRESET_FROM_CURRENT_BANK")
    {
        // Loaded on the message thread later: this may run on the parameter thread,
        // and waiting here for the message thread could deadlock against it.
        const int position = static_cast<int>(value);
        auto flag = alive;
        juce::MessageManager::callAsync([this, flag, position] {
            if (flag->load())
                loadPresetFromCurrentBank(position);
        });
        return true;
    }

    // A number that is not finite is refused whole; a ranged key is clamped.
    juce::var checked = value;
    if (value.isDouble() || value.isInt() || value.isInt64() || value.isString())
    {
        const auto* range = findValueRange(name);
        if (value.isDouble() || range != nullptr)
        {
            const double d = static_cast<double>(value);
            if (! std::isfinite(d))
                return false;
            if (range != nullptr && (d < range->lo || d > range->hi))
                checked = juce::jlimit(range->lo, range->hi, d);
        }
    }
    return applyEngineValue(name, checked, store, overwrite, command);
}

bool jcEngine::applyEngineValue(const juce::String& name, const juce::var& value, bool store, bool overwrite,
                                bool command)
{
    const juce::Identifier id(name);
    wakeActiveModules();

    bool result = true;
    bool reachStore = ! command;
    const double v = static_cast<double>(value);

    if (name == "global_streaming_routing")
    {
        const juce::ScopedLock sp(locks.processingLock);
        routingMode = static_cast<int>(value);
        if (processor != nullptr && (routingMode == 2 || routingMode == 0))
            processor->setMuteIndicator(routingMode == 2);
    }
    else if (name == "global_streaming_routing_mute_toggle")
    {
        const juce::ScopedLock sp(locks.processingLock);
        routingMode = routingMode == 2 ? 0 : 2;
        if (processor != nullptr)
            processor->setMuteIndicator(routingMode == 2);
    }
    else if (name == "globalclean")
    {
        const juce::ScopedLock sp(locks.processingLock);
        if (isOn(value))
            routingMode = 1;
        else
        {
            routingMode = 0;
            if (processor != nullptr)
                processor->setMuteIndicator(false);
        }
    }
    else if (name == "tempoChanged")
    {
        if (processor != nullptr)
            processor->setTempo(static_cast<float>(v));
    }
    else if (const int s = subChainOfKey(name, enableKeys); s >= 0)
    {
        bool changed;
        {
            const juce::ScopedLock sp(locks.processingLock);
            const juce::ScopedLock sv(locks.valueLock);
            changed = chainEnabled[s] != isOn(value);
            chainEnabled[s] = isOn(value);
            if (changed)
                rebuildActiveListsLocked();
        }
        if (changed)
            notifyChainEnableChanged(s / 3, s % 3);
    }
    else if (name == "chain_mix")
    {
        const juce::ScopedLock sp(locks.processingLock);
        chainWeight[1] = static_cast<float>(v);
        chainWeight[0] = static_cast<float>(1.0 - v);
    }
    else if (name == "chain_b_invert")
    {
        const juce::ScopedLock sp(locks.processingLock);
        chainBInverted = isOn(value);
    }
    else if (name == "chain_a_delay_ms" || name == "chain_b_delay_ms")
    {
        const juce::ScopedLock sp(locks.processingLock);
        delays[name == "chain_a_delay_ms" ? 0 : 1].setDelayMs(v);
    }
    else if (name == "chain_a_pan" || name == "chain_b_pan")
        setChainPan(name == "chain_a_pan" ? 0 : 1, v);
    else if (name == "monoize")
    {
        const juce::ScopedLock sp(locks.processingLock);
        monoize = isOn(value);
    }
    else if (name == "inputadjustdb" || name == "outputadjustdb")
        setTrim(name == "inputadjustdb", v);
    else if (name == "noisegate")
    {
        const juce::ScopedLock sp(locks.processingLock);
        setNoiseGate(v);
    }
    else if (name == "pickup_rms_enabled")
    {
        const bool on = isOn(value);
        if (on != pickupEnabled)
        {
            const double rms = static_cast<double>(readSetting("pickup_rms", 1.0000515));
            const juce::ScopedLock sp(locks.processingLock);
            pickupEnabled = on;
            pickupGain = on ? static_cast<float>(rms * 1.4144271570014144) : 1.0f;
        }
    }
    else if (name == "pickup_rms")
    {
        const juce::ScopedLock sp(locks.processingLock);
        pickupGain = pickupEnabled ? static_cast<float>(v * 1.4144271570014144) : 1.0f;
    }
    else if (name == "save_pickup_rms_default")
        writeSettingString("default_pickup_rms", readSetting("pickup_rms", 2.829).toString());
    else if (name == "load_pickup_rms_default")
        setEngineValue("pickup_rms", readSettingDouble("default_pickup_rms", 1.0000515), true, true);
    else if (name == "input_learn" || name == "output_learn")
    {
        const int which = name == "input_learn" ? 0 : 1;
        const juce::ScopedLock sp(locks.processingLock);
        if (sampleRate > 0 && isAudioRunning() && learnCountdown[which] <= 0)
        {
            learnPeak[which] = 0.0f;
            learnCountdown[which] = static_cast<int>(5.0f * sampleRate);
        }
        else
            learnCountdown[which] = 0;
    }
    else if (name == "outputfilter_enable")
    {
        const juce::ScopedLock sp(locks.processingLock);
        outputFilterEnabled = isOn(value);
    }
    else if (name.startsWith("outputfilter_") && (name.endsWith("_hz") || name.endsWith("_db")))
    {
        const int band = name.substring(13, 14).getIntValue();
        const bool hz = name.endsWith("_hz");
        if (band >= 0 && band < 7 && (hz || (band >= 1 && band <= 5)))
        {
            const juce::ScopedLock sp(locks.processingLock);
            auto& f = outputFilter[band];
            if (hz && f.frequency != v)
            {
                f.frequency = v;
                designOutputFilter(band);
            }
            else if (! hz && f.gainDb != v)
            {
                f.gainDb = v;
                designOutputFilter(band);
            }
        }
    }
    else if (name == "outputfilter_reset")
    {
        for (int b = 0; b < 7; ++b)
            resetEngineValue("outputfilter_" + juce::String(b) + "_hz");
        for (int b = 1; b < 6; ++b)
            resetEngineValue("outputfilter_" + juce::String(b) + "_db");
    }
    else if (name.startsWith("compression_"))
    {
        const juce::ScopedLock sp(locks.processingLock);
        auto& c = compressorValues;
        const float f = static_cast<float>(v);
        if (name == "compression_attack_ms")
        {
            c.attackMs = f;
            compressor.setAttackMs(f);
        }
        else if (name == "compression_threshold")
        {
            c.drive = f;
            compressor.setDrive(f);
        }
        else if (name == "compression_gain_db")
        {
            c.gainDb = f;
            compressor.setOutputGainDb(f);
        }
        else if (name == "compression_bass_hz")
        {
            c.bassHz = f;
            compressor.setDetectorHz(f);
        }
        else if (name == "compression_amount")
        {
            c.amount = f;
            compressor.setCellResistance(f);
        }
        else if (name == "compression_enable")
        {
            c.active = isOn(value);
            compressor.setActive(c.active);
        }
    }
    else if (name == "global_reverb_enable")
    {
        const juce::ScopedLock sp(locks.processingLock);
        const bool on = isOn(value);
        if (on && ! reverbEnabled && reverb != nullptr)
            reverb->updateFromParameters();
        reverbEnabled = on;
    }
    else if (name.startsWith("global_reverb_"))
    {
        for (const auto& k : reverbKeys)
            if (name == k.key)
            {
                if (name == "global_reverb_mix")
                {
                    const juce::ScopedLock sp(locks.processingLock);
                    reverbMix = static_cast<float>(v);
                }
                setReverbParameter(k.parameter, k.integer ? juce::var(static_cast<int>(v)) : juce::var(v));
            }
    }
    else if (name == "tuner_standard")
    {
        const juce::ScopedLock sp(locks.processingLock);
        tuner.standardName = value.toString();
    }
    else if (name == "a_reference")
    {
        const juce::ScopedLock sp(locks.processingLock);
        tuner.buildTunerNoteTable(v);
    }
    else if (name == "audition" || name == "audition_absolute_path")
    {
        juce::File file;
        const juce::String text = value.toString();
        if (name == "audition")
        {
            if (isInsideFolderPath(text))
                file = juce::File(getSharedFolderPath() + "/" + text);
        }
        else if (juce::File::isAbsolutePath(text))
            file = juce::File(text);
        const bool same = audition != nullptr && ! audition->finished && file != juce::File()
                          && audition->path == file.getFullPathName();
        if (text.isEmpty() || same)
            replaceAuditionPlayer(nullptr);
        else if (file != juce::File() && isAudioRunning() && sampleRate > 0)
            makeAuditionPlayer(file);
    }
    else if (name == "audition_gain")
    {
        const juce::ScopedLock sp(locks.processingLock);
        auditionGainDb = v;
        auditionGain = dbToGain(v);
    }
    else if (name.startsWith("profile") || name.startsWith("pickupprofile"))
    {
        const bool pickup = name.startsWith("pickupprofile");
        const juce::String key = pickup ? name.substring(6) : name;
        jEngineMatcher* m = matcherFor(pickup);
        double& amount = pickup ? inputProfileAmount : outputProfileAmount;
        bool& measuring = pickup ? inputProfiling : outputProfiling;
        if (key == "profileenable")
        {
            const juce::ScopedLock sp(locks.processingLock);
            if (m != nullptr)
                m->setEnabled(isOn(value));
        }
        else if (key == "profileamount")
        {
            amount = v;
            if (m != nullptr)
                m->computeMatch(amount, &locks.processingLock, editorRef.getComponent());
        }
        else if (key == "profilefilename")
        {
            if (m != nullptr)
                m->loadTarget(value.toString(), sampleRate);
        }
        else if (key == "profilenow")
        {
            engineOperation op(locks);
            if (sampleRate > 0 && m != nullptr)
            {
                m->startMeasuring(sampleRate);
                measuring = true;
                if (pickup)
                    pickupSaveOffer = isOn(value);
                else
                    outputStartedHere = true;
                if (auto* gui = getEngineGUI())
                    gui->openProfilingProgress(pickup ? "Profiling sound of guitar..." : "Profiling sound of preset...",
                                               pickup ? "pickupprofilecancel" : "profilecancel",
                                               pickup ? "pickupprofileprogress" : "profileprogress", pickup);
            }
            else
                measuring = false;
        }
        else if (key == "profilenowquick")
        {
            engineOperation op(locks);
            if (m != nullptr && m->hasInputAnalyser())
            {
                measuring = false;
                m->computeMatch(amount, &locks.processingLock, editorRef.getComponent());
                m->setEnabled(true);
            }
        }
    }
    else if (name == "OM_LOW" || name == "OM_MID" || name == "OM_HIGH" || name == "IM_LOW" || name == "IM_MID"
             || name == "IM_HIGH" || name == "IM_LPF")
    {
        const juce::ScopedLock sp(locks.processingLock);
        auto setGain = [this](genfilter<float>& f, double db) {
            if (f.gainDb != db)
            {
                f.gainDb = db;
                f.sampleRate = sampleRate;
                f.design();
            }
        };
        if (name == "OM_LOW")
        {
            omLow = v;
            setGain(outputEq[0], v);
            setGain(outputEq[1], 0.33 * v);
        }
        else if (name == "OM_MID")
        {
            omMid = v;
            setGain(outputEq[2], 0.5 * v);
        }
        else if (name == "OM_HIGH")
        {
            omHigh = v;
            setGain(outputEq[3], 0.5 * v);
            setGain(outputEq[4], 0.5 * v);
        }
        else if (name == "IM_LOW")
        {
            imLow = v;
            setGain(inputEq[0], 0.66 * v);
            setGain(inputEq[1], 0.33 * v);
        }
        else if (name == "IM_MID")
        {
            imMid = v;
            setGain(inputEq[2], 0.5 * v);
        }
        else if (name == "IM_HIGH")
        {
            imHigh = v;
            setGain(inputEq[3], 0.5 * v);
            setGain(inputEq[4], 0.5 * v);
        }
        else
        {
            imLpf = v;
            if (inputEq[5].frequency != v)
            {
                inputEq[5].frequency = v;
                inputEq[5].sampleRate = sampleRate;
                inputEq[5].design();
            }
        }
    }
    else if (name == "deactivate_kyp")
    {
        engineOperation op(locks);
        if (auto* m = matcherFor(v == 0.0))
            m->deactivate();
    }
    else if (name == "user_profile_dropdown_save")
    {
        const juce::String text = value.toString();
        const juce::String profileName = plainFileName(text.upToFirstOccurrenceOf("|", false, false));
        engineOperation op(locks);
        if (profileName.isNotEmpty() && inputMatcher != nullptr)
            inputMatcher->saveUserProfile(profileName, text.fromFirstOccurrenceOf("|", false, false));
    }
    else if (name == "user_profile_dropdown_load")
    {
        const juce::String profileName = plainFileName(value.toString());
        engineOperation op(locks);
        if (profileName.isNotEmpty() && inputMatcher != nullptr && inputMatcher->loadUserProfile(profileName))
            inputMatcher->computeMatch(inputProfileAmount, &locks.processingLock, editorRef.getComponent());
    }
    else if (name == "user_profile_dropdown_delete")
    {
        const juce::String text = value.toString();
        result = false;
        if (text.isNotEmpty() && ! text.containsAnyOf("/\\") && text != ".." && text != "."
            && getSharedFolderPath().isNotEmpty())
        {
            engineOperation op(locks);
            result = juce::File(getSharedFolderPath() + "/profiles/user_saves/" + text + ".xml").deleteFile();
        }
    }

    if (! reachStore)
    {
        const juce::ScopedLock sp(locks.processingLock);
        settings.removeProperty(id, nullptr);
        return result;
    }
    if (store)
    {
        const juce::ScopedLock sp(locks.processingLock);
        if (overwrite || ! settings.hasProperty(id))
            settings.setProperty(id, value, nullptr);
        ++presetChangeCounter;
        presetModified = true;
    }
    return result;
}

void jcEngine::resetEngineValue(const juce::String& name)
{
    {
        const juce::ScopedLock sp(locks.processingLock);
        settings.removeProperty(juce::Identifier(name), nullptr);
    }
    setEngineValue(name, getEngineValue(name), true, false);
}

void jcEngine::applyQueuedChange(jcModule* module, const juce::String& name, const juce::var& value, bool flag)
{
    if (name == "LOAD_PRESET_FROM_CURRENT_BANK")
    {
        setEngineValue(name, value, false, true);
        return;
    }
    if (! containsModule(module))
        return;
    if (name == "modulemetachanged")
        relinkModuleValues(module);
    else if (name == "modulemetarequest")
        relinkModuleValues(nullptr);
    else
        ops().setParameter(*module, name, value, flag);
}

void jcEngine::resetEngineSettings()
{
    {
        const juce::ScopedLock sp(locks.processingLock);
        tuner.tunerActive = false;
        tuner.buildTunerNoteTable(tuner.reference);
        gateEnabled = false;
        outputProfiling = inputProfiling = false;
        inputProfileAmount = outputProfileAmount = 1.0;
        auditionGainDb = 0.0;
        auditionGain = 1.0f;
        settings = juce::ValueTree("preset");
        settings.setProperty("version", 402, nullptr);
        {
            const juce::ScopedLock st(presetTextLock);
            presetDisplayText = "New preset^Not yet saved to Preset Manager";
        }
        presetKnown = false;
        omLow = omMid = omHigh = imLow = imMid = imHigh = 0.0;
        imLpf = 15000.0;
        for (auto& e : chainEnabled)
            e = true;
        pickupEnabled = false;
        pickupGain = 1.0f;
    }
    rebuildActiveLists();

    static const char* const resetList[] = {
        "bEnableStompsA", "bEnableStompsB", "bEnableAmpsA", "bEnableAmpsB", "bEnableEffectsA", "bEnableEffectsB",
        "monoize", "pickup_rms", "pickup_rms_enabled", "inputadjustdb", "outputadjustdb", "noisegate",
        "chain_mix", "chain_b_invert", "chain_a_pan", "chain_b_pan", "chain_a_delay_ms", "chain_b_delay_ms",
        "outputfilter_enable", "outputfilter_1_db", "outputfilter_2_db", "outputfilter_3_db", "outputfilter_4_db",
        "outputfilter_5_db", "outputfilter_0_hz", "outputfilter_1_hz", "outputfilter_2_hz", "outputfilter_3_hz",
        "outputfilter_4_hz", "outputfilter_5_hz", "outputfilter_6_hz", "compression_threshold",
        "compression_bass_hz", "compression_gain_db", "compression_amount", "compression_enable",
        "compression_attack_ms", "global_reverb_enable", "global_reverb_time", "global_reverb_size",
        "global_reverb_color", "global_reverb_mix", "global_reverb_mode", "global_reverb_tails"
    };
    for (const char* key : resetList)
    {
        if (juce::String(key) == "global_reverb_enable")
        {
            const juce::ScopedLock sp(locks.processingLock);
            reverbEnabled = false;
        }
        setEngineValue(key, getEngineValue(key), true, false);
    }

    {
        const juce::ScopedLock sp(locks.processingLock);
        learnCountdown[0] = learnCountdown[1] = 0;
        limiterEnabled = true;
        limiterGain = 1.0f;
        limiterLevel = 1.0f;
        limiterDecay = 0.0f;
        limitingAmount = 0.0f;
        lastBlockSize = 0;
        inputPeakRaw = inputLevel = inputLevelUnsmoothed = 0.0f;
        outputLevel = 0.0f;
        presetChangeCounter = 1;
        presetModified = false;
    }
}
