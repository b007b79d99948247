#include "common/clones/clonefiles.h"
#include "common/archive/safeimage.h"

#include "common/archive/fileutil.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/clones/clonecontainer.h"

#include <filesystem>

namespace
{
juce::File sharedFolderFile()
{
    return cloneSharedFolder();
}

juce::String withForwardSlashes(const juce::String& reference)
{
    return reference.replaceCharacter('\\', '/');
}

bool isAbsoluteReference(const juce::String& reference)
{
    const auto r = withForwardSlashes(reference);
    return r.startsWithChar('/') || (r.length() >= 2 && juce::CharacterFunctions::isLetter(r[0]) && r[1] == ':');
}

bool hasParentStep(const juce::String& reference)
{
    juce::StringArray parts;
    parts.addTokens(withForwardSlashes(reference), "/", "");
    return parts.contains("..");
}

juce::String refused(const juce::String& reference)
{
    return "The clone reference " + reference + " lies outside the clone folders and was not read.";
}

bool writeBytes(const juce::File& file, const void* data, size_t size)
{
    return replaceFileWithData(file, data, size);
}
}   // namespace

juce::File packedCloneFolder(const juce::String& reference, const juce::File& sharedFolder, juce::String* folderName)
{
    const auto packed = sharedFolder.getChildFile("clones_packed");
    const auto path = resolveClonePath(reference, sharedFolder);
    const auto name = path.isEmpty() ? juce::String()
                                     : withForwardSlashes(fileFromPath(path).getRelativePathFrom(packed))
                                           .upToFirstOccurrenceOf("/", false, false);
    if (folderName != nullptr)
        *folderName = name;
    return packed.getChildFile(name);
}

juce::String resolveClonePath(const juce::String& reference, const juce::File& sharedFolder)
{
    if (isAbsoluteReference(reference))
        return reference;
    const auto relative = withForwardSlashes(reference);
    const auto direct = sharedFolder.getChildFile(relative);
    if (direct.existsAsFile())
        return direct.getFullPathName();
    return sharedFolder.getChildFile("clones").getChildFile(relative).getFullPathName();
}

juce::String resolveClonePath(const juce::String& reference)
{
    return resolveClonePath(reference, sharedFolderFile());
}

juce::String cloneNameFromPath(const juce::String& reference)
{
    auto name = reference.fromLastOccurrenceOf("/", false, true);
    name = name.fromLastOccurrenceOf("\\", false, true);
    return name.fromLastOccurrenceOf("sa@", false, true);
}

bool isInsideCloneFolders(const juce::File& file, const juce::File& sharedFolder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto target = fs::weakly_canonical(fs::path(file.getFullPathName().toStdString()), ec);
    if (ec)
        return false;
    for (const char* folder : { "clones", "clones_packed" })
    {
        const auto root =
            fs::weakly_canonical(fs::path(sharedFolder.getChildFile(folder).getFullPathName().toStdString()), ec);
        if (ec)
            continue;
        const auto rel = target.lexically_relative(root);
        if (! rel.empty() && *rel.begin() != ".." && rel != ".")
            return true;
    }
    return false;
}

bool loadCloneData(const juce::String& reference, juce::MemoryBlock& out, const juce::File& sharedFolder,
                   juce::String* error)
{
    auto fail = [error](const juce::String& why) {
        if (error != nullptr)
            *error = why;
        return false;
    };
    if (sharedFolder == juce::File())
        return fail("The shared data folder is not known, so the clone " + reference + " cannot be read.");
    const int packEnd = reference.toLowerCase().lastIndexOf(".sa@");
    if (packEnd >= 0)
    {
        auto pack = reference.substring(0, packEnd + 4);
        const auto entry = reference.substring(packEnd + 4);
        while (pack.endsWithChar('@'))
            pack = pack.dropLastCharacters(1);
        while (pack.startsWithChar('\\') || pack.startsWithChar('/'))
            pack = pack.substring(1);
        auto packFile = sharedFolder.getChildFile("clones").getChildFile(withForwardSlashes(pack));
        // The separator's letter case names the pack's extension too; stored packs end in ".sa".
        if (! packFile.existsAsFile())
            packFile = packFile.withFileExtension(".sa");
        if (hasParentStep(pack) || isAbsoluteReference(pack) || ! isInsideCloneFolders(packFile, sharedFolder))
            return fail(refused(reference));
        jSimpleArchive archive;
        archive.open(packFile.getFullPathName());
        out.reset();
        if (! archive.isValid() || ! archive.loadEntryData(withForwardSlashes(entry), out) || out.getSize() == 0)
            return fail("The clone " + reference + " was not found in its pack.");
        return true;
    }
    const auto file = fileFromPath(resolveClonePath(reference, sharedFolder));
    // a parent step may reach "clones_packed" from "clones" (the in-house clones' references),
    // never further: the resolved file must lie inside the clone folders
    if (! isInsideCloneFolders(file, sharedFolder))
        return fail(refused(reference));
    // A missing or empty file is reported, never deleted: the reference may come from a preset.
    if (! file.existsAsFile() || file.getSize() == 0)
        return fail("The clone file " + reference + " is missing or empty.");
    out.reset();
    if (! file.loadFileAsData(out) || out.getSize() == 0 || juce::int64(out.getSize()) != file.getSize())
        return fail("The clone file " + reference + " could not be read completely.");
    return true;
}

bool loadCloneData(const juce::String& reference, juce::MemoryBlock& out, juce::String* error)
{
    return loadCloneData(reference, out, sharedFolderFile(), error);
}

cloneMetaMap parseCloneMetadata(const juce::String& text, cloneMetaMap into)
{
    juce::StringArray lines;
    lines.addLines(text);
    for (const auto& line : lines)
    {
        const bool hasEquals = line.containsChar('=');
        const auto key = (hasEquals ? line.upToFirstOccurrenceOf("=", false, false) : line).trim();
        const auto value = hasEquals ? line.fromFirstOccurrenceOf("=", false, false).trim() : juce::String();
        into.emplace(key, value);   // the first value of a key wins
    }
    return into;
}

juce::String formatCloneMetadata(const cloneMetaMap& meta)
{
    juce::StringArray lines;
    for (const auto& [key, value] : meta)
        lines.add(key + " = " + value);
    return lines.joinIntoString("\n");
}

bool readCloneInfo(const juce::MemoryBlock& clone, juce::Image& thumbnail, juce::MemoryBlock& thumbnailBytes,
                   cloneMetaMap& meta)
{
    if (clone.getSize() > 0xFFFFFFFFu)
        return true;   // offsets are 32-bit; such a block has no readable trailer
    qevTQ::imemstream in(clone.getData(), clone.getSize());
    std::vector<uint8_t> picture, metadata;
    readCloneContainerEntries(in, uint32_t(clone.getSize()), picture, metadata);
    if (! picture.empty())
    {
        thumbnailBytes.replaceAll(picture.data(), picture.size());
        auto image = decodeImageBytes(picture.data(), picture.size());
        thumbnail = image.isValid() ? image.convertedToFormat(juce::Image::ARGB) : juce::Image();
    }
    if (! metadata.empty())
    {
        const auto zero = std::find(metadata.begin(), metadata.end(), uint8_t(0));
        meta = parseCloneMetadata(decodeTextBytes(metadata.data(), size_t(zero - metadata.begin())), std::move(meta));
    }
    return true;
}

bool CloneMetadata::writeToClone(bool update, const juce::File& shared)
{
    if (readOnly)
        return false;
    const auto tempMeta = shared.getChildFile("clones/meta.txt");
    const auto tempThumb = shared.getChildFile("clones/thumbnail.png");
    tempMeta.deleteFile();
    tempThumb.deleteFile();
    std::vector<std::string> files;

    if (clonePath.containsIgnoreCase("clones_packed"))
    {
        const auto folder = packedCloneFolder(clonePath, shared);
        const bool scene = clonePath.endsWithIgnoreCase(".sc");
        const juce::StringArray pictures =
            scene ? juce::StringArray { "sc.jpg", "sc.png" } : juce::StringArray { "tq.jpg", "tq.png" };
        for (const auto& picture : pictures)
            if (folder.getChildFile(picture).existsAsFile())
            {
                meta["skin"] = "%REL%" + picture;
                break;
            }
    }

    const auto text = formatCloneMetadata(meta).toStdString();
    const bool metaWritten = writeBytes(tempMeta, text.c_str(), text.size() + 1);   // with its zero byte
    if (metaWritten)
        files.push_back(tempMeta.getFullPathName().toStdString());
    if (thumbnailBytes.getSize() > 0)
    {
        if (writeBytes(tempThumb, thumbnailBytes.getData(), thumbnailBytes.getSize()))
            files.push_back(tempThumb.getFullPathName().toStdString());
    }
    else if (thumbnail.isValid() && saveImageToFile(thumbnail, tempThumb.getFullPathName())
             && tempThumb.loadFileAsData(thumbnailBytes))
        files.push_back(tempThumb.getFullPathName().toStdString());

    cloneMetaMap previous;
    if (update)
    {
        juce::MemoryBlock bytes;
        juce::Image image;
        juce::MemoryBlock pictureBytes;
        if (loadCloneData(clonePath, bytes, shared))
            readCloneInfo(bytes, image, pictureBytes, previous);
    }
    const auto cloneFile = fileFromPath(resolveClonePath(clonePath, shared));
    const bool rewritten = metaWritten && rewriteCloneContainer(cloneFile.getFullPathName().toStdString(), files);
    tempMeta.deleteFile();
    tempThumb.deleteFile();

    if (update && rewritten)
    {
        const auto name = meta.count("name") ? meta.at("name") : juce::String();
        const auto before = previous.count("name") ? previous.at("name") : juce::String();
        if (name.isNotEmpty() && name != before)
        {
            const auto base = name.replaceCharacters("\\/?*.\"", "______");
            const auto folder = cloneFile.getParentDirectory();
            const auto extension = cloneFile.getFileExtension();
            for (int i = 1; i <= 999; ++i)
            {
                const auto candidate =
                    folder.getChildFile(base + (i >= 2 ? " (" + juce::String(i) + ")" : "") + extension);
                if (candidate.getFullPathName() == cloneFile.getFullPathName())
                    break;
                if (candidate.exists())
                    continue;
                if (cloneFile.moveFileTo(candidate))   // the path names the new file only once it is there
                    clonePath = candidate.getRelativePathFrom(shared.getChildFile("clones"));
                break;
            }
        }
    }
    return rewritten;
}

bool CloneMetadata::writeToClone(bool update)
{
    return writeToClone(update, sharedFolderFile());
}

bool exportCloneFile(const juce::String& reference, const juce::File& destination, const juce::File& shared)
{
    juce::MemoryBlock bytes;
    if (! loadCloneData(reference, bytes, shared))
        return false;
    if (! writeBytes(destination, bytes.getData(), bytes.getSize()))
        return false;
    CloneMetadata md;
    readCloneInfo(bytes, md.thumbnail, md.thumbnailBytes, md.meta);
    const auto skin = md.meta.count("skin") ? md.meta.at("skin") : juce::String();
    if (! skin.containsIgnoreCase("%REL%"))
        return true;
    const bool pedal = md.meta.count("device") && md.meta.at("device") == "2";
    md.meta["skin"] = pedal ? "tq_stomps/Generic Style Silver [2].png" : "tq_amps/Default V2.jpg";
    md.clonePath = destination.getFullPathName();
    md.readOnly = false;
    return md.writeToClone(false, shared);
}

bool exportCloneFile(const juce::String& reference, const juce::File& destination)
{
    return exportCloneFile(reference, destination, sharedFolderFile());
}

juce::File cloneSharedFolder()
{
    // Before the program has set its resources up (a module made by a host or a tool),
    // the folder that its pointer file or the registry names.
    const auto path = getSharedFolderPath();
    return fileFromPath(path.isNotEmpty() ? path : getSharedResources().locateSharedFolder());
}
