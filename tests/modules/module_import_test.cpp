// The module command "import_user_irs": files chosen through the chooser seam
// are copied into the user impulse folder.
#include <gtest/gtest.h>
#include "tests/modules/module_fixture.h"
#include "common/engine/userImpulseImport.h"

namespace
{
struct UserImpulseImport : ::testing::Test
{
    void SetUp() override
    {
        registerAllCircuitTypes();
        testAttention::clear();
        root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("tw_irs_" + juce::String(juce::Random::getSystemRandom().nextInt64()));
        ASSERT_TRUE(root.createDirectory());
        picked = root.getChildFile("picked");
        ASSERT_TRUE(picked.createDirectory());
        folder = root.getChildFile("shared/impulses/User Impulses");
    }
    void TearDown() override
    {
        userImpulseImport::setChooser({});
        userImpulseImport::setFreeSpaceQuery({});
        root.deleteRecursively();
    }

    juce::File pick(const juce::String& name, const juce::String& content)
    {
        auto f = picked.getChildFile(name);
        EXPECT_TRUE(f.replaceWithText(content));
        return f;
    }

    userImpulseImport::outcome import(const juce::Array<juce::File>& files)
    {
        return userImpulseImport::importFiles(
            files, folder, [this](const juce::String& t) { told.add(t); },
            [this](const juce::String& t) { reported.add(t); });
    }

    juce::File root, picked, folder;
    juce::StringArray told, reported;
};
} // namespace

TEST_F(UserImpulseImport, CopiesUnderTheirOwnNamesAndReplacesOldOnes)
{
    const auto a = pick("cab 1.wav", "first"), b = pick("room.opus", "second");
    ASSERT_EQ(import({ a, b }), userImpulseImport::outcome::imported);   // the folder is made on the way
    EXPECT_EQ(folder.getChildFile("cab 1.wav").loadFileAsString(), "first");
    EXPECT_EQ(folder.getChildFile("room.opus").loadFileAsString(), "second");
    EXPECT_TRUE(a.existsAsFile());   // copied, not moved

    // Again with a new content: replaced, no temporary left behind.
    a.replaceWithText("newer");
    ASSERT_EQ(import({ a }), userImpulseImport::outcome::imported);
    EXPECT_EQ(folder.getChildFile("cab 1.wav").loadFileAsString(), "newer");
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false).size(), 2);

    // A file picked from the folder itself survives its own import.
    ASSERT_EQ(import({ folder.getChildFile("room.opus") }), userImpulseImport::outcome::imported);
    EXPECT_EQ(folder.getChildFile("room.opus").loadFileAsString(), "second");
    EXPECT_TRUE(told.isEmpty());
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(UserImpulseImport, FailedCopiesAreListedAndTheOthersGoOn)
{
    const auto good = pick("good.wav", "ok");
    const auto missing = picked.getChildFile("gone.ogg");
    const auto directory = picked.getChildFile("not a file.wav");
    ASSERT_TRUE(directory.createDirectory());
    ASSERT_EQ(import({ missing, good, directory }), userImpulseImport::outcome::imported);
    EXPECT_EQ(folder.getChildFile("good.wav").loadFileAsString(), "ok");
    EXPECT_EQ(reported, juce::StringArray("Some files failed import\nThe following files failed to import:\n"
                                          "- gone.ogg\n- not a file.wav\n"));
    EXPECT_FALSE(folder.getChildFile("not a file.wav").exists());
}

TEST_F(UserImpulseImport, AbortsWithoutFolderOrRoom)
{
    const auto a = pick("a.wav", juce::String::repeatedString("x", 1000));
    const auto b = pick("b.wav", juce::String::repeatedString("y", 500));

    // Room for 1499 bytes: one short of the two files together.
    userImpulseImport::setFreeSpaceQuery([](const juce::File&) { return juce::int64(1499); });
    EXPECT_EQ(import({ a, b }), userImpulseImport::outcome::failed);
    EXPECT_EQ(told, juce::StringArray(userImpulseImport::noSpace));
    EXPECT_FALSE(folder.getChildFile("a.wav").exists());
    userImpulseImport::setFreeSpaceQuery([](const juce::File&) { return juce::int64(1500); });
    EXPECT_EQ(import({ a, b }), userImpulseImport::outcome::imported);

    // A plain file where the folder should be.
    told.clear();
    folder.deleteRecursively();
    ASSERT_TRUE(folder.replaceWithText("in the way"));
    EXPECT_EQ(import({ a }), userImpulseImport::outcome::failed);
    EXPECT_EQ(told, juce::StringArray(userImpulseImport::noFolder));
    EXPECT_EQ(juce::String(userImpulseImport::noFolder),
              "Unable to create directory\nUnable to create User Impulses directory, import has been aborted");
    EXPECT_EQ(juce::String(userImpulseImport::noSpace),
              "Not enough free space\nYou do not have enough space on this drive, import has been aborted");
}

TEST_F(UserImpulseImport, TheModuleCommandAsksAndReportsThroughTheModule)
{
    moduleFixture f;
    f.meta("uuid", "Cab").network(circuitXml("moduleinput", 1, "MODULEINPUT=\"a\"")
                                  + circuitXml("moduleoutput", 2, "MODULEOUTPUT=\"a\""));
    jcModule m(nullptr, f.makeFolderArchive(), {}, {}, "uuid", 0, 2, false);

    // Cancelled: nothing happens and the command succeeds.
    int asked = 0;
    userImpulseImport::setChooser([&asked](juce::Component*, std::function<void(const juce::Array<juce::File>&)> done) {
        ++asked;
        done({});
    });
    testAttention::clear();
    EXPECT_TRUE(m.handleGuiMessage("import_user_irs", {}, false));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(testAttention::messages().isEmpty());

    // This test program has no shared data folder: the folder cannot be made,
    // the user is told and the command fails.
    const auto a = pick("a.wav", "x");
    userImpulseImport::setChooser([a](juce::Component*, std::function<void(const juce::Array<juce::File>&)> done) {
        done({ a });
    });
    ASSERT_TRUE(userImpulseImport::getFolder() == juce::File());
    EXPECT_FALSE(m.handleGuiMessage("import_user_irs", {}, false));
    EXPECT_EQ(testAttention::messages(), juce::StringArray(userImpulseImport::noFolder));

    // An answer that comes later (the chooser still open) is not a failure now.
    std::function<void(const juce::Array<juce::File>&)> later;
    userImpulseImport::setChooser([&later](juce::Component*, std::function<void(const juce::Array<juce::File>&)> done) {
        later = std::move(done);
    });
    testAttention::clear();
    EXPECT_TRUE(m.handleGuiMessage("import_user_irs", {}, false));
    ASSERT_TRUE(later != nullptr);
    later({ a });
    EXPECT_EQ(testAttention::messages(), juce::StringArray(userImpulseImport::noFolder));
}

#include "tests/support/full_disk.h"

// The room check passed, then the disk filled up during the copy: the old file stays
// and the copy is listed as failed.
TEST_F(UserImpulseImport, CopyOntoAFullDiskIsListedAndKeepsTheOldFile)
{
    fullDisk disk;
    folder = disk.folder;
    ASSERT_TRUE(folder.getChildFile("cab.wav").replaceWithText("old"));
    const auto a = pick("cab.wav", juce::String::repeatedString("n", 20000));
    userImpulseImport::setFreeSpaceQuery([](const juce::File&) { return juce::int64(1) << 40; });
    disk.fill();
    EXPECT_EQ(import({ a }), userImpulseImport::outcome::imported);
    disk.release();
    EXPECT_EQ(folder.getChildFile("cab.wav").loadFileAsString(), "old");
    EXPECT_EQ(reported,
              juce::StringArray("Some files failed import\nThe following files failed to import:\n- cab.wav\n"));
}
