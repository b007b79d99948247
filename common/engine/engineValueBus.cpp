// The engine side of the named-value bus and the engine settings of the preset.
#include "common/archive/sharedfolder.h"
#include "common/circuits/II_circuit.h"
#include "common/circuits/decibels.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include <cmath>

namespace
{
// The three key tables share one order: the index is chain x 3 + sub-chain, with stomps 0, amps 1
// and effects 2. "bEnableAmpsB" is at 4, which the handlers split into chain 4 / 3 = 1 and
// sub-chain 4 % 3 = 1. Reordering one table would make its keys act on the wrong sub-chain.
const char* const enableKeys[6] = { "bEnableStompsA", "bEnableAmpsA", "bEnableEffectsA",
                                    "bEnableStompsB", "bEnableAmpsB", "bEnableEffectsB" };
const char* const countKeys[6] = { "iStompsA", "iAmpsA", "iEffectsA", "iStompsB", "iAmpsB", "iEffectsB" };
const char* const anyKeys[6] = { "bStompsA_any", "bAmpsA_any", "bEffectsA_any",
                                 "bStompsB_any", "bAmpsB_any", "bEffectsB_any" };
// The three output filter arrays are indexed by band. The frequencies are what a read gives for an
// unset "_hz" key; type and q are fixed per band and set again at each design. Bands 0 and 6 have
// no "_db" key.
const double outputFilterHz[7] = { 25, 180, 300, 600, 1000, 4000, 19000 };
const char* const outputFilterType[7] = { "hp", "lsm", "eq", "eq", "eq", "hsm", "lp" };
const double outputFilterQ[7] = { 0.5, 0.5, 0.33, 0.33, 0.33, 0.5, 0.7 };

// Joins a bus key to the parameter name the reverb uses. integer makes both reading and writing
// convert to int; fallback is what a read gives when no value is held for the parameter.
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
// Matched by exact name and applied in setEngineValue before a handler sees the value. The limits
// keep the later arithmetic in bounds: chain_mix 1.7 becomes 1.0, since setChainMix would
// otherwise compute a weight of 1 - 1.7 = -0.7 for chain A.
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

// Returns a pointer to static data, or null when the key has no range and its value is passed on
// unclamped. The output filter keys are matched by prefix and suffix, so one range serves all
// bands; those two ranges leave key empty because the caller reads only lo and hi.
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

// Only a value equal to 1 counts as on. A bool true converts to 1.0, while 0.5, 2 and the text
// "true" are all off.
bool isOn(const juce::var& v) { return static_cast<double>(v) == 1.0; }

float dbToGain(double db) { return static_cast<float>(jdb::toGain(db)); }

// A file name inside a fixed folder: the last path component only; "", "." and ".." refused.
juce::String plainFileName(const juce::String& value)
{
    // When a separator is absent the call returns the whole string, so plain names pass through.
    // "a/b" becomes "b", and "tone/" becomes empty and is refused.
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
    // Whole components are compared, so "sounds/../x" is refused while "a..b" passes. The colon
    // test above also turns away drive letters.
    juce::StringArray parts;
    parts.addTokens(value, "/\\", "");
    return ! parts.contains("..");
}

// keys must point to six entries. The handlers use the result as an index without testing for -1,
// which holds because their table row has already matched the same key list.
int subChainOfKey(const juce::String& name, const char* const* keys)
{
    for (int i = 0; i < 6; ++i)
        if (name == keys[i])
            return i;
    return -1;
}
} // namespace

// setEngineValue uses the answer twice: to ignore such keys while a preset is applied, and to tell
// applyEngineValue to run the handler but drop the property instead of storing it.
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
    // The live reverb is asked first, and reverbFallback only when no reverb exists. A live reverb
    // that answers void leads straight to the caller's fallback, without a look at reverbFallback.
    const juce::ScopedLock sp(locks.processingLock);
    if (reverb != nullptr)
    {
        juce::var v = reverb->getParameter(name);
        return v.isVoid() ? fallback : v;
    }
    return reverbFallback.getWithDefault(name, fallback);
}

// reverbFallback is written even when a reverb exists, so the last value set through here can
// still be read once reverb is null.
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

// p runs from 0 to 1 and the two gains add up to 2: 0.5 gives 1 and 1, 0.25 gives 1.5 and 0.5, 0
// gives 2 and 0. The range table keeps p inside 0 to 1 for bus writes, so neither gain goes
// negative.
void jcEngine::setChainPan(int chain, double p)
{
    const juce::ScopedLock sp(locks.processingLock);
    panValue[chain] = static_cast<float>(p);
    panGain[chain][0] = static_cast<float>(2.0 * (1.0 - p));
    panGain[chain][1] = static_cast<float>(2.0 * p);
}

// Frequency and gain must already be in the filter; this adds the rate and the band's fixed type
// and q, then designs it. setOutputFilterBand calls it with processingLock held. band is not
// checked here.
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

// Acts once per run: "profilenow" sets outputStartedHere and the first call here clears it, so a
// repeated call returns at once. The flags are cleared in an inner scope so that this lock is
// released before the GUI is called.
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

// The input side depends on pickupSaveOffer, which "pickupprofilenow" sets only for a value of 1.
// For a run started with another value this returns early and leaves inputProfiling alone.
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

// Clearing the start flags makes a later finishOutputProfiling or finishInputProfiling return
// early, so a cancelled run opens no browser and offers no save. The matcher itself is not
// touched.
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

// The note table is rebuilt only on the change from hidden to shown, before tunerActive lets the
// feed use it. Both steps happen under one lock, so block processing that holds the same lock
// can't meet a half-written table.
void jcEngine::setTunerShown(bool shown)
{
    const juce::ScopedLock sp(locks.processingLock);
    if (shown && ! tuner.tunerActive)
        tuner.buildTunerNoteTable(tuner.reference);
    tuner.tunerActive = shown;
}

// exchange takes the pending flag and clears it in one step, so a learned trim is applied once. It
// goes through setEngineValue, which clamps it, sets the gain and stores it in the preset.
// getEngineValue calls this first, so a learned result reaches the settings at the next read of a
// named value.
void jcEngine::flushLearnedTrims()
{
    static const char* keys[2] = { "inputadjustdb", "outputadjustdb" };
    for (int i = 0; i < 2; ++i)
        if (learnedPending[i].exchange(false))
            setEngineValue(keys[i], learnedDb[i].load(), true, true);
}

// The value bus's dispatch: per direction a table from key to a named handler, tried in
// order, so a key that two rows could match goes to the first. Keys are compared in
// place (exact names, prefixes, the sub-chain key families); no string is built.
struct jcEngine::valueHandlers
{
    enum class keyMatch
    {
        exact,
        prefix,
        custom
    };

    // One write on its way through a handler. The references point to applyEngineValue's
    // arguments, so it must not outlive that call. v is the value converted to double, 0 for text
    // that is no number; result is what the caller gets back and starts as true.
    struct write
    {
        const juce::String& name;
        const juce::var& value;
        double v;
        bool result;
    };

    struct setter
    {
        const char* key;   // the name, or its prefix; unused for custom rows
        keyMatch match;
        bool (*matches)(const juce::String& name);   // custom rows
        void (*apply)(jcEngine& e, write& w);
    };

    // A getter answers true with out set, or false to let the later rows try.
    struct getter
    {
        const char* key;
        keyMatch match;
        bool (*matches)(const juce::String& name);
        bool (*read)(jcEngine& e, const getter& row, const juce::String& name, juce::var& out);
        double fallback;   // settings rows: the value of an unset key
        bool integer;      // ... held as an int
    };

    // Exact and prefix rows hold a null matches pointer, so the pointer is called for custom rows
    // only. A name equal to the prefix itself also matches a prefix row.
    template <typename Row>
    static bool matches(const Row& row, const juce::String& name)
    {
        switch (row.match)
        {
            case keyMatch::exact: return name == row.key;
            case keyMatch::prefix: return name.startsWith(row.key);
            case keyMatch::custom: return row.matches(name);
        }
        return false;
    }

    static const setter setters[];
    static const getter getters[];

    // ---- key families
    static bool isEnableKey(const juce::String& name) { return subChainOfKey(name, enableKeys) >= 0; }
    static bool isCountKey(const juce::String& name) { return subChainOfKey(name, countKeys) >= 0; }
    static bool isAnyKey(const juce::String& name) { return subChainOfKey(name, anyKeys) >= 0; }
    static bool isOutputFilterBandKey(const juce::String& name)
    {
        return name.startsWith("outputfilter_") && (name.endsWith("_hz") || name.endsWith("_db"));
    }
    // "outputfilter_<b>_hz" for b 0 to 6 and "outputfilter_<b>_db" for b 1 to 5: -1 otherwise.
    static int outputFilterBandOf(const juce::String& name, bool hz)
    {
        // "outputfilter_" has 13 characters, so a valid key has 13 + 1 + 3 = 17 and its digit at
        // index 13: "outputfilter_3_db" gives 3. A character that is no digit falls outside both
        // band ranges and gives -1.
        if (name.length() != 17 || ! name.startsWith("outputfilter_") || ! name.endsWith(hz ? "_hz" : "_db"))
            return -1;
        const int b = static_cast<int>(name[13]) - '0';
        const bool inRange = hz ? (b >= 0 && b < 7) : (b >= 1 && b < 6);
        return inRange ? b : -1;
    }
    static bool isOutputFilterHzKey(const juce::String& name) { return outputFilterBandOf(name, true) >= 0; }
    static bool isOutputFilterDbKey(const juce::String& name) { return outputFilterBandOf(name, false) >= 0; }

    // ---- setters: routing and global state
    static void setStreamingRouting(jcEngine& e, write& w)
    {
        const juce::ScopedLock sp(e.locks.processingLock);
        e.routingMode = static_cast<int>(w.value);
        // Mode 2 is the global mute and mode 1 is what "globalclean" reports. The mute indicator
        // is set for modes 0 and 2 only; other modes leave it as it was.
        if (e.processor != nullptr && (e.routingMode == 2 || e.routingMode == 0))
            e.processor->setMuteIndicator(e.routingMode == 2);
    }
    // Leaving the mute goes to mode 0, not to the mode before it: starting from 1, two toggles
    // give 2 and then 0.
    static void toggleStreamingMute(jcEngine& e, write&)
    {
        const juce::ScopedLock sp(e.locks.processingLock);
        e.routingMode = e.routingMode == 2 ? 0 : 2;
        if (e.processor != nullptr)
            e.processor->setMuteIndicator(e.routingMode == 2);
    }
    static void setGlobalClean(jcEngine& e, write& w)
    {
        const juce::ScopedLock sp(e.locks.processingLock);
        if (isOn(w.value))
            e.routingMode = 1;
        else
        {
            e.routingMode = 0;
            if (e.processor != nullptr)
                e.processor->setMuteIndicator(false);
        }
    }
    static void setTempo(jcEngine& e, write& w)
    {
        if (e.processor != nullptr)
            e.processor->setTempo(static_cast<float>(w.v));
    }

    // ---- setters: chains
    static void setChainEnabled(jcEngine& e, write& w)
    {
        // processingLock is taken before valueLock. The flag is written under both because
        // readChainEnabled and readChainsEnabled hold only valueLock. An unchanged flag skips the
        // rebuild and the GUI call, and that call waits until both locks taken here are released.
        const int s = subChainOfKey(w.name, enableKeys);
        bool changed;
        {
            const juce::ScopedLock sp(e.locks.processingLock);
            const juce::ScopedLock sv(e.locks.valueLock);
            changed = e.chainEnabled[s] != isOn(w.value);
            e.chainEnabled[s] = isOn(w.value);
            if (changed)
                e.rebuildActiveListsLocked();
        }
        if (changed)
            e.notifyChainEnableChanged(s / 3, s % 3);
    }
    // The weights add up to 1: a mix of 0.25 gives chain A 0.75 and chain B 0.25.
    static void setChainMix(jcEngine& e, write& w)
    {
        const juce::ScopedLock sp(e.locks.processingLock);
        e.chainWeight[1] = static_cast<float>(w.v);
        e.chainWeight[0] = static_cast<float>(1.0 - w.v);
    }
    static void setChainInvert(jcEngine& e, write& w)
    {
        const juce::ScopedLock sp(e.locks.processingLock);
        e.chainBInverted = isOn(w.value);
    }
    static void setChainDelay(jcEngine& e, write& w)
    {
        const juce::ScopedLock sp(e.locks.processingLock);
        e.delays[w.name == "chain_a_delay_ms" ? 0 : 1].setDelayMs(w.v);
    }
    static void setChainPan(jcEngine& e, write& w) { e.setChainPan(w.name == "chain_a_pan" ? 0 : 1, w.v); }

    // ---- setters: input and output stages
    static void setMonoize(jcEngine& e, write& w)
    {
        const juce::ScopedLock sp(e.locks.processingLock);
        e.monoize = isOn(w.value);
    }
    static void setTrim(jcEngine& e, write& w) { e.setTrim(w.name == "inputadjustdb", w.v); }
    static void setNoiseGate(jcEngine& e, write& w)
    {
        const juce::ScopedLock sp(e.locks.processingLock);
        e.setNoiseGate(w.v);
    }
    // Only a real change touches the gain. Switching on takes the stored RMS, or 1.0000515 when it
    // is unset, which makes the gain about 1.4145; switching off returns it to 1. readSetting
    // takes and releases processingLock by itself before the lock here is taken.
    static void setPickupEnabled(jcEngine& e, write& w)
    {
        const bool on = isOn(w.value);
        if (on != e.pickupEnabled)
        {
            const double rms = static_cast<double>(e.readSetting("pickup_rms", 1.0000515));
            const juce::ScopedLock sp(e.locks.processingLock);
            e.pickupEnabled = on;
            e.pickupGain = on ? static_cast<float>(rms * 1.4144271570014144) : 1.0f;
        }
    }
    // While the pickup stage is off the gain stays 1, and a stored write only reaches the
    // settings, where setPickupEnabled finds it when the stage is switched on.
    static void setPickupRms(jcEngine& e, write& w)
    {
        const juce::ScopedLock sp(e.locks.processingLock);
        e.pickupGain = e.pickupEnabled ? static_cast<float>(w.v * 1.4144271570014144) : 1.0f;
    }
    static void savePickupRmsDefault(jcEngine& e, write&)
    {
        writeSettingString("default_pickup_rms", e.readSetting("pickup_rms", 2.829).toString());
    }
    static void loadPickupRmsDefault(jcEngine& e, write&)
    {
        e.setEngineValue("pickup_rms", readSettingDouble("default_pickup_rms", 1.0000515), true, true);
    }
    // Acts as a toggle and doesn't look at the written value: a write while the countdown runs
    // sets it to 0. The countdown is in samples, 5 x 48000 = 240000 at 48 kHz. Without running
    // audio or a known rate it is also set to 0.
    static void startLearning(jcEngine& e, write& w)
    {
        const int which = w.name == "input_learn" ? 0 : 1;
        const juce::ScopedLock sp(e.locks.processingLock);
        if (e.sampleRate > 0 && e.isAudioRunning() && e.learnCountdown[which] <= 0)
        {
            e.learnPeak[which] = 0.0f;
            e.learnCountdown[which] = static_cast<int>(5.0f * e.sampleRate);
        }
        else
            e.learnCountdown[which] = 0;
    }

    // ---- setters: output equaliser, compressor, reverb
    static void setOutputFilterEnabled(jcEngine& e, write& w)
    {
        const juce::ScopedLock sp(e.locks.processingLock);
        e.outputFilterEnabled = isOn(w.value);
    }
    static void setOutputFilterBand(jcEngine& e, write& w)
    {
        const int band = w.name.substring(13, 14).getIntValue();
        const bool hz = w.name.endsWith("_hz");
        if (band >= 0 && band < 7 && (hz || (band >= 1 && band <= 5)))
        {
            const juce::ScopedLock sp(e.locks.processingLock);
            auto& f = e.outputFilter[band];
            if (hz && f.frequency != w.v)
            {
                f.frequency = w.v;
                e.designOutputFilter(band);
            }
            else if (! hz && f.gainDb != w.v)
            {
                f.gainDb = w.v;
                e.designOutputFilter(band);
            }
        }
    }
    // Each key goes through resetEngineValue, so the setting and the live filter move together.
    // Frequencies cover bands 0 to 6 and gains bands 1 to 5; the enable switch keeps its state.
    static void resetOutputFilter(jcEngine& e, write&)
    {
        for (int b = 0; b < 7; ++b)
            e.resetEngineValue("outputfilter_" + juce::String(b) + "_hz");
        for (int b = 1; b < 6; ++b)
            e.resetEngineValue("outputfilter_" + juce::String(b) + "_db");
    }
    // Reached by prefix, so a name outside the six below changes neither the compressor nor
    // compressorValues, though applyEngineValue may still store it. A known key updates both the
    // kept copy and the live compressor under one lock.
    static void setCompression(jcEngine& e, write& w)
    {
        const juce::ScopedLock sp(e.locks.processingLock);
        auto& c = e.compressorValues;
        auto& compressor = e.compressor;
        const juce::String& name = w.name;
        const float f = static_cast<float>(w.v);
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
            c.active = isOn(w.value);
            compressor.setActive(c.active);
        }
    }
    // On the change from off to on, updateFromParameters runs before reverbEnabled is set and
    // inside the same lock, so code that holds the lock can't find the flag on before the update
    // is done. Writing on a second time skips the update.
    static void setReverbEnabled(jcEngine& e, write& w)
    {
        const juce::ScopedLock sp(e.locks.processingLock);
        const bool on = isOn(w.value);
        if (on && ! e.reverbEnabled && e.reverb != nullptr)
            e.reverb->updateFromParameters();
        e.reverbEnabled = on;
    }
    // The mix is kept in two places: reverbMix in the engine and the reverb's own parameter. The
    // lock for the first is released before setReverbParameter takes it again.
    // "global_reverb_enable" doesn't arrive here because its exact row stands earlier in the
    // table.
    static void setReverbValue(jcEngine& e, write& w)
    {
        for (const auto& k : reverbKeys)
            if (w.name == k.key)
            {
                if (w.name == "global_reverb_mix")
                {
                    const juce::ScopedLock sp(e.locks.processingLock);
                    e.reverbMix = static_cast<float>(w.v);
                }
                e.setReverbParameter(k.parameter, k.integer ? juce::var(static_cast<int>(w.v)) : juce::var(w.v));
            }
    }

    // ---- setters: tuner and audition
    static void setTunerStandard(jcEngine& e, write& w)
    {
        const juce::ScopedLock sp(e.locks.processingLock);
        e.tuner.standardName = w.value.toString();
    }
    // The reference lives in the tuner alone: the key is in unstoredKeys, so nothing is written to
    // the preset. With 415 the table puts "A 4" at 415 Hz.
    static void setTunerReference(jcEngine& e, write& w)
    {
        const juce::ScopedLock sp(e.locks.processingLock);
        e.tuner.buildTunerNoteTable(w.v);
    }
    // A write for the file that is already playing stops it, as does an empty text. A finished
    // player doesn't count as playing, so the same file can then start again. A refused path
    // leaves file empty, which matches neither branch, so whatever plays goes on.
    static void startAudition(jcEngine& e, write& w)
    {
        juce::File file;
        const juce::String text = w.value.toString();
        if (w.name == "audition")
        {
            if (isInsideFolderPath(text))
                file = juce::File(getSharedFolderPath() + "/" + text);
        }
        else if (juce::File::isAbsolutePath(text))
            file = juce::File(text);
        const bool same = e.audition != nullptr && ! e.audition->finished && file != juce::File()
                          && e.audition->path == file.getFullPathName();
        if (text.isEmpty() || same)
            e.replaceAuditionPlayer(nullptr);
        else if (file != juce::File() && e.isAudioRunning() && e.sampleRate > 0)
            e.makeAuditionPlayer(file);
    }
    static void setAuditionGain(jcEngine& e, write& w)
    {
        const juce::ScopedLock sp(e.locks.processingLock);
        e.auditionGainDb = w.v;
        e.auditionGain = dbToGain(w.v);
    }

    // ---- setters: KYP profiles ("profile..." the output matcher, "pickupprofile..." the input one)
    static void setProfileValue(jcEngine& e, write& w)
    {
        // One body serves both directions: dropping the six letters "pickup" turns
        // "pickupprofilenow" into "profilenow", and the two references pick the amount and the
        // measuring flag of that side. The matcher may be null, so it is tested before each use.
        const bool pickup = w.name.startsWith("pickupprofile");
        const juce::String key = pickup ? w.name.substring(6) : w.name;
        jEngineMatcher* m = e.matcherFor(pickup);
        double& amount = pickup ? e.inputProfileAmount : e.outputProfileAmount;
        bool& measuring = pickup ? e.inputProfiling : e.outputProfiling;
        if (key == "profileenable")
        {
            const juce::ScopedLock sp(e.locks.processingLock);
            if (m != nullptr)
                m->setEnabled(isOn(w.value));
        }
        else if (key == "profileamount")
        {
            amount = w.v;
            if (m != nullptr)
                m->computeMatch(amount, &e.locks.processingLock, e.editorRef.getComponent());
        }
        else if (key == "profilefilename")
        {
            if (m != nullptr)
                m->loadTarget(w.value.toString(), e.sampleRate);
        }
        else if (key == "profilenow")
        {
            // A successful start records how the run should end: finishInputProfiling looks at
            // pickupSaveOffer and finishOutputProfiling at outputStartedHere. The progress key
            // handed to the GUI is the one profileProgress answers. Without a rate or a matcher
            // only the measuring flag is cleared.
            engineOperation op(e.locks);
            if (e.sampleRate > 0 && m != nullptr)
            {
                m->startMeasuring(e.sampleRate);
                measuring = true;
                if (pickup)
                    e.pickupSaveOffer = isOn(w.value);
                else
                    e.outputStartedHere = true;
                if (auto* gui = e.getEngineGUI())
                    gui->openProfilingProgress(pickup ? "Profiling sound of guitar..." : "Profiling sound of preset...",
                                               pickup ? "pickupprofilecancel" : "profilecancel",
                                               pickup ? "pickupprofileprogress" : "profileprogress", pickup);
            }
            else
                measuring = false;
        }
        else if (key == "profilenowquick")
        {
            engineOperation op(e.locks);
            if (m != nullptr && m->hasInputAnalyser())
            {
                measuring = false;
                m->computeMatch(amount, &e.locks.processingLock, e.editorRef.getComponent());
                m->setEnabled(true);
            }
        }
    }

    // ---- setters: the matcher's equalisers and user profiles
    static void setMatcherEq(jcEngine& e, write& w)
    {
        // One control can drive several filters at fixed shares: OM_LOW 6 sets outputEq 0 to 6 dB
        // and outputEq 1 to 1.98 dB. The unscaled value is kept so that readMatcherEq returns what
        // was written. A filter is redesigned only when its own value changes.
        const juce::ScopedLock sp(e.locks.processingLock);
        const double v = w.v;
        const juce::String& name = w.name;
        auto setGain = [&e](genfilter<float>& f, double db) {
            if (f.gainDb != db)
            {
                f.gainDb = db;
                f.sampleRate = e.sampleRate;
                f.design();
            }
        };
        if (name == "OM_LOW")
        {
            e.omLow = v;
            setGain(e.outputEq[0], v);
            setGain(e.outputEq[1], 0.33 * v);
        }
        else if (name == "OM_MID")
        {
            e.omMid = v;
            setGain(e.outputEq[2], 0.5 * v);
        }
        else if (name == "OM_HIGH")
        {
            e.omHigh = v;
            setGain(e.outputEq[3], 0.5 * v);
            setGain(e.outputEq[4], 0.5 * v);
        }
        else if (name == "IM_LOW")
        {
            e.imLow = v;
            setGain(e.inputEq[0], 0.66 * v);
            setGain(e.inputEq[1], 0.33 * v);
        }
        else if (name == "IM_MID")
        {
            e.imMid = v;
            setGain(e.inputEq[2], 0.5 * v);
        }
        else if (name == "IM_HIGH")
        {
            e.imHigh = v;
            setGain(e.inputEq[3], 0.5 * v);
            setGain(e.inputEq[4], 0.5 * v);
        }
        else
        {
            // The setter table sends seven names here, so the one left for this branch is IM_LPF.
            // It moves a frequency instead of a gain.
            e.imLpf = v;
            if (e.inputEq[5].frequency != v)
            {
                e.inputEq[5].frequency = v;
                e.inputEq[5].sampleRate = e.sampleRate;
                e.inputEq[5].design();
            }
        }
    }
    // A value of 0 picks the input matcher, any other number the output one. Text that is no
    // number converts to 0 and so picks the input matcher too.
    static void deactivateKyp(jcEngine& e, write& w)
    {
        engineOperation op(e.locks);
        if (auto* m = e.matcherFor(w.v == 0.0))
            m->deactivate();
    }
    // The text is "name|rest", split at the first bar: "Clean|neck pickup" gives "Clean" and "neck
    // pickup", and further bars stay in the rest. Without a bar the whole text is the name and the
    // rest is empty.
    static void saveUserProfile(jcEngine& e, write& w)
    {
        const juce::String text = w.value.toString();
        const juce::String profileName = plainFileName(text.upToFirstOccurrenceOf("|", false, false));
        engineOperation op(e.locks);
        if (profileName.isNotEmpty() && e.inputMatcher != nullptr)
            e.inputMatcher->saveUserProfile(profileName, text.fromFirstOccurrenceOf("|", false, false));
    }
    static void loadUserProfile(jcEngine& e, write& w)
    {
        const juce::String profileName = plainFileName(w.value.toString());
        engineOperation op(e.locks);
        if (profileName.isNotEmpty() && e.inputMatcher != nullptr && e.inputMatcher->loadUserProfile(profileName))
            e.inputMatcher->computeMatch(e.inputProfileAmount, &e.locks.processingLock, e.editorRef.getComponent());
    }
    // Unlike saving and loading, a name with a path separator is refused here instead of being cut
    // to its last part, so "a/b" deletes nothing. The result is false until deleteFile answers,
    // and deleteFile also answers true for a file that doesn't exist.
    static void deleteUserProfile(jcEngine& e, write& w)
    {
        const juce::String text = w.value.toString();
        w.result = false;
        if (text.isNotEmpty() && ! text.containsAnyOf("/\\") && text != ".." && text != "."
            && getSharedFolderPath().isNotEmpty())
        {
            engineOperation op(e.locks);
            w.result = juce::File(getSharedFolderPath() + "/profiles/user_saves/" + text + ".xml").deleteFile();
        }
    }

    // ---- getters
    // Values the audio thread writes are read under the processing lock.
    template <typename F>
    static juce::var staged(jcEngine& e, F&& read)
    {
        const juce::ScopedLock sp(e.locks.processingLock);
        return juce::var(read());
    }
    // The integer flag shapes only the fallback. An unset "inputadjustdb" reads as int 0, while a
    // stored 3.5 comes back as 3.5.
    static bool readSettingRow(jcEngine& e, const getter& row, const juce::String& name, juce::var& out)
    {
        out = e.readSetting(name, row.integer ? juce::var(static_cast<int>(row.fallback)) : juce::var(row.fallback));
        return true;
    }
    static bool readRouting(jcEngine& e, const getter&, const juce::String& name, juce::var& out)
    {
        if (name == "global_streaming_routing")
            out = staged(e, [&e] { return e.routingMode; });
        else if (name == "global_streaming_routing_mute")
            out = staged(e, [&e] { return e.routingMode == 2 ? 1 : 0; });
        else if (name == "global_streaming_routing_mute_notification")
            out = staged(e, [&e] {
                return e.routingMode == 2 ? juce::String("Global mute is currently active.") : juce::String();
            });
        else
            out = staged(e, [&e] { return e.routingMode == 1 ? 1 : 0; });   // "globalclean"
        return true;
    }
    static bool readGigMode(jcEngine& e, const getter&, const juce::String&, juce::var& out)
    {
        auto* gui = e.getEngineGUI();
        out = gui != nullptr ? gui->getGigModeState() : 0;
        return true;
    }
    static bool readChainEnabled(jcEngine& e, const getter&, const juce::String& name, juce::var& out)
    {
        const int s = subChainOfKey(name, enableKeys);
        const juce::ScopedLock sv(e.locks.valueLock);
        out = e.chainEnabled[s] ? 1 : 0;
        return true;
    }
    static bool readModuleCount(jcEngine& e, const getter&, const juce::String& name, juce::var& out)
    {
        const int s = subChainOfKey(name, countKeys);
        out = e.getModuleCount(s / 3, s % 3);
        return true;
    }
    static bool readAnyModule(jcEngine& e, const getter&, const juce::String& name, juce::var& out)
    {
        const int s = subChainOfKey(name, anyKeys);
        out = e.getModuleCount(s / 3, s % 3) > 0 ? 1 : 0;
        return true;
    }
    static bool readChainsEnabled(jcEngine& e, const getter&, const juce::String&, juce::var& out)
    {
        const juce::ScopedLock sv(e.locks.valueLock);
        out = ! e.activeLists[0].isEmpty() && ! e.activeLists[1].isEmpty() ? 1 : 0;
        return true;
    }
    // The two coefficients add up to 1: a gate gain of 0.8 reads as 0.8 opened and 0.2 closed. A
    // disabled gate reads as fully open, 1 and 0.
    static bool readNoiseGate(jcEngine& e, const getter&, const juce::String& name, juce::var& out)
    {
        if (name == "noisegate_opened_coeff")
            out = staged(e, [&e] { return e.gateEnabled ? e.gateGain[0] : 1.0; });
        else
            out = staged(e, [&e] { return e.gateEnabled ? 1.0 - e.gateGain[0] : 0.0; });
        return true;
    }
    // The stored property wins; the live flag answers only while the property is unset.
    static bool readPickupEnabled(jcEngine& e, const getter&, const juce::String& name, juce::var& out)
    {
        out = e.readSetting(name, e.pickupEnabled ? 1 : 0);
        return true;
    }
    // This read can write. When the property is unset it takes the saved default, puts it in the
    // settings and updates the gain to match. It writes to the tree directly, so
    // presetChangeCounter and presetModified stay as they are. resetEngineValue and
    // resetEngineSettings rely on it to bring that default back.
    static bool readPickupRms(jcEngine& e, const getter&, const juce::String& name, juce::var& out)
    {
        if (e.readSetting(name, {}).isVoid())
        {
            const double v = readSettingDouble("default_pickup_rms", 1.0000515);
            const juce::ScopedLock sp(e.locks.processingLock);
            e.settings.setProperty("pickup_rms", v, nullptr);
            e.pickupGain = e.pickupEnabled ? static_cast<float>(v * 1.4144271570014144) : 1.0f;
        }
        out = e.readSetting(name, 1.0000515);
        return true;
    }
    // The two keys that use this are actions with no state to report, so a read gives 0 even if a
    // write was stored under the name.
    static bool readZero(jcEngine&, const getter&, const juce::String&, juce::var& out)
    {
        out = 0;
        return true;
    }
    static bool readLearning(jcEngine& e, const getter&, const juce::String& name, juce::var& out)
    {
        const int which = name == "input_learn" ? 0 : 1;
        out = staged(e, [&e, which] { return e.learnCountdown[which] > 0 ? 1 : 0; });
        return true;
    }
    // Hands over the ring as raw floats, oldest first, and empties it, so a value goes to one
    // reader only. With cpuWrite 1 and cpuCount 3, first is cpuRingCapacity - 2; adding the
    // capacity before the modulo keeps the index from going negative. With nothing new the block
    // is empty.
    static bool readCpuUsage(jcEngine& e, const getter&, const juce::String&, juce::var& out)
    {
        juce::MemoryBlock block;
        const juce::SpinLock::ScopedLockType sl(e.statisticsLock);
        block.setSize(sizeof(float) * static_cast<size_t>(e.cpuCount));
        auto* values = static_cast<float*>(block.getData());
        const int first = (e.cpuWrite - e.cpuCount + cpuRingCapacity) % cpuRingCapacity;
        for (int i = 0; i < e.cpuCount; ++i)
            values[i] = e.cpuRing[static_cast<size_t>((first + i) % cpuRingCapacity)];
        e.cpuCount = 0;
        out = block;
        return true;
    }
    static bool readStreaming(jcEngine& e, const getter&, const juce::String&, juce::var& out)
    {
        out = e.isAudioRunning() && e.sampleRate > 0 ? 1 : 0;
        return true;
    }
    static bool readMeter(jcEngine& e, const getter&, const juce::String& name, juce::var& out)
    {
        if (name == "daclevel")
            out = staged(e, [&e] { return e.inputPeakRaw; });
        else if (name == "dacdb")
            out = staged(e, [&e] { return linearToDb(e.inputPeakRaw); });
        else if (name == "inputlevel")
            out = staged(e, [&e] { return e.inputLevel; });
        else if (name == "inputlevel_nosmoothed")
            out = staged(e, [&e] { return e.inputLevelUnsmoothed; });
        else if (name == "outputlevel")
            out = staged(e, [&e] { return e.outputLevel; });
        else
        {
            // "inputdb", "outputdb": void while silent or stopped
            const bool input = name == "inputdb";
            const float level = staged(e, [&e, input] { return input ? e.inputLevel : e.outputLevel; });
            out = level != 0.0f && e.isAudioRunning() ? juce::var(linearToDb(level)) : juce::var::undefined();
        }
        return true;
    }
    static bool readLimiting(jcEngine& e, const getter&, const juce::String&, juce::var& out)
    {
        const juce::ScopedLock sp(e.locks.processingLock);
        // This read also writes: an amount smaller than 1e-20 is set to exactly 0 in the engine,
        // so a long decay ends in a true zero.
        if (std::abs(e.limitingAmount) < 1e-20f)
            e.limitingAmount = 0.0f;
        out = e.limitingAmount;
        return true;
    }
    static bool readCompression(jcEngine& e, const getter&, const juce::String&, juce::var& out)
    {
        const juce::ScopedLock sp(e.locks.processingLock);
        out = e.compressor.getGainReductionDb();
        return true;
    }
    static bool readOutputFilterHz(jcEngine& e, const getter&, const juce::String& name, juce::var& out)
    {
        // Indexing the defaults is valid because the row matches only when outputFilterBandOf
        // gives 0 to 6. An unset "outputfilter_5_hz" reads as 4000.
        out = e.readSetting(name, outputFilterHz[outputFilterBandOf(name, true)]);
        return true;
    }
    static bool readReverbEnabled(jcEngine& e, const getter&, const juce::String&, juce::var& out)
    {
        out = staged(e, [&e] { return e.reverbEnabled ? 1 : 0; });
        return true;
    }
    // The answer comes from getReverbParameter and not from the settings. An unknown name returns
    // false, so the search goes on and ends at the settings property.
    static bool readReverbValue(jcEngine& e, const getter&, const juce::String& name, juce::var& out)
    {
        for (const auto& k : reverbKeys)
            if (name == k.key)
            {
                const juce::var v = e.getReverbParameter(k.parameter, k.fallback);
                out = k.integer ? juce::var(static_cast<int>(v)) : juce::var(static_cast<double>(v));
                return true;
            }
        return false;
    }
    static bool readTunerSetting(jcEngine& e, const getter&, const juce::String& name, juce::var& out)
    {
        if (name == "tuner_standard")
            out = e.tuner.standardName;
        else
            out = e.tuner.reference;   // "a_reference"
        return true;
    }
    static bool readTuner(jcEngine& e, const getter&, const juce::String& name, juce::var& out)
    {
        const juce::ScopedLock tunerLock(e.locks.processingLock);
        auto& tuner = e.tuner;
        // Frequency, cents and note need running audio as well as an active tuner, and otherwise
        // give 1.0, 0.0 and "...". The lock value needs only the active tuner. Other "tuner_"
        // names return false and fall through to the settings.
        const bool tunerLive = tuner.tunerActive && e.isAudioRunning();
        if (name == "tuner_frequency")
            out = tunerLive ? tuner.getFrequency() : 1.0;
        else if (name == "tuner_cents")
            out = tunerLive ? tuner.getCents() : 0.0;
        else if (name == "tuner_note")
            out = tunerLive ? tuner.getNoteName() : juce::String("...");
        else if (name == "tuner_lock" || name == "tuner_cents_visibility")
            out = tuner.tunerActive ? tuner.getLock() : 0.0;
        else
            return false;
        return true;
    }
    static bool readAudition(jcEngine& e, const getter&, const juce::String& name, juce::var& out)
    {
        if (name == "audition")
            out = staged(e, [&e] { return e.hasAuditionPlayer() ? 1 : 0; });
        else if (name == "audition_gain")
            out = e.auditionGainDb;
        else
            out = e.isAudioRunning() ? 1 : 0;   // "auditionenabled"
        return true;
    }
    // The key is cut down as in setProfileValue. The two start keys read as 0 because they are
    // actions, and the status reads as 2 when there is no matcher or no input analyser.
    static bool readProfileValue(jcEngine& e, const getter&, const juce::String& name, juce::var& out)
    {
        const bool pickup = name.startsWith("pickupprofile");
        const juce::String key = pickup ? name.substring(6) : name;
        jEngineMatcher* m = e.matcherFor(pickup);
        if (key == "profileenable")
            out = m != nullptr && m->isMatchActive() ? 1 : 0;
        else if (key == "profileamount")
            out = pickup ? e.inputProfileAmount : e.outputProfileAmount;
        else if (key == "profilefilename")
            out = m != nullptr ? m->getFilterName() : juce::String();
        else if (key == "profilehasloadedprofiles")
            out = m != nullptr && m->hasOutputAnalyser() && m->hasInputAnalyser() ? 1 : 0;
        else if (key == "profilenow" || key == "profilenowquick")
            out = 0;
        else if (key == "profilenowquickenabled")
            out = m != nullptr && m->hasInputAnalyser() ? 1 : 0;
        else if (key == "profileprogress_status")
            out = m != nullptr && m->hasInputAnalyser() ? m->getProgressStatus() : 2;
        else if (key == "profileprogress")
            out = profileProgress(e, m, pickup);
        else
            return false;
        return true;
    }
    // Polling this key also completes the measurement. The answer is 1 without a rate, 0.0 without
    // an input analyser, and the progress itself while that is below 1. From 1.0 on, the read
    // computes the match, enables the matcher, clears the measuring flag and answers 2, so a
    // caller can tell done from no rate.
    static juce::var profileProgress(jcEngine& e, jEngineMatcher* m, bool pickup)
    {
        if (e.sampleRate <= 0.0f)
            return 1;
        if (m == nullptr || ! m->hasInputAnalyser())
            return 0.0;
        const double p = m->getProgress();
        if (p < 1.0)
            return p;
        engineOperation op(e.locks);
        m->computeMatch(pickup ? e.inputProfileAmount : e.outputProfileAmount, &e.locks.processingLock,
                        e.editorRef.getComponent());
        m->setEnabled(true);
        (pickup ? e.inputProfiling : e.outputProfiling) = false;
        return 2;
    }
    static bool readMatcherEq(jcEngine& e, const getter&, const juce::String& name, juce::var& out)
    {
        const double* const values[] = { &e.omLow, &e.omMid, &e.omHigh, &e.imLow, &e.imMid, &e.imHigh, &e.imLpf };
        const char* const keys[] = { "OM_LOW", "OM_MID", "OM_HIGH", "IM_LOW", "IM_MID", "IM_HIGH", "IM_LPF" };
        for (int i = 0; i < 7; ++i)
            if (name == keys[i])
            {
                out = *values[i];
                return true;
            }
        return false;
    }
    static bool readRecentProfile(jcEngine& e, const getter&, const juce::String&, juce::var& out)
    {
        out = e.inputMatcher != nullptr ? e.inputMatcher->getDescription() : juce::String();
        return true;
    }

    // ---- row builders
    using applyFunction = void (*)(jcEngine&, write&);
    using readFunction = bool (*)(jcEngine&, const getter&, const juce::String&, juce::var&);
    using keyFamily = bool (*)(const juce::String&);
    static constexpr setter to(const char* key, applyFunction f) { return { key, keyMatch::exact, nullptr, f }; }
    static constexpr setter toPrefix(const char* key, applyFunction f) { return { key, keyMatch::prefix, nullptr, f }; }
    static constexpr setter toFamily(keyFamily m, applyFunction f) { return { "", keyMatch::custom, m, f }; }
    static constexpr getter from(const char* key, readFunction f)
    {
        return { key, keyMatch::exact, nullptr, f, 0.0, false };
    }
    static constexpr getter fromPrefix(const char* key, readFunction f)
    {
        return { key, keyMatch::prefix, nullptr, f, 0.0, false };
    }
    static constexpr getter fromFamily(keyFamily m, readFunction f)
    {
        return { "", keyMatch::custom, m, f, 0.0, false };
    }
    // A value read from the settings, with the fallback of an unset key (an int or a double).
    static constexpr getter setting(const char* key, double fallback, bool integer)
    {
        return { key, keyMatch::exact, nullptr, &readSettingRow, fallback, integer };
    }
    static constexpr getter settingFamily(keyFamily m, double fallback, bool integer)
    {
        return { "", keyMatch::custom, m, &readSettingRow, fallback, integer };
    }
};

// Only the first matching row runs, so an exact name must stand before a prefix that covers it, as
// "global_reverb_enable" does before "global_reverb_". "profile" and "pickupprofile" don't overlap
// because a prefix is tested at the start of the name. A name with no row has no handler and is
// just stored if the caller asks for it.
const jcEngine::valueHandlers::setter jcEngine::valueHandlers::setters[] = {
    to("global_streaming_routing", &setStreamingRouting),
    to("global_streaming_routing_mute_toggle", &toggleStreamingMute),
    to("globalclean", &setGlobalClean),
    to("tempoChanged", &setTempo),
    toFamily(&isEnableKey, &setChainEnabled),
    to("chain_mix", &setChainMix),
    to("chain_b_invert", &setChainInvert),
    to("chain_a_delay_ms", &setChainDelay),
    to("chain_b_delay_ms", &setChainDelay),
    to("chain_a_pan", &setChainPan),
    to("chain_b_pan", &setChainPan),
    to("monoize", &setMonoize),
    to("inputadjustdb", &setTrim),
    to("outputadjustdb", &setTrim),
    to("noisegate", &setNoiseGate),
    to("pickup_rms_enabled", &setPickupEnabled),
    to("pickup_rms", &setPickupRms),
    to("save_pickup_rms_default", &savePickupRmsDefault),
    to("load_pickup_rms_default", &loadPickupRmsDefault),
    to("input_learn", &startLearning),
    to("output_learn", &startLearning),
    to("outputfilter_enable", &setOutputFilterEnabled),
    toFamily(&isOutputFilterBandKey, &setOutputFilterBand),
    to("outputfilter_reset", &resetOutputFilter),
    toPrefix("compression_", &setCompression),
    to("global_reverb_enable", &setReverbEnabled),
    toPrefix("global_reverb_", &setReverbValue),
    to("tuner_standard", &setTunerStandard),
    to("a_reference", &setTunerReference),
    to("audition", &startAudition),
    to("audition_absolute_path", &startAudition),
    to("audition_gain", &setAuditionGain),
    toPrefix("profile", &setProfileValue),
    toPrefix("pickupprofile", &setProfileValue),
    to("OM_LOW", &setMatcherEq),
    to("OM_MID", &setMatcherEq),
    to("OM_HIGH", &setMatcherEq),
    to("IM_LOW", &setMatcherEq),
    to("IM_MID", &setMatcherEq),
    to("IM_HIGH", &setMatcherEq),
    to("IM_LPF", &setMatcherEq),
    to("deactivate_kyp", &deactivateKyp),
    to("user_profile_dropdown_save", &saveUserProfile),
    to("user_profile_dropdown_load", &loadUserProfile),
    to("user_profile_dropdown_delete", &deleteUserProfile),
};

// Here a matching row may decline by returning false and the search goes on, which a setter row
// can't do. Exact rows still have to come before their prefix, as "tuner_standard" does before
// "tuner_".
const jcEngine::valueHandlers::getter jcEngine::valueHandlers::getters[] = {
    // routing, presets and global state
    from("global_streaming_routing", &readRouting),
    from("global_streaming_routing_mute", &readRouting),
    from("global_streaming_routing_mute_notification", &readRouting),
    from("globalclean", &readRouting),
    from("gigmode", &readGigMode),
    // chains
    fromFamily(&isEnableKey, &readChainEnabled),
    fromFamily(&isCountKey, &readModuleCount),
    fromFamily(&isAnyKey, &readAnyModule),
    from("chains_enabled", &readChainsEnabled),
    setting("chain_mix", 0.5, false),
    setting("chain_b_invert", 0, true),
    setting("chain_a_delay_ms", 0, true),
    setting("chain_b_delay_ms", 0, true),
    setting("chain_a_pan", 0.5, false),
    setting("chain_b_pan", 0.5, false),
    // input and output stages
    setting("monoize", 1, true),
    setting("inputadjustdb", 0, true),
    setting("outputadjustdb", 0, true),
    setting("noisegate", 0, true),
    from("noisegate_opened_coeff", &readNoiseGate),
    from("noisegate_closed_coeff", &readNoiseGate),
    from("pickup_rms_enabled", &readPickupEnabled),
    from("pickup_rms", &readPickupRms),
    from("save_pickup_rms_default", &readZero),
    from("load_pickup_rms_default", &readZero),
    from("input_learn", &readLearning),
    from("output_learn", &readLearning),
    // read-outs
    from("cpuusage", &readCpuUsage),
    from("audio_is_streaming", &readStreaming),
    from("daclevel", &readMeter),
    from("dacdb", &readMeter),
    from("inputlevel", &readMeter),
    from("inputlevel_nosmoothed", &readMeter),
    from("inputdb", &readMeter),
    from("outputlevel", &readMeter),
    from("outputdb", &readMeter),
    from("limitingamount", &readLimiting),
    from("compression_current_db", &readCompression),
    // output equaliser
    setting("outputfilter_enable", 0, true),
    fromFamily(&isOutputFilterHzKey, &readOutputFilterHz),
    settingFamily(&isOutputFilterDbKey, 0, true),
    // output compressor
    setting("compression_attack_ms", 20, true),
    setting("compression_threshold", 0.08, false),
    setting("compression_gain_db", 4, true),
    setting("compression_bass_hz", 85, true),
    setting("compression_amount", 0, true),
    setting("compression_enable", 0, true),
    // engine reverb
    from("global_reverb_enable", &readReverbEnabled),
    fromPrefix("global_reverb_", &readReverbValue),
    // tuner
    from("tuner_standard", &readTunerSetting),
    from("a_reference", &readTunerSetting),
    fromPrefix("tuner_", &readTuner),
    // audition
    from("audition", &readAudition),
    from("audition_gain", &readAudition),
    from("auditionenabled", &readAudition),
    // KYP profiles and the matcher's equalisers
    fromPrefix("pickupprofile", &readProfileValue),
    fromPrefix("profile", &readProfileValue),
    from("OM_LOW", &readMatcherEq),
    from("OM_MID", &readMatcherEq),
    from("OM_HIGH", &readMatcherEq),
    from("IM_LOW", &readMatcherEq),
    from("IM_MID", &readMatcherEq),
    from("IM_HIGH", &readMatcherEq),
    from("IM_LPF", &readMatcherEq),
    from("user_profile_description_recent", &readRecentProfile),
};

// Reading has side effects: pending learned trims are applied first, and some rows write state. An
// empty name gives a void var, and so does a name with neither a row nor a stored property.
juce::var jcEngine::getEngineValue(const juce::String& name)
{
    if (name.isEmpty())
        return {};
    flushLearnedTrims();
    juce::var out;
    for (const auto& row : valueHandlers::getters)
        if (valueHandlers::matches(row, name) && row.read(*this, row, name, out))
            return out;
    // "globalmute", "globalmutenotification" and every other name: the settings property
    return readSetting(name, {});
}

// Filters a write before applyEngineValue carries it out. false means refused: an empty name, a
// number that is not finite, or a handler that reports failure. For a key ignored during a preset,
// or for a queued bank load, true says only that the call was dealt with.
bool jcEngine::setEngineValue(const juce::String& name, const juce::var& value, bool store, bool overwrite)
{
    if (name.isEmpty())
        return false;
    const juce::Identifier id(name);

    // While a preset is applied, only values the preset stores take effect: its
    // tree may come from anywhere and must not fire commands.
    const bool command = isCommandKey(name);
    // The two pickup default keys are not in unstoredKeys, so they are named here. The property is
    // removed as well, because the preset's tree may have brought it along, and true is returned
    // although no handler ran.
    if (applyingPreset && (command || name == "save_pickup_rms_default" || name == "load_pickup_rms_default"))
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
        // The lambda keeps its own copy of alive and tests it before it touches this, since the
        // engine may be gone when the message thread gets to it.
        auto flag = alive;
        juce::MessageManager::callAsync([this, flag, position] {
            if (flag->load())
                loadPresetFromCurrentBank(position);
        });
        return true;
    }

    // A number that is not finite is refused whole; a ranged key is clamped.
    juce::var checked = value;
    // Text is checked only for a ranged key, so file names pass. A value inside its range keeps
    // its type, and one outside is replaced by a double: "chain_a_delay_ms" 75 becomes 50.0. A
    // bool skips the check.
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

    const bool reachStore = ! command;
    valueHandlers::write w { name, value, static_cast<double>(value), true };
    for (const auto& row : valueHandlers::setters)
        if (valueHandlers::matches(row, name))
        {
            row.apply(*this, w);
            break;
        }
    const bool result = w.result;

    if (! reachStore)
    {
        const juce::ScopedLock sp(locks.processingLock);
        settings.removeProperty(id, nullptr);
        return result;
    }
    if (store)
    {
        const juce::ScopedLock sp(locks.processingLock);
        // With overwrite false an existing property keeps its value, although the handler has
        // already acted on the new one. The change counter and the modified flag move in both
        // cases.
        if (overwrite || ! settings.hasProperty(id))
            settings.setProperty(id, value, nullptr);
        ++presetChangeCounter;
        presetModified = true;
    }
    return result;
}

// The property has to go first: getEngineValue then finds it unset and gives the default, which is
// sent to the live state and back to the tree. "outputfilter_2_hz" returns to 300 this way. For a
// key answered from live state, such as "bEnableAmpsA", the current state is written instead.
void jcEngine::resetEngineValue(const juce::String& name)
{
    {
        const juce::ScopedLock sp(locks.processingLock);
        settings.removeProperty(juce::Identifier(name), nullptr);
    }
    setEngineValue(name, getEngineValue(name), true, false);
}

// The bank load needs no module, so it is handled before the check. A module may have been removed
// since the change was queued, so containsModule has to confirm the pointer before it is used.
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

// The order matters. Live members come first because some getters answer from them; the new tree
// then makes the settings rows give their fallbacks; the loop sends what it reads through the
// setters so that the audio state and the tree agree; the counters come last because the loop
// moves them.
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
    // The enable flags were set directly above, so setChainEnabled sees no change in the loop
    // below and skips its own rebuild. The active lists therefore have to be rebuilt here.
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
        // readReverbEnabled answers from the live flag, so without clearing it first a reverb that
        // was on would be read as on and stored again.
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
        // The stored writes in the loop raised the counter and set the modified flag, so both are
        // set again here; otherwise a new preset would count as edited.
        presetChangeCounter = 1;
        presetModified = false;
    }
}
