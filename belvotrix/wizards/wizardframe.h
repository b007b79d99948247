#pragma once
// The frame of the companion program's wizards: an ordered list of named pages, one on
// show at a time, a 200 ms cross-fade between pages, and the end notice (command 1005 to
// the parent). virOrazizuz adds the full-width background picture. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>
#include "common/ui/skins/lookandfeel.h"
#include <memory>
#include <vector>

class genWizard;
class jSimpleArchive;

namespace wizardCommands
{
constexpr int restart = 2023;    // posted to a frame by the main view
constexpr int finished = 1005;   // posted by a frame to its parent when its wizard ends
}   // namespace wizardCommands

// What a wizard does when it starts and when it is hidden; holds only a pointer to its
// wizard's shared record.
class genWizardDefaultBehaviour
{
public:
    virtual ~genWizardDefaultBehaviour() = default;
    virtual void onStart() {}
    virtual void onHidden() {}
};

// Pages lay out in page units of 750 x 1000; the frame scales them by the GUI scale.
class genWizardPage : public juce::Component
{
public:
    static constexpr int pageWidth = 750, pageHeight = 1000;
    // The used top of a page: the lowest control (a hint below Back and Next) ends at 580.
    static constexpr int shownHeight = 590;
    // The largest scale up to guiScale at which shownHeight fits a frame this high.
    static float fitScale(float guiScale, int frameHeight);
    class GetStartedButton;   // clonerwizard.h
    class MiscButton;         // clonerwizard.h

    explicit genWizardPage(float guiScale);
    ~genWizardPage() override;

    virtual void enter() = 0;
    virtual void leave(bool wholeWizardHidden) = 0;
    virtual void reset() {}
    virtual void paintBackground(juce::Graphics& g);

    // A GUI-archive picture (high-resolution variants allowed, at the GUI scale); an
    // empty picture when the archive or the asset is missing.
    void setBackgroundImage(const juce::String& assetName, jSimpleArchive* archive = nullptr);

    genWizard* wizard = nullptr;
    juce::Image backgroundImage;
    float imageScale = 1.0f;
    float guiScale = 1.0f;

protected:
    lookAndFeelTarnwick pageLook;
};

class genWizard : public juce::Component, private juce::Timer
{
public:
    explicit genWizard(float scale);
    ~genWizard() override;

    // The frame owns the page from here on.
    void addPage(const juce::String& name, genWizardPage* page);
    void restart();
    void goToPendingPage();
    void setBehaviour(std::unique_ptr<genWizardDefaultBehaviour> b) { behaviour = std::move(b); }
    genWizardDefaultBehaviour* getBehaviour() const { return behaviour.get(); }

    virtual void resetAllPages();
    virtual void placePage(genWizardPage& page);

    int getPageCount() const { return (int) pages.size(); }
    genWizardPage* getPage(int index) const;
    const juce::String& getPageName(int index) const { return pages[(size_t) index].name; }
    bool isFading() const { return isTimerRunning(); }

    int currentPageIndex = -1;
    int pendingPageIndex = -1;
    float fadeProgress = 1.0f;

protected:
    void visibilityChanged() override;
    void handleCommandMessage(int commandId) override;
    void timerCallback() override;
    void endWizard();
    void startFadeIn(genWizardPage& page);

    struct entry
    {
        juce::String name;
        std::unique_ptr<genWizardPage> page;
    };
    std::unique_ptr<genWizardDefaultBehaviour> behaviour;
    std::vector<entry> pages;
    float scale = 1.0f;
    double fadeStartMs = 0.0;
    double lastShownMs = 0.0;
};

class virOrazizuz : public genWizard
{
public:
    // Adds itself to parent as a hidden child; archive null: the program's GUI archive.
    virOrazizuz(juce::Component* parent, int x, int y, int width, int height, float guiScale,
                jSimpleArchive* archive = nullptr);

    void paint(juce::Graphics& g) override;
    void placePage(genWizardPage& page) override;
    // The opacity the background is drawn at now (before backgroundOpacity).
    float currentBackgroundAlpha() const;

    juce::Image background;
    float guiScaleCopy = 1.0f;
    float backgroundOpacity = 1.0f;
};
