/*
 * Exercises the common control behaviour through a small probe that counts its callbacks. Each
 * test builds probes from element texts, joins them to a recording panel, then feeds them by value
 * arrivals, mouse events or timer callbacks called by hand. Results are read back from the stored
 * entries, the repaint flag, the change counts and the texts the panel recorded. The panel's
 * answers are set before the timer callback that asks for them, because the callback takes up
 * whatever is there at that moment.
 */
#include "tests/ui_controls/controlTestSupport.h"

namespace
{
// A control that only counts: renders, value arrivals and mouse-down hooks.
struct probeControl : jControl
{
    explicit probeControl(bool displayOnly = false, int kind = 0) : displayOnly(displayOnly), kind(kind) {}
    // A plain opaque red fill, so the alpha measured in the fade test comes from the painting
    // opacity alone.
    void renderImage() override { renderedImage.clear(renderedImage.getBounds(), juce::Colours::red); }
    // Counts reports, not stored values: a value that is refused for storage can still raise it.
    void valueChanged() override { ++changes; }
    bool isDisplayOnly() override { return displayOnly; }
    int getMappingKind() override { return kind; }
    bool repaintsOnUnchangedValue() override { return repaintsAlways; }
    void onMouseDown(const juce::MouseEvent&) override { ++downs; }
    bool displayOnly;
    int kind;
    bool repaintsAlways = false;
    int changes = 0, downs = 0;
};

struct baseTest : ::testing::Test
{
    void SetUp() override
    {
        ensureSharedFolder();
        host.setBounds(0, 0, 400, 300);
        panel = std::make_unique<recordingPanel>(&host, nullptr);
        panel->setBounds(0, 0, 400, 300);
        host.addAndMakeVisible(*panel);
    }
    // A control joined to the panel from an element text.
    probeControl* add(const juce::String& xml, bool displayOnly = false, int kind = 0)
    {
        auto* c = new probeControl(displayOnly, kind);
        auto e = juce::parseXML(xml);
        applyCommonAttributes(panel.get(), c, e.get());
        // All probes overlap in the same 20 x 20 square. That is harmless because events are
        // handed straight to a control instead of being routed by position.
        c->setBounds(0, 0, 20, 20);
        return c;
    }
    // Declared before the panel so that it is destroyed after it; the panel is its child and was
    // given its address.
    juce::Component host;
    std::unique_ptr<recordingPanel> panel;
};
}   // namespace

TEST_F(baseTest, ArrivingValuesAreClampedStoredOrIgnoredByKind)
{
    auto* knob = add("<k MapName=\"V\" fMin=\"0\" fMax=\"1\"/>");
    auto* readout = add("<k MapName=\"V\" fMin=\"0\" fMax=\"1\"/>", true);
    // One arrival through the panel reaches both controls named V. The knob clamps 1.7 to its fMax
    // of 1.0, while the display-only one stores 1.7 as it came.
    panel->setMappedValue("V", 1.7);
    EXPECT_DOUBLE_EQ((double) knob->getEntries()[0].value, 1.0);
    EXPECT_DOUBLE_EQ((double) readout->getEntries()[0].value, 1.7);

    struct intCase
    {
        const char* xml;
        juce::var in;
        int stored;
    };
    // Every row must end up as a plain int inside the range: 12 becomes 10 and -3 becomes 0. The
    // last row shows that clamping comes before narrowing, since the low 32 bits of 1 << 40 are
    // all zero and a value cut down first would be stored as 0, not 10.
    const intCase ints[] = {
        { "<k MapName=\"I\"/>", 5, 0 },   // no integer range: 0..0
        { "<k MapName=\"I\" iMin=\"0\" iMax=\"10\"/>", 5, 5 },
        { "<k MapName=\"I\" iMin=\"0\" iMax=\"10\"/>", 12, 10 },
        { "<k MapName=\"I\" iMin=\"0\" iMax=\"10\"/>", -3, 0 },
        // A 64-bit integer is an integer, not the end of the update.
        { "<k MapName=\"I\" iMin=\"0\" iMax=\"10\"/>", (juce::int64) 7, 7 },
        { "<k MapName=\"I\" iMin=\"0\" iMax=\"10\"/>", (juce::int64) 1 << 40, 10 },
    };
    for (const auto& k : ints)
    {
        SCOPED_TRACE(k.xml);
        auto* c = add(k.xml);
        // Emptied first, so the isInt check below can pass only through the value that arrives.
        c->getEntries()[0].value = juce::var();
        // Compared as a difference, so a report made while the control was being set up does not
        // matter.
        const int before = c->changes;
        c->setMappedValue("I", k.in);
        EXPECT_TRUE(c->getEntries()[0].value.isInt());
        EXPECT_EQ((int) c->getEntries()[0].value, k.stored);
        EXPECT_EQ(c->changes, before + 1);
    }
}

TEST_F(baseTest, UnchangedValuesKeepThePictureAndOtherKindsFollowTheirRules)
{
    auto* knob = add("<k MapName=\"V\" fMin=\"0\" fMax=\"1\"/>");
    auto* needle = add("<k MapName=\"V\" fMin=\"0\" fMax=\"1\"/>", true);
    needle->repaintsAlways = true;
    knob->setMappedValue("V", 0.25);
    needle->setMappedValue("V", 0.25);
    // Drawing settles the pending repaint; what needsRendering says afterwards is due to the
    // second, equal arrival alone.
    rendered(*knob);
    rendered(*needle);
    knob->setMappedValue("V", 0.25);
    needle->setMappedValue("V", 0.25);
    EXPECT_FALSE(knob->needsRendering());
    EXPECT_TRUE(needle->needsRendering());
    // A read-out keeps values beyond its range; two of them above it draw nothing new.
    auto* readout = add("<k MapName=\"V\" fMin=\"0\" fMax=\"1\"/>", true);
    // 3.0 and 4.0 both lie above fMax = 1 and so give the same picture, yet the newer one is
    // stored. 0.5 is back inside the range and has to be drawn.
    readout->setMappedValue("V", 3.0);
    rendered(*readout);
    readout->setMappedValue("V", 4.0);
    EXPECT_FALSE(readout->needsRendering());
    EXPECT_DOUBLE_EQ((double) readout->getEntries()[0].value, 4.0);
    readout->setMappedValue("V", 0.5);
    EXPECT_TRUE(readout->needsRendering());

    // Both entries carry the same name, so one arrival matches twice and the count rises in steps
    // of two: 2 after the text, 4 after the bool. The array and the void value leave it at 4.
    auto* both = add("<k MapName=\"B\" MapName2nd=\"B\"/>");
    both->setMappedValue("B", "text");
    EXPECT_EQ(both->changes, 2);
    EXPECT_EQ(both->getEntries()[1].value.toString(), "text");
    both->setMappedValue("B", true);   // not stored, still reported
    EXPECT_EQ(both->changes, 4);
    EXPECT_EQ(both->getEntries()[0].value.toString(), "text");
    both->setMappedValue("B", juce::var(juce::Array<juce::var> { 1, 2 }));   // ends the update
    EXPECT_EQ(both->changes, 4);
    both->setMappedValue("B", juce::var());
    EXPECT_EQ(both->changes, 4);
}

TEST_F(baseTest, SendingTellsTheListenerAndRefreshesAcceptingSiblings)
{
    auto* c = add("<k fMin=\"0\" fMax=\"1\"/>");
    // Written straight into the entry, so the recorded text can only come from the explicit send.
    // The element has no map name, which leaves the second field of that text empty.
    c->getEntries()[0].value = 0.5;
    c->sendMappedValue(true, 0);
    ASSERT_EQ(panel->said.size(), 1);
    EXPECT_EQ(panel->said[0], "jControl||0.5|");
    // Without a listener the same send must be harmless and leave the record at one line.
    c->setListener(nullptr);
    c->sendMappedValue(true, 0);
    EXPECT_EQ(panel->said.size(), 1);
}

TEST_F(baseTest, ModuleEnableSwitchesPollAndPollingPausesWhileHeld)
{
    // The name MODULE_ENABLE alone brings a 100 ms poll. An explicit iTimer of 0 switches it off,
    // and another name gets no poll timer.
    auto* sw = add("<k MapName=\"MODULE_ENABLE\" iMin=\"0\" iMax=\"1\"/>");
    auto* quiet = add("<k MapName=\"MODULE_ENABLE\" iTimer=\"0\" iMin=\"0\" iMax=\"1\"/>");
    auto* plain = add("<k MapName=\"OTHER\"/>");
    EXPECT_EQ(sw->getPollInterval(), 100);
    EXPECT_TRUE(sw->isTimerRunning(jControl::pollTimerId));
    EXPECT_EQ(quiet->getPollInterval(), 0);
    EXPECT_FALSE(quiet->isTimerRunning(jControl::pollTimerId));
    EXPECT_FALSE(plain->isTimerRunning(jControl::pollTimerId));

    panel->answers["jControl|MODULE_ENABLE"] = 1;
    sw->timerCallback(jControl::pollTimerId);
    EXPECT_EQ((int) sw->getEntries()[0].value, 1);
    // While the button is held, a poll must not overwrite the value under the user's hand: the
    // answer 0 is passed over and 1 stays. The first poll after the release takes the 0.
    sw->mouseDown(mouseEvent(*sw, { 5, 5 }, leftButton()));
    panel->answers["jControl|MODULE_ENABLE"] = 0;
    sw->timerCallback(jControl::pollTimerId);
    EXPECT_EQ((int) sw->getEntries()[0].value, 1);
    sw->mouseUp(mouseEvent(*sw, { 5, 5 }, {}));
    sw->timerCallback(jControl::pollTimerId);
    EXPECT_EQ((int) sw->getEntries()[0].value, 0);
}

TEST_F(baseTest, EnablementFadesOrHidesAndIgnoresAnswersOfTheWrongKind)
{
    // Both follow the same answer; the coefficient decides the look. Left out, it is 0.33 and the
    // control stays visible but dimmed, while 0 hides it altogether.
    auto* faded = add("<k cEnablementMapName=\"ON\"/>");
    auto* hidden = add("<k cEnablementMapName=\"ON\" fEnablementFadeCoeff=\"0\"/>");
    panel->answers["jControl|ON"] = 0;
    for (auto* c : { faded, hidden })
        c->timerCallback(jControl::enablementTimerId);
    EXPECT_FALSE(faded->isEnabled());
    EXPECT_TRUE(faded->isVisible());
    EXPECT_DOUBLE_EQ(faded->getFadeCoeff(), 0.33);
    EXPECT_FALSE(hidden->isVisible());

    // Drawn at the fade opacity: red at alpha 0.33 over nothing.
    juce::Image target(juce::Image::ARGB, 20, 20, true);
    {
        // The inner scope ends the Graphics before the pixel is read from its image.
        juce::Graphics g(target);
        faded->paint(g);
    }
    EXPECT_NEAR(target.getPixelAt(5, 5).getFloatAlpha(), 0.33f, 0.02f);

    // A text is no valid answer here, so the control keeps its last state, which is disabled.
    panel->answers["jControl|ON"] = "yes";
    faded->timerCallback(jControl::enablementTimerId);
    EXPECT_FALSE(faded->isEnabled());
    panel->answers["jControl|ON"] = 1;
    for (auto* c : { faded, hidden })
        c->timerCallback(jControl::enablementTimerId);
    EXPECT_TRUE(faded->isEnabled());
    EXPECT_TRUE(hidden->isVisible());
}

TEST_F(baseTest, NotificationTextsPulseAndAWrongAnswerClearsThem)
{
    auto* c = add("<k cMapNameNotifications=\"NOTE\"/>");
    panel->answers["jControl|NOTE"] = "Update ready";
    c->timerCallback(jControl::notificationTimerId);
    EXPECT_EQ(c->getNotificationText(), "Update ready");
    EXPECT_TRUE(c->isTimerRunning(jControl::pulseTimerId));
    // A number is no notification text. Unlike a wrong enablement answer, which leaves the state
    // alone, it empties the text, and after the next pulse callback the pulse timer has to be
    // stopped.
    panel->answers["jControl|NOTE"] = 3;
    c->timerCallback(jControl::notificationTimerId);
    EXPECT_TRUE(c->getNotificationText().isEmpty());
    c->timerCallback(jControl::pulseTimerId);
    EXPECT_FALSE(c->isTimerRunning(jControl::pulseTimerId));
}

TEST_F(baseTest, PressesReportGesturesAndRightClicksFollowTheControlKind)
{
    auto* knob = add("<k MapName=\"G\" fMin=\"0\" fMax=\"2\"/>");
    // The number the panel gives for G is the one that the gesture lines below carry.
    panel->answers["get automation type|G"] = 4;
    knob->getEntries()[0].value = 0.5;
    knob->mouseDown(mouseEvent(*knob, { 5, 5 }, leftButton()));
    // reading the value during the gesture tells the host nothing; only sending it does
    EXPECT_EQ(knob->getValueForMapName("G"), juce::var(0.5));
    EXPECT_EQ(panel->getMappedValue("G"), juce::var(0.5));
    knob->sendMappedValue(true, 0);
    knob->mouseUp(mouseEvent(*knob, { 5, 5 }, {}));
    // The host hears a normalised value: 0.5 in the range 0 to 2 is 0.250. The begin and end lines
    // must enclose it, and once released the held type is back at -1.
    EXPECT_EQ(panel->gestures, juce::StringArray({ "begin 4", "value 4 0.250", "end 4" }));
    EXPECT_EQ(knob->getHeldAutomationType(), -1);
    EXPECT_EQ(knob->downs, 1);

    // Not mappable: a right click only reaches the hook. Display-only: the parent hears it too.
    auto* plain = add("<k MapName=\"P\"/>", false, 4);
    plain->mouseDown(mouseEvent(*plain, { 5, 5 }, rightButton()));
    EXPECT_EQ(plain->downs, 1);
    EXPECT_FALSE(jControl::isContextMenuOpen());
    auto* shown = add("<k MapName=\"S\"/>", true);
    shown->mouseDown(mouseEvent(*shown, { 5, 5 }, rightButton()));
    EXPECT_EQ(shown->downs, 1);
}

TEST(controlMaths, NormalisedAndLogarithmicMappings)
{
    // With a factor as small as 0.005 the curve counts as linear and returns its input unchanged.
    EXPECT_DOUBLE_EQ(jControl::logCurve(0.3, 0.005), 0.3);
    // The two functions are inverses for the same factor, so the round trip must give 0.37 again.
    EXPECT_NEAR(jControl::logCurve(applyLogTaper(0.37, 3.0), 3.0), 0.37, 1e-12);
    // Agrees with (e^1.5 - 1) / (e^3 - 1) = 3.4817 / 19.0855.
    EXPECT_NEAR(applyLogTaper(0.5, 3.0), 0.18243, 1e-4);
    // A positive factor limits the input to 1 first; with a negative one the input passes through,
    // even beyond 1.
    EXPECT_DOUBLE_EQ(applyLogTaper(2.0, 3.0), 1.0);
    EXPECT_DOUBLE_EQ(applyLogTaper(2.0, -1.0), 2.0);
    // Ties go to the even neighbour. Rounding halves up would give 3 for 2.5, so this case tells
    // the two apart.
    EXPECT_EQ(nearestEven(2.5), 2);
    EXPECT_EQ(nearestEven(3.5), 4);
}
