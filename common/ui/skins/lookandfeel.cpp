/*
 * Builds the look-and-feel's colours, typefaces and control sizes, and manages the one instance
 * that serves as the framework's default. installTarnwickLookAndFeel creates an owner object,
 * whose member constructs the look-and-feel; its constructor takes over the desktop's scale, fills
 * the colour table and unpacks the compiled-in typefaces. The font and size methods then scale by
 * guiScale, by the component's own GUI scale, or by the larger of the two. At framework shutdown
 * the owner unhooks the default and clears processLookAndFeel before the instance is destroyed.
 */
#include "common/ui/skins/lookandfeel.h"
#include "common/archive/sharedfolder.h"
#include "common/archive/guiscale.h"
#include <atomic>
#include <memory>

namespace twskin::embeddedInter
{
// Each array is a zlib stream holding a serialised custom typeface; the size that goes with it
// counts compressed bytes.
extern const unsigned char regular[], bold[], italic[];
extern const size_t regularSize, boldSize, italicSize;
}   // namespace twskin::embeddedInter

namespace
{
// Stays 1 until the constructor below stores the desktop's factor. Atomic, so getDesktopScale can
// be called from another thread without a data race.
std::atomic<float> desktopScaleValue { 1.0f };

// A compressed custom-typeface stream compiled into the program.
juce::Typeface::Ptr embeddedTypeface(const unsigned char* data, size_t size)
{
    // The stream reads the array in place without copying, which works because the compiled-in
    // data lasts as long as the program.
    juce::MemoryInputStream compressed(data, size, false);
    // The false leaves ownership of the source stream here: it is a local object, so the
    // decompressor must not delete it.
    juce::GZIPDecompressorInputStream stream(&compressed, false, juce::GZIPDecompressorInputStream::zlibFormat);
    return new juce::CustomTypeface(stream);
}

// One row of the constructor's colour table: a framework colour id and a packed ARGB value, where
// 0 is fully transparent.
struct colourRow
{
    int id;
    juce::uint32 argb;
};
}   // namespace

lookAndFeelTarnwick::lookAndFeelTarnwick() : juce::LookAndFeel_V4(juce::LookAndFeel_V4::getDarkColourScheme())
{
    // The first instance records the desktop's factor and then takes it out, so
    // every view sizes itself by its own GUI scale alone.
    auto& desktop = juce::Desktop::getInstance();
    desktopScaleValue = desktop.getGlobalScaleFactor();
    desktop.setGlobalScaleFactor(1.0f);

    // the companion program draws in its blue on a warmer panel
    if (isCompanionProgram())
    {
        accentColour = juce::Colour(0xFF3D73F2);
        panelColour = juce::Colour(0xFF232120);
    }
    // The soft colours derive from accentColour, so they come after the companion program's
    // override. The table below reads panelColour and relies on the same order.
    accentSoftColour = accentColour.withMultipliedSaturation(0.8f);
    accentSoftHalfColour = accentSoftColour.withMultipliedAlpha(0.5f);

    using namespace tarnwickPalette;
    const juce::Colour t(text), hl(highlight), ctl(control), bg(background);
    const colourRow rows[] = {
        { juce::ComboBox::textColourId, text },
        { juce::ComboBox::backgroundColourId, background },
        { juce::ComboBox::arrowColourId, highlight },
        { juce::ComboBox::outlineColourId, 0 },
        { juce::ComboBox::focusedOutlineColourId, highlightDark },
        { juce::GroupComponent::outlineColourId, highlight },
        { juce::GroupComponent::textColourId, text },
        { juce::TextButton::buttonColourId, overlay },
        { juce::TextButton::buttonOnColourId, control },
        { juce::TextButton::textColourOffId, text },
        { juce::TextButton::textColourOnId, highlight },
        { juce::TooltipWindow::textColourId, t.withMultipliedBrightness(1.2f).getARGB() },
        { juce::TooltipWindow::backgroundColourId, ctl.withMultipliedBrightness(1.5f).getARGB() },
        { juce::ProgressBar::foregroundColourId,
          hl.withMultipliedBrightness(0.75f).withMultipliedSaturation(0.75f).withMultipliedAlpha(0.75f).getARGB() },
        { juce::ProgressBar::backgroundColourId, panelColour.withMultipliedAlpha(0.5f).getARGB() },
        { juce::FileSearchPathListComponent::backgroundColourId, bg.withMultipliedAlpha(0.5f).getARGB() },
        { juce::ListBox::backgroundColourId, background },
        { juce::ListBox::textColourId, text },
        { juce::ToggleButton::textColourId, text },
        { juce::TextEditor::backgroundColourId, control },
        { juce::TextEditor::textColourId, text },
        { juce::TextEditor::highlightColourId, highlightHalf },
        { juce::TextEditor::highlightedTextColourId, background },
        { juce::TextEditor::outlineColourId, 0 },
        { juce::TextEditor::focusedOutlineColourId, highlightDark },
        { juce::TextEditor::shadowColourId, bg.withMultipliedBrightness(0.33f).getARGB() },
        { juce::FileChooserDialogBox::titleTextColourId, highlight },
        { juce::TabbedComponent::backgroundColourId, background },
        { juce::AlertWindow::backgroundColourId, overlay },
        { juce::AlertWindow::outlineColourId, t.darker(0.4f).withAlpha((juce::uint8) 102).getARGB() },
        { juce::AlertWindow::textColourId, text },
        { juce::Label::textColourId, text },
        { juce::TreeView::backgroundColourId, background },
        { juce::TreeView::linesColourId, 0xFFFFFFFF },
        { juce::DirectoryContentsDisplayComponent::textColourId, text },
        { juce::PopupMenu::backgroundColourId, background },
        { juce::PopupMenu::textColourId, text },
        { juce::PopupMenu::highlightedBackgroundColourId, hl.withMultipliedAlpha(0.5f).getARGB() },
        { juce::PopupMenu::highlightedTextColourId, background },
        { juce::FileBrowserComponent::currentPathBoxBackgroundColourId, background },
        { juce::FileBrowserComponent::currentPathBoxTextColourId, text },
        { juce::FileBrowserComponent::currentPathBoxArrowColourId, text },
        { juce::FileBrowserComponent::filenameBoxBackgroundColourId, control },
        { juce::FileBrowserComponent::filenameBoxTextColourId, text },
    };
    // The base class has already applied its dark scheme, so these rows replace its values and ids
    // not listed keep theirs.
    for (const auto& row : rows)
        setColour(row.id, juce::Colour(row.argb));

    using namespace twskin::embeddedInter;
    regularTypeface = embeddedTypeface(regular, regularSize);
    boldTypeface = embeddedTypeface(bold, boldSize);
    italicTypeface = embeddedTypeface(italic, italicSize);
    setDefaultSansSerifTypeface(regularTypeface);
}

lookAndFeelTarnwick::~lookAndFeelTarnwick()
{
    // Typefaces are reference-counted: this drops the instance's own hold, and a face still used
    // elsewhere survives.
    regularTypeface = nullptr;
    boldTypeface = nullptr;
    italicTypeface = nullptr;
}

juce::Typeface::Ptr lookAndFeelTarnwick::getTypefaceForFont(const juce::Font& font)
{
    // Fonts that name a specific typeface go to the framework; the embedded faces answer for the
    // default sans-serif name.
    if (font.getTypefaceName() != juce::Font::getDefaultSansSerifFontName())
        return juce::LookAndFeel_V4::getTypefaceForFont(font);
    // Bold is tested first, so a bold italic font gets the upright bold face.
    if (font.isBold())
        return boldTypeface;
    return font.isItalic() ? italicTypeface : regularTypeface;
}

juce::Font lookAndFeelTarnwick::getComboBoxFont(juce::ComboBox& box)
{
    return juce::Font((float) box.getHeight() * 0.5f);
}

juce::Font lookAndFeelTarnwick::getPopupMenuFont()
{
    // The menu overrides that take Options raise guiScale for the length of a call, so this gives
    // the menu's own size then: 14 at scale 1, 28 at scale 2.
    return juce::Font(14.0f * guiScale);
}

juce::Font lookAndFeelTarnwick::getTextButtonFont(juce::TextButton& button, int buttonHeight)
{
    // The cap applies before scaling: a button 40 high gives 24, capped to 16, and at scale 2 the
    // font is 32.
    const float h = juce::jmin((float) buttonHeight * 0.6f, 16.0f);
    // a plug-in's editor scales itself without the program-wide scale: the larger one holds
    const float scale = juce::jmax(guiScale, (float) getGuiScaling(&button));
    // Under a transform the text is enlarged along with the component, so multiplying by the scale
    // as well would enlarge it twice.
    return juce::Font(hasTransformedAncestor(&button) ? h : h * scale);
}

juce::Font lookAndFeelTarnwick::getAlertWindowMessageFont()
{
    return juce::Font(16.0f * guiScale);
}

juce::Font lookAndFeelTarnwick::getAlertWindowTitleFont()
{
    auto font = getAlertWindowMessageFont();
    return font.withHeight(font.getHeight() * 1.25f).boldened();
}

int lookAndFeelTarnwick::getAlertWindowButtonHeight()
{
    return (int) (40.0f * guiScale);
}

int lookAndFeelTarnwick::getSliderThumbRadius(juce::Slider& slider)
{
    // Half the slider's shorter side, at most 7, plus 2: a 100 x 20 slider gives 9 at scale 1 and
    // 18 at scale 2, a 100 x 8 one gives 6.
    const int half = juce::jmin(slider.getWidth() / 2, slider.getHeight() / 2, 7);
    return (int) ((double) (half + 2) * getGuiScaling(&slider));
}

// The component itself counts as well as its parents. Null skips the loop and gives false.
bool hasTransformedAncestor(const juce::Component* component)
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (c->isTransformed())
            return true;
    return false;
}

float lookAndFeelTarnwick::getDesktopScale()
{
    return desktopScaleValue.load();
}

lookAndFeelTarnwick* processLookAndFeel = nullptr;

namespace
{
// Goes with the framework's own shutdown objects, before the desktop (made earlier), so a
// plug-in that is unloaded, or a program that ends, leaves nothing behind.
struct lookAndFeelOwner : private juce::DeletedAtShutdown
{
    std::unique_ptr<lookAndFeelTarnwick> lookAndFeel = std::make_unique<lookAndFeelTarnwick>();
    // This body runs before the unique_ptr member is destroyed, so the default is unhooked while
    // the instance still exists. A different default set in the meantime is left alone.
    ~lookAndFeelOwner() override
    {
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == lookAndFeel.get())
            juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        processLookAndFeel = nullptr;
    }
};
}   // namespace

// Follows the current default, so it gives null once another class is installed, even while
// processLookAndFeel still points to a live instance.
lookAndFeelTarnwick* getTarnwickLookAndFeel()
{
    return dynamic_cast<lookAndFeelTarnwick*>(&juce::LookAndFeel::getDefaultLookAndFeel());
}

void installTarnwickLookAndFeel()
{
    if (getTarnwickLookAndFeel() != nullptr)
        return;
    // Lives until the framework shuts down (views keep pointers to the default).
    // the desktop first, so that the framework's shutdown deletes the owner before it
    juce::Desktop::getInstance();
    // Nothing here deletes the owner: its DeletedAtShutdown base registers it, and the framework
    // deletes it at shutdown.
    auto* owner = new lookAndFeelOwner();
    processLookAndFeel = owner->lookAndFeel.get();
    juce::LookAndFeel::setDefaultLookAndFeel(processLookAndFeel);
}
