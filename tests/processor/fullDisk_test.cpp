// Saves on a full file system: false, and the old file kept whole.
#include "tests/processor/processorFixture.h"
#include "tests/support/full_disk.h"
#include "common/archive/fileutil.h"
#include "common/engine/audiofile/kypprofilefile.h"
#include "common/engine/modulepreset.h"

namespace
{
// Puts a known file in a fullDisk folder, fills the disk, expects the save or copy under test to
// return false, then compares the file with its old bytes. The old file must be written before
// fill(), and release() comes before the comparison. The old bytes run from 'a' to 'z' and start
// again at index 26, so a file cut short or partly overwritten no longer matches.
juce::MemoryBlock oldBytes(size_t n)
{
    juce::MemoryBlock b(n);
    for (size_t i = 0; i < n; ++i)
        static_cast<char*>(b.getData())[i] = static_cast<char>('a' + i % 26);
    return b;
}

// Looks only at files directly in the folder: a failed save must also take its temporary file
// away. A failed load leaves this helper alone, so the caller goes on.
void expectUnchanged(const fullDisk& disk, const juce::File& f, const juce::MemoryBlock& old)
{
    juce::MemoryBlock now;
    ASSERT_TRUE(f.loadFileAsData(now));
    EXPECT_EQ(now, old);
    juce::Array<juce::File> leftovers;
    disk.folder.findChildFiles(leftovers, juce::File::findFiles, false, "*.tmp*");
    EXPECT_TRUE(leftovers.isEmpty());
}
}   // namespace

TEST(FullDisk, ProfileSaveFailsAndKeepsTheOldProfile)
{
    fullDisk disk;
    const auto f = disk.folder.getChildFile("user.kypprofile");
    const auto old = oldBytes(3000);
    ASSERT_TRUE(f.replaceWithData(old.getData(), old.getSize()));
    // 4096 floats are 16384 bytes, far more than the 3000 of the old profile.
    const std::vector<float> spectrum(4096, 0.5f);
    disk.fill();
    EXPECT_FALSE(kypProfileFile::write(f, 48000.0, spectrum.data(), static_cast<int>(spectrum.size())));
    disk.release();
    expectUnchanged(disk, f, old);
}

TEST(FullDisk, ModulePresetSaveFailsAndKeepsTheOldPreset)
{
    testAttention::clear();
    engineRig rig;
    auto* m = rig.add(testModules::boost, 0, 0);
    fullDisk disk;
    const auto f = disk.folder.getChildFile("keep.q5module");
    const auto images = disk.folder.getChildFile("customizations");
    ASSERT_TRUE(images.createDirectory());
    const auto old = oldBytes(3000);
    ASSERT_TRUE(f.replaceWithData(old.getData(), old.getSize()));
    disk.fill();
    EXPECT_FALSE(modulePresets::saveModulePreset(*rig.engine, *m, f, images));
    disk.release();
    expectUnchanged(disk, f, old);
}

TEST(FullDisk, SafeWritesAndCopiesReportTheFailure)
{
    fullDisk disk;
    const auto source = juce::File::createTempFile(".src");
    const auto big = oldBytes(20000);
    ASSERT_TRUE(source.replaceWithData(big.getData(), big.getSize()));
    const auto f = disk.folder.getChildFile("target.bin");
    const auto old = oldBytes(100);
    ASSERT_TRUE(f.replaceWithData(old.getData(), old.getSize()));
    disk.fill();
    EXPECT_FALSE(replaceFileWithData(f, big.getData(), big.getSize()));
    EXPECT_FALSE(copyFileSafely(source, f));
    disk.release();
    source.deleteFile();
    expectUnchanged(disk, f, old);
    // Must follow the comparison, since it replaces the old 100 bytes for good.
    EXPECT_TRUE(replaceFileWithData(f, big.getData(), big.getSize()));   // with room again it works
    EXPECT_EQ(f.getSize(), 20000);
}
