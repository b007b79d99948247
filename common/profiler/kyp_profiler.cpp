/*
 * Fits the modelled amplifier to a recording in a chain of commands and timed audio passes, then
 * filters the audio with the result. parameterChanged is the state machine: a command prepares
 * buffers and routing and starts a pass by choosing a processing mode. The pass plays a signal,
 * records the answer and ends in endPass, whose key takePendingMessage hands out as the name of
 * the next command. Dynamics passes repeat while the gain still needs moving; the response pass,
 * the demo pass and the comparison clip follow. The steps share the recordings and gain state, and
 * stopTest returns to normal processing.
 */
#include "common/profiler/kyp_circuits.h"
#include "common/archive/attention.h"
#include "common/archive/sharedfolder.h"
#include "common/engine/audiofile/audiofileloader.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include "common/profiler/kyp_chooser.h"
#include "common/profiler/kyp_signals.h"
#include "common/profiler/kyp_template_choice.h"

#include <algorithm>
#include <cmath>

namespace
{
// The keys of the timed passes, in the order of the pass codes below.
const char* const passKeys[] = { "kyp_profiler_demo_playback", "kypprofiler_warble_software",
                                 "kypprofiler_test_software", "kypprofiler_demo_software" };
// Indexes passKeys, so a new pass needs an entry at the same place in both. pendingPass holds one
// of these codes, or -1 when no pass has ended.
enum passCode
{
    demoPlaybackPass,
    warblePass,
    testPass,
    demoPass
};

// The test signals are played at an eighth of their level, about -18 dB.
constexpr float playbackLevel = 0.125f;

bool isOne(const juce::var& v)
{
    return static_cast<int>(v) == 1;
}
}   // namespace

template <typename T>
kyp_profiler<T>::kyp_profiler(const juce::String& typeName, int id, juce::ValueTree parameters, jSimpleArchive* archive,
                              jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module),
      matcher(std::make_unique<frequencymatcher>("amp_profiler"))
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
    genericCab.blockSize = 256;
    if (module != nullptr)
        module->appliesChangesAlways = true;   // commands work with the audio stopped
}

// The dialog was given references to this circuit, so it must be closed before the circuit goes.
template <typename T>
kyp_profiler<T>::~kyp_profiler()
{
    closeCircuitDialog();
}

template <typename T>
void kyp_profiler<T>::declareParameters()
{
    const std::pair<const char*, juce::var> kept[] = {
        { "fZpeakHz", 115.0 },        { "fZpeakDb", 12.0 },           { "fZpeakQ", 2.0 },
        { "iPrimaryGainEngaged", 0 }, { "iSecondaryGainEngaged", 0 }, { "iMasterEngaged", 0 },
        { "iNoisegateEngaged", 0 },   { "iBassEngaged", 0 },          { "iMidEngaged", 0 },
        { "iTrebleEngaged", 0 },
    };
    for (const auto& [name, value] : kept)
        this->storeParameter(name, value, false);
    // the profile choice is the same in every instance: the settings win over a preset
    this->storeParameter("cGuitarProfile", readSettingString("KypComboPersistentProfile", {}), true);
    this->storeParameter("bUsesGuitarProfile", readSettingBool("KypComboPersistentProfileUse", false) ? 1 : 0, true);
}

// Loads the generic cabinet for the rate, then the impulse that setStateData left. The cabinet is
// used while there is no profile, and a missing file is reported but does not stop the rest. The
// impulse is used at most once: after it has been loaded, refused, or passed over because its
// stored rate is 0, it is released, and later calls only set up the filter.
template <typename T>
void kyp_profiler<T>::prepareAtSampleRate()
{
    const double rate = this->sampleRate;
    const auto shared = getSharedFolderPath();
    if (shared.isNotEmpty() && rate > 0.0)
    {
        const auto cab = juce::File(shared + "/profiles/rekyp_templates/generic_cab.opus");
        if (cab.existsAsFile())
            genericCab.loadImpulse(cab.getFullPathName(), rate, true, 0, this->getViewParent(), 256, true);
        else
            this->reportCircuitError("Could not load file: " + cab.getFullPathName());
    }
    if (pendingImpulse.getSize() == 0)
    {
        matcher->setupMatchFilter(rate);
        return;
    }
    if (storedImpulseRate > 0.0)
    {
        const auto problem = kyp::checkStoredImpulse(pendingImpulse, storedImpulseRate);
        if (problem.isEmpty())
        {
            matcher->name = "amp_profiler";
            matcher->applyStoredResponse(storedImpulseRate, "KypProfiler", pendingImpulse, true, rate);
        }
        else
            this->reportCircuitError("The stored amp profile was not loaded: " + problem + ".");
    }
    pendingImpulse.reset();
}

template <typename T>
void kyp_profiler<T>::updateFromParameters()
{
    const double rate = this->sampleRate;
    // The passes report about twenty times a second: 48000 Hz gives an interval of 2400 samples.
    // The lower limit of 1 covers a rate of 0.
    progressInterval = std::max(1, static_cast<int>(rate * 0.05));
    applySpeakerImpedance(false);
    // The frequency stays below half the rate: 44100 Hz uses 17000, while 32000 Hz uses 14400.
    // Without a rate the filter keeps its last setup.
    if (rate > 0.0)
        ellipticLowPassSetup(bandLimit, 6, rate, std::min(17000.0, rate * 0.45), 0.01, 0.0);
    matcher->setupMatchFilter(rate);
    matcher->setMatchEnabled(true);
    genericCab.reset();
    // Only mode 1 gets the normal routing here; in the middle of a run the routing belongs to the
    // current step.
    if (processingMode == 1)
        setTestRouting(false, false, true);
}

namespace
{
// A file that gives no samples, or a negative count, becomes an empty vector, and a pass with an
// empty signal ends at once.
std::vector<float> loadSignal(const juce::String& path, double rate, juce::Component* parent)
{
    alignedbuffer<float> left, right;
    const int n = loadAudioFile(path, left, right, rate, true, 0, parent, true, true);
    normaliseBuffer(left, 1.0f, 0);
    return std::vector<float>(left.data, left.data + std::max(0, n));
}
}   // namespace

// Prepares a run: routing, analysers, test signals and recording buffers. repeat keeps the
// compensators, the limit flag and the speaker impedance from the run before. live tells the v3
// generation that the material is a test-tone recording; v1 goes by recording being empty, so
// callers must fill or clear it first. The result is false, after a message, when the rate is
// unknown or a run that needs streaming audio has none.
template <typename T>
bool kyp_profiler<T>::startTestSequence(bool repeat, bool live)
{
    bool started = false;
    this->underOperation([&] {
        setTestRouting(true, true, true);
        this->cancelFreeRunning();
        this->setAuditionTarget(false);
        running = false;
        const double r = this->sampleRate;
        if (! (r > 0.0))
        {
            showAttentionBox("The target sample rate is unknown so the sequence can't start.");
            return;
        }
        const bool v3 = generationOf() == kyp::generation::v3;
        const bool audio = this->engineRunsAudio();
        // Only a run with test-tone material insists on the engine running audio; a plain
        // recording can do without.
        if (! (audio || (v3 ? ! live : ! recording.empty())))
        {
            showAttentionBox(
                "To initiate a test sequence, the audio must stream through Tarnwick. Please enable the "
                "sound card or the DAW routing through Tarnwick.");
            return;
        }
        running = true;
        setTestRouting(false, true, true);
        const auto path = getTestTemplatePath(false);
        if (! repeat)
            applySpeakerImpedance(false);

        const bool prerecorded = v3 ? ! live : ! recording.empty();
        const int ch = channel();
        const juce::String name = ! prerecorded                ? juce::String()
                                  : v3 && (ch == 0 || ch == 3) ? juce::String("prerecorded_profile_clean")
                                                               : juce::String("prerecorded_profile");
        matcher->setInputAnalyser(r, 10.0, -120.0, name);
        auto output = std::make_unique<spectrumanalyser>(name.isEmpty() ? matcher->name : name, r, 10.0,
                                                         prerecorded ? -25.0 : -36.0);
        auto reference = std::make_unique<spectrumanalyser>(matcher->name, r, 3.0, -200.0);
        {
            const juce::ScopedLock sl(matcher->lock);
            matcher->outputAnalyser = std::move(output);
            matcher->referenceAnalyser = std::move(reference);
        }

        irTestSignal = loadSignal(path, r, this->getViewParent());
        demoSignal = irTestSignal;
        dynamicsSignal = irTestSignal;
        // Only the demo signal is trimmed, with margins of 0.2 s. The recording buffers are sized
        // after that, because the passes write them at the play position of the signal they belong
        // to.
        const auto keep = kyp::trimSilence(demoSignal.data(), static_cast<int>(demoSignal.size()), 0.0156237185f,
                                           static_cast<int>(0.2 * r), static_cast<int>(0.2 * r));
        demoSignal = std::vector<float>(demoSignal.begin() + keep.first, demoSignal.begin() + keep.first + keep.length);
        sourceDynamicsRecording.assign(dynamicsSignal.size(), 0.0f);
        dynamicsRecording.assign(dynamicsSignal.size(), 0.0f);
        sourceDemoRecording.assign(demoSignal.size(), 0.0f);
        modelledDemo.assign(demoSignal.size(), 0.0f);

        playPosition = testPosition = 0;
        passCounter = 1;
        if (! repeat)
        {
            gainLimit = false;
            for (const char* compensator : { "PRIMARY_COMPENSATOR", "SECONDARY_COMPENSATOR", "MASTER_COMPENSATOR" })
                this->sendModuleCommand(compensator, 1.0, false, false);
        }
        // Each run starts with the coarse ratio step and without cached statistics:
        // recordingAnalysis is computed once per run and would otherwise still describe the
        // recording before.
        ratioStep = {};
        recordingAnalysis.reset();
        simulationAnalysis.reset();
        // a live V1 run plays in the audio stream; every other run on the sample pump
        if (v3 || ! recording.empty())
            this->requestFreeRunning();
        this->setAuditionTarget(true);
        started = true;
    });
    return started;
}

namespace
{
// The mean level of the chunks an analyser accepted, on the 8.656 ln scale; -200 without.
double acceptedLevelDb(const spectrumanalyser* a)
{
    // Without any accepted chunk there is no mean to take. measureTestToneSections turns the -200
    // into a threshold of 0.
    if (a == nullptr || a->acceptedChunks <= 0 || ! (a->levelSum > 0.0))
        return -200.0;
    // The levels are averaged before the logarithm; a mean of 0.5 gives about -6.
    return 8.656 * std::log(a->levelSum / a->acceptedChunks);
}

// The share of the wanted material in accepted chunks. The chunk still filling does not
// count: it has not passed the level check, and a long quiet recording would pass on it.
double acceptedShare(const spectrumanalyser* a)
{
    if (a == nullptr || a->fftSize <= 0)
        return 0.0;
    // The wanted length is cut to whole chunks, so that accepted chunks alone can reach 1. With 10
    // s at 48000 Hz and chunks of 8192 samples, 58 are wanted, and 29 accepted ones give 0.5. A
    // length shorter than one chunk gives 0.
    const double wanted = std::floor(a->duration * a->sampleRate / a->fftSize) * a->fftSize;
    return wanted > 0.0 ? static_cast<double>(a->fftSize) * a->acceptedChunks / wanted : 0.0;
}

std::vector<double> spectrumOf(const spectrumanalyser* a)
{
    if (a == nullptr || ! a->analysed)
        return {};
    return std::vector<double>(a->average.data, a->average.data + a->average.size);
}
}   // namespace

// Starts a run from a recording that holds the test tones; the spans must lie within samples. The
// source recordings are assigned after startTestSequence, which fills them with zeros, and the
// measurement has to follow it too, as it feeds the analysers made there. nextCommand is left for
// analyseNextFile to send.
template <typename T>
bool kyp_profiler<T>::analyseTestToneRecording(const std::vector<float>& samples, const kyp::toneSections& sections)
{
    const auto cut = [&](const kyp::span& s) {
        return std::vector<float>(samples.begin() + s.first, samples.begin() + s.first + s.length);
    };
    const auto noise = cut(sections.noise);
    const auto dynamicsSource = cut(sections.firstPlay);
    const auto responseSource = cut(sections.secondPlay);
    demoSource = cut(sections.demo);
    liveRecording = true;
    if (! startTestSequence(false, true))
    {
        stopTest(true);
        return false;
    }
    measureTestToneSections(noise, responseSource);
    sourceDynamicsRecording = dynamicsSource;
    sourceDemoRecording = demoSource;
    nextCommand = "kypprofiler_loaded_files=Next";
    return true;
}

// Uses the noise section twice: its level sets the threshold for the response section, and its
// spectrum is the reference that the speaker's peak has to rise above. The measuring happens under
// the matcher's lock; the peak is passed on to the parameter and the circuits after its release.
template <typename T>
void kyp_profiler<T>::measureTestToneSections(const std::vector<float>& noise, const std::vector<float>& responseSource)
{
    double peakHz = 117.5;
    {
        const juce::ScopedLock sl(matcher->lock);
        auto* reference = matcher->referenceAnalyser.get();
        auto* output = matcher->outputAnalyser.get();
        if (reference != nullptr)
            for (float x : noise)
                reference->pushSample(x);
        const double noiseDb = acceptedLevelDb(reference);
        // The threshold lies 6 dB above the noise and must be set before the response is pushed.
        // Noise at -60 gives -54 and so about 0.002; without accepted noise the sum is -194, which
        // falls under the limit and gives a threshold of 0.
        if (output != nullptr)
            output->threshold = noiseDb + 6.0 <= -192.0 ? 0.0 : std::exp((noiseDb + 6.0) / 8.656);
        if (reference != nullptr)
            reference->analyseFile(this->getViewParent(), 0.0, false);
        if (output != nullptr)
        {
            for (float x : responseSource)
                output->pushSample(x);
            output->analyseFile(this->getViewParent(), 1.0, false);
            bool local = false;
            // The search band widens until its peak is a local maximum and not just the edge of
            // the band. If none of the three limits brings one, the result of the widest band, 35
            // to 200 Hz, is used.
            for (double high : { 117.5, 145.0, 200.0 })
            {
                peakHz = kyp::findSpeakerPeak(spectrumOf(output), spectrumOf(reference), output->fftSize,
                                              output->sampleRate, 35.0, high, local);
                if (local)
                    break;
            }
        }
    }
    this->setParameter("fZpeakHz", peakHz, false, true);
    applySpeakerImpedance(false);
}

// A question and a file chooser follow each other, each answered in a callback that first checks
// whether the circuit still exists. chooserOpen is cleared in the same operation that starts the
// run, and also when no file was chosen.
template <typename T>
void kyp_profiler<T>::importTestToneRecording()
{
    if (! (this->sampleRate > 0.0))
        return showAttentionBox("Unknown sample rate. Please make sure audio is running.");
    showAttentionQuestion(
        "When importing a recording that is based on the test tones created by this module, the best results are "
        "usually achieved when mimicing the various Gain & Tone controls between the hardware and reKYP amp front "
        "panel.\n\nContinue with the controls at current settings?",
        "Yes", "No", {}, [this, alive = getLifetime()](bool yes) {
            if (alive.expired() || ! yes)
                return;
            kyp::fileRequest request;
            request.title = "Load wave clip (*.wav)";
            request.patterns = "*.wav;*.ogg;*.opus";
            request.start = kyp::settingFolder("rekyp_load_live_clip");
            request.parent = this->getViewParent();
            request.preview = std::make_shared<audioAuditionFilePreviewComponent>(this->getEngineListener());
            chooserOpen = true;
            kyp::launchFileChooser(request, [this, alive](const juce::Array<juce::File>& files) {
                if (alive.expired())
                    return;
                this->underOperation([&] {
                    chooserOpen = false;
                    if (! files.isEmpty() && importTestToneFile(files[0]))
                        parameterChanged("kypprofiler_demo_hardware", "Next");
                });
            });
        });
}

// Imports a test-tone recording for the v1 generation: cuts the noise and the demo section out
// between markers and prepares a run with them. After true the caller still has to send the
// command that starts the dynamics pass.
template <typename T>
bool kyp_profiler<T>::importTestToneFile(const juce::File& file)
{
    writeSettingString("rekyp_load_live_clip", file.getParentDirectory().getFullPathName());
    alignedbuffer<float> left, right;
    const int n = loadAudioFile(file.getFullPathName(), left, right, this->sampleRate, true, 0, this->getViewParent(),
                                true, true);
    std::vector<float> samples(left.data, left.data + std::max(0, n));
    float peak = 0.0f;
    for (float x : samples)
        peak = std::max(peak, std::fabs(x));
    // A silent file would make the scaling divide by 0, and an infinite sample would scale the
    // finite ones to 0, so both are refused.
    if (samples.empty() || ! (peak > 0.0f) || ! std::isfinite(peak))
        return false;
    for (auto& x : samples)
        x /= peak;
    this->sendModuleCommand("MODULE_FRIENDLY_NAME", file.getFileNameWithoutExtension(), false, true);
    const auto missing = [] {
        showAttentionBox("Could not find required markers in the audio file. Can't continue.");
        return false;
    };
    const int count = static_cast<int>(samples.size());
    if (generationOf() == kyp::generation::v3)
    {
        // the newer generation takes test-tone recordings through its file choice
        kyp::toneSections sections;
        if (! kyp::findMarkers(samples.data(), count, this->sampleRate, sections))
            missing();
        return false;
    }
    std::array<int, 5> c {};
    if (! kyp::findMarkerCentres(samples.data(), count, this->sampleRate, c))
        return missing();
    // The sections keep 0.75 s away from the marker centres. With centres at 48000 and 144000 at a
    // rate of 48000 Hz, the noise runs from 84000 to 108000. Centres no more than 1.5 s apart
    // leave nothing and count as missing markers.
    const int g = static_cast<int>(0.75 * this->sampleRate);
    const int noiseStart = c[0] + g, noiseEnd = c[1] - g, demoStart = c[3] + g, demoEnd = c[4] - g;
    if (noiseEnd <= noiseStart || demoEnd <= demoStart)
        return missing();
    const std::vector<float> noise(samples.begin() + noiseStart, samples.begin() + noiseEnd);
    const std::vector<float> demo(samples.begin() + demoStart, samples.begin() + demoEnd);
    demoSource = demo;
    // recording must be empty here: that is how startTestSequence and the measurement after the
    // dynamics pass recognise a v1 run with test tones.
    if (! startTestSequence(false, false))
        return false;
    measureTestToneSections(noise, demo);
    sourceDynamicsRecording = demo;
    sourceDemoRecording = demo;
    return true;
}

// Scales the samples to a peak of 1 and starts a run with them; repeat marks a second run on the
// same file. A v3 recording with markers branches off to analyseTestToneRecording. Other material
// is trimmed into recording and pushed into the output analyser right here, without being played.
// On success nextCommand names the step to send; on failure it stays empty.
template <typename T>
bool kyp_profiler<T>::analyseRecording(std::vector<float> samples, bool repeat)
{
    nextCommand.clear();
    float peak = 0.0f;
    for (float x : samples)
        peak = std::max(peak, std::fabs(x));
    if (samples.empty() || ! (peak > 0.0f) || ! std::isfinite(peak))
    {
        stopTest(true);
        return false;
    }
    for (auto& x : samples)
        x /= peak;
    const double r = this->sampleRate;
    kyp::toneSections sections;
    if (generationOf() == kyp::generation::v3
        && kyp::findMarkers(samples.data(), static_cast<int>(samples.size()), r, sections))
        return analyseTestToneRecording(samples, sections);

    liveRecording = false;
    const int margin = static_cast<int>(0.05 * std::max(0.0, r));
    const auto keep =
        kyp::trimSilence(samples.data(), static_cast<int>(samples.size()), kyp::silenceThreshold, margin, margin);
    recording.assign(samples.begin() + keep.first, samples.begin() + keep.first + keep.length);
    if (! startTestSequence(repeat, false))
        return false;
    // the material rule: a long recording must bring a hundredth of the wanted material. The
    // older generation decides while it feeds (at the first sample past 20 s, on the progress
    // before it), the newer one after the whole recording.
    bool enough = true;
    {
        const juce::ScopedLock sl(matcher->lock);
        auto* output = matcher->outputAnalyser.get();
        const double longest = 20.0 * r;
        const bool early = generationOf() == kyp::generation::v1;
        const std::size_t n = recording.size();
        for (std::size_t i = 0; i < n; ++i)
        {
            // Read before the push, so a chunk that completes with this sample does not count yet.
            // At 48000 Hz the rule applies from sample 960001 on.
            const double before = early ? acceptedShare(output) : 0.0;
            if (output != nullptr)
                output->pushSample(recording[i]);
            if (early && i + 1 < n && static_cast<double>(i + 1) > longest && before < 0.01)
            {
                enough = false;
                break;
            }
        }
        if (! early)
            enough = static_cast<double>(n) <= longest || acceptedShare(output) >= 0.01;
    }
    if (! enough)
    {
        // stopping closes the circuit's dialog: the refusal is asked for after it
        stopTest(true);
        showDialogRequest("error_no_content",
                          "Difficulties reading audio file. Not enough samples above threshold volume.", { "Cancel" });
        return false;
    }
    // A repeat skips the dynamics pass and goes straight to the response, so the gains found
    // before are kept.
    nextCommand = repeat ? "kypprofiler_ask_iterate=Done" : "kypprofiler_loaded_files=Next";
    return true;
}

// Starts a new series and forgets the file kept for refining. An empty list, as after a cancelled
// chooser, stops whatever test is in progress.
template <typename T>
bool kyp_profiler<T>::analyseFiles(const juce::StringArray& files)
{
    refine = false;
    rememberedFile.clear();
    fileList.clear();
    batchCount = 0;
    if (! (this->sampleRate > 0.0))
    {
        showAttentionBox("The target sample rate is unknown so the sequence can't start.");
        return false;
    }
    if (files.isEmpty())
    {
        stopTest(true);
        return false;
    }
    fileList = files;
    writeSettingString("rekyp_import_folder", juce::File(files[0]).getParentDirectory().getFullPathName());
    batchCount = files.size();
    batchFileName.clear();
    return analyseNextFile();
}

// Takes the last name off the list, so a batch runs from the end of the selection to its start.
// false with an empty list is the normal end of a batch; a file that is gone, unreadable or
// refused also returns false and ends the series.
template <typename T>
bool kyp_profiler<T>::analyseNextFile()
{
    batchFileName.clear();
    if (fileList.isEmpty())
        return false;
    const auto file = fileList[fileList.size() - 1];
    fileList.remove(fileList.size() - 1);
    const bool repeat = rememberedFile.isNotEmpty() && rememberedFile == file;
    if (! juce::File(file).existsAsFile())
    {
        stopTest(true);
        return false;
    }
    alignedbuffer<float> left, right;
    const int n = loadAudioFile(file, left, right, this->sampleRate, true, 0, this->getViewParent(), true, true);
    if (n <= 0)
    {
        stopTest(true);
        return false;
    }
    if (! analyseRecording(std::vector<float>(left.data, left.data + n), repeat))
        return false;
    const auto name = juce::File(file).getFileNameWithoutExtension();
    // Only a file analysed by itself can be refined later; iCanRefineStatic reports on this name.
    if (batchCount == 1)
        rememberedFile = file;
    if (! repeat)
        this->sendModuleCommand("MODULE_FRIENDLY_NAME", name, false, true);
    if (batchCount > 1)
    {
        // Each batch item starts from the same middle settings instead of the gains fitted for the
        // item before. The name is kept for the preset that BatchSkip saves.
        batchFileName = name;
        for (const char* control : { "GAIN_PRIMARY", "GAIN_SECONDARY", "MASTER" })
            this->sendModuleCommand(control, 0.5, false, true);
    }
    const auto command = nextCommand;
    parameterChanged(command.upToFirstOccurrenceOf("=", false, false),
                     command.fromFirstOccurrenceOf("=", false, false));
    return true;
}

// Ends a run and returns to normal processing; without force it does nothing when no test runs.
// The output is muted while the pump is stopped and opened last. Clearing recording also matters
// later, since v1 takes an empty one as the sign of a run with test tones.
template <typename T>
void kyp_profiler<T>::stopTest(bool force)
{
    if (! running && ! force)
        return;
    closeCircuitDialog();
    recording.clear();
    recording.shrink_to_fit();
    setProcessingMode(1);
    setTestRouting(true, true, true);
    this->cancelFreeRunning();
    this->setAuditionTarget(false);
    running = false;
    setTestRouting(false, false, true);
}

// Resolves the test template for the channel and the guitar profile setting. The choice may say
// that the profile is no longer to be used or its name dropped; the parameters are then reset
// here, so a call can change them as well as read them.
template <typename T>
juce::String kyp_profiler<T>::getTestTemplatePath(bool rebuild)
{
    const bool bass = generationOf() == kyp::generation::v3 && channel() == 3;
    const auto choice =
        kyp::chooseTestTemplate(getSharedFolderPath(), bass, engaged("bUsesGuitarProfile") == 1,
                                this->getParameter("cGuitarProfile").toString(), rebuild, this->getViewParent());
    if (choice.stopUsingProfile)
        this->setParameter("bUsesGuitarProfile", 0, false, true);
    if (choice.clearProfileName)
        this->setParameter("cGuitarProfile", juce::String(), false, true);
    return choice.path;
}

// Remembers the routing and sends it to the module. The recurring states are (true, true, true)
// while switching, (true, false, false) during the passes of a run and (false, false, true) in
// normal processing.
template <typename T>
void kyp_profiler<T>::setTestRouting(bool muteOutput, bool kypExternal, bool moduleExternal)
{
    outputMuted = muteOutput;
    kypInputExternal = kypExternal;
    moduleInputExternal = moduleExternal;
    this->sendModuleCommand("MODULE_OUTPUT_GAIN", muteOutput ? 0.0 : 1.0, false, false);
    this->sendModuleCommand("KYP_INPUT_EXTERNAL", kypExternal ? 1 : 0, false, false);
    this->sendModuleCommand("MODULE_INPUT_EXTERNAL", moduleExternal ? 1 : 0, false, false);
}

template <typename T>
void kyp_profiler<T>::resetState()
{
    genericCab.reset();
    bandLimit.clearState();
    // The audio thread waits for nobody: while another thread holds the matcher the filter is
    // left as it is (the blocks skip it meanwhile too; a replaced one starts clear).
    const juce::ScopedTryLock sl(matcher->lock);
    if (sl.isLocked() && matcher->matchFilter != nullptr)
        matcher->matchFilter->convolver.reset();
}

// The mode and the process function chosen from it change under one lock, so that they stay
// together. Positions and buffers of a pass must be set before the call, because the pass may
// start at once.
template <typename T>
void kyp_profiler<T>::setProcessingMode(int mode)
{
    this->underLock([&] {
        processingMode = mode;
        if (this->module != nullptr)
            this->module->refreshProcessFunction(this);
    });
}

// Takes the code and clears it in one atomic step, so a finished pass is handed out once. An empty
// string means that none has ended. The key is also the name of the command that goes on from that
// pass.
template <typename T>
juce::String kyp_profiler<T>::takePendingMessage()
{
    const int pass = pendingPass.exchange(-1);
    return pass >= 0 && pass < static_cast<int>(std::size(passKeys)) ? juce::String(passKeys[pass]) : juce::String();
}

// Mode 1 is normal processing, 6 the response pass, 11 the demo pass, 12 the clip playback and 14
// the dynamics pass. 7 and 8 are silent: 7 follows a finished pass until its command arrives, and
// 8 is set by commands while they compute.
template <typename T>
processFunction kyp_profiler<T>::getProcessFunction(bool)
{
    using C = kyp_profiler<T>;
    switch (processingMode)
    {
        case 1:
        {
            // The choice between profile and generic cabinet is made here and not per sample, so
            // it changes only when the module refreshes the function.
            const juce::ScopedLock sl(matcher->lock);
            const bool profiled = matcher->matchEnabled() && matcher->matchFilter != nullptr
                                  && matcher->matchFilter->convolver.isLoaded();
            return profiled ? makeProcessFunction<C, &C::processProfiled>(this)
                            : makeProcessFunction<C, &C::processThroughGenericCab>(this);
        }
        case 6: return makeProcessFunction<C, &C::processTest>(this);
        case 7:
        case 8: return makeProcessFunction<C, &C::processMono>(this);
        case 11: return makeProcessFunction<C, &C::processDemo>(this);
        case 12: return makeProcessFunction<C, &C::processDemoPlayback>(this);
        case 14: return makeProcessFunction<C, &C::processWarble>(this);
        default: return makeProcessFunction<C, &C::processStereo>(this);
    }
}

template <typename T>
void kyp_profiler<T>::report(double value) noexcept
{
    if (++progressCounter >= progressInterval)
    {
        progressCounter = 0;
        progress.store(value, std::memory_order_relaxed);
    }
}

// Called from the audio passes: it leaves a code and falls silent, while files, dialogs and
// analysis wait for the command. Leaving the pass's mode here keeps the pass from being entered
// again and ending twice.
template <typename T>
void kyp_profiler<T>::endPass(int key) noexcept
{
    pendingPass.store(key);
    processingMode = 7;
    if (this->module != nullptr)
        this->underLock([this] { this->module->refreshProcessFunction(this); });
}

template <typename T>
void kyp_profiler<T>::processMono()
{
    this->outputs[0].set(0.0f, 0.0f);
}

template <typename T>
void kyp_profiler<T>::processStereo()
{
    const float x = this->inputs[0].left();
    this->outputs[0].set(x, x);
}

template <typename T>
void kyp_profiler<T>::processThroughGenericCab()
{
    const float x = this->inputs[0].left();
    const float y = genericCab.isLoaded() ? genericCab.processSample(x, 0) : x;
    this->outputs[0].set(y, y);
}

template <typename T>
float kyp_profiler<T>::profiled(float x) noexcept
{
    // The matcher is busy only while a command replaces its filter; the sample passes then.
    float y = x;
    matcher->processMatchBlock(&y, 1, 0);
    // bandLimit works on samples of type T, so the double version widens the sample for the filter
    // and narrows it again.
    if constexpr (std::is_same_v<T, double>)
    {
        double d = y;
        bandLimit.processBlock(1, &d, 0);
        return static_cast<float>(d);
    }
    else
    {
        bandLimit.processBlock(1, &y, 0);
        return y;
    }
}

template <typename T>
void kyp_profiler<T>::processProfiled()
{
    const float y = profiled(this->inputs[0].left());
    this->outputs[0].set(y, y);
}

// The position is reported in seconds, matching the status range that the Play answer sets up. An
// empty clip ends at the first sample, with silence.
template <typename T>
void kyp_profiler<T>::processDemoPlayback()
{
    const int n = static_cast<int>(demoClip.size());
    report(playbackPosition / std::max(1.0, this->sampleRate));
    float y = 0.0f;
    if (playbackPosition < n)
        y = demoClip[static_cast<std::size_t>(playbackPosition++)];
    if (playbackPosition >= n)
        endPass(demoPlaybackPass);
    this->outputs[0].set(y, y);
}

// Plays the dynamics signal and records what comes back at the same index, so the recording lags
// by whatever delay the path has. An empty signal ends the pass on the first call.
template <typename T>
void kyp_profiler<T>::processWarble()
{
    const float x = this->inputs[0].left();
    const int n = static_cast<int>(dynamicsSignal.size());
    if (playPosition >= n)
    {
        // nothing (more) to play: the pass is over
        endPass(warblePass);
        this->outputs[0].set(x, x);
        return;
    }
    if (playPosition < static_cast<int>(dynamicsRecording.size()))
        dynamicsRecording[static_cast<std::size_t>(playPosition)] = x;
    const float y = dynamicsSignal[static_cast<std::size_t>(playPosition++)] * playbackLevel;
    report(100.0 * playPosition / n);
    if (playPosition == n)
        endPass(warblePass);
    this->outputs[0].set(y, y);
}

// Plays the test signal in a loop until the matcher has collected enough, so the signal's length
// does not limit the pass. While another thread holds the lock the output is silent and the
// position stands still, so no part of the signal is skipped. A missing signal or analyser ends
// the pass at once instead of leaving it to wait for progress.
template <typename T>
void kyp_profiler<T>::processTest()
{
    const float x = this->inputs[0].left();
    const juce::ScopedTryLock sl(matcher->lock);
    if (! sl.isLocked())
    {
        this->outputs[0].set(0.0f, 0.0f);
        return;
    }
    const double p = matcher->getProgress();
    report(p * 100.0);
    const int n = static_cast<int>(irTestSignal.size());
    if (p >= 1.0 || n == 0 || matcher->inputAnalyser == nullptr)
    {
        endPass(testPass);
        this->outputs[0].set(x, x);
        return;
    }
    matcher->inputAnalyser->pushSample(x);
    if (testPosition >= n)
        testPosition = 0;
    const float y = irTestSignal[static_cast<std::size_t>(testPosition++)] * playbackLevel;
    this->outputs[0].set(y, y);
}

// Plays the demo signal while the returning sound goes through the new filter and the band limit
// into modelledDemo, which becomes the modelled part of the comparison clip.
template <typename T>
void kyp_profiler<T>::processDemo()
{
    const float x = this->inputs[0].left();
    const int n = static_cast<int>(demoSignal.size());
    const float r = profiled(x);
    if (playPosition >= n)
    {
        endPass(demoPass);
        this->outputs[0].set(x, x);
        return;
    }
    if (playPosition < static_cast<int>(modelledDemo.size()))
        modelledDemo[static_cast<std::size_t>(playPosition)] = r;
    const float y = demoSignal[static_cast<std::size_t>(playPosition++)] * playbackLevel;
    // The demo pass shows the second half of the progress, from 50 to 100; halfway through the
    // signal it reports 75.
    report((static_cast<double>(playPosition) / n + 1.0) * 50.0);
    if (playPosition == n)
        endPass(demoPass);
    this->outputs[0].set(y, y);
}

// Limited before the cast, as converting a double outside the range of int is undefined. A value
// that is not finite means channel 0.
template <typename T>
int kyp_profiler<T>::channel()
{
    const auto v = static_cast<double>(this->getParameterTransformed("CHANNEL"));
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1.0e6, 1.0e6)) : 0;
}

template <typename T>
int kyp_profiler<T>::engaged(const char* name)
{
    return isOne(this->getParameter(name)) ? 1 : 0;
}

template <typename T>
juce::var kyp_profiler<T>::getParameter(const juce::String& path)
{
    if (path == "KYP_IS_ENABLED_AND_RUNNING")
        return hasStateData() && processingMode == 1 ? 1 : 0;
    // One engaged gain control is enough, but the secondary one counts only on a channel that has
    // it.
    if (path == "IS_READY_TO_BEGIN")
        return engaged("iPrimaryGainEngaged") == 1 || engaged("iMasterEngaged") == 1
                       || (engaged("iSecondaryGainEngaged") == 1 && hasSecondaryGain(channel()))
                   ? 1
                   : 0;
    if (path == "ENABLE_SEC_ENG_BUTTON")
        return secondaryButtonEnabled(channel()) ? 1 : 0;
    if (path == "ENABLE_NOISEGATE_BUTTON")
        return channel() == 2 ? 1 : 0;
    if (path == "iCanRefineStatic")
        return rememberedFile.isNotEmpty() ? 1 : 0;
    return standard_digital<T>::getParameter(path);
}

// Primary gain and master are reported as enabled whether engaged or not; the fitting moves both
// of them. Secondary gain and noise gate need their switch and a channel that has them.
template <typename T>
juce::var kyp_profiler<T>::getMappedParameterValue(const juce::String& moduleParameter)
{
    if (moduleParameter == "ENABLE_GAIN_PRIMARY" || moduleParameter == "ENABLE_MASTER")
        return 1;
    if (moduleParameter == "ENABLE_GAIN_SECONDARY")
        return engaged("iSecondaryGainEngaged") == 1 && hasSecondaryGain(channel()) ? 1 : 0;
    if (moduleParameter == "ENABLE_NOISEGATE")
        return engaged("iNoisegateEngaged") == 1 && noiseGateEnabled(channel()) ? 1 : 0;
    return standard_digital<T>::getMappedParameterValue(moduleParameter);
}

// Keeps the request in lastDialog before anything else, so it is recorded even when no dialog can
// be shown: a dialog needs a view and the message thread.
template <typename T>
void kyp_profiler<T>::showDialogRequest(const juce::String& key, const juce::String& message, juce::StringArray buttons)
{
    lastDialog = { key, message, buttons };
    closeCircuitDialog();
    // the wizard's analysis page shows the passes (one button at most) as its progress
    if (getDialogPage() != nullptr && buttons.size() < 2)
    {
        postToPage(kypDialogChannel::resetCommand);
        reportStatus({ message, "%", -1.0, 0.0, 100.0 });
    }
    else if (this->getViewParent() != nullptr && juce::MessageManager::existsAndIsCurrentThread())
        setCircuitDialog(new kypCircuitDialog(*this, *this, key, message, buttons));
}

// true means that the chooser was launched, not that anything was analysed; the run begins in its
// callback. A cancelled chooser gives an empty list, which analyseFiles treats as a stop.
template <typename T>
bool kyp_profiler<T>::chooseAndAnalyseFiles()
{
    refine = false;
    rememberedFile.clear();
    fileList.clear();
    batchCount = 0;
    if (! (this->sampleRate > 0.0))
    {
        showAttentionBox("The target sample rate is unknown so the sequence can't start.");
        return false;
    }
    kyp::fileRequest request;
    request.title = generationOf() == kyp::generation::v3 ? "Load audio file containing the desired amp sound."
                                                          : "Load audio file containing only the desired amp sound.";
    request.patterns = "*.wav;*.ogg;*.opus";
    request.start = kyp::settingFolder("rekyp_import_folder");
    request.multiple = true;
    request.parent = this->getViewParent();
    request.preview = std::make_shared<audioAuditionFilePreviewComponent>(this->getEngineListener());
    chooserOpen = true;
    kyp::launchFileChooser(request, [this, alive = getLifetime()](const juce::Array<juce::File>& files) {
        if (alive.expired())
            return;
        juce::StringArray paths;
        for (const auto& f : files)
            paths.add(f.getFullPathName());
        this->underOperation([&] {
            chooserOpen = false;
            analyseFiles(paths);
        });
    });
    return true;
}

// Loads the templates at 48000 Hz whatever rate the engine has, because writeTestToneClip writes
// the file with that rate; the two must change together. A template without samples gives an empty
// clip.
template <typename T>
std::vector<float> kyp_profiler<T>::buildTestToneClipFromTemplates(bool closingIsGuitar)
{
    const auto folder = getSharedFolderPath() + "/profiles/rekyp_templates/";
    const auto load = [&folder](const char* name) {
        alignedbuffer<float> left, right;
        const int n = loadAudioFile(folder + name, left, right, 48000.0, true, 0, nullptr, true, true);
        return std::vector<float>(left.data, left.data + std::max(0, n));
    };
    const auto passage = load("lp_both_pu_short.opus");
    const auto closing = load(closingIsGuitar ? "dist_demo.opus" : "basstest.opus");
    if (passage.empty() || closing.empty())
        return {};
    return kyp::buildTestToneClip(passage, closing);
}

template <typename T>
void kyp_profiler<T>::writeTestToneClip(bool guitar)
{
    showAttentionBox(
        "An audio file containing various test tones will be saved. Please play this file (using your "
        "favourite DAW) through the amp to be tested. At the same time, record the output of the amp "
        "with a mic of your choice. When done, please import the recorded file to proceed with "
        "software amp modeling.");
    // Shared with the callback, which may outlive this call, and built before the chooser opens,
    // so missing templates are reported without first asking for a file name.
    auto clip = std::make_shared<std::vector<float>>(buildTestToneClipFromTemplates(guitar));
    if (clip->empty())
    {
        this->reportCircuitError("The test-tone clip could not be built: the test templates are missing.");
        return;
    }
    kyp::fileRequest request;
    request.title = "Save wave clip (*.wav)";
    request.patterns = "*.wav";
    request.start = kyp::settingFolder("rekyp_save_live_clip");
    request.save = true;
    request.parent = this->getViewParent();
    kyp::launchFileChooser(request, [this, clip, alive = getLifetime()](const juce::Array<juce::File>& files) {
        if (alive.expired() || files.isEmpty())
            return;
        writeSettingString("rekyp_save_live_clip", files[0].getParentDirectory().getFullPathName());
        alignedbuffer<float> samples(static_cast<int>(clip->size()));
        std::copy(clip->begin(), clip->end(), samples.data);
        const auto problem = kyp::writeMonoWav(files[0].withFileExtension("wav"), samples, 48000.0, 24);
        if (problem.isNotEmpty())
            this->reportCircuitError("The test-tone clip was not written: " + problem + ".");
    });
}

// Also ends the run: whether a file was chosen or not, the callback goes silent and stops the
// test. The clip's path is captured by value, so it stays the one that was offered even if
// demoClipFile changes while the chooser is open.
template <typename T>
void kyp_profiler<T>::saveComparisonClipCopy()
{
    setTestRouting(true, false, false);
    kyp::fileRequest request;
    request.title = "Save A/B demo audio clip (*.wav)";
    request.patterns = "*.wav";
    request.start = kyp::settingFolder("rekyp_democlip_folder");
    request.save = true;
    request.parent = this->getViewParent();
    chooserOpen = true;
    kyp::launchFileChooser(
        request, [this, clip = demoClipFile, alive = getLifetime()](const juce::Array<juce::File>& files) {
            if (alive.expired())
                return;
            if (! files.isEmpty())
            {
                writeSettingString("rekyp_democlip_folder", files[0].getParentDirectory().getFullPathName());
                const auto target = files[0].withFileExtension("wav");
                // moving replaces an existing file of that name
                if (! clip.existsAsFile() || ! clip.moveFileTo(target))
                    this->reportCircuitError("The A/B clip could not be saved as " + target.getFullPathName() + ".");
            }
            this->underOperation([this] {
                chooserOpen = false;
                setProcessingMode(8);
                stopTest(false);
            });
        });
}

namespace
{
juce::String ordinal(int n)
{
    return n == 1 ? "1st" : n == 2 ? "2nd" : n == 3 ? "3rd" : juce::String(n) + "th";
}

// A ratio that is 0, negative or not finite counts as 0 dB, which the fine tuning reads as nothing
// to do; a ratio of 2 gives about 6.
double gainToDb(double ratio)
{
    return ratio > 0.0 && std::isfinite(ratio) ? 20.0 * std::log10(ratio) : 0.0;
}

const char* const abTextV1 =
    "An A/B demo clip was created for you to compare the original with the simulation. Do you wish to play it now? "
    "You may want to connect your monitors or headphones.\nThe most common differences is due gain. If you are "
    "not happy with the simulation, most likely you need only adjust the gain & volume of the simulation.";
const char* const abTextV3 =
    "An A/B demo clip was created for you to compare the original with the simulation. Do you wish to play it now? "
    "You may want to connect your monitors or headphones.\nThe most common differences are due to gain. If you "
    "are not happy with the result, most likely you need only adjust the gain & volume before analysis.";
}   // namespace

// Handles the user's commands and the steps of a run, where a step leads to the next by a dialog,
// a pass or a direct call with the next name. Such calls nest inside the operation of the step
// before. A return within the lambda leaves only the lambda and counts as handled.
// iInitiateStaticTest and iInitiateStaticTest_2 are taken here for v1 only; with v3 they go to the
// base class.
template <typename T>
bool kyp_profiler<T>::parameterChanged(const juce::String& name, const juce::var& value)
{
    const auto text = value.toString();
    const bool v3 = generationOf() == kyp::generation::v3;
    bool handled = true;
    this->underOperation([&] {
        if (name == "cGuitarProfile" || name == "bUsesGuitarProfile")
        {
            if (name == "cGuitarProfile")
                writeSettingString("KypComboPersistentProfile", text);
            else
                writeSettingBool("KypComboPersistentProfileUse", isOne(value));
            getTestTemplatePath(true);
        }
        else if (! v3 && name == "iInitiateStaticTest")
        {
            if (static_cast<int>(this->getParameter("IS_READY_TO_BEGIN")) == 1)
                chooseAndAnalyseFiles();
            else
                showDialogRequest("iInitiateStaticTest_2",
                                  "You have not set any of the GAIN, VOLUME or MASTER controls.\n\nTo increase the "
                                  "quality of the profile, please engage & set the controls to match the sound of "
                                  "the recording. The positions need only be approximate.",
                                  { "Cancel", "Continue like this" });
        }
        else if (! v3 && name == "iInitiateStaticTest_2")
        {
            if (text.isNotEmpty() && text != "Cancel" && text != "Done")
                chooseAndAnalyseFiles();
        }
        else if (name == "iInitiateLiveTest")
            writeTestToneClip(true);
        else if (name == "iConcludeLiveTest")
            importTestToneRecording();
        else if (name == "iInitiateStaticTestRefine")
        {
            if (rememberedFile.isEmpty())
                return;
            // refine makes the response step leave the gains alone, and the remembered name makes
            // analyseNextFile treat the run as a repeat.
            refine = true;
            fileList.clear();
            batchCount = 0;
            if (! (this->sampleRate > 0.0))
                return showAttentionBox("The target sample rate is unknown so the sequence can't start.");
            fileList.add(rememberedFile);
            batchCount = 1;
            analyseNextFile();
        }
        else if (name == "kypprofiler_loaded_files" || name == "kypprofiler_demo_hardware")
        {
            // Whatever is not Next counts as a cancel, here and after the dynamics and response
            // passes.
            if (text != "Next")
                return stopTest(false);
            showDialogRequest("kypprofiler_warble_software", "Applying amp dynamics...", { "Cancel" });
            setTestRouting(true, false, false);
            // The position goes back before the mode is set, since the pass may begin the moment
            // it is.
            playPosition = 0;
            setProcessingMode(14);
            this->requestFreeRunning();
        }
        else if (name == "kypprofiler_warble_software")
        {
            if (text != "Next")
                return stopTest(false);
            setProcessingMode(8);
            // Test-tone material is measured by its dynamics section, a plain recording as a
            // whole.
            const bool hardware = v3 ? liveRecording : recording.empty();
            gainCorrection =
                hardware ? measureHardwareRatio(sourceDynamicsRecording) : measurePrerecordingRatio(recording);
            // Fine tuning goes on while the error is at least 0.5 dB and the controls can still
            // move. A ratio of 1.05 is 0.42 dB and ends it; 1.1 is 0.83 dB and brings another
            // pass. For a plain recording prerecordingDone ends it as well, through a ratio of
            // exactly 1.
            const auto d = static_cast<float>(gainToDb(gainCorrection));
            parameterChanged("kypprofiler_ask_iterate", std::fabs(d) >= 0.5f && ! gainLimit ? "Fine Tune" : "Done");
        }
        else if (name == "kypprofiler_ask_iterate" && text == "Fine Tune")
        {
            const auto number = [this](const char* n) {
                const double v = static_cast<double>(this->getParameterTransformed(n));
                return std::isfinite(v) ? v : 0.0;
            };
            double achieved = 1.0;
            // A channel without a gain step still makes the pass, shown as 0.0 dB. The pass number
            // has to grow each time, as prerecordingDone limits the passes by it.
            if (const auto f = kyp::gainStepFactors(generationOf(), channel(), number("fPrimaryGain"),
                                                    number("fSecondaryGain"), number("fMaster"), gainCorrection))
                applyGainFactors(*f, achieved);
            playPosition = testPosition = 0;
            ++passCounter;
            showDialogRequest("kypprofiler_warble_software",
                              "Tweaking amp dynamics (" + ordinal(passCounter) + " pass)...\n\nThe gain is adjusted "
                                  + juce::String(gainToDb(achieved), 1) + " dB",
                              { "Cancel" });
            setTestRouting(true, false, false);
            setProcessingMode(14);
        }
        else if (name == "kypprofiler_ask_iterate")
        {
            showDialogRequest("kypprofiler_test_software", "Applying amp response...", { "Cancel" });
            double achieved = 1.0;
            // This adjustment comes once, after the dynamics passes, and is left out when
            // refining.
            if (! refine)
                if (const auto f = kyp::responsePassFactors(generationOf(), channel()))
                    applyGainFactors(*f, achieved);
            setTestRouting(true, false, false);
            playPosition = 0;
            setProcessingMode(6);
        }
        else if (name == "kypprofiler_test_software")
        {
            if (text != "Next")
                return stopTest(false);
            // Silent while the spectra are finished and the match is computed. The matcher's lock
            // is released before computeMatch, which is handed the processing lock.
            setProcessingMode(8);
            {
                const juce::ScopedLock sl(matcher->lock);
                for (auto* a : { matcher->inputAnalyser.get(), matcher->outputAnalyser.get() })
                    if (a != nullptr)
                        a->analyseFile(this->getViewParent(), 1.0, true);
            }
            matcher->computeMatch(1.0, 0.0, this->sampleRate, this->getLock(), this->getViewParent(), true);
            matcher->setMatchEnabled(true);
            playPosition = 0;
            showDialogRequest("kypprofiler_demo_software", batchCount > 1 ? "Post analysis..." : "Post analysis (2/2)",
                              { "Cancel" });
            setTestRouting(true, false, false);
            testPosition = 0;
            setProcessingMode(11);
        }
        else if (name == "kypprofiler_demo_software")
        {
            // The pump stops before the clip is written, since no pass is left that needs it. The
            // clip must be made before stopTest, which clears recording.
            setProcessingMode(8);
            this->cancelFreeRunning();
            writeComparisonClip();
            const bool offer = v3 ? readSettingBool("TQ_demo", true) : jcEngine::getOptions().kypComboDemo.load();
            // A batch does not wait for an answer; BatchSkip goes on to the next file.
            if (batchCount > 1 || ! offer)
                parameterChanged("kypprofiler_play_demo", "BatchSkip");
            else
                showDialogRequest("kypprofiler_play_demo", v3 ? abTextV3 : abTextV1, { "Skip", "Save...", "Play" });
        }
        else if (name == "kypprofiler_play_demo")
        {
            if (text == "Play")
            {
                alignedbuffer<float> left, right;
                const int n = loadAudioFile(demoClipFile.getFullPathName(), left, right, this->sampleRate, true, 60000,
                                            nullptr, true, true);
                demoClip.assign(left.data, left.data + std::max(0, n));
                playbackPosition = 0;
                showDialogRequest("kyp_profiler_demo_playback", "A/B comparison between original and simulated amp",
                                  { "Done" });
                reportStatus(
                    { "Playback position", "s", 0.0, 0.0,
                      this->sampleRate > 0.0 ? static_cast<double>(demoClip.size()) / this->sampleRate : 0.0 });
                setProcessingMode(12);
                setTestRouting(false, false, false);
            }
            else if (text == "BatchSkip")
            {
                // The order matters: stopTest ends this item, the preset is saved while its gains
                // are still set, and only then does the next file start and reset them. Outside a
                // batch both batchFileName and the list are empty, so this just stops.
                setProcessingMode(8);
                stopTest(false);
                if (batchFileName.isNotEmpty())
                {
                    // the finished item of a batch is kept as a module preset of its file's name
                    this->saveModulePresetFile(batchFileName);
                    batchFileName.clear();
                }
                analyseNextFile();
            }
            else if (text == "Save...")
                saveComparisonClipCopy();
            else if (text == "Skip" || text == "Done")
            {
                setProcessingMode(8);
                stopTest(false);
            }
        }
        else if (name == "kyp_profiler_demo_playback")
        {
            // The end of playback leads back to the question, so the clip can be played again or
            // saved.
            setProcessingMode(8);
            showDialogRequest("kypprofiler_play_demo", v3 ? "Do you wish to play or save this demo clip?" : abTextV1,
                              { "Skip", "Save...", "Play" });
        }
        else
            handled = false;
    });
    if (! handled)
        return standard_digital<T>::parameterChanged(name, value);
    return false;
}

template <typename T>
bool kyp_profiler<T>::hasStateData()
{
    const juce::ScopedLock sl(matcher->lock);
    return matcher->matchEnabled() && matcher->matchFilter != nullptr && matcher->matchFilter->convolver.isLoaded();
}

// The rate travels as the parameter StoredIRSR, which setStateData reads back, so the parameters
// must be restored before the data.
template <typename T>
juce::MemoryBlock kyp_profiler<T>::getStateData()
{
    juce::MemoryBlock block;
    if (! hasStateData())
        return block;
    double rate = 0.0;
    juce::String source;
    if (matcher->getStoredResponse(rate, source, block))
        this->storeParameter("StoredIRSR", rate, true);
    return block;
}

// The data waits here for prepareAtSampleRate. A rate that is not finite becomes 0, and the
// impulse is then not loaded.
template <typename T>
void kyp_profiler<T>::setStateData(const juce::MemoryBlock& data)
{
    pendingImpulse = data;
    const double rate = static_cast<double>(this->getParameter("StoredIRSR"));
    storedImpulseRate = std::isfinite(rate) ? rate : 0.0;
}

// Reads the three controls from the module, moves them and sends them back. A limit reached sets
// gainLimit, which ends the fine tuning and lasts until a run that is no repeat begins.
// achievedRatio is what the limited controls really gave, which can be less than the factors asked
// for.
template <typename T>
bool kyp_profiler<T>::applyGainFactors(const kyp::gainFactors& factors, double& achievedRatio)
{
    const auto move = kyp::moveGains(kyp::controlValue(this->getModuleValue("GAIN_PRIMARY")),
                                     kyp::controlValue(this->getModuleValue("GAIN_SECONDARY")),
                                     kyp::controlValue(this->getModuleValue("MASTER")), factors);
    achievedRatio = move.achievedRatio;
    this->sendModuleCommand("GAIN_PRIMARY", move.primary, false, true);
    this->sendModuleCommand("GAIN_SECONDARY", move.secondary, false, true);
    this->sendModuleCommand("MASTER", move.master, false, true);
    if (move.atLimit)
        gainLimit = true;
    return ! move.atLimit;
}

// Compares how the spectra of the recording and of the simulation move below 1000 Hz. The
// recording's statistics are computed once per run and reused, while the simulation is measured
// after each dynamics pass. analyse scales its argument in place, so capture and dynamicsRecording
// are changed. A c of 1.1 on the first pass gives 1.1 to the sixth power, about 1.77.
template <typename T>
double kyp_profiler<T>::measureHardwareRatio(std::vector<float>& capture)
{
    const double rate = this->sampleRate;
    if (recordingAnalysis == nullptr)
    {
        recordingAnalysis = std::make_unique<kyp::spectraldynamics>(rate, 1000.0);
        recordingAnalysis->analyse(capture);
    }
    simulationAnalysis = std::make_unique<kyp::spectraldynamics>(rate, 1000.0);
    simulationAnalysis->analyse(dynamicsRecording);
    const float reference = recordingAnalysis->meanUpperRatio();
    // no measurable dynamics on either side: nothing to correct
    const float c = reference > 0.0f ? simulationAnalysis->meanUpperRatio() / reference : 1.0f;
    return ratioStep.next(std::isfinite(c) && c > 0.0f ? c : 1.0f);
}

// The counterpart for a plain recording, using the spread up to 6000 Hz. Once the channel's passes
// are used up it returns 1, which is 0 dB and ends the fine tuning. The recording is scaled in
// place on its first use in a run.
template <typename T>
double kyp_profiler<T>::measurePrerecordingRatio(std::vector<float>& plainRecording)
{
    if (kyp::prerecordingDone(generationOf(), channel(), passCounter))
        return 1.0;
    const double rate = this->sampleRate;
    if (recordingAnalysis == nullptr)
    {
        recordingAnalysis = std::make_unique<kyp::spectraldynamics>(rate, 6000.0);
        recordingAnalysis->analyse(plainRecording);
    }
    simulationAnalysis = std::make_unique<kyp::spectraldynamics>(rate, 6000.0);
    simulationAnalysis->analyse(dynamicsRecording);
    const float reference = recordingAnalysis->meanUpperSpread();
    const float x = reference > 0.0f ? simulationAnalysis->meanUpperSpread() / reference : 1.0f;
    const double safe = std::isfinite(x) && x > 0.0f ? x : 1.0;
    return ratioStep.firstPass ? safe : std::sqrt(safe);
}

// Tells the module's other circuits about the speaker's peak; this circuit leaves itself out. A
// parameter that is not finite is replaced by the default that declareParameters stores, so the
// numbers must agree in both places.
template <typename T>
void kyp_profiler<T>::applySpeakerImpedance(bool skip)
{
    if (skip || this->module == nullptr)
        return;
    const auto number = [this](const char* name, double fallback) {
        const double v = static_cast<double>(this->getParameterTransformed(name));
        return std::isfinite(v) ? v : fallback;
    };
    const juce::var text =
        kyp::speakerImpedanceText(number("fZpeakHz", 115.0), number("fZpeakDb", 12.0), number("fZpeakQ", 2.0));
    for (auto* c : this->module->getCircuits())
        if (c != nullptr && c != this)
            c->parameterChanged("SpeakerImpedanceGen2", text);
}

namespace
{
void toBuffer(const std::vector<float>& v, alignedbuffer<float>& b)
{
    b.allocate(static_cast<int>(v.size()));
    std::copy(v.begin(), v.end(), b.data);
}
}   // namespace

template <typename T>
juce::String kyp_profiler<T>::writeComparisonClip()
{
    const double rate = this->sampleRate;
    const auto shared = getSharedFolderPath();
    alignedbuffer<float> sayOriginal, saySource, sayModelled, spare;
    const std::pair<const char*, alignedbuffer<float>*> announcements[] = {
        { "say_original_recording.opus", &sayOriginal },
        { "say_source_amp.opus", &saySource },
        { "say_modeled_amp.opus", &sayModelled },
    };
    if (shared.isNotEmpty() && rate > 0.0)
        for (const auto& [name, buffer] : announcements)
            loadAudioFile(shared + "/profiles/rekyp_templates/" + name, *buffer, spare, rate, true, 0,
                          this->getViewParent(), true, true);
    // V3 compares the demo section of a test-tone recording with the modelled amp
    const bool useDemoSource = generationOf() == kyp::generation::v3 && liveRecording;
    alignedbuffer<float> real, source, modelled, clip;
    toBuffer(useDemoSource ? demoSource : recording, real);
    toBuffer(sourceDemoRecording, source);
    toBuffer(modelledDemo, modelled);
    kyp::buildComparisonClip(clip, sayOriginal, saySource, sayModelled, real, source, modelled, rate);
    // the source and modelled recordings keep their new level
    sourceDemoRecording.assign(source.data, source.data + source.size);
    modelledDemo.assign(modelled.data, modelled.data + modelled.size);

    demoClipFile = kyp::comparisonClipFile(passCounter);
    auto problem = demoClipFile == juce::File() ? juce::String("no private temporary folder could be made")
                                                : kyp::writeMonoWav(demoClipFile, clip, rate);
    if (problem.isNotEmpty())
        this->reportCircuitError("The A/B clip was not written: " + problem + ".");
    return problem;
}

// Answers the target spectrum itself: an empty block without one, a void value when this one was
// already fetched, and zeros when it was made at another rate. fetchedVersion serves a single
// reader.
template <typename T>
juce::var kyp_profiler_v3<T>::getParameter(const juce::String& path)
{
    if (path != "FETCH_TARGET")
        return kyp_profiler<T>::getParameter(path);
    const juce::ScopedLock sl(this->matcher->lock);
    auto* a = this->matcher->outputAnalyser.get();
    if (a == nullptr || ! a->analysed || a->average.size <= 0)
        return juce::MemoryBlock();
    if (a->id == fetchedVersion)
        return {};
    fetchedVersion = a->id;
    juce::MemoryBlock block(static_cast<std::size_t>(a->average.size) * sizeof(float), true);
    if (a->sampleRate == this->sampleRate)
    {
        auto* f = static_cast<float*>(block.getData());
        for (int i = 0; i < a->average.size; ++i)
            f[i] = kyp::spectrumDb(a->average.data[i]);
    }
    return block;
}

// Adds the wizard's commands. They return false once handled, except that getFilesAndProcess
// returns whether the chooser was launched.
template <typename T>
bool kyp_profiler_v3<T>::parameterChanged(const juce::String& name, const juce::var& value)
{
    if (name == "iOpenCloningWizard")
    {
        if (static_cast<int>(value) == 1)
            openWizard(this->getViewParent());
        return false;
    }
    if (name == "getFilesAndProcess")
    {
        // true while its file dialog is open: the analysis page waits for the run
        bool opened = false;
        this->underOperation([&] { opened = this->chooseAndAnalyseFiles(); });
        return opened;
    }
    if (name == "createAndSaveLiveWavefileGuitar" || name == "createAndSaveLiveWavefileBass")
    {
        this->writeTestToneClip(name.endsWith("Guitar"));
        return false;
    }
    return kyp_profiler<T>::parameterChanged(name, value);
}

template <typename T>
jpseudomodaldialog* kyp_profiler_v3<T>::createWizardPage(const juce::String& name, genericlistener* listener)
{
    return createKypWizardPage(name, *this, *this, listener);
}

template <typename T>
void kyp_profiler_v3<T>::wizardFinished()
{
    this->refreshModulePanel();
}

template class kyp_profiler<float>;
template class kyp_profiler<double>;
template class kyp_profiler_v3<float>;
template class kyp_profiler_v3<double>;
