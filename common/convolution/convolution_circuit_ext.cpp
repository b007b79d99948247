/*
 * Simulates a recorded loudspeaker cabinet: it mixes cabinet, horn and port responses, each loaded
 * with a microphone response, into one convolver and shapes the result with distance and post
 * filters. Changes take two steps. Under buildLock a new response is prepared in the mixer and
 * filter settings are queued; commit then installs what is waiting under the circuit lock and
 * frees old convolvers afterwards. The audio functions run the convolver, blend in the outgoing
 * one during a crossfade and pass the result to shapeBlock, which the single-sample and block
 * paths share.
 */
#include "common/convolution/convolution_circuits.h"
#include "common/circuits/dsp/avxcopies.h"
#include "common/archive/attention.h"
#include "common/archive/fileutil.h"

#include "common/archive/jSimpleArchive.h"
#include "common/convolution/ircontent.h"
#include "common/engine/jcModule.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <emmintrin.h>

namespace
{
// The design of src into dst; dst keeps its running history.
template <typename T>
void adoptDesign(genfilter<T>& dst, const genfilter<T>& src)
{
    // The assignment below copies the whole filter, history included. Without saving these values
    // a parameter change would replace the running history in mid-signal and could be heard as a
    // click.
    T y2[2], y1[2], x2[2], x1[2];
    for (int c = 0; c < 2; ++c)
        y2[c] = dst.y2[c], y1[c] = dst.y1[c], x2[c] = dst.x2[c], x1[c] = dst.x1[c];
    dst = src;
    for (int c = 0; c < 2; ++c)
        dst.y2[c] = y2[c], dst.y1[c] = y1[c], dst.x2[c] = x2[c], dst.x1[c] = x1[c];
}

template <typename T>
bool isFiltering(const genfilter<T>& f)
{
    return genfilter<T>::lookupType(f.type) != "none";
}

std::unique_ptr<juce::InputStream> streamOf(const jSimpleArchive& archive, const juce::String& name)
{
    const auto entry = ircontent::findEntry(archive, name);
    return entry.isNotEmpty() ? archive.createInputStream(entry) : nullptr;
}

std::unique_ptr<juce::XmlElement> descriptionOf(const jSimpleArchive& archive)
{
    const auto entry = ircontent::findEntry(archive, "meta.xml");
    if (entry.isEmpty())
        return nullptr;
    const auto text = archive.loadText(entry);
    if (text.isEmpty())
        return nullptr;
    return parseBoundedXml(text);
}

// The held archive when its own path is the item path; else the item opened
// afresh, else under its legacy name.
void openHeld(std::unique_ptr<jSimpleArchive>& held, const juce::String& base, const juce::String& relative,
              juce::String (*rewrite)(const juce::String&))
{
    // A change of, say, the recording number rebuilds with the same item, and this test saves
    // opening the archive again.
    const auto path = base + "/" + relative;
    if (held != nullptr && held->getPath() == path)
        return;
    held = ircontent::openItem(path);
    if (held == nullptr)
        held = ircontent::openItem(base + "/" + rewrite(relative));
    if (held != nullptr)
        return;
    // A name that is not installed (an old preset, a module naming content it does not
    // ship) plays the folder's first item rather than the bare input, and says so once.
    const juce::File folder(ircontent::resolvePath("/", juce::File(path).getParentDirectory().getFullPathName()));
    // items are archives or folders; in name order, so the choice is the same every time
    auto items = folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*");
    std::sort(items.begin(), items.end(),
              [](const juce::File& a, const juce::File& b) { return a.getFileName() < b.getFileName(); });
    // The first item that opens wins and is assigned to held inside the condition. If none opens,
    // held stays null and rebuildLocked loads no component.
    for (const auto& f : items)
        if ((held = ircontent::openItem(f.getFullPathName())) != nullptr)
        {
            reportSharedFileProblem(relative, "is not installed; " + f.getFileName() + " plays instead.");
            return;
        }
}

// The filters' guard (below 1e-8 in size to +0, every other value, NaN too, unchanged) as a mask
// and, which needs no zero held in a register.
[[gnu::always_inline]] inline float flushTiny(float y) noexcept
{
    static_assert(denormalFloor<float> == 1.0e-8f);
    // y's register as a vector whose upper lanes, never read, are left as they are (_mm_set_ss
    // would clear them, an instruction on the feedback path)
    __m128 v;
    asm("" : "=x"(v) : "0"(y));
    // Clearing the sign bit gives the magnitude. The not-less-than comparison is true for NaN,
    // which is why NaN keeps its bits; 5e-9 and -5e-9 get an empty mask and become +0, while -2e-8
    // passes.
    const __m128 size = _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
    return _mm_cvtss_f32(_mm_and_ps(v, _mm_cmpnlt_ss(size, _mm_set_ss(denormalFloor<float>))));
}

// x[i] = b0 x[i] + b1 x[i-1] over the block, x[-1] being `before`: from the end, eight at a time
// (each product and sum the scalar one), so every input is read before it is overwritten.
[[gnu::always_inline]] inline void shelfSums(float* x, int count, float b0, float b1, float before) noexcept
{
    typedef float eight __attribute__((vector_size(32)));
    // eight at a time down to the first nine, met by an offset that counts down to zero
    const int turns = count >= 9 ? (count - 1) / 8 : 0;
    // i is the number of leading samples left for the code after the loop, from 1 to 8. A count of
    // 64 gives 7 turns and i of 8; a count of 20 gives 2 turns and i of 4. As i is at least 1, the
    // lowest read of a previous sample, x[i - 1], stays inside the block. A count of 0 is not
    // allowed.
    int i = count - 8 * turns;
    float* const stop = x + i;
    for (std::ptrdiff_t k = 8 * static_cast<std::ptrdiff_t>(turns); k != 0; k -= 8)
    {
        // Both loads come before the store, as the two windows overlap by seven samples. memcpy is
        // used because the addresses need not be 32-byte aligned.
        eight now, prev;
        std::memcpy(&now, stop + k - 8, sizeof now);
        std::memcpy(&prev, stop + k - 9, sizeof prev);
        const eight sum = b0 * now + b1 * prev;
        std::memcpy(stop + k - 8, &sum, sizeof sum);
    }
    if (i == 8)
    {
        // the first eight (a block of a multiple of eight ends here), the one before them
        // shuffled in from `before`
        typedef int lanes __attribute__((vector_size(32)));
        eight now, prev = { before };
        std::memcpy(&now, x, sizeof now);
        // Index 8 picks the first lane of prev, which is the value of before; 0 to 6 pick the
        // first seven samples of the block.
        prev = __builtin_shuffle(now, prev, lanes { 8, 0, 1, 2, 3, 4, 5, 6 });
        const eight sum = b0 * now + b1 * prev;
        std::memcpy(x, &sum, sizeof sum);
        return;
    }
    // Runs downwards so that x[i - 1] is still an input when it is read. x[0] comes last and takes
    // its predecessor from the previous block.
    for (--i; i >= 1; --i)
        x[i] = b0 * x[i] + b1 * x[i - 1];
    x[0] = b0 * x[0] + b1 * before;
}
} // namespace

template <typename T>
convolution_circuit_ext<T>::convolution_circuit_ext(const juce::String& typeName, int id, juce::ValueTree parameters,
                                                    jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
    // The mixer works with the circuit's own lock. The filters begin as none until a commit brings
    // their designs.
    mixer.lock = this->lock;
    for (auto* f : { &proximity, &shelf, &post1, &post2 })
        ircontent::resetToNone(*f);
}

template <typename T>
convolution_circuit_ext<T>::~convolution_circuit_ext() = default;

template <typename T>
void convolution_circuit_ext<T>::declareParameters()
{
    this->storeParameter("threshold_ms", 15, false);
    this->storeParameter("cab_name", "KR77 2x12 Combo", false);
    this->storeParameter("mike_name", "R121", false);
    this->storeParameter("cab_recording", 0, false);
    this->storeParameter("mike_gain_db", 0.0, false);
    this->storeParameter("mike_inches", 2.0, false);
    this->storeParameter("mike_offaxis", 0, false);
    this->storeParameter("cContentsRoot", "composite ir", false);
    this->storeParameter("iCabStep", 0, false);
    this->storeParameter("iMikeStep", 0, false);
    this->storeParameter("iDoEnableHorn", 1, false);
    this->storeParameter("fHornGainDb", -10.0, false);
    this->storeParameter("fPortAmount", 0.0, false);
}

// Ends each transition at its goal: the fade at 1, the crossfade at the new response, and c and g
// at their targets. The outgoing convolver is kept, unused, until a later commit retires it.
template <typename T>
void convolution_circuit_ext<T>::resetState()
{
    mixer.convolver->reset();
    for (auto* f : { &shelf, &proximity, &post1, &post2 })
        f->clearHistory();
    fadeGain = T(1);
    fadeStep = T(0);
    crossfadeLeft = 0;
    c = cTarget;
    g = gTarget;
    proximityGlideLeft = 0;
}

template <typename T>
void convolution_circuit_ext<T>::updateFromParameters()
{
    mixer.convolver->reset();
    fadeGain = T(1);
    fadeStep = T(0);
    crossfadeLeft = 0;
}

template <typename T>
void convolution_circuit_ext<T>::prepareAtSampleRate()
{
    rebuildImpulseResponses(false);
}

// Merges s into what is waiting, group by group. A group whose flag is clear keeps its queued
// values, so a distance change followed by a gain change before any commit applies both; a second
// change to one group replaces the first. A crossfade request is different: it stays set until
// commitLocked takes the settings.
template <typename T>
void convolution_circuit_ext<T>::queueSettings(const settings& s)
{
    const juce::ScopedLock sl(settingsLock);
    auto& p = pendingSettings;
    if (s.shelfSet)
    {
        p.shelfSet = true;
        p.shelf = s.shelf;
    }
    if (s.postSet)
    {
        p.postSet = true;
        p.post1 = s.post1;
        p.post2 = s.post2;
    }
    if (s.proximity)
    {
        p.proximity = true;
        p.proximityFilter = s.proximityFilter;
        p.c = s.c;
        p.g = s.g;
        p.glideProximity = s.glideProximity;
    }
    if (s.fade)
    {
        p.fade = true;
        p.fadeGain = s.fadeGain;
        p.fadeStep = s.fadeStep;
    }
    p.crossfade = p.crossfade || s.crossfade;
    if (s.publish)
    {
        p.publish = true;
        p.impedance = s.impedance;
    }
}

// A new response that crossfades from the one playing needs no engine operation: the swap lands
// between blocks under the circuit lock. The operation would fade the whole output out and hold
// it silent until the building thread runs again (a dropout at every switch).
template <typename T>
void convolution_circuit_ext<T>::commit(bool raiseCounter)
{
    std::vector<std::unique_ptr<irconvolver>> retired;
    {
        convolutionOperation op(this->module, this->lock, raiseCounter && ! crossfadeReady());
        commitLocked(retired);
    }
    retired.clear();   // old responses are freed outside the lock
}

// Tells ahead of the circuit lock whether commitLocked should be able to crossfade: one was
// requested, the rate is known, and there is a loaded response on both sides. Otherwise there is
// nothing to blend, and commit uses the operation. playingLoaded mirrors the state of the
// installed convolver so that it can be read here without the circuit lock.
template <typename T>
bool convolution_circuit_ext<T>::crossfadeReady()
{
    bool crossfade;
    {
        const juce::ScopedLock sl(settingsLock);
        crossfade = pendingSettings.crossfade;
    }
    return crossfade && this->sampleRate > 0.0 && playingLoaded.load() && mixer.pendingSwapIsLoaded();
}

template <typename T>
void convolution_circuit_ext<T>::commitLocked(std::vector<std::unique_ptr<irconvolver>>& retired)
{
    // the response's crossfade and the distance's glide: 20 ms
    const int glideSamples = std::max(1, static_cast<int>(0.02 * this->sampleRate));
    mixer.installPending(retired);
    playingLoaded.store(mixer.convolver->isLoaded());
    settings s;
    {
        // Copied and cleared under one hold of the lock, so settings queued meanwhile are either
        // taken whole now or left whole for the next commit.
        const juce::ScopedLock sl(settingsLock);
        s = pendingSettings;
        pendingSettings = settings {};
    }
    // retired[0] is the convolver that was playing when a fresh one came in
    std::unique_ptr<irconvolver> playing = retired.empty() ? nullptr : std::move(retired.front());
    // An outgoing response is dropped when a fresh one arrives, even in mid-crossfade, or when its
    // own crossfade is over. A commit that brings filter settings alone leaves a running crossfade
    // untouched.
    if (playing != nullptr || crossfadeLeft == 0)
    {
        // Moved into retired rather than destroyed here, because the circuit lock is held and
        // freeing a long response would lengthen that time.
        if (outgoing != nullptr)
            retired.push_back(std::move(outgoing));
        crossfadeLeft = 0;
    }
    if (playing != nullptr)
    {
        if (s.crossfade && playing->isLoaded() && mixer.convolver->isLoaded() && this->sampleRate > 0.0)
        {
            outgoing = std::move(playing);
            crossfadeLength = glideSamples;
            crossfadeLeft = crossfadeLength;
            s.fade = false;   // the crossfade replaces the fade from silence
        }
        else
            retired.push_back(std::move(playing));
    }
    if (s.shelfSet)
        adoptDesign(shelf, s.shelf);
    if (s.postSet)
    {
        adoptDesign(post1, s.post1);
        adoptDesign(post2, s.post2);
    }
    if (s.proximity)
    {
        adoptDesign(proximity, s.proximityFilter);
        cTarget = s.c;
        gTarget = s.g;
        proximityGlideLeft = 0;
        // The glide starts from the current c and g, which may themselves be in mid-glide, so
        // there is no jump. At 48 kHz glideSamples is 960; from c of 31.9 (2 inches) to 15.9 (4
        // inches) cStep is about -0.0166.
        if (s.glideProximity && this->sampleRate > 0.0)
        {
            proximityGlideLeft = glideSamples;
            cStep = (cTarget - c) / static_cast<T>(proximityGlideLeft);
            gStep = (gTarget - g) / static_cast<T>(proximityGlideLeft);
        }
        else
        {
            c = cTarget;
            g = gTarget;
        }
    }
    if (s.fade)
    {
        fadeGain = s.fadeGain;
        fadeStep = s.fadeStep;
    }
    if (this->module != nullptr)
    {
        // Comes after the convolver and the post-filters are in place, since getProcessFunction
        // chooses by them.
        this->module->refreshProcessFunction(this);
        // the amplifier in front is handed the impedance again only when it changed: each
        // hand-over is an engine operation
        const auto published = this->module->getModuleMeta("SpeakerImpedanceGen2");
        if (s.publish && (published.isVoid() || published.toString() != s.impedance))
            this->module->setModuleMeta("SpeakerImpedanceGen2", s.impedance);
    }
}

// Fills in the distance part of s; positionSuffix and recordingDistance must be set first. On axis
// at 2 inches with a recording distance of 1, cm is 5.08 + 2.54 = 7.62, so s.c is 21.3 and s.g is
// 0.75. Without a directional position cm is huge and s.c falls to almost 0, which all but removes
// the effect.
template <typename T>
void convolution_circuit_ext<T>::computeProximity(settings& s)
{
    float cm = static_cast<float>(static_cast<double>(II_circuit::readParameter(this->parameters, "mike_inches")) * 2.54);
    if (positionSuffix.containsIgnoreCase("onaxis"))
    {
    }
    else if (positionSuffix.containsIgnoreCase("offaxis"))
        cm = cm * 1.4f;
    else
        cm = 1000000.0f;
    if (recordingDistance > 0.0)
        cm = static_cast<float>(recordingDistance * 2.54 + static_cast<double>(cm));
    cm = std::max(cm, 0.1f);
    s.proximity = true;
    auto& f = s.proximityFilter;
    f.type = "lp";
    f.frequency = 12.5;
    f.q = 0.5;
    f.gainDb = 0.0;
    f.outputGainDb = 0.0;
    f.sampleRate = this->sampleRate;
    f.design();
    s.c = static_cast<T>(162.0f / cm);
    s.g = T(1) / (s.c * T(0.015625) + T(1));
}

template <typename T>
void convolution_circuit_ext<T>::updateProximity()
{
    {
        // The response is unchanged, so no archive is read and the new distance glides in.
        // buildLock is released before commit takes the circuit lock, an order that the other
        // callers of commit keep too.
        const juce::ScopedLock bl(buildLock);
        settings s;
        computeProximity(s);
        s.glideProximity = true;
        queueSettings(s);
    }
    commit(false);
}

template <typename T>
void convolution_circuit_ext<T>::rebuildImpulseResponses(bool fadeIn)
{
    {
        const juce::ScopedLock bl(buildLock);
        rebuildLocked(fadeIn);
    }
    commit(true);
}

// Leaves a new response in the mixer and the matching settings in the queue; the playing convolver
// and filters stay as they are until commit. The caller holds buildLock, which covers the held
// archives, positionSuffix, recordingDistance and impedance.
template <typename T>
void convolution_circuit_ext<T>::rebuildLocked(bool fadeIn)
{
    const double fs = this->sampleRate;
    settings s;
    s.fade = true;
    // A step of 0.001 takes the gain from 0 to 1 in about 1000 samples, 21 ms at 48 kHz. It serves
    // when the crossfade cannot run; otherwise commitLocked drops it.
    s.fadeGain = fadeIn ? T(0) : T(1);
    s.fadeStep = fadeIn ? T(0.001) : T(0);
    s.crossfade = fadeIn;

    auto read = [this](const char* name) { return II_circuit::readParameter(this->parameters, name); };
    contentsRoot = ircontent::trimSlashes(read("cContentsRoot").toString(), true);
    const auto base = ircontent::getContentFolder();
    const auto cabinetItem = contentsRoot + "/cabs/" + ircontent::trimSlashes(read("cab_name").toString(), false);
    const auto microphoneItem = contentsRoot + "/mikes/" + ircontent::trimSlashes(read("mike_name").toString(), false);

    mixer.resetComponents(static_cast<float>(fs), 500.0f, true);
    // Cleared so that a cabinet without a description or a matching recording does not inherit the
    // previous one's values.
    impedance = {};
    recordingDistance = -1.0;

    openHeld(cabinetArchive, base, cabinetItem, &ircontent::rewriteLegacyCabinet);
    openHeld(microphoneArchive, base, microphoneItem, &ircontent::rewriteLegacyMicrophone);

    if (cabinetArchive != nullptr && microphoneArchive != nullptr)
    {
        const auto& cab = *cabinetArchive;
        const auto& mic = *microphoneArchive;

        if (auto micMeta = descriptionOf(mic))
        {
            const int offAxisChoice = static_cast<int>(this->getParameterTransformed("mike_offaxis"));
            const auto type = micMeta->getStringAttribute("type");
            if (type.equalsIgnoreCase("omni"))
                positionSuffix = " omni";
            else if (type.equalsIgnoreCase("directional"))
                positionSuffix = offAxisChoice == 0 ? " onaxis" : " offaxis";
        }

        // Presence and use are kept apart: getParameter reports that a cabinet has a horn even
        // while the horn is switched off.
        const bool horn = ircontent::findEntry(cab, "horn.opus").isNotEmpty();
        const bool hornOn = horn && static_cast<int>(read("iDoEnableHorn")) == 1;

        const int n = static_cast<int>(read("cab_recording"));
        juce::String recording;
        // Files for the microphone's position come before the neutral ones. For recording 3 on
        // axis the order is 3 onaxis.wav, .ogg, .opus, then 3.wav, .ogg, .opus, and the first
        // entry found is used.
        for (const auto& candidate : { juce::String(n) + positionSuffix + ".wav", juce::String(n) + positionSuffix + ".ogg",
                                       juce::String(n) + positionSuffix + ".opus", juce::String(n) + ".wav",
                                       juce::String(n) + ".ogg", juce::String(n) + ".opus" })
        {
            recording = ircontent::findEntry(cab, candidate);
            if (recording.isNotEmpty())
                break;
        }

        const float inches = static_cast<float>(static_cast<double>(read("mike_inches")));
        // Component 0 is the cabinet recording, 1 the horn and 2 the port. Each load gets its own
        // newly opened stream of mike.wav. A recording that is not found is passed on as a null
        // stream.
        mixer.loadComponent(0, recording.isNotEmpty() ? cab.createInputStream(recording) : nullptr,
                            streamOf(mic, "mike.wav"), inches, static_cast<float>(static_cast<double>(read("mike_gain_db"))));
        if (hornOn)
            mixer.loadComponent(1, streamOf(cab, "horn.opus"), streamOf(mic, "mike.wav"), inches,
                                static_cast<float>(static_cast<double>(this->getParameterTransformed("fHornGainDb"))));
        else
            mixer.clearComponent(1);

        const bool port = ircontent::findEntry(cab, "port.opus").isNotEmpty();
        if (port)
        {
            const double amount = static_cast<double>(this->getParameterTransformed("fPortAmount"));
            // Converts a linear amount to decibels: 1 gives 0 dB and 0.5 gives -6.0 dB. Zero and
            // negative amounts have no usable logarithm and become -192 dB, silence in practice.
            const double db = amount > 0.0 ? 8.656 * std::log(amount) : -192.0;
            mixer.loadComponent(2, streamOf(cab, "port.opus"), streamOf(mic, "mike.wav"), inches, static_cast<float>(db));
        }
        else
            mixer.clearComponent(2);

        hornAvailable = horn;
        hornEnabled = hornOn;
        portAvailable = port;

        // Set to none first and marked as set, so a shelf left by the previous cabinet goes away
        // even if no recording matches below.
        s.shelfSet = true;
        ircontent::resetToNone(s.shelf);
        if (auto cabMeta = descriptionOf(cab))
        {
            impedance = cabMeta->getStringAttribute(hornOn ? "SpeakerImpedanceGen2_horn" : "SpeakerImpedanceGen2");

            juce::StringArray descriptors;
            descriptors.addTokens(cabMeta->getStringAttribute("postfilters"), ",", "");
            s.postSet = true;
            genfilter<T>* posts[2] = { &s.post1, &s.post2 };
            // Two post-filters are supported; a missing descriptor gives none, and further
            // descriptors are ignored.
            for (int i = 0; i < 2; ++i)
            {
                if (i < descriptors.size())
                    ircontent::setFromDescriptor(*posts[i], fs, descriptors[i], 1.0);
                else
                    ircontent::resetToNone(*posts[i]);
            }

            for (auto* e : cabMeta->getChildIterator())
            {
                if (! e->getTagName().equalsIgnoreCase("recording") || e->getIntAttribute("number", -1) != n)
                    continue;
                // Without a pos attribute the distance stays negative. For a directional
                // microphone d is then negative too, so no shelf is set and computeProximity adds
                // no recording distance. A pos worth 2 with a distance attribute of 1 gives 3.
                double distance = -1.0;
                if (e->hasAttribute("pos"))
                {
                    distance = ircontent::distanceFromPos(e->getStringAttribute("pos"));
                    if (e->hasAttribute("distance"))
                        distance += e->getDoubleAttribute("distance");
                }
                double d;
                if (positionSuffix.containsIgnoreCase("offaxis"))
                    d = distance * 1.41;
                else if (positionSuffix.containsIgnoreCase("onaxis"))
                    d = distance;
                else
                    d = 1000000.0;
                recordingDistance = d;
                // The cut grows as the distance shrinks: d of 63.78 gives -8.656 x ln 2 = -6.0 dB,
                // and d of 1 gives -36.1 dB. The 1000000 used without a directional position gives
                // nearly 0 dB. The test also keeps zero out of the division.
                if (d > 0.0)
                    s.shelf.setLowShelf(fs, 12.0, -8.656 * std::log(1.0 + 63.77952755905511 / d), 0.5);
                break;
            }
        }
    }
    directionalMicrophone = positionSuffix.containsIgnoreCase("onaxis") || positionSuffix.containsIgnoreCase("offaxis");

    // Placed after the archives are read, as it uses the suffix and the recording distance found
    // there.
    computeProximity(s);
    s.glideProximity = fadeIn;   // the new distance glides beside the crossfade
    mixer.rebuild(true);
    s.publish = true;
    s.impedance = impedance;
    queueSettings(s);
}

// Steps through the valid .sa archives of a folder and returns the new item's name without its
// extension, or an empty string when the current item is not among them. Each archive is opened to
// read its sort key, so the cost grows with the folder.
template <typename T>
juce::String convolution_circuit_ext<T>::stepContentItem(const juce::String& parameter, const juce::String& subfolder,
                                                          int step)
{
    const auto current = ircontent::trimSlashes(this->getParameterTransformed(parameter).toString(), false);
    const auto root = ircontent::trimSlashes(this->getParameterTransformed("cContentsRoot").toString(), true);
    {
        const juce::ScopedLock bl(buildLock);
        contentsRoot = root;
    }
    const juce::File folder(ircontent::resolvePath(ircontent::getContentFolder(), root + subfolder));

    struct entry
    {
        juce::File file;
        bool hasKey = false;
        juce::String key;
    };
    std::vector<entry> entries;
    for (const auto& f : ircontent::listFiles(folder))
    {
        if (! f.getFileName().endsWithIgnoreCase(".sa"))
            continue;
        auto archive = openResourceArchive(f.getFullPathName(), nullptr);
        if (archive == nullptr || ! archive->isValid())
            continue;
        juce::String key;
        const auto metaName = ircontent::findEntry(*archive, "meta.xml");
        if (metaName.isNotEmpty())
            if (auto xml = archive->loadXml(metaName, true))
                key = xml->getStringAttribute("sort");
        entries.push_back({ f, key.isNotEmpty(), key });
    }
    // Items with a sort key come first, ordered by key and then by name; the rest follow by name.
    // Keys are compared as text, so 10 comes before 2.
    std::stable_sort(entries.begin(), entries.end(), [](const entry& a, const entry& b) {
        if (a.hasKey != b.hasKey)
            return a.hasKey;
        if (a.key != b.key)
            return a.key.compare(b.key) < 0;
        return a.file.getFileNameWithoutExtension().compare(b.file.getFileNameWithoutExtension()) < 0;
    });

    int found = -1;
    for (int i = 0; i < (int) entries.size(); ++i)
        if (entries[(size_t) i].file.getFileNameWithoutExtension().equalsIgnoreCase(current))
        {
            found = i;
            break;
        }
    if (found < 0)
        return {};
    // Clamped at both ends without wrapping: a step of -1 from the first item returns that same
    // item.
    const long long target = std::min<long long>(std::max<long long>(static_cast<long long>(found) + step, 0),
                                                 (long long) entries.size() - 1);
    return entries[(size_t) target].file.getFileNameWithoutExtension();
}

// Sorts changes by cost. Distance needs new filter settings, gains and the truncation time need a
// new mix of components already loaded, and the rest go through a full rebuild. The work is
// prepared under buildLock, which is released before the commit.
template <typename T>
bool convolution_circuit_ext<T>::parameterChanged(const juce::String& name, const juce::var& value)
{
    if (name == "iCabStep")
    {
        const auto next = stepContentItem("cab_name", "/cabs", static_cast<int>(value));
        if (next.isNotEmpty())
        {
            this->storeParameter("cab_name", next, true);
            // Recording numbers belong to a cabinet, so a new cabinet starts at its recording 0.
            // This is stored before the rebuild, which reads it.
            this->storeParameter("cab_recording", 0, true);
            rebuildImpulseResponses(true);
        }
    }
    else if (name == "iMikeStep")
    {
        const auto next = stepContentItem("mike_name", "/mikes", static_cast<int>(value));
        if (next.isNotEmpty())
        {
            this->storeParameter("mike_name", next, true);
            rebuildImpulseResponses(true);
        }
    }
    else if (name == "mike_inches")
        updateProximity();
    else if (name == "mike_gain_db")
    {
        {
            const juce::ScopedLock bl(buildLock);
            // Asks for a rise from silence over about 1000 samples, which covers the switch to the
            // new mix. The settings are queued before the commit below, so both arrive together.
            settings s;
            s.fade = true;
            s.fadeGain = T(0);
            s.fadeStep = T(0.001);
            queueSettings(s);
            mixer.setComponentGainDb(0, static_cast<float>(static_cast<double>(value)));
        }
        commit(false);
    }
    else if (name == "fHornGainDb")
    {
        bool changed;
        {
            const juce::ScopedLock bl(buildLock);
            changed = mixer.setComponentGainDb(1, static_cast<float>(static_cast<double>(value)));
        }
        if (changed)
            commit(false);
    }
    else if (name == "fPortAmount")
    {
        bool changed = false;
        {
            const juce::ScopedLock bl(buildLock);
            const float x = static_cast<float>(static_cast<double>(value));
            // An equal amount causes neither a rebuild of the mix nor a commit.
            if (static_cast<double>(x) != static_cast<double>(mixer.rows[2].gain))
            {
                mixer.rows[2].gain = x;
                mixer.rebuild(false);
                changed = true;
            }
        }
        if (changed)
            commit(false);
    }
    else if (name == "iDoEnableHorn")
        rebuildImpulseResponses(true);
    else if (name == "threshold_ms")
    {
        {
            const juce::ScopedLock bl(buildLock);
            mixer.truncationMs = static_cast<float>(static_cast<double>(value));
            mixer.rebuild(true);
        }
        commit(false);
    }
    else
    {
        if (name == "cab_name")
            this->storeParameter("cab_recording", 0, true);
        rebuildImpulseResponses(true);
    }
    return false;
}

// Answers some names from state found by the last rebuild rather than from stored parameters.
// Those values are read without buildLock, so a query does not wait for a rebuild in progress.
template <typename T>
juce::var convolution_circuit_ext<T>::getParameter(const juce::String& path)
{
    if (path == "HAS_DIRECTIONAL_MIKE")
        return directionalMicrophone.load() ? 1 : 0;
    if (path == "iHornIsAvailable")
        return hornAvailable.load() ? 1 : 0;
    if (path == "iPortIsAvailable")
        return portAvailable.load() ? 1 : 0;
    if (path == "iHornIsEnabled")
        return hornAvailable.load() && hornEnabled.load() ? 1 : 0;
    if (path == "mike_name")
    {
        const auto v = standard_digital<T>::getParameter(path);
        if (v.toString() == "No Mike")
            return juce::String("No Mic");
        return v;
    }
    return standard_digital<T>::getParameter(path);
}

// Without a loaded response the input passes through. Crossfade and fade play no part in the
// choice, as the convolving functions test for them while running; the function therefore need not
// change when a transition ends.
template <typename T>
processFunction convolution_circuit_ext<T>::getProcessFunction(bool mono)
{
    using self = convolution_circuit_ext<T>;
    if (! mixer.convolver->isLoaded())
        return mono ? makeProcessFunction<self, &self::processMono>(this)
                    : makeProcessFunction<self, &self::processStereo>(this);
    // Either post-filter being set takes the post-filter path.
    const bool post = isFiltering(post1) || isFiltering(post2);
    if (mono)
        return post ? makeProcessFunction<self, &self::template processConvolved<true, true>>(this)
                    : makeProcessFunction<self, &self::template processConvolved<true, false>>(this);
    return post ? makeProcessFunction<self, &self::template processConvolved<false, true>>(this)
                : makeProcessFunction<self, &self::template processConvolved<false, false>>(this);
}

template <typename T>
void convolution_circuit_ext<T>::processMono()
{
    this->outputs[0].set(this->inputs[0].left(), this->inputs[0].right());
}

template <typename T>
void convolution_circuit_ext<T>::processStereo()
{
    this->outputs[0].set(this->inputs[0].left(), this->inputs[0].right());
}

template <typename T>
template <bool Mono, bool Post>
void convolution_circuit_ext<T>::processConvolved()
{
    // Both channels work from copies of the crossfade and fade positions. Advancing the members
    // after the left channel would put the right channel one sample ahead, so they are written
    // back once at the end.
    int leftAfter = crossfadeLeft;
    float l = convolveSample(this->inputs[0].left(), 0, leftAfter);
    T fade = fadeGain;
    // Mono is passed as lastChannel: in stereo the left channel must leave the glide state alone,
    // so that the right channel starts from the same point.
    shapeBlock<Post>(&l, 1, 0, fade, Mono);
    if constexpr (Mono)
        this->outputs[0].set(l, l);
    else
    {
        int leftRight = crossfadeLeft;
        float r = convolveSample(this->inputs[0].right(), 1, leftRight);
        T fadeRight = fadeGain;
        shapeBlock<Post>(&r, 1, 1, fadeRight, true);
        this->outputs[0].set(l, r);
    }
    fadeGain = fade;
    crossfadeLeft = leftAfter;
}

// The old response's share with `left` samples of the crossfade to go: a raised cosine, so the
// new response, which starts from an empty history, comes in from no slope.
template <typename T>
float convolution_circuit_ext<T>::outgoingWeight(int left) const noexcept
{
    // At the start left equals crossfadeLength and the weight is 0.5 - 0.5 x cos(pi) = 1; halfway
    // it is 0.5, and it nears 0 at the end. commitLocked sets the length to at least 1, so the
    // division is defined during a crossfade.
    const float phase = juce::MathConstants<float>::pi * static_cast<float>(left) / static_cast<float>(crossfadeLength);
    return 0.5f - 0.5f * std::cos(phase);
}

template <typename T>
float convolution_circuit_ext<T>::convolveSample(float x, int channel, int& left) noexcept
{
    float y = mixer.convolver->processSample(x, channel);
    if (left > 0 && outgoing != nullptr)
    {
        // The outgoing convolver is still fed the input, so its sound carries on while it fades.
        // The sum below equals old at a weight of 1 and y at a weight of 0.
        const float old = outgoing->processSample(x, channel);
        y += outgoingWeight(left) * (old - y);
        --left;
    }
    return y;
}

template <typename T>
void convolution_circuit_ext<T>::convolveBlock(float* x, int count, int channel, int& left) noexcept
{
    irconvolver& ir = *mixer.convolver;
    int done = 0;
    // in chunks through the scratch buffer until the outgoing response has faded out
    while (done < count && left > 0 && outgoing != nullptr)
    {
        const int n = std::min(count - done, crossfadeChunk);
        float* y = x + done;
        // Both convolvers work in place, so the input is copied before the new response overwrites
        // it.
        std::copy(y, y + n, crossfadeScratch);
        outgoing->processBlock(crossfadeScratch, n, channel);
        ir.processBlock(y, n, channel);
        // If the crossfade ends inside a chunk, the remaining samples keep the new response alone;
        // the outer loop then stops, and one call below handles what is left of the block.
        for (int i = 0; i < n && left > 0; ++i, --left)
            y[i] += outgoingWeight(left) * (crossfadeScratch[i] - y[i]);
        done += n;
    }
    if (done < count)
        ir.processBlock(x + done, count - done, channel);
}

template <typename T>
blockFunction convolution_circuit_ext<T>::getBlockFunction(bool)
{
    using self = convolution_circuit_ext<T>;
    if (! mixer.convolver->isLoaded())
        return makeBlockFunction<self, &self::processPassThroughBlock>(this);
    return isFiltering(post1) || isFiltering(post2)
               ? makeBlockFunction<self, &self::template processConvolvedBlock<true>>(this)
               : makeBlockFunction<self, &self::template processConvolvedBlock<false>>(this);
}

template <typename T>
void convolution_circuit_ext<T>::processPassThroughBlock(float* left, float* right, int count)
{
    // The buffers already hold the input and are left as they are; the circuit's output takes the
    // last sample of the block.
    if (count > 0)
        this->outputs[0].set(left[count - 1], right != nullptr ? right[count - 1] : left[count - 1]);
}

// After the convolution, over one channel's block: the shelf, the gain, the proximity
// filter, the fade (which rises to exactly 1 and stays there; it starts from `fade` and
// is left where the block ends) and the post-filters.
template <typename T>
template <bool Post>
void convolution_circuit_ext<T>::shapeBlock(float* x, int count, int ch, T& fade, bool lastChannel) noexcept
{
    // AVX code may be entered only on a processor that has it, hence the run-time test.
    // shapeBlockBody is inlined into both variants, so one source is compiled for each.
    if (dspHasAvx)
        shapeBlockAvx<Post>(x, count, ch, fade, lastChannel);
    else
        shapeBlockPlain<Post>(x, count, ch, fade, lastChannel);
}

template <typename T>
template <bool Post>
void convolution_circuit_ext<T>::shapeBlockPlain(float* x, int count, int ch, T& fade, bool lastChannel) noexcept
{
    shapeBlockBody<Post>(x, count, ch, fade, lastChannel);
}

// The same steps compiled for AVX (three-operand form, no register copies; the same values).
template <typename T>
template <bool Post>
[[gnu::target("avx")]] void convolution_circuit_ext<T>::shapeBlockAvx(float* x, int count, int ch, T& fade,
                                                                      bool lastChannel) noexcept
{
    shapeBlockBody<Post>(x, count, ch, fade, lastChannel);
}

template <typename T>
template <bool Post>
[[gnu::always_inline]] inline void convolution_circuit_ext<T>::shapeBlockBody(float* x, int count, int ch, T& fade,
                                                                              bool lastChannel) noexcept
{
    using run = typename genfilter<T>::firstOrderRun;
    // Work on local copies of the filter state for this channel; the store calls at the end write
    // it back. Leaving the function before them would lose the block's history.
    run sh(shelf, ch), px(proximity, ch), p1(post1, ch), p2(post2, ch);
    // In float the shelf's feed-forward sums fb0 x + fb1 x1 need no earlier output, so they are
    // taken eight at a time first, in place from the block's end (each sum reads its input and the
    // one before, neither yet overwritten); the loop below then adds p y1 to each, as step() does.
    constexpr bool summed = std::is_same_v<T, float>;
    if constexpr (summed)
    {
        // Saved before shelfSums overwrites the block: the next block needs this input as its
        // predecessor. count must be at least 1, which processConvolvedBlock checks.
        const float lastIn = x[count - 1];
        shelfSums(x, count, sh.fb0, sh.fb1, sh.x1);
        sh.x1 = lastIn;
    }
    auto shelfStep = [&](float in) __attribute__((always_inline))
    {
        if constexpr (summed)
        {
            const T y = flushTiny(in + sh.p * sh.y1);
            sh.y1 = y;
            return y;
        }
        else
            return sh.step(static_cast<T>(in));
    };
    T gain = g, amount = c;
    const T rise = fadeStep;
    T f = fade;
    int glideLeft = proximityGlideLeft;
    auto sample = [&](int i, auto fading) __attribute__((always_inline))
    {
        // fading is a compile-time constant, so the loop for the settled state contains neither
        // this test nor the fade. The last step of the glide takes the target itself, which
        // removes the rounding errors built up by adding gStep and cStep.
        if constexpr (fading)
            if (glideLeft > 0)
            {
                gain = --glideLeft == 0 ? gTarget : gain + gStep;
                amount = glideLeft == 0 ? cTarget : amount + cStep;
            }
        const T a = gain * shelfStep(x[i]);
        T y;
        if constexpr (summed)
        {
            const T z = flushTiny(px.fb0 * a + px.fb1 * px.x1 + px.p * px.y1);
            px.x1 = a;
            px.y1 = z;
            y = a + amount * z;
        }
        else
            y = a + amount * px.step(a);
        if constexpr (fading)
        {
            // From 0.9995 with a rise of 0.001 the sum is 1.0005 and is cut to 1, the exact value
            // that the choice of loop below tests for.
            if (f < T(1))
            {
                f = f + rise;
                if (f > T(1))
                    f = T(1);
            }
            y = f * y;
        }
        if constexpr (Post)
            y = p1.step(p2.step(y));
        x[i] = static_cast<float>(y);
    };
    auto steps = [&](auto fading) __attribute__((always_inline))
    {
        int i = 0;
        // four samples a turn, the loop's count and branch once for four (an even count: each
        // filter's last input and output then stay where the next step reads them, without
        // register copies)
        if constexpr (! fading)
            for (; i + 4 <= count; i += 4)
            {
                sample(i, fading);
                sample(i + 1, fading);
                sample(i + 2, fading);
                sample(i + 3, fading);
            }
        for (; i < count; ++i)
            sample(i, fading);
    };
    // once the fade and the glide have ended the fade stays at exactly 1, and 1 times y is y
    if (f == T(1) && glideLeft == 0)
        steps(std::false_type {});
    else
        steps(std::true_type {});
    // Gain and amount are shared by both channels. In stereo the left channel glides through the
    // same values as the right, but only the right one stores them, so the glide advances once per
    // block.
    if (lastChannel)
    {
        g = gain;
        c = amount;
        proximityGlideLeft = glideLeft;
    }
    sh.store(shelf, ch);
    px.store(proximity, ch);
    if constexpr (Post)
    {
        p1.store(post1, ch);
        p2.store(post2, ch);
    }
    fade = f;
}

// The response over the whole block first, then the per-sample steps of each channel (the
// channels keep their own filter states; both see the same fade).
template <typename T>
template <bool Post>
void convolution_circuit_ext<T>::processConvolvedBlock(float* left, float* right, int count)
{
    // An empty block has no last sample, which shapeBlockBody and the output below both read.
    if (count <= 0)
        return;
    int leftAfter = crossfadeLeft;
    convolveBlock(left, count, 0, leftAfter);
    T fade = fadeGain;
    if (right == nullptr)
    {
        crossfadeLeft = leftAfter;
        shapeBlock<Post>(left, count, 0, fade, true);
        fadeGain = fade;
        this->outputs[0].set(left[count - 1], left[count - 1]);
        return;
    }
    // Taken before crossfadeLeft is overwritten, so the right channel blends with the same weights
    // as the left. fadeRight follows the same rule with fadeGain.
    int leftRight = crossfadeLeft;
    convolveBlock(right, count, 1, leftRight);
    crossfadeLeft = leftAfter;
    shapeBlock<Post>(left, count, 0, fade, false);
    T fadeRight = fadeGain;
    shapeBlock<Post>(right, count, 1, fadeRight, true);
    fadeGain = fade;
    this->outputs[0].set(left[count - 1], right[count - 1]);
}

template class convolution_circuit_ext<float>;
template class convolution_circuit_ext<double>;
