#include "common/engine/moduleCatalogue.h"
#include "common/archive/attention.h"
#include "common/archive/fileutil.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/circuits/circuitRegistry.h"
#include <vector>

namespace
{
std::vector<std::unique_ptr<moduleCatalogueEntry>>& entries()
{
    static std::vector<std::unique_ptr<moduleCatalogueEntry>> list;
    return list;
}

bool built = false;

// One damaged archive must not stop the scan: it is left out and named to the user.
void refuseArchive(const juce::File& file, const juce::String& why)
{
    showAttentionBox("The module archive " + file.getFileName() + " is damaged and was not loaded (" + why + ").",
                     "Module archive");
}

bool attributeFlag(const juce::XmlElement& e, const char* name, bool fallback)
{
    if (! e.hasAttribute(name))
        return fallback;
    const auto v = e.getStringAttribute(name).trimStart();
    const auto c = v.isEmpty() ? 0 : v[0];
    return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

const moduleCatalogueEntry* findBy(const juce::String& id, bool byUuid, bool byFamily)
{
    if (id.isEmpty())
        return nullptr;
    if (byUuid)
        for (const auto& e : entries())
            if (e->uuid.equalsIgnoreCase(id))
                return e.get();
    if (byFamily)
        for (const auto& e : entries())
            if (e->presetFamilyUuid.isNotEmpty() && e->presetFamilyUuid.equalsIgnoreCase(id))
                return e.get();
    return nullptr;
}
} // namespace

juce::StringArray moduleCatalogue::splitCategories(const juce::String& text)
{
    juce::StringArray result;
    juce::String current;
    bool quoted = false;
    for (auto c : text)
    {
        if (c == '"')
            quoted = ! quoted;
        else if (c == '|' && ! quoted)
        {
            result.add(current);
            current.clear();
        }
        else
            current += juce::String::charToString(c);
    }
    if (current.isNotEmpty() || ! result.isEmpty())
        result.add(current);
    return result;
}

void moduleCatalogue::scan()
{
    if (built)
        return;
    const auto modules = juce::File(getSharedFolderPath()).getChildFile("modules");
    if (isCompanionProgram())
        scanFolderForCompanion(modules);
    else
        scanFolder(modules);
}

const juce::StringArray& moduleCatalogue::companionModuleUuids()
{
    // the clone player first, then the speaker modules
    static const juce::StringArray uuids { "e6271118c4144d4abbdba8bb43d4d495", "9ecf4a05a340c80b1d5aa3c904cfeb76",
                                           "241a1f58bd2e875fa6ae034d39e41034", "c8d5bd11126a4cef8aabd38693eeac72",
                                           "4d4c9cd4294a4baf977e00e20d73e094" };
    return uuids;
}

void moduleCatalogue::scanFolderForCompanion(const juce::File& folder)
{
    scanFolder(folder, "*.sa", &companionModuleUuids());
}

void moduleCatalogue::scanFolder(const juce::File& folder, const juce::String& wildcard)
{
    scanFolder(folder, wildcard, nullptr);
}

void moduleCatalogue::scanFolder(const juce::File& folder, const juce::String& wildcard,
                                 const juce::StringArray* onlyUuids)
{
    entries().clear();
    juce::Array<juce::File> files;
    if (folder.isDirectory())
        for (const auto& f : juce::RangedDirectoryIterator(folder, true, wildcard, juce::File::findFiles, juce::File::FollowSymlinks::noCycles))
            files.add(f.getFile());

    for (const auto& file : files)
    {
        auto entry = std::make_unique<moduleCatalogueEntry>();
        entry->archivePath = file.getFullPathName();
        jSimpleArchive archive;
        archive.open(file.getFullPathName());

        const auto required = archive.loadText("bdr.txt").removeCharacters(".").trim();
        if (required.isNotEmpty() && juce::String(buildDate).compare(required) < 0)
            continue;
        entry->hasPedalSkin = archive.exists("gui_pedal.xml");
        entry->hasRackSkin = archive.exists("gui_rack.xml");

        juce::String error;
        const auto metaText = archive.loadText("meta.xml");
        const auto meta = parseBoundedXml(metaText, &error);
        if (meta == nullptr)
        {
            if (metaText.trim().isNotEmpty())
                refuseArchive(file, "meta.xml: " + error);
            continue;
        }
        // another root element leaves the entry with its empty fields
        if (meta->getTagName().equalsIgnoreCase("module"))
        {
            entry->uuid = meta->getStringAttribute("UUID");
            entry->presetFamilyUuid = meta->getStringAttribute("PresetFamilyUUID");
            entry->presetFamilyMerit = meta->getStringAttribute("PresetFamilyMerit", "100").getIntValue();
            entry->name = meta->getStringAttribute("name");
            entry->description = meta->getStringAttribute("description");
            entry->categories = splitCategories(meta->getStringAttribute("categories"));
            entry->type = meta->getStringAttribute("type");
            entry->resamplePreference = meta->getStringAttribute("resample_preference", "0").getIntValue();
            entry->disableWhenOutputKYP = attributeFlag(*meta, "bDisableWhenOutputKYP", false);
            entry->allowUserCustomizationOfGUI = attributeFlag(*meta, "bAllowUserCustomizationOfGUI", false);
            entry->visibleInsideQ5 = attributeFlag(*meta, "bVisibleInsideQ5", true);
            entry->enableSchematicView = attributeFlag(*meta, "bEnableSchematicView", true);
            entry->enableStereoProcessing = attributeFlag(*meta, "bEnableStereoProcessing", true);
        }
        // our archives carry product names, not their UUIDs: the companion's list picks by UUID
        if (onlyUuids != nullptr ? ! onlyUuids->contains(entry->uuid, true) : ! entry->visibleInsideQ5)
            continue;
        if (! isCompatible(archive, &error))
        {
            if (error.isNotEmpty())
                refuseArchive(file, "circuitnetwork.xml: " + error);
            continue;
        }
        entries().push_back(std::move(entry));
    }
    std::stable_sort(entries().begin(), entries().end(),
                     [](const auto& a, const auto& b) { return a->name.compareIgnoreCase(b->name) < 0; });
    built = true;
}

bool moduleCatalogue::isCompatible(const jSimpleArchive& archive, juce::String* error)
{
    const auto text = archive.loadText("circuitnetwork.xml");
    const auto root = parseBoundedXml(text, text.trim().isNotEmpty() ? error : nullptr);
    if (root == nullptr || root->getTagName() != "circuitnetwork")
        return false;
    for (auto* c : root->getChildWithTagNameIterator("circuit"))
    {
        const auto version = getCircuitVersion(c->getStringAttribute("stockname"));
        if (version == "000000" || juce::String(buildDate).compare(version) < 0)
            return false;
    }
    return true;
}

bool moduleCatalogue::isKnownModule(const juce::String& uuid)
{
    for (const auto& e : entries())
        if (e->uuid == uuid)
            return true;
    return false;
}

bool moduleCatalogue::hasCategory(const juce::String& id, const juce::String& category)
{
    const auto* e = findByUuid(id);
    return e != nullptr && e->categories.contains(category, true);
}

std::unique_ptr<jSimpleArchive> moduleCatalogue::openModuleArchive(const juce::String& id, jSimpleArchive* fallback)
{
    const auto* e = findByUuid(id);
    if (e == nullptr)
        return nullptr;
    auto archive = std::make_unique<jSimpleArchive>();
    archive->open(e->archivePath);
    if (fallback != nullptr)
        archive->setFallbackArchive(fallback, false);
    return archive;
}

const moduleCatalogueEntry* moduleCatalogue::getByIndex(int index)
{
    return index >= 0 && index < (int) entries().size() ? entries()[(size_t) index].get() : nullptr;
}

const moduleCatalogueEntry* moduleCatalogue::findByName(const juce::String& name)
{
    for (const auto& e : entries())
        if (e->name.equalsIgnoreCase(name))
            return e.get();
    return nullptr;
}

const moduleCatalogueEntry* moduleCatalogue::findByUuid(const juce::String& id) { return findBy(id, true, true); }

juce::String moduleCatalogue::getName(const juce::String& id)
{
    const auto* e = findByUuid(id);
    return e != nullptr ? e->name : juce::String();
}

juce::String moduleCatalogue::getUuidByName(const juce::String& name)
{
    const auto* e = findByName(name);
    return e != nullptr ? e->uuid : juce::String();
}

juce::String moduleCatalogue::resolveUuid(const juce::String& id)
{
    if (id.isEmpty())
        return {};
    for (const auto& e : entries())
        if ((e->presetFamilyUuid.isNotEmpty() && e->presetFamilyUuid.equalsIgnoreCase(id)) || e->uuid.equalsIgnoreCase(id))
            return e->uuid;
    return id;
}

juce::String moduleCatalogue::getPresetFamilyUuid(const juce::String& id)
{
    if (id.isEmpty())
        return {};
    const auto* e = findBy(id, true, false);
    if (e == nullptr)
        return id;
    return e->presetFamilyUuid.isNotEmpty() ? e->presetFamilyUuid : e->uuid;
}

bool moduleCatalogue::allowsGuiCustomization(const juce::String& uuid)
{
    const auto* e = findBy(uuid, true, false);
    return e != nullptr && e->allowUserCustomizationOfGUI;
}
