// The module view's GUI customisation and its module-preset chooser.
#include "common/archive/attention.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/editor/jEngineGUI.h"
#include "common/editor/moduleview.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include "common/engine/modulepreset.h"
#include "common/presets/jPresetManager.h"
#include "common/ui/controls/contextmenu.h"
#include <juce_gui_extra/juce_gui_extra.h>

namespace
{
// A picture may be exactly this wide or exactly twice as wide; nothing in between is accepted. The
// height below counts only in the companion program.
constexpr int requiredWidth = 750;
constexpr int requiredHeightCompanion = 540;

// What "Repeat previous GUI customization" applies again; lives for the process.
struct rememberedCustomization
{
    // An empty text means there is nothing to repeat for that part. The matching ForAll flag has a
    // meaning only while its text is filled.
    juce::String backgroundFile;
    bool backgroundForAll = false;
    juce::String knob;
    bool knobForAll = false;
    juce::String knobBackground;
    // Alpha 0 stands for no colour remembered, so a fully transparent choice is never repeated.
    juce::Colour colour { 0x00000000u };
    // Only the starting folder of the next picture search. It is not a customization, so
    // forgetting leaves it alone.
    juce::File imageFolder;
};

rememberedCustomization& remembered()
{
    // One record shared by every module view, which is how a choice made on one module can be
    // repeated on another. It has no lock, so it relies on the views staying on the message
    // thread.
    static rememberedCustomization r;
    return r;
}

// Whole entry names left out of the knob menu even when their size would fit. They are compared
// without regard to case.
const juce::StringArray unofferedKnobs { "quarnet variant_jcontrolfilmstrip_thumbnail.png",
                                         "flipswitch 3cm_jcontrolfilmstrip_thumbnail.png",
                                         "flipswitch 2cm_jcontrolfilmstrip_thumbnail.png",
                                         "ad30tc flipswitch_jcontrolfilmstrip_thumbnail.png",
                                         "orvund nimbrel switch_jcontrolfilmstrip_thumbnail.png" };

// Wraps an image for a menu item, which takes ownership of the drawable. A side of 0 or an invalid
// image skips the scaling and passes the image on as it is.
std::unique_ptr<juce::Drawable> drawableOf(const juce::Image& image, int side)
{
    auto d = std::make_unique<juce::DrawableImage>();
    d->setImage(image.isValid() && side > 0 ? scaleImageToFit(image, side, side) : image);
    return d;
}

// Every pixel white at its own alpha.
juce::Image whiteByAlpha(juce::Image image)
{
    if (! image.isValid())
        return image;
    // The conversion guarantees an alpha channel to read and write. An image that is already ARGB
    // comes back sharing its pixels, so the copy below is needed to keep other holders of the
    // picture from turning white too.
    image = image.convertedToFormat(juce::Image::ARGB);
    image.duplicateIfShared();
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt(x, y, juce::Colours::white.withAlpha(image.getPixelAt(x, y).getAlpha()));
    return image;
}

// A colour with a checkerboard behind it and its hexadecimal text.
class ColourEditorComponent : public juce::Component, public juce::ChangeListener
{
public:
    explicit ColourEditorComponent(juce::Colour c) : colour(c) {}
    virtual void setColour(juce::Colour c)
    {
        colour = c;
        repaint();
    }
    virtual void resetToDefault() { setColour({}); }
    virtual juce::Colour getColour() const { return colour; }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xFF808080u));
        const auto inner = getLocalBounds().reduced(2).withSizeKeepingCentre(juce::jmax(0, getWidth() - 4),
                                                                             juce::jmax(0, getHeight() - 4));
        // Both checker shades are blended with the colour, so the pattern shows through in
        // proportion to its transparency and vanishes when it is opaque.
        g.fillCheckerBoard(inner.toFloat(), 10.0f, 10.0f, juce::Colours::white.overlaidWith(colour),
                           juce::Colour(0xFFDDDDDDu).overlaidWith(colour));
        // The contrast is taken against the colour as it looks over white, because a nearly
        // transparent dark colour appears light on screen and needs dark text.
        g.setColour(juce::Colours::white.overlaidWith(colour).contrasting());
        g.setFont(0.6f * (float) getHeight());
        g.drawText(colour.toDisplayString(true), juce::Rectangle<int>(2, 1, getWidth() - 4, getHeight() - 1),
                   juce::Justification::centred, false);
    }
    void mouseDown(const juce::MouseEvent& e) override
    {
        juce::PopupMenu menu;
        auto selector = std::make_shared<juce::ColourSelector>(
            juce::ColourSelector::showAlphaChannel | juce::ColourSelector::showColourAtTop
                | juce::ColourSelector::showSliders | juce::ColourSelector::showColourspace,
            4, 7);
        selector->setName("Colour");
        selector->setCurrentColour(colour);
        selector->addChangeListener(this);
        selector->setSize(300, 400);
        // The menu only refers to the selector and does not own it. The false keeps a click inside
        // the selector from counting as choosing the item, which would close the menu during the
        // first adjustment.
        menu.addCustomItem(1234, *selector, 300, 400, false, nullptr, "Colour");
        // The selector lives until the menu has closed.
        menu.showMenuAsync(menuOptionsAt(*this, e.getPosition()), [selector](int) {});
    }
    void changeListenerCallback(juce::ChangeBroadcaster* source) override
    {
        if (auto* s = dynamic_cast<juce::ColourSelector*>(source))
            setColour(s->getCurrentColour());
    }

private:
    juce::Colour colour;
};
}   // namespace

// Both hooks are empty unless somebody sets them; their callers then fall back to the preset
// manager's import and to the GUI archive.
std::function<juce::String(const juce::File&)> jModuleGUI::imageImporter;
std::function<jSimpleArchive*()> jModuleGUI::knobArchive;

bool jModuleGUI::backgroundImageFits(int width, int height)
{
    // Tarnwick asks no height (any height at the single or the double width); the
    // companion program's views are 540 high.
    if (! isCompanionProgram())
        return width == requiredWidth || width == 2 * requiredWidth;
    // The tolerances are exclusive: a width of 750 takes heights from 521 to 559, and a width of
    // 1500 takes 1041 to 1119. An image that failed to load has width 0 and fails in either
    // program.
    return (width == requiredWidth && std::abs(height - requiredHeightCompanion) < 20)
           || (width == 2 * requiredWidth && std::abs(height - 2 * requiredHeightCompanion) < 40);
}

bool jModuleGUI::knobThumbnailOffered(int width, int height, int knobSize)
{
    // Only square thumbnails within one pixel of the knob size pass. For a knob size of 64 that
    // means 63x63, 64x64 and 65x65, while 64x65 is refused.
    return width == height && std::abs(width - knobSize) <= 1;
}

juce::String jModuleGUI::colourText(juce::Colour c)
{
    // The ARGB value is unsigned, so widening it to 64 bits keeps opaque colours positive.
    // 0xFF102030 gives "ff102030" and 0x00102030 gives "102030"; editTextAndVectorColour reads
    // both back to the same value.
    return juce::String::toHexString((juce::int64) c.getARGB()).toLowerCase();
}

juce::String jModuleGUI::modulePresetFolderName(const juce::String& name)
{
    // The seven characters dropped are the suffix with its leading space, so "Amp Player" shares
    // the folder "Amp" with the module "Amp". A name that is just "Player" stays whole.
    return name.endsWithIgnoreCase(" Player") ? name.dropLastCharacters(7) : name;
}

juce::File jModuleGUI::modulePresetFolder(const juce::String& displayName)
{
    return juce::File(getSharedFolderPath())
        .getChildFile("module presets")
        .getChildFile(modulePresetFolderName(displayName));
}

bool jModuleGUI::hasRememberedCustomization()
{
    const auto& r = remembered();
    return r.backgroundFile.isNotEmpty() || r.knob.isNotEmpty() || r.knobBackground.isNotEmpty()
           || r.colour.getAlpha() != 0;
}

void jModuleGUI::forgetGuiCustomization()
{
    auto& r = remembered();
    r.backgroundFile = {};
    r.knob = {};
    r.knobBackground = {};
    r.colour = juce::Colour(0x00000000u);
}

// Builds the setting name under which a choice is stored. With forAllViews a pedal view and prefix
// "cb_" give "cb_gui_pedal.xml", while amp and rack views share "cb_gui_rack.xml". Otherwise the
// key ends in this view's own skin file, so other skins of the module are unaffected.
juce::String jModuleGUI::skinKey(const juce::String& prefix, bool forAllViews) const
{
    return prefix + (forAllViews ? (viewKind == 0 ? "gui_pedal.xml" : "gui_rack.xml") : skinFile);
}

void jModuleGUI::requestRebuild()
{
    // The message is posted, not handled on the spot, so the calling method finishes before the
    // editor rebuilds the strip and this view with it. Kinds 0, 1 and 2 send 1001, 1002 and 1003,
    // which the editor must keep in step with.
    if (mainEditor != nullptr)
        mainEditor->postCommandMessage(1001 + viewKind);
}

void jModuleGUI::customizeBackgroundImage(bool forAllViews, bool refresh)
{
    const auto text = "The background image & knobs of the \"" + module->getModuleName()
                      + "\" module type can be replaced by you, and the customization is stored in this programs "
                        "Preset Manager database. Please note that in case of reinstalling this program, the "
                        "customization is likely to be lost, since the image is stored in the Preset Manager and not "
                        "in the DAW.\n\n"
                      + (forAllViews ? "For additional customization of different views of this module, please "
                                       "continue customizing using the context menu.\n\n"
                                     : "This will only customize the particular view currently displayed.\n\n")
                      + "\n\nNow, please select a *.jpg background image with "
                      + (isCompanionProgram() ? "750x540 pixels size." : "750 pixels width.");
    // The question and the file chooser both answer later, when the view may already be gone. Each
    // callback therefore tests this pointer before touching a member.
    juce::Component::SafePointer<jModuleGUI> self(this);
    showAttentionQuestion(text, "Pick image...", "Cancel", {}, [self, forAllViews, refresh](bool pick) {
        if (! pick || self == nullptr)
            return;
        auto& r = remembered();
        // Without an earlier choice the search starts in the user's documents; afterwards it
        // starts in the folder of the last picture picked.
        if (r.imageFolder == juce::File())
            r.imageFolder = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
        self->fileBrowser.browse(self->parentComponent, "Images", {}, "*.jpg", false, r.imageFolder.getFullPathName(),
                                 [self, forAllViews, refresh](const juce::String& path) {
                                     if (self != nullptr && path.isNotEmpty())
                                         self->applyBackgroundImage(juce::File(path), forAllViews, refresh);
                                 });
    });
}

bool jModuleGUI::applyBackgroundImage(const juce::File& picture, bool forAllViews, bool refresh)
{
    auto& r = remembered();
    // Stored before the size check, so after a refused picture the next search opens in the same
    // folder again.
    r.imageFolder = picture.getParentDirectory();
    const auto image = loadImageFileAsSoftwareARGB(picture.getFullPathName());
    if (! backgroundImageFits(image.getWidth(), image.getHeight()))
    {
        showAttentionBox(isCompanionProgram()
                             ? "The image dimensions are unsuitable. Please use an image with dimensions "
                                   + juce::String(requiredWidth) + "x" + juce::String(requiredHeightCompanion)
                                   + " pixels."
                             : "The image dimensions are unsuitable. Please use an image with width "
                                   + juce::String(requiredWidth) + " pixels.");
        return false;
    }
    // The setting holds the name returned by the import, not the path of the user's file. The path
    // is kept only in the remembered record, for importing again on repeat.
    const auto name = imageImporter ? imageImporter(picture) : getPresetManager().importCustomizationImage(picture);
    r.backgroundFile = picture.getFullPathName();
    r.backgroundForAll = forAllViews;
    if (name.isEmpty())
    {
        showAttentionBox("Background could not be saved.");
        return false;
    }
    module->setSetting(skinKey("cb_", forAllViews), name);
    if (refresh)
        requestRebuild();
    return true;
}

void jModuleGUI::customizeKnobs(bool forAllViews, bool refresh)
{
    auto* gui = knobArchive ? knobArchive() : getGuiArchive();
    // Without a knob width to compare with, or without an archive, no thumbnail can be offered.
    // The call then acts like the delete entry and removes the stored knob.
    if (widestKnobWidth <= 0 || gui == nullptr)
    {
        applyKnob({}, forAllViews, refresh);
        return;
    }
    juce::StringArray thumbs;
    gui->findEntries("*_jcontrolfilmstrip_thumbnail.png", thumbs, false);
    for (const auto& skip : unofferedKnobs)
        thumbs.removeString(skip, true);
    juce::PopupMenu menu;
    // Id 1 is the delete entry and 0 is what a dismissed menu returns, so the pictures start at 2.
    menu.addItem(juce::PopupMenu::Item().setID(1).setImage(drawableOf(gui->loadImage("icon_delete_discrete.png"), 32)));
    juce::StringArray names;
    for (int i = 0; i < thumbs.size(); ++i)
    {
        const auto thumb = gui->loadImage(thumbs[i]);
        // The id comes from the position in the whole list, not from the number of items shown. If
        // thumbnail 0 is skipped and 1 fits, the item gets id 3 and the callback finds thumbs[1];
        // numbering only the shown items would pick the wrong knob.
        if (knobThumbnailOffered(thumb.getWidth(), thumb.getHeight(), widestKnobWidth))
            menu.addItem(juce::PopupMenu::Item().setID(i + 2).setImage(drawableOf(thumb, 48)));
    }
    juce::Component::SafePointer<jModuleGUI> self(this);
    // The list is copied into the callback because this method has returned by the time the user
    // chooses.
    menu.showMenuAsync(menuOptionsAt(*this, menuPoint).withMinimumNumColumns(3).withStandardItemHeight(48),
                       [self, thumbs, forAllViews, refresh](int id) {
                           if (self == nullptr || id == 0)
                               return;
                           // The stored name is the part before the film strip suffix:
                           // "big_jcontrolfilmstrip_thumbnail.png" becomes "big". The delete entry
                           // yields an empty name, which applyKnob takes as removal.
                           const auto knob =
                               id >= 2 ? thumbs[id - 2].upToFirstOccurrenceOf("_jcontrolfilmstrip", false, false)
                                       : juce::String();
                           self->applyKnob(knob, forAllViews, refresh);
                       });
}

void jModuleGUI::applyKnob(const juce::String& knob, bool forAllViews, bool refresh)
{
    // Records which knob was the widest when the choice was made, next to the replacement itself.
    // repeatGuiCustomization writes the same pair.
    module->setSetting("ck_from", widestKnobName);
    const auto key = skinKey("ck_", forAllViews);
    if (knob.isEmpty())
        module->removeSettingsMatching(key);
    else
        module->setSetting(key, knob);
    // A removal is remembered as an empty name, so repeating on another module skips the knob and
    // does not delete that module's own.
    remembered().knob = knob;
    remembered().knobForAll = forAllViews;
    if (refresh)
        requestRebuild();
}

void jModuleGUI::customizeKnobsBackground(bool, bool refresh)
{
    auto* gui = knobArchive ? knobArchive() : getGuiArchive();
    if (gui == nullptr)
        return;
    juce::StringArray backgrounds;
    gui->findEntries("*.bg.png", backgrounds, false);
    juce::PopupMenu menu;
    menu.addItem(juce::PopupMenu::Item().setID(1).setImage(drawableOf(gui->loadImage("icon_delete_discrete.png"), 0)));
    // The backgrounds are shown as white shapes, keeping only their transparency. This affects the
    // menu picture alone; the stored value is the entry name.
    for (int i = 0; i < backgrounds.size(); ++i)
        menu.addItem(juce::PopupMenu::Item().setID(i + 2).setImage(
            drawableOf(whiteByAlpha(gui->loadImage(backgrounds[i])), 64)));
    juce::Component::SafePointer<jModuleGUI> self(this);
    menu.showMenuAsync(menuOptionsAt(*this, menuPoint).withMinimumNumColumns(3).withStandardItemHeight(48),
                       [self, backgrounds, refresh](int id) {
                           // Dismissing also clears the knob background.
                           if (self != nullptr)
                               self->applyKnobBackground(id >= 2 ? backgrounds[id - 2] : juce::String(), refresh);
                       });
}

void jModuleGUI::applyKnobBackground(const juce::String& background, bool refresh)
{
    // The key carries no skin file, so one knob background holds for the module whatever view is
    // shown.
    if (background.isEmpty())
        module->removeSettingsMatching("ck_back");
    else
        module->setSetting("ck_back", background);
    remembered().knobBackground = background;
    if (refresh)
        requestRebuild();
}

void jModuleGUI::editTextAndVectorColour()
{
    const auto stored = module->getValue("text_and_vector_colour");
    // A missing or non-text value counts as unset and the editor starts from opaque black.
    auto text = stored.isString() ? stored.toString() : juce::String();
    if (text.isEmpty())
        text = "0xff000000";
    // The hex parser passes over the "x", so text with the 0x prefix and the bare digits written
    // by colourText both work.
    const auto start = juce::Colour((juce::uint32) text.getHexValue64());
    auto editor = std::make_shared<ColourEditorComponent>(start);
    editor->setSize(64, 32);
    juce::PopupMenu menu;
    menu.addCustomItem(455, *editor, 96, 48, false, nullptr, "Colour");
    juce::Component::SafePointer<jModuleGUI> self(this);
    // The callback shares ownership of the editor, which the menu only refers to. The item id is
    // ignored: however the menu closes, the editor's current colour is handed on, and applyColour
    // decides whether anything changed.
    menu.showMenuAsync(menuOptionsAt(*this, menuPoint), [self, editor, start](int) {
        if (self != nullptr)
            self->applyColour(start, editor->getColour());
    });
}

void jModuleGUI::applyColour(juce::Colour start, juce::Colour chosen)
{
    // Remembered even when unchanged, so opening the editor and closing it again is enough to
    // carry this module's colour to another one. The early return then avoids a needless setting
    // and rebuild.
    remembered().colour = chosen;
    if (chosen == start)
        return;
    module->setSetting("text_and_vector_colour", colourText(chosen));
    requestRebuild();
}

// Applies the remembered parts to this view's module, skipping those that are empty. Keys are
// formed from this view's kind and skin file, so a choice made for a single view elsewhere lands
// on the skin shown here. The settings are written directly, with one rebuild at the end instead
// of one for each part.
void jModuleGUI::repeatGuiCustomization()
{
    const auto& r = remembered();
    if (r.backgroundFile.isNotEmpty())
    {
        const juce::File picture(r.backgroundFile);
        // The picture is imported afresh from the user's file. If that yields no name, for
        // instance because the file has since moved, the background is left as it was and the
        // other parts still apply.
        const auto name = imageImporter ? imageImporter(picture) : getPresetManager().importCustomizationImage(picture);
        if (name.isNotEmpty())
            module->setSetting(skinKey("cb_", r.backgroundForAll), name);
    }
    if (r.knob.isNotEmpty())
    {
        module->setSetting("ck_from", widestKnobName);
        module->setSetting(skinKey("ck_", r.knobForAll), r.knob);
    }
    if (r.knobBackground.isNotEmpty())
        module->setSetting("ck_back", r.knobBackground);
    if (r.colour.getAlpha() != 0)
        module->setSetting("text_and_vector_colour", colourText(r.colour));
    requestRebuild();
}

void jModuleGUI::openModulePresetBrowser(bool save)
{
    const auto folder = modulePresetFolder(module->getModuleName());
    // The folder is created on first use, for loading as well as saving, so that the chooser has a
    // place to open.
    if (! folder.isDirectory())
        if (const auto result = folder.createDirectory(); result.failed())
        {
            showNotification("Could not create folder for module presets.\n" + result.getErrorMessage());
            return;
        }
    juce::Component::SafePointer<jModuleGUI> self(this);
    fileBrowser.browse(parentComponent, "Module presets", ".dovmodule", "*.*", save, folder.getFullPathName(),
                       [self, save](const juce::String& path) {
                           // An empty path means the chooser was cancelled. The engine is tested
                           // here once for both branches, as the later load uses it without
                           // another test.
                           if (self == nullptr || self->engine == nullptr || path.isEmpty())
                               return;
                           if (save)
                           {
                               if (! self->engine->saveModulePreset(self->module, juce::File(path)))
                                   self->showNotification("Could not save the module preset.");
                               return;
                           }
                           // Loading replaces the module and this view, whose chooser is calling:
                           // it runs once the chooser has returned, while the view still exists.
                           juce::MessageManager::callAsync([self, path] {
                               // Between posting and running, the view may have closed or the
                               // module may have left the chain, so both are checked again. The
                               // view must come first, since the engine and module are read
                               // through it.
                               if (self != nullptr && self->engine->containsModule(self->module))
                                   modulePresets::loadModulePreset(*self->engine, self->module, juce::File(path));
                           });
                       });
}
