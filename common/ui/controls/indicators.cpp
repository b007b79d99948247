// LED and decal indicators, the segment meter and the CPU gauge: display-only
// controls that only poll.
#include "common/archive/guiscale.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/ui/controls/controls.h"
#include "common/ui/controls/readers.h"

#include <cmath>

namespace
{
// Entry 0 of an indicator in condition mode: integer 0..1000000, 500000 until known.
void configureCondition(jControl& c)
{
    // An integer already in the entry is kept. The placeholder 500000 differs from the default
    // condition 1, so an indicator whose value is not yet known does not match it.
    auto& e = c.getEntries()[0];
    e.isInteger = true;
    e.iMin = 0;
    e.iMax = 1000000;
    if (! e.value.isInt())
        e.value = 500000;
}

// Sets up entry 0 as a real number for expression mode and resets its value to 0, whatever it
// held.
void configureExpression(jControl& c)
{
    auto& e = c.getEntries()[0];
    e.isInteger = false;
    e.min = -1000000.0;
    e.max = 100000.0;
    e.value = 0.0;
}

// Asks the listener for the value behind entry 0's name. Without a listener the answer is void.
juce::var askFirst(jControl& c)
{
    auto* l = c.getListener();
    return l != nullptr ? l->query("jControl", c.getEntries()[0].mapName, {}, {}) : juce::var();
}

// State 1 when entry 0, read as an integer, equals the condition.
int conditionState(jControl& c, const juce::var& answer, int condition)
{
    // The answer is stored first and the comparison reads the entry back, so it tests what the
    // entry holds rather than the raw answer.
    c.setMappedValue(c.getEntries()[0].mapName, answer);
    return (int) c.getEntries()[0].value == condition ? 1 : 0;
}

// Expression result; a faulty expression is reported once per control.
double expressionResult(jControl& c, const juce::String& expression, const juce::var& answer, bool& reported)
{
    // The flag belongs to the calling control and outlives this call. Without it, a bad expression
    // would raise the notification on each poll, about ten times a second. A failed evaluation
    // yields 0.
    juce::String error;
    const double v = evaluateIndicatorExpression(expression, answer, error);
    if (error.isNotEmpty() && ! reported)
    {
        reported = true;
        c.showNotification("Could not evaluate the expression \"" + expression + "\" of " + c.getEntries()[0].mapName
                           + ": " + error);
    }
    return v;
}

// Hit test shared by the LED and the decal. Pixel alpha times opacity must exceed 0.9, so at
// opacity 0.8 even a solid pixel lets the mouse through. Points outside the image never hit.
bool opaqueAt(const juce::Image& image, int x, int y, float opacity)
{
    if (! image.isValid() || ! image.getBounds().contains(x, y))
        return false;
    return image.getPixelAt(x, y).getFloatAlpha() * opacity > 0.9f;
}

void drawCentred(juce::Image& dst, const juce::Image& src)
{
    if (! src.isValid())
        return;
    juce::Graphics g(dst);
    // A source larger than the destination gets a negative offset and is cropped evenly on both
    // sides.
    g.drawImageAt(src, (dst.getWidth() - src.getWidth()) / 2, (dst.getHeight() - src.getHeight()) / 2);
}

// The kernel size is cut to a whole number. For very small controls it becomes 0, and the picture
// is then copied unblurred, unless source and destination are the same object.
void gaussianBlur(const juce::Image& source, juce::Image& destination, double size, double radius)
{
    const int n = (int) size;
    if (n < 1 || radius <= 0.0)
    {
        if (&source != &destination)
            copyImagePixels(destination, source);
        return;
    }
    juce::ImageConvolutionKernel k(n);
    k.createGaussianBlur((float) radius);
    k.applyToImage(destination, source, destination.getBounds());
}

juce::Image clearedImage(int w, int h)
{
    return juce::Image(juce::Image::ARGB, juce::jmax(1, w), juce::jmax(1, h), true, juce::SoftwareImageType());
}
}   // namespace

// Puts the value in place of each x or X and evaluates the resulting text. The result is limited
// to 0 to 1, as it serves as brightness or opacity: "x / 2" with 3 gives 1.5 and returns 1. On
// failure it returns 0 and fills error; on success error is left untouched.
double evaluateIndicatorExpression(const juce::String& expression, const juce::var& value, juce::String& error)
{
    // The brackets keep a negative value in one piece: "1-x" with -0.5 becomes "1-(-0.5)".
    const juce::String number = "(" + juce::String((double) value) + ")";
    const juce::String text = expression.replace("x", number, true);
    juce::String parseError;
    const juce::Expression parsed(text, parseError);
    if (parseError.isNotEmpty())
    {
        error = parseError;
        return 0.0;
    }
    juce::String evaluationError;
    const double r = parsed.evaluate(juce::Expression::Scope(), evaluationError);
    // A division by zero may finish without an error text, so the result itself is tested too.
    if (evaluationError.isNotEmpty() || ! std::isfinite(r))
    {
        error = evaluationError.isNotEmpty() ? evaluationError : juce::String("not a number");
        return 0.0;
    }
    return juce::jlimit(0.0, 1.0, r);
}

// jControlLED

jControlLED::jControlLED() = default;

// Takes the LED picture and prepares its lit version. An invalid picture leaves the LED's images
// as they were and does not start the poll timer.
void jControlLED::setImages(const juce::Image& led, const juce::Image& backing, float strength)
{
    tipFormat.clear();
    tipTexts.clear();
    if (! led.isValid())
        return;
    ledImage = led;
    backingImage = backing;
    amount = strength;
    // Works on a copy, because ledImage itself is still needed for the unlit look, the glow and
    // the hit test.
    litImage = cloneImage(led);
    multiplyImageSaturation(litImage, 3.0f * strength);
    exposeImage(litImage, 4.0f * strength);
    // All four are derived from the pictures and the strength; emptied, they are rebuilt by the
    // next renderImage.
    narrowGlow = wideGlow = litComposite = unlitComposite = {};
    // Starts lit. A condition keeps this until the first poll, whereas setExpression puts it back
    // to 0 and so has to be called afterwards.
    brightness = 1.0;
    setSize(led.getWidth(), led.getHeight());
    markChanged();
    startTimer(ledPollTimerId, 98);
}

// The degrees only weigh the glows when they are blended in, so the costly blurred images stay
// valid and just the composites are dropped.
void jControlLED::setGlowAmounts(float narrow, float wide)
{
    minDegree = narrow;
    maxDegree = wide;
    litComposite = unlitComposite = {};
    markChanged();
}

void jControlLED::setExpression(const juce::String& text)
{
    conditionMode = false;
    expression = text;
    configureExpression(*this);
    brightness = 0.0;
}

void jControlLED::setCondition(int value)
{
    conditionMode = true;
    conditionValue = value;
    configureCondition(*this);
}

// Rates below 0.01 mean a steady light. The factor then goes back to 1; otherwise the LED would
// stay at whatever dimness the pulse had reached.
void jControlLED::setPulseRate(float hz)
{
    pulseHz = hz;
    if (hz >= 0.01f)
    {
        startTimer(ledPulseTimerId, 25);
    }
    else
    {
        stopTimer(ledPulseTimerId);
        pulseFactor = 1.0;
    }
}

// A condition redraws only when its state changes and then also rebuilds the composites, taking a
// new picture of the background. An expression redraws on each poll but reuses the composites,
// since only the blend weight changes.
void jControlLED::poll()
{
    const auto answer = askFirst(*this);
    if (conditionMode)
    {
        const int state = conditionState(*this, answer, conditionValue);
        if (std::abs(brightness - state) < 0.01)
            return;
        brightness = state;
        litComposite = unlitComposite = {};
        markChanged();
        return;
    }
    brightness = expressionResult(*this, expression, answer, reportedBadExpression);
    markChanged();
}

void jControlLED::onTimer(int id)
{
    // Two timers arrive here. A pulse tick returns before poll, so the listener is asked at the
    // slower poll rate and not every 25 ms.
    if (id == ledPulseTimerId)
    {
        if (pulseHz >= 0.01f)
        {
            // Swings smoothly from 0 to 1 and back, starting dark at phase 0.
            pulseFactor = 0.5 - 0.5 * std::cos(pulsePhase);
            // 0.157 is about 2 * pi * 0.025, the phase one 25 ms tick covers at 1 Hz, so a 1 Hz
            // pulse takes some 40 ticks.
            pulsePhase += pulseHz * 0.157;
            markChanged();
            return;
        }
        pulseFactor = 1.0;
    }
    poll();
}

void jControlLED::moved()
{
    // The composites contain the background at the old position, so a move makes them stale.
    litComposite = unlitComposite = {};
    markChanged();
    jControl::moved();
}

bool jControlLED::hitTest(int x, int y)
{
    return opaqueAt(ledImage, x, y, 1.0f);
}

// Builds in stages and keeps each result: the two glows, then an unlit and a lit picture including
// the background, then a mix of the two. An ordinary redraw does only the last stage.
void jControlLED::renderImage()
{
    renderedImage.clear(renderedImage.getBounds());
    if (! ledImage.isValid())
        return;
    const int w = getWidth(), h = getHeight();
    // The blur sizes are given for an LED 33 pixels wide and scale with the width; at 66 pixels
    // the kernel grows from 15 to 30.
    const double s = w / 33.0;
    if (! narrowGlow.isValid())
    {
        auto glowing = cloneImage(ledImage);
        multiplyImageSaturation(glowing, 10.0f * amount);
        scaleImageRGB(glowing, 2.0f * amount);
        auto drawn = clearedImage(w, h);
        drawCentred(drawn, glowing);
        narrowGlow = clearedImage(w, h);
        gaussianBlur(drawn, narrowGlow, 15.0 * s, 3.0 * s);
    }
    // Blurs the narrow glow further, so that one must exist first.
    if (! wideGlow.isValid())
    {
        wideGlow = clearedImage(w, h);
        gaussianBlur(narrowGlow, wideGlow, 15.0 * s, 7.0 * s);
    }
    if (! litComposite.isValid() || ! unlitComposite.isValid())
    {
        // What lies beneath: the parent without this LED and the controls above it.
        juce::Array<juce::Component*> hidden;
        if (auto* parent = getParentComponent())
        {
            // Starts at this LED's own index, so siblings below it stay in the picture. Hiding the
            // LED itself also keeps the snapshot from painting this control again. Only controls
            // that were visible are listed, so none that was hidden before gets shown afterwards.
            for (int i = parent->getIndexOfChildComponent(this); i >= 0 && i < parent->getNumChildComponents(); ++i)
            {
                auto* child = parent->getChildComponent(i);
                if (dynamic_cast<jControl*>(child) != nullptr && child->isVisible())
                {
                    child->setVisible(false);
                    hidden.add(child);
                }
            }
            unlitComposite =
                parent->createComponentSnapshot(getBounds(), false, 1.0f).convertedToFormat(juce::Image::ARGB);
        }
        // Without a parent, or with a snapshot of another size, a transparent background is used,
        // so that both composites measure w by h for the blending below.
        if (! unlitComposite.isValid() || unlitComposite.getWidth() != w || unlitComposite.getHeight() != h)
            unlitComposite = clearedImage(w, h);
        drawCentred(unlitComposite, backingImage);
        for (auto* c : hidden)
            c->setVisible(true);
        // Copied after the backing is drawn but before the LED, so both pictures share the same
        // base and differ only in LED and glow.
        litComposite = cloneImage(unlitComposite);
        drawCentred(unlitComposite, ledImage);
        drawCentred(litComposite, litImage);
        blendImageRegionA(litComposite, wideGlow, maxDegree, 0, 0, w, h, 0, 0);
        blendImageRegionB(litComposite, narrowGlow, minDegree, 0, 0, w, h, 0, 0);
    }
    // Brightness 0.5 at pulse factor 0.5 gives a weight of 0.25. A disabled LED always gets 0.
    const float weight = isEnabled() ? (float) (brightness * pulseFactor) : 0.0f;
    drawCrossfadedImagesOver(renderedImage, litComposite, unlitComposite, weight, 0, 0, w, h, 0, 0, 0, 0);
}

jControl* readLED(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e)
{
    auto* c = new jControlLED();
    applyCommonAttributes(panel, c, e);
    c->setTopLeftPosition(e->getIntAttribute("x"), e->getIntAttribute("y"));
    const auto bg = e->getStringAttribute("bg");
    juce::Image led, backing;
    if (archive != nullptr && bg.isNotEmpty())
    {
        led = archive->loadImage(bg, false, 1.0f);
        // The backing picture is found by name: "led_a.png" goes with "ledbg_a.png".
        backing = archive->loadImage(bg.replace("led_", "ledbg_"), false, 1.0f);
    }
    c->setImages(led, backing, (float) e->getDoubleAttribute("fAmount", 1.0));
    c->setGlowAmounts((float) e->getDoubleAttribute("mindegree", 1.0), (float) e->getDoubleAttribute("maxdegree", 1.0));
    // cTopLabel holds an expression and, if present, wins over iCondition1. This has to follow
    // setImages, which resets the brightness to 1.
    if (e->hasAttribute("cTopLabel"))
        c->setExpression(e->getStringAttribute("cTopLabel"));
    else
        c->setCondition(e->getIntAttribute("iCondition1", 1));
    c->setPulseRate((float) e->getDoubleAttribute("fHz", 0.0));
    return c;
}

// jControlDecal

jControlDecal::jControlDecal() = default;

void jControlDecal::setImage(const juce::Image& i)
{
    // Without a usable picture the decal becomes a transparent square of 24 pixels.
    image = i.isValid() && ! i.getBounds().isEmpty() ? i : clearedImage(24, 24);
    shown = true;
    setSize(image.getWidth(), image.getHeight());
    markChanged();
    startTimer(decalPollTimerId, 98);
}

// Starts fully opaque until the first poll brings a result; setCondition does the same in case an
// expression had dimmed the decal before.
void jControlDecal::setExpression(const juce::String& text)
{
    opacity = 1.0f;
    conditionMode = false;
    expression = text;
    configureExpression(*this);
}

void jControlDecal::setCondition(int value)
{
    opacity = 1.0f;
    conditionMode = true;
    conditionValue = value;
    configureCondition(*this);
}

// In condition mode the decal is either shown or hidden and redraws only on a change. In
// expression mode the result becomes its opacity and each poll redraws.
void jControlDecal::poll()
{
    const auto answer = askFirst(*this);
    if (conditionMode)
    {
        const bool state = conditionState(*this, answer, conditionValue) == 1;
        if (state == shown)
            return;
        shown = state;
        markChanged();
        return;
    }
    opacity = (float) expressionResult(*this, expression, answer, reportedBadExpression);
    markChanged();
}

void jControlDecal::onTimer(int)
{
    poll();
}

void jControlDecal::moved()
{
    // The decal keeps no copy of its background, so a move needs a redraw and nothing rebuilt.
    markChanged();
    jControl::moved();
}

bool jControlDecal::hitTest(int x, int y)
{
    // A hidden decal takes no mouse events, so controls beneath it can be reached. In expression
    // mode the same happens once the opacity is 0.9 or less.
    if (conditionMode)
        return shown && opaqueAt(image, x, y, 1.0f);
    return opaqueAt(image, x, y, opacity);
}

void jControlDecal::renderImage()
{
    renderedImage.clear(renderedImage.getBounds());
    if (! image.isValid())
        return;
    // Limited to the overlap of both images, as the control may have been given a size other than
    // the picture's.
    const int w = juce::jmin(image.getWidth(), renderedImage.getWidth());
    const int h = juce::jmin(image.getHeight(), renderedImage.getHeight());
    if (! conditionMode)
        compositeImageScaled(renderedImage, image, 0, 0, w, h, 0, 0, juce::jlimit(0.0f, 1.0f, opacity));
    else if (shown)
        copyImageRegion(renderedImage, image, 0, 0, w, h);
}

jControl* readDecal(jControlPanel* panel, jSimpleArchive* archive, juce::XmlElement* e)
{
    auto* c = new jControlDecal();
    applyCommonAttributes(panel, c, e);
    c->setTopLeftPosition(e->getIntAttribute("x"), e->getIntAttribute("y"));
    const auto bg = e->getStringAttribute("bg");
    c->setImage(archive != nullptr && bg.isNotEmpty() ? archive->loadImage(bg, false, 1.0f) : juce::Image());
    if (e->hasAttribute("cTopLabel"))
        c->setExpression(e->getStringAttribute("cTopLabel"));
    else
        c->setCondition(e->getIntAttribute("iCondition1", 1));
    return c;
}

// jControlDiscreteMeter

jControlDiscreteMeter::jControlDiscreteMeter() = default;

namespace
{
// No value (a level in dB while nothing plays reads undefined) is the bottom of the range,
// whatever the range: converted as a number it would read 0, the top of a dB meter.
double meterPosition(const jControl& c)
{
    const auto& v = c.getEntries()[0].value;
    // Text counts as no value too, just like void.
    const bool number = v.isDouble() || v.isInt() || v.isInt64() || v.isBool();
    return number ? c.getNormalisedValueClamped(0) : 0.0;
}
}   // namespace

// Segment i lights once the position is above i * 0.05. The comparison is strict, so 0 lights none
// and 0.5 lights segments 0 to 9 but not 10. renderImage uses the same test, and the two must stay
// alike.
int jControlDiscreteMeter::litSegments() const
{
    const double v = meterPosition(*this);
    int n = 0;
    for (int i = 0; i < segmentCount; ++i)
        n += v > i * 0.05 ? 1 : 0;
    return n;
}

void jControlDiscreteMeter::renderImage()
{
    const int W = getWidth(), H = getHeight();
    auto image = clearedImage(W, H);
    {
        juce::Graphics g(image);
        const float k = (float) getGuiScaling(this);
        const float m = 5.0f * k;
        // Width still free between the margins; it shrinks with each segment. At scale 1 a control
        // 210 wide has 200 free, so a step is 10 and each segment 9 wide with a gap of 1.
        float t = juce::jmax(W - 2.0f * m, 0.0f);
        const float step = t * 0.05f;
        const double v = meterPosition(*this);
        float a = m;
        for (int i = 0; i < segmentCount; ++i)
        {
            const bool lit = v > i * 0.05;
            const juce::Colour colour(lit ? 0xFF08D8B0u : 0xFF6A6A6Cu);
            // Never wider than what is left, so rounding cannot push the last segment into the
            // margin.
            const float c = juce::jmin(step, t);
            const juce::Rectangle<float> r(a + 0.5f * k, m, juce::jmax(c - k, 0.0f), juce::jmax(H - 2.0f * m, 0.0f));
            // A control smaller than its margins yields empty rectangles, which are skipped.
            if (! r.isEmpty())
            {
                g.setColour(colour);
                g.fillRoundedRectangle(r, 0.5f * k);
                if (lit)
                {
                    g.setGradientFill(juce::ColourGradient(colour.withAlpha(0.06f), r.getCentre(),
                                                           colour.withAlpha(0.0f), { 0.0f, 0.0f }, true));
                    // The glow reaches exactly one margin beyond the segment, so vertically it
                    // ends at the control's edge.
                    g.fillEllipse(r.expanded(m));
                }
            }
            a += c;
            t -= c;
        }
    }
    renderedImage.clear(renderedImage.getBounds());
    compositeImageOver(renderedImage, image, 0, 0, juce::jmin(W, renderedImage.getWidth()),
                       juce::jmin(H, renderedImage.getHeight()), 0, 0);
}

jControl* readDiscreteMeter(jControlPanel* panel, jSimpleArchive*, juce::XmlElement* e)
{
    auto* c = new jControlDiscreteMeter();
    applyCommonAttributes(panel, c, e);
    setControlBounds(c, *e, 0, 0);
    c->setPollInterval(25);
    return c;
}

// jControlCPUguage

const char* const jControlCPUguage::currentFormat =
    "Current CPU usage: %.1f %%\n\nClick and hold CPU meter to average over time.";
const char* const jControlCPUguage::averageFormat = "Average CPU usage: %.2f %%";

// Each tick only marks the control changed; the load is queried when renderImage runs.
jControlCPUguage::jControlCPUguage()
{
    startTimer(tickTimerId, 100);
}

juce::Colour jControlCPUguage::barColour(float sample)
{
    // The limits themselves belong to the lower colour: exactly 0.6 is still green and exactly
    // 0.85 still yellow.
    return juce::Colour(sample > 0.85f ? 0xFFFF0000u : (sample > 0.6f ? 0xFFFFFF00u : 0xFF08D8B0u));
}

void jControlCPUguage::onTimer(int id)
{
    if (id == tickTimerId)
        markChanged();
}

void jControlCPUguage::onMouseDown(const juce::MouseEvent&)
{
    // A filled accumulation is the sign for updateHistogram to average, and releasing the button
    // empties it again. Its size must match the histogram's, so a resize while the button is held
    // ends the averaging.
    accumulation.assign(histogram.size(), 0.0f);
    tipFormat = averageFormat;
}

void jControlCPUguage::onMouseUp(const juce::MouseEvent&)
{
    accumulation.clear();
    tipFormat = currentFormat;
}

double jControlCPUguage::getLoadPercent() const
{
    const auto& v = getEntries()[0].value;
    // Accepts a double only; anything else in the entry reads as 0.
    return v.isDouble() ? (double) v : 0.0;
}

// Keeps a histogram of recent load samples and derives the displayed percentage from it. Bins
// follow the square root of the load, which gives low loads more room. Normally old samples fade
// out; while the mouse is held, all samples since the press count equally.
void jControlCPUguage::updateHistogram()
{
    const size_t bins = (size_t) juce::jmax(0, getHeight() - 2);
    // A new height changes the meaning of each bin, so the history starts again from zero.
    if (histogram.size() != bins)
        histogram.assign(bins, 0.0f);
    const int N = (int) histogram.size();
    const bool averaging = ! accumulation.empty() && accumulation.size() == histogram.size();
    auto* l = getListener();
    const auto answer = l != nullptr ? l->query("jControl", "cpuusage", {}, {}) : juce::var();
    // At least one whole float is required, as samples.back() needs an element.
    if (const auto* block = answer.getBinaryData(); block != nullptr && block->getSize() >= sizeof(float))
    {
        const size_t n = block->getSize() / sizeof(float);
        std::vector<float> samples(n);
        std::memcpy(samples.data(), block->getData(), n * sizeof(float));
        latest = samples.back();
        const float M = (float) (N - 1);
        for (const float e : samples)
        {
            // A control too low for any bin still updates latest, but there is no valid index to
            // compute.
            if (N == 0)
                break;
            const float t = juce::jlimit(0.0f, 1.0f, e), gp = juce::jlimit(0.0f, 1.0f, previous);
            const int lt = juce::jlimit(0, N - 1, (int) (M * t)), lg = juce::jlimit(0, N - 1, (int) (M * gp));
            // Marks the whole stretch between the previous and this sample, with less weight per
            // bin for a larger jump. With 101 bins, going from 0.25 to 0.5 gives a weight of 1/26,
            // added to bins 50 to 70.
            const float w = 1.0f / (float) (std::abs(lt - lg) + 1);
            const int st = juce::jlimit(0, N - 1, (int) (M * std::sqrt(t)));
            const int sg = juce::jlimit(0, N - 1, (int) (M * std::sqrt(gp)));
            const int lo = juce::jmin(st, sg), hi = juce::jmax(st, sg);
            for (int j = 0; j < N; ++j)
            {
                const float a = j >= lo && j <= hi ? w : 0.0f;
                // Each sample keeps 90 percent of the old content. volatile stops the compiler
                // from cancelling the addition against the subtraction below.
                volatile float bin = 0.9f * histogram[(size_t) j] + 0.1f * a;
                // Adding and taking away 0.1 flushes tiny values that would turn denormal.
                bin = bin + 0.1f;
                bin = bin - 0.1f;
                histogram[(size_t) j] = bin;
                if (averaging)
                    accumulation[(size_t) j] += a;
            }
            previous = e;
        }
    }
    double weighted = 0.0, total = 0.0;
    for (int i = 0; i < N; ++i)
    {
        const double c = averaging ? accumulation[(size_t) i] : histogram[(size_t) i];
        // Squaring the bin number undoes the square root: bin 50 of 101 stands for (50 / 100)
        // squared, a load of 0.25. The result is the weighted mean of these loads.
        weighted += c * (double) i * (double) i;
        total += c;
    }
    // One bin spans no load range: the load is 0 rather than 0 / 0.
    const double load = total > 0.0 && N > 1 ? weighted / ((double) (N - 1) * (N - 1) * total) : 0.0;
    // Stored as a double, the one type getLoadPercent accepts, and set before the tooltip is
    // refreshed.
    getEntries()[0].value = load * 100.0;
    refreshTooltip();
}

void jControlCPUguage::renderImage()
{
    // Has to run first, because it sets latest, which gives the bar its colour and height. The bar
    // shows the newest sample, while the entry holds the averaged load.
    updateHistogram();
    renderedImage.clear(renderedImage.getBounds(), juce::Colour(0xFF808080u));
    juce::Graphics g(renderedImage);
    g.setColour(barColour(latest));
    const int h = juce::jmin(getHeight(), proportionOfHeight(juce::jlimit(0.0f, 1.0f, latest)));
    g.fillRect(0, getHeight() - h, getWidth(), h);
}

jControl* readCPUguage(jControlPanel* panel, jSimpleArchive*, juce::XmlElement* e)
{
    auto* c = new jControlCPUguage();
    applyCommonAttributes(panel, c, e);
    setControlBounds(c, *e, 100, 0);
    auto& entry = c->getEntries()[0];
    entry.isInteger = false;
    entry.min = 0.0;
    entry.max = 100.0;
    // Already a double, so getLoadPercent can read it before the first update.
    entry.value = 0.0;
    c->tipFormat = jControlCPUguage::currentFormat;
    return c;
}
