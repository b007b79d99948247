// Resolution of the shared data folder and opening of the GUI archives.

#include "common/archive/sharedfolder.h"
#include "test_support.h"

using namespace twtest;

namespace
{
// These texts are compared with the whole message, so a change of wording in the program has to be
// repeated here. folderNotFound is only the beginning; the path follows it.
const juce::String missingInRegistry = "Installation path missing in registry. Please reinstall!";
const juce::String folderNotFound =
    "The installation folder can't be found, and that's not a good thing. Please reinstall.\n"
    "Could not find: ";
const juce::String noGuiData = "GUI data could not be found. Please reinstall!";

// A program folder, a registry stand-in file and a shared folder with GUI data.
struct Install
{
    // tmp has to stay the first member, since the initializers of the three paths below use it and
    // members are initialized in order of declaration.
    TempFolder tmp;
    juce::File program = tmp / "program";
    // Only a path at first: the constructor doesn't write the file, so a test has no registry
    // value until it creates one.
    juce::File conf = tmp / "etc/shared.conf";
    juce::File shared = tmp / "Shared Data";

    Install()
    {
        // The program folder starts out empty. Each test chooses the way to the shared folder by
        // writing sharedfolder.txt, the registry file, or neither.
        program.createDirectory();
        writeText(shared / "gui/shared/common.txt", "common");
        writeText(shared / "gui/Q6/product.txt", "product");
    }

    std::unique_ptr<jSharedResources> make() const
    {
        return std::make_unique<jSharedResources>(program, jRegistryStandIn(conf));
    }
};
}   // namespace

// All spellings must lead to the same path, without a final separator or line end. The relative
// one counts from the program folder: program/../Shared Data is the shared folder.
TEST(SharedFolderResolve, SharedFolderTxtNamesTheFolder)
{
    struct Case
    {
        const char* what;
        // The text is made by a function because the absolute path is known only once the case has
        // its own Install.
        std::function<std::string(const Install&)> text;
    };
    const std::vector<Case> cases = {
        { "absolute path", [](const Install& i) { return i.shared.getFullPathName().toStdString(); } },
        { "absolute path with a final backslash",
          [](const Install& i) { return i.shared.getFullPathName().toStdString() + "\\"; } },
        { "absolute path with a final slash",
          [](const Install& i) { return i.shared.getFullPathName().toStdString() + "/"; } },
        { "relative path", [](const Install&) { return std::string("../Shared Data"); } },
        { "path and a line feed", [](const Install& i) { return i.shared.getFullPathName().toStdString() + "\n"; } },
        { "path and CR LF", [](const Install& i) { return i.shared.getFullPathName().toStdString() + "\r\n"; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Install inst;
        writeText(inst.program / "sharedfolder.txt", c.text(inst));
        AttentionRecorder rec;
        auto res = inst.make();
        EXPECT_TRUE(res->setupResourceArchive({}));
        EXPECT_EQ(res->getSharedFolderPath(), inst.shared.getFullPathName());
        EXPECT_TRUE(rec.requests.empty());
    }
}

// A folder that doesn't exist, an empty file and a lone line feed are treated alike: the registry
// value is used and no message appears, since the search still succeeds.
TEST(SharedFolderResolve, UnusableSharedFolderTxtFallsBackToTheRegistry)
{
    for (const std::string& text : { std::string("/no/such/folder"), std::string(""), std::string("\n") })
    {
        Install inst;
        writeText(inst.program / "sharedfolder.txt", text);
        writeText(inst.conf, "InstallationDir=" + inst.shared.getFullPathName().toStdString() + "\n");
        AttentionRecorder rec;
        auto res = inst.make();
        EXPECT_TRUE(res->setupResourceArchive({})) << text;
        EXPECT_EQ(res->getSharedFolderPath(), inst.shared.getFullPathName());
        EXPECT_TRUE(rec.requests.empty());
    }
}

// Without a value in either place the path stays empty, and this is what lets a later call search
// again. Compare the next test, where a path was stored.
TEST(SharedFolderResolve, MissingRegistryValueIsShownAndRetriedLater)
{
    Install inst;
    AttentionRecorder rec;
    auto res = inst.make();
    EXPECT_FALSE(res->setupResourceArchive({}));
    EXPECT_EQ(res->getSharedFolderPath(), "");
    EXPECT_EQ(res->getGuiArchive(), nullptr);
    ASSERT_EQ(rec.requests.size(), 1u);
    EXPECT_EQ(rec.requests[0].message, missingInRegistry);
    EXPECT_EQ(rec.requests[0].title, "Tarnwick");

    // The line has no line feed this time, so the value must also be read when the file ends right
    // after it.
    writeText(inst.conf, "InstallationDir=" + inst.shared.getFullPathName().toStdString());
    EXPECT_TRUE(res->setupResourceArchive({}));
    EXPECT_EQ(res->getSharedFolderPath(), inst.shared.getFullPathName());
    // Still the one message from the first attempt, as the successful retry adds none.
    EXPECT_EQ(rec.requests.size(), 1u);
}

// Once the registry has named a folder, its path is kept even if the folder is missing. The second
// call then fails without searching or showing the message again.
TEST(SharedFolderResolve, RegistryFolderThatDoesNotExistStaysSet)
{
    Install inst;
    const auto gone = (inst.tmp / "gone").getFullPathName();
    writeText(inst.conf, "InstallationDir=" + gone.toStdString() + "\\");
    AttentionRecorder rec;
    auto res = inst.make();
    EXPECT_FALSE(res->setupResourceArchive({}));
    // Unlike a path from sharedfolder.txt, this one isn't normalized, and the message repeats it
    // with its backslash.
    EXPECT_EQ(res->getSharedFolderPath(), gone + "\\");   // stored unchanged, backslash kept
    ASSERT_EQ(rec.requests.size(), 1u);
    EXPECT_EQ(rec.requests[0].message, folderNotFound + gone + "\\");
    EXPECT_EQ(res->getGuiArchive(), nullptr);

    EXPECT_FALSE(res->setupResourceArchive({}));   // not tried again
    EXPECT_EQ(rec.requests.size(), 1u);
}

TEST(SharedFolderGui, FolderFormWinsAndChainsProductBeforeShared)
{
    Install inst;
    // This text is no archive, so opening it would fail. The test passes only if the shared folder
    // beside it is preferred and the packed file is left alone.
    writeText(inst.shared / "gui/shared.sa", "would be refused if opened");
    writeText(inst.shared / "gui/shared/product.txt", "shared copy");
    writeText(inst.program / "sharedfolder.txt", inst.shared.getFullPathName().toStdString());
    AttentionRecorder rec;
    auto res = inst.make();
    ASSERT_TRUE(res->setupResourceArchive({}));
    auto* gui = res->getGuiArchive();
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(gui->isFolder());
    // Both folders hold a product.txt, and the product's copy must win. common.txt exists only in
    // the shared folder, so finding it shows that the search goes on there.
    EXPECT_EQ(gui->loadText("product.txt"), "product");
    EXPECT_EQ(gui->loadText("common.txt"), "common");
    EXPECT_TRUE(rec.requests.empty());
}

// A false result doesn't mean that there is no GUI archive. With only the product's part missing,
// the shared part is open and usable, so callers have to check getGuiArchive separately.
TEST(SharedFolderGui, MissingProductFolderIsShownButSharedAssetsStillLoad)
{
    Install inst;
    (inst.shared / "gui/Q6").deleteRecursively();
    writeText(inst.program / "sharedfolder.txt", inst.shared.getFullPathName().toStdString());
    AttentionRecorder rec;
    auto res = inst.make();
    EXPECT_FALSE(res->setupResourceArchive({}));
    ASSERT_EQ(rec.requests.size(), 1u);
    EXPECT_EQ(rec.requests[0].message, noGuiData);
    ASSERT_NE(res->getGuiArchive(), nullptr);
    EXPECT_EQ(res->getGuiArchive()->loadText("common.txt"), "common");
}

// The folder forms are deleted first because they would be chosen over the packed files. Each
// archive holds one file, so reading both texts proves that the two are chained in packed form as
// well.
TEST(SharedFolderGui, PackedFormIsUsedWithoutTheFolders)
{
    Install inst;
    (inst.shared / "gui/shared").deleteRecursively();
    (inst.shared / "gui/Q6").deleteRecursively();
    const auto sharedSa = buildRawArchive(4, { { "common.txt", "packed common" } });
    const auto productSa = buildRawArchive(4, { { "product.txt", "packed product" } });
    writeBytes(inst.shared / "gui/shared.sa", sharedSa.data(), sharedSa.size());
    writeBytes(inst.shared / "gui/Q6.sa", productSa.data(), productSa.size());
    writeText(inst.program / "sharedfolder.txt", inst.shared.getFullPathName().toStdString());
    AttentionRecorder rec;
    auto res = inst.make();
    ASSERT_TRUE(res->setupResourceArchive({}));
    auto* gui = res->getGuiArchive();
    EXPECT_FALSE(gui->isFolder());
    EXPECT_EQ(gui->loadText("common.txt"), "packed common");
    EXPECT_EQ(gui->loadText("product.txt"), "packed product");
}

TEST(SharedFolderGui, NoGuiDataAtAll)
{
    Install inst;
    (inst.shared / "gui").deleteRecursively();
    writeText(inst.program / "sharedfolder.txt", inst.shared.getFullPathName().toStdString());
    AttentionRecorder rec;
    auto res = inst.make();
    EXPECT_FALSE(res->setupResourceArchive({}));
    EXPECT_EQ(res->getGuiArchive(), nullptr);
    // Shared and product data are both missing, yet only one message may appear.
    ASSERT_EQ(rec.requests.size(), 1u);
    EXPECT_EQ(rec.requests[0].message, noGuiData);
}

// The first successful setup fixes the prefix for the life of the object. A later call with
// another prefix returns true but changes neither the prefix nor the archive.
TEST(SharedFolderGui, PrefixChoosesTheProductArchiveOnlyOnTheFirstRun)
{
    Install inst;
    writeText(inst.shared / "gui/TQ/product.txt", "companion");
    writeText(inst.program / "sharedfolder.txt", inst.shared.getFullPathName().toStdString());
    AttentionRecorder rec;
    auto res = inst.make();
    ASSERT_TRUE(res->setupResourceArchive("TQ"));
    EXPECT_EQ(res->getSettingsPrefix(), "TQ");
    EXPECT_EQ(res->getGuiArchive()->loadText("product.txt"), "companion");

    auto* first = res->getGuiArchive();
    EXPECT_TRUE(res->setupResourceArchive("Q6"));
    EXPECT_EQ(res->getSettingsPrefix(), "TQ");
    // The same pointer shows that the archive was kept, not opened anew; pointers handed out
    // earlier stay usable.
    EXPECT_EQ(res->getGuiArchive(), first);
    EXPECT_EQ(res->getGuiArchive()->loadText("product.txt"), "companion");
}

// The build writes sharedfolder.txt beside this test program and makes the
// default shared folder in the build tree; it must resolve with no message.
TEST(SharedFolderBuildTree, DefaultFolderBesideTheBuiltProgram)
{
    // This test looks at the real folder of the running program instead of a temporary one, so it
    // depends on what the build has put there.
    const auto program = jSharedResources::getProgramFolder();
    const auto pointer = program.getChildFile("sharedfolder.txt");
    ASSERT_TRUE(pointer.existsAsFile()) << pointer.getFullPathName();
    // The reader would accept a final line feed, so only this check notices if the build starts to
    // write one.
    EXPECT_FALSE(pointer.loadFileAsString().endsWithChar('\n'));

    TempFolder tmp;
    AttentionRecorder rec;
    // no.conf doesn't exist, so a wrong sharedfolder.txt can't be covered up by the registry.
    jSharedResources res(program, jRegistryStandIn(tmp / "no.conf"));
    EXPECT_TRUE(res.setupResourceArchive({}));
    EXPECT_TRUE(rec.requests.empty());

    const juce::File shared(res.getSharedFolderPath());
    // EXPECT lets the loop go on after a missing folder, so one run lists all that are absent.
    for (const char* sub :
         { "gui/shared", "gui/Q6", "gui/TQ", "modules", "module presets", "presets", "presets_packed", "clones",
           "clones_packed", "cabs", "mikes", "impulses", "impulses/User Impulses", "profiles/input", "profiles/output",
           "profiles/input_options", "profiles/user_saves", "profiles/rekyp_templates" })
        EXPECT_TRUE(shared.getChildFile(sub).isDirectory()) << sub;
    // Settings files are written straight into this folder, so being able to read it isn't enough.
    EXPECT_TRUE(shared.hasWriteAccess());
}
