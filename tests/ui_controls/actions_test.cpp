/*
 * Tests the drop-down, folder launcher, clone picker and module badge by building them from skin
 * text and calling their mouse and timer handlers directly. What a control sends lands in the
 * recording panel's list, and user messages land in the fixture's notices. The launcher's starter
 * is replaced by a recorder, except where a real child process is wanted. The last test needs no
 * panel: it checks the launcher's path rule on a real folder tree with links.
 */
#include "tests/support/temp_folder.h"
#include "tests/ui_controls/controlTestSupport.h"

#include <cstdlib>

namespace
{
struct actionTest : ::testing::Test
{
    void SetUp() override
    {
        ensureSharedFolder();
        // The hook captures this fixture, so TearDown must clear it before the fixture is
        // destroyed.
        setNotificationShower([this](juce::Component*, jSimpleArchive*, const juce::String& t) { notices.add(t); });
    }
    void TearDown() override { setNotificationShower({}); }
    // Press and release go straight to the control without the message loop, so effects can be
    // checked on return. The default point lies inside even the 12-pixel badge.
    void click(jControl& c, juce::Point<int> at = { 5, 5 })
    {
        c.mouseDown(mouseEvent(c, at, leftButton()));
        c.mouseUp(mouseEvent(c, at, {}));
    }
    juce::StringArray notices;
    skinFixture f;
};

// PATH set for the lifetime of the object.
struct scopedPath
{
    // Member initialisers run before the constructor's body, so this reads the old PATH before it
    // is replaced. An unset PATH is restored as an empty one.
    juce::String old = juce::SystemStats::getEnvironmentVariable("PATH", {});
    explicit scopedPath(const juce::String& path) { setenv("PATH", path.toRawUTF8(), 1); }
    ~scopedPath() { setenv("PATH", old.toRawUTF8(), 1); }
};
}   // namespace

// The order checked is press, render, timer, send: the press alone sends nothing, the render
// starts the flash timer, and the timer's callback sends the message and ends the flash.
TEST_F(actionTest, DropDownFlashesThenSendsOnce)
{
    auto& p = f.build(panelSkin("<jControlDropDown x=\"4\" y=\"6\" MapName=\"D\" cTopLabel=\"missing.png\"/>"));
    auto* d = f.control<jControlDropDown>(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getBounds(), juce::Rectangle<int>(4, 6, 22, 22));   // the generated arrow image
    EXPECT_TRUE(d->getEntries()[0].isInteger);
    const auto idle = rendered(*d).getPixelAt(11, 11);
    d->mouseDown(mouseEvent(*d, { 5, 5 }, leftButton()));
    // Leaving the control after the press neither sends the message early nor cancels it, as the
    // later checks show.
    d->mouseExit(mouseEvent(*d, { 40, 40 }, {}));
    EXPECT_TRUE(p.said.isEmpty());
    EXPECT_FALSE(d->isTimerRunning(jControlDropDown::flashTimerId));
    rendered(*d);   // the send waits for the render
    EXPECT_TRUE(d->isTimerRunning(jControlDropDown::flashTimerId));
    EXPECT_TRUE(p.said.isEmpty());
    d->timerCallback(jControlDropDown::flashTimerId);
    // The panel records name, then three arguments, split by bars: here the map name D, the value
    // 0 and an empty third.
    EXPECT_EQ(p.said, juce::StringArray({ "jControl|D|0|" }));
    EXPECT_FALSE(d->flashing);
    EXPECT_FALSE(d->isTimerRunning(jControlDropDown::flashTimerId));
    EXPECT_EQ(rendered(*d).getPixelAt(11, 11), idle);
}

TEST_F(actionTest, FolderLauncherStartsTheBrowserWithThePathAsOneArgument)
{
    // The second label holds a space, a semicolon and a command substitution, which a shell would
    // split or run.
    f.build(panelSkin(
        "<jControlFSlaunch cx=\"20\" cy=\"20\" cTopLabel=\"/presets\" cBottomLabel=\"Your presets live here.\"/>"
        "<jControlFSlaunch x=\"30\" cx=\"20\" cy=\"20\" cTopLabel=\"/a b; touch pwned $(id)\"/>"));
    auto* withText = f.control<jControlFSlaunch>(0);
    auto* odd = f.control<jControlFSlaunch>(1);
    ASSERT_TRUE(withText && odd);
    juce::Array<juce::StringArray> started;
    // Both launchers share this recorder. The empty string it returns reports no error, so the
    // only notice is the explanation from cBottomLabel.
    withText->starter = odd->starter = [&](const juce::StringArray& a) {
        started.add(a);
        return juce::String();
    };
    click(*withText);
    ASSERT_EQ(started.size(), 1);
    juce::StringArray expected;
    expected.add("xdg-open");
    expected.add(getSharedFolderPath() + "/presets");
    EXPECT_EQ(started[0], expected);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0], "Your presets live here.\n\nThe folder is\n\n" + getSharedFolderPath() + "/presets");
    click(*odd);   // no explanation: no message
    EXPECT_EQ(notices.size(), 1);

    // The real starter: a stand-in xdg-open records its arguments, one per line.
    juce::TemporaryFile binFolder;
    // The temporary file serves only for its unused name; a folder is made there instead.
    const auto bin = binFolder.getFile();
    bin.createDirectory();
    const auto log = bin.getChildFile("args.txt");
    const auto script = bin.getChildFile("xdg-open");
    // Each argument gets its own line, so a path split at its spaces would show as several. Line
    // endings are given as a bare newline, since a carriage return would become part of the
    // interpreter's name.
    script.replaceWithText("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + log.getFullPathName()
                               + "\"\n",
                           false, false, "\n");
    script.setExecutePermission(true);
    {
        scopedPath path(bin.getFullPathName());
        odd->starter = startProgram;
        click(*odd);
        // The program runs on its own after the click, so the log is polled for up to 300 x 10 ms
        // = 3 s. Waiting for the final newline avoids reading a half-written line.
        for (int i = 0; i < 300 && ! log.loadFileAsString().endsWith("\n"); ++i)
            juce::Thread::sleep(10);
    }
    EXPECT_EQ(log.loadFileAsString(), getSharedFolderPath() + "/a b; touch pwned $(id)\n");
    EXPECT_FALSE(bin.getChildFile("pwned").exists());
    EXPECT_FALSE(juce::File::getCurrentWorkingDirectory().getChildFile("pwned").exists());
    EXPECT_EQ(notices.size(), 1) << notices.joinIntoString(" | ");

    // Without xdg-open the user is told.
    {
        // This folder was never created, so the search finds no program; the launcher still uses
        // the real starter.
        scopedPath path(bin.getChildFile("empty").getFullPathName());
        click(*odd);
    }
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices[1].contains("xdg-open was not found")) << notices[1];
    // The folder has files in it, which the TemporaryFile's own clean-up would not remove.
    bin.deleteRecursively();
}

TEST_F(actionTest, ClonePickerShowsItsFaceOnlyWhenItFits)
{
    f.files.addPng("open_fs.png", solidImage(20, 20, juce::Colour(0xff808080u)));
    auto& p =
        f.build(panelSkin("<jControlTQpicker cx=\"20\" cy=\"20\" MapName=\"Q\"/><jControlTQpicker x=\"30\" cx=\"40\" "
                          "cy=\"20\" MapName=\"R\"/>"));
    // The picture is 20 x 20: the first control matches it, while the 40 x 20 one draws nothing
    // yet still answers a click.
    auto* fits = f.control<jControlTQpicker>(0);
    auto* wide = f.control<jControlTQpicker>(1);
    ASSERT_TRUE(fits && wide);
    EXPECT_EQ(fits->hoverEmphasis, 1.0);
    // An opaque pixel's four channels x (1.5 - 1), then its brightness x 0.9.
    const auto c = rendered(*fits).getPixelAt(10, 10);
    // getPixelAt gives the colour with alpha divided out, so halving all four channels shows only
    // in alpha, about 128. Red falls from 128 to 115.2 through the 0.9 alone.
    EXPECT_NEAR(c.getAlpha(), 128, 3) << c.toString();
    EXPECT_NEAR(c.getRed(), 0x80 * 0.9, 4) << c.toString();
    EXPECT_EQ(rendered(*wide).getPixelAt(10, 10).getAlpha(), 0);
    click(*wide);
    EXPECT_EQ(p.said, juce::StringArray({ "jControl|R||" }));
}

TEST_F(actionTest, ModuleBadgeCountsEnablesAndToggles)
{
    // Without a MapName the first badge falls back to "enabledisable"; both read the same count.
    auto& p = f.build(panelSkin(
        "<jControlNumberNotification cx=\"20\" cy=\"20\" cMapNameNotifications=\"COUNT\"/>"
        "<jControlNumberNotification x=\"30\" cx=\"12\" cy=\"12\" MapName=\"E2\" cMapNameNotifications=\"COUNT\"/>"));
    auto* badge = f.control<jControlNumberNotification>(0);
    auto* small = f.control<jControlNumberNotification>(1);
    ASSERT_TRUE(badge && small);
    EXPECT_EQ(badge->getMapName(0), "enabledisable");
    EXPECT_EQ(badge->getMapName(1), "COUNT");
    EXPECT_TRUE(badge->isTimerRunning(jControlNumberNotification::badgeTimerId));
    EXPECT_FALSE(badge->hitTest(5, 5));   // no count yet

    // Answers are keyed by the query's name and first argument. They reach the badges only at the
    // timer callbacks below, which stand in for the real timer.
    p.answers["jControl|enabledisable"] = 1;
    p.answers["jControl|E2"] = 0;
    p.answers["jControl|COUNT"] = 3;
    badge->timerCallback(jControlNumberNotification::badgeTimerId);
    small->timerCallback(jControlNumberNotification::badgeTimerId);
    EXPECT_EQ(badge->count, 3);
    EXPECT_TRUE(badge->enabled);
    EXPECT_TRUE(badge->hitTest(5, 5));
    EXPECT_EQ(badge->tipFormat,
              "Disable modules^Click here to disable all modules in this view. There are currently 3 module(s) here.");
    EXPECT_FALSE(small->enabled);
    EXPECT_TRUE(small->tipFormat.startsWith("Enable modules^"));
    // The two points lie at about the same relative place, 0.7 of 20 and 0.67 of 12, so the alphas
    // can be compared.
    const auto full = rendered(*badge).getPixelAt(14, 6);
    const auto faded = rendered(*small).getPixelAt(8, 4);
    EXPECT_GT(full.getAlpha(), faded.getAlpha() + 40) << full.toString() << " " << faded.toString();
    // A badge 12 pixels high shows no number: only badge colours, no white text.
    bool white = false;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            white = white || (small->getRenderedImage().getPixelAt(x, y).getGreen() > 200);
    EXPECT_FALSE(white);

    // No timer callback comes between the clicks, so the change from 1 to 0 is the badge's own
    // doing.
    click(*badge);
    click(*badge);
    EXPECT_EQ(p.said, juce::StringArray({ "jControl|enabledisable|1|", "jControl|enabledisable|0|" }));
}

TEST_F(actionTest, FolderLauncherOpensOnlyFoldersOfTheSharedFolder)
{
    struct row
    {
        const char* folder;
        const char* started;   // below the shared folder; null: refused
    };
    // A missing leading slash is added and a doubled one reduced, while a trailing one stays.
    // "/presets/../../etc" climbs one level out of presets and one more out of the shared folder,
    // so it is refused.
    const row rows[] = {
        { "/presets", "/presets" },    { "presets", "/presets" },   // not the sibling "<shared>presets"
        { "//presets/", "/presets/" }, { "/../../etc", nullptr }, { "/presets/../../etc", nullptr }, { "..", nullptr },
        { "\\..\\..\\etc", nullptr },
    };
    for (const auto& r : rows)
    {
        // Each pass replaces the panel, so the control is fetched anew. It also appends another
        // skin.xml to the archive's entries, so the rows hold only if the newest is the one
        // loaded.
        f.build(panelSkin(juce::String("<jControlFSlaunch cx=\"20\" cy=\"20\" cTopLabel=\"") + r.folder + "\"/>"));
        auto* c = f.control<jControlFSlaunch>(0);
        ASSERT_NE(c, nullptr) << r.folder;
        juce::Array<juce::StringArray> started;
        c->starter = [&](const juce::StringArray& a) {
            started.add(a);
            return juce::String();
        };
        // The notices outlive a row, unlike the list of started programs, so they are emptied
        // before the click.
        notices.clear();
        click(*c);
        if (r.started != nullptr)
        {
            ASSERT_EQ(started.size(), 1) << r.folder;
            EXPECT_EQ(started[0][1], getSharedFolderPath() + r.started) << r.folder;
            EXPECT_TRUE(notices.isEmpty()) << r.folder;
        }
        else
        {
            EXPECT_TRUE(started.isEmpty()) << r.folder;
            ASSERT_EQ(notices.size(), 1) << r.folder;
            EXPECT_TRUE(notices[0].contains("outside the shared data folder")) << notices[0];
        }
    }
}

TEST(FolderLauncherPaths, LinksAreResolvedBeforeTheFolderIsJudged)
{
    const auto base = makeTestFolder("tw_fslaunch_");
    ASSERT_NE(base, juce::File());
    const auto shared = base.getChildFile("shared"), outside = base.getChildFile("outside");
    ASSERT_TRUE(shared.getChildFile("presets").createDirectory().wasOk());
    ASSERT_TRUE(outside.createDirectory().wasOk());
    // The object called on is the link's target and the argument is the link to create: shared/out
    // leads to outside.
    ASSERT_TRUE(outside.createSymbolicLink(shared.getChildFile("out"), false));
    ASSERT_TRUE(shared.getChildFile("presets").createSymbolicLink(shared.getChildFile("in"), false));
    ASSERT_TRUE(shared.createSymbolicLink(base.getChildFile("link-to-shared"), false));
    const auto s = shared.getFullPathName();
    struct row
    {
        juce::String path;
        bool inside;
    };
    // The rows "/../outside" and "shared2" begin with the shared folder's text, so a plain prefix
    // comparison would wrongly accept them. Paths not yet made are judged by where their existing
    // part leads: below presets they are inside, below out they are not.
    const row rows[] = {
        { s, true },
        { s + "/presets", true },
        { s + "/presets/not-made-yet/deeper", true },
        { s + "/in", true },   // a link that stays inside
        { s + "/out", false },
        { s + "/out/not-made-yet", false },
        { s + "/../outside", false },
        { base.getFullPathName() + "/shared2", false },
        { outside.getFullPathName(), false },
        { "/etc", false },
    };
    for (const auto& r : rows)
        EXPECT_EQ(jControlFSlaunch::isInside(s, r.path), r.inside) << r.path;
    // the shared folder reached through a link is still itself
    EXPECT_TRUE(jControlFSlaunch::isInside(base.getChildFile("link-to-shared").getFullPathName(), s + "/presets"));
    // With no shared folder given, nothing counts as inside it.
    EXPECT_FALSE(jControlFSlaunch::isInside({}, s));
    base.deleteRecursively();
}
