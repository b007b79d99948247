#pragma once
#include "common/circuits/genericlistener.h"
#include "common/ui/controls/jControlPanel.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class II_circuit;

// The profiler's side of its dialogs: the status a page shows (caption, unit, value
// and range, copied under a lock) and the one page registered as its dialog, held
// weakly. Message thread, except the progress, which the audio thread writes.
class kypDialogChannel
{
public:
    struct status
    {
        juce::String caption, unit;
        double value = -1.0, min = 0.0, max = 1.0;
    };
    // Command messages the registered page handles.
    static constexpr int resetCommand = 50, statusCommand = 52, pendingCommand = 53;

    virtual ~kypDialogChannel() = default;

    void setDialogPage(juce::Component* page);
    juce::Component* getDialogPage() const { return page.getComponent(); }
    // Stores the status and tells the page (when one is registered) to copy it.
    void reportStatus(const status& s);
    status copyStatus() const;
    void postToPage(int command);

    // The end of a pass waiting for its "Next" (empty when none); taking it clears it.
    virtual juce::String takePendingMessage() = 0;
    // A file dialog of the run is open or a run is going on.
    virtual bool isRunInProgress() = 0;
    // The progress of the pass in percent (the audio thread writes it).
    virtual double runProgress() = 0;

    // Alive as long as the circuit: answers of file dialogs check it before they act.
    std::weak_ptr<int> getLifetime() const { return lifetime; }

    // The dialog of a request that no page takes (shown over the circuit's view); one at a
    // time, closed when the next request replaces it or the circuit goes.
    void setCircuitDialog(juce::Component* d) { circuitDialog = d; }
    juce::Component* getCircuitDialog() const { return circuitDialog.getComponent(); }
    void closeCircuitDialog();

private:
    juce::Component::SafePointer<juce::Component> page, circuitDialog;
    juce::CriticalSection statusLock;
    status current;
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

class circuitwizardcallback;

// The base of the wizard's pages: an in-window dialog over the circuit's view parent.
class wizardComponentAdvanced : public jpseudomodaldialog
{
public:
    wizardComponentAdvanced(II_circuit& circuit, kypDialogChannel& channel, genericlistener* listener);

protected:
    II_circuit& circuit;
    kypDialogChannel& channel;
};

// The strip of the three steps at the top of every page.
class wizard_kypprofiler_v3_header : public juce::Component
{
public:
    wizard_kypprofiler_v3_header();
    void setStep(int step);
    int getStep() const noexcept { return step; }
    void dimFrom(int firstDimmed);
    void paint(juce::Graphics& g) override;
    void resized() override;
    juce::Label& getLabel(int i) { return *labels[i]; }

private:
    int step = 3;
    juce::OwnedArray<juce::Label> labels;
    juce::Image banner;
};

// A control panel outside any module view; its controls' messages go to a target.
class jControlAnywhere : public jControlPanel
{
public:
    jControlAnywhere(juce::Component* host, jSimpleArchive* archive) : jControlPanel(host, archive) {}
    void setForwardTarget(genericlistener* t) { target = t; }
    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    juce::var query(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;

private:
    genericlistener* target = nullptr;
};

class wizard_kypprofiler_v3_start : public wizardComponentAdvanced,
                                    public genericlistener,
                                    public juce::Button::Listener
{
public:
    wizard_kypprofiler_v3_start(II_circuit& circuit, kypDialogChannel& channel, genericlistener* listener);
    ~wizard_kypprofiler_v3_start() override;
    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    void buttonClicked(juce::Button* b) override;

    // Switch position (0 bass .. 5 hot) and the module's CHARACTER, both ways.
    static int positionOfCharacter(int character);
    static int characterOfPosition(int position);

    wizard_kypprofiler_v3_header header;
    juce::Label heading, text;
    juce::TextButton cancel { "Cancel" }, next { "Continue..." };
    jControlAnywhere panel;
    juce::OwnedArray<juce::Label> positionLabels;
};

class wizard_kypprofiler_v3_analyze : public wizardComponentAdvanced, public juce::Timer, public juce::Button::Listener
{
public:
    wizard_kypprofiler_v3_analyze(II_circuit& circuit, kypDialogChannel& channel, genericlistener* listener);
    ~wizard_kypprofiler_v3_analyze() override;
    void buttonClicked(juce::Button* b) override;
    void handleCommandMessage(int command) override;
    void timerCallback() override;
    void paint(juce::Graphics& g) override;
    void updateButtons();
    bool isBusy() const noexcept { return busy; }
    bool isDone() const noexcept { return done; }
    const kypDialogChannel::status& getShownStatus() const noexcept { return shown; }
    // The text over the progress bar (the display works in percent).
    static juce::String progressText(double value, const juce::String& unit);

    static constexpr const char* clipNotice =
        "At which time the recorded amp clip is available, you may continue with \"LOAD FILE\".\nIf you need to "
        "close this wizard, please return here at a later time.";

    wizard_kypprofiler_v3_header header;
    juce::Label heading, text, downloadLabel, loadHeading, progressArea;
    juce::TextButton guitar { "GUITAR" }, bass { "BASS" }, loadClip { "LOAD CLIP" };
    juce::ToggleButton demo { "Demo" };
    juce::TextButton back { "BACK" }, cancel { "CANCEL" }, finalize { "FINALIZE..." };
    jControlAnywhere panel;

private:
    void takePending();
    kypDialogChannel::status shown;
    bool busy = false, done = false;
};

// A colour swatch that opens a colour picker when clicked.
class kypColourSwatch : public juce::Component, private juce::ChangeListener
{
public:
    void setColour(juce::Colour c);
    juce::Colour getColour() const noexcept { return colour; }
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent&) override;

private:
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    juce::Colour colour { 0xFF000000u };
};

class wizard_kypprofiler_v3_finalize : public wizardComponentAdvanced, public juce::Button::Listener
{
public:
    wizard_kypprofiler_v3_finalize(II_circuit& circuit, kypDialogChannel& channel, genericlistener* listener);
    ~wizard_kypprofiler_v3_finalize() override;
    void buttonClicked(juce::Button* b) override;

    wizard_kypprofiler_v3_header header;
    juce::Label heading, text, nameLabel;
    juce::TextEditor name;
    juce::GroupComponent group { {}, "CUSTOMIZATIONS" };
    juce::Label skinLabel, colourLabel;
    juce::TextButton browse { "BROWSE..." }, knobs { "KNOB GRAPHICS..." }, knobBack { "KNOB BACK..." };
    kypColourSwatch colour;
    juce::TextButton doneButton { "DONE" }, back { "BACK" };
};

// The wizard host of the newer profiler: one page at a time, each page's close names
// the next. The circuit deletes an open page when it goes.
class circuitwizardcallback
{
public:
    circuitwizardcallback();
    virtual ~circuitwizardcallback();

    // False when a wizard is already open or no page could be made.
    bool openWizard(juce::Component* host);
    virtual jpseudomodaldialog* createWizardPage(const juce::String& name, genericlistener* listener) = 0;
    virtual void wizardFinished() {}
    void showPage();
    bool isWizardOpen() const { return wizardHost.getComponent() != nullptr; }
    jpseudomodaldialog* getCurrentPage() const { return page.getComponent(); }

private:
    struct adaptor : genericlistener
    {
        circuitwizardcallback* callback = nullptr;
        juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    };
    void next(const juce::String& pageName);

    adaptor listener;
    juce::Component::SafePointer<juce::Component> wizardHost;
    juce::Component::SafePointer<jpseudomodaldialog> page;
};

// A request of the profiler's run with its buttons, over the circuit's view. The chosen
// button's caption (or "Done" when closed otherwise) goes back to the circuit under the
// request's key. While it shows, the end of a pass is taken and handed back as "Next".
class kypCircuitDialog : public jpseudomodaldialog, private juce::Timer
{
public:
    kypCircuitDialog(II_circuit& circuit, kypDialogChannel& channel, const juce::String& key,
                     const juce::String& message, const juce::StringArray& buttons);
    ~kypCircuitDialog() override;
    void paint(juce::Graphics& g) override;
    const juce::String& getKey() const noexcept { return key; }
    const juce::String& getMessage() const noexcept { return message; }
    void timerCallback() override;

private:
    struct answerRelay : genericlistener
    {
        kypCircuitDialog* dialog = nullptr;
        juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override;
    };
    void answer(const juce::String& value);
    answerRelay relay;
    II_circuit& circuit;
    kypDialogChannel& channel;
    juce::String key, message;
};

// The three pages of the newer profiler by name ("start", "analyze", "finalize").
jpseudomodaldialog* createKypWizardPage(const juce::String& name, II_circuit& circuit, kypDialogChannel& channel,
                                        genericlistener* listener);
