#include "belvotrix/wizards/clonerwizard.h"
#include "belvotrix/wizards/clonerclone.h"
#include "belvotrix/wizards/clonerconnect.h"
#include "belvotrix/wizards/clonerpages.h"
#include "belvotrix/wizards/wizardsettings.h"
#include "common/archive/attention.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"

void ClonerWizardState::resetForStart()
{
    deviceKind = 0;
    cloneType = -1;
    instrument = -1;
    matchBass = matchMiddle = matchTreble = matchPresence = 50.0f;
    refineGain = refineChug = refineSag = refineMaster = 0.0f;
    clonePath = {};
    skinName = {};
}

juce::File ClonerWizardState::sharedDataFolder() const
{
    return sharedFolder != juce::File() ? sharedFolder : juce::File(getSharedFolderPath());
}

ClonerWizardState& getClonerWizardState()
{
    static ClonerWizardState state;
    return state;
}

clonerWizardFlags& getClonerWizardFlags()
{
    static clonerWizardFlags flags;
    return flags;
}

bool isCloneInProgress()
{
    return getClonerWizardFlags().cloneInProgress;
}

namespace
{
void refreshMenu()
{
    if (auto& f = getClonerWizardFlags(); f.refreshMainMenuBar)
        f.refreshMainMenuBar();
}

jSimpleArchive* archiveOf(const ClonerWizardState* s)
{
    return s != nullptr && s->archive != nullptr ? s->archive : getGuiArchive();
}

juce::Image pagePicture(const ClonerWizardState* s, const juce::String& name, float scale)
{
    auto* a = archiveOf(s);
    return a != nullptr ? a->loadImage(name, false, scale) : juce::Image();
}
}   // namespace

void restoreGlobalAudioDeviceState()
{
    auto& f = getClonerWizardFlags();
    if (f.globalAudioSetupActive)
        return;
    f.globalAudioSetupActive = true;
    if (f.restoreAudioDeviceState)
        f.restoreAudioDeviceState();
}

void clonerWizardDefaultBehaviour::onStart()
{
    auto& f = getClonerWizardFlags();
    f.cloneInProgress = false;
    f.globalAudioSettingsAvailable = false;
    refreshMenu();
    if (state->cloning != nullptr)
        state->cloning->setMode(4);
    state->resetForStart();
}

void clonerWizardDefaultBehaviour::onHidden()
{
    auto& f = getClonerWizardFlags();
    f.cloneInProgress = false;
    if (auto* c = state->cloning)
    {
        c->setMode(4);
        c->endSession();
        c->loadPlugin({});
    }
    if (! f.globalAudioSetupActive)
    {
        showAttentionBox("The audio interface will now be reset to the global configuration.", {});
        restoreGlobalAudioDeviceState();
    }
    if (auto* c = state->cloning)
        c->setMode(0);
    f.globalAudioSettingsAvailable = true;
    refreshMenu();
}

genWizardPage::GetStartedButton::LookAndFeel::LookAndFeel()
{
    setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF08D8B0));
    setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF393B40));
    setColour(juce::TextButton::textColourOffId, juce::Colour(0xFF000000));
    setColour(juce::TextButton::textColourOnId, juce::Colour(0xFF000000));
}

void genWizardPage::GetStartedButton::LookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b,
                                                                        const juce::Colour&, bool, bool)
{
    g.setColour(findColour(juce::TextButton::buttonOnColourId));
    g.fillRoundedRectangle(b.getLocalBounds().toFloat(), (float) b.getHeight() / 2.0f);
}

void genWizardPage::GetStartedButton::LookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool over,
                                                                  bool down)
{
    const bool on = b.getToggleState() || over || (down && ! over);
    g.setColour(findColour(on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    g.setFont(getEmbeddedFont("Roboto bold", 14.0f * guiScale));
    g.drawFittedText(b.getButtonText(), b.getLocalBounds(), juce::Justification::centred, 2, 1.0f);
}

genWizardPage::GetStartedButton::GetStartedButton() : juce::TextButton("Let's get started")
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    setLookAndFeel(&look);
}

genWizardPage::GetStartedButton::~GetStartedButton()
{
    setLookAndFeel(nullptr);
}

genWizardPage::MiscButton::LookAndFeel::LookAndFeel()
{
    setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF08D8B0));
    setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF393B40));
    setColour(juce::TextButton::textColourOffId, juce::Colour(0xFFFFFFFF));
    setColour(juce::TextButton::textColourOnId, juce::Colour(0xFF000000));
}

void genWizardPage::MiscButton::LookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b,
                                                                  const juce::Colour&, bool over, bool)
{
    g.setColour(
        findColour(over || b.getToggleState() ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId));
    g.fillRoundedRectangle(b.getLocalBounds().toFloat(), (float) b.getHeight() / 2.0f);
}

void genWizardPage::MiscButton::LookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool over,
                                                            bool down)
{
    const auto off = findColour(juce::TextButton::textColourOffId);
    if (! b.isEnabled())
        g.setColour(off.withMultipliedAlpha(0.5f));
    else
        g.setColour(b.getToggleState() || over || down ? juce::Colour(0xFF000000) : off);
    g.setFont(getTextButtonFont(b, b.getHeight()));
    g.drawFittedText(b.getButtonText(), b.getLocalBounds(), juce::Justification::centred, 2, 1.0f);
}

genWizardPage::MiscButton::MiscButton()
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    setLookAndFeel(&look);
}

genWizardPage::MiscButton::~MiscButton()
{
    setLookAndFeel(nullptr);
}

tqWizWelcome::tqWizWelcome(float scale, ClonerWizardState* s) : genWizardPage(scale), state(s)
{
    setBackgroundImage("wiz_welcome.svg", archiveOf(state));
    addAndMakeVisible(start);
    start.addListener(this);
    setSize(pageWidth, pageHeight);
}

void tqWizWelcome::resized()
{
    start.setBounds(287, 475, 176, 48);
}

void tqWizWelcome::enter()
{
    if (state->cloning != nullptr)
        state->cloning->setMode(4);
}

void tqWizWelcome::buttonClicked(juce::Button*)
{
    getClonerWizardFlags().cloneInProgress = true;
    if (wizard != nullptr)
    {
        wizard->pendingPageIndex = wizard->currentPageIndex + 1;
        wizard->goToPendingPage();
    }
}

void tqWizSelectCloneType::ImageToggleButton::LookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b,
                                                                                const juce::Colour&, bool over,
                                                                                bool down)
{
    const auto area = b.getLocalBounds().toFloat();
    const bool on = b.getToggleState();
    g.setColour(on ? fillOn : fillOff);
    g.fillRoundedRectangle(area, 4.0f);
    if (auto* self = dynamic_cast<ImageToggleButton*>(&b); self != nullptr && self->picture.isValid())
        g.drawImage(self->picture, area, juce::RectanglePlacement::stretchToFit);
    if (over || down || on)
    {
        g.setColour(outline);
        g.drawRoundedRectangle(area, 4.0f, 2.0f);
    }
}

tqWizSelectCloneType::ImageToggleButton::ImageToggleButton(const juce::Image& p, int radioGroup) : picture(p)
{
    setClickingTogglesState(true);
    setRadioGroupId(radioGroup);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    setLookAndFeel(&look);
}

tqWizSelectCloneType::ImageToggleButton::~ImageToggleButton()
{
    setLookAndFeel(nullptr);
}

tqWizSelectCloneType::tqWizSelectCloneType(float scale, ClonerWizardState* s) : genWizardPage(scale), state(s)
{
    struct pictureButton
    {
        const char* asset;
        int group, x, y;
    };
    const pictureButton layout[] = { { "wiz_type_stack.svg", 1, 164, 205 },
                                     { "wiz_type_pre.svg", 1, 310, 205 },
                                     { "wiz_type_stomp.svg", 1, 456, 205 },
                                     // ending inside the picture's panel (520)
                                     { "wiz_type_guitar.svg", 2, 237, 387 },
                                     { "wiz_type_bass.svg", 2, 383, 387 } };
    for (size_t i = 0; i < pictures.size(); ++i)
    {
        const auto& l = layout[i];
        pictures[i] = std::make_unique<ImageToggleButton>(pagePicture(state, l.asset, scale), l.group);
        pictures[i]->setBounds(l.x, l.y, 130, 130);
    }
    back.setBounds(40, 530, 100, 24);
    next.setBounds(602, 530, 100, 24);
    next.setEnabled(false);
    hardware.setButtonText("Hardware");
    software.setButtonText("Software");
    hardware.setBounds(271, 116, 92, 32);
    software.setBounds(387, 116, 92, 32);
    hint.setText("Please select a device type and an instrument to continue.", juce::dontSendNotification);
    hint.setEditable(false);
    hint.setFont(juce::Font(14.0f, juce::Font::italic));
    hint.setJustificationType(juce::Justification::centredRight);
    hint.setBounds(320, 556, 390, 24);
    for (auto& p : pictures)
        addAndMakeVisible(*p);
    for (auto* b : { &back, &next })
        addAndMakeVisible(*b);
    addAndMakeVisible(hardware);
    addAndMakeVisible(software);
    addAndMakeVisible(hint);
    for (auto& p : pictures)
        p->addListener(this);
    for (auto* b :
         { (juce::Button*) &back, (juce::Button*) &next, (juce::Button*) &hardware, (juce::Button*) &software })
        b->addListener(this);
    setBackgroundImage("wiz_type_main.svg", archiveOf(state));
    setSize(pageWidth, pageHeight);
}

tqWizSelectCloneType::~tqWizSelectCloneType()
{
    for (auto& p : pictures)
        p->removeListener(this);
}

void tqWizSelectCloneType::update()
{
    next.setEnabled(state->cloneType >= 0 && state->instrument >= 0 && state->deviceKind >= 0);
    hint.setVisible(! next.isEnabled());
}

void tqWizSelectCloneType::buttonClicked(juce::Button* b)
{
    if (b == &back || b == &next)
    {
        if (wizard != nullptr)
        {
            wizard->pendingPageIndex = wizard->currentPageIndex + (b == &next ? 1 : -1);
            wizard->goToPendingPage();
        }
        return;
    }
    if (b == &hardware)
    {
        state->deviceKind = 0;
        hardware.setToggleState(true, juce::dontSendNotification);
        software.setToggleState(false, juce::dontSendNotification);
        if (state->cloning != nullptr)
            state->cloning->loadPlugin({});
    }
    else if (b == &software)
    {
        state->deviceKind = 1;
        software.setToggleState(true, juce::dontSendNotification);
        hardware.setToggleState(false, juce::dontSendNotification);
    }
    else if (b == pictures[0].get() || b == pictures[1].get() || b == pictures[2].get())
    {
        for (int t = 0; t < 3; ++t)
            if (pictures[(size_t) t]->getToggleState())
            {
                state->cloneType = t;
                break;
            }
    }
    else
    {
        if (pictures[3]->getToggleState())
            state->instrument = 0;
        if (pictures[4]->getToggleState())
            state->instrument = 1;
    }
    update();
}

void tqWizSelectCloneType::enter()
{
    if (state->cloning != nullptr)
        state->cloning->setMode(4);
    if (state->cloneType >= 0 && state->cloneType <= 2)
        pictures[(size_t) state->cloneType]->setToggleState(true, juce::sendNotification);
    if (state->instrument == 0 || state->instrument == 1)
        pictures[(size_t) (3 + state->instrument)]->setToggleState(true, juce::sendNotification);
    hardware.setToggleState(state->deviceKind == 0, juce::dontSendNotification);
    software.setToggleState(state->deviceKind == 1, juce::dontSendNotification);
    update();
}

void tqWizSelectCloneType::leave(bool)
{
    for (auto& p : pictures)
        p->setToggleState(false, juce::dontSendNotification);
}

void tqWizSelectCloneType::reset()
{
    for (auto& p : pictures)
        p->setToggleState(false, juce::sendNotification);
    next.setEnabled(false);
}

virOrazizuz* buildClonerWizard(juce::Component* parent, CloningInterface* cloning, jSimpleArchive* archive, int x,
                               int y, int width, int height, float guiScale)
{
    auto* frame = new virOrazizuz(parent, x, y, width, height, guiScale, archive);
    auto& state = getClonerWizardState();
    state.cloning = cloning;
    state.archive = archive;
    state.parent = parent;
    frame->addPage("Welcome", new tqWizWelcome(guiScale, &state));
    frame->addPage("Type", new tqWizSelectCloneType(guiScale, &state));
    frame->addPage("Routing", new tqWizConnect(guiScale, &state));
    frame->addPage("Match", new tqWizMatch(guiScale, &state));
    frame->addPage("Clone", new tqWizClone(guiScale, &state));
    frame->addPage("Refine", new tqWizRefine(guiScale, &state));
    frame->addPage("Skin", new tqWizSkin(guiScale, &state));
    frame->addPage("Save", new tqWizSave(guiScale, &state));
    frame->setBehaviour(std::make_unique<clonerWizardDefaultBehaviour>(&state));
    return frame;
}
