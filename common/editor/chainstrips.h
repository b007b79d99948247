#pragma once
#include "common/ui/controls/touchScreenViewport.h"
#include <juce_gui_basics/juce_gui_basics.h>

class genericlistener;
class jSimpleArchive;

// A component filled with one colour (the black area below the pedal board).
class ColouredComponent : public juce::Component
{
public:
    explicit ColouredComponent(juce::Colour c) : colour(c) {}
    void paint(juce::Graphics& g) override { g.fillAll(colour); }

private:
    juce::Colour colour;
};

// The viewports of the strips are the toolkit's touch viewports; the racks' scroll bar
// fades when the mouse is away.
class ViewportRack : public touchScreenViewport, public juce::MultiTimer
{
public:
    explicit ViewportRack(const juce::String& name);
    void visibleAreaChanged(const juce::Rectangle<int>& area) override;
    void scrollBarMoved(juce::ScrollBar* bar, double start) override;
    void timerCallback(int id) override;
    void showScrollBars();
    bool isMouseNear() const;
    float getScrollBarFactor() const noexcept { return factor; }

private:
    float factor = 1.0f;
    bool shown = true;
};

// The pedal board's viewport: its wheel moves the board sideways, also where the board scrolls
// up and down as well (2x on a small screen); there the wheel with shift moves it up and down.
class ViewportPedals : public touchScreenViewport
{
public:
    ViewportPedals() : touchScreenViewport("Pedals", true, false) {}
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
};

class ViewportAmp : public ViewportRack
{
public:
    explicit ViewportAmp(const juce::String& name) : ViewportRack(name) {}
};

// What the three strips share: the add-device button and its hint.
class jChainStrip : public juce::Component
{
public:
    jChainStrip(jSimpleArchive* archive, genericlistener* titleListener, bool lightButton);
    juce::ImageButton& getAddButton() { return addButton; }
    // Shows the add-device button where the program has one.
    void showAddButton();
    bool isCompanion() const noexcept { return companion; }
    // Sum of the widths (pedals) or heights (racks) of the views; set by the rebuild.
    int totalExtent = 0;
    // The hint under the add button, its type and the box it is drawn in (wide enough for one line).
    static constexpr const char* hintText = "Click here to add a Module";
    juce::Font hintFont() const;
    virtual juce::Rectangle<int> getHintArea();

protected:
    // The box around the button's hint, widened about its centre until the text fits on one line.
    juce::Rectangle<int> fittedHintArea(juce::Rectangle<int> area) const;
    void drawHint(juce::Graphics& g, juce::Rectangle<int> area, int lines);
    jSimpleArchive* archive;
    float scale = 1.0f;

private:
    juce::ImageButton addButton;
    genericlistener* listener;
    bool companion = false;
};

class jComponentWithAmpBackground : public jChainStrip
{
public:
    jComponentWithAmpBackground(jSimpleArchive* archive, genericlistener* titleListener);
    void paint(juce::Graphics& g) override;
    juce::Rectangle<int> getHintArea() override;
    void resized() override;
};

class jComponentWithRackBackground : public jComponentWithAmpBackground
{
public:
    using jComponentWithAmpBackground::jComponentWithAmpBackground;
};

class jComponentWithPedalBackground : public jChainStrip, public juce::TooltipClient
{
public:
    jComponentWithPedalBackground(jSimpleArchive* archive, juce::Viewport* viewport, genericlistener* titleListener,
                                  int platform, int availableHeight);
    void paint(juce::Graphics& g) override;
    juce::Rectangle<int> getHintArea() override;
    void resized() override;
    int getBoardHeight() const noexcept { return boardHeight; }
    int getBoardTop() const noexcept { return boardTop; }
    int getPedalRow() const noexcept { return pedalRow; }
    // The first time the board is taller than its view, the view moves down to show the pedal
    // row with the tallest face whole; the user's scrolling stays after that.
    void placeFirstView();
    // The striped chock at the board's start says what it is when the pointer rests on it.
    juce::Rectangle<int> getChockArea() const;
    juce::String getTooltip() override;

private:
    juce::Viewport* viewport;
    juce::Image floor, leftShadow, rightShadow, topShadow, bottomShadow, highlight, boardLeft, boardRight, tile, bTile,
        shadowLeft, shadowRight, shadowTile, chock, rug;
    int boardHeight = 0, boardTop = 0, pedalRow = 0;
    bool viewPlaced = false;
};
