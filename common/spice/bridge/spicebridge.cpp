/*
 * Runs netlists on a circuit simulator and fills the caller's result records, answering from
 * stored results where it can. The five typed entry points hand their records, with null for the
 * rest, to one routine that prepares the deck, asks the cache folder, then the shipped folder, and
 * last loads the deck into the backend and runs its analysis jobs. A simulator that crashes during
 * the analysis gets one repeat with the records restored. Settings, counters, the helper and the
 * pending user notice sit in one state object that is touched only under the simulator lock, so a
 * settings call waits until a run in progress has ended.
 */
#include "common/spice/bridge/spicebridge.h"
#include "common/archive/sharedfolder.h"
#include "common/spice/bridge/analysiscache.h"
#include "common/spice/bridge/helperbackend.h"
#include "common/spice/bridge/shippedanalyses.h"
#include "common/spice/bridge/spiceanalyses.h"
#include "analysis_build_identity.h"
#include <dlfcn.h>
#include <cstdio>
#include <unistd.h>
#include <mutex>
#include <optional>

namespace
{
// The simulator lock: constant-initialised, so it exists before any circuit does.
std::mutex simulatorLock;
// Set while this thread is inside a run. Being per thread, it stops a nested run without stopping
// other threads, which wait at the lock instead.
thread_local bool runOnThisThread = false;

// Shared by all threads; every function that reaches it through state() holds simulatorLock first.
struct bridgestate
{
    // Null selects the helper. While it is set, neither result folder is read or written.
    std::shared_ptr<SimulatorBackend> custom;
    HelperBackend helper;
    juce::String helperPath;
    bool initialised = false;
    spicebridgestats stats;
    juce::String toldUnavailablePath;   // the helper path whose failure to start was told
    juce::String unavailableNotice;     // told once, then taken by the netlist layer
    juce::String cacheFolder;           // empty: every run goes to the simulator
    bool cacheFolderSet = false;        // chosen by setAnalysisCacheFolder, not by the start-up
    juce::String shippedFolder;         // the build's own entries, read-only; empty: none
    bool shippedFolderSet = false;
    bool writeShipped = false;   // the tool that makes the shipped entries
    shippedanalysisstats shipped;
};

// Destroyed with the binary that holds it: at exit, or when a host unloads the
// plug-in, which then also ends the helper instead of leaving it behind. Every owner
// of circuits (processor, engine, modules) is gone before then.
bridgestate& state()
{
    // Built at the first call, so the order in which static objects of other sources are
    // constructed does not matter.
    static bridgestate s;
    return s;
}

juce::String defaultHelperPath()
{
    // Beside the binary that holds this code: the program, or the plug-in's shared object.
    Dl_info info {};
    // The address of this very function leads to the binary that contains it. In a plug-in the
    // current executable is the host, so that is only the fallback when the lookup fails or gives
    // a relative path.
    juce::File home;
    if (::dladdr(reinterpret_cast<const void*>(&defaultHelperPath), &info) != 0 && info.dli_fname != nullptr
        && juce::File::isAbsolutePath(info.dli_fname))
        home = juce::File(info.dli_fname);
    else
        home = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    return home.getSiblingFile("tw_spice_helper").getFullPathName();
}

void ensureConfigured(bridgestate& s)
{
    // Fills in the default only while no path is set, so a path chosen earlier stays. Called under
    // the lock.
    if (s.helperPath.isEmpty())
        s.helperPath = defaultHelperPath();
    s.helper.setPath(s.helperPath.toStdString());
}

juce::String describeUnavailableHelper(const juce::String& path)
{
    const juce::File helper(path);
    // Tested from the most to the least basic cause, since a missing file would fail the
    // permission test too. What is left, a file that exists and may be executed, is reported as
    // not starting.
    const juce::String why = ! helper.existsAsFile() ? "it is missing"
                             : ! helper.hasReadAccess() || ::access(path.toRawUTF8(), X_OK) != 0
                                 ? "it is not executable"
                                 : "it does not start";
    return "The circuit simulator program " + helper.getFileName().quoted() + " at " + path.quoted()
           + " cannot run: " + why + ". Modules built on netlist circuits play nothing until it is installed.";
}

// A file by its size and modification time: a rebuilt or replaced program reads none of
// the entries its predecessor wrote.
std::string fileIdentity(const juce::File& f)
{
    // Example: 52000 bytes modified at 1700000000000 ms gives "52000@1700000000000". An empty path
    // gives "none".
    return (f.getFullPathName().isEmpty()
                ? juce::String("none")
                : juce::String(f.getSize()) + "@" + juce::String(f.getLastModificationTime().toMilliseconds()))
        .toStdString();
}

// What produces a result besides its deck: the binary that holds the analyses and the
// helper that runs the simulator.
std::string resultIdentity(const bridgestate& s)
{
    // Worked out once per process, whereas the helper's part is read anew at each call because its
    // path can change and its file can be replaced between runs.
    static const std::string own = [] {
        Dl_info info {};
        if (::dladdr(reinterpret_cast<const void*>(&fileIdentity), &info) != 0 && info.dli_fname != nullptr
            && juce::File::isAbsolutePath(info.dli_fname))
            return fileIdentity(juce::File(info.dli_fname));
        return fileIdentity(juce::File::getSpecialLocation(juce::File::currentExecutableFile));
    }();
    return "analyses " + own + " helper " + fileIdentity(juce::File(s.helperPath));
}

// Ends the run on every way out of runNetlistLocked. It must be declared after the lock guard:
// locals are destroyed in reverse order, so endRun still happens under the lock.
struct runguard
{
    SimulatorBackend* backend = nullptr;
    runguard() { runOnThisThread = true; }
    ~runguard()
    {
        // Still null when the run was refused or answered from a stored result, as no deck was
        // loaded then.
        if (backend != nullptr)
            backend->endRun();
        runOnThisThread = false;
    }
};
}

int runNetlistLocked(const juce::StringArray& lines, const juce::String& inputName,
                     spiceprobes* probes, spicepolezero* poleZero, spicesweep* sweep, spiceoutz* outz,
                     spiceoperatingpoint* opList, spicephasersweep* phaser, const spicenodealiases* aliases)
{
    if (runOnThisThread)
    {
        jassertfalse;   // a run inside a run would deadlock on the simulator lock
        return SPICE_RUN_NESTED;
    }
    std::lock_guard<std::mutex> lock(simulatorLock);
    runguard guard;
    auto& s = state();
    ensureConfigured(s);
    ++s.stats.runs;

    std::vector<std::string> text;
    text.reserve(static_cast<size_t>(lines.size()));
    for (const auto& l : lines)
        text.push_back(l.toStdString());
    SpicePreparedDeck deck = prepareSpiceDeck(text, opList != nullptr || sweep != nullptr);
    // Comes before both folders are asked, so a refused deck neither reads a stored result nor
    // reaches the simulator.
    if (!deck.refusal.empty())
    {
        ++s.stats.refusedDecks;
        s.stats.lastProblem = "netlist refused: " + juce::String(deck.refusal);
        return SPICE_RUN_REFUSED;
    }
    // These two adjustments precede the keys and the load, so the keys describe the same deck that
    // is simulated.
    if (outz != nullptr)
        deck.ensureAcValue("rout_outz");
    if (phaser != nullptr)
        deck.ensureAcValue("rallpassvariable");

    // Only the helper's results are kept: a backend of a test may answer anything.
    const analysiscache::records records { probes, poleZero, sweep, outz, opList, phaser };
    const bool cached = s.custom == nullptr && s.cacheFolder.isNotEmpty() && ! s.writeShipped;
    const juce::File cacheFolder = cached ? juce::File(s.cacheFolder) : juce::File();
    juce::MemoryBlock cacheKey;
    if (cached)
    {
        // This key holds the size and time of the local binaries, which differ between
        // installations. The shipped key further down uses an identity fixed at build time
        // instead, so entries made on one machine can be found on another.
        cacheKey = analysiscache::keyOf(resultIdentity(s), deck.cards, inputName, records, aliases);
        if (analysiscache::read(cacheFolder, cacheKey, records))
        {
            ++s.stats.cachedRuns;
            return SPICE_RUN_OK;
        }
    }
    // Stays true while shipped entries are being written, because the key is needed for the write
    // at the end.
    const bool shipped = s.custom == nullptr && s.shippedFolder.isNotEmpty();
    const juce::File shippedFolder = shipped ? juce::File(s.shippedFolder) : juce::File();
    juce::MemoryBlock shippedKey;
    if (shipped)
    {
        shippedKey = analysiscache::keyOf(shippedAnalysisIdentity(), deck.cards, inputName, records, aliases);
        juce::String why;
        // In writing mode an existing entry is passed over, so the run goes on to the simulator
        // and the entry is written from a new result.
        const auto found = s.writeShipped ? analysiscache::found::none
                                          : analysiscache::readEntry(shippedFolder, shippedKey, records, false, why);
        if (found == analysiscache::found::used)
        {
            ++s.stats.cachedRuns;
            ++s.shipped.used;
            return SPICE_RUN_OK;
        }
        // A refused entry is reported and the run carries on to the simulator; an entry that was
        // not found is passed over silently.
        if (found == analysiscache::found::refused)
        {
            ++s.shipped.refused;
            s.shipped.lastRefusal = "Shipped analysis "
                                    + analysiscache::entryFile(shippedFolder, shippedKey).getFullPathName()
                                    + " refused: " + why + "; the circuit is analysed instead.";
            std::fprintf(stderr, "%s\n", s.shipped.lastRefusal.toRawUTF8());
        }
    }

    SimulatorBackend* backend = s.custom != nullptr ? s.custom.get() : &s.helper;
    // The helper's counters run on over its whole life, so a run adds only its own difference: 3
    // losses before and 5 after add 2. With a custom backend the difference is 0.
    const int lostBefore = s.helper.lost, timeoutsBefore = s.helper.timeouts;
    auto noteHelper = [&] {
        s.stats.helperStarts = s.helper.starts;
        s.stats.simulatorsLost += s.helper.lost - lostBefore;
        s.stats.timeouts += s.helper.timeouts - timeoutsBefore;
    };

    // What the caller gave, for a second attempt (the sweeps append to theirs).
    const std::optional<spiceprobes> probesGiven = probes != nullptr ? std::optional(*probes) : std::nullopt;
    const std::optional<spicepolezero> poleZeroGiven = poleZero != nullptr ? std::optional(*poleZero) : std::nullopt;
    const std::optional<spicesweep> sweepGiven = sweep != nullptr ? std::optional(*sweep) : std::nullopt;
    const std::optional<spiceoutz> outzGiven = outz != nullptr ? std::optional(*outz) : std::nullopt;
    const std::optional<spiceoperatingpoint> opGiven = opList != nullptr ? std::optional(*opList) : std::nullopt;
    const std::optional<spicephasersweep> phaserGiven = phaser != nullptr ? std::optional(*phaser) : std::nullopt;

    auto helperName = [&] { return juce::File(s.helperPath).getFileName().quoted(); };
    SimStatus runLost = SimStatus::ok;
    // One load and all the deck's jobs, returning the code of the run. It may be called twice, so
    // it clears runLost first and builds a new spicerun, leaving no node list or error text from a
    // lost attempt.
    auto attempt = [&]() -> int {
        runLost = SimStatus::ok;
        const SimReply loaded = backend->load(deck.cards);
        // Set whatever the load answered, so a failed load is also closed by endRun.
        guard.backend = backend;
        if (loaded.status != SimStatus::ok)
        {
            if (loaded.status == SimStatus::unavailable)
            {
                s.stats.lastProblem = juce::String(s.helper.lastProblem);
                // Killed as it started (twice): said at every load it breaks, as a helper killed
                // during an analysis is; one that cannot run at all is said once.
                if (s.custom == nullptr && s.helper.endedByASignalWhileStarting())
                    s.unavailableNotice = "The circuit simulator program " + helperName()
                                          + " ended while it started, and again on a fresh start. "
                                            "The circuit keeps its previous sound.";
                else if (s.custom == nullptr && s.toldUnavailablePath != s.helperPath)
                {
                    // Remembers the path, not just a flag: repeated loads with the same missing
                    // program give one notice, and another path gives its own.
                    s.toldUnavailablePath = s.helperPath;
                    s.unavailableNotice = describeUnavailableHelper(s.helperPath);
                }
                return SPICE_RUN_NO_SIMULATOR;
            }
            if (loaded.lost())
            {
                s.stats.lastProblem = "the simulator was lost while reading the netlist";
                const bool timedOut = loaded.status == SimStatus::timedOut;
                if (s.custom == nullptr && (timedOut || loaded.status == SimStatus::crashed))
                    s.unavailableNotice =
                        "The circuit simulator program " + helperName()
                        + (timedOut ? juce::String(" did not answer in time while it read the netlist. ")
                                    : juce::String(" ended while it read the netlist, and again on a fresh start. "))
                        + "The circuit keeps its previous sound.";
                // runLost is still ok here, so neither outcome leads to the repeat below.
                return timedOut ? SPICE_RUN_TIMED_OUT : SPICE_RUN_SIMULATOR_LOST;
            }
            juce::String why = "the simulator did not accept the netlist";
            // Only the last error the simulator listed is passed on.
            if (! loaded.errors.empty())
                why << ": " << juce::String(loaded.errors.back());
            s.stats.lastProblem = why;
            return SPICE_RUN_SETUP_FAILED;
        }

        s.toldUnavailablePath = {};   // it runs again: a later failure is told anew

        spicerun run;
        run.backend = backend;
        run.deck = &deck;
        run.inputName = inputName;
        run.probes = probes;
        run.poleZero = poleZero;
        run.sweep = sweep;
        run.outz = outz;
        run.opList = opList;
        run.phaser = phaser;
        run.aliases = aliases;

        int result = 0;
        // Jobs run in the deck's order and the first failure ends them, so the records may be
        // partly filled when the code is not 0. A deck without jobs succeeds with the records
        // unchanged.
        for (SpiceJobKind job : deck.jobs)
        {
            switch (job)
            {
                case spiceJobAc: result = acAnalysisJob(run); break;
                case spiceJobDc: result = dcAnalysisJob(run); break;
                case spiceJobOp: result = opAnalysisJob(run); break;
                case spiceJobPz: result = pzAnalysisJob(run); break;
            }
            if (result != 0)
                break;
        }
        if (result != 0)
        {
            s.stats.lastProblem = juce::String(run.problem.empty() ? "analysis failed" : run.problem);
            // Keeps the kind of loss, because the shared result code alone does not tell a crash
            // from a fatal simulator error.
            runLost = result == SPICE_RUN_SIMULATOR_LOST ? run.lostStatus : SimStatus::ok;
        }
        return result;
    };

    int result = attempt();
    // A helper that died under the analysis (killed, or crashed on its own) says nothing about
    // the netlist: the analysis runs once more on a fresh helper. A fatal simulator error is
    // the deck's own and a lost load was already tried twice.
    if (result == SPICE_RUN_SIMULATOR_LOST && runLost == SimStatus::crashed)
    {
        // Closes the lost run before the deck is loaded again; the guard closes the second one.
        if (guard.backend != nullptr)
            guard.backend->endRun();
        // Without this, a sweep that had appended 40 points before the crash would keep them in
        // front of the repeated ones. A copy exists only where the caller passed a record, so no
        // null pointer is written through.
        if (probesGiven)
            *probes = *probesGiven;
        if (poleZeroGiven)
            *poleZero = *poleZeroGiven;
        if (sweepGiven)
            *sweep = *sweepGiven;
        if (outzGiven)
            *outz = *outzGiven;
        if (opGiven)
            *opList = *opGiven;
        if (phaserGiven)
            *phaser = *phaserGiven;
        result = attempt();
        // If the second attempt ends in another way, its own code and problem text stand.
        if (result == SPICE_RUN_SIMULATOR_LOST && runLost == SimStatus::crashed)
        {
            s.stats.lastProblem = "the simulator helper ended during the analysis, twice";
            if (s.custom == nullptr)
                s.unavailableNotice = "The circuit simulator program " + helperName()
                                      + " ended during the analysis of its netlist, and again on a fresh start. "
                                        "The circuit keeps its previous sound.";
        }
    }
    // Called after the last attempt, so the counts cover both.
    noteHelper();
    // Only successes are stored, so a failed deck is tried again the next time it is asked for.
    if (cached && result == SPICE_RUN_OK)
        analysiscache::write(cacheFolder, cacheKey, records, analysiscache::defaultMaxEntries);
    if (shipped && s.writeShipped && result == SPICE_RUN_OK)
        analysiscache::writeUntrimmed(shippedFolder, shippedKey, records);
    return result;
}

int runPoleZeroNetlist(const juce::StringArray& lines, const juce::String& inputName,
                       spiceprobes& probes, spicepolezero& poleZero, const spicenodealiases& aliases)
{
    // Probes and pole/zero records travel together, so both are filled from a single load of the
    // deck.
    return runNetlistLocked(lines, inputName, &probes, &poleZero, nullptr, nullptr, nullptr, nullptr, &aliases);
}

int runPhaserNetlist(const juce::StringArray& lines, spicephasersweep& phaser, const spicenodealiases& aliases)
{
    // The driven input is fixed to "InA" here, and passing the phaser record also requests the AC
    // value for "rallpassvariable".
    return runNetlistLocked(lines, "InA", nullptr, nullptr, nullptr, nullptr, nullptr, &phaser, &aliases);
}

int runDcSweepNetlist(const juce::StringArray& lines, spicesweep& sweep, const spicenodealiases& aliases)
{
    // No input is named. A sweep record, like an operating point list, changes how the deck is
    // prepared.
    return runNetlistLocked(lines, {}, nullptr, nullptr, &sweep, nullptr, nullptr, nullptr, &aliases);
}

int runOperatingPointNetlist(const juce::StringArray& lines, spiceoperatingpoint& opList, const spicenodealiases& aliases)
{
    return runNetlistLocked(lines, {}, nullptr, nullptr, nullptr, nullptr, &opList, nullptr, &aliases);
}

int runOutzNetlist(const juce::StringArray& lines, spiceoutz& outz, const spicenodealiases& aliases)
{
    // The caller sets the frequency in the record beforehand and finds the resistance there
    // afterwards.
    return runNetlistLocked(lines, {}, nullptr, nullptr, nullptr, &outz, nullptr, nullptr, &aliases);
}

void initSimulatorOnce()
{
    std::lock_guard<std::mutex> lock(simulatorLock);
    auto& s = state();
    if (s.initialised)
        return;
    // The global functions travel with every deck and the helper starts with the first
    // run, so construction of a processor (also for plug-in scans) starts no process.
    ensureConfigured(s);
    // Analyses the machine ran before are answered from the shared data folder's cache.
    const juce::String shared = getSharedFolderPath();
    // The flag is tested rather than the path, so an empty folder chosen earlier, which turns the
    // cache off, is not replaced by the default.
    if (! s.cacheFolderSet && shared.isNotEmpty())
        s.cacheFolder = juce::File(shared).getChildFile("cache").getChildFile("analyses").getFullPathName();
    if (! s.shippedFolderSet && shared.isNotEmpty())
        s.shippedFolder = juce::File(shared).getChildFile("shipped_analyses").getFullPathName();
    // Also set when there is no shared folder, so the defaults are not looked for again.
    s.initialised = true;
}

void setAnalysisCacheFolder(const juce::String& path)
{
    std::lock_guard<std::mutex> lock(simulatorLock);
    auto& s = state();
    // Applies from the next run on, and holds whether it is called before or after
    // initSimulatorOnce.
    s.cacheFolder = path;
    s.cacheFolderSet = true;
}

juce::String getAnalysisCacheFolder()
{
    std::lock_guard<std::mutex> lock(simulatorLock);
    return state().cacheFolder;
}

void setShippedAnalysisFolder(const juce::String& path)
{
    std::lock_guard<std::mutex> lock(simulatorLock);
    auto& s = state();
    s.shippedFolder = path;
    s.shippedFolderSet = true;
}

juce::String getShippedAnalysisFolder()
{
    std::lock_guard<std::mutex> lock(simulatorLock);
    return state().shippedFolder;
}

void setShippedAnalysisWriting(bool on)
{
    std::lock_guard<std::mutex> lock(simulatorLock);
    // While on, no stored result is read from either folder, and successful runs of the helper are
    // written to the shipped folder if one is set.
    state().writeShipped = on;
}

shippedanalysisstats getShippedAnalysisStats()
{
    std::lock_guard<std::mutex> lock(simulatorLock);
    return state().shipped;
}

std::string shippedAnalysisIdentity()
{
    // Takes no lock, and must not: runNetlistLocked calls it while holding the simulator lock. The
    // macro has to be a string literal, as the two are joined at compile time.
    return "shipped " TW_ANALYSIS_BUILD_IDENTITY;
}

void setSimulatorHelperPath(const juce::String& path)
{
    std::lock_guard<std::mutex> lock(simulatorLock);
    auto& s = state();
    // The same path again leaves a running helper alone.
    if (s.helperPath == path)
        return;
    // The running helper belongs to the old path, so it is stopped before the new one is set.
    s.helper.stop();
    s.helperPath = path;
    s.helper.setPath(path.toStdString());
}

juce::String takeSimulatorUnavailableNotice()
{
    std::lock_guard<std::mutex> lock(simulatorLock);
    auto& s = state();
    // Read and cleared under one lock, so two callers cannot both receive the same notice. Only
    // the latest notice is held; a newer one replaces one not yet taken.
    const auto notice = s.unavailableNotice;
    s.unavailableNotice = {};
    return notice;
}

juce::String getSimulatorHelperPath()
{
    std::lock_guard<std::mutex> lock(simulatorLock);
    auto& s = state();
    // Fills in the default path, so the answer is also meaningful before the first run.
    ensureConfigured(s);
    return s.helperPath;
}

void setSimulatorTimeout(int milliseconds)
{
    std::lock_guard<std::mutex> lock(simulatorLock);
    state().helper.setTimeout(milliseconds);
}

void setSimulatorRunsPerHelper(int runs)
{
    std::lock_guard<std::mutex> lock(simulatorLock);
    // Values below 1 count as 1, which replaces the helper after each run.
    state().helper.setRunsPerHelper(runs < 1 ? 1 : runs);
}

void setSimulatorBackend(std::shared_ptr<SimulatorBackend> backend)
{
    std::lock_guard<std::mutex> lock(simulatorLock);
    // Waits for a run in progress, so the backend is not exchanged underneath it. The shared
    // pointer keeps the new backend alive while it is set here.
    state().custom = std::move(backend);
}

void shutdownSimulator()
{
    std::lock_guard<std::mutex> lock(simulatorLock);
    // A run in progress is finished first, not cut short.
    state().helper.stop();
}

spicebridgestats getSimulatorStats()
{
    std::lock_guard<std::mutex> lock(simulatorLock);
    auto& s = state();
    // Takes the current total, as runs otherwise update it only when they reach the simulator.
    s.stats.helperStarts = s.helper.starts;
    return s.stats;
}
