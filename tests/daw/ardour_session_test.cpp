// The built plug-in in an Ardour session, as a recording guitarist uses it: a mono and a stereo
// track with a DI recording, a factory preset loaded through Ardour's preset load, the session
// saved and reopened, and exported twice with ardour7-export. Everything runs headless on the
// Dummy backend, in a private HOME, so the user's Ardour configuration stays untouched.
#include "common/archive/jSimpleArchive.h"
#include "common/processor/jAudioProcessor.h"
#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef TW_VST3_BINARY_DIR
#error "TW_VST3_BINARY_DIR names the folder of the built plug-in binary"
#endif

extern char** environ;

namespace
{
const juce::File bundle = juce::File(TW_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
const juce::File scanner("/usr/lib/ardour7/ardour-vst3-scanner");
const juce::File luaTool("/usr/bin/ardour7-lua");
const juce::File exportTool("/usr/bin/ardour7-export");
const juce::File scripts(TW_DAW_SCRIPTS_DIR);

constexpr int rate = 48000;
constexpr int diSamples = rate;   // one second of DI
// The mono track's recording starts at 0 s, the stereo track's at 2 s: each track has a window
// of the master export where only it has input.
constexpr int stereoStart = 2 * rate;
constexpr int sessionEnd = 4 * rate;
constexpr juce::int64 superclocksPerSample = 282240000 / rate;

struct runResult
{
    bool started = false;
    bool timedOut = false;
    int status = -1;
    juce::String output;
    juce::String describe(const juce::String& what) const
    {
        if (! started)
            return what + " could not be started";
        if (timedOut)
            return what + " did not finish in time and was stopped; its output:\n" + output;
        return what + " ended with status " + juce::String(status) + "; its output:\n" + output;
    }
    bool ok() const { return started && ! timedOut && status == 0; }
};

// Starts a program with an argument list (no shell) in a process group of its own, its output
// into a file, and stops the group when it runs longer than the limit.
runResult run(const std::vector<juce::String>& args, const std::vector<juce::String>& env, const juce::File& log,
              int timeoutSeconds)
{
    runResult r;
    std::vector<std::string> argStore, envStore;
    for (const auto& a : args)
        argStore.push_back(a.toStdString());
    for (char** e = environ; *e != nullptr; ++e)
    {
        const juce::String kv(*e);
        const auto key = kv.upToFirstOccurrenceOf("=", true, false);
        bool replaced = false;
        for (const auto& mine : env)
            replaced = replaced || mine.startsWith(key);
        if (! replaced)
            envStore.push_back(kv.toStdString());
    }
    for (const auto& mine : env)
        envStore.push_back(mine.toStdString());
    std::vector<char*> argv, envp;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = -1;
    const int err = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (err != 0)
        return r;
    r.started = true;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    for (;;)
    {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            break;
        if (std::chrono::steady_clock::now() > deadline)
        {
            r.timedOut = true;
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // whatever the group left behind goes too
    kill(-pid, SIGKILL);
    if (! r.timedOut)
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.output = log.loadFileAsString();
    return r;
}

// A DI guitar note: a low E's harmonics, plucked and decaying.
float diSample(int i)
{
    const double t = static_cast<double>(i) / rate;
    double v = 0.0;
    for (int h = 1; h <= 6; ++h)
        v += std::sin(2.0 * juce::MathConstants<double>::pi * 82.41 * h * t) / h;
    return static_cast<float>(0.25 * v * std::exp(-2.5 * t));
}

bool writeWav(const juce::File& f, const std::vector<float>& samples)
{
    f.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> out(f.createOutputStream().release());
    if (out == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> w(wav.createWriterFor(out.get(), rate, 1, 24, {}, 0));
    if (w == nullptr)
        return false;
    out.release();
    const float* ch[] = { samples.data() };
    return w->writeFromFloatArrays(ch, 1, static_cast<int>(samples.size()));
}

bool readWav(const juce::File& f, juce::AudioBuffer<float>& into)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> r(wav.createReaderFor(f.createInputStream().release(), true));
    if (r == nullptr || r->lengthInSamples <= 0)
        return false;
    into.setSize(static_cast<int>(r->numChannels), static_cast<int>(r->lengthInSamples));
    return r->read(&into, 0, into.getNumSamples(), 0, true, true);
}

float windowDb(const juce::AudioBuffer<float>& b, int start, int length)
{
    double sum = 0.0;
    int n = 0;
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = start; i < juce::jmin(start + length, b.getNumSamples()); ++i, ++n)
            sum += static_cast<double>(b.getSample(c, i)) * b.getSample(c, i);
    return n == 0 ? -999.0f : static_cast<float>(10.0 * std::log10(sum / n + 1e-30));
}

// A VST3 preset file: header, the component's state, and the chunk list naming it.
juce::MemoryBlock vstPreset(const juce::String& classId, const juce::MemoryBlock& componentState)
{
    juce::MemoryOutputStream out;
    const juce::int64 dataOffset = 4 + 4 + 32 + 8;
    out.write("VST3", 4);
    out.writeInt(1);
    out.write(classId.toRawUTF8(), 32);
    out.writeInt64(dataOffset + static_cast<juce::int64>(componentState.getSize()));
    out.write(componentState.getData(), componentState.getSize());
    out.write("List", 4);
    out.writeInt(1);
    out.write("Comp", 4);
    out.writeInt64(dataOffset);
    out.writeInt64(static_cast<juce::int64>(componentState.getSize()));
    return out.getMemoryBlock();
}

juce::String timepos(juce::int64 samples)
{
    return "a" + juce::String(samples * superclocksPerSample);
}

// One plug-in in a saved session: Ardour's own settings for it (configuration, ports, last
// preset), the plug-in's state chunk, decoded, and the parameter values Ardour holds for it
// (by VST3 parameter id).
struct savedPlugin
{
    juce::String settings;
    juce::MemoryBlock chunk;
    std::map<juce::uint32, float> values;
};

std::vector<savedPlugin> savedPlugins(const juce::File& sessionFile)
{
    std::vector<savedPlugin> found;
    auto doc = juce::parseXML(sessionFile);
    if (doc == nullptr)
        return found;
    std::function<void(const juce::XmlElement&)> visit = [&](const juce::XmlElement& e) {
        if (e.hasTagName("Processor") && e.getStringAttribute("type") == "vst3")
        {
            savedPlugin p;
            for (auto* child : e.getChildIterator())
            {
                if (child->hasTagName("Controllable") || child->hasTagName("Automation"))
                    continue;
                auto copy = *child;
                if (auto* chunk = copy.getChildByName("chunk"))
                {
                    juce::MemoryOutputStream decoded(p.chunk, false);
                    juce::Base64::convertFromBase64(decoded, chunk->getAllSubText().trim());
                    copy.removeChildElement(chunk, true);
                }
                // Ardour's parameter values are kept apart from the settings and checked on their
                // own; its mark of a change since the preset load depends on when it read them.
                if (copy.hasTagName("vst3"))
                {
                    for (auto* port : copy.getChildWithTagNameIterator("Port"))
                        p.values[static_cast<juce::uint32>(port->getStringAttribute("id").getLargeIntValue())] =
                            static_cast<float>(port->getDoubleAttribute("value"));
                    copy.deleteAllChildElementsWithTagName("Port");
                    copy.removeAttribute("parameter-changed-since-last-preset");
                }
                p.settings << copy.toString(juce::XmlElement::TextFormat().withoutHeader().singleLine());
            }
            found.push_back(std::move(p));
            return;
        }
        for (auto* child : e.getChildIterator())
            visit(*child);
    };
    visit(*doc);
    return found;
}

bool containsText(const juce::MemoryBlock& b, const juce::String& text)
{
    const auto* data = static_cast<const char*>(b.getData());
    const std::string needle = text.toStdString();
    return ! needle.empty()
           && std::search(data, data + b.getSize(), needle.begin(), needle.end()) != data + b.getSize();
}

// What the whole run found, shared by the tests: the setting up runs once.
struct sessionRun
{
    juce::String failure;   // why the run could not be completed, empty when it was
    juce::String presetName;
    juce::MemoryBlock presetData;   // the state the preset file gives the plug-in
    juce::String buildOutput;
    juce::StringArray presetModules;   // the module ids of the preset
    std::vector<savedPlugin> afterBuild, afterReopen;
    juce::AudioBuffer<float> firstExport, secondExport;
    juce::File root;
};

class ArdourSession : public ::testing::Test
{
protected:
    static sessionRun* result;

    static void SetUpTestSuite()
    {
        result = new sessionRun();
        result->failure = runAll(*result);
    }
    static void TearDownTestSuite()
    {
        // kept for a look when something failed
        const auto* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
        if (result->root.isDirectory() && suite != nullptr && suite->failed_test_count() == 0)
            result->root.deleteRecursively();
        delete result;
        result = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(result->failure.isEmpty()) << result->failure; }

    static juce::String runAll(sessionRun& out)
    {
        for (const auto& tool : { scanner, luaTool, exportTool })
            if (! tool.existsAsFile())
                return tool.getFullPathName() + " is missing: Ardour is not installed (run scripts/install-deps.sh)";
        if (! bundle.isDirectory())
            return "the built plug-in is missing: " + bundle.getFullPathName();

        out.root = makeTestFolder("tw_daw_");
        if (! out.root.isDirectory())
            return "no temporary folder";
        const auto home = out.root.getChildFile("home");
        const auto vst3 = home.getChildFile(".vst3");
        const auto config = home.getChildFile(".config");
        const auto cache = home.getChildFile(".cache");
        if (! vst3.createDirectory() || ! config.getChildFile("ardour7").createDirectory())
            return "cannot make the private HOME";
        const auto linked = vst3.getChildFile("Tarnwick.vst3");
        if (! bundle.createSymbolicLink(linked, true))
            return "cannot link the plug-in into the private VST3 folder";
        // Ardour looks for VST3 plug-ins only where told and with the format switched on.
        if (! config.getChildFile("ardour7/config")
                  .replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ardour>\n  <Config>\n"
                                   "    <Option name=\"use-vst3\" value=\"1\"/>\n  </Config>\n</Ardour>\n"))
            return "cannot write the private Ardour configuration";
        const std::vector<juce::String> env {
            "HOME=" + home.getFullPathName(),
            "XDG_CONFIG_HOME=" + config.getFullPathName(),
            "XDG_CACHE_HOME=" + cache.getFullPathName(),
            "XDG_DATA_HOME=" + home.getChildFile(".local/share").getFullPathName(),
            "VST3_PATH=" + vst3.getFullPathName(),
        };

        // The headless tools read plug-ins from Ardour's cache only: the scanner writes it. Ardour
        // takes a cache stamped in the same second as the binary for an old one, so a binary
        // linked a moment ago is given that second first.
        const auto binary = bundle.getChildFile("Contents/x86_64-linux/Tarnwick.so");
        while (juce::Time::getCurrentTime() - binary.getLastModificationTime() < juce::RelativeTime::seconds(1.5))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        auto scanEnv = env;
        scanEnv.push_back("LD_LIBRARY_PATH=/usr/lib/ardour7");
        const auto scan = run({ scanner.getFullPathName(), "-f", linked.getFullPathName() }, scanEnv,
                              out.root.getChildFile("scan.log"), 120);
        if (! scan.ok())
            return scan.describe("Ardour's VST3 scanner");
        juce::String classId;
        for (const auto& f : cache.findChildFiles(juce::File::findFiles, true, "*.v3i"))
            if (auto xml = juce::parseXML(f))
                if (auto* info = xml->getChildByName("VST3Info"))
                    classId = info->getStringAttribute("uid");
        if (classId.length() != 32)
            return "Ardour's scanner wrote no class id for the plug-in:\n" + scan.output;

        // The first factory preset, as an installed preset file where Ardour's preset menu looks.
        jSimpleArchive factory(
            juce::File(TW_SHARED_FOLDER).getChildFile("presets_packed/Factory.sa").getFullPathName());
        const auto order = factory.loadLines("Q6_sort.txt");
        if (! factory.isValid() || order.isEmpty())
            return "the build's factory bank is missing or empty";
        auto& presetData = out.presetData;
        if (! factory.loadEntryData(order[0] + "/preset.dat", presetData) || presetData.isEmpty())
            return "the factory bank's first preset has no data";
        out.presetName =
            juce::File::createLegalFileName(factory.loadValueTree(order[0] + "/meta.vt")["name"].toString());
        if (out.presetName.isEmpty())
            return "the factory bank's first preset has no name";
        out.presetModules = factory.loadLines(order[0] + "/modules.txt");
        out.presetModules.removeEmptyStrings();
        const auto presetFile = home.getChildFile(".vst3/presets/Moldaven/Tarnwick/" + out.presetName + ".vstpreset");
        const auto presetBytes = vstPreset(classId, presetData);
        if (! presetFile.getParentDirectory().createDirectory()
            || ! presetFile.replaceWithData(presetBytes.getData(), presetBytes.getSize()))
            return "cannot write the preset file";

        // Tracks, plug-ins and the preset, through Ardour's own calls.
        // Ardour names the interchange folder after the session folder: the two are the same.
        const auto sessionDir = out.root.getChildFile("daw");
        const juce::String name = "daw";
        const auto build =
            run({ luaTool.getFullPathName(), scripts.getChildFile("ardour_session.lua").getFullPathName(), "build",
                  sessionDir.getFullPathName(), name, out.presetName },
                env, out.root.getChildFile("build.log"), 120);
        out.buildOutput = build.output;
        if (! build.ok() || ! build.output.contains("saved"))
            return build.describe("Building the session (tracks, plug-ins, preset load)");
        const auto sessionFile = sessionDir.getChildFile(name + ".ardour");
        out.afterBuild = savedPlugins(sessionFile);

        if (const auto why = addRecordings(sessionDir, name); why.isNotEmpty())
            return why;

        const auto reopen =
            run({ luaTool.getFullPathName(), scripts.getChildFile("ardour_session.lua").getFullPathName(), "reopen",
                  sessionDir.getFullPathName(), name },
                env, out.root.getChildFile("reopen.log"), 120);
        if (! reopen.ok() || ! reopen.output.contains("saved"))
            return reopen.describe("Reopening and saving the session");
        out.afterReopen = savedPlugins(sessionFile);

        for (auto* into : { &out.firstExport, &out.secondExport })
        {
            const auto wav = out.root.getChildFile(into == &out.firstExport ? "first.wav" : "second.wav");
            const auto exported = run({ exportTool.getFullPathName(), "-b", "float", "-o", wav.getFullPathName(),
                                        sessionDir.getFullPathName(), name },
                                      env, out.root.getChildFile("export.log"), 120);
            if (! exported.ok())
                return exported.describe("ardour7-export");
            if (! readWav(wav, *into))
                return "ardour7-export wrote no readable file; its output:\n" + exported.output;
        }
        return {};
    }

    // The DI files as the session's own recordings: sources, whole-file regions, a region on
    // each track's playlist, and the session range around them.
    static juce::String addRecordings(const juce::File& sessionDir, const juce::String& name)
    {
        const auto audio = sessionDir.getChildFile("interchange/" + name + "/audiofiles");
        if (! audio.createDirectory())
            return "cannot make " + audio.getFullPathName();
        std::vector<float> di(diSamples);
        for (int i = 0; i < diSamples; ++i)
            di[static_cast<size_t>(i)] = diSample(i);
        for (const auto* file : { "DI-mono.wav", "DI-stereo-L.wav", "DI-stereo-R.wav" })
            if (! writeWav(audio.getChildFile(file), di))
                return "cannot write the DI recording into " + audio.getFullPathName();

        const auto sessionFile = sessionDir.getChildFile(name + ".ardour");
        auto doc = juce::parseXML(sessionFile);
        if (doc == nullptr)
            return "the saved session is not XML";
        auto* sources = doc->getChildByName("Sources");
        auto* regions = doc->getChildByName("Regions");
        auto* playlists = doc->getChildByName("Playlists");
        auto* locations = doc->getChildByName("Locations");
        if (sources == nullptr || regions == nullptr || playlists == nullptr || locations == nullptr)
            return "the saved session lacks its sources, regions, playlists or locations";

        juce::int64 nextId = 900000;
        struct track
        {
            const char* playlist;
            std::vector<const char*> files;
            int position;
        };
        for (const track& t : { track { "mono", { "DI-mono.wav" }, 0 },
                                track { "stereo", { "DI-stereo-L.wav", "DI-stereo-R.wav" }, stereoStart } })
        {
            juce::XmlElement* playlist = nullptr;
            for (auto* p : playlists->getChildWithTagNameIterator("Playlist"))
                if (p->getStringAttribute("name").startsWith(t.playlist))
                    playlist = p;
            if (playlist == nullptr)
                return juce::String("the session has no playlist for the track ") + t.playlist;

            std::vector<juce::String> sourceIds;
            for (const char* file : t.files)
            {
                auto* s = sources->createNewChildElement("Source");
                sourceIds.push_back(juce::String(nextId++));
                s->setAttribute("name", file);
                s->setAttribute("type", "audio");
                s->setAttribute("flags", "");
                s->setAttribute("id", sourceIds.back());
                s->setAttribute("captured-for", t.playlist);
                s->setAttribute("channel", "0");
                s->setAttribute("origin", "");
                s->setAttribute("natural-position", timepos(0));
            }
            auto region = [&](juce::XmlElement& into, int position, bool wholeFile) {
                auto* r = into.createNewChildElement("Region");
                r->setAttribute("name", juce::String("DI-") + t.playlist);
                r->setAttribute("id", juce::String(nextId++));
                r->setAttribute("type", "audio");
                // a length is a distance at a position
                r->setAttribute("length", timepos(diSamples) + "@" + timepos(position));
                r->setAttribute("start", timepos(0));
                r->setAttribute("sync-position", timepos(0));
                r->setAttribute("ancestral-start", timepos(0));
                r->setAttribute("ancestral-length", timepos(0) + "@" + timepos(0));
                r->setAttribute("whole-file", wholeFile ? "1" : "0");
                r->setAttribute("channels", static_cast<int>(sourceIds.size()));
                for (size_t c = 0; c < sourceIds.size(); ++c)
                {
                    r->setAttribute("source-" + juce::String(c), sourceIds[c]);
                    r->setAttribute("master-source-" + juce::String(c), sourceIds[c]);
                }
            };
            region(*regions, 0, true);
            region(*playlist, t.position, false);
        }
        auto* range = locations->createNewChildElement("Location");
        range->setAttribute("id", juce::String(nextId++));
        range->setAttribute("name", "session");
        range->setAttribute("start", timepos(0));
        range->setAttribute("end", timepos(sessionEnd));
        range->setAttribute("flags", "IsSessionRange");
        range->setAttribute("locked", "0");
        range->setAttribute("timestamp", "0");
        doc->setAttribute("id-counter", juce::String(nextId + 100));
        if (! doc->writeTo(sessionFile))
            return "cannot write the session file";
        return {};
    }
};

sessionRun* ArdourSession::result = nullptr;

TEST_F(ArdourSession, ThePresetLoadsOnBothTracksThroughArdour)
{
    // The build step ends only when Ardour's preset load has returned on both tracks.
    EXPECT_TRUE(result->buildOutput.contains("track mono inputs 1 preset " + result->presetName))
        << result->buildOutput;
    EXPECT_TRUE(result->buildOutput.contains("track stereo inputs 2 preset " + result->presetName))
        << result->buildOutput;
}

TEST_F(ArdourSession, BothTracksSound)
{
    const auto& e = result->firstExport;
    ASSERT_GE(e.getNumSamples(), sessionEnd - rate / 10);
    ASSERT_EQ(e.getNumChannels(), 2);
    // each window holds one track's DI and its first tail; the other track has no input there
    const float mono = windowDb(e, rate / 20, rate - rate / 20);
    const float stereo = windowDb(e, stereoStart + rate / 20, rate - rate / 20);
    EXPECT_GT(mono, -40.0f) << "the mono track is silent";
    EXPECT_GT(stereo, -40.0f) << "the stereo track is silent";
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_GT(e.getRMSLevel(c, rate / 20, rate / 2), 1.0e-3f) << "mono track, output channel " << c;
        EXPECT_GT(e.getRMSLevel(c, stereoStart + rate / 20, rate / 2), 1.0e-3f) << "stereo track, output channel " << c;
    }
}

TEST_F(ArdourSession, ASecondExportIsTheSame)
{
    const auto& a = result->firstExport;
    const auto& b = result->secondExport;
    ASSERT_EQ(a.getNumChannels(), b.getNumChannels());
    ASSERT_EQ(a.getNumSamples(), b.getNumSamples());
    // An export renders offline: it waits for the work a loaded session defers, so the two are
    // identical from the first sample of each track on. Where Ardour starts the export's timeline
    // is its own and has been seen 16 samples apart from one run to the next (the whole mix moved,
    // every sample the same): the plug-in's samples are compared at the offset where the two
    // exports line up, and at offset 0 when there is none.
    const int n = a.getNumSamples();
    const auto differences = [&](int offset, int& first) {
        int differing = 0;
        first = -1;
        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int i = std::max(0, -offset); i < std::min(n, n - offset); ++i)
                if (a.getSample(c, i + offset) != b.getSample(c, i))
                {
                    ++differing;
                    first = first < 0 ? i : std::min(first, i);
                }
        return differing;
    };
    constexpr int hostOffsets = 64;
    int offset = 0, first = -1;
    int differing = differences(0, first);
    for (int k = 1; k <= hostOffsets && differing != 0; ++k)
        for (const int candidate : { k, -k })
            if (int f = -1; differences(candidate, f) == 0)
            {
                offset = candidate;
                differing = 0;
                break;
            }
    EXPECT_EQ(differing, 0) << "the first difference at sample " << first;
    if (offset != 0)
        std::cout << "the second export's timeline starts " << offset << " samples after the first's\n";
}

TEST_F(ArdourSession, TheStateComesBackAfterSaveAndReopen)
{
    ASSERT_EQ(result->afterBuild.size(), 2u) << "one plug-in on each track";
    ASSERT_EQ(result->afterReopen.size(), 2u);
    ASSERT_FALSE(result->presetModules.isEmpty());
    for (size_t i = 0; i < 2; ++i)
    {
        const auto& before = result->afterBuild[i];
        const auto& after = result->afterReopen[i];
        // the layout Ardour agreed with the plug-in and the preset's name
        EXPECT_TRUE(before.settings == after.settings) << "plug-in " << i << " before:\n"
                                                       << before.settings.substring(0, 2000) << "\nafter:\n"
                                                       << after.settings.substring(0, 2000);
        EXPECT_TRUE(after.settings.contains("last-preset-label=\"" + result->presetName + "\"")) << i;
        // The chunk holds the preset's modules with all their keys; the circuits' operating
        // points in it follow the audio the engine ran, so its bytes are not compared.
        EXPECT_EQ(after.chunk.getSize(), before.chunk.getSize()) << "plug-in " << i;
        for (const auto& module : result->presetModules)
        {
            EXPECT_TRUE(containsText(before.chunk, module)) << "plug-in " << i << " module " << module;
            EXPECT_TRUE(containsText(after.chunk, module)) << "plug-in " << i << " module " << module;
        }
    }
}

TEST_F(ArdourSession, ArdourSavesThePresetsParameterValues)
{
    // The plug-in's own values for the preset: a processor given the state the preset file holds.
    std::vector<float> own, defaults;
    {
        jAudioProcessor processor;
        processor.setStateInformation(result->presetData.getData(), static_cast<int>(result->presetData.getSize()));
        for (auto* parameter : processor.getParameters())
        {
            own.push_back(parameter->getValue());
            defaults.push_back(parameter->getDefaultValue());
        }
    }
    ASSERT_FALSE(own.empty());
    // the preset moves some parameter off its default, so a host holding the defaults is seen
    ASSERT_NE(own, defaults);

    // Ardour sends these values back to the plug-in when it opens the session: they are the
    // preset's, not the ones Ardour held before the preset load, after the build and the reopen.
    for (const auto* saved : { &result->afterBuild, &result->afterReopen })
    {
        const char* when = saved == &result->afterBuild ? "after the build" : "after the reopen";
        ASSERT_EQ(saved->size(), 2u) << when;
        for (size_t p = 0; p < saved->size(); ++p)
            for (size_t i = 0; i < own.size(); ++i)
            {
                // A parameter without an id of its own has, for a VST3 host, the hash of its index
                // written as text.
                const auto id = static_cast<juce::uint32>(juce::String(static_cast<int>(i)).hashCode());
                const auto found = (*saved)[p].values.find(id);
                ASSERT_NE(found, (*saved)[p].values.end())
                    << when << ", plug-in " << p << ": no value for parameter " << i;
                EXPECT_EQ(found->second, own[i])
                    << when << ", plug-in " << p << ", parameter " << i << " (default " << defaults[i] << ")";
            }
    }
}
}   // namespace
