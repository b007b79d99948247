// The standalone program's files: live preset, crash guard, device state and the
// splash size from the options file.
#include "common/archive/attention.h"
#include "common/archive/sharedfolder.h"
#include "common/engine/jcEngine.h"
#include "common/engine/presetoperations.h"
#include "common/standalone/app.h"
#include "common/standalone/livestate.h"
#include "common/standalone/startchecks.h"
#include "tests/standalone/shellFixture.h"
#include "tests/support/attention_capture.h"
#include "tests/support/temp_folder.h"
#include <csignal>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Checks the files that carry the standalone's state from one run to the next, and what happens
// when they are missing, damaged, locked or cannot be written. The tests work in scratch folders
// that are deleted when they go out of scope, also when an assertion ends a test early. A restart
// is played by a second processor or device manager on the same folder, a crash by a leftover lock
// file or a killed child process. Problem reports are caught through the captured stderr and the
// attention messages, both cleared before the step under test.
struct scratchFolder
{
    juce::File dir = makeTestFolder("tw_live_");
    ~scratchFolder() { dir.deleteRecursively(); }
};

// The processor's state as bytes, used to compare two processors or to check what a live preset
// file should hold.
juce::MemoryBlock stateOf(jAudioProcessor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation(m);
    return m;
}
}   // namespace

// The first processor saves and is destroyed before the second one is made, so the rig can reach
// the second only through the file.
TEST(liveState, TheLivePresetBringsBackTheLastRunsState)
{
    scratchFolder f;
    const auto presets = factoryPresets(1);
    ASSERT_EQ(presets.size(), 1u);
    juce::MemoryBlock saved;
    juce::StringArray savedRig;
    {
        jAudioProcessorGigEnabled first;
        ASSERT_TRUE(
            presetOperations::loadPreset(*first.getEngine(), getPresetManager(), presets[0].bank, presets[0].preset));
        juce::String error;
        ASSERT_TRUE(liveState::saveLivePreset(first, f.dir, error)) << error;
        saved = stateOf(first);
        savedRig = rigOf(first);
    }
    EXPECT_EQ(liveState::livePresetFile(f.dir).getSize(), (juce::int64) saved.getSize());
    jAudioProcessorGigEnabled second;
    const auto fresh = stateOf(second);
    // A new processor must differ from the saved state, or the restore below would pass without
    // doing anything.
    ASSERT_NE(fresh, saved);
    liveState::applyCrashGuard(f.dir);
    bool devicesAsked = false;
    liveState::restoreUnderGuard(second, f.dir, [&] {
        devicesAsked = true;
        // Checked inside the callback, because the lock exists only while the restore runs; after
        // it, the lock must be gone, or the next start would take this one for a crash.
        EXPECT_TRUE(liveState::restoreLockFile(f.dir).existsAsFile()) << "the guard covers the device restore";
    });
    EXPECT_TRUE(devicesAsked);
    EXPECT_FALSE(liveState::restoreLockFile(f.dir).exists());
    EXPECT_EQ(rigOf(second), savedRig);
    EXPECT_TRUE(savedRig[0].endsWith(presets[0].preset));
    EXPECT_GT(savedRig.size(), 1);
}

TEST(liveState, ALockLeftByACrashedStartDropsTheLivePreset)
{
    // The lock may be found as a file or as a folder. Both count as the sign of a crashed start,
    // and both must be removed, or every later start would drop its live preset again.
    for (const bool lockIsFolder : { false, true })
    {
        scratchFolder f;
        ASSERT_TRUE(liveState::livePresetFile(f.dir).replaceWithText("state of a run that crashed"));
        const auto lock = liveState::restoreLockFile(f.dir);
        ASSERT_TRUE(lockIsFolder ? lock.createDirectory().wasOk() : lock.create().wasOk());
        liveState::applyCrashGuard(f.dir);
        EXPECT_FALSE(liveState::livePresetFile(f.dir).exists());
        EXPECT_FALSE(lock.exists());
    }
    // without a lock nothing is touched
    scratchFolder f;
    ASSERT_TRUE(liveState::livePresetFile(f.dir).replaceWithText("kept"));
    liveState::applyCrashGuard(f.dir);
    EXPECT_EQ(liveState::livePresetFile(f.dir).loadFileAsString(), "kept");
}

TEST(liveState, AnEmptyStateRemovesTheFileAndAnUnwritableFolderIsReported)
{
    scratchFolder f;
    ASSERT_TRUE(liveState::livePresetFile(f.dir).replaceWithText("old"));
    juce::String error;
    // An empty block means there is no state to keep: the old file goes and the call still reports
    // success, unlike the failed write below.
    EXPECT_TRUE(liveState::writeLivePreset({}, f.dir, error));
    EXPECT_FALSE(liveState::livePresetFile(f.dir).exists());

    // a plain file where the folder should be: nothing can be written below it
    const auto notAFolder = f.dir.getChildFile("plain");
    ASSERT_TRUE(notAFolder.replaceWithText("x"));
    const juce::MemoryBlock state("abc", 3);
    EXPECT_FALSE(liveState::writeLivePreset(state, notAFolder, error));
    EXPECT_TRUE(error.contains("live preset"));
}

// A child process overwrites the live preset without pause and is killed at a random moment.
// Whatever the moment, the file must then hold one of the two blocks in full, which a write
// straight into the file could not promise.
TEST(liveState, AKilledWriteLeavesTheOldOrTheNewFileNeverAPartOne)
{
    scratchFolder f;
    // large enough that a kill lands inside a write
    juce::MemoryBlock a(4 << 20), b(4 << 20);
    a.fillWith('a');
    b.fillWith('b');
    juce::String error;
    // A whole file exists before the first round, so even a child killed before it finishes one
    // write leaves something to load.
    ASSERT_TRUE(liveState::writeLivePreset(a, f.dir, error));
    const auto file = liveState::livePresetFile(f.dir);
    // The fixed seed gives the same pauses on each run: 2000 plus 0 to 29999 microseconds, so a
    // kill comes about 2 to 32 ms after the fork.
    juce::Random random(47);
    for (int round = 0; round < 12; ++round)
    {
        // The child works on its own copy of the memory, so a and b stay intact here for the
        // comparison.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            juce::String e;
            // The loop has no end and the child never returns into the test framework; only the
            // kill stops it. It writes b first, then a, so the content changes with every write.
            for (int i = 0;; ++i)
                liveState::writeLivePreset(i % 2 == 0 ? b : a, f.dir, e);
        }
        ::usleep((useconds_t) (2000 + random.nextInt(30000)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so that no write is under way while the file is
        // read.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        juce::MemoryBlock now;
        ASSERT_TRUE(file.loadFileAsData(now));
        EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.getSize() << " bytes";
    }
}

TEST(deviceState, WithoutAStateFileNoDeviceIsOpenedAndANewManagerKeepsTheOldFile)
{
    scratchFolder f;
    {
        juce::AudioDeviceManager manager;
        liveState::restoreDeviceState(manager, f.dir);
        EXPECT_EQ(manager.getCurrentAudioDevice(), nullptr) << "no fallback to a default device";
        // After a restore, even one that found no file, the manager has a state to write. The
        // untouched manager further down has none and must leave the file alone.
        EXPECT_TRUE(liveState::saveDeviceState(manager, f.dir));
        const auto xml = juce::parseXML(liveState::liveDevicesFile(f.dir));
        ASSERT_NE(xml, nullptr);
        EXPECT_TRUE(xml->hasTagName("DEVICESETUP"));
        EXPECT_TRUE(liveState::liveDevicesFile(f.dir).loadFileAsString().startsWith(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    }
    // a broken file counts as none
    ASSERT_TRUE(liveState::liveDevicesFile(f.dir).replaceWithText("<DEVICESETUP deviceType="));
    juce::AudioDeviceManager again;
    liveState::restoreDeviceState(again, f.dir);
    EXPECT_EQ(again.getCurrentAudioDevice(), nullptr);

    // a manager that never restored anything has no state to write
    ASSERT_TRUE(liveState::liveDevicesFile(f.dir).replaceWithText("previous"));
    juce::AudioDeviceManager untouched;
    // Having nothing to write counts as success. The old text is not XML, so any write would show
    // in the comparison.
    EXPECT_TRUE(liveState::saveDeviceState(untouched, f.dir));
    EXPECT_EQ(liveState::liveDevicesFile(f.dir).loadFileAsString(), "previous");
}

TEST(splash, OptionFactorAndScale)
{
    scratchFolder f;
    const auto options = f.dir.getChildFile("Q6_options.xml");
    struct row
    {
        const char* text;   // null: no file
        float factor;
        // The tail is built when the row is run, so 100000 open tags need not stand in the table.
        int deepTail = 0;   // levels of <a> after the text
    };
    // A factor is held between 0.5 and 2.0: 3.0 becomes 2.0, 0.2 becomes 0.5, and 1.25 stays. A
    // missing file, a missing attribute, another root tag or broken XML gives 1.5.
    const row rows[] = {
        { nullptr, 1.5f },
        { "<options gui_scaling=\"3.0\"/>", 2.0f },
        { "<options gui_scaling=\"0.2\"/>", 0.5f },
        { "<options gui_scaling=\"1.25\"/>", 1.25f },
        { "<options/>", 1.5f },
        { "<settings gui_scaling=\"1.0\"/>", 1.5f },
        { "<options gui_scaling=", 1.5f },
        // a quote the earlier depth scan read past (then a stack overflow at every start), and
        // 16 bytes the earlier parser looped on for ever
        { "<options gui_scaling=\"1.25\"><b x\" a>", 1.5f, 100000 },
        { "<a>\xc7\xaf<?>\xc7\xaf<?>\xc7\xaf<", 1.5f },
    };
    for (const auto& r : rows)
    {
        // Each row starts without a file, so a row with null text cannot read what an earlier one
        // left.
        options.deleteFile();
        if (r.text != nullptr)
        {
            // Some rows hold bytes beyond ASCII, so the text has to be read as UTF-8.
            ASSERT_TRUE(options.replaceWithText(juce::String::fromUTF8(r.text)
                                                + juce::String::repeatedString("<a>", r.deepTail)));
        }
        EXPECT_FLOAT_EQ(splashOptionFactor(options), r.factor) << (r.text != nullptr ? r.text : "no file");
    }
    // A product very close to 1 becomes exactly 1: 1.005 is 0.005 away and is rounded, 0.985 is
    // 0.015 away and is kept. Otherwise the two values are multiplied, as in 1.25 * 2.0 = 2.5.
    EXPECT_EQ(splashScale(1.0f, 1.005f), 1.0f);
    EXPECT_EQ(splashScale(1.0f, 0.985f), 0.985f);
    EXPECT_FLOAT_EQ(splashScale(1.25f, 2.0f), 2.5f);
}

TEST(liveState, AFolderThatCannotBeWrittenIsToldAtTheStartNamingTheFile)
{
    scratchFolder f;
    // a file where the shared data folder's parent should be: nothing below it can be made
    const auto blocker = f.dir.getChildFile("not-a-folder");
    ASSERT_TRUE(blocker.replaceWithText("x"));
    // A path below a plain file cannot be created even by root, so this holds whichever user runs
    // the test.
    const auto unusable = blocker.getChildFile("shared");
    // Reported problems are remembered, so one from an earlier test could keep this one from being
    // told. The reset after the run does the same for the tests that follow.
    resetSharedFileProblems();
    testAttention::clear();
    testing::internal::CaptureStderr();
    jAudioProcessorGigEnabled processor;
    bool devicesAsked = false;
    liveState::restoreUnderGuard(processor, unusable, [&] { devicesAsked = true; });
    // The second restore meets the same problem again, which is what shows that it is told only
    // once.
    liveState::restoreUnderGuard(processor, unusable, [&] { devicesAsked = true; });
    const juce::String said = testing::internal::GetCapturedStderr();
    resetSharedFileProblems();
    EXPECT_TRUE(devicesAsked) << "the start goes on";
    const auto lock = liveState::restoreLockFile(unusable).getFullPathName();
    ASSERT_EQ(testAttention::messages().size(), 1) << testAttention::messages().joinIntoString("\n");
    EXPECT_TRUE(testAttention::messages()[0].contains(lock + " could not be written")) << testAttention::messages()[0];
    EXPECT_TRUE(testAttention::messages()[0].contains("will not be kept")) << testAttention::messages()[0];
    // The first and last places are equal when the path occurs once, but also when it is missing,
    // as both are then -1. The check after this one rules that out.
    EXPECT_EQ(said.indexOf(lock), said.lastIndexOf(lock)) << "told once: " << said;
    EXPECT_TRUE(said.contains(lock)) << said;
}

// A live preset cut short (a crash of the disk, not of the program) does not bring back the
// last rig: the user hears which file it was, once, and the damaged file is kept aside before
// this run's end writes a new one over it.
TEST(liveState, ADamagedLivePresetIsToldAndKeptAsideBeforeItIsReplaced)
{
    scratchFolder f;
    juce::MemoryBlock whole;
    {
        const auto presets = factoryPresets(1);
        ASSERT_EQ(presets.size(), 1u);
        jAudioProcessorGigEnabled first;
        ASSERT_TRUE(
            presetOperations::loadPreset(*first.getEngine(), getPresetManager(), presets[0].bank, presets[0].preset));
        whole = stateOf(first);
    }
    const auto file = liveState::livePresetFile(f.dir);
    const auto bad = file.getSiblingFile(file.getFileName() + ".bad");
    // cut inside a module, inside the first header, and to nothing
    for (const size_t length : { whole.getSize() / 2, size_t(100), size_t(0) })
    {
        SCOPED_TRACE(juce::String(static_cast<int>(length)) + " bytes");
        const juce::MemoryBlock cut(whole.getData(), length);
        ASSERT_TRUE(file.replaceWithData(cut.getData(), cut.getSize()));   // 0 bytes: removed
        // Brings back an empty file for length 0, so that it counts as damaged and not as missing.
        // For the other lengths the file is already there and stays as it is.
        ASSERT_TRUE(file.create());
        ASSERT_EQ(file.getSize(), static_cast<juce::int64>(length));
        // The copy set aside in the previous round must go, or it could pass for this round's.
        bad.deleteFile();
        resetSharedFileProblems();
        testAttention::clear();
        testing::internal::CaptureStderr();
        {
            jAudioProcessorGigEnabled processor;
            liveState::restoreUnderGuard(processor, f.dir, {});
            juce::String error;
            // This save writes over the damaged file, so the bytes checked below can only come
            // from the copy set aside before it.
            ASSERT_TRUE(liveState::saveLivePreset(processor, f.dir, error)) << error;   // the run's end
        }
        const juce::String said = testing::internal::GetCapturedStderr();
        resetSharedFileProblems();
        ASSERT_EQ(testAttention::messages().size(), 1) << testAttention::messages().joinIntoString("\n");
        EXPECT_TRUE(testAttention::messages()[0].contains(file.getFullPathName() + " could not be read"))
            << testAttention::messages()[0];
        EXPECT_TRUE(testAttention::messages()[0].contains(bad.getFileName())) << testAttention::messages()[0];
        EXPECT_EQ(said.indexOf(file.getFullPathName()), said.lastIndexOf(file.getFullPathName())) << said;
        juce::MemoryBlock kept;
        ASSERT_TRUE(bad.loadFileAsData(kept));
        EXPECT_EQ(kept, cut) << "the damaged file, as it was";
        EXPECT_TRUE(file.existsAsFile());
    }

    // a whole live preset is restored without a word and nothing is set aside
    ASSERT_TRUE(bad.deleteFile());
    ASSERT_TRUE(file.replaceWithData(whole.getData(), whole.getSize()));
    testAttention::clear();
    {
        jAudioProcessorGigEnabled processor;
        liveState::restoreUnderGuard(processor, f.dir, {});
    }
    resetSharedFileProblems();
    EXPECT_TRUE(testAttention::messages().isEmpty()) << testAttention::messages().joinIntoString("\n");
    EXPECT_FALSE(bad.exists());
}

// A shared data folder that cannot be written: the single-instance lock cannot be made, and the
// reason given is the folder's (no permission), not that no lock file exists. Taken in a child
// process without root's right to write anywhere.
TEST(instanceLockTest, AReadOnlyFolderIsNamedAsTheReasonTheLockCannotBeMade)
{
    scratchFolder f;
    const auto withLock = f.dir.getChildFile("with-lock"), without = f.dir.getChildFile("without-lock");
    ASSERT_TRUE(withLock.createDirectory());
    ASSERT_TRUE(without.createDirectory());
    // The lock file has to be made while its folder can still be written.
    ASSERT_TRUE(withLock.getChildFile("x.lock").create());
    for (const auto& d : { f.dir, withLock, without })
        ASSERT_EQ(::chmod(d.getFullPathName().toRawUTF8(), 0555), 0);
    ASSERT_EQ(::chmod(withLock.getChildFile("x.lock").getFullPathName().toRawUTF8(), 0444), 0);

    // what the lock says in a process that cannot write there
    auto problemIn = [](const juce::File& folder) -> std::string {
        int out[2];
        if (::pipe(out) != 0)
            return "no pipe";
        const pid_t child = ::fork();
        if (child == 0)
        {
            ::close(out[0]);
            // Root may write whatever the mode bits say, so it gives up its rights first. The user
            // id goes last, because without root the groups could no longer be changed. Any
            // failure ends the child with 3, which the parent reports as a failed child.
            if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(3);
            instanceLock lock(folder, "x.lock");
            // With the brackets, a lock without a problem arrives as [], which differs from a
            // child that wrote nothing.
            const std::string text = "[" + lock.problem().toStdString() + "]";
            [[maybe_unused]] const auto written = ::write(out[1], text.data(), text.size());
            ::_exit(0);
        }
        ::close(out[1]);
        // The parent has closed its own writing end by now; while that stayed open, the read below
        // would never see the end of the pipe.
        std::string said;
        char buffer[512];
        // A read may bring only part of the text, so pieces of up to 512 bytes are joined until
        // the child's end is closed.
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, static_cast<size_t>(n));
        ::close(out[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? said : "child failed";
    };
    const auto failed = problemIn(without);
    EXPECT_NE(failed.find("cannot make"), std::string::npos) << failed;
    // The reason must be the refused permission. That the lock file does not exist is also true
    // here, but would hide the cause from the user.
    EXPECT_NE(failed.find(std::strerror(EACCES)), std::string::npos) << failed;
    EXPECT_EQ(failed.find(std::strerror(ENOENT)), std::string::npos) << failed;
    EXPECT_EQ(problemIn(withLock), "[]") << "a read-only folder that holds the lock file is locked through it";
    // Gives back the write permission, without which the scratch folder could not delete what
    // these folders hold.
    for (const auto& d : { f.dir, withLock, without })
        ::chmod(d.getFullPathName().toRawUTF8(), 0755);
}
