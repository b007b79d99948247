#pragma once
// The cloning wizard's shared record and flags, its start and end actions, the welcome page
// and the select-clone-type page, and the wizard's builder.
#include <juce_gui_basics/juce_gui_basics.h>
#include "belvotrix/wizards/wizardframe.h"
#include "belvotrix/capture/cloninginterface.h"
#include <functional>

class jSimpleArchive;

struct ClonerWizardState
{
    int deviceKind = 0;    // 0 hardware, 1 software (a hosted plug-in)
    int cloneType = -1;    // -1 none, 0 amp with cabinet, 1 amp alone, 2 pedal
    int instrument = -1;   // -1 none, 0 guitar, 1 bass
    float matchBass = 50.0f, matchMiddle = 50.0f, matchTreble = 50.0f, matchPresence = 50.0f;
    float refineGain = 0.0f, refineChug = 0.0f, refineSag = 0.0f, refineMaster = 0.0f;
    float outputLevelDb = 0.0f;
    juce::String clonePath, skinName;
    jSimpleArchive* archive = nullptr;
    juce::Component* parent = nullptr;
    CloningInterface* cloning = nullptr;   // the processor's (the program sets it)
    juce::File sharedFolder;               // empty: the program's shared data folder

    // The shared data folder the skin and save pages use.
    juce::File sharedDataFolder() const;

    // The start values (outputLevelDb and the pointers stay).
    void resetForStart();
};
ClonerWizardState& getClonerWizardState();

// Process-wide flags of the cloner (message thread only).
struct clonerWizardFlags
{
    bool cloneInProgress = false;
    bool globalAudioSettingsAvailable = true;
    bool globalAudioSetupActive = false;
    // Installed by the program: the global device set-up and the menu rebuild.
    std::function<void()> restoreAudioDeviceState, refreshMainMenuBar;
};
clonerWizardFlags& getClonerWizardFlags();
bool isCloneInProgress();
// The companion form: does nothing while the global set-up is active, else restores it.
void restoreGlobalAudioDeviceState();

class clonerWizardDefaultBehaviour : public genWizardDefaultBehaviour
{
public:
    explicit clonerWizardDefaultBehaviour(ClonerWizardState* s) : state(s) {}
    void onStart() override;
    void onHidden() override;

private:
    ClonerWizardState* state;
};

class genWizardPage::GetStartedButton : public juce::TextButton
{
public:
    class LookAndFeel : public lookAndFeelTarnwick
    {
    public:
        LookAndFeel();
        void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
        void drawButtonText(juce::Graphics&, juce::TextButton&, bool over, bool down) override;
    };
    GetStartedButton();
    ~GetStartedButton() override;

private:
    LookAndFeel look;
};

class genWizardPage::MiscButton : public juce::TextButton
{
public:
    class LookAndFeel : public lookAndFeelTarnwick
    {
    public:
        LookAndFeel();
        void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool) override;
        void drawButtonText(juce::Graphics&, juce::TextButton&, bool over, bool down) override;
    };
    MiscButton();
    ~MiscButton() override;

private:
    LookAndFeel look;
};

class tqWizWelcome : public genWizardPage, private juce::Button::Listener
{
public:
    tqWizWelcome(float scale, ClonerWizardState* state);
    void enter() override;
    void leave(bool) override {}
    void resized() override;
    void paint(juce::Graphics& g) override { paintBackground(g); }
    GetStartedButton& getStartButton() { return start; }

private:
    void buttonClicked(juce::Button*) override;
    ClonerWizardState* state;
    GetStartedButton start;
};

class tqWizSelectCloneType : public genWizardPage, private juce::Button::Listener
{
public:
    class ImageToggleButton : public juce::TextButton
    {
    public:
        class LookAndFeel : public lookAndFeelTarnwick
        {
        public:
            void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool over,
                                      bool down) override;
            void drawButtonText(juce::Graphics&, juce::TextButton&, bool, bool) override {}
            juce::Colour outline { 0xFF08D8B0 }, fillOff { 0xFF222226 }, fillOn { 0xFF767B85 };
        };
        ImageToggleButton(const juce::Image& picture, int radioGroup);
        ~ImageToggleButton() override;
        juce::Image picture;

    private:
        LookAndFeel look;
    };

    tqWizSelectCloneType(float scale, ClonerWizardState* state);
    ~tqWizSelectCloneType() override;
    void enter() override;
    void leave(bool) override;
    void reset() override;
    void paint(juce::Graphics& g) override { paintBackground(g); }

    // amp with cabinet, amp alone, pedal, guitar, bass
    std::array<std::unique_ptr<ImageToggleButton>, 5> pictures;
    juce::TextButton back { "Back" }, next { "Next" };
    MiscButton hardware, software;
    juce::Label hint;

private:
    void buttonClicked(juce::Button*) override;
    void update();
    ClonerWizardState* state;
};

// The cloner wizard on parent, its pages in the wizard's order.
virOrazizuz* buildClonerWizard(juce::Component* parent, CloningInterface* cloning, jSimpleArchive* archive, int x,
                               int y, int width, int height, float guiScale);
