// The simulator's results for every shipped amplifier at the usual sample rates, made at
// build time into the shared data folder's "shipped_analyses", so that a user's first load
// of a shipped amp needs no simulator. One child process per amp and rate (the simulator
// runs one analysis at a time per process), a bounded number at once; the folder is
// replaced whole when every one has finished.
//
//   tw_make_shipped_analyses <shared folder> <simulator helper> --rates 44100,48000 [--jobs N] --stamp <file>
//   tw_make_shipped_analyses --one <shared folder> <simulator helper> <amp archive> <rate> <folder>
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/archive/spawnarguments.h"
#include "common/circuits/circuitRegistry.h"
#include "common/engine/jParamThread.h"
#include "common/engine/jcEngine.h"
#include "common/processor/catalogueModuleSource.h"
#include "common/spice/analysis/netlistanalyses.h"
#include "common/spice/bridge/shippedanalyses.h"
#include "common/spice/bridge/spicebridge.h"
#include <juce_events/juce_events.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

extern char** environ;

namespace
{
int fail(const juce::String& why)
{
    std::fprintf(stderr, "tw_make_shipped_analyses: %s\n", why.toRawUTF8());
    return 1;
}

// Until the parameter thread has applied the load and no operation silences the engine.
bool waitUntilLoaded(jcEngine& e, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (! (e.getParamThread().isIdle() && e.getOperationCounter() == 0))
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// One amp at one rate: the engine prepares it as a player's first load does, and every
// analysis it asks for is written to the folder under the build's identity.
int analyseOne(const juce::File& shared, const juce::String& helper, const juce::File& archiveFile, double rate,
               const juce::File& out)
{
    juce::ScopedJuceInitialiser_GUI juceScope;
    getSharedResources().setSharedFolderPath(shared.getFullPathName());
    registerAllCircuitTypes();
    setSimulatorBackend(nullptr);
    setSimulatorHelperPath(helper);
    setSimulatorTimeout(60000);   // a loaded build machine is slow; a lost answer would be a missing entry
    setAnalysisCacheFolder({});
    setShippedAnalysisFolder(out.getFullPathName());
    setShippedAnalysisWriting(true);
    installSpiceAnalyses();

    jSimpleArchive archive(archiveFile.getFullPathName());
    const auto meta = archive.loadXml("meta.xml");
    if (meta == nullptr)
        return 0;   // not a module: nothing to analyse
    catalogueModuleSource source;
    {
        jcEngineConfig cfg;
        cfg.readOptionsFile = false;
        jcEngine engine(cfg);
        engine.setAudioRunning(true);
        engine.setSampleRate((float) rate);
        engine.setMaximumBlockSize(256);
        engine.prepareEngine();
        engine.setModuleSource(&source);
        if (engine.insertModule(nullptr, meta->getStringAttribute("UUID"), 0, 1, {}, {}, -1, false, false) == nullptr)
            return fail(archiveFile.getFileName() + " does not load");
        if (! waitUntilLoaded(engine, std::chrono::seconds(300)))
            return fail(archiveFile.getFileName() + " did not finish loading");
    }
    const auto stats = getSimulatorStats();
    shutdownSimulator();
    if (stats.lastProblem.isNotEmpty() && stats.runs == 0)
        return fail(archiveFile.getFileName() + ": " + stats.lastProblem);
    return 0;
}

pid_t spawnChild(const juce::StringArray& args)
{
    spawnArguments argv(args);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv.argv()[0], nullptr, nullptr, argv.argv(), environ) != 0)
        return -1;
    return pid;
}
}   // namespace

int main(int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add(argv[i]);
    const juce::String self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();

    if (args.size() == 6 && args[0] == "--one")
        return analyseOne(juce::File(args[1]), args[2], juce::File(args[3]), args[4].getDoubleValue(),
                          juce::File(args[5]));

    if (args.size() < 2 || ! juce::File::isAbsolutePath(args[0]) || ! juce::File::isAbsolutePath(args[1]))
        return fail(
            "usage: tw_make_shipped_analyses <shared folder> <simulator helper> --rates 44100,48000 "
            "[--jobs N] --stamp <file>");
    const juce::File shared(args[0]);
    const juce::String helper = args[1];
    juce::StringArray rates;
    int jobs = (int) std::thread::hardware_concurrency();
    juce::File stamp;
    for (int i = 2; i + 1 < args.size(); i += 2)
    {
        if (args[i] == "--rates")
            rates = juce::StringArray::fromTokens(args[i + 1], ",", "");
        else if (args[i] == "--jobs")
            jobs = args[i + 1].getIntValue();
        else if (args[i] == "--stamp")
            stamp = juce::File(args[i + 1]);
        else
            return fail("unknown option " + args[i]);
    }
    rates.removeEmptyStrings();
    for (const auto& r : rates)
        if (r.getDoubleValue() < 8000.0 || r.getDoubleValue() > 384000.0)
            return fail("not a sample rate: " + r);
    if (rates.isEmpty())
        return fail("no sample rates");
    jobs = juce::jlimit(1, 64, jobs);

    const auto amps = shared.getChildFile("modules/Amplifiers")
                          .findChildFiles(juce::File::findFiles, false, "*.sa", juce::File::FollowSymlinks::no);
    const juce::File target = shared.getChildFile("shipped_analyses");
    const juce::File fresh = shared.getChildFile(".shipped_analyses.new");
    fresh.deleteRecursively();
    if (! fresh.createDirectory())
        return fail("cannot make " + fresh.getFullPathName());

    const auto started = std::chrono::steady_clock::now();
    struct task
    {
        juce::File amp;
        juce::String rate;
    };
    std::vector<task> tasks;
    for (const auto& a : amps)
        for (const auto& r : rates)
            tasks.push_back({ a, r });
    std::map<pid_t, size_t> running;
    size_t next = 0;
    int failures = 0;
    while (next < tasks.size() || ! running.empty())
    {
        while (next < tasks.size() && (int) running.size() < jobs)
        {
            const auto& t = tasks[next];
            const pid_t pid = spawnChild({ self, "--one", shared.getFullPathName(), helper, t.amp.getFullPathName(),
                                           t.rate, fresh.getFullPathName() });
            if (pid < 0)
            {
                ++failures;
                fail("cannot start the analysis of " + t.amp.getFileName());
            }
            else
                running[pid] = next;
            ++next;
        }
        int status = 0;
        const pid_t done = ::waitpid(-1, &status, 0);
        if (done < 0)
            break;
        const auto it = running.find(done);
        if (it == running.end())
            continue;
        if (! WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            ++failures;
            fail(tasks[it->second].amp.getFileName() + " at " + tasks[it->second].rate + " Hz failed");
        }
        running.erase(it);
    }
    if (failures > 0)
    {
        fresh.deleteRecursively();
        return 1;
    }
    // The new set replaces the old one whole: no entry of an earlier build stays behind.
    target.deleteRecursively();
    if (! fresh.moveFileTo(target))
        return fail("cannot rename " + fresh.getFullPathName());
    const auto entries = target.getNumberOfChildFiles(juce::File::findFiles, "*.analysis");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("shipped analyses: %d amps at %s Hz, %d entries, %.1f s with %d jobs\n", amps.size(),
                rates.joinIntoString(", ").toRawUTF8(), entries, seconds, jobs);
    if (stamp != juce::File() && ! stamp.replaceWithText(juce::String(entries) + "\n"))
        return fail("cannot write " + stamp.getFullPathName());
    return 0;
}
