/*
 * Checks the profiler's signal helpers: cutting silence off a take, judging a stored impulse,
 * joining the parts of an A/B clip and writing that clip as a mono WAV. The clip tests fill short
 * buffers, hand them to buildComparisonClip and probe the result at offsets that follow from the
 * segment lengths. The later tests turn to the file system: the folder the clip lies in, a link
 * standing where the clip should go, and the folder's removal at process exit. The impulse check
 * and the WAV writer answer with text, so an empty string means success.
 */
#include "common/profiler/kyp_signals.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <sys/stat.h>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace
{
// Allocates n samples and writes a sine that moves 0.05 radians a sample, about 126 samples a
// period. Buffers of 200 samples or more therefore hold a whole swing and peak close to level.
void fillBuffer(alignedbuffer<float>& b, int n, float level)
{
    b.allocate(n);
    for (int i = 0; i < n; ++i)
        b.data[i] = level * static_cast<float>(std::sin(0.05 * i));
}

float peakOf(const alignedbuffer<float>& b, int from = 0, int to = -1)
{
    // An empty buffer has peak 0 without getPeak being asked; the defaults 0 and -1 stand for the
    // whole buffer.
    return b.size == 0 ? 0.0f : b.getPeak(from, to);
}
}   // namespace

TEST(trimSilence, KeepsTheAudiblePartWithItsMarginsWithinTheBuffer)
{
    // With threshold 0.2, "margins inside" has its audible samples at 3 and 4. One sample before
    // and two after give 2 to 6, so first is 2 and length 5. A margin that reaches past an end is
    // cut there, as in the second row, where 1 to 4 widened by 5 becomes 0 to 5.
    struct row
    {
        const char* what;
        std::vector<float> samples;
        int before, after;
        int first, length;
    } rows[] = {
        { "margins inside", { 0, 0, 0, 0.5f, 0.5f, 0, 0, 0, 0 }, 1, 2, 2, 5 },
        { "margins beyond both ends", { 0, 0.5f, 0, 0, 0.9f, 0 }, 5, 5, 0, 6 },
        { "negative margins count as their size", { 0, 0, 0, 0.5f, 0, 0, 0 }, -1, -1, 2, 3 },
        { "at the threshold is silent", { 0.1f, 0.2f, 0.1f, 0.2f }, 0, 0, 3, 1 },
        { "nothing audible keeps the last samples", { 0, 0, 0, 0, 0, 0 }, 2, 2, 4, 2 },
        { "nothing audible, shorter than the margin", { 0, 0, 0 }, 5, 5, 0, 3 },
        { "negative samples count by size", { 0, 0, -0.9f, 0, 0 }, 0, 0, 2, 1 },
        { "empty", {}, 3, 3, 0, 0 },
    };
    // A take with nothing audible is not cut to nothing: its last samples stay, as many as the
    // margin asks for and the buffer has. With margins of 0 one sample still remains, which is why
    // the threshold row expects first 3 and length 1.
    for (const auto& r : rows)
    {
        const auto s = kyp::trimSilence(r.samples.data(), static_cast<int>(r.samples.size()), 0.2f, r.before, r.after);
        EXPECT_EQ(s.first, r.first) << r.what;
        EXPECT_EQ(s.length, r.length) << r.what;
    }
    // the extreme margin does not overflow
    const std::vector<float> one { 0, 1, 0 };
    // INT_MIN has no positive counterpart in int, and INT_MAX added to the audible index 1 would
    // pass the top of the range. Both margins must end up clamped to the three samples.
    const auto s =
        kyp::trimSilence(one.data(), 3, 0.5f, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_EQ(s.first, 0);
    EXPECT_EQ(s.length, 3);
}

TEST(storedImpulse, AcceptsWholeFiniteBlocksAtAPositiveRateAndSaysWhyOthersAreRefused)
{
    const float good[] = { 1.0f, -0.5f, 0.25f };
    const float nan[] = { 1.0f, std::numeric_limits<float>::quiet_NaN() };
    const float inf[] = { std::numeric_limits<float>::infinity() };
    juce::MemoryBlock huge;
    // One sample over the limit, zero-filled so that length is the sole reason to refuse it. The
    // cast comes before the + 1, which keeps the sum and the byte count in size_t.
    huge.setSize((static_cast<std::size_t>(kyp::maxStoredImpulseSamples) + 1) * sizeof(float), true);
    struct row
    {
        const char* what;
        // The block is raw bytes, so its size need not be a multiple of a float: sizeof(good) - 1
        // is 11 bytes, two samples and three stray bytes.
        juce::MemoryBlock block;
        double rate;
        bool usable;
    } rows[] = {
        { "three samples", juce::MemoryBlock(good, sizeof(good)), 48000.0, true },
        { "a broken sample", juce::MemoryBlock(good, sizeof(good) - 1), 48000.0, false },
        { "empty", juce::MemoryBlock(), 48000.0, false },
        { "not a number", juce::MemoryBlock(nan, sizeof(nan)), 48000.0, false },
        { "infinite", juce::MemoryBlock(inf, sizeof(inf)), 48000.0, false },
        { "too long", huge, 48000.0, false },
        { "rate 0", juce::MemoryBlock(good, sizeof(good)), 0.0, false },
        { "rate NaN", juce::MemoryBlock(good, sizeof(good)), std::numeric_limits<double>::quiet_NaN(), false },
    };
    // checkStoredImpulse returns the reason for a refusal; an empty text is acceptance, hence the
    // comparison of isEmpty() with usable.
    for (const auto& r : rows)
        EXPECT_EQ(kyp::checkStoredImpulse(r.block, r.rate).isEmpty(), r.usable) << r.what;
}

TEST(comparisonClip, CutsALongRecordingToTenSecondsFadingOutOverTheLastSecond)
{
    // At 1000 samples a second one millisecond is one sample, so the times in the test's name read
    // directly as offsets: ten seconds are 10000 samples.
    const double rate = 1000.0;
    alignedbuffer<float> sayOriginal, saySource, sayModelled, real, demo, modelled, clip;
    fillBuffer(sayOriginal, 300, 0.3f);
    fillBuffer(saySource, 200, 0.3f);
    fillBuffer(sayModelled, 400, 0.3f);
    fillBuffer(real, 25000, 0.5f);
    fillBuffer(demo, 500, 0.2f);
    fillBuffer(modelled, 600, 0.1f);
    kyp::buildComparisonClip(clip, sayOriginal, saySource, sayModelled, real, demo, modelled, rate);
    // The 25000 samples of the recording are cut to 10000. Since there is a recording, saySource
    // and demo take no part: 300 + 10000 + 400 + 600 = 11300.
    ASSERT_EQ(clip.size, 300 + 10000 + 400 + 600);
    EXPECT_NEAR(peakOf(clip), 0.9f, 1.0e-6f);
    // the recording is silent at its cut and loud a second before it
    EXPECT_LT(std::fabs(clip.data[300 + 9999]), 1.0e-3f);
    // The window 8300 to 9300 ends where the last second of the recording begins, so the fade has
    // not lowered it yet.
    EXPECT_GT(peakOf(clip, 300 + 8000, 300 + 9000), 0.3f);
    // the modelled amp's recording keeps its new level: RMS 1
    double sum = 0.0;
    // buildComparisonClip rescales the buffer it is given, and this reads modelled itself, not the
    // clip. A 0.1 sine comes in with an RMS of about 0.07 and leaves with 1, whereas the finished
    // clip is brought to a peak of 0.9.
    for (int i = 0; i < modelled.size; ++i)
        sum += modelled.data[i] * modelled.data[i];
    EXPECT_NEAR(std::sqrt(sum / modelled.size), 1.0, 1.0e-4);
}

TEST(comparisonClip, WithoutARecordingAnnouncesTheSourceAmpWhoseDemoFadesInOver100ms)
{
    const double rate = 1000.0;
    alignedbuffer<float> sayOriginal, saySource, sayModelled, real, demo, modelled, clip;
    fillBuffer(sayOriginal, 300, 0.3f);
    fillBuffer(saySource, 200, 0.3f);
    fillBuffer(sayModelled, 400, 0.3f);
    fillBuffer(demo, 500, 0.2f);
    // fillBuffer served to allocate the demo; its sine is overwritten here.
    for (int i = 0; i < demo.size; ++i)
        demo.data[i] = 0.5f;   // a constant shows the envelope
    fillBuffer(modelled, 600, 0.1f);
    kyp::buildComparisonClip(clip, sayOriginal, saySource, sayModelled, real, demo, modelled, rate);
    // The recording is empty, so saySource and demo replace sayOriginal and real: 200 + 500 + 400
    // + 600 = 1700.
    ASSERT_EQ(clip.size, 200 + 500 + 400 + 600);
    // Sample 250 of the demo lies past the 100-sample fade. Dividing by it cancels whatever gain
    // the clip received and leaves the bare envelope.
    const float full = clip.data[200 + 250];
    EXPECT_NEAR(clip.data[200 + 49] / full, 0.5f, 0.01f);   // half way through the 100 ms fade-in
    // The tolerance of 0.011 also admits 0.99, the value a ramp counted from 0 has at its 100th
    // sample.
    EXPECT_NEAR(clip.data[200 + 99] / full, 1.0f, 0.011f);
}

TEST(comparisonClip, SilentAndEmptySegmentsStayFiniteAndWriteWithoutError)
{
    const double rate = 48000.0;
    alignedbuffer<float> none, sayModelled, demo, modelled, clip;
    sayModelled.allocate(100);
    demo.allocate(480);
    modelled.allocate(480);
    for (auto* b : { &sayModelled, &demo, &modelled })
        for (int i = 0; i < b->size; ++i)
            b->data[i] = 0.0f;
    // Silence has level 0, so a gain computed as target over level would be infinite or NaN here.
    // Both announcements that are missing simply add no samples.
    kyp::buildComparisonClip(clip, none, none, sayModelled, none, demo, modelled, rate);
    ASSERT_EQ(clip.size, 1060);
    // Comparing with 0 also catches NaN, which equals nothing.
    for (int i = 0; i < clip.size; ++i)
        ASSERT_EQ(clip.data[i], 0.0f) << i;

    const auto folder = makeTestFolder("kyp_clip_");
    ASSERT_TRUE(folder.isDirectory());
    const auto file = folder.getChildFile("silent.wav");
    EXPECT_EQ(kyp::writeMonoWav(file, clip, rate), "");
    juce::WavAudioFormat wav;
    // The reader takes over the released stream; the second argument makes createReaderFor delete
    // it if the file cannot be read.
    std::unique_ptr<juce::AudioFormatReader> reader(wav.createReaderFor(file.createInputStream().release(), true));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->lengthInSamples, 1060);
    EXPECT_EQ(reader->numChannels, 1u);
    EXPECT_EQ(reader->bitsPerSample, 16u);

    // all four segments empty: nothing to write, still no fault
    kyp::buildComparisonClip(clip, none, none, none, none, none, none, rate);
    EXPECT_EQ(clip.size, 0);
    EXPECT_EQ(kyp::writeMonoWav(folder.getChildFile("empty.wav"), clip, rate), "");
    // failures are reported, not passed over
    EXPECT_NE(kyp::writeMonoWav(folder.getChildFile("norate.wav"), clip, 0.0), "");
    // /proc takes no new folders, so creating the file's parent fails whatever rights the user
    // has.
    EXPECT_NE(kyp::writeMonoWav(juce::File("/proc/kyp_profiler_test/x.wav"), clip, rate), "");
    folder.deleteRecursively();
}

TEST(comparisonClip, TheClipFileLiesInAFolderOnlyThisUserCanEnter)
{
    const auto file = kyp::comparisonClipFile(3);
    EXPECT_EQ(file.getFileName(), "kyp_profiler_3.wav");
    struct stat st
    {
    };
    // lstat looks at the path itself, so a link to a folder would fail the S_ISDIR check. The call
    // also needs the folder to exist once comparisonClipFile has returned.
    ASSERT_EQ(::lstat(file.getParentDirectory().getFullPathName().toRawUTF8(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask leaves the permission bits: read, write and enter for the owner, nothing for group
    // and others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // a planted link in place of the clip is replaced, its target left alone
    const auto outside = makeTestFolder("kyp_target_");
    const auto victim = outside.getChildFile("victim.txt");
    ASSERT_TRUE(victim.replaceWithText("keep"));
    // symlink fails if the name is taken, so no clip number 3 may exist yet in this process.
    ASSERT_EQ(::symlink(victim.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()), 0);
    alignedbuffer<float> clip;
    clip.allocate(10);
    for (int i = 0; i < 10; ++i)
        clip.data[i] = 0.1f;
    // Opening the path for writing would follow the link and overwrite "keep". The writer has to
    // put a new file at the name instead.
    EXPECT_EQ(kyp::writeMonoWav(file, clip, 48000.0), "");
    EXPECT_EQ(victim.loadFileAsString(), "keep");
    EXPECT_FALSE(file.isSymbolicLink());
    file.deleteFile();
    outside.deleteRecursively();
}

TEST(comparisonClip, TheClipsFolderGoesWhenTheProcessEnds)
{
    // a process of its own (started afresh, not forked: the folder is made once a process),
    // whose temporary folder is one of this test's
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto temp = makeTestFolder("kyp_exit_");
    ASSERT_TRUE(temp.isDirectory());
    const juce::String before = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "";
    // Set before the child starts, because the child inherits the environment and runs this test
    // again from its beginning up to EXPECT_EXIT.
    ASSERT_EQ(::setenv("TMPDIR", temp.getFullPathName().toRawUTF8(), 1), 0);
    EXPECT_EXIT(
        {
            const auto file = kyp::comparisonClipFile(1);
            alignedbuffer<float> clip;
            fillBuffer(clip, 480, 0.5f);
            const bool inTemp = file.isAChildOf(juce::File(juce::String(std::getenv("TMPDIR"))));
            std::exit(inTemp && kyp::writeMonoWav(file, clip, 48000.0).isEmpty() && file.existsAsFile() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // An unset TMPDIR was stored as an empty string, so an empty one is also restored as unset.
    if (before.isEmpty())
        ::unsetenv("TMPDIR");
    else
        ::setenv("TMPDIR", before.toRawUTF8(), 1);
    // the process made its own test folder inside this one, then its clips folder inside that
    EXPECT_EQ(temp.findChildFiles(juce::File::findFiles, true, "kyp_profiler_*").size(), 0);
    EXPECT_EQ(temp.findChildFiles(juce::File::findDirectories, true, "tarnwick_kyp_*").size(), 0);
    // The child leaves its own test folder behind, as it exits before deleteRecursively. Finding
    // that one folder proves the child worked in here, so the two zero counts above mean removal
    // and not absence.
    EXPECT_EQ(temp.findChildFiles(juce::File::findDirectories, true, "kyp_exit_*").size(), 1);
    temp.deleteRecursively();
}
