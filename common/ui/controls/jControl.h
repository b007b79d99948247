#pragma once
#include "common/ui/controls/controlinterfaces.h"

#include <memory>
#include <optional>
#include <vector>

class jControlPanel;
class jBubbleMessageComponent;
class ScopedMouseExitEnforcer;

// The common skin attributes of every control element, as read from the skin XML.
struct jControlAttributes
{
    juce::String className;
    int x = -1, y = -1, cx = 0, cy = 0;
    juce::String topLabel, bottomLabel;
    double labelSize = 11.0, labelSizeHorizScale = 1.0;
    juce::Colour labelColour { 0xBCffffffu };
    bool boldFont = false, forceColourTheme = false;
    double movedOnScreenCoeff = 1.0;
    int enforceGSR = -1;
    bool floatTooltipIsLog = true;
    juce::String typeface, mapName, mapName2nd, notificationMapName, filmstrip, textDisplay;
    juce::String bg, bgHover, bgFocused, bgDisabled, bgError;
    juce::String svgNormalColour, svgHoverColour, svgFocusColour;
    double bgScale = 100.0, hz = 0.0;
    juce::String tipFormat, tipFormatInteger;
    bool floatRange = true;
    double fMin = 0.0, fMax = 1.0, minDegree = 0.0, maxDegree = 0.0, tipMin = 0.0, tipMax = 0.0;
    int iMin = 0, iMax = 1;
    double fLog = 0.0;
    int origoX = 0, origoY = 0, needleLength = 0;
    double amount = 1.0, amount2 = 1.0;
    int timerMs = 0;
    bool toggle = true, fader = false, centreText = false, glassyHighlight = false;
    bool useInfo1 = false, useInfo2 = false, useInfo3 = false, useInfo4 = false;
    bool forceSiblingRefresh = false;
    int condition1 = 0;
    juce::String enablementMapName;
    int enablementRequiredValue = 1, momentaryButtonValue = 1;
    double enablementFadeCoeff = 0.33;
    bool hueModifiersPresent = false, enableNewHue = false;
    juce::Colour newHueColour { 0xffffff00u };
    double blendNewHue = 1.0;
    bool enableSaturation = false;
    double saturation = 1.0;
    bool enableColouredExposure = false;
    double colouredExposure = 1.0;
    bool enableOverallExposure = false;
    double overallExposure = 1.0;
    bool enableTransparencyAdjust = false;
    double transparencyAdjustFactor = 1.0;
    bool oversample = false;
    double hoverEmphasis = 0.0, imageScaling = 1.0, sensitivity = 1.0;
    bool listAmps = false, listPreamps = false, listStomps = false, indexBased = false;
    bool clickToActivate = false, activateOnRelease = false;
};

// One map name bound to one value, with its ranges.
struct jControlMapEntry
{
    juce::String mapName;
    juce::var value;
    double max = 0.0, min = 0.0, tipMin = 0.0, tipMax = 0.0, logCoeff = -1.0;
    bool isInteger = false;
    int iMin = 0, iMax = 0;
};

// The small mixin of the skinned views that take touch input; its anchor reads
// null once the object is gone.
class touchResponse
{
public:
    struct anchor
    {
        touchResponse* object = nullptr;
    };
    touchResponse() : touchAnchor(std::make_shared<anchor>(anchor { this })) {}
    virtual ~touchResponse() { touchAnchor->object = nullptr; }
    virtual void touchDown(const juce::MouseEvent&) {}
    virtual void touchDrag(const juce::MouseEvent&) {}
    virtual void touchUp(const juce::MouseEvent&) {}
    virtual bool acceptsTouch() { return true; }
    std::shared_ptr<anchor> getTouchAnchor() const { return touchAnchor; }

private:
    std::shared_ptr<anchor> touchAnchor;
};

// The base of every skinned control: value binding by map name, polling,
// enablement, notification pulse, cached rendering, mouse translation, the value
// tooltip and the context menu. Message thread only.
class jControl : public juce::Component, public juce::MultiTimer, public touchResponse
{
public:
    static constexpr int pollTimerId = 7438, notificationTimerId = 7439, enablementTimerId = 7441, pulseTimerId = 7442;

    jControl();
    ~jControl() override;

    // Value traffic.
    void setMapName(const juce::String& name, int index);
    juce::String getMapName(int index) const;
    void setMappedValue(const juce::String& name, const juce::var& value);
    // The value of the first entry bound to name; void when none. Only reads.
    juce::var getValueForMapName(const juce::String& name) const;
    // Sends the value to the listener (and, while a gesture holds an automation type, to host
    // automation) and refreshes the panel; false when the listener deleted this control
    // meanwhile (the caller then touches nothing of it).
    bool sendMappedValue(bool refreshOnlyAccepting, int index);
    void refreshValue();
    void setValue(bool b);
    void setEnablement(const juce::String& mapName, int requiredValue, double fadeCoeff);
    void setNotificationMapName(const juce::String& mapName);

    // Normalised conversions.
    double getNormalisedValue(int index = 0) const;
    double getNormalisedValueClamped(int index = 0) const;
    double getNormalisedIntValue(double x, int index = 0) const;
    double fromNormalised(double x, int index = 0) const;
    double fromNormalisedInt(double x, int index = 0) const;
    static double logCurve(double n, double k);

    // Drawing and state.
    void markChanged();
    void markChangedUnchecked();
    void repaintControl() { repaint(); }
    void clearImage();
    void applyColourModifiers(juce::Image& image, int width, int height) const;
    void drawBevelledFace(juce::Image& image);
    juce::Image getBackgroundSnapshot();
    double getCentreXPercent() const;
    void setTypeface(juce::Typeface::Ptr typeface);
    jSimpleArchive* getArchive() const;
    int getMidiMappingKind() { return isDisplayOnly() ? 4 : getMappingKind(); }
    void resetState();
    void showNotification(const juce::String& text);
    jControlPanel* getPanel();

    // Tooltips and bubbles.
    void showValueTooltip();
    void showHelpBubble(const juce::String& text, juce::Point<int> point);
    // Above the control, centred on it (a picture whose neighbours beside and below stay in view).
    void showHelpBubbleAbove(const juce::String& text);
    void refreshTooltip();
    void dismissBubble();
    jBubbleMessageComponent* getBubble() const;
    // The tooltip text for the current value ("" when none): head, "^", detail.
    juce::String computeTooltipText();
    double tooltipDisplayValue() const;
    // A value of the tooltip's range as the tooltip words it ("350 ms", "4.0:1"), or only its number.
    juce::String formatShownValue(double shown, bool withUnit) const;

    // The context menu: built, shown asynchronously, and its result applied.
    static bool isContextMenuOpen();
    void openContextMenu(juce::Point<int> at);
    juce::PopupMenu buildContextMenu();
    void applyContextMenuResult(int result);
    // The value the menu's value row edits while the menu is up.
    float* getMenuValueTarget() const { return menuValue.get(); }

    // Own virtual operations.
    virtual void renderImage() = 0;
    virtual void paintPulse(juce::Graphics& g);
    virtual bool isButtonLike() { return false; }
    virtual bool isContinuous() { return false; }
    virtual int getMappingKind() { return 4; }
    virtual int getTooltipDelayMs() { return 1000; }
    virtual void onTimer(int id) {}
    virtual bool repaintsOnUnchangedValue() { return false; }
    virtual bool isDisplayOnly() { return false; }
    virtual bool acceptsPanelRefresh(jControl* self) { return false; }
    virtual void fontChanged() {}
    virtual void reload() {}
    virtual void valueChanged() {}
    virtual void paintOverlay(juce::Graphics& g) {}
    virtual void onMouseMove(const juce::MouseEvent& e, bool leftButtonHeld) {}
    virtual void onMouseEnter(const juce::MouseEvent& e) {}
    virtual void onMouseExit(const juce::MouseEvent& e) {}
    virtual void onMouseDown(const juce::MouseEvent& e) {}
    virtual void onMouseDrag(const juce::MouseEvent& e, juce::Point<int> previous) {}
    virtual void onMouseUp(const juce::MouseEvent& e) {}
    virtual void onDoubleClick(const juce::MouseEvent& e) {}
    virtual void onMouseWheel(const juce::MouseEvent& e, float deltaX, float deltaY) {}
    virtual void releasePress() {}
    virtual void attributesApplied() {}

    bool acceptsTouch() override { return ! isDisplayOnly(); }

    // Component.
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void handleCommandMessage(int commandId) override;
    void timerCallback(int timerId) override;

    // Accessors the classes, the factory and tests use.
    std::vector<jControlMapEntry>& getEntries() { return entries; }
    const std::vector<jControlMapEntry>& getEntries() const { return entries; }
    jControlAttributes& getAttributes() { return attributes; }
    const jControlAttributes& getAttributes() const { return attributes; }
    void setAttributes(const jControlAttributes& a) { attributes = a; }
    void setListener(jControlListener* l) { listener = l; }
    jControlListener* getListener() const { return listener; }
    void setAutomationListener(jControlAutomationListener* l) { automationListener = l; }
    void setDialogHost(juce::Component* c) { dialogHost = c; }
    juce::Component* getDialogHost() const { return dialogHost; }
    void setPollInterval(int ms);
    int getPollInterval() const { return pollIntervalMs; }
    double getFadeCoeff() const { return fadeCoeff; }
    const juce::Image& getRenderedImage() const { return renderedImage; }
    bool needsRendering() const { return needsRender; }
    int getRenderCount() const { return renderCount; }
    const juce::String& getNotificationText() const { return notificationText; }
    int getHeldAutomationType() const { return heldAutomationType; }
    void setPointerSource(jPointerSource source) { pointer = std::move(source); }
    jPointerState readPointer() const { return pointer ? pointer() : readRealPointer(); }
    // Renders now when marked, as paint would (for tools and tests).
    void renderIfNeeded();

    // Public members of the record (Part data model).
    bool oversample = false;
    bool floatTooltipIsLog = true;
    bool glassyHighlight = true;
    bool centreText = false;
    bool tooltipsEnabled = true;
    juce::String tipFormat;
    juce::StringArray tipTexts;
    std::optional<float> userMin, userMax;
    bool shiftHeld = false;
    double hoverEmphasis = 0.0;
    bool hovering = false;
    juce::Colour labelColour;
    double fontHeight = 11.0, fontHorizontalScale = 1.0;
    bool fontBold = false;
    juce::Font font;
    bool fontReady = false;
    bool leftButtonDown = false;
    juce::Point<int> lastMousePosition;

protected:
    juce::Image renderedImage;
    juce::Image faceImage;
    juce::Typeface::Ptr typeface;
    double getGuiScale() { return scaleOfComponent(); }

private:
    double scaleOfComponent();
    // The top panel's bubble for a help text, made when missing; null when the control has no panel.
    jBubbleMessageComponent* prepareHelpBubble(const juce::String& text, juce::AttributedString& shown,
                                               juce::Component*& top);
    void pollEntries();
    void storeDouble(jControlMapEntry& e, double v, bool& redraw);
    const jControlMapEntry* entryForMapName(const juce::String& name) const;   // first bound to name; null none
    // A value leaving on a gesture, normalised with the first entry's range, to host automation.
    void reportToAutomation(const juce::var& v);

    std::unique_ptr<ScopedMouseExitEnforcer> mouseExitWatcher;
    jControlAttributes attributes;
    std::vector<jControlMapEntry> entries;
    jControlListener* listener = nullptr;
    jControlPanel* panel = nullptr;
    bool panelLookedUp = false;
    jControlAutomationListener* automationListener = nullptr;
    bool needsRender = true;
    int heldAutomationType = -1;
    double pulsePhase = 0.0;
    juce::int64 pulseTime = 0;
    juce::Image backgroundSnapshot;
    juce::Component::SafePointer<juce::Component> bubble;
    // Set while a mouse event's own handler has put a help text in the bubble: the value tooltip that
    // follows must leave it (deleting it makes the framework send another move, over and over).
    bool helpShownInEvent = false;
    juce::String enablementMapName;
    int enablementRequiredValue = 1;
    double fadeCoeff = 0.33;
    juce::String notificationMapName, notificationText;
    juce::Array<int> hierarchyPath;
    int pollIntervalMs = 0;
    juce::Component* dialogHost = nullptr;
    bool sized = false;
    int renderCount = 0;
    jPointerSource pointer;
    std::shared_ptr<float> menuValue;
    float menuLo = 0.0f, menuHi = 0.0f;
};

// applyLogTaper(x, k): (e^(kx) - 1) / (e^k - 1) clamped to 0..1; x for k below 0.01.
double applyLogTaper(double x, double k);
// Integer nearest to v, halves to even.
int nearestEven(double v);
