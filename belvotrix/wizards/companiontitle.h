#pragma once
// What the companion program adds to the title bar: five page buttons (BROWSER, PLAYER,
// CLONER, RUZUDERADE, CLOUD) in one radio group that send the page commands to the main
// view, the page key that follows every page change, and the title-bar commands that lead
// to those pages. Also the companion about view's paint. Message thread only.
#include <juce_gui_basics/juce_gui_basics.h>
#include "common/circuits/genericlistener.h"
#include "common/ui/dialogs/aboutmodal.h"
#include <array>
#include <memory>

class BelvotrixCategoryButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit BelvotrixCategoryButtonLookAndFeel(float guiScale) : scale(guiScale) {}
    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool over, bool down) override;
    float scale = 1.0f;
};

class BelvotrixCategoryButton : public juce::TextButton
{
public:
    BelvotrixCategoryButton(const juce::String& label, float guiScale);
    ~BelvotrixCategoryButton() override;

private:
    BelvotrixCategoryButtonLookAndFeel look;
};

class companionPageButtons : private juce::Button::Listener
{
public:
    struct page
    {
        const char* label;
        int x, y, width, height;
        const char* key;
        const char* shown;   // the text on the tab
    };
    static constexpr std::array<page, 5> pages { { { "BROWSER", 166, 0, 80, 34, "tq_presetmanager", "BROWSER" },
                                                   { "PLAYER", 248, 0, 80, 34, "tq_player", "PLAYER" },
                                                   { "CLONER", 331, 0, 80, 34, "tq_cloner", "CLONER" },
                                                   { "RUZUDERADE", 414, 0, 115, 34, "tq_super_clone_assembler",
                                                     "RuzudErade" },
                                                   { "CLOUD", 532, 0, 68, 34, "tq_cloud", "CLOUD" } } };

    // Adds the buttons to the title bar at its GUI scale and clicks PLAYER (asynchronously).
    companionPageButtons(juce::Component& titleBar, genericlistener* mainView, float guiScale);
    ~companionPageButtons() override;

    // Stores a new key and clicks its button (asynchronously); an unknown key clicks nothing.
    void setPage(const juce::String& key);
    // The companion handling of a title-bar command; false for a command it leaves to Tarnwick's.
    bool handleTitleCommand(const juce::String& command);

    BelvotrixCategoryButton* getButton(const juce::String& label) const;
    const juce::String& getPageKey() const { return pageKey; }

private:
    void buttonClicked(juce::Button*) override;
    void buttonStateChanged(juce::Button*) override {}
    void send(const juce::String& command, const juce::var& a = {}, const juce::var& b = {});

    genericlistener* listener;
    std::array<std::unique_ptr<BelvotrixCategoryButton>, 5> buttons;   // in the order of pages
    juce::String pageKey;
};

// The companion about view: the splash filling the view, a dark band at the bottom with the
// notice lines.
class BelvotrixAboutModal : public AboutModal
{
public:
    BelvotrixAboutModal(juce::Component* host, jSimpleArchive* archive);
    void paint(juce::Graphics& g) override;
    static juce::String noticeText();
    juce::Rectangle<float> bandArea() const;
};
