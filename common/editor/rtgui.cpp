/*
 * Shows one request of a circuit as a panel inside the editor and returns the answer. Command
 * message 10 makes refresh() poll the editor for the entry's current fields, and the repaint that
 * follows draws them. The drawing code also measures the content and adjusts the panel's size to
 * it. Answers leave through the listener as "RTGUI" with the entry's name.
 */
#include "common/editor/rtgui.h"
#include "common/archive/jSimpleArchive.h"
#include "common/circuits/genericlistener.h"
#include "common/editor/jEngineGUI.h"

rtgui_generic::rtgui_generic(jEngineGUI& e, genericlistener* listener, jSimpleArchive* archive,
                             const juce::String& name, const juce::String& b1, const juce::String& b2,
                             const juce::String& b3)
    : jpseudomodaldialog(&e, listener, archive, {}, b1, b1, b2, b2, b3, b3), editor(e), entryName(name)
{
    // This size is only a start: paint() replaces it once the content has been measured.
    setContentSize(600, 30);
    showDialog();
}

void rtgui_generic::handleCommandMessage(int id)
{
    if (id == 10)
        refresh();
    else
        jpseudomodaldialog::handleCommandMessage(id);
}

void rtgui_generic::aboutToSendResult(const juce::String& message, juce::var a, juce::var, juce::var)
{
    // A string in the first value takes precedence over the message. The last argument is "async"
    // if aboutToCloseAsync() ran before, which lets the listener tell such a close from a button
    // press.
    if (auto* l = getListener())
        l->say("RTGUI", entryName, a.isString() ? a.toString() : message, closing ? "async" : "");
}

void rtgui_generic::refresh()
{
    auto poll = [this](const char* field) { return editor.askRtgui(entryName, field); };
    text = poll("TEXT").toString();
    const auto newImage = poll("IMAGE").toString();
    // Polling repeats, so the image is loaded only when its name changes; an empty name clears it.
    if (newImage != imageName)
    {
        imageName = newImage;
        image = imageName.isNotEmpty() && getArchive() != nullptr ? getArchive()->loadImage(imageName) : juce::Image();
    }
    progressHeader = poll("PROGRESS_HEADER").toString();
    // An empty header means no bar. The old numbers may then stay, since paint() tests the same
    // header before using them.
    if (progressHeader.isNotEmpty())
    {
        progressValue = (double) poll("PROGRESS_VALUE");
        progressFrom = (double) poll("PROGRESS_FROM");
        progressTo = (double) poll("PROGRESS_TO");
        progressUnit = poll("PROGRESS_UNIT").toString();
    }
    repaint();
}

double rtgui_generic::barFraction(double value, double from, double to)
{
    // An empty range would divide by zero, so it counts as full or empty. Otherwise 30 in 20 to 40
    // gives 0.5, and a falling range works too: 2.5 from 10 to 0 gives 0.75.
    if (to == from)
        return value > from ? 1.0 : 0.0;
    return juce::jlimit(0.0, 1.0, (value - from) / (to - from));
}

juce::String rtgui_generic::barLabel(double value, double from, double to, const juce::String& unit)
{
    // A percentage is the position within the range, cut to a whole number: 1 in 0 to 3 shows
    // "33%". Other units show the value itself with one decimal.
    if (unit == "%")
        return juce::String(juce::jlimit(0, 100, (int) (barFraction(value, from, to) * 100.0))) + "%";
    return juce::String(value, 1) + " " + unit;
}

void rtgui_generic::paint(juce::Graphics& g)
{
    int c = 540, wd = 600, y = 0;
    if (image.isValid())
    {
        if (image.getWidth() <= 250)
            wd = getWidth();
        else
        {
            // A wide image sets the width: at 300 the panel is 420 and the bar 360, which leaves
            // 30 on either side of the bar and 60 beside the image.
            c = image.getWidth() + 60;
            wd = image.getWidth() + 120;
        }
        g.drawImageAt(image, wd / 2 - image.getWidth() / 2, 15);
        y = image.getHeight() + 15;
    }
    const auto colour = findColour(juce::ComboBox::textColourId);
    g.setColour(colour);
    if (text.isNotEmpty())
    {
        // The text is arranged at the origin first, because its box must be known before it can be
        // centred and the height added up.
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText(g.getCurrentFont(), text, 0.0f, 0.0f, (float) c, 1000.0f, juce::Justification::centredTop,
                             1000, 0.7f);
        const auto box = glyphs.getBoundingBox(0, -1, true);
        glyphs.draw(g,
                    juce::AffineTransform::translation((float) getWidth() / 2.0f - box.getWidth() / 2.0f - box.getX(),
                                                       (float) y + 15.0f - box.getY()));
        y += (int) box.getHeight() + 15;
    }
    if (progressHeader.isNotEmpty())
    {
        const double fraction = barFraction(progressValue, progressFrom, progressTo);
        const auto font = g.getCurrentFont();
        g.setFont(font.boldened());
        y = (int) ((float) y + 15.0f + font.getHeight());
        g.drawSingleLineText(progressHeader, 30, y);
        const juce::Rectangle<int> bar(30, y + 10, c, 21);
        const juce::Colour barColour(0x665577FFu);
        g.setColour(barColour.withAlpha(0.125f));
        g.fillRect(bar);
        g.setColour(barColour.withAlpha(1.0f));
        g.fillRect(bar.withWidth(juce::jmax(0, (int) (c * fraction))));
        g.setColour(juce::Colours::black);
        g.drawRect(bar, 1);
        g.setColour(colour);
        g.drawText(barLabel(progressValue, progressFrom, progressTo, progressUnit), bar, juce::Justification::centred);
        y += 31;
    }
    y += 15;
    // Resizing only on a difference lets the size settle; asking on each paint could keep
    // triggering another one.
    if (getWidth() != wd || getHeight() != y)
        setContentSize(wd, y);
}
