/*
 * Shows and edits an ordered folder list whose first rows, the standard folders of the plug-in
 * type, are protected. The path is the one source of the rows: an edit changes it and then calls
 * refresh, which brings the list box and buttons into line. Buttons, keys and drops lead to the
 * same editing methods, some of them after a folder chooser has answered. Protection goes by row
 * number alone, with lastDefaultRow as the limit.
 */
#include "common/pluginhost/pluginSearchPathList.h"
#include <tuple>
#include <juce_audio_processors/juce_audio_processors.h>

juce::FileSearchPath PluginSearchPathListComponent::defaultFolders(const juce::String& type)
{
    juce::FileSearchPath out;
    if (type.equalsIgnoreCase("AU"))
        out.add(juce::File("/Library/Audio/Plug-Ins/Components"));
    else if (type.equalsIgnoreCase("VST"))
    {
        // There is no VST2 format here: the VST3 folders of the platform, each once.
        const auto vst3 = juce::VST3PluginFormat().getDefaultLocationsToSearch();
        for (int i = 0; i < vst3.getNumPaths(); ++i)
            out.addIfNotAlreadyThere(vst3[i]);
    }
    // A type that matches neither name gives an empty path, and the list then has no protected
    // rows.
    return out;
}

// defaults is declared before lastDefaultRow in the class, so it is already filled when its count
// is read. Two folders give 1, which protects rows 0 and 1; no folder gives -1, which protects no
// real row.
PluginSearchPathListComponent::PluginSearchPathListComponent(const juce::String& type)
    : defaults(defaultFolders(type)), lastDefaultRow(defaults.getNumPaths() - 1)
{
    listBox.setModel(this);
    listBox.setColour(juce::ListBox::backgroundColourId, juce::Colours::black.withAlpha(0.02f));
    listBox.setColour(juce::ListBox::outlineColourId, juce::Colours::black.withAlpha(0.1f));
    listBox.setOutlineThickness(1);
    addAndMakeVisible(listBox);
    for (juce::Button* b : { (juce::Button*) &addButton, (juce::Button*) &removeButton, (juce::Button*) &changeButton,
                             (juce::Button*) &upButton, (juce::Button*) &downButton })
        addAndMakeVisible(b);
    // an arrow over a 100 x 100 box, in the list's text colour
    const auto arrowColour = listBox.findColour(juce::ListBox::textColourId);
    for (auto [button, from, to] : { std::tuple { &upButton, 100.0f, 0.0f }, std::tuple { &downButton, 0.0f, 100.0f } })
    {
        juce::Path arrow;
        // y grows downwards, so the line from 100 to 0 points up.
        arrow.addArrow({ 50.0f, from, 50.0f, to }, 40.0f, 100.0f, 50.0f);
        juce::DrawablePath image;
        image.setFill(arrowColour);
        image.setPath(arrow);
        // setImages keeps its own copy of the drawable, so the local one may end with this turn of
        // the loop.
        button->setImages(&image);
    }
    addButton.setConnectedEdges(15);
    removeButton.setConnectedEdges(15);
    addButton.onClick = [this] { chooseAdd(); };
    removeButton.onClick = [this] { removeRow(listBox.getSelectedRow()); };
    changeButton.onClick = [this] { chooseChange(listBox.getSelectedRow()); };
    upButton.onClick = [this] { moveSelected(-1); };
    downButton.onClick = [this] { moveSelected(1); };
    updateButtons();
}

PluginSearchPathListComponent::~PluginSearchPathListComponent()
{
    // The list box is a member and outlives this body, so it has to let go of this object as its
    // model first.
    listBox.setModel(nullptr);
}

juce::Button& PluginSearchPathListComponent::getButton(int index)
{
    juce::Button* all[] = { &addButton, &removeButton, &changeButton, &upButton, &downButton };
    // An index out of range is clamped, not rejected: 9 gives the down button, -3 the add button.
    return *all[juce::jlimit(0, 4, index)];
}

void PluginSearchPathListComponent::setPath(const juce::FileSearchPath& newPath)
{
    if (newPath.toString() == path.toString())
        return;
    path = newPath;
    for (int i = 0; i < defaults.getNumPaths(); ++i)
        path.addIfNotAlreadyThere(defaults[i]);
    refresh();
}

void PluginSearchPathListComponent::refresh()
{
    // updateContent reads the new row count and drops a selection beyond it, so updateButtons must
    // follow. With row 3 of four selected and removed, nothing is selected afterwards and the
    // editing buttons go grey.
    listBox.updateContent();
    listBox.repaint();
    updateButtons();
}

void PluginSearchPathListComponent::updateButtons()
{
    const int row = listBox.getSelectedRow();
    const bool editable = row >= 0 && ! isDefaultRow(row);
    removeButton.setEnabled(editable);
    changeButton.setEnabled(editable);
    upButton.setEnabled(editable);
    downButton.setEnabled(editable);
    addButton.setEnabled(true);
}

void PluginSearchPathListComponent::addFolder(const juce::File& folder)
{
    path.add(folder);
    refresh();
}

void PluginSearchPathListComponent::removeRow(int row)
{
    // The delete key arrives here whatever the state of the buttons, so the protection cannot rest
    // on updateButtons alone.
    if (isDefaultRow(row) || row < 0 || row >= path.getNumPaths())
        return;
    path.remove(row);
    refresh();
}

void PluginSearchPathListComponent::changeRow(int row, const juce::File& folder)
{
    if (isDefaultRow(row) || row < 0 || row >= path.getNumPaths())
        return;
    path.remove(row);
    // Without the index, add would append the folder instead of putting it in the freed place.
    path.add(folder, row);
    refresh();
}

void PluginSearchPathListComponent::moveSelected(int step)
{
    const int selected = listBox.getSelectedRow();
    int target = selected + step;
    // Testing the target keeps the first editable row below the defaults: with lastDefaultRow 1,
    // row 2 and step -1 give target 1, and nothing moves.
    if (selected < 0 || isDefaultRow(target) || selected >= path.getNumPaths())
        return;
    target = std::min(target, path.getNumPaths() - 1);
    if (target == selected)
        return;
    // The folder is copied out first, because after the removal the same index names the next one.
    const juce::File folder = path[selected];
    path.remove(selected);
    path.add(folder, target);
    listBox.selectRow(target);
    refresh();
}

void PluginSearchPathListComponent::dropFolders(const juce::StringArray& files, int insertionRow)
{
    // A drop above or among the defaults is pushed to the first row after them. Going backwards
    // and inserting at one fixed index keeps the dropped order: for A and B at row 2, B goes in
    // first, then A pushes it to row 3.
    const int at = std::max(insertionRow, lastDefaultRow + 1);
    for (int i = files.size(); --i >= 0;)
    {
        const juce::File f(files[i]);
        if (f.isDirectory())
            path.add(f, at);
    }
    refresh();
}

void PluginSearchPathListComponent::filesDropped(const juce::StringArray& files, int x, int y)
{
    dropFolders(files, listBox.getInsertionIndexForPosition(x - listBox.getX(), y - listBox.getY()));
}

void PluginSearchPathListComponent::chooseAdd()
{
    juce::File start = defaultBrowseFolder;
    if (start == juce::File())
        start = path.getNumPaths() > 0 ? path[0] : juce::File::getCurrentWorkingDirectory();
    // The chooser runs asynchronously, so it is held in a member to outlive this call, and the
    // callback tests a SafePointer in case the component has gone by then. A cancelled dialog
    // yields an empty File and changes nothing.
    chooser = std::make_unique<juce::FileChooser>("Add a folder...", start, "*");
    juce::Component::SafePointer<PluginSearchPathListComponent> self(this);
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                         [self](const juce::FileChooser& c) {
                             if (self != nullptr && c.getResult() != juce::File())
                                 self->addFolder(c.getResult());
                         });
}

void PluginSearchPathListComponent::chooseChange(int row)
{
    if (isDefaultRow(row) || row < 0 || row >= path.getNumPaths())
        return;
    chooser = std::make_unique<juce::FileChooser>("Change folder...", path[row], "*");
    juce::Component::SafePointer<PluginSearchPathListComponent> self(this);
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                         [self, row](const juce::FileChooser& c) {
                             // The list may have become shorter while the dialog was open;
                             // changeRow checks the row again.
                             if (self != nullptr && c.getResult() != juce::File())
                                 self->changeRow(row, c.getResult());
                         });
}

int PluginSearchPathListComponent::getNumRows()
{
    return path.getNumPaths();
}

void PluginSearchPathListComponent::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected)
{
    const auto text = listBox.findColour(juce::ListBox::textColourId);
    juce::String folder;
    if (isDefaultRow(row))
    {
        folder = defaults[row].getFullPathName();
        g.setColour(text.withAlpha(0.5f));
    }
    else
    {
        // Only editable rows get the highlight; a selected default row looks the same as an
        // unselected one.
        if (selected)
            g.fillAll(findColour(juce::TextEditor::highlightColourId));
        folder = path[row].getFullPathName();
        g.setColour(text);
    }
    juce::Font font((float) height * 0.7f);
    font.setHorizontalScale(0.9f);
    g.setFont(font);
    g.drawText(folder, 4, 0, width - 6, height, juce::Justification::centredLeft, true);
}

void PluginSearchPathListComponent::paint(juce::Graphics& g)
{
    g.fillAll(findColour(juce::FileSearchPathListComponent::backgroundColourId));
}

void PluginSearchPathListComponent::resized()
{
    const int buttonY = getHeight() - 26;
    listBox.setBounds(2, 2, getWidth() - 4, getHeight() - 31);
    // The right-hand buttons are placed from right to left, each from the x of the one before. At
    // width 300, down starts at 254, up at 206, and the change button ends at 198. Its width must
    // be fitted before its right edge is set.
    addButton.setBounds(2, buttonY, 22, 22);
    removeButton.setBounds(addButton.getRight(), buttonY, 22, 22);
    downButton.setBounds(getWidth() - 2 - 44, buttonY, 44, 22);
    upButton.setBounds(downButton.getX() - 4 - 44, buttonY, 44, 22);
    changeButton.changeWidthToFitText(22);
    changeButton.setTopRightPosition(upButton.getX() - 8, buttonY);
}
