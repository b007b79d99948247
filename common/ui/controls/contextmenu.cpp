// The context menu of a skinned control: value entry, host automation and MIDI
// mapping. Shown asynchronously; the choice is applied when the menu closes.
#include "common/archive/guiscale.h"
#include "common/ui/controls/contextmenu.h"
#include "common/ui/controls/jBubbleMessageComponent.h"

#include <cmath>

namespace
{
// One flag for the controls together, not one per control: while a menu is up, openContextMenu
// returns at once for any other control too.
bool menuOpen = false;

const char* const helpText =
    "To enable host automation of a GUI control, please associate it with any of the predefined \"names\", and use "
    "the same automation name inside the host.\n\nTo enable midi automation, select \"Create...\" and follow the "
    "instructions.";
}   // namespace

// The base class gets false, so a click on the row does not close the menu; only triggerMenuItem
// in the key handlers does. The target is read here, so it must already hold the starting value,
// and it must outlive the row.
TEcustomcomponent::TEcustomcomponent(float l, float h, float* t, float guiScale, const juce::String& loText,
                                     const juce::String& hiText, const juce::String& valueText)
    : juce::PopupMenu::CustomComponent(false), lo(l), hi(h), pending(*t), initial(*t), target(t)
{
    if (loText.isNotEmpty() && hiText.isNotEmpty())
        label = "Set value (" + loText + " to " + hiText + "):";
    else
        label = "Set value (" + juce::String(lo) + " - " + juce::String(hi) + "):";
    fieldFontHeight = 12.0f * guiScale;
    menuScale = guiScale;
    // the type before the text, which keeps the type it is set in
    editor.setFont(juce::Font(fieldFontHeight));
    // Set without a notification, so pending keeps the exact starting value and not the possibly
    // rounded text. Return without an edit then loses no precision.
    editor.setText(valueText.isNotEmpty() ? valueText : juce::String(*t), false);
    editor.setJustification(juce::Justification::centred);
    editor.setInputRestrictions(10, "+-0123456789.");
    editor.addListener(this);
    addAndMakeVisible(editor);
}

// Gets the scale factor by asking the look-and-feel for the item's height twice, without and with
// a target component. With heights of 20 and 30, a 15 high menu font becomes 22.5.
juce::Font TEcustomcomponent::labelFont()
{
    // the look-and-feel sizes a menu item for the component the menu is shown for: the row stands
    // for its control by its scale
    setGuiScaling(this, menuScale);
    auto& lf = getLookAndFeel();
    int w = 0, plain = 0, scaled = 0;
    lf.getIdealPopupMenuItemSize(label, false, -1, w, plain);
    lf.getIdealPopupMenuItemSizeWithOptions(label, false, -1, w, scaled,
                                            juce::PopupMenu::Options().withTargetComponent(this));
    auto font = lf.getPopupMenuFont();
    // Guards the division against a zero height, and only ever enlarges: a look-and-feel that
    // ignores the target component leaves the font as it is.
    if (plain > 0 && scaled > plain)
        font.setHeight(font.getHeight() * (float) scaled / (float) plain);
    return font;
}

void TEcustomcomponent::getIdealSize(int& width, int& height)
{
    // a standard item's height for the label's type
    height = juce::roundToInt(labelFont().getHeight() * 1.3f);
    // the whole label, then the field: a fixed width cut the range off
    const int labelNeeds = (int) std::ceil(labelFont().getStringWidthFloat(label)) + 4;
    // The sum mirrors the layout in resized() and must change with it. At scale 1, a row 20 high
    // with a label needing 124 gives 25 + 124 + 72 = 221, which beats the minimum of 176.
    width = juce::jmax((int) (176.0f * menuScale), (int) (height * 1.25) + labelNeeds + (int) (72.0f * menuScale));
}

void TEcustomcomponent::resized()
{
    // The field is 64 wide with 4 free on its right; the label stops 72 from the edge, which
    // leaves 4 between them. In a row of 221 by 20 the label spans 25 to 149 and the field 153 to
    // 217.
    editor.setBounds(getWidth() - (int) (68.0f * menuScale), 0, (int) (64.0f * menuScale), getHeight());
    // the value shows whole inside the field's border and top indent
    const auto room =
        (float) (editor.getBorder().subtractedFrom(editor.getLocalBounds()).getHeight() - editor.getTopIndent());
    const juce::Font font(juce::jmax(6.0f, juce::jmin(fieldFontHeight, room)));
    if (font.getHeight() != editor.getFont().getHeight())
    {
        // setFont alone serves text inserted later; the text already in the field needs
        // applyFontToAllText.
        editor.setFont(font);
        editor.applyFontToAllText(font);
    }
    labelX = (int) (getHeight() * 1.25);
    labelWidth = getWidth() - labelX - (int) (72.0f * menuScale);
}

void TEcustomcomponent::paint(juce::Graphics& g)
{
    auto& lf = getLookAndFeel();
    if (isItemHighlighted())
    {
        g.setColour(lf.findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(1, 1, editor.getWidth() - 4, getHeight() - 2);
        g.setColour(lf.findColour(juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour(lf.findColour(juce::PopupMenu::textColourId));
    }
    g.setFont(labelFont());
    g.drawFittedText(label, labelX, 0, labelWidth, getHeight(), juce::Justification::centredLeft, 1, 0.5f);
}

// Edits change only pending, and the target waits for Return. An empty field reads as 0.
void TEcustomcomponent::textEditorTextChanged(juce::TextEditor&)
{
    pending = (float) editor.getText().getDoubleValue();
}

void TEcustomcomponent::textEditorReturnKeyPressed(juce::TextEditor&)
{
    // The ends are put in order first because a range may run downwards: with lo 10 and hi 0, an
    // entry of 12 becomes 10.
    const float clamped = juce::jlimit(juce::jmin(lo, hi), juce::jmax(lo, hi), pending);
    if (clamped != pending)
        editor.setText(juce::String(clamped), false);
    pending = clamped;
    *target = pending;
    // Closes the menu with this row's id, after which applyContextMenuResult reads the target, so
    // the value must be written before this call.
    triggerMenuItem();
}

// Puts the starting value back, but still ends the menu with the row's id and not with 0, so that
// value goes through applyContextMenuResult like an entered one.
void TEcustomcomponent::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    *target = initial;
    triggerMenuItem();
}

bool jControl::isContextMenuOpen()
{
    return menuOpen;
}

// The item ids are the contract with applyContextMenuResult: 1, 2, 3 and 5 are fixed commands, and
// 1000 upwards carry an index into the automation names. Dropping the old menuValue first keeps an
// earlier entry from being applied.
juce::PopupMenu jControl::buildContextMenu()
{
    juce::PopupMenu menu;
    menuValue.reset();
    if (listener == nullptr || automationListener == nullptr)
        return menu;

    auto& e = entries[0];
    if (isContinuous() && e.value.isDouble())
    {
        // The tooltip range wins when its ends differ. These ends are kept in members because
        // applyContextMenuResult needs the same ones to map the entry back to the control's range.
        menuLo = (float) (e.tipMin != e.tipMax ? e.tipMin : e.min);
        menuHi = (float) (e.tipMin != e.tipMax ? e.tipMax : e.max);
        menuValue = std::make_shared<float>((float) tooltipDisplayValue());
        menu.addCustomItem(5,
                           std::make_unique<TEcustomcomponent>(
                               menuLo, menuHi, menuValue.get(), (float) getGuiScale(), formatShownValue(menuLo, true),
                               formatShownValue(menuHi, true), formatShownValue(*menuValue, false)),
                           nullptr, "Set value");
        menu.addSeparator();
    }

    if (automationListener->offersHostAutomation())
    {
        const auto answer = listener->query("get automation type", e.mapName, {}, {});
        // An answer that is not an integer counts as no mapping: -1 disables the remove item and
        // ticks no name, while 0 is a valid type.
        const int current = answer.isInt() || answer.isInt64() ? (int) answer : -1;
        juce::PopupMenu host;
        host.addItem(1, "Remove automation name mapping", current >= 0);
        host.addSeparator();
        const auto names = automationListener->getAutomationTypeNames();
        for (int i = 0; i < names.size(); ++i)
            host.addItem(1000 + i, "\"" + names[i] + "\"", true, i == current);
        menu.addSubMenu("Host automation mapping...", host);
        menu.addSeparator();
    }

    if ((int) listener->query("jControl", "midi_mapping_enabled", {}, {}) == 1)
    {
        // An empty string means unmapped. Remove and create are enabled in opposite cases, so an
        // existing mapping has to be removed before another is created.
        const auto s = listener->query("get midi automation string", e.mapName, {}, {}).toString();
        juce::PopupMenu midi;
        if (s.isNotEmpty())
            midi.addItem(2, "Remove midi mapping for this control: " + s, true);
        else
            midi.addItem(2, "Remove midi mapping for this control", false);
        midi.addSeparator();
        midi.addItem(3, "Create midi mapping for this control", s.isEmpty());
        menu.addSubMenu("MIDI mapping...", midi);
    }
    return menu;
}

juce::PopupMenu::Options menuOptionsAt(juce::Component& owner, juce::Point<int> local)
{
    const auto screen = owner.localPointToGlobal(local);
    // The order matters: withTargetComponent also sets the target area to the owner's bounds,
    // which the one-pixel area then replaces.
    return juce::PopupMenu::Options().withTargetComponent(&owner).withTargetScreenArea({ screen.x, screen.y, 1, 1 });
}

juce::PopupMenu::Options menuOptionsAtPointer(juce::Component& owner)
{
    return menuOptionsAt(owner, owner.getMouseXYRelative());
}

void jControl::openContextMenu(juce::Point<int> at)
{
    if (menuOpen)
        return;
    menuOpen = true;
    if (listener == nullptr || automationListener == nullptr)
    {
        // Without this reset no control could open a menu again.
        menuOpen = false;
        return;
    }
    showHelpBubble(helpText, at);
    auto menu = buildContextMenu();
    juce::Component::SafePointer<jControl> self(this);
    // The row writes through its pointer while the menu is up, also if the control goes.
    menu.showMenuAsync(menuOptionsAt(*this, at), [self, keep = menuValue](int result) {
        // Cleared before the check on self, since the flag must drop even when the control is
        // gone.
        menuOpen = false;
        if (self != nullptr)
        {
            self->dismissBubble();
            self->applyContextMenuResult(result);
        }
    });
}

void jControl::applyContextMenuResult(int result)
{
    auto& e = entries[0];
    const auto name = e.mapName;
    // 0 means the menu was dismissed without a choice.
    if (result == 0 || listener == nullptr)
        return;
    if (result == 5 && menuValue != nullptr)
    {
        const float d = *menuValue;
        // Position of the entry within the shown range, 0 to 1; equal ends give 0 instead of a
        // division by zero.
        float n = menuHi != menuLo ? (d - menuLo) / (menuHi - menuLo) : 0.0f;
        const float k = (float) e.logCoeff;
        // Bends the linear position along an exponential curve that keeps 0 and 1 fixed. With k =
        // 2, an entry of 5 in a shown range of 0 to 10 gives n = 0.5, then 1.718 / 6.389 = 0.269,
        // so a control running from 0 to 100 is set to about 26.9. A k near 0 is skipped, as the
        // divisor would vanish.
        if (! floatTooltipIsLog && k >= 0.01f)
            n = juce::jlimit(0.0f, 1.0f, (std::exp(k * n) - 1.0f) / (std::exp(k) - 1.0f));
        e.value = e.min + (e.max - e.min) * (double) n;
        markChanged();
        sendMappedValue(true, 0);
    }
    else if (result >= 1000)
        listener->say("set automation type", name, result - 1000, e.value);
    else if (result == 1)
        listener->say("remove automation type", name, {}, {});
    else if (result == 2)
        listener->say("remove midi mapping", name, {}, {});
    else if (result == 3)
        listener->say("create midi mapping", name, getMidiMappingKind(), {});
}
