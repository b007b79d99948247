/*
 * Finds the shared data folder and serves the GUI archives and settings files below it. The path
 * and prefix held by jSharedResources form every file name, so setProductIdentity comes first,
 * then setupResourceArchive, then settings access. While the path is empty, setting reads give
 * their defaults and writes return false. The free functions forward to one process-wide instance.
 * settingsLock covers access to the settings files, not changes to path or prefix, so set those
 * before other threads use settings.
 */
#include "common/archive/sharedfolder.h"

#include "common/archive/attention.h"
#include "common/archive/fileutil.h"

#include <atomic>

namespace
{
bool isExistingFolder(const juce::String& path)
{
    const auto f = fileFromPath(path);
    return f != juce::File() && f.isDirectory();
}
} // namespace

jSharedResources::jSharedResources(juce::File folder, jRegistryStandIn reg)
    : programFolder(std::move(folder)), registry(std::move(reg))
{
}

juce::File jSharedResources::getProgramFolder()
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
}

juce::String jSharedResources::findFromSharedFolderFile() const
{
    const auto pointer = programFolder.getChildFile("sharedfolder.txt");
    if (programFolder == juce::File() || ! pointer.existsAsFile())
        return {};

    // Editors end the file with a line break; it is not part of the path. A path
    // written with "\" separators is read with "/".
    auto text = pointer.loadFileAsString().trimCharactersAtEnd("\r\n").replaceCharacter('\\', '/');
    if (text.isEmpty())
        return {};

    // A relative path is resolved against the program folder and an absolute one is taken as it
    // stands: with the program in /opt/app, "../shared" means /opt/shared.
    const auto folder = programFolder.getChildFile(text);
    if (! folder.isDirectory())
        return {};

    auto path = folder.getFullPathName();
    // Callers append "/gui/..." and "/<prefix>_...", so a trailing separator is dropped; the
    // length test keeps the root "/" intact.
    if (path.length() > 1 && (path.endsWithChar('/') || path.endsWithChar('\\')))
        path = path.dropLastCharacters(1);
    return path;
}

juce::String jSharedResources::locateSharedFolder() const
{
    auto path = findFromSharedFolderFile();
    if (path.isEmpty())
        path = registry.readString(jRegistryStandIn::sharedKey, "InstallationDir");
    return path.isNotEmpty() && isExistingFolder(path) ? path : juce::String();
}

bool jSharedResources::setupResourceArchive(const juce::String& prefix)
{
    // A path that is already set means an earlier call got this far, or setSharedFolderPath was
    // used. The result is then reported without a message, and the new prefix is ignored. This
    // also holds after a call that found a path whose folder did not exist.
    if (sharedFolderPath.isNotEmpty())
        return guiArchive != nullptr && guiArchive->isValid();

    // An empty prefix keeps the current one, either "Q6" or what setProductIdentity set. It must
    // be settled before productGuiName is built from it.
    if (prefix.isNotEmpty())
        settingsPrefix = prefix;

    sharedFolderPath = findFromSharedFolderFile();

    if (sharedFolderPath.isEmpty())
    {
        sharedFolderPath = registry.readString(jRegistryStandIn::sharedKey, "InstallationDir");
        if (sharedFolderPath.isEmpty())
        {
            showAttentionBox("Installation path missing in registry. Please reinstall!");
            return false;
        }
    }

    if (! isExistingFolder(sharedFolderPath))
    {
        showAttentionBox("The installation folder can't be found, and that's not a good thing. Please reinstall.\n"
                         "Could not find: "
                         + sharedFolderPath);
        return false;
    }

    const auto sharedGuiName = sharedFolderPath + "/gui/shared";
    const auto productGuiName = sharedFolderPath + "/gui/" + settingsPrefix;
    // The shared GUI folder alone decides the form: if it exists, both archives are opened as
    // folders and the ".sa" files are not looked at. With neither form present, guiArchive stays
    // null and the check below reports it.
    if (isExistingFolder(sharedGuiName))
    {
        sharedGuiFolder.open(sharedGuiName);
        productGuiFolder.open(productGuiName);
        jSimpleArchive::appendFallbackArchive(&productGuiFolder, &sharedGuiFolder, false);
        guiArchive = &productGuiFolder;
    }
    else if (fileFromPath(sharedGuiName + ".sa").existsAsFile())
    {
        sharedGuiPacked.open(sharedGuiName + ".sa");
        productGuiPacked.open(productGuiName + ".sa");
        jSimpleArchive::appendFallbackArchive(&productGuiPacked, &sharedGuiPacked, false);
        guiArchive = &productGuiPacked;
    }

    if (guiArchive == nullptr || ! guiArchive->isValid())
    {
        showAttentionBox("GUI data could not be found. Please reinstall!");
        return false;
    }
    return true;
}

//==============================================================================
juce::File jSharedResources::getSettingFile(const juce::String& key) const
{
    if (sharedFolderPath.isEmpty())
        return {};
    // With folder /opt/moldaven/shared and prefix "Q6", key "updateCheckBase" gives
    // /opt/moldaven/shared/Q6_updateCheckBase.txt.
    return fileFromPath(sharedFolderPath + "/" + settingsPrefix + "_" + key + ".txt");
}

juce::String jSharedResources::readSettingRaw(const juce::String& key) const
{
    // std::mutex is not recursive, so getSettingFile takes no lock itself and can be called while
    // this one is held.
    std::lock_guard<std::mutex> lock(settingsLock);
    const auto f = getSettingFile(key);
    if (f == juce::File() || ! f.existsAsFile())
        return {};
    return f.loadFileAsString();
}

juce::String jSharedResources::readSettingString(const juce::String& key, const juce::String& defaultValue) const
{
    const auto text = readSettingRaw(key);
    // An empty file counts as unset, so writing an empty string brings the default back at the
    // next read.
    return text.isEmpty() ? defaultValue : text;
}

juce::String jSharedResources::readSettingText(const juce::String& key, const char* defaultValue) const
{
    // The bytes are decoded as UTF-8 explicitly, so defaults may hold non-ASCII text; a null
    // default becomes an empty string.
    return readSettingString(key, juce::String(juce::CharPointer_UTF8(defaultValue != nullptr ? defaultValue : "")));
}

double jSharedResources::readSettingDouble(const juce::String& key, double defaultValue) const
{
    const auto text = readSettingRaw(key);
    return text.isEmpty() ? defaultValue : text.getDoubleValue();
}

bool jSharedResources::readSettingBool(const juce::String& key, bool defaultValue) const
{
    const auto text = readSettingRaw(key);
    // The default applies only to missing or empty text. Anything else, such as "True" or "true"
    // followed by a line break, reads as false even when the default is true.
    return text.isEmpty() ? defaultValue : text == "true";
}

bool jSharedResources::writeSettingString(const juce::String& key, const juce::String& value)
{
    std::lock_guard<std::mutex> lock(settingsLock);
    const auto f = getSettingFile(key);
    // Reading does not undo the line-end conversion: "a\nb" written here comes back as "a\r\nb".
    return f != juce::File() && replaceFileWithText(f, toCrLf(value));
}

bool jSharedResources::writeSettingBool(const juce::String& key, bool value)
{
    return writeSettingString(key, value ? "true" : "false");
}

//==============================================================================
jSharedResources& getSharedResources()
{
    // Built on the first call, and the language makes that thread-safe. Construction only stores
    // the two locations; the folder is looked up later, in setupResourceArchive.
    static jSharedResources instance(jSharedResources::getProgramFolder(), jRegistryStandIn());
    return instance;
}

void setProductIdentity(const juce::String& productName, const juce::String& settingsPrefix)
{
    setProductName(productName);
    getSharedResources().setSettingsPrefix(settingsPrefix);
}

bool setupResourceArchive(const juce::String& prefix)
{
    return getSharedResources().setupResourceArchive(prefix);
}

juce::String getSharedFolderPath()
{
    return getSharedResources().getSharedFolderPath();
}

juce::String getSettingsPrefix()
{
    return getSharedResources().getSettingsPrefix();
}

bool isCompanionProgram()
{
    return getSettingsPrefix() == "TQ";
}

juce::File getOptionsFile()
{
    const auto folder = getSharedFolderPath();
    return folder.isNotEmpty() ? fileFromPath(folder + "/" + getSettingsPrefix() + "_options.xml") : juce::File();
}

jSimpleArchive* getGuiArchive()
{
    return getSharedResources().getGuiArchive();
}

juce::String jSharedResources::readMakerApiBase() const
{
    // A setting of blanks only is trimmed to nothing and falls through to the options file. The
    // settings lock is already released by then, so the XML is parsed without it.
    if (const auto base = readSettingString("updateCheckBase", {}).trim(); base.isNotEmpty())
        return base;
    if (sharedFolderPath.isEmpty())
        return {};
    const auto options = fileFromPath(sharedFolderPath + "/" + settingsPrefix + "_options.xml");
    if (options.existsAsFile())
        if (const auto xml = parseBoundedXml(options); xml != nullptr && xml->hasTagName("options"))
            return xml->getStringAttribute("sCloneServiceAddress").trim();
    return {};
}

juce::String readMakerApiBase()
{
    return getSharedResources().readMakerApiBase();
}

juce::String readSettingString(const juce::String& key, const juce::String& defaultValue)
{
    return getSharedResources().readSettingString(key, defaultValue);
}

juce::String readSettingText(const juce::String& key, const char* defaultValue)
{
    return getSharedResources().readSettingText(key, defaultValue);
}

double readSettingDouble(const juce::String& key, double defaultValue)
{
    return getSharedResources().readSettingDouble(key, defaultValue);
}

bool readSettingBool(const juce::String& key, bool defaultValue)
{
    return getSharedResources().readSettingBool(key, defaultValue);
}

bool writeSettingString(const juce::String& key, const juce::String& value)
{
    return getSharedResources().writeSettingString(key, value);
}

bool writeSettingBool(const juce::String& key, bool value)
{
    return getSharedResources().writeSettingBool(key, value);
}

int nextUniqueId()
{
    static std::atomic<int> counter { 0 };
    // Pre-increment returns the new value as one atomic step, so two threads cannot get the same
    // number and the first id is 1. Counting restarts with each process, so ids are not fit for
    // storing.
    return ++counter;
}
