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
    ~lookAndFeelTarnwick() override;

    // The desktop's scale factor as it stood when the last instance was made.
    static float getDesktopScale();

    juce::Colour accentColour { 0xFFFEBF3A };
    juce::Colour panelColour { 0xFF191615 };
    juce::Colour accentSoftColour, accentSoftHalfColour;
    juce::Colour selectedTextColour { 0xFFFFFFFF };
    juce::Typeface::Ptr regularTypeface, boldTypeface, italicTypeface;
    float guiScale = 1.0f;
    // the scale of the last menu shown for a component, which its submenus (shown for none) keep
    float lastMenuScale = 0.0f;

    // typefaces and sizes
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;
    int getDefaultScrollbarWidth() override { return 12; }
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getLabelFont(juce::Label& label) override { return label.getFont(); }
    juce::Font getTextButtonFont(juce::TextButton& button, int buttonHeight) override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowTitleFont() override;
    int getAlertWindowButtonHeight() override;
    int getSliderThumbRadius(juce::Slider& slider) override;

    // widget drawing
    void drawScrollbar(juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool vertical,
                       int thumbStart, int thumbSize, bool mouseOver, bool mouseDown) override;
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted,
                              bool down) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton(juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void drawTickBox(juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool enabled,
                     bool highlighted, bool down) override;
    void drawFileBrowserRow(juce::Graphics&, int width, int height, const juce::File&, const juce::String& filename,
                            juce::Image* icon, const juce::String& sizeText, const juce::String& timeText,
                            bool isDirectory, bool selected, int index,
                            juce::DirectoryContentsDisplayComponent&) override;
    void layoutFileBrowserComponent(juce::FileBrowserComponent&, juce::DirectoryContentsDisplayComponent*,
                                    juce::FilePreviewComponent*, juce::ComboBox* pathBox, juce::TextEditor* nameBox,
                                    juce::Button* upButton) override;
    void drawAlertBox(juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                      juce::TextLayout&) override;
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcut, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    // a menu shown for a component is drawn at that component's GUI scale (an editor at 2x),
    // its submenus at their menu's
    void drawPopupMenuBackgroundWithOptions(juce::Graphics&, int width, int height,
                                            const juce::PopupMenu::Options&) override;
    void drawPopupMenuItemWithOptions(juce::Graphics&, const juce::Rectangle<int>& area, bool isHighlighted,
                                      const juce::PopupMenu::Item& item, const juce::PopupMenu::Options&) override;
    void getIdealPopupMenuItemSizeWithOptions(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                              int& idealWidth, int& idealHeight,
                                              const juce::PopupMenu::Options&) override;
    float popupMenuScale(const juce::PopupMenu::Options& options);
    juce::Button* createDocumentWindowButton(int buttonType) override;
    juce::Rectangle<int> getTooltipBounds(const juce::String& text, juce::Point<int> screenPos,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics&, const juce::String& text, int width, int height) override;
    void drawGroupComponentOutline(juce::Graphics&, int width, int height, const juce::String& text,
                                   const juce::Justification&, juce::GroupComponent&) override;
    void drawLinearSliderThumb(juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                               juce::Slider&) override;
    juce::Label* createSliderTextBox(juce::Slider&) override;

    // helpers other views call
    // The panel's cached background, made again when its size changed.
    void createPanelBackground(juce::Image& slot, int width, int height, bool shadow);
    void fillPanelBackground(juce::Graphics&, int width, int height, bool shadow);
    static void drawDownArrow(juce::Graphics&, juce::Component* component, int x, int y, int width, int height);
    void drawThumbSphere(juce::Graphics&, float x, float y, float diameter, juce::Colour colour, float outline);
    // The tooltip text before the first "^" in bold, the rest after a blank line, plainer.
    juce::TextLayout layoutTooltipText(const juce::String& text, juce::Colour colour) const;

    // A title-bar button: a glass sphere in the button's colour with a shape on it.
    class GlassWindowButton : public juce::Button
    {
    public:
        GlassWindowButton(const juce::String& name, juce::Colour colour, juce::Path normal, juce::Path toggled);
        void paintButton(juce::Graphics&, bool highlighted, bool down) override;

    private:
        juce::Colour colour;
        juce::Path normalShape, toggledShape;
    };

    JUCE_DECLARE_NON_COPYABLE(lookAndFeelTarnwick)
};

// A slider's text box: ignores the wheel and dims when disabled.
class SliderLabelCompTarnwick : public juce::Label
{
public:
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    void enablementChanged() override { setAlpha(isEnabled() ? 1.0f : 0.33f); }
};

// True when the component or one of its ancestors has an affine transform.
bool hasTransformedAncestor(const juce::Component* component);

// Makes a lookAndFeelTarnwick the framework's default unless it already is one.
void installTarnwickLookAndFeel();
// The instance installTarnwickLookAndFeel made (null before it and after the framework's shutdown).
extern lookAndFeelTarnwick* processLookAndFeel;
// The default look-and-feel when it is ours, else null.
lookAndFeelTarnwick* getTarnwickLookAndFeel();
