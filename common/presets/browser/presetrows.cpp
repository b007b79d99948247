#include "common/presets/browser/presetbrowser.h"
#include "common/archive/fileutil.h"
#include "common/archive/guiscale.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"

namespace
{
float archiveScale(jSimpleArchive* archive)
{
    return archive != nullptr ? (float) archive->getGuiScale() : 1.0f;
}

bool containsWord(const juce::String& text, const juce::String& word)
{
    const auto lower = text.toLowerCase(), w = word.toLowerCase();
    for (int i = lower.indexOf(w); i >= 0; i = lower.indexOf(i + 1, w))
    {
        const bool before = i == 0 || ! juce::CharacterFunctions::isLetterOrDigit(lower[i - 1]);
        const int end = i + w.length();
        const bool after = end >= lower.length() || ! juce::CharacterFunctions::isLetterOrDigit(lower[end]);
        if (before && after)
            return true;
    }
    return false;
}
}   // namespace

// ---------------------------------------------------------------- presetstrip

presetstrip::presetstrip(const bankinfo& b, genericlistener* r, juce::Component* host, jSimpleArchive* archive)
    : browserRow(host, archive), bank(b), receiver(r)
{
    preset.readOnly = true;
}

presetstrip::presetstrip(const bankinfo& b, const presetinfo& p, int w, genericlistener* r, bool lo, bool unf,
                         juce::Component* host, jSimpleArchive* archive, bool current)
    : browserRow(host, archive), bank(b), preset(p), width(w), receiver(r), loadOnly(lo), unfolded(unf),
      bankPacked(b.isPacked), isCurrent(current)
{
    const bool readOnlyBank = isReadOnlyLocation(bank.location);
    const int h = (int) (30.0f * scale);
    const auto skin = ! bank.isPresetBank ? "presetstrip_salibrary.xml"
                                          : (loadOnly || readOnlyBank ? "presetstrip_loadonly.xml" : "presetstrip.xml");
    setSize(w, h);
    const bool editable = ! loadOnly && ! readOnlyBank && bank.isPresetBank;
    loadRowSkin(skin, "presetname", true,
                editable ? juce::StringArray("load", "export_preset", "delete") : juce::StringArray("load"),
                editable ? juce::StringArray("Load", "Export", "Delete") : juce::StringArray("Load"));
    nameLabel = findPart("presetname");
    if (readOnlyBank)
        if (auto* del = findPart("delete"))
            del->setEnabled(false);
    const auto name = preset.getDisplayName();
    shownName = (name.isNotEmpty() ? name : juce::String("Unnamed preset")) + missingModulesNote(preset.missingModules);
    if (nameLabel != nullptr)
        nameLabel->setAlpha(name.isNotEmpty() ? 1.0f : 0.75f);
    showText("presetname", shownName);
    listenToChildren();
    unfoldControl = findPart("unfold");
    setRowValue("unfold", unfolded ? 1 : 0);
    if (unfoldControl != nullptr && getGuiPlatform(this) == 0)
        unfoldControl->setVisible(unfolded);
    refreshControls(false);
    setSize(w, h);
}

presetstrip::~presetstrip()
{
    if (nameEditor != nullptr)
        commitRename();
    fileBrowser.reset();
}

void presetstrip::send(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c)
{
    if (receiver != nullptr)
        receiver->say(name, a, b, c);
}

void presetstrip::removeEditor()
{
    nameEditor.reset();
    if (nameLabel != nullptr)
        nameLabel->setVisible(true);
}

juce::var presetstrip::query(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c)
{
    if (name != "jControl")
        return {};
    const auto own = browserRow::query(name, a, b, c);
    if (! own.isVoid())
        return own;
    if (auto* r = dynamic_cast<jControlListener*>(receiver))
        return r->query(name, a, b, c);
    return {};
}

juce::var presetstrip::say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var&)
{
    if (name != "jControl")
        return {};
    stopTimer(3);
    const auto map = a.toString();
    const auto bankId = bank.getId();
    if (map.equalsIgnoreCase("export_preset") || map.equalsIgnoreCase("import_preset"))
    {
        const bool save = map.equalsIgnoreCase("export_preset");
        const auto docs = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
        fileBrowser =
            std::make_unique<juce::FileChooser>(save ? "Please select a folder" : "Please select a preset file",
                                                save ? docs.getChildFile(preset.meta["name"].toString()) : docs,
                                                save ? "*.dovpreset.sa" : "*.dov4preset.sa;*.dovpreset.sa");
        const int flags = (save ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode)
                          | juce::FileBrowserComponent::canSelectFiles;
        juce::Component::SafePointer<presetstrip> self(this);
        fileBrowser->launchAsync(flags, [self, save](const juce::FileChooser& fc) {
            if (self == nullptr || fc.getResult() == juce::File() || fc.getResult().isDirectory())
                return;
            auto path = fc.getResult().getFullPathName();
            if (save && ! path.endsWithIgnoreCase(".dovpreset.sa"))
                path << ".dovpreset.sa";
            if (save)
                self->send("export_preset", self->bank.getId(), self->preset.id, path);
            else
                self->send("import_preset", self->bank.getId(), path);
        });
    }
    else if (map.equalsIgnoreCase("delete"))
    {
        if (getHost() != nullptr && juce::MessageManager::existsAndIsCurrentThread())
            new mindlessQuestionDialog(getHost(), this, getArchive(),
                                       "This will delete the preset and there is no way to undo.\nAre you sure you "
                                       "want to continue?",
                                       "Delete preset", "Delete", "delete_confirm", "Cancel", {});
    }
    else if (map.equalsIgnoreCase("delete_confirm"))
    {
        removeEditor();
        send("delete preset", bankId, preset.id);
        send("refreshstrip async");
    }
    else if (map.equalsIgnoreCase("load") || map.equalsIgnoreCase("load preset"))
    {
        removeEditor();
        send("load preset", bankId, preset.id);
    }
    else if (map.equalsIgnoreCase("file"))
    {
        if (bank.getDisplayName().isNotEmpty() && preset.getDisplayName().isNotEmpty())
            removeEditor();
    }
    else if (map.equalsIgnoreCase("compute") || map.equalsIgnoreCase("quick compute")
             || map.equalsIgnoreCase("audition_absolute_path"))
    {
        removeEditor();
        const auto path =
            bank.isPresetBank ? bankId + "/" + preset.id : bank.location.getFullPathName() + "/" + preset.id;
        send(map, bankId, preset.id, path);
    }
    else if (map.equalsIgnoreCase("audition_gain") || map.equalsIgnoreCase("kyp_quality"))
        send(map, b);
    else if (map.equalsIgnoreCase("unfold"))
    {
        removeEditor();
        send("unfold preset", preset.id);
        send("refreshstrip async");
    }
    else if (map.equalsIgnoreCase("KYP_BYPASS_PRESET"))
        send("jControl", a, b);
    return {};
}

void presetstrip::beginRename()
{
    send("cancel all editors");
    if (loadOnly)
        return;
    nameEditor = openNameField(nameLabel, nameWithoutModulesNote("presetname", preset.missingModules),
                               juce::Colour(0x1108d8b0u));
}

void presetstrip::commitRename()
{
    if (nameEditor == nullptr)
        return;
    const auto text = nameEditor->getText();
    shownName = text;
    showText("presetname", text);
    if (bank.isPresetBank)
    {
        browserPresetStore().setPresetName(preset, text);
        send("show preset name", text);
        if (nameLabel != nullptr)
            nameLabel->setAlpha(text.isNotEmpty() ? 1.0f : 0.75f);
    }
    removeEditor();
}

void presetstrip::cancelRename()
{
    removeEditor();
}

void presetstrip::handleCommandMessage(int id)
{
    focusNameField(nameEditor.get(), id);
}

void presetstrip::setDragging(bool start)
{
    if (preset.readOnly || loadOnly)
        return;
    if (start)
    {
        dragStarted = true;
        send("dnd_preset_begin", preset.id, juce::String(), juce::String());
    }
    else if (dragStarted)
    {
        dragStarted = false;
        send("dnd_preset_execute", juce::String(), juce::String(), juce::String());
    }
}

void presetstrip::mouseDown(const juce::MouseEvent& e)
{
    if (dynamic_cast<jControlButtonBase*>(e.eventComponent) == nullptr && ! bankPacked && ! loadOnly)
        startTimer(3, 444);
    const auto t = juce::Time::currentTimeMillis();
    if (nameEditor != nullptr)
        commitRename();
    else if (t - lastClickTime >= 600 && t - lastClickTime <= 2000 && ! bankPacked
             && (e.eventComponent == this || e.eventComponent == nameLabel))
        startTimer(2, 600);
    lastClickTime = t;
}

void presetstrip::timerCallback(int id)
{
    stopTimer(id);
    if (id == 3)
        setDragging(true);
    else if (id == 2)
    {
        send("cancel all editors");
        beginRename();
    }
}

void presetstrip::mouseDrag(const juce::MouseEvent&)
{
    if (dragStarted)
        send("dnd_preset_drag");
}

void presetstrip::mouseUp(const juce::MouseEvent&)
{
    stopTimer(3);
    setDragging(false);
}

void presetstrip::mouseDoubleClick(const juce::MouseEvent&)
{
    stopTimer(2);
    stopTimer(3);
    setDragging(false);
    if (nameEditor != nullptr)
        commitRename();
    if (bank.isPresetBank)
        send("load preset", bank.getId(), preset.id);
    else
        say("jControl", "quick compute", juce::String(), juce::String());
}

void presetstrip::mouseEnter(const juce::MouseEvent&)
{
    if (unfoldControl != nullptr && getGuiPlatform(this) == 0 && ! unfolded)
        unfoldControl->setVisible(true);
    hovered = true;
    repaint();
}

void presetstrip::mouseExit(const juce::MouseEvent&)
{
    if (unfoldControl != nullptr && getGuiPlatform(this) == 0 && ! unfolded)
        unfoldControl->setVisible(false);
    hovered = false;
    repaint();
}

void presetstrip::paint(juce::Graphics& g)
{
    const auto inset = getLocalBounds().toFloat().reduced(2.0f);
    g.setColour(isCurrent ? juce::Colours::black : juce::Colour(0xff393b40u));
    g.fillRoundedRectangle(inset, 2.0f);
    jControlPanel::paint(g);
    if (isCurrent)
    {
        const float gs = 10.0f * scale, x = 30.0f * scale, y = ((float) getHeight() - gs) / 2.0f;
        juce::Path tick;
        tick.startNewSubPath(x, y + 0.7f * gs);
        tick.lineTo(x + 0.31f * gs, y + gs);
        tick.lineTo(x + gs, y + 0.25f * gs);
        g.setColour(juce::Colour(0xff08d8b0u));
        g.strokePath(tick,
                     juce::PathStrokeType(2.0f * scale, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    if (hovered)
    {
        g.setColour(juce::Colour(0xff08d8b0u));
        g.drawRoundedRectangle(inset, 2.0f, 1.3f);
    }
}

// ---------------------------------------------------------------- special rows

newpresetstrip::newpresetstrip(const bankinfo& b, int w, genericlistener* r, juce::Component* host,
                               jSimpleArchive* archive)
    : presetstrip(b, r, host, archive), saveButton("Save as new preset", 2, archive, juce::Colour(0xff393b40u)),
      importButton("Import preset", 1, archive, juce::Colour(0xff393b40u))
{
    width = w;
    addAndMakeVisible(saveButton);
    addAndMakeVisible(importButton);
    saveButton.onClick = [this] { saveAsNewPreset(); };
    importButton.onClick = [this] { say("jControl", "import_preset", {}, {}); };
    setSize(w, (int) (35.0f * scale));
}

void newpresetstrip::resized()
{
    const int half = juce::roundToInt(getWidth() / 2.0);
    auto inset = [](juce::Rectangle<int> r) {
        return r.getWidth() <= 4 || r.getHeight() <= 4 ? juce::Rectangle<int>(r.getX(), r.getY(), 0, 0) : r.reduced(2);
    };
    saveButton.setBounds(inset({ 0, 0, half, getHeight() }));
    importButton.setBounds(inset({ half, 0, getWidth() - half, getHeight() }));
}

void newpresetstrip::saveAsNewPreset()
{
    auto* r = dynamic_cast<jControlListener*>(receiver);
    if (r == nullptr)
        return;
    const auto id = r->query("new preset", bank.getId(), {}, {}).toString();
    send("unfold preset", id);
    send("refreshstrip async", id);
}

newpresetstrip_read_only::newpresetstrip_read_only(const bankinfo& b, genericlistener* r, juce::Component* host,
                                                   jSimpleArchive* archive)
    : presetstrip(b, r, host, archive)
{
    setSize(100, (int) (30.0f * scale));
}

void newpresetstrip_read_only::paint(juce::Graphics& g)
{
    const auto inset = getLocalBounds().toFloat().reduced(2.0f);
    g.setColour(juce::Colour(0xff393b40u));
    g.fillRoundedRectangle(inset, 2.0f);
    g.setColour(juce::Colour(0xffb7b7b7u));
    g.setFont(15.0f * scale);
    g.drawText("This Factory Bank is Read-Only", inset, juce::Justification::centred, false);
}

// ---------------------------------------------------------------- details panels

preset_metainfo::preset_metainfo(const bankinfo& b, const presetinfo& p, genericlistener* r, juce::Component* host,
                                 jSimpleArchive* archive)
    : jControlPanel(host, archive), bank(b), preset(p), receiver(r), scale(archiveScale(getArchive()))
{
    descriptionEditor.setMultiLine(true, true);
    descriptionEditor.setScrollbarsShown(false);
    descriptionEditor.setReturnKeyStartsNewLine(false);
    descriptionEditor.addListener(this);
    addAndMakeVisible(descriptionEditor);
}

void preset_metainfo::mouseDoubleClick(const juce::MouseEvent&)
{
    if (receiver != nullptr)
        receiver->say("load preset", bank.getId(), preset.id, {});
}

void preset_metainfo::textEditorReturnKeyPressed(juce::TextEditor&)
{
    if (bank.isPresetBank)
        browserPresetStore().setPresetDescription(preset, descriptionEditor.getText());
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
}

void preset_metainfo::setReadOnly()
{
    readOnly = true;
    descriptionEditor.setReadOnly(true);
    descriptionEditor.setCaretVisible(false);
    descriptionEditor.setPopupMenuEnabled(false);
    descriptionEditor.setColour(juce::TextEditor::highlightColourId, juce::Colours::transparentBlack);
    descriptionEditor.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    descriptionEditor.setColour(juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    descriptionEditor.setAlpha(0.66f);
}

void preset_metainfo::resized()
{
    int left = 10;
    if (picture.isValid())
    {
        if (screenshotLabel != nullptr)
        {
            screenshotLabel->setBounds(10, 2, picture.getWidth(), (int) (20.0f * scale));
            screenshotLabel->setFont(15.0f * scale);
            screenshotLabel->setAlpha(0.5f);
        }
        left = picture.getWidth() + 25;
    }
    if (descriptionLabel != nullptr)
    {
        descriptionLabel->setBounds(left, 2, getWidth() - left - 20, (int) (20.0f * scale));
        descriptionLabel->setFont(15.0f * scale);
        descriptionLabel->setAlpha(0.5f);
    }
    descriptionEditor.setBounds(left, pictureTop, juce::jmax(0, getWidth() - left - 20),
                                juce::jmax(30, picture.isValid() ? picture.getHeight() : 0));
    descriptionEditor.applyFontToAllText(juce::Font(15.0f * scale));
}

void preset_metainfo::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xff393b40u));
    g.fillRoundedRectangle(getLocalBounds().toFloat().reduced(2.0f), 2.0f);
    if (! picture.isValid())
        return;
    const juce::Rectangle<float> area(10.0f, (float) pictureTop, (float) picture.getWidth(),
                                      (float) picture.getHeight());
    {
        juce::Graphics::ScopedSaveState save(g);
        juce::Path clip;
        clip.addRoundedRectangle(area, 10.0f * scale);
        g.reduceClipRegion(clip);
        g.drawImageAt(picture, 10, pictureTop);
    }
    g.setColour(juce::Colours::white.withAlpha(0.5f));
    g.drawRoundedRectangle(area, 10.0f * scale, scale);
}

preset_metainfo_PRESET::preset_metainfo_PRESET(const bankinfo& b, const presetinfo& p, int width, genericlistener* r,
                                               juce::Component* host, jSimpleArchive* archive)
    : preset_metainfo(b, p, r, host, archive)
{
    auto& store = browserPresetStore();
    descriptionEditor.setText(store.getPresetDescription(preset), true);
    picture = scaleImageByFactor(store.getPresetScreenshot(bank, preset.id), scale);
    if (preset.readOnly)
        setReadOnly();
    screenshotLabel = std::make_unique<juce::Label>("", "Screenshot");
    descriptionLabel = std::make_unique<juce::Label>("", "Description");
    for (auto* l : { screenshotLabel.get(), descriptionLabel.get() })
    {
        l->setColour(juce::Label::textColourId, juce::Colour(0xffb7b7b7u));
        addAndMakeVisible(l);
    }
    descriptionEditor.setColour(juce::TextEditor::textColourId, juce::Colour(0xffb7b7b7u));
    pictureTop = (int) (30.0f * scale);
    setSize(width, pictureTop + juce::jmax(30, (picture.isValid() ? picture.getHeight() : 0) + 20));
}

preset_metainfo_PRESET::~preset_metainfo_PRESET()
{
    if (! preset.readOnly)
        browserPresetStore().setPresetDescription(preset, descriptionEditor.getText());
}

preset_metainfo_KYP::preset_metainfo_KYP(const bankinfo& b, const presetinfo& p, int width, genericlistener* r,
                                         juce::Component* host, jSimpleArchive* archive)
    : preset_metainfo(b, p, r, host, archive)
{
    std::unique_ptr<jSimpleArchive> library;
    if (bank.isPacked)
        library = openResourceArchive(bank.location.getFullPathName(), nullptr);
    if (library != nullptr && library->isValid() && bank.metaXmlText.isNotEmpty())
    {
        juce::String description = "No description available...";
        if (auto xml = parseBoundedXml(bank.metaXmlText); xml != nullptr && xml->hasAttribute("description"))
            description = xml->getStringAttribute("description");
        const auto base = preset.id.upToFirstOccurrenceOf(".", false, false);
        const auto own = library->loadText(base + ".txt");
        if (own.isNotEmpty())
            description << "\n\n" << own;
        const auto name = preset.getDisplayName();
        if (containsWord(name, "Example"))
            description =
                "This is a fully processed audio example of using this library. You can audition, but not "
                "profile it.\n\n"
                + description;
        const std::pair<const char*, const char*> words[] = { { "pick", "Played with a pick. " },
                                                              { "finger", "Played with finger. " },
                                                              { "piezo", "Recorded through a piezo pickup. " },
                                                              { "mike", "Recorded through a microphone. " } };
        juce::String extra;
        for (const auto& [word, text] : words)
            if (containsWord(name, word))
                extra << text;
        if (extra.isNotEmpty())
            description << "\n\n" << extra;
        descriptionEditor.setText(description, true);
        if (library->exists(base + ".jpg"))
            picture = library->loadImage(base + ".jpg", false, 1.0f);
        else if (library->exists("generic.jpg"))
            picture = library->loadImage("generic.jpg", false, 1.0f);
    }
    else
        descriptionEditor.setText("Error... Library could not be opened...", true);
    setReadOnly();
    pictureTop = (int) (15.0f * scale);
    setSize(width, pictureTop + juce::jmax(30, (picture.isValid() ? picture.getHeight() : 0) + 20));
}
