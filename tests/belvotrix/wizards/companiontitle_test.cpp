// The companion title bar's page buttons, their commands and the page key, and the
// companion about view's band.
#include "belvotrix/wizards/companiontitle.h"
#include "tests/belvotrix/wizards/wizard_test_support.h"
#include "tests/ui_controls/controlTestSupport.h"
#include <gtest/gtest.h>

namespace
{
// Writes each command as one line, the name followed by the arguments that aren't void, so
// "presets" and 0 give "tq_presetmanager presets 0". The last argument is not recorded.
struct mainViewSpy : genericlistener
{
    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var&) override
    {
        juce::String line = name;
        if (! a.isVoid())
            line << " " << a.toString();
        if (! b.isVoid())
            line << " " << b.toString();
        said.add(line);
        return {};
    }
    juce::StringArray said;
};

// Gives the saved picture an opaque ground, as a button that is off has transparent parts.
struct darkBar : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xFF13131C)); }
};

// The buttons are declared after the bar and the listener they are given, so they are destroyed
// before both.
struct PageButtons : ::testing::Test
{
    darkBar titleBar;
    mainViewSpy view;
    std::unique_ptr<companionPageButtons> buttons;
    void SetUp() override
    {
        titleBar.setBounds(0, 0, 1500, 72);
        buttons = std::make_unique<companionPageButtons>(titleBar, &view, 2.0f);
        // Lets the first page's command arrive. The tests that count commands therefore clear the
        // list before they begin.
        wizardTest::pump();
    }
    // Lists every button that is on, so a single name in the result also proves that the others
    // are off.
    juce::String on() const
    {
        juce::StringArray labels;
        for (auto& p : companionPageButtons::pages)
            if (buttons->getButton(p.label)->getToggleState())
                labels.add(p.label);
        return labels.joinIntoString(",");
    }
    void click(const char* label)
    {
        // A triggered click is carried out by the message loop, hence the pump after it.
        buttons->getButton(label)->triggerClick();
        wizardTest::pump();
    }
};

TEST_F(PageButtons, StartOnThePlayerPageWithOneCommand)
{
    EXPECT_EQ(on(), "PLAYER");
    EXPECT_EQ(view.said.joinIntoString("|"), "tq_player");
    EXPECT_EQ(buttons->getPageKey(), "tq_player");
    EXPECT_EQ(buttons->getButton("RUZUDERADE")->getBounds(), juce::Rectangle<int>(828, 0, 230, 68));
    // each tab reads as its page's heading: the product's own spelling for the RuzudErade page
    for (const auto& [label, text] : { std::pair { "BROWSER", "BROWSER" },
                                       { "PLAYER", "PLAYER" },
                                       { "CLONER", "CLONER" },
                                       { "RUZUDERADE", "RuzudErade" },
                                       { "CLOUD", "CLOUD" } })
        EXPECT_EQ(buttons->getButton(label)->getButtonText(), text) << label;
    EXPECT_EQ(titleBar.getNumChildComponents(), 5);
    EXPECT_EQ(titleBar.getChildComponent(1), buttons->getButton("CLONER"));   // created second
}

TEST_F(PageButtons, EachButtonSendsItsCommandAndBrowserOnlyOnce)
{
    view.said.clear();
    click("BROWSER");
    click("BROWSER");
    click("CLONER");
    click("CLONER");
    click("RUZUDERADE");
    click("CLOUD");
    click("PLAYER");
    // Seven clicks give six commands: the second click on BROWSER is silent, while a second click
    // on CLONER sends its command again.
    EXPECT_EQ(view.said.joinIntoString("|"),
              "tq_presetmanager clones 1|tq_cloner 1|tq_cloner 1|"
              "tq_super_clone_assembler 1|tq_cloud 1|tq_player");
    EXPECT_EQ(on(), "PLAYER");
}

TEST_F(PageButtons, SetPageClicksTheButtonOfANewKeyOnly)
{
    view.said.clear();
    // The key is already the current one, so no button is clicked and no command goes back to the
    // main view.
    buttons->setPage("tq_player");
    wizardTest::pump();
    EXPECT_TRUE(view.said.isEmpty());
    buttons->setPage("tq_cloud");
    wizardTest::pump();
    EXPECT_EQ(on(), "CLOUD");
    EXPECT_EQ(view.said.joinIntoString("|"), "tq_cloud 1");
    // A key that no button has is still remembered, but the lit button stays as it was. The page
    // key and the button can therefore differ.
    buttons->setPage("tq_nothing");
    wizardTest::pump();
    EXPECT_EQ(buttons->getPageKey(), "tq_nothing");
    EXPECT_EQ(on(), "CLOUD");
}

TEST_F(PageButtons, ThePresetManagerCommandAsksForPresetsAndTheBrowserAddsNothing)
{
    view.said.clear();
    // Asks for "presets 0", where a click on the BROWSER button asks for "clones 1".
    EXPECT_TRUE(buttons->handleTitleCommand("presetmanager"));
    // Has to light BROWSER without sending its command; a "clones 1" following here would undo the
    // request for presets.
    buttons->setPage("tq_presetmanager");   // the main view reports its page change back
    wizardTest::pump();
    EXPECT_EQ(view.said.joinIntoString("|"), "tq_presetmanager presets 0");
    EXPECT_EQ(on(), "BROWSER");
    EXPECT_TRUE(buttons->handleTitleCommand("tq_player"));
    wizardTest::pump();
    EXPECT_EQ(on(), "PLAYER");
    // False leaves the command to the caller.
    EXPECT_FALSE(buttons->handleTitleCommand("options"));
}

TEST_F(PageButtons, AButtonThatIsOnIsDrawnInTheAccentOnItsFill)
{
    auto* b = buttons->getButton("PLAYER");
    const auto shot = wizardTest::render(*b);
    EXPECT_EQ(shot.getPixelAt(2, 2), juce::Colour(0xFF393B40));
    bool accent = false;
    // Compares with the exact accent colour. Smoothed edges are blends, so one fully covered pixel
    // is enough.
    for (int x = 0; x < shot.getWidth() && ! accent; ++x)
        for (int y = 0; y < shot.getHeight() && ! accent; ++y)
            accent = shot.getPixelAt(x, y) == juce::Colour(0xFF08D8B0);
    EXPECT_TRUE(accent);
    const auto off = wizardTest::render(*buttons->getButton("CLOUD"));
    // Off, the button draws no fill, and the bar behind it shows through.
    EXPECT_EQ(off.getPixelAt(2, 2).getAlpha(), 0);
    wizardTest::saveShot(titleBar, "companion_title_buttons");
}

TEST(CompanionAbout, TheSplashFillsTheViewUnderADarkBandWithTheNotices)
{
    testArchive files;
    juce::Image splash(juce::Image::ARGB, 400, 200, true, juce::SoftwareImageType());
    // Plain white, so that any darkening in the picture comes from the band.
    splash.clear(splash.getBounds(), juce::Colours::white);
    files.addPng("GUIx2 TQ_splash.png", splash);
    auto& a = files.open(1.0);
    juce::Component host;
    host.setBounds(0, 0, 1200, 800);
    // The pointer turns null if the view is deleted elsewhere, which makes the delete at the end
    // harmless in that case.
    juce::Component::SafePointer<BelvotrixAboutModal> about = new BelvotrixAboutModal(&host, &a);
    ASSERT_TRUE(about->hasSplash());
    EXPECT_EQ(about->bandArea().getHeight(), 0.3f * (float) about->getHeight());
    juce::Image shot(juce::Image::ARGB, about->getWidth(), about->getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g(shot);
        about->paint(g);
    }
    EXPECT_EQ(shot.getPixelAt(10, 10), juce::Colours::white);
    // Taken three pixels above the bottom edge, inside the lowest 30 % that the band covers.
    const auto band = shot.getPixelAt(about->getWidth() / 2, about->getHeight() - 3);
    // 255 * 0.3 is 76.5; the tolerance of 3 takes up the rounding of the blend.
    EXPECT_NEAR(band.getRed(), 255 * 0.3, 3);   // white under 70 % black
    EXPECT_TRUE(BelvotrixAboutModal::noticeText().contains(AboutModal::versionLine()));
    juce::ImageComponent view;
    view.setImage(shot);
    view.setSize(shot.getWidth(), shot.getHeight());
    wizardTest::saveShot(view, "companion_about");
    delete about.getComponent();
}
}   // namespace
