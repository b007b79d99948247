#pragma once
// The form that describes a clone before it goes to the clone-sharing service; "Upload"
// sends it with the clone file and tells the outcome in a notification. The requests run on
// a worker thread, never on the message thread.
#include "common/clonelibrary/clonelibrary.h"
#include "common/clonelibrary/clonesharing.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include <memory>

class UploadClonePage : public juce::Component
{
public:
    class InputField : public juce::Component
    {
    public:
        explicit InputField(const juce::String& title, int maxLength = 40);
        void resized() override;
        juce::TextEditor editor;
        juce::Label title;
        int maxLength;
    };
    class InputComboBox : public juce::Component
    {
    public:
        InputComboBox(const juce::String& title, const juce::StringArray& items);
        void resized() override;
        juce::Label title;
        std::unique_ptr<juce::ComboBox> box;
    };

    // genres: the service's list; empty keeps the built-in one
    UploadClonePage(const cloneCacheContents& record, juce::KeyListener* keys, const juce::StringArray& genres);
    void resized() override;
    // The request from the form (the creator is filled from the artist profile at upload).
    CloneUploadRequest makeRequest() const;

    const juce::StringArray ampTypeValues { "AMP_TYPE_TUBE", "AMP_TYPE_SOLID_STATE", "AMP_TYPE_HYBRID",
                                            "AMP_TYPE_STOMP", "AMP_TYPE_MODELLING" };
    const juce::StringArray cloneTypeValues { "AMP_CLONE_TYPE_AMP", "AMP_CLONE_TYPE_AMP_CAB", "AMP_CLONE_TYPE_STOMP",
                                              "AMP_CLONE_TYPE_RUZUDERADE" };
    const juce::StringArray stompTypeValues { "STOMP_TYPE_DISTORTION", "STOMP_TYPE_FUZZ", "STOMP_TYPE_OVERDRIVE" };
    const juce::StringArray cloneTypeLabels { "Amp & Cab", "Amp/Pre-Amp", "Pedal" };
    const juce::StringArray ampTypeLabels { "Tube", "Solid State", "Digital", "Hybrid" };
    const juce::StringArray pedalTypeLabels { "Overdrive", "Distortion", "Fuzz" };
    static const juce::StringArray genreLabels;

    cloneCacheContents clone;
    InputField nameField { "Name(*)" }, descriptionField { "Description", 280 }, yearField { "Year", 4 };
    InputComboBox genreBox, cloneTypeBox, ampTypeBox, pedalTypeBox;

private:
    void showTypeBoxes();
};

class BelvotrixUploadModal : public jpseudomodaldialog, public juce::KeyListener
{
public:
    // The client and token of the signed-in account; a default client uses the configured
    // service address and the token held in memory for this run.
    BelvotrixUploadModal(juce::Component* host, genericlistener* listener, jSimpleArchive* archive,
                         const cloneCacheContents& record, const juce::File& sharedFolder = {},
                         std::shared_ptr<const cloneSharingClient> client = {});
    ~BelvotrixUploadModal() override;
    void aboutToSendResult(const juce::String& name, juce::var v1, juce::var v2, juce::var v3) override;
    bool keyPressed(const juce::KeyPress&, juce::Component*) override { return false; }
    void resized() override;
    UploadClonePage& getPage() { return *page; }

    static juce::String uploadStateText(int state);
    // The access token of the signed-in account, in memory only (never written or logged).
    static void setAccessToken(const juce::String& token);
    static juce::String getAccessToken();
    // Waits (tests) until the uploads started so far have finished; false on time-out.
    static bool waitForUploads(int timeoutMs);

private:
    std::unique_ptr<UploadClonePage> page;
    juce::File sharedFolder;
    std::shared_ptr<const cloneSharingClient> client;
};
