// The editor's real-time GUI registry: circuits publish entries from any thread, the
// editor shows one panel per entry, and the answer reaches the circuit as a parameter.
#include "common/circuits/standard_digital.h"
#include "common/editor/jEngineGUI.h"
#include "common/engine/jcEngine.h"
#include "common/processor/jAudioProcessor.h"
#include <gtest/gtest.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
void pump()
{
    // Stops at the first empty queue. The cap of 1000 bounds the loop if handlers keep posting
    // messages.
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

// A circuit that records the parameter changes it receives.
class answeringCircuit : public standard_digital<float>
{
public:
    answeringCircuit() : standard_digital<float>("answering", 1, juce::ValueTree("c"), nullptr, nullptr) {}
    // Logs each answer as "path=value", the path being the entry's name, so a test can check both
    // and their order in one comparison.
    bool setParameter(const juce::String& path, const juce::var& value, bool, bool) override
    {
        answers.add(path + "=" + value.toString());
        return true;
    }
    void updateFromParameters() override {}
    processFunction getProcessFunction(bool) override { return {}; }
    juce::StringArray answers;
};

// The editor is built from the processor and its engine, so the processor is declared first and
// destroyed after it.
struct Rtgui : ::testing::Test
{
    jAudioProcessor processor;
    jEngineGUI editor { *processor.getEngine(), processor, 1.0 };
    answeringCircuit circuit;
    // Null has two meanings here: there is no entry of that name, or its panel does not exist yet.
    // Entries appear on registration, panels only once messages have been pumped.
    rtgui_generic* panelOf(const juce::String& name)
    {
        for (const auto& e : editor.getRtguiEntries())
            if (e.name == name)
                return e.panel.getComponent();
        return nullptr;
    }
};
}   // namespace

TEST_F(Rtgui, TheEditorIsTheEnginesReceiverWhileItLives)
{
    EXPECT_EQ(processor.getEngine()->getRtguiReceiver(), &editor);
    {
        jAudioProcessor other;
        {
            // The inner scope destroys this editor while its engine lives on, so the check after
            // it shows that the destructor signs the editor off as receiver.
            jEngineGUI second(*other.getEngine(), other, 1.0);
            EXPECT_EQ(other.getEngine()->getRtguiReceiver(), &second);
        }
        EXPECT_EQ(other.getEngine()->getRtguiReceiver(), nullptr);
    }
}

TEST_F(Rtgui, RegisteringTwiceMakesOnePanelAndAButtonAnswersTheCircuit)
{
    editor.registerRtgui(&circuit, "A", {}, "Play a chord", "OK", "Cancel", {});
    // The same name again must not add a second entry. The count is checked before the pump, as
    // the entry is made at once.
    editor.registerRtgui(&circuit, "A", {}, "Play a chord", "OK", "Cancel", {});
    ASSERT_EQ(editor.getRtguiEntries().size(), 1u);
    pump();
    auto* panel = panelOf("A");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(editor.askRtgui("A", "TEXT"), juce::var("Play a chord"));
    // An unknown field and an unknown entry both answer with a void var.
    EXPECT_TRUE(editor.askRtgui("A", "NO_SUCH_FIELD").isVoid());
    EXPECT_TRUE(editor.askRtgui("B", "TEXT").isVoid());
    // the user presses "OK": the circuit gets it under the entry's name, the entry goes
    panel->closeWithMessage("OK", {}, {}, {});
    // There is no pump after closing: the answer reaches the circuit within the call itself.
    EXPECT_EQ(circuit.answers, juce::StringArray { "A=OK" });
    EXPECT_TRUE(editor.getRtguiEntries().empty());
}

TEST_F(Rtgui, ProgressKeepsItsRangeWithoutAUnitAndTheBarFollowsIt)
{
    editor.registerRtgui(&circuit, "P", {}, "Measuring", {}, {}, {});
    editor.setRtguiValue("P", "Progress", 0.5, 0.0, 1.0, "%");
    // Without a unit only the value is taken: 0.75 replaces 0.5, while the range 5 to 9 is ignored
    // and 0 to 1 with "%" stays.
    editor.setRtguiValue("P", "Progress", 0.75, 5.0, 9.0, {});
    EXPECT_EQ(editor.askRtgui("P", "PROGRESS_VALUE"), juce::var(0.75));
    EXPECT_EQ(editor.askRtgui("P", "PROGRESS_FROM"), juce::var(0.0));
    EXPECT_EQ(editor.askRtgui("P", "PROGRESS_TO"), juce::var(1.0));
    EXPECT_EQ(editor.askRtgui("P", "PROGRESS_UNIT"), juce::var("%"));
    // The fraction is clamped: 2.0 in 0 to 1 gives 1.0, and -1.0 gives 0.0. In the empty range 2
    // to 2 there is nothing to divide by, so a value above it gives 1.0 and one at or below it
    // 0.0. With "%" the label shows the fraction, so 2.0 reads "100%"; with another unit it shows
    // the value itself to one decimal.
    const struct
    {
        double value, from, to;
        const char* unit;
        double fraction;
        const char* label;
    } cases[] = { { 0.5, 0, 1, "%", 0.5, "50%" },   { 2.0, 0, 1, "%", 1.0, "100%" }, { 3.0, 2, 2, "s", 1.0, "3.0 s" },
                  { 2.0, 2, 2, "s", 0.0, "2.0 s" }, { 1.0, 2, 2, "%", 0.0, "0%" },   { -1.0, 0, 1, "%", 0.0, "0%" } };
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ(rtgui_generic::barFraction(c.value, c.from, c.to), c.fraction) << c.value;
        EXPECT_EQ(rtgui_generic::barLabel(c.value, c.from, c.to, c.unit), c.label) << c.value;
    }
    pump();
    auto* panel = panelOf("P");
    ASSERT_NE(panel, nullptr);
    pump();
    // painting sizes the panel to hold the text and the bar
    const auto shot = panel->createComponentSnapshot(panel->getLocalBounds(), true, 1.0f);
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(panel->getWidth(), 600);
    EXPECT_GT(panel->getHeight(), 60);
}

TEST_F(Rtgui, FinishingDeliversTheCircuitsWordWithOrWithoutAPanel)
{
    // before the panel exists: through the queue
    editor.registerRtgui(&circuit, "early", {}, "x", "OK", {}, {});
    // Called before any message is dispatched, so there is no panel to close yet; the answer
    // arrives with the pump.
    editor.finishRtgui("early", "Done measuring");
    pump();
    EXPECT_EQ(circuit.answers, juce::StringArray { "early=Done measuring" });
    // with a panel: the panel closes and reports "async"
    editor.registerRtgui(&circuit, "late", {}, "x", "OK", {}, {});
    pump();
    ASSERT_NE(panelOf("late"), nullptr);
    editor.finishRtgui("late", "Finished");
    pump();
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(circuit.answers, (juce::StringArray { "early=Done measuring", "late=Finished" }));
    EXPECT_TRUE(editor.getRtguiEntries().empty());
    // an answer whose mode does not match is dropped; unknown names do nothing
    editor.registerRtgui(&circuit, "open", {}, "x", "OK", {}, {});
    // Nothing finished this entry, so an "async" answer does not fit it: the circuit still has its
    // two answers and the entry stays registered.
    editor.say("RTGUI", "open", "stale", "async");
    editor.say("RTGUI", "nobody", "x", "");
    editor.finishRtgui("nobody", "x");
    EXPECT_EQ(circuit.answers.size(), 2);
    EXPECT_EQ(editor.getRtguiEntries().size(), 1u);
}
