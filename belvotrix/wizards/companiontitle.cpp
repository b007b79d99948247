#include "belvotrix/wizards/companiontitle.h"
#include "common/archive/attention.h"

void BelvotrixCategoryButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b, const juce::Colour&,
                                                              bool over, bool down)
{
    if (b.getToggleState() || over || down)
    {
        g.setColour(juce::Colour(0xFF393B40));
        g.fillRect(b.getLocalBounds());
    }
}

void BelvotrixCategoryButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& b, bool over, bool down)
{
    const bool lit = b.getToggleState() || over || down;
    g.setColour(lit ? juce::Colour(0xFF08D8B0) : juce::Colour(0xFFFFFFFF));
    g.setFont(juce::Font(13.0f * scale, juce::Font::bold));
    g.drawText(b.getButtonText(), b.getLocalBounds(), juce::Justification::centred, false);
}

BelvotrixCategoryButton::BelvotrixCategoryButton(const juce::String& label, float guiScale)
    : juce::TextButton(label), look(guiScale)
{
    setClickingTogglesState(true);
    setRadioGroupId(1);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    setLookAndFeel(&look);
}

BelvotrixCategoryButton::~BelvotrixCategoryButton()
{
    setLookAndFeel(nullptr);
}

companionPageButtons::companionPageButtons(juce::Component& titleBar, genericlistener* mainView, float guiScale)
    : listener(mainView)
{
    // created in the order BROWSER, CLONER, PLAYER, RUZUDERADE, CLOUD
    for (int i : { 0, 2, 1, 3, 4 })
    {
        const auto& p = pages[(size_t) i];
        auto& b = buttons[(size_t) i];
        // the product's own spelling on its tab, as its page's heading has it
        b = std::make_unique<BelvotrixCategoryButton>(p.shown, guiScale);
        titleBar.addAndMakeVisible(*b);
        b->setBounds(juce::Rectangle<float>((float) p.x, (float) p.y, (float) p.width, (float) p.height)
                         .transformedBy(juce::AffineTransform::scale(guiScale))
                         .toNearestInt());
        b->addListener(this);
    }
    buttons[1]->triggerClick();
}

companionPageButtons::~companionPageButtons()
{
    for (auto& b : buttons)
        b->removeListener(this);
}

BelvotrixCategoryButton* companionPageButtons::getButton(const juce::String& label) const
{
    for (size_t i = 0; i < pages.size(); ++i)
        if (label == pages[i].label)
            return buttons[i].get();
    return nullptr;
}

void companionPageButtons::send(const juce::String& command, const juce::var& a, const juce::var& b)
{
    if (listener != nullptr)
        listener->say(command, a, b, {});
}

void companionPageButtons::setPage(const juce::String& key)
{
    if (key == pageKey)
        return;
    pageKey = key;
    for (size_t i = 0; i < pages.size(); ++i)
        if (key == pages[i].key)
            buttons[i]->triggerClick();
}

bool companionPageButtons::handleTitleCommand(const juce::String& command)
{
    if (command == "presetmanager")
    {
        send("tq_presetmanager", "presets", 0);
        getButton("BROWSER")->triggerClick();
        return true;
    }
    if (command == "tq_player")
    {
        getButton("PLAYER")->triggerClick();
        return true;
    }
    return false;
}

void companionPageButtons::buttonClicked(juce::Button* clicked)
{
    size_t index = pages.size();
    for (size_t i = 0; i < pages.size(); ++i)
        if (buttons[i].get() == clicked)
            index = i;
    if (index == pages.size() || ! clicked->getToggleState())
        return;
    const juce::String key = pages[index].key;
    if (key == "tq_presetmanager")
    {
        if (pageKey == key)
            return;
        pageKey = key;
        send(key, "clones", 1);
        return;
    }
    pageKey = key;
    if (key == "tq_player")
        send(key);
    else
        send(key, true);
}

BelvotrixAboutModal::BelvotrixAboutModal(juce::Component* host, jSimpleArchive* archive)
    : AboutModal(host, archive, "GUIx2 TQ_splash.png")
{
}

juce::String BelvotrixAboutModal::noticeText()
{
    return "Belvotrix, the amplifier cloner of Moldaven\n" + versionLine()
           + "\nCopyright Moldaven. All rights reserved.";
}

juce::Rectangle<float> BelvotrixAboutModal::bandArea() const
{
    const float h = (float) getHeight();
    const float band = juce::jmin(0.3f * h, h);
    return { 0.0f, h - band, (float) getWidth(), band };
}

void BelvotrixAboutModal::paint(juce::Graphics& g)
{
    if (splash.isValid())
        g.drawImage(splash, getLocalBounds().toFloat(),
                    juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid
                        | juce::RectanglePlacement::fillDestination);
    const auto band = bandArea();
    g.setColour(juce::Colour(0xB3000000));
    g.fillRoundedRectangle(band, 5.0f * scale);
    g.setColour(findColour(juce::Label::textColourId));
    g.setFont(juce::Font(14.0f * scale));
    const float m = 0.05f * (float) getWidth();
    g.drawFittedText(noticeText(), band.reduced(m).toNearestInt(), juce::Justification::centredLeft, 3);
}
