/*
 * Puts netlist runs through failure: decks that stop or crash the simulator, helpers that hang,
 * die or are stopped, refused decks, and nested or concurrent runs. Two in-process backends, one
 * recording and one with scripted answers, replace the helper process where a test must see or
 * control what reaches the simulator. Many tests follow one path: a good run, a fault, checks of
 * the return code and of the counters from getSimulatorStats(), then a divider run whose output is
 * known in closed form, to show recovery with the right numbers. Helper path, timeout and backend
 * are set outside the run, so they must come before it.
 */
#include "bridgefixture.h"
#include "tests/support/buildpath.h"
#include "common/spice/bridge/simbackend.h"
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace
{
// R1 is 1k and R2 is r2 ohms. The title has to stay at index 0, because several tests overwrite
// that entry to hand a fault marker to the helper.
juce::StringArray divider(double r2)
{
    return juce::StringArray { "* divider", "V1 a 0 10", "R1 a OutA 1k", "R2 OutA 0 " + juce::String(r2, 6), ".op" };
}

// Expected OutA in volts. The 10 and the 1e3 repeat V1 and R1 of divider(), so the two functions
// must change together. For r2 = 3000: 10 * 3000 / 4000 = 7.5.
double dividerOutput(double r2)
{
    return 10.0 * r2 / (1e3 + r2);
}

// Records what reaches the simulator and answers like one that solved nothing.
class SpyBackend : public SimulatorBackend
{
public:
    // One entry per load() call, so an empty vector means that no deck got this far.
    std::vector<std::vector<std::string>> loads;
    // Called from inside run(), while the bridge is still busy with the outer run. It may be left
    // empty, hence the test before the call.
    std::function<void()> onRun;
    SimReply load(const std::vector<std::string>& cards) override
    {
        loads.push_back(cards);
        SimReply r;
        r.status = SimStatus::ok;
        return r;
    }
    SimReply run(const std::vector<std::string>&) override
    {
        if (onRun)
            onRun();
        SimReply r;
        r.status = SimStatus::ok;
        return r;
    }
    SimReply listing() override
    {
        SimReply r;
        r.status = SimStatus::ok;
        return r;
    }
    void endRun() override {}
};
}   // namespace

// The good run first makes sure a helper is up, so the later counter differences belong to the
// fatal deck and its successor alone: one simulator lost, one helper started.
TEST_F(SpiceBridgeTest, FatalModelLineRestartsTheSimulator)
{
    spiceoperatingpoint op;
    ASSERT_EQ(runOperatingPointNetlist(divider(1e3), op, {}), 0);
    const auto before = getSimulatorStats();

    // This model line makes ngspice give up for good ("cannot recover").
    spiceoperatingpoint bad { { "Vouta", 123.0 } };
    const int code = runOperatingPointNetlist(
        juce::StringArray { "* fatal", "V1 a 0 1", "R1 a OutA 1k", "D1 OutA 0 DMOD", ".model DMOD D(IS=)", ".op" }, bad,
        {});
    EXPECT_NE(code, 0);
    EXPECT_EQ(bad.size(), 1u);   // set-up failed: the record is untouched
    EXPECT_EQ(getSimulatorStats().simulatorsLost, before.simulatorsLost + 1);

    // 3k gives 7.5 V where the first run gave 5 V, so a leftover result could not pass.
    ASSERT_EQ(runOperatingPointNetlist(divider(3e3), op, {}), 0) << getSimulatorStats().lastProblem;
    EXPECT_NEAR(valueOf(op, "Vouta"), dividerOutput(3e3), 1e-9);
    EXPECT_EQ(getSimulatorStats().helperStarts, before.helperStarts + 1);
}

// The crash has to come back to this process as a return code, and the next run (2k, 6.667 V) has
// to work without any reset call in between.
TEST_F(SpiceBridgeTest, SimulatorCrashIsSurvived)
{
    // A bare ".model" card crashes ngspice 39 outright.
    spiceoperatingpoint op;
    const int code =
        runOperatingPointNetlist(juce::StringArray { "* crash", "V1 a 0 1", "R1 a 0 1k", ".model", ".op" }, op, {});
    EXPECT_EQ(code, SPICE_RUN_SIMULATOR_LOST);
    ASSERT_EQ(runOperatingPointNetlist(divider(2e3), op, {}), 0);
    EXPECT_NEAR(valueOf(op, "Vouta"), dividerOutput(2e3), 1e-9);
}

// The record already holds the 5 V of the good run and both decks have a node OutA, so a stale
// value would look plausible. A failed solve must empty the record, unlike a failed set-up, which
// leaves it as it was.
TEST_F(SpiceBridgeTest, FailedRunNeverReportsAnEarlierRunsResults)
{
    spiceoperatingpoint op;
    ASSERT_EQ(runOperatingPointNetlist(divider(1e3), op, {}), 0);
    // Loads but has no solution (a loop of voltage sources): the old plot must not answer.
    const int code = runOperatingPointNetlist(
        juce::StringArray { "* loop", "V1 OutA 0 1", "V2 OutA 0 2", "R1 OutA 0 1k", ".op" }, op, {});
    EXPECT_NE(code, 0);
    EXPECT_TRUE(op.empty());
}

TEST_F(SpiceBridgeTest, HungRunIsEndedAfterItsTimeout)
{
    setSimulatorHelperPath(TW_SPICE_FAULT_HELPER_PATH);
    // Keeps the wait for the hung run short. The limit also applies to the divider run at the end,
    // which must finish within it.
    setSimulatorTimeout(1500);
    spiceprobes probes;
    spicepolezero pz;
    // The path is marked in both records: probes receives the frequency responses, pz the roots.
    probes.paths[0].wanted = pz.paths[0].wanted = true;
    const auto before = getSimulatorStats();
    const int code = runPoleZeroNetlist(juce::StringArray { "* tw_fault_hang", "VA InA 0 AC 1", "R1 InA OutA 1k",
                                                            "C1 OutA 0 1u", ".ac lin 3 250 750", ".pz 0 0 0 0 vol pz" },
                                        "InA", probes, pz, {});
    EXPECT_EQ(code, SPICE_RUN_TIMED_OUT);
    EXPECT_EQ(getSimulatorStats().timeouts, before.timeouts + 1);
    EXPECT_TRUE(getSimulatorStats().lastProblem.isNotEmpty());

    spiceoperatingpoint op;
    // This title carries no marker, so the same fault helper is expected to answer normally: 10 *
    // 500 / 1500 = 3.333 V.
    ASSERT_EQ(runOperatingPointNetlist(divider(500), op, {}), 0);
    EXPECT_NEAR(valueOf(op, "Vouta"), dividerOutput(500), 1e-9);
}

// Thread A stays near 5 V and thread B near 8.33 V, so a swapped answer is off by volts. Even
// neighbouring runs of thread A differ by about 2.5 mV (1000 against 1001 ohms), far above the
// 1e-9 tolerance.
TEST_F(SpiceBridgeTest, RunsFromTwoThreadsAreSerialisedAndKeepTheirOwnResults)
{
    // The slow helper widens the window in which the two threads' requests could mix.
    setSimulatorHelperPath(TW_SPICE_FAULT_HELPER_PATH);
    // Failures are counted rather than asserted in the thread. Each thread writes its own counter,
    // which is read only after join(), so the counters need no lock.
    auto worker = [](double r2, int& failures) {
        for (int i = 0; i < 6; ++i)
        {
            spiceoperatingpoint op;
            auto lines = divider(r2 + i);
            lines.set(0, "* tw_fault_slow");
            if (runOperatingPointNetlist(lines, op, {}) != 0)
                ++failures;
            else
                for (const auto& [name, value] : op)
                    if (name == "Vouta" && std::abs(value - dividerOutput(r2 + i)) > 1e-9)
                        ++failures;
        }
    };
    int failuresA = 0, failuresB = 0;
    // std::thread copies its arguments; std::ref is what lets the worker's int& refer to the local
    // counter.
    std::thread a(worker, 1000.0, std::ref(failuresA));
    std::thread b(worker, 5000.0, std::ref(failuresB));
    a.join();
    b.join();
    EXPECT_EQ(failuresA, 0);
    EXPECT_EQ(failuresB, 0);
}

TEST_F(SpiceBridgeTest, RefusedDeckNeverReachesTheSimulator)
{
    // With the spy in place of the helper, a line that passed the check would be recorded in loads
    // and not executed.
    auto spy = std::make_shared<SpyBackend>();
    setSimulatorBackend(spy);
    const char* const bad[] = { ".control", ".include /etc/passwd", ".lib x.lib tt", "shell touch /tmp/tw_spice_pwned",
                                ".endc" };
    for (const char* line : bad)
    {
        // The single entry shows that a refusal leaves the caller's record alone: one entry
        // before, one after.
        spiceoperatingpoint op { { "keep", 1.0 } };
        EXPECT_EQ(runOperatingPointNetlist(juce::StringArray { "* t", "R1 a 0 1k", line, ".op" }, op, {}),
                  SPICE_RUN_REFUSED)
            << line;
        EXPECT_EQ(op.size(), 1u);
    }
    // The spy is shared by all rounds of the loop, so this one check covers every refused line.
    EXPECT_TRUE(spy->loads.empty());
    EXPECT_TRUE(getSimulatorStats().lastProblem.contains("refused"));
}

TEST_F(SpiceBridgeTest, CommentsTheSimulatorWouldRunAreRefused)
{
    // The simulator runs a comment "*#..." as a command and a deck titled "*ng_script" as
    // a script; on the real helper none of them may get that far.
    const auto marker =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("tw_spice_comment", "");
    // The command would create the marker file, so the file's absence afterwards shows that no
    // deck was executed.
    const juce::String shell = "shell touch " + marker.getFullPathName();
    // Covers the command comment with a space after the mark, with indentation and as the title,
    // and the script title in lower and upper case.
    const juce::StringArray decks[] = {
        { "* t", "*# " + shell, "R1 a 0 1k", ".op" },
        { "* t", "  *#" + shell, "R1 a 0 1k", ".op" },
        { "*ng_script", shell, ".op" },
        { "*NG_SCRIPT", "R1 a 0 1k", ".op" },
        { "*#" + shell, "R1 a 0 1k", ".op" },
    };
    for (const auto& d : decks)
    {
        spiceoperatingpoint op;
        EXPECT_EQ(runOperatingPointNetlist(d, op, {}), SPICE_RUN_REFUSED) << d.joinIntoString(" | ");
    }
    EXPECT_FALSE(marker.exists());
    // Matters only when the check above has failed; deleting a file that does not exist does
    // nothing.
    marker.deleteFile();

    // The counterpart: a '#' further on in a comment is no command, so this deck must run. It
    // keeps the check from refusing comments wholesale.
    spiceoperatingpoint op;
    EXPECT_EQ(runOperatingPointNetlist(
                  juce::StringArray { "* t", "* a plain comment # here", "V1 a 0 1", "R1 a 0 1k", ".op" }, op, {}),
              0);
}

#if ! JUCE_DEBUG
// The spy's run() starts a second run on the same thread while the first is unfinished. Waiting
// for the first would never end, so the inner call has to return with a code.
TEST_F(SpiceBridgeTest, RunInsideARunIsRefusedInsteadOfDeadlocking)
{
    auto spy = std::make_shared<SpyBackend>();
    int inner = -1;
    spy->onRun = [&] {
        spiceoperatingpoint nested;
        inner = runOperatingPointNetlist(divider(1e3), nested, {});
    };
    setSimulatorBackend(spy);
    spiceoperatingpoint op;
    // The outer code is not checked: the spy returns no vectors, and only the inner code matters
    // here.
    runOperatingPointNetlist(divider(1e3), op, {});
    EXPECT_EQ(inner, SPICE_RUN_NESTED);
}
#endif

// From a fresh start seven runs need four helpers. If one is already up, it may take run 1 or runs
// 1-2, and the rest need three more (2-3, 4-5, 6-7 or 3-4, 5-6, 7). Hence the lower bound of 3 and
// not an exact count.
TEST_F(SpiceBridgeTest, HelperIsReplacedAfterItsRunCount)
{
    setSimulatorRunsPerHelper(2);
    const int startsBefore = getSimulatorStats().helperStarts;
    for (int i = 0; i < 7; ++i)
    {
        spiceoperatingpoint op;
        ASSERT_EQ(runOperatingPointNetlist(divider(1e3 + i), op, {}), 0);
        EXPECT_NEAR(valueOf(op, "Vouta"), dividerOutput(1e3 + i), 1e-9);
    }
    // Runs 1-2, 3-4, 5-6 and 7 each on their own helper (the first may be an earlier one).
    EXPECT_GE(getSimulatorStats().helperStarts - startsBefore, 3);
}

TEST_F(SpiceBridgeTest, StartupFilesOfTheHostAreNotExecuted)
{
    // ngspice executes .spiceinit from its working folder and HOME at start.
    const juce::File dir = juce::File::createTempFile("tw_spiceinit");
    // createTempFile() only chooses an unused path and creates nothing, so the folder has to be
    // made here.
    ASSERT_TRUE(dir.createDirectory());
    const juce::File marker = dir.getChildFile("executed");
    dir.getChildFile(".spiceinit").replaceWithText("shell touch " + marker.getFullPathName() + "\n");
    const juce::File previousDir = juce::File::getCurrentWorkingDirectory();
    const char* previousHome = std::getenv("HOME");
    // Copied before HOME is changed, because the pointer from getenv() may not survive setenv().
    const std::string savedHome = previousHome != nullptr ? previousHome : "";
    dir.setAsCurrentWorkingDirectory();
    ::setenv("HOME", dir.getFullPathName().toRawUTF8(), 1);

    // A helper that is already running is past its start and would show nothing. Ending it makes
    // the next run start one under the changed folder and HOME.
    shutdownSimulator();
    spiceoperatingpoint op;
    const int code = runOperatingPointNetlist(divider(1e3), op, {});

    // Restored straight after the run, so that the change covers that run alone and the folder is
    // no longer the working directory when it is deleted.
    previousDir.setAsCurrentWorkingDirectory();
    ::setenv("HOME", savedHome.c_str(), 1);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(marker.exists());
    dir.deleteRecursively();
}

// A path that leads nowhere has to end in a return code and a readable reason, not in a hang.
TEST_F(SpiceBridgeTest, MissingHelperReportsNoSimulator)
{
    setSimulatorHelperPath("/nonexistent/tw_spice_helper");
    spiceoperatingpoint op;
    EXPECT_EQ(runOperatingPointNetlist(divider(1e3), op, {}), SPICE_RUN_NO_SIMULATOR);
    EXPECT_TRUE(getSimulatorStats().lastProblem.contains("not found"));
}

namespace
{
// Answers like the simulator would for a one-pole RC low-pass InA -> OutA, with the
// pole-zero search reporting its iteration-limit warning alongside the root.
class ScriptedSimulator : public SimulatorBackend
{
public:
    // Counts run() calls, so that a test can tell whether any analysis was started.
    int runs = 0;
    SimReply load(const std::vector<std::string>&) override
    {
        SimReply r;
        r.status = SimStatus::ok;
        return r;
    }
    // The last command alone selects the answer, so the list must not be empty. A command that
    // matches no branch gets status ok without plot or vectors.
    SimReply run(const std::vector<std::string>& commands) override
    {
        ++runs;
        SimReply r;
        r.status = SimStatus::ok;
        const std::string& c = commands.back();
        // The fields are name, complex flag, real parts and imaginary parts. Each vector holds a
        // single point, and a real one has no imaginary parts.
        auto real = [&](const char* name, double v) { r.vectors.push_back({ name, false, { v }, {} }); };
        auto cplx = [&](const char* name, double re, double im) {
            r.vectors.push_back({ name, true, { re }, { im } });
        };
        // rfind(text, 0) == 0 is a prefix test, since position 0 is the only one tried; "ac lin 1
        // 500 500" matches.
        if (c.rfind("ac", 0) == 0)
        {
            r.plot = "ac1";
            cplx("frequency", 100, 0);
            cplx("ina", 1, 0);
            // 0.5 - 0.5j equals 1 / (1 + j), the value of a one-pole low-pass at its corner. The
            // answer is the same whatever frequency was asked for.
            cplx("outa", 0.5, -0.5);
        }
        else if (c == "op")
        {
            r.plot = "op1";
            real("ina", 0);
            real("outa", 0);
        }
        else if (c.rfind("pz", 0) == 0)
        {
            r.plot = "pz1";
            // -1000 is -1 / (1k * 1u), in keeping with the parts in listing(). The error line
            // comes with status ok, which is the combination the test needs.
            cplx("pole(1)", -1000, 0);
            r.errors.push_back("Pole-zero iteration limit reached; giving up after 200 trials");
        }
        return r;
    }
    SimReply listing() override
    {
        SimReply r;
        r.status = SimStatus::ok;
        r.lines = { "r1 ina outa 1k", "c1 outa 0 1u" };
        return r;
    }
    void endRun() override {}
};
}   // namespace

TEST_F(SpiceBridgeTest, RootsDeliveredWithAWarningAreResults)
{
    auto sim = std::make_shared<ScriptedSimulator>();
    setSimulatorBackend(sim);
    spiceprobes probes;
    spicepolezero pz;
    probes.paths[SPICE_PATH_INA_OUTA].wanted = pz.paths[SPICE_PATH_INA_OUTA].wanted = true;
    ASSERT_EQ(runPoleZeroNetlist(juce::StringArray { "* rc", "VA InA 0 AC 1", "R1 InA OutA 1k", "C1 OutA 0 1u",
                                                     ".ac lin 3 250 750", ".pz 0 0 0 0 vol pz" },
                                 "InA", probes, pz, {}),
              0);
    // The .ac card asks for three points, 250, 500 and 750 Hz. Five come back; the reference tests
    // compare the additional two at 20 and 40 Hz.
    EXPECT_EQ(probes.paths[SPICE_PATH_INA_OUTA].responses.size(), 5u);
    // Compared exactly: the scripted root has to come through unchanged.
    EXPECT_EQ(pz.paths[SPICE_PATH_INA_OUTA].poles, (std::vector<std::complex<double>> { { -1000, 0 } }));
}

TEST_F(SpiceBridgeTest, FirstFailingJobEndsTheRun)
{
    auto sim = std::make_shared<ScriptedSimulator>();
    setSimulatorBackend(sim);
    spicesweep sweep;
    // A mode the bridge does not know, so the first DC job fails before it calls run().
    sweep.mode = 9;
    spiceoperatingpoint op { { "untouched", 1.0 } };
    // Called directly so that a sweep and an operating-point record can go into the same run; the
    // results not wanted are null.
    const int code = runNetlistLocked(juce::StringArray { "* two dc", "VDCINPUT dcinput 0 0", "R1 dcinput 0 1k", ".op",
                                                          ".dc VDCINPUT 0 1 0.1", ".dc VDCINPUT 0 1 0.1" },
                                      {}, nullptr, nullptr, &sweep, nullptr, &op, nullptr, nullptr);
    EXPECT_EQ(code, SPICE_RUN_UNKNOWN_SWEEP_MODE);
    // DC jobs run before OP jobs; after the failure nothing else ran.
    EXPECT_EQ(sim->runs, 0);
    EXPECT_EQ(op.size(), 1u);
}

namespace
{
// The simulator helpers this process started (children named tw_spice_*).
std::vector<pid_t> helperChildren()
{
    std::vector<pid_t> found;
    for (const auto& entry :
         juce::RangedDirectoryIterator(juce::File("/proc"), false, "*", juce::File::findDirectories))
    {
        // Process folders in /proc have purely numeric names; everything else there is skipped.
        const auto name = entry.getFile().getFileName();
        if (! name.containsOnly("0123456789"))
            continue;
        // The process may end during the scan. The text is then empty, rest has no tokens and the
        // size check below drops the entry.
        const auto stat = entry.getFile().getChildFile("stat").loadFileAsString();
        // "pid (comm) state ppid ..."
        const auto comm = stat.fromFirstOccurrenceOf("(", false, false).upToLastOccurrenceOf(")", false, false);
        // The command name may itself contain spaces or ')', so the split starts after the last
        // ')'. That text begins with a space, which gives an empty first token: " S 4321" becomes
        // "", "S", "4321", with the parent at index 2.
        const auto rest = juce::StringArray::fromTokens(stat.fromLastOccurrenceOf(")", false, false), true);
        // Direct children only. The kernel cuts the command name to 15 characters, so a short
        // prefix is compared and not the full name.
        if (rest.size() > 2 && rest[2].getIntValue() == ::getpid() && comm.startsWith("tw_spice_"))
            found.push_back(name.getIntValue());
    }
    return found;
}

// An empty list fails, since the caller would otherwise go on without having caused its fault. The
// ASSERT leaves only this function; the calling test continues.
void signalHelpers(int sig)
{
    const auto helpers = helperChildren();
    ASSERT_FALSE(helpers.empty());
    for (const auto p : helpers)
        ::kill(p, sig);
}
}   // namespace

TEST_F(SpiceBridgeTest, HelperThatDiedWhileIdleIsReplacedBeforeTheNextRun)
{
    spiceoperatingpoint op;
    ASSERT_EQ(runOperatingPointNetlist(divider(1e3), op, {}), 0);
    // The second round shows that a replacement helper is itself replaced when it dies.
    for (int round = 0; round < 2; ++round)
    {
        signalHelpers(SIGKILL);
        // kill() returns before the process is gone. The pause lets it die, so that the next run
        // meets a dead idle helper and does not lose one halfway.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto before = getSimulatorStats();
        ASSERT_EQ(runOperatingPointNetlist(divider(2e3 + round), op, {}), 0) << getSimulatorStats().lastProblem;
        EXPECT_NEAR(valueOf(op, "Vouta"), dividerOutput(2e3 + round), 1e-9);
        EXPECT_EQ(getSimulatorStats().helperStarts, before.helperStarts + 1);
    }
}

// A stopped process still exists but does nothing, so its end cannot be noticed and only the
// timeout finishes the run.
TEST_F(SpiceBridgeTest, StoppedHelperTimesOutEachTimeAndNeverAnswersWithZeros)
{
    setSimulatorTimeout(1500);
    spiceoperatingpoint op;
    ASSERT_EQ(runOperatingPointNetlist(divider(1e3), op, {}), 0);
    for (int round = 0; round < 2; ++round)
    {
        signalHelpers(SIGSTOP);
        // Refilled each round with a value that is neither zero nor the 8 V which the 4k divider
        // would give.
        op = { { "Vouta", 123.0 } };
        EXPECT_EQ(runOperatingPointNetlist(divider(4e3), op, {}), SPICE_RUN_TIMED_OUT) << round;
        for (const auto& [n, v] : op)
            EXPECT_NE(v, 0.0) << n << " in round " << round;   // a failed run never reports zeros as results
        ASSERT_EQ(runOperatingPointNetlist(divider(5e3 + round), op, {}), 0) << getSimulatorStats().lastProblem;
        EXPECT_NEAR(valueOf(op, "Vouta"), dividerOutput(5e3 + round), 1e-9);
    }
}

TEST_F(SpiceBridgeTest, AHelperKilledDuringTheAnalysisIsReplacedAndTheAnalysisRunsAgain)
{
    setSimulatorHelperPath(TW_SPICE_FAULT_HELPER_PATH);
    // the title is read in lower case: the marker's path is too
    const std::string marker = "/tmp/tw-fault-die-once-" + std::to_string(::getpid()) + "-"
                               + std::to_string(juce::Random::getSystemRandom().nextInt(1 << 30));
    ::unlink(marker.c_str());
    takeSimulatorUnavailableNotice();   // one an earlier test left
    const auto rcDeck = [](const std::string& title) {
        return juce::StringArray { juce::String("* " + title), "VA InA 0 AC 1",     "R1 InA OutA 1k", "C1 OutA 0 1u",
                                   ".ac lin 3 250 750",        ".pz 0 0 0 0 vol pz" };
    };
    // Reference answers from the same helper and circuit; only the title differs, as it carries no
    // marker.
    spiceprobes cleanProbes;
    spicepolezero cleanPz;
    cleanProbes.paths[0].wanted = cleanPz.paths[0].wanted = true;
    ASSERT_EQ(runPoleZeroNetlist(rcDeck("reference"), "InA", cleanProbes, cleanPz, {}), 0);
    struct row
    {
        const char* what;
        juce::StringArray deck;
    };
    auto dividerTitled = [](const std::string& title) {
        auto d = divider(2.2e3);
        d.set(0, "* " + juce::String(title));
        return d;
    };
    // Each row has its own marker path, the second with "b" added, so that the first row's file
    // cannot count for the second.
    const row rows[] = {
        { "an operating point", dividerTitled("tw_fault_die_once " + marker) },
        { "a pole-zero search with its sweep", rcDeck("tw_fault_die_once " + marker + "b") },
    };
    for (const auto& r : rows)
    {
        const auto before = getSimulatorStats();
        int code = -1;
        spiceoperatingpoint op { { "stale", 1.0 } };
        spiceprobes probes;
        spicepolezero pz;
        probes.paths[0].wanted = pz.paths[0].wanted = true;
        // The source card tells the decks apart: V1 in the divider, VA in the RC circuit.
        if (r.deck[1].startsWith("V1"))
            code = runOperatingPointNetlist(r.deck, op, {});
        else
            code = runPoleZeroNetlist(r.deck, "InA", probes, pz, {});
        ASSERT_EQ(code, 0) << r.what << ": " << getSimulatorStats().lastProblem;
        // The code is 0 although one simulator was lost, so the repeat took place inside this one
        // call.
        EXPECT_EQ(getSimulatorStats().simulatorsLost, before.simulatorsLost + 1) << r.what;
        if (r.deck[1].startsWith("V1"))
        {
            EXPECT_NEAR(valueOf(op, "Vouta"), dividerOutput(2.2e3), 1e-9) << r.what;
            EXPECT_EQ(std::count_if(op.begin(), op.end(), [](const auto& e) { return e.first == "Vouta"; }), 1)
                << r.what << ": the answer once, nothing of the lost run";
            EXPECT_EQ(std::count_if(op.begin(), op.end(), [](const auto& e) { return e.first == "stale"; }), 0);
        }
        else
        {
            // the same answer as a run that was never killed: the sweep once, nothing of the lost run
            EXPECT_EQ(probes.frequencies, cleanProbes.frequencies) << r.what;
            EXPECT_EQ(probes.paths[0].responses, cleanProbes.paths[0].responses) << r.what;
            EXPECT_EQ(pz.paths[0].poles, cleanPz.paths[0].poles) << r.what;
            // Without this, two empty root lists would compare as equal.
            EXPECT_FALSE(pz.paths[0].poles.empty()) << r.what;
        }
        // A loss that the repeat made good must not be announced to the user.
        EXPECT_TRUE(takeSimulatorUnavailableNotice().isEmpty()) << r.what;
    }
    ::unlink(marker.c_str());
    ::unlink((marker + "b").c_str());

    // killed again on the fresh helper: the user hears that the helper ended, not that the
    // netlist or the program is at fault
    spiceoperatingpoint op;
    // This marker names no file that could limit it to one death, so the repeat is lost as well
    // and the call reports it.
    EXPECT_EQ(runOperatingPointNetlist(dividerTitled("tw_fault_die"), op, {}), SPICE_RUN_SIMULATOR_LOST);
    EXPECT_TRUE(getSimulatorStats().lastProblem.contains("helper ended")) << getSimulatorStats().lastProblem;
    const auto notice = takeSimulatorUnavailableNotice();
    EXPECT_TRUE(notice.contains("ended during the analysis")) << notice;
    EXPECT_FALSE(notice.contains("does not start")) << notice;
    EXPECT_FALSE(notice.containsIgnoreCase("netlist error")) << notice;

    // and the next run plays again
    ASSERT_EQ(runOperatingPointNetlist(divider(1e3), op, {}), 0) << getSimulatorStats().lastProblem;
    EXPECT_NEAR(valueOf(op, "Vouta"), dividerOutput(1e3), 1e-9);
}

TEST_F(SpiceBridgeTest, AHelperKilledWhileItStartsIsReplacedNotReportedAsUnableToStart)
{
    const auto folder = juce::File::createTempFile("tw-helper-start");
    ASSERT_TRUE(folder.createDirectory());
    // The script's memory between starts: while the file is absent the script creates it and kills
    // its own shell; once it exists, exec turns the shell into the real helper.
    const auto marker = folder.getChildFile("killed-once");
    const auto script = folder.getChildFile("killed_helper");
    // the first start is killed before it says it is ready; the next is the real helper
    ASSERT_TRUE(script.replaceWithText("#!/bin/sh\nif [ ! -e '" + marker.getFullPathName() + "' ]; then : > '"
                                           + marker.getFullPathName() + "'; kill -9 $$; fi\nexec '"
                                           + juce::String(TW_SPICE_HELPER_PATH) + "'\n",
                                       false, false, "\n"));
    ASSERT_TRUE(script.setExecutePermission(true));
    takeSimulatorUnavailableNotice();
    setSimulatorHelperPath(script.getFullPathName());
    spiceoperatingpoint op;
    ASSERT_EQ(runOperatingPointNetlist(divider(4.7e3), op, {}), 0) << getSimulatorStats().lastProblem;
    EXPECT_NEAR(valueOf(op, "Vouta"), dividerOutput(4.7e3), 1e-9);
    // Shows that the first start did take place and was killed; without it the test could pass
    // with no fault at all.
    EXPECT_TRUE(marker.existsAsFile());
    EXPECT_TRUE(takeSimulatorUnavailableNotice().isEmpty());
    // Set back before the folder is deleted, so that the bridge is not left with the path of a
    // removed script.
    setSimulatorHelperPath(TW_SPICE_HELPER_PATH);
    folder.deleteRecursively();
}

// The helper killed at every load, round after round (while it reads the netlist, or as it
// starts): every round's load says why its circuit does not play, not only the first.
TEST_F(SpiceBridgeTest, AHelperKilledAtEveryLoadIsToldEveryRound)
{
    setSimulatorHelperPath(TW_SPICE_FAULT_HELPER_PATH);
    takeSimulatorUnavailableNotice();   // one an earlier test left
    auto dividerTitled = [](const juce::String& title) {
        auto d = divider(3.3e3);
        d.set(0, "* " + title);
        return d;
    };
    for (int round = 0; round < 3; ++round)
    {
        spiceoperatingpoint op;
        EXPECT_EQ(runOperatingPointNetlist(dividerTitled("tw_fault_die_loading"), op, {}), SPICE_RUN_SIMULATOR_LOST)
            << round;
        // Taking the notice also clears it, so the text of one round cannot satisfy the check of
        // the next.
        const auto notice = takeSimulatorUnavailableNotice();
        EXPECT_TRUE(notice.contains("ended while it read the netlist")) << round << ": " << notice;
    }

    const auto folder = juce::File::createTempFile("tw-helper-killed");
    ASSERT_TRUE(folder.createDirectory());
    const auto script = folder.getChildFile("killed_helper");
    // Written without a byte order mark and with plain "\n" endings, since the system must find
    // "#!" as the first bytes and no carriage return after the interpreter's name.
    ASSERT_TRUE(script.replaceWithText("#!/bin/sh\nkill -9 $$\n", false, false, "\n"));
    ASSERT_TRUE(script.setExecutePermission(true));
    setSimulatorHelperPath(script.getFullPathName());
    for (int round = 0; round < 3; ++round)
    {
        spiceoperatingpoint op;
        // A helper killed before it is ready counts as no simulator, while one killed as it reads
        // the netlist counts as a lost one.
        EXPECT_EQ(runOperatingPointNetlist(divider(3.9e3 + round), op, {}), SPICE_RUN_NO_SIMULATOR) << round;
        const auto notice = takeSimulatorUnavailableNotice();
        EXPECT_TRUE(notice.contains("ended while it started")) << round << ": " << notice;
    }
    setSimulatorHelperPath(TW_SPICE_HELPER_PATH);
    folder.deleteRecursively();

    // and the next run plays again
    spiceoperatingpoint op;
    ASSERT_EQ(runOperatingPointNetlist(divider(1.5e3), op, {}), 0) << getSimulatorStats().lastProblem;
    EXPECT_NEAR(valueOf(op, "Vouta"), dividerOutput(1.5e3), 1e-9);
    EXPECT_TRUE(takeSimulatorUnavailableNotice().isEmpty());
}
