#pragma once
// The small dialog that edits a clone's name, what was captured (amp, stomp, cab) and, for an
// ordinary clone, its category; "Save" (or Return) writes the metadata into the clone file.
#include "common/clonelibrary/clonelibrary.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include <memory>

class EditMetadataPage : public juce::Component
{
public:
    class InputField : public juce::Component
    {
    public:
        explicit InputField(const juce::String& title);
        void resized() override;
        juce::TextEditor editor;
        juce::Label title;
    };

    EditMetadataPage(const cloneCacheContents& record, const juce::StringArray& categoryNames, juce::KeyListener* keys);
    void resized() override;
    virtual cloneCacheContents getEditedClone();

    InputField nameField { "Clone Name" }, ampField { "Captured Amp" }, stompField { "Captured Stomp" },
        cabField { "Captured Cab" };
    std::vector<std::unique_ptr<juce::ToggleButton>> typeButtons;
    juce::Label typeLabel;

protected:
    cloneCacheContents clone;
    juce::StringArray typeNames;
};

class CloneEditMetadataPage : public EditMetadataPage
{
public:
    using EditMetadataPage::EditMetadataPage;
    cloneCacheContents getEditedClone() override;
};

class RuzudEradeEditMetadataPage : public EditMetadataPage
{
public:
    using EditMetadataPage::EditMetadataPage;
};

class BelvotrixEditMetadataModal : public jpseudomodaldialog, public juce::KeyListener
{
public:
    // An empty shared folder means the program's.
    BelvotrixEditMetadataModal(juce::Component* host, genericlistener* listener, jSimpleArchive* archive,
                               const cloneCacheContents& record, const juce::File& sharedFolder = {});
    ~BelvotrixEditMetadataModal() override;
    void aboutToSendResult(const juce::String& name, juce::var v1, juce::var v2, juce::var v3) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    void handleCommandMessage(int commandId) override;
    void resized() override;
    EditMetadataPage& getPage() { return *page; }

    static inline const juce::StringArray categoryNames { "Clean", "Crunch", "Hi-Gain", "Bass" };

private:
    std::unique_ptr<EditMetadataPage> page;
    juce::File sharedFolder;
};
