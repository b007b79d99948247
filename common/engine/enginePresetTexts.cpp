// The engine's preset bookkeeping: where the current preset comes from, as the
// title bar and the preset browser show it.
#include "common/engine/jcEngine.h"
#include "common/engine/presetcompose.h"
#include "common/engine/presetoperations.h"

void jcEngine::getCurrentPresetUuids(juce::String& bankUuid, juce::String& presetUuid)
{
    bankUuid = readSetting("bank_uuid", {}).toString();
    presetUuid = readSetting("preset_uuid", {}).toString();
}

// Builds the text as a title, a '^' and a detail line. The result is false only when both
// identifiers are set but a name can't be found; an unsaved preset returns true, yet leaves
// presetKnown false.
bool jcEngine::getPresetOriginText()
{
    juce::String bank, preset;
    getCurrentPresetUuids(bank, preset);
    juce::String text;
    bool known = false, result = true;
    if (bank.isEmpty() || preset.isEmpty())
        text = "New preset^Not yet saved to Preset Manager";
    else
    {
        // Without a manager both names stay empty, so a saved preset ends in the unknown branch.
        const auto bankName = presetManager != nullptr ? presetManager->getBankName(bank) : juce::String();
        const auto presetName = presetManager != nullptr ? presetManager->getPresetName(bank, preset) : juce::String();
        if (bankName.isNotEmpty() && presetName.isNotEmpty())
        {
            text = presetName + "^The preset originates from the bank:\n" + bankName;
            known = true;
        }
        else
        {
            text = "Unknown name^No preset with that UUID exists in the in Preset Manager. It may originate from "
                   "another computer, or the original preset has been deleted from the Preset Manager.";
            result = false;
        }
    }
    {
        // The lock covers the assignment alone; the manager's lookups are done before it is taken.
        const juce::ScopedLock sl(presetTextLock);
        presetDisplayText = text;
    }
    presetKnown = known;
    return result;
}

juce::String jcEngine::getPresetDisplayName() const
{
    juce::String text;
    {
        const juce::ScopedLock sl(presetTextLock);
        text = presetDisplayText;
    }
    if (! presetModified.load())
        return text;
    // The mark belongs to the title, so it goes before the caret: "Lead^Detail" becomes "Lead
    // *^Detail", while a text with no caret gets it at the end.
    return text.containsChar('^') ? text.replace("^", " *^") : text + " *";
}

// Looks the names up afresh rather than using presetDisplayText, and gives an empty string unless
// both are found.
juce::String jcEngine::getPresetBankText()
{
    juce::String bank, preset;
    getCurrentPresetUuids(bank, preset);
    if (bank.isEmpty() || preset.isEmpty() || presetManager == nullptr)
        return {};
    const auto bankName = presetManager->getBankName(bank);
    const auto presetName = presetManager->getPresetName(bank, preset);
    if (bankName.isEmpty() || presetName.isEmpty())
        return {};
    return "\"" + presetName + "\" (Bank: \"" + bankName + "\")";
}

void jcEngine::clearEverythingRelatedToPreset()
{
    {
        // The operation spans the clearing and the counter, and ends with this block, before the
        // shape rule and the view rebuild run.
        engineOperation op(locks);
        clearAllModules();
        resetEngineSettings();
        presetKyp->clear(false);
        presetKyp->clear(true);
        ++presetChangeCounter;
        presetModified = false;
    }
    if (shapeRule)
    {
        // The findings are dropped here; the rule is called only for its effect.
        juce::StringArray findings;
        shapeRule(false, findings);
    }
    if (auto* gui = getEngineGUI())
        gui->rebuildChainViews();
}

void jcEngine::loadPresetFromCurrentBank(int position)
{
    const auto bank = readSetting("bank_uuid", {}).toString();
    // An installed loader takes the whole request, even when there is no preset manager; the code
    // below is the fallback.
    if (presetLoader != nullptr)
    {
        presetLoader(bank, position);
        return;
    }
    if (presetManager == nullptr)
        return;
    // An unknown bank or position gives no identifier; the manager says why.
    const auto id = presetManager->getPresetIdAt(bank, position);
    if (id.isNotEmpty())
        presetOperations::loadPreset(*this, *presetManager, bank, id, presetKyp.get());
}
