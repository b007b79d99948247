#pragma once
// The rounded single-line search field of the program's lists and menus: a search icon at
// its left end, a clear button ("cancelSearch") in its rightmost tenth that empties the
// text and tells the listeners.

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class jSimpleArchive;

struct jSearchFieldStyle
{
    // Where the icon goes: centred in the left tenth, or in the square at the left end.
    enum class iconPlace
    {
        leftTenth,
        leftSquare
    };
    juce::Colour background;
    juce::String emptyText;
    juce::Colour emptyTextColour;
    int maxChars = 30;
    iconPlace icon = iconPlace::leftSquare;
};

class jSearchFieldLookAndFeel : public juce::LookAndFeel_V4
{
public:
    jSearchFieldLookAndFeel(jSimpleArchive* archive, juce::Colour background, jSearchFieldStyle::iconPlace place);
    void fillTextEditorBackground(juce::Graphics& g, int w, int h, juce::TextEditor&) override;
    void drawTextEditorOutline(juce::Graphics&, int, int, juce::TextEditor&) override {}
    std::unique_ptr<juce::Drawable> icon;   // null when the archive has no search icon

private:
    juce::Colour background;
    jSearchFieldStyle::iconPlace place;
};

class jSearchField : public juce::TextEditor
{
public:
    // A null archive takes the program's GUI archive (its scale and images).
    jSearchField(jSimpleArchive* archive, const jSearchFieldStyle& style);
    ~jSearchField() override;
    void resized() override;
    juce::DrawableButton& getClearButton() { return clear; }
    jSearchFieldLookAndFeel& getSearchLookAndFeel() { return lookAndFeel; }
    float getGuiScale() const { return scale; }

private:
    float scale = 1.0f;
    jSearchFieldLookAndFeel lookAndFeel;
    juce::DrawableButton clear { "cancelSearch", juce::DrawableButton::ImageFitted };
};

// The archive's SVG drawing of that name, or null.
std::unique_ptr<juce::Drawable> loadArchiveSvg(jSimpleArchive* archive, const juce::String& entry);
