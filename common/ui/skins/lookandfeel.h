#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

// The program's one look-and-feel: the dark framework scheme with the product's
// palette. Installed as the process default by the first processor or the
// standalone program, whichever comes first, and never deleted.
namespace tarnwickPalette
{
constexpr juce::uint32 text = 0xFFB7B7B7;
constexpr juce::uint32 highlight = 0xFF08D8B0;
constexpr juce::uint32 highlightDark = 0xFF06725C;
constexpr juce::uint32 control = 0xFF393B40;
constexpr juce::uint32 overlay = 0xFF222226;
constexpr juce::uint32 background = 0xFF13131C;
constexpr juce::uint32 highlightHalf = 0x8008D8B0;
}   // namespace tarnwickPalette

class lookAndFeelTarnwick : public juce::LookAndFeel_V4
{
public:
    lookAndFeelTarnwick();

    // The desktop's scale factor as it stood when the last instance was made.
    static float getDesktopScale();

    juce::Colour accentColour { 0xFFFEBF3A };
    juce::Colour panelColour { 0xFF191615 };
    juce::Colour accentSoftColour, accentSoftHalfColour;
    juce::Colour selectedTextColour { 0xFFFFFFFF };
    float guiScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE(lookAndFeelTarnwick)
};

// Makes a lookAndFeelTarnwick the framework's default unless it already is one.
void installTarnwickLookAndFeel();
// The instance installTarnwickLookAndFeel made (null before it and after the framework's shutdown).
extern lookAndFeelTarnwick* processLookAndFeel;
// The default look-and-feel when it is ours, else null.
lookAndFeelTarnwick* getTarnwickLookAndFeel();
