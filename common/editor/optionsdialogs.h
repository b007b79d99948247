#pragma once
// The two options dialogs the title bar opens with "options": the desktop one, a scrolling
// view of the options page, and the reduced page of the touch builds. Both delete
// themselves when closed and save their settings then.
#include "common/editor/options.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"

class OptionsDialogViewport : public jpseudomodaldialog
{
public:
    OptionsDialogViewport(juce::Component* host, genericlistener* listener, jSimpleArchive* archive);
    ~OptionsDialogViewport() override;
    void aboutToSendResult(const juce::String& name, juce::var v1, juce::var v2, juce::var v3) override;
    optionsdialog& getPage() { return page; }
    juce::Viewport& getViewport() { return viewport; }

private:
    juce::Viewport viewport;
    optionsdialog page;
};

class optionsdialog_tablet : public jpseudomodaldialog
{
public:
    optionsdialog_tablet(juce::Component* host, jSimpleArchive* archive);
    void resized() override;
    void aboutToSendResult(const juce::String& name, juce::var v1, juce::var v2, juce::var v3) override;
    void saveOptions();
    juce::ToggleButton& getQualityToggle() { return qualityToggle; }
    juce::ToggleButton& getIrToggle() { return irToggle; }

private:
    juce::GroupComponent group { "new group", "Preferences" };
    juce::ToggleButton qualityToggle { "Quality mode shall ignore SR - always upsample" },
        irToggle { "Sample-Rate normalized IRs." };
};
