/*
 * Loads, saves, steps through, deletes and transfers bank presets by pairing the preset manager's
 * storage with the engine's composition code, holding an engineOperation around the engine changes
 * and the manager calls that write or delete. The current preset's identity lives in the engine
 * values bank_uuid and preset_uuid, which loading and saving set and the other functions read
 * back. Saving the current preset and stepping to a neighbour both go through the general save and
 * load.
 */
#include "common/engine/presetoperations.h"
#include "common/engine/jcEngine.h"
#include "common/engine/presetcompose.h"
#include "common/archive/imagehelpers.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"

namespace presetOperations
{
namespace
{
juce::String setting(jcEngine& engine, const char* key) { return engine.getEngineValue(key).toString(); }

// Bank presets carry the engine's own KYP sections unless the caller names others.
presetKypAccess* sections(jcEngine& engine, presetKypAccess* kyp) { return kyp != nullptr ? kyp : &engine.getPresetKyp(); }

// A preset the manager knows: both identifiers set and named by the manager.
bool presetKnown(jcEngine& engine, jPresetManagerAccess& manager)
{
    const auto bank = setting(engine, "bank_uuid"), preset = setting(engine, "preset_uuid");
    return bank.isNotEmpty() && preset.isNotEmpty() && manager.getBankName(bank).isNotEmpty()
           && manager.getPresetName(bank, preset).isNotEmpty();
}
} // namespace

juce::Image takeEditorScreenshot(jcEngine& engine)
{
    auto* editor = engine.getEditorComponent();
    if (editor == nullptr || editor->getWidth() <= 0 || editor->getHeight() <= 0)
        return {};
    // The picture shows the sound's modules, never an open dialog over them.
    jpseudomodaldialog::setAllVisible(false);
    // Must stay between the two setAllVisible calls. At scale 1.0 an 800 by 600 editor gives a
    // picture of that size, which the return line reduces to 200 by 150.
    const auto shot = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    jpseudomodaldialog::setAllVisible(true);
    return scaleImageByFactor(shot, 0.25);
}

bool loadPreset(jcEngine& engine, jPresetManagerAccess& manager, const juce::String& bankUuid,
                const juce::String& presetUuid, presetKypAccess* kyp)
{
    juce::MemoryBlock data;
    const auto id = manager.findPresetFile(bankUuid, presetUuid, data);
    // Empty data, not the returned identifier, means not found. Returning here, before the build
    // and the operation, leaves the current sound untouched.
    if (data.getSize() == 0)
    {
        engine.notifyUser({}, notFound);
        return false;
    }
    // The new modules are made while the current ones play; the operation only swaps them in.
    presetModuleBuild built(engine, data);
    // The build above is declared outside the block below, so it is destroyed after the operation
    // ends, and the modules taken out of the grid are deleted then.
    bool composed = false;
    {
        // restorePresetState opens its own operation inside this one; the outer one extends the
        // hold over the identifier writes that follow.
        engineOperation op(engine.getLocks());
        composed = restorePresetState(engine, data, true, bankUuid, id, sections(engine, kyp), nullptr, &built);
        if (composed)
        {
            // Written again after composing, because a stream without module chunks makes the
            // composition clear both identifiers. The manager's id is used, since an empty
            // presetUuid selects the bank's first preset.
            engine.setEngineValue("bank_uuid", bankUuid, true, true);
            engine.setEngineValue("preset_uuid", id, true, true);
            engine.setPresetModified(false, "loadPreset");
            engine.getPresetOriginText();
        }
    }
    // Needed after a refused stream too: the old modules are already out of the grid by then, and
    // with a build the composition leaves the views alone.
    rebuildPresetViews(engine);
    return composed;
}

juce::String savePresetToBank(jcEngine& engine, jPresetManagerAccess& manager, const juce::String& bankUuid,
                              const juce::String& name, bool asNew, const juce::Image& screenshot,
                              presetKypAccess* kyp)
{
    engineOperation op(engine.getLocks());
    // Saving as new, or saving a sound that has no identifier yet, gets a fresh one; otherwise the
    // existing preset is overwritten.
    auto id = asNew ? juce::String() : setting(engine, "preset_uuid");
    if (id.isEmpty())
        id = juce::Uuid().toString();   // 32 lower-case hexadecimal digits
    // A save that is refused or fails leaves the sound as it was: the same preset, still modified.
    const auto oldBank = setting(engine, "bank_uuid"), oldPreset = setting(engine, "preset_uuid");
    // Read before getPresetFromEngine, which clears the modified flag even when a chunk fails.
    const bool wasModified = engine.isPresetModified();
    // Puts back both identifiers and the flag, and returns the empty string that callers take as
    // failure.
    auto notSaved = [&]() -> juce::String {
        engine.setEngineValue("bank_uuid", oldBank, true, true);
        engine.setEngineValue("preset_uuid", oldPreset, true, true);
        engine.setPresetModified(wasModified, "savePresetToBank");
        engine.getPresetOriginText();
        return {};
    };
    // Set before the stream is written, because its settings chunk is taken from the engine's
    // settings and would otherwise carry the previous preset's identifiers.
    engine.setEngineValue("bank_uuid", bankUuid, true, true);
    engine.setEngineValue("preset_uuid", id, true, true);
    engine.getPresetOriginText();

    juce::MemoryBlock data;
    bool failed = false;
    getPresetFromEngine(engine, data, failed, sections(engine, kyp));
    if (failed || data.getSize() == 0)
        return notSaved();

    // Collected in the order the stream writes its modules: chain, then sub-chain, then position.
    // These are the modules' own identifiers, while the stream stores their preset-family ones.
    juce::StringArray uuids;
    for (int chain = 0; chain < jcEngine::numChains; ++chain)
        for (int sub = 0; sub < jcEngine::numSubChains; ++sub)
            for (int i = 0; i < engine.getModuleCount(chain, sub); ++i)
                if (auto* m = engine.getModule(chain, sub, i))
                    uuids.add(engine.ops().getModuleUuid(*m));

    const auto picture = screenshot.isValid() ? screenshot : takeEditorScreenshot(engine);
    if (! manager.savePreset(bankUuid, id, name, data, picture, uuids))
        return notSaved();
    // The manager knows the preset now (its name may be new).
    engine.getPresetOriginText();
    if (auto* processor = engine.getProcessor())
        processor->requestAutosave();
    return id;
}

bool saveCurrentPreset(jcEngine& engine, jPresetManagerAccess& manager, presetKypAccess* kyp)
{
    const auto bank = setting(engine, "bank_uuid"), preset = setting(engine, "preset_uuid");
    if (bank.isEmpty() || preset.isEmpty())
        return false;
    // Passes the stored name back, so overwriting keeps it.
    return savePresetToBank(engine, manager, bank, manager.getPresetName(bank, preset), false, {}, kyp).isNotEmpty();
}

// Returns true in every case, including an unknown preset, an end of the bank or a failed load, so
// the result does not tell whether the sound changed.
bool selectAdjacentPreset(jcEngine& engine, jPresetManagerAccess& manager, int steps, presetKypAccess* kyp)
{
    if (! presetKnown(engine, manager))
        return true;
    const auto bank = setting(engine, "bank_uuid"), preset = setting(engine, "preset_uuid");
    // Empty past either end of the bank, so the current preset stays loaded with no wrap-around.
    const auto next = manager.getPresetIdRelative(bank, preset, steps);
    if (next.isNotEmpty())
        loadPreset(engine, manager, bank, next, kyp);
    return true;
}

// Removes only the stored preset; the modules and the identifiers in the engine's settings stay as
// they are.
void deletePresetLocked(jcEngine& engine, jPresetManagerAccess& manager, const juce::String& a, const juce::String& b)
{
    engineOperation op(engine.getLocks());
    manager.deletePreset(a, b);
    // The title bar shows at once that the preset it names is gone.
    engine.getPresetOriginText();
}

void exportBankLocked(jcEngine& engine, jPresetManagerAccess& manager, const juce::String& a, const juce::String& b)
{
    engineOperation op(engine.getLocks());
    manager.exportBank(a, b);
}

void exportPresetsLocked(jcEngine& engine, jPresetManagerAccess& manager, const juce::String& a, const juce::String& b,
                         const juce::String& c)
{
    engineOperation op(engine.getLocks());
    manager.exportPreset(a, b, c);
}

void importBankLocked(jcEngine& engine, jPresetManagerAccess& manager, const juce::String& a)
{
    engineOperation op(engine.getLocks());
    manager.importBank(a);
}

void importPresetLocked(jcEngine& engine, jPresetManagerAccess& manager, const juce::String& a, const juce::String& b)
{
    engineOperation op(engine.getLocks());
    manager.importPreset(a, b);
}
} // namespace presetOperations
