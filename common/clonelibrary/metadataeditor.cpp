/*
 * Shows a dialog for a clone's names and type and writes them into the clone when it is saved. The
 * page works on its own copy of the record, fills its fields from it and hands it back with the
 * edited texts. The dialog chooses the page variant, listens for keys in the page's editors and
 * closes through posted commands. Writing happens in aboutToSendResult, and only when the update
 * message arrives as its first value, so any other way of closing drops the edits.
 */
#include "common/clonelibrary/metadataeditor.h"
#include "common/archive/sharedfolder.h"
#include "common/clones/clonefiles.h"

namespace
{
// Keys close the dialog from inside an editor's key handling: the close waits for the
// message loop, so nothing is deleted while its own callback runs.
constexpr int saveByReturn = 0x4d455401, closeByEscape = 0x4d455402;
// Passed to the base dialog, sent on Return and compared in aboutToSendResult: the three uses must
// agree or nothing is written.
const char* const updateMessage = "update_clone_metadata";
}   // namespace

EditMetadataPage::InputField::InputField(const juce::String& text)
{
    title.setText(text, juce::dontSendNotification);
    title.setJustificationType(juce::Justification::centredLeft);
    title.setFont(juce::Font(12.0f));
    editor.setMultiLine(false);
    editor.setJustification(juce::Justification::centredLeft);
    editor.setFont(juce::Font(14.0f));
    editor.setIndents(10, 0);
    addAndMakeVisible(title);
    addAndMakeVisible(editor);
}

void EditMetadataPage::InputField::resized()
{
    // The title takes the upper 35 percent: a field 44 high gets a title of 15 and an editor of
    // 29.
    const int top = juce::jmin(getHeight(), (int) (0.35 * getHeight()));
    title.setBounds(0, 0, getWidth(), top);
    editor.setBounds(0, top, getWidth(), getHeight() - top);
}

EditMetadataPage::EditMetadataPage(const cloneCacheContents& record, const juce::StringArray& names,
                                   juce::KeyListener* keys)
    : clone(record), typeNames(names)
{
    for (auto* f : { &nameField, &ampField, &stompField, &cabField })
        addAndMakeVisible(f);
    // Buttons are added in the order of typeNames; getEditedClone relies on equal indices in both.
    for (const auto& n : typeNames)
    {
        auto b = std::make_unique<juce::ToggleButton>(n);
        addAndMakeVisible(*b);
        // Buttons with the same group id under one parent switch each other off, so at most one
        // type is selected.
        b->setRadioGroupId(1);
        b->setToggleState(clone.cType == n, juce::dontSendNotification);
        b->setWantsKeyboardFocus(false);
        b->setMouseCursor(juce::MouseCursor::PointingHandCursor);
        typeButtons.push_back(std::move(b));
    }
    addAndMakeVisible(typeLabel);
    typeLabel.setText("SELECT TYPE", juce::dontSendNotification);
    nameField.editor.setText(clone.cName, false);
    ampField.editor.setText(clone.cAmp, false);
    stompField.editor.setText(clone.cStomp, false);
    cabField.editor.setText(clone.cCab, false);
    // JUCE asks a component's key listeners before the component itself, so the dialog sees Return
    // and Escape before the editor can use them.
    if (keys != nullptr)
        for (auto* f : { &nameField, &ampField, &stompField, &cabField })
            f->editor.addKeyListener(keys);
    // Comes last because it triggers resized(), which lays out the fields and buttons made above.
    setSize(522, 290);
}

// With type buttons the fields take the right 60 percent; without them they sit in the middle 60
// percent. At 522 wide the second case gives left 104, right 417 and margin 31, so fields are 251
// wide.
void EditMetadataPage::resized()
{
    const int W = getWidth(), H = getHeight();
    const bool buttons = ! typeButtons.empty();
    const int left = buttons ? (int) (0.4 * W) : (int) (0.2 * W);
    const int right = buttons ? W : (int) (0.8 * W);
    const int margin = (int) (0.1 * (right - left));
    const int row = (int) (0.25 * H), inset = (int) (0.05 * H);
    int y = 0;
    // the cab row comes before the stomp row
    for (auto* f : { &nameField, &ampField, &cabField, &stompField })
    {
        f->setBounds(left + margin, y + inset, juce::jmax(0, right - left - 2 * margin),
                     juce::jmax(0, row - 2 * inset));
        y += row;
    }
    typeLabel.setVisible(buttons);
    if (! buttons)
        return;
    const int columnWidth = W - (int) (0.6 * W), columnMargin = (int) (0.2 * columnWidth);
    const int top = (int) (0.2 * H), span = H - 2 * top;
    // The extra slot is for the label. At a height of 290, span is 174: three names would allow 43
    // and are held to 34, five names get 29.
    const int v = juce::jmin(34, span / ((int) typeButtons.size() + 1));
    const int vInset = (int) (0.2 * v);
    auto place = [&](juce::Component& c, int index) {
        c.setBounds(columnMargin, top + index * v + vInset, juce::jmax(0, columnWidth - 2 * columnMargin),
                    juce::jmax(0, v - 2 * vInset));
    };
    place(typeLabel, 0);
    for (size_t i = 0; i < typeButtons.size(); ++i)
        place(*typeButtons[i], (int) i + 1);
}

// Stores the texts in the page's copy and returns that copy; members without a field, such as the
// path, skin and device type, pass through unchanged.
cloneCacheContents EditMetadataPage::getEditedClone()
{
    clone.cName = nameField.editor.getText();
    clone.cAmp = ampField.editor.getText();
    clone.cStomp = stompField.editor.getText();
    clone.cCab = cabField.editor.getText();
    return clone;
}

cloneCacheContents CloneEditMetadataPage::getEditedClone()
{
    auto edited = EditMetadataPage::getEditedClone();
    // With no button on, the loop changes nothing and the record keeps its type, even one that is
    // not among the names.
    for (size_t i = 0; i < typeButtons.size(); ++i)
        if (typeButtons[i]->getToggleState())
            edited.cType = typeNames[(int) i];
    clone.cType = edited.cType;
    return edited;
}

BelvotrixEditMetadataModal::BelvotrixEditMetadataModal(juce::Component* host, genericlistener* listener,
                                                       jSimpleArchive* archive, const cloneCacheContents& record,
                                                       const juce::File& folder)
    : jpseudomodaldialog(host, listener, archive, "Edit Clone Metadata", "Save", updateMessage, "Cancel", {}),
      sharedFolder(folder)
{
    // A RuzudErade gets no type names, hence no buttons and the centred layout.
    if (record.bIsRuzudErade)
        page = std::make_unique<RuzudEradeEditMetadataPage>(record, juce::StringArray(), this);
    else
    {
        page = std::make_unique<CloneEditMetadataPage>(record, categoryNames, this);
        const int index = categoryNames.indexOf(record.cType);   // exact, letter case counts
        if (index >= 0)
            page->typeButtons[(size_t) index]->setToggleState(true, juce::sendNotification);
    }
    addAndMakeVisible(*page);
    const float scale = getGuiScale();
    // The page is laid out in unscaled units and enlarged by the transform, while the content size
    // must be scaled by hand: at 1.5 the dialog reserves 783 by 435 for a page of 522 by 290.
    page->setTransform(juce::AffineTransform::scale(scale));
    addKeyListener(this);
    setContentSize(juce::roundToInt(522 * scale), juce::roundToInt(290 * scale));
}

BelvotrixEditMetadataModal::~BelvotrixEditMetadataModal()
{
    removeKeyListener(this);
}

void BelvotrixEditMetadataModal::resized()
{
    jpseudomodaldialog::resized();
    // Unscaled on purpose: the transform applies the scale, and scaled bounds would apply it
    // twice.
    if (page != nullptr)
        page->setBounds(0, 0, 522, 290);
}

// True consumes the key; false lets other keys go on to the editor, so typing works.
bool BelvotrixEditMetadataModal::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    if (key == juce::KeyPress::escapeKey)
    {
        postCommandMessage(closeByEscape);
        return true;
    }
    if (key == juce::KeyPress::returnKey)
    {
        postCommandMessage(saveByReturn);
        return true;
    }
    return false;
}

// Commands other than the two posted by keyPressed belong to the base dialog and must be passed
// on.
void BelvotrixEditMetadataModal::handleCommandMessage(int commandId)
{
    if (commandId == saveByReturn)
        closeWithMessage(updateMessage, updateMessage, {}, {});
    else if (commandId == closeByEscape)
        closeWithMessage({}, {}, {}, {});
    else
        jpseudomodaldialog::handleCommandMessage(commandId);
}

void BelvotrixEditMetadataModal::aboutToSendResult(const juce::String&, juce::var v1, juce::var, juce::var)
{
    if (v1.toString() != updateMessage || page == nullptr)
        return;
    const auto edited = page->getEditedClone();
    CloneMetadata md;
    md.clonePath = edited.cCompositedPath;
    md.readOnly = edited.bIsReadOnly;
    // Device and skin cannot be edited here but are handed over with the record's values; the
    // device number goes as text, for example "2" for a pedal.
    md.meta = { { "amp", edited.cAmp },   { "cab", edited.cCab },   { "stomp", edited.cStomp },
                { "type", edited.cType }, { "name", edited.cName }, { "device", juce::String(edited.iDeviceType) },
                { "skin", edited.cSkin } };
    // An empty folder stands for the program's own shared folder.
    const auto folder = sharedFolder != juce::File() ? sharedFolder : juce::File(getSharedFolderPath());
    md.writeToClone(true, folder);   // a failed write leaves the clone as it was
}
