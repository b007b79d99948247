/*
 * Carries out the changes a user makes to banks and presets on disk: creating, saving, deleting,
 * renaming, copying, reordering and editing meta data. Operations on an existing bank refuse a
 * read-only location with a message, write the files and then call changed, so that later lookups
 * notice. Saved and copied presets are first built in a hidden part folder and then swapped in by
 * installPresetFolder. The order of banks and presets is kept apart from their contents, in a text
 * list that reorderInFolder rewrites.
 */
#include "common/presets/jPresetManager.h"
#include "common/archive/fileutil.h"
#include "common/archive/sharedfolder.h"
#include "common/engine/notifications.h"

namespace
{
juce::MemoryBlock treeBytes(const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream(out);
    return out.getMemoryBlock();
}

// Replaces the file with the tree in binary form; false when it could not be written.
bool writeTree(const juce::File& file, const juce::ValueTree& tree)
{
    const auto bytes = treeBytes(tree);
    return replaceFileWithData(file, bytes.getData(), bytes.getSize());
}

// Copies a folder with everything below it; every file through a temporary file.
bool copyFolder(const juce::File& source, const juce::File& target)
{
    // A target that already exists is accepted, which savePreset and copyPresetFolder need: they
    // copy into or below a part folder made beforehand.
    if (! source.isDirectory() || ! target.createDirectory())
        return false;
    for (const auto& f :
         source.findChildFiles(juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
    {
        const auto to = target.getChildFile(f.getFileName());
        // The first failure ends the copy at every level and leaves what was copied so far;
        // removing that is up to the caller, which deletes the whole part folder.
        if (f.isDirectory() ? ! copyFolder(f, to) : ! copyFileSafely(f, to))
            return false;
    }
    return true;
}

// A copy of a preset appears whole or not at all.
bool copyPresetFolder(const juce::File& source, const juce::File& target)
{
    // The part folder lies in the target's own parent, so the finished copy only has to be swapped
    // in beside the other presets.
    const auto part = makePresetPartFolder(target.getParentDirectory(), target.getFileName());
    if (part == juce::File())
        return false;
    if (copyFolder(source, part) && installPresetFolder(part, target))
        return true;
    part.deleteRecursively();
    return false;
}

juce::File childOf(const juce::File& folder, const juce::String& id)
{
    // An identifier that is not one plain file name gives an empty File. Callers must test for it
    // before they write or delete, as this is what keeps them inside the bank.
    return isPlainFileName(id) ? folder.getChildFile(id) : juce::File();
}
}   // namespace

juce::String jPresetManager::createBank(const juce::String& name)
{
    std::scoped_lock l(lock);
    const auto id = makePresetIdentifier();
    const auto folder = getPresetsFolder().getChildFile(id);
    juce::ValueTree meta("bank");
    meta.setProperty("name", name, nullptr);
    juce::File failed;
    // Each step runs only when the ones before it succeeded, so failed names the first path that
    // could not be made and stays empty on success.
    if (! folder.createDirectory())
        failed = folder;
    else if (! writeTree(folder.getChildFile("meta.vt"), meta))
        failed = folder.getChildFile("meta.vt");
    else if (! replaceFileWithText(folder.getChildFile("modules.txt"), {}))
        failed = folder.getChildFile("modules.txt");
    if (failed != juce::File())
    {
        // no half-made bank is left to be listed
        folder.deleteRecursively();
        showPresetMessage(presetTexts::bankFailed + failed.getFullPathName());
        return {};
    }
    changed();
    return id;
}

bool jPresetManager::savePreset(const juce::String& bankId, const juce::String& presetId, const juce::String& name,
                                const juce::MemoryBlock& data, const juce::Image& screenshot,
                                const juce::StringArray& moduleUuids)
{
    std::scoped_lock l(lock);
    const auto* bank = findBank(bankId);
    const auto folder = bank != nullptr ? childOf(bank->location, presetId) : juce::File();
    if (bank == nullptr || isReadOnlyLocation(bank->location) || folder == juce::File())
    {
        showPresetMessage(presetTexts::saveRefused);
        return false;
    }
    // findBank gives a pointer to const, while updateModuleList needs a bank it may change, so the
    // work goes on with a copy.
    auto b = *bank;
    const bool isNew = ! folder.isDirectory();
    juce::ValueTree meta("preset");
    meta.setProperty("name", name, nullptr);
    // This path lies in the final folder. It serves for the file name and the error message; the
    // picture itself is written into the part folder.
    const auto shot = folder.getChildFile("screenshot.jpg");
    juce::MemoryOutputStream picture;
    // False for an invalid image or a failed encoding. The preset is then saved without a picture,
    // and an older screenshot.jpg is not carried over either.
    const bool hasPicture = screenshot.isValid() && juce::JPEGImageFormat().writeImageToStream(screenshot, picture);
    // The whole preset is written beside the old one, then swapped in: a save killed at any
    // moment leaves the one or the other, never the name of one save with the data of another.
    // The first file that cannot be written ends the save.
    juce::File failed;
    // a file in the preset's place is not a preset to replace
    const auto part = folder.existsAsFile() ? juce::File() : makePresetPartFolder(b.location, presetId);
    // The messages name the final path instead of the hidden part folder, since that is the place
    // the user knows.
    if (part == juce::File())
        failed = folder;
    else if (! replaceFileWithData(part.getChildFile("preset.dat"), data.getData(), data.getSize()))
        failed = folder.getChildFile("preset.dat");
    else if (! writeTree(part.getChildFile("meta.vt"), meta))
        failed = folder.getChildFile("meta.vt");
    else if (! replaceFileWithText(part.getChildFile("modules.txt"), moduleUuids.joinIntoString("\r\n")))
        failed = folder.getChildFile("modules.txt");
    else if (hasPicture
             && ! replaceFileWithData(part.getChildFile(shot.getFileName()), picture.getData(), picture.getDataSize()))
        failed = shot;
    else if (! isNew)
    {
        // anything else the old folder holds stays with the preset (not its old picture)
        for (const auto& f : folder.findChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles,
                                                   false, "*", juce::File::FollowSymlinks::no))
        {
            // A file just written to the part folder wins over the old one of the same name, so
            // preset.dat, meta.vt and modules.txt are never overwritten with their former
            // contents.
            const auto to = part.getChildFile(f.getFileName());
            if (to.exists() || f.getFileName() == shot.getFileName())
                continue;
            if (f.isDirectory() ? ! copyFolder(f, to) : ! copyFileSafely(f, to))
            {
                failed = f;
                break;
            }
        }
    }
    // The swap is tried only with a complete part folder; until then the old preset has not been
    // touched.
    if (failed == juce::File() && ! installPresetFolder(part, folder))
        failed = folder;
    if (failed != juce::File() && part != juce::File() && part.isDirectory())
        part.deleteRecursively();
    b.updateModuleList();
    changed();
    if (failed != juce::File())
        showPresetMessage(presetTexts::saveFailed + failed.getFullPathName());
    return failed == juce::File();
}

void jPresetManager::deletePreset(const juce::String& bankId, const juce::String& presetId)
{
    std::scoped_lock l(lock);
    const auto* bank = findBank(bankId);
    if (bank == nullptr || isReadOnlyLocation(bank->location))
    {
        showPresetMessage(presetTexts::deletePresetRefused);
        return;
    }
    auto b = *bank;
    const auto folder = childOf(b.location, presetId);
    // A preset that is already gone is no error: nothing is deleted, but the module list and the
    // marker are still brought up to date.
    if (folder.isDirectory())
        folder.deleteRecursively();
    b.updateModuleList();
    changed();
}

void jPresetManager::deleteBank(const juce::File& location, juce::Component* parent)
{
    std::scoped_lock l(lock);
    if (isReadOnlyLocation(location))
    {
        showNotificationMessage(parent, presetTexts::deleteBankRefused, {}, nullptr);
        return;
    }
    removeBankFolder(location);
    changed();
}

void jPresetManager::renameBank(bankinfo& bank, const juce::String& name)
{
    std::scoped_lock l(lock);
    if (isReadOnlyLocation(bank.location))
    {
        showPresetMessage(presetTexts::renameRefused);
        return;
    }
    // A bank without meta data starts a new tree, because a property cannot be set on an invalid
    // one. Otherwise the bank's other properties stay. The caller's bankinfo is changed along with
    // the file.
    if (! bank.meta.isValid())
        bank.meta = juce::ValueTree("bank");
    bank.meta.setProperty("name", name, nullptr);
    writeTree(bank.location.getChildFile("meta.vt"), bank.meta);
    changed();
}

void jPresetManager::copyOrMovePreset(const juce::String& sourceBank, const juce::String& presetId,
                                      const juce::String& destBank, const juce::String& beforeId, bool move)
{
    std::scoped_lock l(lock);
    const auto* s = findBank(sourceBank);
    const auto* d = findBank(destBank);
    if (s == nullptr || d == nullptr || isReadOnlyLocation(s->location) || isReadOnlyLocation(d->location)
        || childOf(s->location, presetId) == juce::File())
    {
        showPresetMessage(presetTexts::copyMoveRefused);
        return;
    }
    // The locations are copied out here because the calls below report changes to the store;
    // nothing after this line uses s or d.
    const auto from = s->location, to = d->location;
    const auto source = from.getChildFile(presetId);
    if (from.getFullPathName().equalsIgnoreCase(to.getFullPathName()))
    {
        // Within one bank a move only changes the order list and keeps the identifier. A copy
        // needs a new identifier, as two presets cannot share a folder name.
        if (move)
            reorderInFolder(from, presetId, beforeId);
        else
        {
            const auto id = makePresetIdentifier();
            if (! copyPresetFolder(source, from.getChildFile(id)))
                showPresetMessage(presetTexts::copyFailed);
            reorderInFolder(from, id, beforeId);
        }
    }
    else
    {
        const auto id = makePresetIdentifier();
        const bool copied = copyPresetFolder(source, to.getChildFile(id));
        if (! copied)
            showPresetMessage(presetTexts::copyFailed);
        reorderInFolder(to, id, beforeId);
        // The source is deleted only after a complete copy, so a failed copy never costs the
        // preset. If the deletion fails, both exist and the message says so.
        if (move && copied && ! source.deleteRecursively())
            showPresetMessage(presetTexts::moveFailed);
    }
    changed();
}

void jPresetManager::moveBank(const juce::String& bankId, const juce::String& beforeId)
{
    std::scoped_lock l(lock);
    const auto* a = findBank(bankId);
    const auto* c = findBank(beforeId);
    if (a == nullptr || c == nullptr || isReadOnlyLocation(a->location) || isReadOnlyLocation(c->location))
    {
        showPresetMessage(presetTexts::copyMoveRefused);
        return;
    }
    // A bank dropped on itself must stop here: reorderInFolder takes the moved name out first,
    // would not find it as the place to insert, and would put the bank last.
    if (a->location.getFullPathName().equalsIgnoreCase(c->location.getFullPathName()))
        return;
    const auto folder = a->location.getParentDirectory();
    reorderInFolder(folder, a->getId(), c->getId());
}

void jPresetManager::reorderInFolder(const juce::File& folder, const juce::String& movedId,
                                     const juce::String& beforeId)
{
    std::scoped_lock l(lock);
    // The list with the settings prefix is read when it exists, otherwise sort.txt is the starting
    // point. Writing goes to the prefixed file alone, so sort.txt stays as it was.
    const auto q6 = folder.getChildFile(getSettingsPrefix() + "_sort.txt");
    const auto lines = readStoreLines(q6.existsAsFile() ? q6 : folder.getChildFile("sort.txt"));
    juce::StringArray order;
    // Blank lines and repeats, compared without case, are dropped, and so is the old place of the
    // moved entry, which would otherwise be listed twice.
    for (const auto& line : lines)
        if (line.trim().isNotEmpty() && ! order.contains(line, true) && ! line.equalsIgnoreCase(movedId))
            order.add(line);
    // The position is counted after that removal: moving C before A in A, B, C searches A, B,
    // finds 0 and gives C, A, B. An empty or unknown beforeId gives -1, which appends.
    const int at = beforeId.isEmpty() ? -1 : order.indexOf(beforeId, true);
    order.insert(at, movedId);
    juce::String text;
    for (const auto& id : order)
        text << id << "\r\n";
    replaceFileWithText(q6, text);
    changed();
}

bool jPresetManager::setPresetMetaValue(presetinfo& preset, const juce::String& key, const juce::String& value)
{
    std::scoped_lock l(lock);
    // An unchanged value succeeds without a write, even in a read-only bank. A missing property
    // reads as empty text, so setting it to empty text also ends here.
    if (preset.meta[juce::Identifier(key)].toString() == value)
        return true;
    const auto* bank = findBank(preset.bankId);
    if (bank == nullptr || isReadOnlyLocation(bank->location))
    {
        showPresetMessage(presetTexts::metaRefused);
        return false;
    }
    if (! preset.meta.isValid())
        preset.meta = juce::ValueTree("preset");
    // The caller's presetinfo is updated as well, and the whole tree is written below, so the
    // preset's other properties survive.
    preset.meta.setProperty(juce::Identifier(key), value, nullptr);
    const auto folder = childOf(bank->location, preset.id);
    if (bank->isFolderBank && folder.isDirectory())
        writeTree(folder.getChildFile("meta.vt"), preset.meta);
    changed();
    return true;
}
