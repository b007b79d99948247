/*
 * Opens AboutModal on a plain host component, paints it into a software image and reads the pixels
 * back, so no window is needed. The scale and the splash reach the dialog through the archive
 * passed to it. One test closes the dialog by a click on its overlay, the other deletes it.
 */
#include "tests/ui_controls/controlTestSupport.h"
#include "common/ui/dialogs/aboutmodal.h"

TEST(aboutModal, SizeTextAndSplashFollowTheGuiScale)
{
    EXPECT_EQ(AboutModal::versionLine(), "Version: 5.1.2 [64 bit] | Build number : 578");
    struct row
    {
        double scale;
        int width, height;
        float text;
    };
    for (const row r : { row { 1.0, 600, 300, 14.0f }, row { 2.0, 1200, 600, 28.0f } })
    {
        SCOPED_TRACE(r.scale);
        testArchive files;
        // Splash: red left half, blue right half, so the fill and left alignment show.
        juce::Image splash(juce::Image::ARGB, 400, 100, true, juce::SoftwareImageType());
        // Filled to a height of 300, the picture is 1200 wide and its red half 600, exactly the
        // dialog's width at scale 1.
        splash.clear({ 0, 0, 200, 100 }, juce::Colours::red);
        splash.clear({ 200, 0, 200, 100 }, juce::Colours::blue);
        files.addPng("GUIx2 Q6_splash.png", splash);
        auto& a = files.open(r.scale);
        juce::Component host;
        host.setBounds(0, 0, 1600, 1000);
        // The overlay click below destroys the dialog, so a SafePointer is held: it turns null
        // then, where a raw pointer would dangle.
        juce::Component::SafePointer<AboutModal> about = new AboutModal(&host, &a);
        EXPECT_EQ(about->getWidth(), r.width);
        EXPECT_EQ(about->getHeight(), r.height);
        EXPECT_EQ(about->textHeight(), r.text);
        EXPECT_TRUE(about->hasSplash());
        // At scale 1 this is x 30, y 300 - 90 + 30 = 240, width 540, height 90 - 60 = 30; scale 2
        // doubles each.
        EXPECT_EQ(about->textArea(),
                  juce::Rectangle<int>(r.width / 20, r.height - (int) (r.height * 0.3) + r.width / 20,
                                       r.width - r.width / 10, (int) (r.height * 0.3) - r.width / 10));
        // The 4:1 picture fills the 2:1 dialog by its height, left-aligned: only its red half shows.
        juce::Image shot(juce::Image::ARGB, about->getWidth(), about->getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g(shot);
            about->paint(g);
        }
        EXPECT_TRUE(near(shot.getPixelAt(r.width / 4, 5), juce::Colours::red));
        EXPECT_TRUE(near(shot.getPixelAt(r.width * 3 / 4, 5), juce::Colours::red));   // the blue half is cut off
        // The version is not drawn over the artwork: around its text the picture's red does not show.
        const auto text = about->textArea();
        int onArtwork = 0;
        for (int y = text.getY(); y < text.getBottom(); y += 2)
            for (int x = text.getX(); x < text.getRight(); x += 2)
                onArtwork += near(shot.getPixelAt(x, y), juce::Colours::red) ? 1 : 0;
        EXPECT_EQ(onArtwork, 0);
        // Asserted rather than expected, because the next line uses button 0.
        ASSERT_EQ(about->getButtonRow()->getNumButtons(), 1);
        EXPECT_EQ(about->getButtonRow()->getButton(0)->getButtonText(), "Close");
        about->getOverlay()->mouseDown(mouseEvent(*about->getOverlay(), { 2, 2 }, leftButton()));
        EXPECT_EQ(about, nullptr);
    }
}

TEST(aboutModal, WithoutSplashOnlyText)
{
    testArchive files;
    files.addText("other.txt", "x");
    auto& a = files.open(1.0);
    juce::Component host;
    host.setBounds(0, 0, 800, 600);
    juce::Component::SafePointer<AboutModal> about = new AboutModal(&host, &a);
    EXPECT_FALSE(about->hasSplash());
    // The image starts fully transparent, so a pixel with any alpha was drawn by paint.
    juce::Image shot(juce::Image::ARGB, about->getWidth(), about->getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g(shot);
        about->paint(g);
    }
    EXPECT_EQ(shot.getPixelAt(300, 50).getAlpha(), 0);   // no picture above the text
    int inked = 0;
    const auto area = about->textArea();
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            inked += shot.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_GT(inked, 50);
    // Nothing has closed this dialog, so the test must delete it while the host and archive still
    // exist.
    delete about.getComponent();
}
