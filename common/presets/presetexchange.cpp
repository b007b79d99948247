/*
 * Packs banks and presets into exchange archives and unpacks them into the store. An import first
 * opens the archive to check its entry names and read its top folder, which is the identifier. If
 * that identifier is taken by something writable, the user is asked, and the rest runs in the
 * answer's callback, possibly after the import call has returned. Extraction then uses the
 * archive's identifier or a new one, and the names in meta.vt are adjusted last. An export works
 * the other way, from a folder of the store to one archive.
 */
#include "common/presets/jPresetManager.h"
#include "common/archive/attention.h"
#include "common/archive/boxscale.h"
#include "common/archive/fileutil.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/jSimpleArchiveCreate.h"
#include "common/archive/safevaluetree.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Turns an identifier such as "/abc" into "abc", so that the plain file name test that follows in
// the exports can accept it.
juce::String withoutLeadingSlashes(const juce::String& s)
{
    auto t = s;
    while (t.startsWithChar('/') || t.startsWithChar('\\'))
        t = t.substring(1);
    return t;
}

// Cuts at the first match, whatever its case: "Pads.DOVBANK.SA" with ".dovbank.sa" gives "Pads".
// Without a match the name is returned whole, so calls for several endings can be nested.
juce::String cutAt(const juce::String& name, const char* ending)
{
    const int i = name.indexOfIgnoreCase(ending);
    return i >= 0 ? name.substring(0, i) : name;
}

bool writeTreeFile(const juce::File& file, const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream(out);
    return replaceFileWithData(file, out.getData(), out.getDataSize());
}

// An invalid tree stands for a missing or unreadable file, and callers test isValid before they
// use it.
juce::ValueTree readTreeFile(const juce::File& file)
{
    juce::MemoryBlock data;
    if (! file.existsAsFile() || ! file.loadFileAsData(data))
        return {};
    return readCheckedValueTree(data.getData(), data.getSize());
}

// 1 + the number of names "base(...)" among the given ones.
int nextBracketNumber(const juce::StringArray& names, const juce::String& base)
{
    // With base "Lead", the names "Lead", "Lead(1)" and "Leader(1)" give 2: the first has no
    // bracket and the last has another text before it.
    int k = 1;
    for (const auto& n : names)
        if (n.containsChar('(') && n.upToFirstOccurrenceOf("(", false, false) == base)
            ++k;
    return k;
}

// A name that would leave the folder it is unpacked into.
bool leavesFolder(const juce::String& rawName)
{
    // Backslashes count as separators too, so "..\\x" is caught on every platform. Absolute paths,
    // drive letters as in "C:x" and parts that are empty, "." or ".." are refused; "a..b" is an
    // ordinary name.
    const auto name = rawName.replaceCharacter('\\', '/');
    if (name.isEmpty() || name.startsWithChar('/') || (name.length() > 1 && name[1] == ':'))
        return true;
    for (const auto& part : juce::StringArray::fromTokens(name, "/", ""))
        if (part.isEmpty() || part == "." || part == "..")
            return true;
    return false;
}
}   // namespace

void jPresetManager::ask(const juce::String& question, const juce::StringArray& buttons,
                         std::function<void(int)> answer)
{
    // An asker that was set takes the place of the window and may answer at once or later, so
    // callers cannot rely on either.
    if (asker)
    {
        asker(question, buttons, std::move(answer));
        return;
    }
    // Without a message manager, or on another thread, no window can be shown and the answer is 0
    // at once. Both imports take 0 as "Keep both", which replaces nothing.
    if (! juce::MessageManager::getInstanceWithoutCreating()
        || ! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        answer(0);
        return;
    }
    auto options = juce::MessageBoxOptions()
                       .withIconType(juce::MessageBoxIconType::QuestionIcon)
                       .withTitle(getProductName())
                       .withMessage(question);
    for (const auto& b : buttons)
        options = options.withButton(b);
    // The framework numbers the buttons 1, 2, ... and the last one (or closing) 0.
    showScaledBox(options, [answer](int result) { answer(result); });
}

// Refuses (with the message) an archive that names anything outside its folder;
// asked before any question, so that "Replace" never removes a bank for an
// archive that is then refused.
static bool refusedAsUnsafe(const jSimpleArchive& archive, const juce::File& archiveFile)
{
    for (const auto& e : archive.getEntries())
        if (leavesFolder(e.name))
        {
            showAttentionBox(presetTexts::unsafeArchive + archiveFile.getFullPathName());
            return true;
        }
    return false;
}

// The archive's bank or preset identifier (its first folder); false, after the
// message, for an archive that does not open, holds names outside its folder or
// has no folder.
static bool openForImport(const juce::File& file, const char* noIdText, juce::String& top)
{
    // This archive object lives only for the check; the extraction opens the file again.
    jSimpleArchive archive(file.getFullPathName());
    if (! archive.isValid())
    {
        showAttentionBox(presetTexts::couldNotOpen + file.getFullPathName());
        return false;
    }
    if (refusedAsUnsafe(archive, file))
        return false;
    juce::StringArray tops;
    archive.getTopLevelFolders(tops);
    if (tops.isEmpty())
    {
        showAttentionBox(noIdText);
        return false;
    }
    // Only the first top folder counts as the identifier, even when the archive holds several.
    top = tops[0];
    return true;
}

bool jPresetManager::extractChecked(const juce::File& archiveFile, const juce::File& destination,
                                    const juce::String& newTop, const juce::String& oldTop)
{
    jSimpleArchive archive(archiveFile.getFullPathName());
    // The names are checked again because the file is opened anew, perhaps long after the question
    // was put, and may have other contents by then.
    if (refusedAsUnsafe(archive, archiveFile))
        return false;
    if (! archive.extractFolderTo(destination.getFullPathName(), newTop, oldTop))
    {
        showAttentionBox(presetTexts::couldNotOpen + archiveFile.getFullPathName());
        return false;
    }
    return true;
}

void jPresetManager::exportBank(const juce::String& bankId, const juce::String& target)
{
    std::scoped_lock l(lock);
    // An identifier ending in .sa belongs to a packed bank that is itself an archive file, not a
    // folder.
    if (bankId.endsWithIgnoreCase(".sa"))
    {
        showPresetMessage(presetTexts::exportBankRefused);
        return;
    }
    const auto name = withoutLeadingSlashes(bankId);
    if (! isPlainFileName(name))
        return;
    auto source = getPresetsFolder().getChildFile(name);
    // When both folders hold the name, the one in the packed folder is exported.
    if (getPackedFolder().getChildFile(name).isDirectory())
        source = getPackedFolder().getChildFile(name);
    if (! source.exists())
        return;
    // This has to come before addFolder, which would otherwise pack the bank without the shared
    // pictures it lists.
    collectBankCustomizationImages(name);
    jSimpleArchiveCreate writer(target);
    writer.addFolder(source.getFullPathName(), name);
    if (! writer.finish())
        showAttentionBox(presetTexts::couldNotOpen + target);
}

void jPresetManager::exportPreset(const juce::String& bankId, const juce::String& presetId, const juce::String& target)
{
    std::scoped_lock l(lock);
    const auto* bank = findBank(bankId);
    if (bank == nullptr || isReadOnlyLocation(bank->location))
    {
        showPresetMessage(presetTexts::exportPresetRefused);
        return;
    }
    const auto id = withoutLeadingSlashes(presetId);
    if (! isPlainFileName(id))
        return;
    const auto source = bank->location.getChildFile(id);
    // The chosen file name up to its first dot becomes the preset's name: "Lead 2.dovpreset.sa"
    // gives "Lead 2".
    const auto base = juce::File(target).getFileName().upToFirstOccurrenceOf(".", false, false);
    auto meta = readTreeFile(source.getChildFile("meta.vt"));
    // Without readable meta data the name counts as unchanged, so the preset keeps its identifier.
    const auto presetName = meta.isValid() ? meta["name"].toString() : base;
    // A preset "Lead" exported as "Lead 2" gets a new identifier, so importing it does not clash
    // with the original. A difference in case alone is no renaming.
    const bool renamed = ! base.equalsIgnoreCase(presetName);
    const auto top = renamed ? makePresetIdentifier() : id;
    if (! source.exists())
        return;
    jSimpleArchiveCreate writer(target);
    writer.addFolder(source.getFullPathName(), top);
    if (renamed && meta.isValid())
    {
        // The renamed meta data is written into the archive straight from memory.
        meta = meta.createCopy();
        meta.setProperty("name", base, nullptr);
        juce::MemoryOutputStream out;
        meta.writeToStream(out);
        auto& entries = writer.getEntries();
        const auto entryName = top + "/meta.vt";
        // addFolder has already listed the old meta.vt; without the removal the archive would hold
        // two entries of that name.
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const jSimpleArchiveCreate::Entry& e) { return e.name == entryName; }),
                      entries.end());
        entries.push_back({ entryName, out.getMemoryBlock() });
    }
    if (! writer.finish())
        showAttentionBox(presetTexts::couldNotOpen + target);
}

void jPresetManager::importBank(const juce::String& archivePath)
{
    std::scoped_lock l(lock);
    // The bank list is brought up to date first, because the search for a clash below depends on
    // it.
    rescan();
    const auto file = fileFromPath(archivePath);
    if (! getPresetsFolder().isDirectory())
    {
        changed();
        return;
    }
    juce::String top;
    if (! openForImport(file, presetTexts::bankNoId, top))
    {
        changed();
        return;
    }
    const auto* existing = findBank(top);
    if (existing == nullptr)
    {
        importBankAs(file, top, {});
        return;
    }
    if (isReadOnlyLocation(existing->location))
    {
        showAttentionBox(presetTexts::factoryClash);
        importBankAs(file, top, makePresetIdentifier());
        return;
    }
    // The callback may run after later scans, so it captures the location by value and not the
    // pointer from findBank.
    const auto location = existing->location;
    ask(presetTexts::bankClash, { "Merge", "Replace", "Keep both" }, [this, file, top, location](int answer) {
        // The lock of importBank may be long released when the answer comes, so it is taken again;
        // it is re-entrant, so an immediate answer works too.
        std::scoped_lock inner(lock);
        // "Replace" removes the old bank before unpacking, while "Merge" (1) unpacks over it under
        // the same identifier. Any other answer, closing the window included, imports under a new
        // one.
        if (answer == 2)
            removeBankFolder(location);
        importBankAs(file, top, answer == 1 || answer == 2 ? juce::String() : makePresetIdentifier());
    });
}

void jPresetManager::importBankAs(const juce::File& file, const juce::String& top, const juce::String& newId)
{
    if (! extractChecked(file, getPresetsFolder(), newId, newId.isEmpty() ? juce::String() : top))
    {
        changed();
        return;
    }
    // Runs after the extraction because it reads the picture list and the pictures from the bank
    // just unpacked.
    installBankCustomizationImages(newId.isEmpty() ? top : newId);
    if (newId.isNotEmpty())
    {
        const auto metaFile = getPresetsFolder().getChildFile(newId).getChildFile("meta.vt");
        auto meta = readTreeFile(metaFile);
        if (meta.isValid())
        {
            const auto base = cutAt(cutAt(file.getFileName(), ".dov4bank.sa"), ".dovbank.sa");
            changed();
            juce::StringArray names;
            for (const auto& b : banks)
                names.add(b.meta["name"].toString());
            // A bank imported under a new identifier is named after its file: "Pads.dovbank.sa"
            // becomes "Pads(1)", or "Pads(2)" when one "Pads(...)" is already listed.
            meta.setProperty("name", base + "(" + juce::String(nextBracketNumber(names, base)) + ")", nullptr);
            writeTreeFile(metaFile, meta);
        }
    }
    changed();
}

void jPresetManager::importPreset(const juce::String& bankId, const juce::String& archivePath)
{
    std::scoped_lock l(lock);
    const auto file = fileFromPath(archivePath);
    const auto* bank = findBank(bankId);
    if (bank == nullptr || isReadOnlyLocation(bank->location))
    {
        showPresetMessage(presetTexts::importPresetRefused);
        return;
    }
    // A copy, since the callback may outlive the pointer. Its preset list also keeps the state
    // before the import, which finishPresetImport needs for numbering.
    const auto b = *bank;
    juce::String top;
    if (! openForImport(file, presetTexts::presetNoId, top))
    {
        changed();
        return;
    }
    auto run = [this, file, top, b](const juce::String& newId) {
        std::scoped_lock inner(lock);
        // An empty newId keeps the archive's own identifier and so writes into the existing
        // preset's folder if there is one. Meta data is touched only after a successful
        // extraction.
        if (extractChecked(file, b.location, newId, newId.isEmpty() ? juce::String() : top))
            finishPresetImport(newId.isEmpty() ? top : newId, file, b, newId.isNotEmpty(), b.presets);
        changed();
    };
    if (b.indexOfPreset(top) < 0)
    {
        run({});
        return;
    }
    ask(presetTexts::presetClash, { "Replace", "Keep both" },
        [run](int answer) { run(answer == 1 ? juce::String() : makePresetIdentifier()); });
}

void jPresetManager::finishPresetImport(const juce::String& presetId, const juce::File& archiveFile,
                                        const bankinfo& bank, bool newIdentifier, const std::vector<presetinfo>& before)
{
    const auto metaFile = bank.location.getChildFile(presetId).getChildFile("meta.vt");
    auto meta = readTreeFile(metaFile);
    if (! meta.isValid())
        return;
    const auto base = cutAt(cutAt(archiveFile.getFileName(), ".dov4preset.sa"), ".dovpreset.sa");
    // Under its own identifier the preset takes the archive's file name, whatever name its meta
    // data held.
    if (! newIdentifier)
        meta.setProperty("name", base, nullptr);
    else
    {
        // The names come from the list taken before extraction, so the imported preset does not
        // count itself: a bank with only "Lead" gives "Lead(1)", and the next copy becomes
        // "Lead(2)".
        juce::StringArray names;
        for (const auto& p : before)
            names.add(p.meta["name"].toString());
        meta.setProperty("name", base + "(" + juce::String(nextBracketNumber(names, base)) + ")", nullptr);
    }
    writeTreeFile(metaFile, meta);
}
