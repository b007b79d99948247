#include "common/engine/modulepreset.h"
#include "common/archive/fileutil.h"
#include "common/archive/sharedfolder.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include "common/engine/moduleCatalogue.h"
#include "common/engine/presetstream.h"

namespace modulePresets
{
namespace
{
bool writeWhole(const juce::File& file, const juce::MemoryBlock& data)
{
    return replaceFileWithData(file, data.getData(), data.getSize());
}
} // namespace

juce::File getCustomizationsFolder()
{
    const auto shared = getSharedFolderPath();
    if (shared.isEmpty())
        return {};
    return juce::File(shared).getChildFile("presets").getChildFile("customizations");
}

bool isPlainImageName(const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    return ! name.containsAnyOf("/\\:") && ! name.containsChar(0);
}

bool saveModulePreset(jcEngine& engine, jcModule& module, const juce::File& file, const juce::File& customizations)
{
    using namespace presetStream;
    if (file == juce::File())
        return false;

    juce::StringArray images;
    for (const auto& name : module.getCustomImageNames())
        if (isPlainImageName(name))
            images.addIfNotAlreadyThere(name);

    juce::MemoryBlock data;
    module.getStateData(data);
    auto tree = engine.ops().buildStateTree(module, {});
    tree.setProperty("ChannelsInUse", engine.ops().getChannelsInUse(module), nullptr);

    juce::MemoryBlock stream;
    {
        juce::MemoryOutputStream out(stream, false);
        const auto family = moduleCatalogue::getPresetFamilyUuid(module.getUuid());
        if (! writeChunk(out, family, tree, data))
            return false;
        for (const auto& name : images)
        {
            if (customizations == juce::File())
                break;
            const auto image = customizations.getChildFile(name);
            juce::MemoryBlock bytes;
            if (! image.existsAsFile() || ! image.loadFileAsData(bytes))
                continue;
            juce::ValueTree t("CustomImage");
            t.setProperty("name", name, nullptr);
            if (! writeChunk(out, customImageId, t, bytes))
                return false;
        }
        out.flush();
    }
    return writeWhole(file, stream);
}

bool loadModulePreset(jcEngine& engine, jcModule* target, const juce::File& file, const juce::File& customizations)
{
    using namespace presetStream;
    auto tell = [&engine](const char* text) { engine.notifyUser({}, text); };

    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || file.getSize() > fileSizeLimit || ! file.loadFileAsData(bytes) || bytes.getSize() == 0)
    {
        tell("Could not read module preset file.");
        return false;
    }

    reader r(bytes);
    chunk first;
    switch (r.next(first))
    {
        case reader::status::chunk: break;
        case reader::status::badMagic: tell("Incorrect module preset version."); return false;
        case reader::status::shortPayload: tell("Bad payload in module preset."); return false;
        case reader::status::shortOptional: tell("Bad optional payload in module preset."); return false;
        default: tell("Corrupt module preset file."); return false;
    }

    if (target == nullptr)
        return false;
    // Ids are written in lower case; a catalogue may spell the family in capitals.
    const auto family = moduleCatalogue::getPresetFamilyUuid(engine.ops().getModuleUuid(*target));
    if (! first.idText().equalsIgnoreCase(family))
    {
        tell("UUID does not match this particular module.");
        return false;
    }

    for (;;)
    {
        chunk c;
        if (r.next(c, laterPayloadLimit, laterOptionalLimit) != reader::status::chunk)
            break;
        if (c.idText() != customImageId)
            continue;
        const auto t = parseTree(c.payload);
        const auto name = t.isValid() && t.hasType("CustomImage") ? t.getProperty("name").toString() : juce::String();
        if (! isPlainImageName(name) || customizations == juce::File())
            continue;
        const auto image = customizations.getChildFile(name);
        if (! image.exists())
            writeWhole(image, c.optional);
    }

    int chain = -1, sub = -1, index = -1;
    if (! engine.findModule(target, chain, sub, index))
        return false;

    // The state is outside data: only a well-formed module tree is handed on.
    const auto state = parseTree(first.payload);
    if (! state.isValid() || ! state.hasType("module"))
        return false;

    engineOperation op(engine.getLocks());
    auto* loaded = engine.insertModule(nullptr, first.idText(), chain, sub, first.payload, first.optional, index, true,
                                       false, state);
    if (loaded != nullptr)
        engine.enforceTrailingCabinets(loaded);
    return loaded != nullptr;
}
} // namespace modulePresets
