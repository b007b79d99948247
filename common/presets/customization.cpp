/*
 * Stores customisation pictures in one shared "customizations" folder and scales them on request.
 * An imported picture is filed under a hash of its content, and that name is what
 * findCustomizationImage later takes. Banks carry their own copies: the bank's
 * customization_images.txt names the pictures copied into the shared folder after unpacking and
 * back into the bank before an export.
 */
#include "common/presets/jPresetManager.h"
#include "common/archive/fileutil.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include <juce_cryptography/juce_cryptography.h>

juce::String jPresetManager::importCustomizationImage(const juce::File& picture)
{
    std::scoped_lock l(lock);
    if (! picture.existsAsFile())
        return {};
    // The MD5 of the content is the name, so the same picture imported again, even from another
    // path, finds the stored file and copies nothing.
    const auto name = juce::MD5(picture).toHexString().toLowerCase();
    const auto target = getPresetsFolder().getChildFile("customizations").getChildFile(name);
    if (target.existsAsFile())
        return name;
    return copyFileSafely(picture, target) ? name : juce::String();
}

juce::Image jPresetManager::findCustomizationImage(const juce::String& name, int& width, int& height)
{
    std::scoped_lock l(lock);
    if (! isPlainFileName(name))
        return {};
    auto file = getPresetsFolder().getChildFile("customizations").getChildFile(name);
    // A sibling prefixed "GUIx2 " wins over the plain file, and suffices when the plain one is
    // absent.
    const auto larger = file.getSiblingFile("GUIx2 " + file.getFileName());
    if (larger.existsAsFile())
        file = larger;
    if (! file.existsAsFile())
        return {};
    const auto image = loadImageFileAsSoftwareARGB(file.getFullPathName());
    if (! image.isValid() || image.getWidth() <= 0 || image.getHeight() <= 0)
        return {};
    // -1 marks a side to be worked out; with both at -1 the picture comes back unscaled and its
    // own size is reported.
    if (width == -1 && height == -1)
    {
        width = image.getWidth();
        height = image.getHeight();
        return image;
    }
    // The open side follows the picture's proportions: a 200 x 100 picture at height 50 gets width
    // 100. With both sides given, height is still recomputed from width.
    if (width == -1)
        width = (int) ((float) height * (float) image.getWidth() / (float) image.getHeight());
    else
        height = (int) ((float) width * (float) image.getHeight() / (float) image.getWidth());
    // A flat picture can truncate to 0 on one side (1000 x 4 at width 100), hence the floor of 1.
    return resampleImageToSize(image, std::max(width, 1), std::max(height, 1));
}

void jPresetManager::installBankCustomizationImages(const juce::String& bankId)
{
    std::scoped_lock l(lock);
    if (! isPlainFileName(bankId))
        return;
    auto bank = openResourceArchive(getPresetsFolder().getChildFile(bankId).getFullPathName(), nullptr);
    if (bank == nullptr || ! bank->isValid())
        bank = openResourceArchive(getPackedFolder().getChildFile(bankId).getFullPathName(), nullptr);
    if (bank == nullptr || ! bank->isValid())
        return;
    const auto folder = getPresetsFolder().getChildFile("customizations");
    for (const auto& name : splitStoreLines(bank->loadText("customization_images.txt")))
    {
        // Names come from outside: only plain file names, never paths.
        if (! isPlainFileName(name) || folder.getChildFile(name).existsAsFile())
            continue;
        juce::MemoryBlock data;
        bank->loadEntryData("customizations/" + name, data);
        if (! replaceFileWithData(folder.getChildFile(name), data.getData(), data.getSize()))
            reportStoreWriteFailure(folder.getChildFile(name));
    }
}

void jPresetManager::collectBankCustomizationImages(const juce::String& bankId)
{
    std::scoped_lock l(lock);
    // A name that is not plain becomes an empty File, which is no directory, so the next test ends
    // the call.
    const auto bank = isPlainFileName(bankId) ? getPresetsFolder().getChildFile(bankId) : juce::File();
    if (! bank.isDirectory())
        return;
    const auto lines = readStoreLines(bank.getChildFile("customization_images.txt"));
    const auto own = bank.getChildFile("customizations");
    own.createDirectory();
    const auto shared = getPresetsFolder().getChildFile("customizations");
    for (const auto& name : lines)
        if (isPlainFileName(name) && shared.getChildFile(name).existsAsFile() && ! own.getChildFile(name).exists())
            copyFileSafely(shared.getChildFile(name), own.getChildFile(name));
}
