/*
 * Shows the progress of a profiling run by polling the engine from a timer. Each tick copies
 * progress and status into members, from which the get methods derive the geometry, colour and
 * text that paint draws. A run ends either in timerCallback, which finishes it, or in closeHook,
 * which cancels it; both stop the timer before closing the dialog. For input runs the constructor
 * changes the engine's routing and the destructor puts it back.
 */
#include "common/engine/profilingprogress.h"
#include "common/archive/guiscale.h"
#include "common/engine/jcEngine.h"

namespace
{
constexpr int textColourId = 0x1000a00;
}

profilingprogress::profilingprogress(juce::Component* host, jcEngine* e, const juce::String& title,
                                     const juce::String& cancel, const juce::String& progressName, bool input)
    : jpseudomodaldialog(host, nullptr, nullptr, title), cancelKey(cancel), progressKey(progressName), engine(e),
      isInput(input)
{
    // The base always makes one button; this dialog offers none.
    setFirstButtonVisible(false);
    if (isInput && engine != nullptr)
    {
        // Must be read before the next line overwrites it; the destructor writes this value back.
        savedRouting = static_cast<int>(engine->getEngineValue("global_streaming_routing"));
        engine->setEngineValue("global_streaming_routing", 3, false, true);
    }
    const double s = getGuiScaling(this);
    setContentSize(static_cast<int>(500.0 * s), static_cast<int>(200.0 * s));
    setVisible(true);
    startTimer(pollMs);
}

profilingprogress::~profilingprogress()
{
    stopTimer();
    // Same condition as in the constructor, so an output run never writes the initial 0 of
    // savedRouting to the engine.
    if (isInput && engine != nullptr)
        engine->setEngineValue("global_streaming_routing", savedRouting, false, true);
}

void profilingprogress::applyDone()
{
    // done is a latch: no later reading clears it. The status becomes a space, not an empty
    // string, so it still counts as text in paint.
    if (progress > 1.0)
        done = true;
    if (done)
        statusText = " ";
}

void profilingprogress::timerCallback()
{
    if (engine == nullptr)
        return;
    const double read = static_cast<double>(engine->getEngineValue(progressKey));
    const int readStatus = static_cast<int>(engine->getEngineValue(progressKey + "_status"));
    // Finishing takes two ticks. If progress jumps from 0.4 to 2.0, the first tick sets done and
    // repaints, and the next one finishes. A reading between 1.0 and 1.5 marks the run done but
    // keeps polling.
    if (done && read > 1.5)
    {
        // Stopped first, so no further tick can finish the same run again.
        stopTimer();
        if (isInput)
            engine->finishInputProfiling(true);
        else
            engine->finishOutputProfiling(true);
        closeWithMessage("Done", {}, {}, {});
        return;
    }
    // Set before applyDone, which reads progress and may replace statusText.
    progress = read;
    status = readStatus;
    statusText = status == 1 ? juce::String("Insufficient volume!") : juce::String();
    // Also here, not only in paint: a dialog that is never painted still finishes.
    applyDone();
    repaint();
}

void profilingprogress::closeHook()
{
    stopTimer();
    if (engine != nullptr)
        engine->cancelProfiling(isInput);
    closeWithMessage("Done", {}, {}, {});
}

juce::Rectangle<int> profilingprogress::getBarBounds() const
{
    const double s = getGuiScaling(const_cast<profilingprogress*>(this));
    const int w = getWidth();
    // At scale 1 and width 500 the bar starts at y = 25 + 60 + 30 = 115 and is 400 wide from x =
    // 50.
    const int y = static_cast<int>(25.0 * s + static_cast<int>(60.0 * s) + static_cast<int>(30.0 * s));
    return { static_cast<int>(0.1 * w), y, static_cast<int>(0.8 * w), static_cast<int>(21.0 * s) };
}

int profilingprogress::getFilledWidth() const
{
    const int b = getBarBounds().getWidth();
    // Clamped because progress may pass 1.0: a 400 pixel bar is 100 filled at 0.25 and stays at
    // 400 for 1.3.
    return juce::jmax(0, static_cast<int>(b * juce::jlimit(0.0, 1.0, progress)));
}

juce::Colour profilingprogress::getFillColour() const
{
    return juce::Colour(0x665577FF).withMultipliedAlpha(status == 1 ? 0.5f : 1.0f);
}

juce::String profilingprogress::getBarText() const
{
    if (done || progress > 1.0)
        return " ";
    if (statusText.isNotEmpty())
        return statusText;
    // Truncated, so 0.999 shows 99%; 100% needs exactly 1.0, as anything above returned a blank
    // earlier.
    return juce::String(juce::jlimit(0, 100, static_cast<int>(progress * 100.0))) + "%";
}

float profilingprogress::getFontHeight() const
{
    return static_cast<float>(14.0 * getGuiScaling(const_cast<profilingprogress*>(this)));
}

void profilingprogress::paint(juce::Graphics& g)
{
    const double s = getGuiScaling(this);
    const auto bar = getBarBounds();
    applyDone();

    g.setColour(getFillColour());
    g.fillRect(bar.withWidth(getFilledWidth()));
    g.setColour(juce::Colours::black);
    g.drawRect(bar, 1);

    const juce::Font font(getFontHeight());
    g.setFont(font);
    // White covers a look-and-feel without this colour, for which findColour would assert and give
    // black.
    g.setColour(getLookAndFeel().isColourSpecified(textColourId) ? findColour(textColourId) : juce::Colours::white);
    g.drawFittedText(instruction,
                     { static_cast<int>(0.1 * getWidth()), static_cast<int>(30.0 * s), bar.getWidth(),
                       static_cast<int>(60.0 * s) },
                     juce::Justification::centred, 5);
    // Status texts are bold, percentages are not.
    if (statusText.isNotEmpty())
        g.setFont(font.boldened());
    g.drawFittedText(getBarText(), bar, juce::Justification::centred, 1);
}
