#pragma once
#include "common/ui/controls/jControl.h"

#include <vector>

// A view built from a skin XML file: draws its background, owns the controls made
// from the file and routes named values between them and its owner. Subclasses
// answer the controls' messages.
class jControlPanel : public juce::Component,
                      public juce::Button::Listener,
                      public jControlListener,
                      public jControlAutomationListener
{
public:
    jControlPanel(juce::Component* host, jSimpleArchive* archive);
    ~jControlPanel() override;

    bool buildFromXml(jSimpleArchive* archive, const juce::String& fileName, const juce::String& backgroundOverride,
                      const juce::String& labelColourText, const juce::String& relativeBase, double shiftX,
                      double shiftY);
    bool loadSkinFile(const juce::String& fileName) { return buildFromXml(archive, fileName, {}, {}, {}, 0, 0); }
    // Builds from an already parsed (and scaled) skin tree.
    bool buildFromElement(juce::XmlElement& root, const juce::String& backgroundOverride,
                          const juce::String& labelColourText, const juce::String& relativeBase);
    bool addControlFromXmlText(const juce::String& xmlText);
    bool loadAndShow(const juce::String& xmlText);

    std::vector<jControl*> getControls() const { return controls; }
    std::vector<jControl*>& getControlList() { return controls; }
    jControl* findControl(const juce::String& name) const;
    void removeControl(const juce::String& name);
    void reloadControl(const juce::String& name);
    void setMappedValue(const juce::String& name, const juce::var& value);
    juce::var getMappedValue(const juce::String& name);
    void refreshControls(bool onlyAccepting);
    void sendAllValues();
    void setLabelColour();
    // Drops list entries that are no longer children.
    void dropOrphanedControls();
    jSimpleArchive* getArchive() const;
    juce::Typeface::Ptr loadTypeface(const juce::String& family, bool bold, jSimpleArchive* archive);
    void showNotification(const juce::String& text);
    juce::Component* getHost() const { return host; }

    void paint(juce::Graphics& g) override;
    virtual void paintExtras(juce::Graphics& g) {}

    // Button::Listener, genericlistener and automation: empty in the base.
    void buttonClicked(juce::Button*) override {}

    // Knob substitution set by module views (source strip, replacement, background).
    struct knobSubstitution
    {
        juce::String from, to, background;
    };
    knobSubstitution substitution;
    juce::String widestKnobName;
    int widestKnobWidth = 0;
    // Background override lookup of customisation images (set by the preset layer).
    std::function<juce::Image(const juce::String& name, int& cx, int& cy)> customizationImageLookup;

    juce::Colour fillColour { 0x00000000u };
    juce::Colour labelColourOverride { 0x00000000u };
    bool perspectivePanel = false;
    bool painted = false;
    juce::String backgroundName;
    juce::Image background, lookAndFeelBackground;

private:
    void sizeFromChildren();

    jSimpleArchive* archive;
    std::vector<jControl*> controls;
    juce::Component* host;
    struct loadedTypeface
    {
        juce::String family;
        juce::Typeface::Ptr typeface;
        bool bold;
    };
    std::vector<loadedTypeface> typefaces;
    juce::OwnedArray<juce::Component> ownedChildren;
};

// The control factory and the common attribute reader.
jControl* createControlFromXml(jControlPanel* panel, const juce::String& className, jSimpleArchive* archive,
                               juce::XmlElement* element);
jControlAttributes parseControlAttributes(const juce::XmlElement& element);
void applyCommonAttributes(jControlPanel* panel, jControl* control, juce::XmlElement* element);
void applyLabelColourOverride(juce::XmlElement& element, juce::Colour panelLabelColour);
// A colour attribute: eight hexadecimal digits of ARGB; other characters are skipped.
juce::Colour readSkinColour(const juce::String& text);
// The column letter ("_A" .. "_J", "_E" without perspective) of a control on its panel.
juce::String columnVariantLetter(jControlPanel* panel, int x, int cx, bool isKnob);
