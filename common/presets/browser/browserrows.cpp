/*
 * Builds the rows of the preset browser: a skinned base row, buttons with icons, the search field,
 * and the rows for one bank and for adding banks. A row takes its parts from a skin file or,
 * failing that, from plain JUCE components, and both kinds are read and written by the same map
 * names. A bank row's buttons go through say(), which does the row's own share and sends the rest
 * to the listener as named messages. Renaming and dragging depend on two timers started in
 * mouseDown(), so the mouse handlers have to be changed together.
 */
#include "common/presets/browser/presetbrowser.h"
#include "common/archive/guiscale.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/archive/fileutil.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"

namespace
{
// Not owned. Whoever sets it keeps the store alive until it is replaced or set back to null.
jPresetManager* storeOverride = nullptr;

// Without an archive, sizes are taken at scale 1.
float archiveScale(jSimpleArchive* archive)
{
    return archive != nullptr ? (float) archive->getGuiScale() : 1.0f;
}

}   // namespace

dropTargetState& dropTarget()
{
    // Built on the first call and shared by all callers, so there is one drag state for the
    // process.
    static dropTargetState state;
    return state;
}

void setBrowserPresetStore(jPresetManager* store)
{
    storeOverride = store;
}

// Looked up at each call, so a change of store takes effect at the next use; null brings back the
// process's own store.
jPresetManager& browserPresetStore()
{
    return storeOverride != nullptr ? *storeOverride : getPresetManager();
}

// ---------------------------------------------------------------- browserRow

browserRow::browserRow(juce::Component* host, jSimpleArchive* archive) : jControlPanel(host, archive)
{
    scale = archiveScale(getArchive());
    // the skin's controls take their type size from the row's scale, the one it is laid out at
    // (a host of another scale gave 14-pixel names in 43-pixel rows)
    setGuiScaling(this, scale);
}

// The plain layout needs the row's width, so callers set their size first; a width of 0 is taken
// as 600. The return value tells which kind of row was made, and findPart() hides the difference
// afterwards.
bool browserRow::loadRowSkin(const juce::String& fileName, const juce::String& nameMap, bool foldToggle,
                             const juce::StringArray& buttonMaps, const juce::StringArray& buttonTexts)
{
    if (fileName.isNotEmpty() && getArchive() != nullptr && getArchive()->exists(fileName) && loadSkinFile(fileName))
        return true;
    const int width = getWidth() > 0 ? getWidth() : 600, height = (int) (30.0f * scale);
    // Ownership goes to plainParts under the map name, where findPart() looks the part up. A
    // second part of the same name would replace and delete the first.
    auto add = [this](const juce::String& map, std::unique_ptr<juce::Component> part, juce::Rectangle<int> at) {
        part->setBounds(at);
        addAndMakeVisible(*part);
        plainParts[map] = std::move(part);
    };
    const int buttonWidth = (int) (60.0f * scale), gap = 4;
    // The buttons are packed against the right edge. At width 600 and scale 1, two buttons give
    // 600 - 6 - 2 * 64 = 466, so they start at 466 and 530 and the label runs from 46 to 462.
    const int right = width - 6 - buttonMaps.size() * (buttonWidth + gap);
    if (foldToggle)
    {
        auto fold = std::make_unique<juce::TextButton>("+");
        fold->setClickingTogglesState(true);
        // The unique_ptr is moved into plainParts below, so the handler keeps the bare pointer. It
        // stays valid there because the button owns its own handler.
        auto* raw = fold.get();
        fold->onClick = [this, raw] {
            const int on = raw->getToggleState() ? 1 : 0;
            // The value is stored before the message goes out, so that a listener asking the row
            // during say() gets the new state.
            setRowValue("unfold", on);
            say("jControl", "unfold", on, {});
        };
        add("unfold", std::move(fold), { 4, 5, 20, juce::jmax(0, height - 10) });
    }
    auto label = std::make_unique<juce::Label>();
    label->setColour(juce::Label::textColourId, juce::Colour(0xffb7b7b7u));
    label->setFont(juce::Font(14.0f * scale));
    // Clicks on the name pass through the label to whatever lies behind it.
    label->setInterceptsMouseClicks(false, false);
    add(nameMap, std::move(label),
        { 46, (height - (int) (20 * scale)) / 2, juce::jmax(10, right - 50), (int) (20 * scale) });
    // The count comes from the maps, so a caller may pass more texts than maps, as a bank row
    // without buttons does.
    for (int i = 0; i < buttonMaps.size(); ++i)
    {
        auto b = std::make_unique<juce::TextButton>(buttonTexts[i]);
        const auto map = buttonMaps[i];
        b->onClick = [this, map] { say("jControl", map, 1, {}); };
        add(map, std::move(b), { right + i * (buttonWidth + gap), 5, buttonWidth, juce::jmax(0, height - 10) });
    }
    return false;
}

std::unique_ptr<jTextEditor> browserRow::openNameField(juce::Component* label, const juce::String& text,
                                                       juce::Colour focusedOutline)
{
    // Hidden, not deleted: closing the editor has to show the label again.
    if (label != nullptr)
        label->setVisible(false);
    auto field = std::make_unique<jTextEditor>();
    const auto at = label != nullptr ? label->getBounds() : juce::Rectangle<int>(48, 7, 100, 16);
    // as wide as the name may run, up to the first of the row's buttons right of it
    int right = at.getX() + (int) (scale * 350.0f);
    if (getWidth() > 0)
        right = juce::jmin(right, getWidth());
    for (auto* child : getChildren())
        if (child != label && child->isVisible() && child->getX() > at.getX())
            right = juce::jmin(right, child->getX() - juce::jmax(1, (int) (scale * 4.0f)));
    field->setBounds(at.getX(), at.getY() - 2, juce::jmax(0, right - at.getX()), juce::jmax(0, at.getHeight() + 4));
    field->setFont(juce::Font(scale * 14.0f));
    field->setText(text, true);
    field->setColour(juce::TextEditor::focusedOutlineColourId, focusedOutline);
    field->setColour(juce::TextEditor::textColourId, juce::Colour(0xff08d8b0u));
    field->selectAll();
    // Return and Escape reach only rows that also derive from the editor's listener class; the
    // base row itself does not.
    if (auto* l = dynamic_cast<juce::TextEditor::Listener*>(this))
        field->addListener(l);
    addAndMakeVisible(*field);
    // The focus is asked for by a posted command, since the row may not be on screen yet at this
    // point. The row's handleCommandMessage() has to pass it on to focusNameField().
    postCommandMessage(1);
    return field;
}

juce::String browserRow::nameWithoutModulesNote(const juce::String& mapName, const juce::StringArray& missing)
{
    auto text = getRowValue(mapName).toString();
    const auto note = missingModulesNote(missing);
    // The note is cut only from the very end, which is where rowNameFor() puts it.
    if (note.isNotEmpty() && text.endsWith(note))
        text = text.dropLastCharacters(note.length());
    return text;
}

void browserRow::focusNameField(jTextEditor* field, int command)
{
    if (field == nullptr)
        return;
    if (field->isShowing())
    {
        field->setWantsKeyboardFocus(true);
        field->grabKeyboardFocus();
    }
    else if (command == 1)
        postCommandMessage(2);
}

juce::Component* browserRow::findPart(const juce::String& mapName) const
{
    // A skin control wins over a plain part of the same name. Null means that the row has neither.
    if (auto* c = findControl(mapName))
        return c;
    const auto it = plainParts.find(mapName);
    return it != plainParts.end() ? it->second.get() : nullptr;
}

void browserRow::showText(const juce::String& mapName, const juce::String& text)
{
    // The text goes to three places: the row's own values, which query() answers from, the mapped
    // value, and the visible label, which is a skin label or a plain one.
    values.set(mapName, text);
    setMappedValue(mapName, text);
    // The label's own font, colour and scaling are handed back to it, so that only the text
    // changes.
    if (auto* label = dynamic_cast<jControlTextLabel*>(findControl(mapName)))
        label->setTextProperties(text, label->tpFontHeight, label->tpColour, label->tpTypeface,
                                 label->tpHorizontalScale, label->tpGuiScale);
    else if (auto* plain = dynamic_cast<juce::Label*>(findPart(mapName)))
        plain->setText(text, juce::dontSendNotification);
}

void browserRow::setRowValue(const juce::String& mapName, const juce::var& value)
{
    values.set(mapName, value);
    setMappedValue(mapName, value);
    // The button is set without a notification, so its onClick does not run and no message is
    // sent. Callers that want the listener told must call say() themselves, as mouseDoubleClick()
    // does.
    if (auto* toggle = dynamic_cast<juce::Button*>(findPart(mapName));
        toggle != nullptr && toggle->getClickingTogglesState())
        toggle->setToggleState((int) value != 0, juce::dontSendNotification);
}

juce::var browserRow::getRowValue(const juce::String& mapName)
{
    const auto v = getMappedValue(mapName);
    // The mapped value comes first; the row's own copy serves names for which there is none.
    return v.isVoid() ? values[juce::Identifier(mapName)] : v;
}

juce::var browserRow::query(const juce::String& name, const juce::var& a, const juce::var&, const juce::var&)
{
    if (name == "jControl" && a.toString().isNotEmpty())
        return values[juce::Identifier(a.toString())];
    return {};
}

void browserRow::listenToChildren()
{
    // A std::function, because the lambda has to call itself. Each component is registered singly
    // with the nested flag off; with it on, an event in a grandchild would reach the row more than
    // once. Children added after this call are not heard.
    std::function<void(juce::Component&)> walk = [&](juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            child->addMouseListener(this, false);
            walk(*child);
        }
    };
    walk(*this);
}

// ---------------------------------------------------------------- PresetOrBankButton

PresetOrBankButton::ButtonLookAndFeel::ButtonLookAndFeel(int iconType, jSimpleArchive* a, juce::Colour fill)
    : archive(a), fillColour(fill), scale(archiveScale(a))
{
    const char* names[] = { "SVG/CreateIcon.svg", "SVG/ImportIcon.svg", "SVG/SaveIcon.svg" };
    // Any other icon number leaves the icon null, and the button is then drawn as a plain rounded
    // box.
    if (iconType >= 0 && iconType < 3)
        icon = loadArchiveSvg(a != nullptr ? a : getGuiArchive(), names[iconType]);
}

void PresetOrBankButton::ButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b,
                                                                 const juce::Colour&, bool over, bool down)
{
    auto fill = fillColour;
    // Under the mouse each colour channel is divided by 1.4, which darkens the fill; alpha stays
    // as it was.
    if (over)
        fill = juce::Colour::fromFloatRGBA(fill.getFloatRed() / 1.4f, fill.getFloatGreen() / 1.4f,
                                           fill.getFloatBlue() / 1.4f, fill.getFloatAlpha());
    g.setColour(fill);
    g.fillRoundedRectangle(b.getLocalBounds().toFloat(), 4.0f * scale);
    if (icon == nullptr)
        return;
    const auto colour =
        down ? juce::Colour(0xff08d8b0u) : (over ? juce::Colour(0xff06725cu) : juce::Colour(0xff808080u));
    // The recolouring searches for the colour the icon has now, so iconColour must follow each
    // change. Were it not updated, the next call would find nothing to replace and the icon would
    // keep its old colour.
    icon->replaceColour(iconColour, colour);
    iconColour = colour;
    const float side = 0.6f * (float) b.getHeight();
    // Centres the icon in the left fifth of the button. At 200 x 30 the side is 18 and that fifth
    // is 40 wide, so the icon starts at (40 - 18) / 2 = 11.
    const float left = (juce::jmin(0.2f * (float) b.getWidth(), (float) b.getWidth()) - side) / 2.0f;
    icon->drawWithin(g, { left, ((float) b.getHeight() - side) / 2.0f, side, side }, juce::RectanglePlacement::centred,
                     1.0f);
}

juce::Font PresetOrBankButton::ButtonLookAndFeel::getTextButtonFont(juce::TextButton&, int)
{
    return juce::Font(14.0f * scale);
}

PresetOrBankButton::PresetOrBankButton(const juce::String& text, int iconType, jSimpleArchive* archive,
                                       juce::Colour fill)
    : juce::TextButton(text), lookAndFeel(iconType, archive, fill)
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    setColour(juce::TextButton::textColourOffId, juce::Colour(0xffb7b7b7u));
    setLookAndFeel(&lookAndFeel);
}

PresetOrBankButton::~PresetOrBankButton()
{
    // The look and feel is a member and dies before the TextButton base, so it is detached first;
    // JUCE expects no component to be using a look and feel when it is destroyed.
    setLookAndFeel(nullptr);
}

// ---------------------------------------------------------------- search field

namespace
{
jSearchFieldStyle presetSearchStyle()
{
    jSearchFieldStyle style;
    style.background = juce::Colours::black;
    style.emptyText = "Search";
    style.emptyTextColour = juce::Colour(0xffb7b7b7u);
    style.maxChars = 28;
    style.icon = jSearchFieldStyle::iconPlace::leftTenth;
    return style;
}
}   // namespace

PresetSearchTextEditor::PresetSearchTextEditor(jSimpleArchive* archive) : jSearchField(archive, presetSearchStyle())
{
    getSearchLookAndFeel().setColour(juce::TextEditor::textColourId, juce::Colour(0xff08d8b0u));
}

PresetSearchComponent::PresetSearchComponent(jSimpleArchive* a) : archive(a), editor(a)
{
    editor.setFont(juce::Font(archiveScale(a != nullptr ? a : getGuiArchive()) * 14.0f));
    // Typing alone does not filter. The filter is sent on Return, and emptying the field clears it
    // at once. Both handlers read the listener when they run, so it may be set after construction.
    editor.onTextChange = [this] {
        if (listener != nullptr && editor.getText().isEmpty())
            listener->say("searchfilter", juce::String(), {}, {});
    };
    editor.onReturnKey = [this] {
        if (listener != nullptr)
            listener->say("searchfilter", editor.getText(), {}, {});
    };
    addAndMakeVisible(editor);
}

void PresetSearchComponent::resized()
{
    // A quarter of the width stays free on either side and a tenth of the height above and below:
    // 400 x 30 gives an editor of 200 x 24 at (100, 3).
    const int dx = juce::roundToInt(0.25 * getWidth()), dy = juce::roundToInt(0.1 * getHeight());
    editor.setBounds(dx, dy, juce::jmax(0, getWidth() - 2 * dx), juce::jmax(0, getHeight() - 2 * dy));
}

// ---------------------------------------------------------------- bankstrip

juce::String bankstrip::rowNameFor(const bankinfo& bank)
{
    auto name = bank.getDisplayName();
    if (name.isEmpty())
        name = "Unnamed bank";
    if (name.endsWithIgnoreCase(".sa"))
        name = name.replace(".sa", "", false);
    // The note goes last, so that nameWithoutModulesNote() can take it off the end again.
    return name + missingModulesNote(bank.missingModules);
}

bankstrip::bankstrip(int w, genericlistener* l, juce::Component* host, jSimpleArchive* archive)
    : browserRow(host, archive), width(w), listener(l)
{
    // Base state for a row without skin, name label or click catcher. It replaces the scale set by
    // browserRow, which is why newbankstrip takes its height from the archive.
    scale = 1.0f;
}

bankstrip::bankstrip(const bankinfo& b, int w, genericlistener* l, bool lo, bool search, juce::Component* host,
                     jSimpleArchive* archive, bool current)
    : browserRow(host, archive), bank(b), width(w), listener(l), loadOnly(lo), searchMode(search), isCurrent(current)
{
    const int h = (int) (scale * 30.0f);
    const bool editable = ! loadOnly && isUserFolder();
    // Search mode decides first, then whether the bank may be changed. Export and delete buttons
    // exist in the plain layout only for an editable bank outside search mode.
    const auto skin =
        searchMode ? "bankstrip_searchfilter.xml" : (editable ? "bankstrip.xml" : "bankstrip_loadonly.xml");
    // Set before the skin is loaded, because the plain layout reads the width, and again at the
    // end, so the row has the caller's size whatever the skin did to it.
    setSize(w, h);
    loadRowSkin(skin, "bankname", true,
                editable && ! searchMode ? juce::StringArray("export_bank", "delete") : juce::StringArray(),
                { "Export", "Delete" });
    shownName = rowNameFor(bank);
    setRowValue("unfold", 0);
    showText("bankname", shownName);
    nameLabel = findPart("bankname");
    if (nameLabel != nullptr)
    {
        // An invisible component over the name that takes its clicks. mouseDown() compares the
        // clicked component with it to tell a click on the name from one on a button.
        nameCatcher = std::make_unique<juce::Component>();
        nameCatcher->setInterceptsMouseClicks(true, false);
        nameCatcher->setBounds(nameLabel->getBounds());
        addAndMakeVisible(*nameCatcher);
    }
    // Has to follow the creation of the catcher, or its clicks would not reach the row.
    listenToChildren();
    setSize(w, h);
}

bankstrip::~bankstrip()
{
    // A rename still open when the row goes away is kept, not dropped.
    if (renameField != nullptr)
        closeRename(true);
    chooser.reset();
}

void bankstrip::closeRename(bool keepText)
{
    if (renameField == nullptr)
        return;
    // Moved out first, so that renameField is already empty while the store and the label are
    // updated and a nested call returns at once.
    auto field = std::move(renameField);
    if (keepText)
    {
        const auto text = field->getText();
        shownName = text;
        showText("bankname", text);
        // Other banks change only the text shown in the row; nothing is written to the store for
        // them.
        if (bank.isPresetBank)
            browserPresetStore().renameBank(bank, text);
    }
    field.reset();
    if (nameLabel != nullptr)
        nameLabel->setVisible(true);
}

void bankstrip::setCurrent(bool current)
{
    if (isCurrent != current)
    {
        isCurrent = current;
        repaint();
    }
}

juce::var bankstrip::say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var&)
{
    if (name != "jControl" || listener == nullptr)
        return {};
    const auto map = a.toString();
    if (map == "unfold")
    {
        // An open rename is finished with its text before the listener hears of the folding.
        closeRename(true);
        values.set("unfold", (double) b != 0.0 ? 1 : 0);
        listener->say("refreshfoldupbank", getBankId(), (double) b != 0.0 ? 1 : 0, {});
    }
    else if (map == "delete")
    {
        // Only asks. The dialog gets this row as its listener and "delete_confirm" as the message
        // for the Delete button, so the deletion itself happens in the next branch.
        if (juce::MessageManager::existsAndIsCurrentThread() && getHost() != nullptr)
            new mindlessQuestionDialog(getHost(), this, getArchive(),
                                       "This will delete the entire bank with all its presets and there is no way to "
                                       "undo. Are you sure you want to continue?",
                                       "Delete bank", "Delete", "delete_confirm", "Cancel", {});
    }
    else if (map == "delete_confirm")
    {
        // The editor is dropped without closeRename(), whose rename would go to the bank about to
        // be deleted. With the field gone, the destructor has nothing to store either.
        renameField.reset();
        if (nameLabel != nullptr)
            nameLabel->setVisible(true);
        browserPresetStore().deleteBank(bank.location, getHost());
        listener->say("recreatebanks async", {}, {}, {});
    }
    else if (map == "export_bank" || map == "import_bank")
    {
        const bool save = map == "export_bank";
        const auto docs = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
        // Kept in a member because launchAsync() returns at once and the chooser has to live until
        // its callback.
        chooser = std::make_unique<juce::FileChooser>("Please select a bank file",
                                                      save ? docs.getChildFile(bank.getDisplayName()) : docs,
                                                      save ? "*.dovbank.sa" : "*.dov4bank.sa;*.dovbank.sa");
        const int flags = (save ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode)
                          | juce::FileBrowserComponent::canSelectFiles;
        // The row may be deleted while the file dialog is open; the pointer then turns null and
        // the result is ignored. A cancelled dialog gives an empty File and ends the same way.
        juce::Component::SafePointer<bankstrip> self(this);
        chooser->launchAsync(flags, [self, save](const juce::FileChooser& fc) {
            if (self == nullptr || fc.getResult() == juce::File() || fc.getResult().isDirectory())
                return;
            auto path = fc.getResult().getFullPathName();
            if (save)
            {
                // "Pads" becomes "Pads.dovbank.sa", while "Pads.DOVBANK.SA" stays as it is.
                if (! path.endsWithIgnoreCase(".dovbank.sa"))
                    path << ".dovbank.sa";
                self->listener->say("export_bank", self->getBankId(), path, {});
            }
            else
                self->listener->say("import_bank", path, {}, {});
        });
    }
    return {};
}

void bankstrip::startRename()
{
    // Sent before the check below, so a row that cannot be renamed sends it too.
    if (listener != nullptr)
        listener->say("cancel all editors", {}, {}, {});
    if (loadOnly || ! isUserFolder())
        return;
    renameField =
        openNameField(nameLabel, nameWithoutModulesNote("bankname", bank.missingModules), juce::Colour(0x11ffffffu));
}

void bankstrip::handleCommandMessage(int id)
{
    focusNameField(renameField.get(), id);
}

void bankstrip::textEditorReturnKeyPressed(juce::TextEditor&)
{
    closeRename(true);
}

void bankstrip::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    closeRename(false);
}

void bankstrip::setBankDrag(bool on)
{
    if (! isUserFolder() || loadOnly || listener == nullptr)
        return;
    if (on)
    {
        dragging = true;
        listener->say("dnd_bank_begin", getBankId(), juce::String(), juce::String());
    }
    else if (dragging)
    {
        dragging = false;
        listener->say("dnd_bank_execute", juce::String(), juce::String(), juce::String());
    }
}

void bankstrip::mouseEnter(const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void bankstrip::mouseExit(const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void bankstrip::mouseDown(const juce::MouseEvent& e)
{
    if (searchMode)
        return;
    // Holding the press for 444 ms starts a drag, unless it is on one of the skin's buttons.
    // mouseUp() stops the timer, so a shorter press stays a click.
    if (dynamic_cast<jControlButtonBase*>(e.eventComponent) == nullptr && ! loadOnly)
        startTimer(3, 444);
    const auto now = juce::Time::currentTimeMillis();
    if (renameField != nullptr)
        closeRename(true);
    else if (now - lastClickTime >= 600 && now - lastClickTime <= 2000
             && (e.eventComponent == this || e.eventComponent == nameCatcher.get()))
        startTimer(1, 600);
    lastClickTime = now;
}

void bankstrip::mouseDrag(const juce::MouseEvent&)
{
    if (dragging && listener != nullptr)
        listener->say("dnd_bank_drag", {}, {}, {});
}

void bankstrip::mouseUp(const juce::MouseEvent&)
{
    stopTimer(3);
    setBankDrag(false);
}

void bankstrip::mouseDoubleClick(const juce::MouseEvent&)
{
    // The presses of the double click may have started both timers. Left running, they would open
    // the name editor or begin a drag after the bank has folded.
    stopTimer(1);
    stopTimer(3);
    setBankDrag(false);
    const int next = (int) getRowValue("unfold") != 1 ? 1 : 0;
    setRowValue("unfold", next);
    say("jControl", "unfold", next, 0);
}

void bankstrip::timerCallback(int id)
{
    // A MultiTimer repeats until stopped, and both timers are meant to fire once.
    stopTimer(id);
    if (id == 1)
        startRename();
    else if (id == 3)
        setBankDrag(true);
}

void bankstrip::paint(juce::Graphics& g)
{
    // The background is painted before the skin, and the outline and dot after it, so that they
    // lie on top.
    g.setColour(juce::Colour(0xff13131cu));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 2.0f);
    jControlPanel::paint(g);
    if (hover && ! searchMode)
    {
        g.setColour(juce::Colour(0xff08d8b0u));
        g.drawRoundedRectangle(getLocalBounds().toFloat(), 2.0f, 1.3f);
    }
    if (isCurrent)
    {
        const float d = 7.0f * scale;
        float x = 33.0f * scale;
        // The dot spans 33 to 40 at scale 1. A row narrower than 40 moves it left by half of what
        // is missing: at width 30, from 33 to 28.
        if ((float) getWidth() < 40.0f * scale)
            x -= (40.0f * scale - (float) getWidth()) / 2.0f;
        g.setColour(findColour(juce::Label::textColourId));
        g.fillEllipse(x, ((float) getHeight() - d) / 2.0f + scale, d, d);
    }
}

// ---------------------------------------------------------------- newbankstrip

newbankstrip::newbankstrip(int w, genericlistener* l, juce::Component* host, jSimpleArchive* archive)
    : bankstrip(w, l, host, archive), createButton("Create new bank", 0, archive, juce::Colour(0xff13131cu)),
      importButton("Import bank", 1, archive, juce::Colour(0xff13131cu))
{
    addAndMakeVisible(createButton);
    addAndMakeVisible(importButton);
    createButton.onClick = [this] {
        // The new bank's id goes along with the rebuild request; after a deletion there is none to
        // send.
        const auto id = browserPresetStore().createBank("Empty bank");
        if (listener != nullptr)
            listener->say("recreatebanks async", id, {}, {});
    };
    // Uses the import branch of bankstrip::say(), with its file dialog and its guard against a
    // deleted row.
    importButton.onClick = [this] { say("jControl", "import_bank", {}, {}); };
    // Comes last because it calls resized(), which places the buttons. The height is cut to whole
    // pixels: scale 1.5 gives 52.
    setSize(w, (int) (archiveScale(getArchive()) * 35.0f));
}

void newbankstrip::resized()
{
    // Each button fills one half with a margin of 2. At width 600 they span 2 to 298 and 302 to
    // 598.
    const int a = juce::jmin(juce::roundToInt(0.5 * getWidth()), getWidth());
    createButton.setBounds(2, 2, juce::jmax(0, a - 4), juce::jmax(0, getHeight() - 4));
    importButton.setBounds(a + 2, 2, juce::jmax(0, getWidth() - a - 4), juce::jmax(0, getHeight() - 4));
}
