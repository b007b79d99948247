#pragma once
#include <juce_core/juce_core.h>
#include <memory>

class jSimpleArchive;

// One installed module, read from its archive's meta.xml.
struct moduleCatalogueEntry
{
    juce::String uuid;
    juce::String presetFamilyUuid;
    int presetFamilyMerit = 100;
    juce::String archivePath;
    juce::String name;
    juce::String description;
    juce::StringArray categories;
    juce::String type;
    bool hasPedalSkin = false;
    bool hasRackSkin = false;
    int resamplePreference = 0;
    bool disableWhenOutputKYP = false;
    bool allowUserCustomizationOfGUI = false;
    bool visibleInsideQ5 = true;
    bool enableSchematicView = true;
    bool enableStereoProcessing = true;
};

// The process-wide list of installed modules, built once from the ".sa" archives
// below "modules" in the shared data folder and sorted by name. Read-only after the
// first scan, so readers on any thread see a constant list.
class moduleCatalogue
{
public:
    static constexpr const char* buildDate = "250516";

    static void scan();
    // The scan of one folder; scan() runs it once on the shared folder's "modules".
    // Tests call it directly to build the catalogue from a fixture folder.
    static void scanFolder(const juce::File& modulesFolder, const juce::String& wildcard = "*.sa");
    // The companion program lists only the clone player and the four speaker modules,
    // whatever their visibility flag.
    static void scanFolderForCompanion(const juce::File& modulesFolder);
    static const juce::StringArray& companionModuleUuids();
    // error, when given, is set when circuitnetwork.xml could not be parsed.
    static bool isCompatible(const jSimpleArchive& archive, juce::String* error = nullptr);
    static bool isKnownModule(const juce::String& uuid);
    static bool hasCategory(const juce::String& id, const juce::String& category);
    static std::unique_ptr<jSimpleArchive> openModuleArchive(const juce::String& id, jSimpleArchive* fallback);
    static const moduleCatalogueEntry* getByIndex(int index);
    static const moduleCatalogueEntry* findByName(const juce::String& name);
    static const moduleCatalogueEntry* findByUuid(const juce::String& id);
    static juce::String getName(const juce::String& id);
    static juce::String getUuidByName(const juce::String& name);
    static juce::String resolveUuid(const juce::String& id);
    static juce::String getPresetFamilyUuid(const juce::String& id);
    static bool allowsGuiCustomization(const juce::String& uuid);

    // "a|b|\"c|d\"" -> a, b, c|d
    static juce::StringArray splitCategories(const juce::String& text);

private:
    static void scanFolder(const juce::File& modulesFolder, const juce::String& wildcard,
                           const juce::StringArray* onlyUuids);
};
