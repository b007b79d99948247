#pragma once
// The skinned control classes: knob, buttons, image buttons and decorations,
// sliders, text label and read-out, meters and the file selector.
#include "common/ui/controls/jControlPanel.h"
#include "common/ui/controls/jTextEditor.h"

#include <map>

// Filmstrip knob and rotary switch.
class jControlFilmstrip : public jControl
{
public:
    static constexpr int dragTimerId = 436;
    jControlFilmstrip();
    void renderImage() override;
    int getMappingKind() override;
    int getTooltipDelayMs() override { return 250; }
    bool isButtonLike() override { return true; }
    bool isContinuous() override { return true; }
    bool acceptsPanelRefresh(jControl*) override { return getEntries()[0].isInteger; }
    void valueChanged() override;
    void fontChanged() override;
    bool hitTest(int x, int y) override;
    void onMouseDown(const juce::MouseEvent& e) override;
    void onMouseUp(const juce::MouseEvent& e) override;
    void onDoubleClick(const juce::MouseEvent& e) override;
    void onMouseWheel(const juce::MouseEvent& e, float dx, float dy) override;
    void onTimer(int id) override;
    void setStrip(const juce::Image& image, int frameCount);
    void setBackground(const juce::Image& image, double percent);
    void setReversed(bool r);
    // One drag step (timer 436), public for tools and tests.
    void dragStep();
    // The frames and the weight of the upper one drawn last.
    int getCurrentFrame() const { return currentFrame; }
    float getUpperWeight() const { return upperWeight; }
    int getFrameCount() const { return frameCount; }

    float sensitivity = 1.0f;
    bool reversed = false, clickToActivate = false, activateOnRelease = false;
    std::optional<int> pendingValue;
    juce::Point<int> dragReference;
    float velocity = 0.0f;
    const float inertia = 0.69f;
    int coastTicks = 100;
    double dragPosition = 0.0;
    bool buttonHeld = false;

private:
    bool storingDragValue = false;
    void renderLabels();
    void retintBackground();
    juce::Image strip, backgroundSource, backgroundImage, topLabelImage, bottomLabelImage;
    double backgroundPercent = 100.0;
    int frameCount = 0, currentFrame = 0;
    float upperWeight = 0.0f;
};

// State shared by the two push buttons.
struct jButtonState
{
    bool isToggle = false, isMomentary = false, isGroup = false, isStateReflection = false;
    bool momentaryPressed = false, sendAfterPaint = false, refreshFlag = false;
    int momentaryValue = 1;
    // momentary presses made and not yet sent: each one is sent, however late it is drawn
    int pendingPresses = 0;
};

// A push button of one of the four types; the strip or text look is the subclass's.
class jControlButtonBase : public jControl
{
public:
    static constexpr int releaseTimerId = 5;
    jControlButtonBase();
    void setButtonType(const juce::String& type);
    void setMomentaryValue(int v);
    int getMappingKind() override;
    bool isButtonLike() override { return true; }
    void onMouseEnter(const juce::MouseEvent&) override;
    void onMouseExit(const juce::MouseEvent&) override;
    void onMouseDown(const juce::MouseEvent& e) override;
    void onTimer(int id) override;
    void handleCommandMessage(int id) override;
    bool isOn();
    jButtonState state;

protected:
    void afterRender();
    bool sendButton(bool flag);   // false when the click deleted this button
};

class jControlButton : public jControlButtonBase
{
public:
    jControlButton();
    void setImage(const juce::Image& strip, int frameCount, const juce::String& typeText);
    void renderImage() override;
    bool hitTest(int x, int y) override;
    int getDrawnFrame() const { return drawnFrame; }
    bool hitAnywhere = false;

private:
    juce::Image strip;
    int frameCount = 0, drawnFrame = 0;
};

// Text properties shared by the text label and the text button.
class textproperties_jcontrol
{
public:
    virtual ~textproperties_jcontrol() = default;
    void setTextProperties(const juce::String& text, double fontHeight, juce::Colour colour,
                           juce::Typeface::Ptr typeface, double horizontalScale, double guiScale);
    virtual void propertiesChanged() {}
    double tpFontHeight = 0.0;
    juce::Colour tpColour;
    juce::Typeface::Ptr tpTypeface;
    double tpHorizontalScale = 1.0, tpGuiScale = 1.0;
    float tpWidth = 0.0f, tpHeight = 0.0f;
    juce::Font tpFont;
    juce::String tpText;
    int fixedWidth = 0, fixedHeight = 0;
};

class jControlButtonText : public jControlButtonBase, public textproperties_jcontrol
{
public:
    jControlButtonText();
    void setFrameStyle(float thickness, float corner);
    void renderImage() override;
    bool hitTest(int, int) override { return isEnabled(); }
    void propertiesChanged() override;
    float frameThickness = 2.0f, cornerSize = 5.0f;

private:
    juce::Image normalImage, hoverImage, downImage;
};

class jControlImageButton : public jControl
{
public:
    static constexpr int flashTimerId = 999;
    jControlImageButton();
    void setImages(const juce::Image& normal, const juce::Image& hover, const juce::Image& down,
                   const juce::Image& disabled);
    void setDrawable(const juce::String& svgText, juce::Colour normal, juce::Colour hover, juce::Colour focus,
                     int width, int height);
    void setOpacity(float o);
    void setToggle(bool t);
    void setMomentaryValue(int v);
    void renderImage() override;
    void onMouseMove(const juce::MouseEvent&, bool) override;
    void onMouseExit(const juce::MouseEvent&) override;
    void onMouseDown(const juce::MouseEvent&) override;
    void onTimer(int id) override;
    void releasePress() override { hoveringButton = false; }
    bool usesDrawable = false, hoveringButton = false, flashing = false, isToggle = false;
    float opacity = 1.0f;
    int momentaryValue = 1;
    juce::Colour currentColour { 0xff000000u }, normalColour, hoverColour, focusColour;

private:
    juce::Image normalImage, hoverImage, downImage, disabledImage;
    std::unique_ptr<juce::Drawable> drawable;
};

class jControlDecoration : public jControl
{
public:
    jControlDecoration();
    void setImage(const juce::Image& image);
    void setOpacity(float o);
    void setMomentaryValue(int v);
    void renderImage() override;
    bool hitTest(int x, int y) override;
    void onMouseMove(const juce::MouseEvent&, bool) override;
    void onMouseExit(const juce::MouseEvent&) override;
    void onMouseDown(const juce::MouseEvent&) override;
    void onTimer(int id) override;
    bool hoveringDecoration = false, flashing = false, hitAnywhere = true;
    float opacity = 1.0f;
    int clickValue = 1;

private:
    juce::Image image;
};

// Filmstrip faders; the vertical one is the same class turned.
class jControlHSlider : public jControl
{
public:
    explicit jControlHSlider(bool horizontal = true);
    void setStrip(const juce::Image& image, int frameCount, int frameWidth, int frameHeight);
    void setValueLabel(const juce::String& format, double fontHeight, juce::Colour colour, juce::Typeface::Ptr tf);
    void renderImage() override;
    void resized() override;
    int getTooltipDelayMs() override { return 250; }
    bool isContinuous() override { return true; }
    bool hitTest(int x, int y) override;
    void onMouseDown(const juce::MouseEvent& e) override;
    void onMouseDrag(const juce::MouseEvent& e, juce::Point<int>) override;
    void onDoubleClick(const juce::MouseEvent& e) override;
    double position();
    void dragBy(int along, bool shift);
    int getTravel() const { return travel; }
    int getCurrentFrame() const { return currentFrame; }
    juce::Point<int> dragReference;
    bool horizontal;

private:
    juce::Image strip;
    int frameCount = 0, frameWidth = 0, frameHeight = 0, currentFrame = 0;
    juce::String labelFormat;
    double labelFontHeight = 0.0;
    juce::Colour sliderLabelColour;
    juce::Typeface::Ptr labelTypeface;
    bool hasLabel = false;
    int labelHeight = 0, travel = 0;
    bool resizing = false;
};

class jControlVSlider : public jControlHSlider
{
public:
    jControlVSlider() : jControlHSlider(false) {}
};

class jControlImageSlider : public jControl
{
public:
    jControlImageSlider();
    void setThumb(const juce::Image& image, int orientation, float length);
    void renderImage() override;
    int getTooltipDelayMs() override { return 250; }
    bool isContinuous() override { return true; }
    void onMouseDown(const juce::MouseEvent& e) override;
    void onMouseDrag(const juce::MouseEvent& e, juce::Point<int>) override;
    void onDoubleClick(const juce::MouseEvent& e) override;
    void dragBy(int along, bool shift);
    juce::Point<int> dragReference;
    int orientation = 0;
    int getTravel() const { return travel; }

private:
    juce::Image thumb;
    float length = 0.0f;
    int travel = 0;
};

class jControlTextLabel : public jControl, public textproperties_jcontrol
{
public:
    jControlTextLabel();
    void propertiesChanged() override;
    void valueChanged() override;
    void renderImage() override;
    bool isDisplayOnly() override { return true; }
    bool hitTest(int, int) override { return false; }
    juce::String shownText() const;

private:
    juce::Image cachedImage;
    juce::String cachedText;
    juce::Colour cachedColour;
    double cachedHeight = -1.0;
    bool useCache = false;
};

class jControlTextDisplay : public jControl
{
public:
    static constexpr int scrollTimerId = 7444;
    jControlTextDisplay();
    void setFont(double height, juce::Typeface::Ptr tf, double horizontalScale);
    void setTextColour(juce::Colour c)
    {
        textColour = c;
        markChanged();
    }
    void setBackgroundColour(juce::Colour c)
    {
        backgroundColour = c;
        markChanged();
    }
    void setFrameColour(juce::Colour c)
    {
        frameColour = c;
        markChanged();
    }
    void setCentreText(bool c);
    void setClickMessage(const juce::String& name, bool onDoubleClick);
    bool isDisplayOnly() override { return clickMessage.isEmpty(); }
    bool acceptsPanelRefresh(jControl*) override { return true; }
    void valueChanged() override;
    void renderImage() override;
    void onMouseMove(const juce::MouseEvent&, bool) override;
    void onMouseDown(const juce::MouseEvent&) override;
    void onDoubleClick(const juce::MouseEvent&) override;
    void onTimer(int id) override;
    // Display form, or with asTooltip the tooltip form, of a value's text.
    static juce::String formatForDisplay(const juce::String& text, bool asTooltip);
    const juce::String& getShownText() const { return shownText; }
    bool isScrolling() const { return scrolling; }
    juce::int64 getScrollStart() const { return scrollStart; }
    juce::StringArray items;
    bool clickOnDoubleClick = true;
    juce::String clickMessage;

private:
    juce::Font displayFont;
    juce::Colour textColour, backgroundColour, frameColour;
    juce::String shownText, previousText;
    int textWidth = 0, availableWidth = 0;
    float margin = 0.0f, scrollOffset = 0.0f;
    juce::Rectangle<float> textArea, clipArea;
    bool scrolling = false;
    juce::int64 scrollStart = 0;
};

class jControlMeters : public jControl
{
public:
    jControlMeters();
    void setImages(const juce::Image& minImage, const juce::Image& maxImage, bool fade);
    void renderImage() override;
    int getTooltipDelayMs() override { return 250; }
    bool isDisplayOnly() override { return true; }
    virtual float meterLength() { return (float) juce::jmax(getWidth(), getHeight()); }

private:
    juce::Image minImage, maxImage;
    bool fade = false;
};

class jControlNeedleDisplay : public jControl
{
public:
    jControlNeedleDisplay();
    void setImages(const juce::Image& l0, const juce::Image& l1, const juce::Image& l2, const juce::Image& l3,
                   const juce::Image& l4, const juce::Image& panelBackground);
    void setGeometry(float originX, float originY, float needleLength, float minDegree, float maxDegree);
    void setBallistics(float speed, float damping);
    void renderImage() override;
    void moved() override;
    bool isDisplayOnly() override { return true; }
    bool repaintsOnUnchangedValue() override { return true; }
    // One ballistic step of dt milliseconds towards the current value.
    void stepBallistics(double dtMs);
    float getPosition() const { return position; }
    // Test seam: the clock of the ballistics, in ms.
    std::function<double()> clock;

private:
    juce::Image layers[5], panelBackground, baseImage, overlayImage, backgroundLayer;
    float originX = 0, originY = 0, needleLength = 0, minDegree = 0, maxDegree = 0;
    float previousTipX = 0, previousTipY = 0, velocity = 0, position = 0;
    double lastPaintMs = -1.0;
    float speed = 1.0f, damping = 0.99f;
};

class jControlFileSelector : public jControl
{
public:
    jControlFileSelector();
    void setBackgroundImage(const juce::Image& image);
    void resized() override;
    void renderImage() override;
    void onMouseDown(const juce::MouseEvent& e) override;
    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c);
    juce::var query(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c);
    juce::String folder, wildcard;
    bool closeOnChoice = true, kypMode = false;
    int browserGroup = -1;
    juce::Component::SafePointer<juce::Component> expandedSelector, kypBrowser;
    jControlListener* asDialogListener() { return &dialogListener; }

private:
    struct relay : jControlListener
    {
        jControlFileSelector* owner = nullptr;
        juce::var say(const juce::String& n, const juce::var& a, const juce::var& b, const juce::var& c) override
        {
            return owner->say(n, a, b, c);
        }
        juce::var ask(const juce::String& n) override { return owner->query(n, {}, {}, {}); }
        juce::var query(const juce::String& n, const juce::var& a, const juce::var& b, const juce::var& c) override
        {
            return owner->query(n, a, b, c);
        }
    } dialogListener;
    void storeAndSend(const juce::var& value);
    juce::Image backgroundSource, backgroundCache;
};

// LED lamp lit by a condition or an expression in a polled value.
class jControlLED : public jControl
{
public:
    static constexpr int ledPollTimerId = 7437, ledPulseTimerId = 7443;
    jControlLED();
    void setImages(const juce::Image& led, const juce::Image& backing, float strength);
    void setGlowAmounts(float narrow, float wide);
    void setExpression(const juce::String& text);
    void setCondition(int value);
    void setPulseRate(float hz);
    void renderImage() override;
    void onTimer(int id) override;
    bool hitTest(int x, int y) override;
    void moved() override;
    bool isDisplayOnly() override { return true; }
    // One poll of the value (timer 7437).
    void poll();
    double getBrightness() const { return brightness; }
    double getPulseFactor() const { return pulseFactor; }
    bool isConditionMode() const { return conditionMode; }

private:
    double brightness = 0.0;
    juce::Image wideGlow, narrowGlow, ledImage, litImage, backingImage, litComposite, unlitComposite;
    float minDegree = 1.0f, maxDegree = 1.0f, amount = 1.0f;
    int conditionValue = 1;
    bool conditionMode = true, reportedBadExpression = false;
    juce::String expression;
    float pulseHz = 0.0f;
    double pulsePhase = 0.0, pulseFactor = 1.0;
};

// Skin picture shown, hidden or faded by a condition or an expression.
class jControlDecal : public jControl
{
public:
    static constexpr int decalPollTimerId = 7437;
    jControlDecal();
    void setImage(const juce::Image& image);
    void setExpression(const juce::String& text);
    void setCondition(int value);
    void renderImage() override;
    void onTimer(int id) override;
    bool hitTest(int x, int y) override;
    void moved() override;
    bool isDisplayOnly() override { return true; }
    void poll();
    bool isShown() const { return shown; }
    float getOpacity() const { return opacity; }

private:
    bool shown = false;
    float opacity = 1.0f;
    juce::Image image;
    int conditionValue = 1;
    bool conditionMode = true, reportedBadExpression = false;
    juce::String expression;
};

// The value of an LED or decal expression: every "x" (any case, also inside
// words) becomes "(value)"; clamped to 0..1, 0 when the text does not parse.
// error receives the parser's or evaluator's message.
double evaluateIndicatorExpression(const juce::String& expression, const juce::var& value, juce::String& error);

// Horizontal bar of 20 segments lit by the normalised value.
class jControlDiscreteMeter : public jControl
{
public:
    static constexpr int segmentCount = 20;
    jControlDiscreteMeter();
    void renderImage() override;
    int getTooltipDelayMs() override { return 250; }
    bool isDisplayOnly() override { return true; }
    // How many segments the current value lights.
    int litSegments() const;
};

// Vertical bar of the engine's CPU load with a smoothed or averaged tooltip.
class jControlCPUguage : public jControl
{
public:
    static constexpr int tickTimerId = 999;
    static const char* const currentFormat;
    static const char* const averageFormat;
    jControlCPUguage();
    void renderImage() override;
    int getTooltipDelayMs() override { return 250; }
    bool isDisplayOnly() override { return true; }
    void onMouseDown(const juce::MouseEvent& e) override;
    void onMouseUp(const juce::MouseEvent& e) override;
    void onTimer(int id) override;
    // Asks for new samples and updates the bins and the shown load.
    void updateHistogram();
    float getLatestSample() const { return latest; }
    double getLoadPercent() const;
    static juce::Colour barColour(float sample);

private:
    std::vector<float> histogram, accumulation;
    float previous = 0.0f, latest = 0.0f;
};

// Tuner lamps, one per string of the engine's tuning standard.
class jControlTunerUI : public jControl
{
public:
    static constexpr int tunerTimerId = 1001;
    struct note
    {
        double frequency;
        juce::String name;
    };
    jControlTunerUI();
    void renderImage() override;
    void onTimer(int id) override;
    bool isDisplayOnly() override { return true; }
    // One tick: the four engine values, then a redraw.
    void poll();
    void rebuildNotes(double reference);
    void setStandard(const juce::String& text);
    const std::vector<note>& getStrings() const { return strings; }
    const std::vector<note>& getNotes() const { return notes; }
    // The lit string (-1 when none) and the mapped x of a frequency.
    int litString() const;
    double xOfFrequency(double f) const;
    // Lamp geometry: diameter, gap, left edge of lamp i.
    double lampDiameter() const;
    double lampGap() const;
    double lampLeft(int i) const { return lampGap() + i * (lampDiameter() + lampGap()); }
    double getLock() const { return lock; }

private:
    juce::String standard;
    double reference = -1.0, frequency = 0.0, lock = 0.0, dotPhase = 0.0;
    std::vector<note> notes, strings;
};

// Plot of one or two spectra over a logarithmic frequency axis, with zoom.
class jGraph : public jControl
{
public:
    struct trace
    {
        std::vector<double> samples;
        int count = 0;
        juce::Colour colour;
        bool enabled = false;
        std::vector<juce::Point<float>> points;
        bool hasPoints = false;
    };
    jGraph();
    void setTrace(const float* samples, int count, bool repaint, int index, juce::Colour colour);
    void setTrace(const double* samples, int count, bool repaint, int index, juce::Colour colour);
    void setMargins(int left, int right, int top, int bottom);
    void setBackgroundColour(juce::Colour c);
    double pixelToFrequency(double x) const;
    double valueToPixelY(double v) const;
    double pixelYToValue(double y) const;
    // The plot x (0..pw) of a frequency on the current axis.
    double frequencyToPixel(double f) const;
    int sampleIndex(const trace& t, double f) const;
    static juce::String formatWithPrefix(double x);
    static juce::String frequencyLabel(double f);
    void drawGrid();
    void renderImage() override;
    void paintOverlay(juce::Graphics& g) override;
    void onMouseDown(const juce::MouseEvent& e) override;
    void onMouseDrag(const juce::MouseEvent& e, juce::Point<int> previous) override;
    void onMouseUp(const juce::MouseEvent& e) override;
    void onMouseMove(const juce::MouseEvent& e, bool leftButtonHeld) override;
    // The "Zoom out full" menu result (the menu itself is asynchronous).
    void zoomOutFull();
    int plotWidth() const { return getWidth() - left - right; }
    int plotHeight() const { return getHeight() - top - bottom; }
    const trace& getTrace(int i) const { return traces[i]; }
    juce::Image gridImage;
    bool gridDirty = true, logarithmic = false, autoRange = true;
    juce::Colour background { 0xFF0A141Eu };
    int left = 55, right = 55, top = 45, bottom = 45;
    float levelLo = 0, levelHi = 1, freqLo = 0, freqHi = 1;
    float zoomFreqLo = 0, zoomFreqHi = 0, zoomLevelLo = 0, zoomLevelHi = 0;
    float windowLo = -1000000.0f, windowHi = 1000000.0f;
    juce::Point<int> dragStart, dragEnd;

private:
    void visibleFrequencies(double& lo, double& hi) const;
    void visibleLevels(double& lo, double& hi) const;
    void buildPoints(trace& t);
    void applyAutoRange();
    void takeBlock(int entry, int index, juce::Colour colour);
    trace traces[2];
};

// Told at the start of every menu build of a ComboBoxWithPopups.
class ComboBoxSimpleCallback
{
public:
    virtual ~ComboBoxSimpleCallback() = default;
    virtual void menuAboutToBuild(juce::PopupMenu& menu) = 0;
};

// A combo box whose menu is rebuilt from its own item list, sorted and grouped
// into submenus, every time it pops up.
class ComboBoxWithPopups : public juce::ComboBox
{
public:
    struct item
    {
        juce::String text, group;
        int id = 0;
        bool enabled = true;
    };
    void clearItems(juce::NotificationType notification);
    void rebuildMenu(juce::PopupMenu& menu);
    // Builds the box's own menu when it holds no items yet.
    void ensureMenu();
    void showPopup() override;
    std::vector<item> items;
    ComboBoxSimpleCallback* menuCallback = nullptr;
};

// A skinned drop-down list of texts; its value is the chosen text or its index.
class jControlComboBoxText : public jControl, public juce::ComboBox::Listener
{
public:
    jControlComboBoxText();
    ~jControlComboBoxText() override;
    void populate();
    void addItem(const juce::String& text, const juce::String& group, bool enabled);
    void selectText(const juce::String& text);
    void comboBoxChanged(juce::ComboBox* box) override;
    void renderImage() override;
    void resized() override;
    ComboBoxWithPopups box;
    int nextId = 1;
    juce::StringArray pendingTexts;
    bool indexBased = false;
};

// A list of the entries of a folder (or packed archive) below the shared data
// folder that match a wildcard, optionally grouped by their meta.xml "sort".
class jControlComboFolderWildcard : public jControlComboBoxText, public ComboBoxSimpleCallback
{
public:
    void setFolder(const juce::String& folder, const juce::String& wildcard, bool stripExtensions, bool readSortGroups);
    void reload() override;
    void menuAboutToBuild(juce::PopupMenu& menu) override;
    juce::String folder, wildcard;
    bool stripExtensions = true, readSortGroups = false;
};

// The cabinet picture with its recording positions, from the content tree below
// the shared data folder.
class jControlCab : public jControl
{
public:
    struct position
    {
        float x = 0, y = 0;
        juce::String name;
    };
    jControlCab();
    // the picture of a value its list beside it chooses: it follows the list's change
    bool acceptsPanelRefresh(jControl*) override { return true; }
    void renderImage() override;
    void paintOverlay(juce::Graphics& g) override;
    void onMouseMove(const juce::MouseEvent& e, bool leftButtonHeld) override;
    void onMouseEnter(const juce::MouseEvent& e) override;
    void onMouseExit(const juce::MouseEvent& e) override;
    void onMouseDown(const juce::MouseEvent& e) override;
    // The name of a position on the generic cone, by its percent co-ordinates.
    static juce::String coneName(double px, double py);
    // x and y in percent of a "pos" text ("25, 75").
    static juce::Point<double> parsePos(const juce::String& pos);
    // The cabinet folder for a name, with the legacy names rewritten.
    juce::String cabinetPath(const juce::String& name) const;
    // The position nearest to a point, when nearer than 9 pixels; -1 otherwise.
    int positionAt(juce::Point<int> p) const;
    const std::map<int, position>& getPositions() const { return positions; }
    const juce::Image& getPicture() const { return picture; }
    bool genericConeShown() const { return genericCone; }
    int hovered = -1, selected = -1;
    bool glassyHighlightOn = false, showPositions = false, useCabinetPicture = false;
    juce::String root { "composite ir" };
    int xOffset = 0, yOffset = 0;

private:
    juce::String bubbleText() const;
    std::unique_ptr<jSimpleArchive> cabinet;
    juce::Image picture, dot;
    bool dotLoaded = false, genericCone = false;
    std::map<int, position> positions;
};

// The microphone picture, from the content tree below the shared data folder.
class jControlMikes : public jControl
{
public:
    bool acceptsPanelRefresh(jControl*) override { return true; }
    void renderImage() override;
    juce::String microphonePath(const juce::String& name) const;
    bool glassyHighlightOn = false;
    juce::String root { "composite ir" };
    bool pictureShown() const { return shown; }

private:
    std::unique_ptr<jSimpleArchive> microphone;
    bool shown = false;
};

// A picker's root folder: leading and trailing "\" and "/" removed, empty -> "composite ir".
juce::String contentRootFolder(const juce::String& text);
// A stand-in picture for cabinets and microphones without one of their own.
juce::Image drawGenericPicture(int width, int height, bool microphone);

// Image button that flashes for 50 ms when clicked, then sends its value.
class jControlDropDown : public jControl
{
public:
    static constexpr int flashTimerId = 999;
    jControlDropDown();
    void setLook(int width, int height, juce::Colour colour, bool useInfo, bool forceTheme);
    void setSourceImage(const juce::Image& image);
    void renderImage() override;
    void onMouseMove(const juce::MouseEvent& e, bool leftButtonHeld) override;
    void onMouseExit(const juce::MouseEvent& e) override;
    void onMouseDown(const juce::MouseEvent& e) override;
    void onTimer(int id) override;
    void resized() override;
    void moved() override;
    bool hovered = false, flashing = false, sendPending = false;

private:
    void rebuildFace();
    juce::Image face, source, bevel;
    int width = 22, height = 22;
    juce::Colour colour { 0x00000000u };
    bool noImage = true, useInfo = true, forceTheme = false;
};

// Starts a program with an argument list (no shell); returns "" or the reason it failed.
using jProgramStarter = std::function<juce::String(const juce::StringArray& arguments)>;
juce::String startProgram(const juce::StringArray& arguments);

// Bevelled folder button that opens a folder below the shared data folder in the file browser.
class jControlFSlaunch : public jControl
{
public:
    jControlFSlaunch();
    void renderImage() override;
    void onMouseDown(const juce::MouseEvent& e) override;
    void resized() override;
    juce::String getFolderPath() const;
    // True when path, its links resolved, lies in the folder shared (and names no "..").
    static bool isInside(const juce::String& shared, const juce::String& path);
    juce::String folder, explanation;
    // Test seam: how the file browser is started (default startProgram).
    jProgramStarter starter;

private:
    juce::Image face;
};

// The clone pickers' image button: sends its value when clicked.
class jControlTQpicker : public jControl, public genericlistener
{
public:
    jControlTQpicker();
    void setFace(const juce::Image& image, int width, int height);
    void renderImage() override;
    void onMouseDown(const juce::MouseEvent& e) override;
    bool listAmps = false, listPreamps = false, listStomps = false;
    const juce::Image& getFace() const { return face; }

private:
    juce::Image face;
};

// Round badge with the number of modules of a view; a click toggles them all.
class jControlNumberNotification : public jControl
{
public:
    static constexpr int badgeTimerId = 6000;
    jControlNumberNotification();
    void renderImage() override;
    void onMouseMove(const juce::MouseEvent& e, bool leftButtonHeld) override;
    void onMouseExit(const juce::MouseEvent& e) override;
    void onMouseDown(const juce::MouseEvent& e) override;
    void onTimer(int id) override;
    bool hitTest(int x, int y) override { return count > 0; }
    int getMappingKind() override { return 3; }
    int getTooltipDelayMs() override { return 250; }
    void poll();
    bool hovered = false;
    juce::Colour colour { 0xffff0000u };
    int count = -1;
    bool enabled = true;
};

// Rounded frame with an optional title set into its top edge; clicks fall through.
class jControlGroup : public jControl
{
public:
    void setLook(juce::Colour colour, float thickness, float corner, const juce::String& title,
                 juce::Typeface::Ptr typeface, double titleHeight);
    void renderImage() override;
    bool isDisplayOnly() override { return true; }
    bool hitTest(int, int) override { return false; }
    float thickness = 2.0f, corner = 5.0f;
    double titleHeight = 0.0;
    juce::Colour colour { 0xff000000u };
    juce::String title;

private:
    juce::Typeface::Ptr groupTypeface;
};

// A rectangle of one colour, square or with rounded corners.
class jControlColouredField : public jControl
{
public:
    void renderImage() override;
    bool isDisplayOnly() override { return true; }
    juce::Colour colour { 0xffff0000u };
    float corner = 0.0f;
};

// A framed box with three lines about the build; clicks fall through.
// A multi-line text field: read-only information text (from an archive entry or the skin)
// or, with bUseInfo1 off, an editable field whose text is the control's value.
class jcontroltexteditor : public jControl, private juce::TextEditor::Listener
{
public:
    jcontroltexteditor();
    ~jcontroltexteditor() override;
    void setUp(const juce::String& topLabel, const juce::String& bottomLabel, const juce::String& placeholder,
               bool information, const jSimpleArchive* archive, double guiScale);
    void renderImage() override;
    void valueChanged() override;
    void resized() override;
    bool isDisplayOnly() override;
    jTextEditor& getEditor() { return *editor; }

private:
    void textEditorTextChanged(juce::TextEditor& e) override;
    std::unique_ptr<jTextEditor> editor;
};

class jControlBuildInfo : public jControl
{
public:
    void renderImage() override;
    bool isDisplayOnly() override { return true; }
    bool hitTest(int, int) override { return false; }
    static juce::StringArray lines();
};

// Image area that cycles through slides, cross-fading each into the next.
class jControlSlideshow : public jControl
{
public:
    static constexpr int displayTimerId = 19, fadeTimerId = 20;
    struct slide
    {
        juce::String fileName;
        int displayMs = 1000, fadeMs = 500;
    };
    void setSlideshow(jSimpleArchive* archive, const juce::String& descriptionName);
    void renderImage() override;
    void onTimer(int id) override;
    bool isDisplayOnly() override { return true; }
    // The eased fade position.
    float easedPosition() const;
    const std::vector<slide>& getSlides() const { return slides; }
    int index = -1;
    float fadePosition = 0.0f, fadeStep = 0.0f;
    int currentDisplayMs = -1, currentFadeMs = -1, nextDisplayMs = -1, nextFadeMs = -1;
    int fadeType = 0, frameInterval = 66;
    bool restartDisplay = false, restartFade = false;

private:
    void advance();
    void takeNext();
    jSimpleArchive* archive = nullptr;
    juce::Image current, next;
    std::vector<slide> slides;
};
