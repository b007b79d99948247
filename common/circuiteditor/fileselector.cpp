/*
 * Shows a folder below the shared data folder as a file tree and reports each file picked to the
 * dialog's listener. The folder is scanned on a background thread owned by the dialog, and the
 * tree draws from the resulting list. That chain fixes the order in which the parts are built and
 * taken down.
 */
#include "common/circuiteditor/fileselector.h"
#include "common/archive/guiscale.h"
#include "common/archive/sharedfolder.h"
#include "common/circuiteditor/schematicpanel.h"
#include "common/circuits/genericlistener.h"
#include "common/ui/controls/controlinterfaces.h"

jcontrolfileselector_expanded::jcontrolfileselector_expanded(const juce::String& folderName,
                                                             const juce::String& pattern, juce::Component* host,
                                                             genericlistener* listener, jSimpleArchive* archive)
    : jpseudomodaldialog(host, listener, archive, "Please select a file")
{
    // The second pattern applies to folders, so subfolders stay visible whatever the file pattern
    // is.
    filter = std::make_unique<juce::WildcardFileFilter>(pattern.isEmpty() ? juce::String("*") : pattern, "*", "Files");
    thread = std::make_unique<juce::TimeSliceThread>("Chop");
    thread->startThread();
    contents = std::make_unique<juce::DirectoryContentsList>(filter.get(), *thread);
    folder = folderName;
    while (folder.endsWithChar('/') || folder.endsWithChar('\\'))
        folder = folder.dropLastCharacters(1);
    auto relative = folderName;
    // A leading slash would make getChildFile treat the name as an absolute path instead of one
    // below the shared folder.
    while (relative.startsWithChar('/') || relative.startsWithChar('\\'))
        relative = relative.substring(1);
    // The folder name comes from a module's skin: a folder outside the shared data folder lists nothing.
    const juce::File shared(getSharedFolderPath());
    listed = shared.getChildFile(relative);
    // The check comes after resolving, so a name such as "../x" is judged by where it leads. An
    // empty name gives the shared folder itself, which is allowed.
    if (listed != shared && ! listed.isAChildOf(shared))
        listed = juce::File();
    if (listed != juce::File())
        contents->setDirectory(listed, true, true);
    tree = std::make_unique<juce::FileTreeComponent>(*contents);
    const double s = getGuiScaling(host);
    tree->setSize((int) (600 * s), (int) (300 * s));
    tree->setItemHeight((int) (tree->getItemHeight() * s));
    tree->addListener(this);
    addAndMakeVisible(*tree);
    fitToChildren(false, false);
    showDialog();
}

jcontrolfileselector_expanded::~jcontrolfileselector_expanded()
{
    // The tree refers to contents, and contents works on the thread, so they go in that order and
    // the thread stops last.
    tree->removeListener(this);
    removeChildComponent(tree.get());
    tree.reset();
    contents.reset();
    thread->stopThread(2000);
}

void jcontrolfileselector_expanded::selectionChanged()
{
    // A selected folder, or no selection, gives something that is not an existing file and sends
    // nothing.
    const auto file = tree->getSelectedFile(0);
    if (! file.existsAsFile())
        return;
    // With folder "/a" and the file b\c.wav below it, the listener gets "/a/b/c.wav", the full
    // path and "b/c.wav".
    const auto rel = file.getRelativePathFrom(listed).replaceCharacter('\\', '/');
    if (auto* l = getListener())
        l->say("file", folder + "/" + rel, file.getFullPathName(), rel);
}

void installCircuitEditor()
{
    installCircuitPanelFactory();
    setExpandedFileSelectorOpener([](const jFileDialogRequest& r) -> jpseudomodaldialog* {
        return new jcontrolfileselector_expanded(r.folder, r.wildcard, r.host, r.listener, r.archive);
    });
}
