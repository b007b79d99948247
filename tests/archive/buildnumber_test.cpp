// The build-number file that packing keeps current.

#include "common/archive/buildnumber.h"
#include "test_support.h"

using namespace twtest;

TEST(BuildNumber, StartsAtOneAndCountsNewerFiles)
{
    // The first call finds no number file and writes 1.
    TempFolder tmp;
    const auto dir = tmp / "bank";
    writeText(dir / "presets/p.dat", "p");
    const auto number = dir / "buildnumber.txt";

    ASSERT_TRUE(updateFolderBuildNumber(dir.getFullPathName()));
    EXPECT_EQ(number.loadFileAsString(), "1");

    // Nothing newer than the number file: unchanged.
    const auto now = juce::Time::getCurrentTime();
    (dir / "presets/p.dat").setLastModificationTime(now - juce::RelativeTime::hours(1));
    // Both times are set by hand, an hour apart, so the result does not depend on how finely the
    // file system keeps time or how fast the test runs.
    number.setLastModificationTime(now);
    ASSERT_TRUE(updateFolderBuildNumber(dir.getFullPathName()));
    EXPECT_EQ(number.loadFileAsString(), "1");

    (dir / "presets/p.dat").setLastModificationTime(now + juce::RelativeTime::hours(1));
    // The preset is now an hour newer than the number file, which moves the count from 1 to 2.
    ASSERT_TRUE(updateFolderBuildNumber(dir.getFullPathName()));
    EXPECT_EQ(number.loadFileAsString(), "2");
}

TEST(BuildNumber, WriteFailureIsShown)
{
    TempFolder tmp;
    // A plain file stands where the folder should be, so no number file can be created below it.
    writeText(tmp / "notafolder", "plain file");
    AttentionRecorder rec;
    const auto folder = (tmp / "notafolder").getFullPathName();
    EXPECT_FALSE(updateFolderBuildNumber(folder));
    // The failure reaches the caller as false and the user as one box that names the folder.
    ASSERT_EQ(rec.requests.size(), 1u);
    EXPECT_EQ(rec.requests[0].message, "Could not update build number of folder: " + folder);
}
