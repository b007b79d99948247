/*
 * Setters, timers and plain fields hold what each control shows, and paint turns that state into
 * shapes. The meter converts gain to dB and dB to a y position, while a 500 ms timer marks it
 * stale when no sound arrives. The warning box has no timer: its hold and fade advance by one step
 * per level update. The ring turns only while its owner runs its timer. The slider draws through
 * its own look-and-feel and reports changes to its parent as a posted command.
 */
#include "belvotrix/wizards/wizardwidgets.h"
#include "belvotrix/wizards/wizardsettings.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include <cmath>

// Gain 1 gives 0 dB and gain 0.5 gives about -6 dB. The logarithm has no finite value at 0 and
// none for negative gains, so setLevel handles zero itself and passes the absolute value.
float wizardGainToDb(float gain)
{
    return 8.656f * std::log(gain);
}

namespace
{
constexpr juce::uint32 track = 0xFF222226, accent = 0xFF08D8B0, outline = 0xFF4E4D5F;

juce::Colour desaturated(juce::uint32 argb, float saturationFactor, float brightnessFactor = 1.0f)
{
    const juce::Colour c(argb);
    return c.withSaturation(c.getSaturation() * saturationFactor).withBrightness(c.getBrightness() * brightnessFactor);
}
}   // namespace

// The timer runs from the start, so a meter that is never fed still repaints twice a second.
betterLevelIndicator::betterLevelIndicator()
{
    startTimer(500);
}

void betterLevelIndicator::setLevel(float gain, bool scale, bool glow)
{
    showScale = scale;
    glowStyle = glow;
    // Silence puts the level below the drawn range but neither restarts the timer nor clears
    // stale, so a feed of zeros dims the meter just as no feed does.
    if (gain == 0.0f)
        levelDb = -128.0f;
    else
    {
        levelDb = wizardGainToDb(std::abs(gain));
        // The peak only rises here; paint lets it fall.
        if (levelDb > peakDb)
        {
            peakDb = levelDb;
            peakTime = juce::Time::getMillisecondCounterHiRes();
        }
        stale = false;
        // Restarting resets the countdown, so the callback comes only after 500 ms without a
        // non-zero level.
        startTimer(500);
    }
    repaint();
}

void betterLevelIndicator::timerCallback()
{
    levelDb = -100.0f;
    stale = true;
    repaint();
}

// Finds the two table rows around db and interpolates between their percentages. For -9 dB,
// halfway from -6 (35 %) to -12 (55 %), that is 45 %, so height 100 and top 11 give y = 56. Values
// off the table stop at the top or the bottom. The rows must stay sorted by falling dB and rising
// percent.
float betterLevelIndicator::levelToY(float db, float h, float t)
{
    if (db > levelScale.front().db)
        return t;
    if (db < levelScale.back().db)
        return t + h;
    float percent = levelScale.back().percent;
    for (size_t i = 0; i + 1 < levelScale.size(); ++i)
    {
        const auto& a = levelScale[i];
        const auto& b = levelScale[i + 1];
        if (a.db >= db && db >= b.db)
        {
            const float dDb = a.db - b.db, dP = b.percent - a.percent;
            percent = (dDb == 0.0f || dP == 0.0f)
                          ? a.percent
                          : juce::jlimit(a.percent, b.percent, a.percent + (a.db - db) / dDb * dP);
            break;
        }
    }
    return t + h * percent / 100.0f;
}

void betterLevelIndicator::paint(juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const int m = juce::jmax(W - 2, 0), o = juce::jmax(H - 2, 0);
    // l is a negative inset, larger with the scale so that the end labels have room. With the
    // scale and a height of 122, o is 120, t is 11 and h is 100. The jmax calls keep very small
    // components from getting negative sizes.
    const int l = showScale ? -10 : -4;
    const float t = (float) (1 - l), h = (float) juce::jmax(o + 2 * l, 0);
    g.setColour(juce::Colour(track));
    g.fillRoundedRectangle(1.0f, 1.0f, (float) m, (float) o, 3.0f);
    juce::Colour bar(accent), scaleColour(0xFF808080);
    if (stale)
    {
        bar = bar.withAlpha((juce::uint8) 84);
        scaleColour = scaleColour.withAlpha((juce::uint8) 84);
    }
    if (glowStyle)
    {
        g.setColour(desaturated(0xFF22222E, 0.1f, 0.5f));
        g.fillRoundedRectangle(1.0f, 1.0f, (float) m, (float) o, 4.0f);
        g.setColour(desaturated(outline, 0.1f));
        g.drawRoundedRectangle(1.0f, 1.0f, (float) m, (float) o, 4.0f, 1.0f);
        g.setColour(desaturated(0xFF30303E, 0.1f).withMultipliedAlpha(0.5f));
        g.fillRoundedRectangle((float) (1 - l), (float) (1 - l), (float) juce::jmax(m + 2 * l, 0),
                               (float) juce::jmax(o + 2 * l, 0), 2.0f);
    }
    // The resting values -100 and -128 fall under this floor, so a stale or silent meter draws no
    // bar and its dimming shows on the scale.
    if (levelDb >= -60.0f)
    {
        const float top = levelToY(levelDb, h, t), bottom = levelToY(-60.0f, h, t);
        const float x = showScale ? (float) W / 2.0f + 3.5f : 5.0f;
        const float w = showScale ? (float) W / 2.0f - 5.5f : (float) (W - 10);
        // The same rounded body is drawn twice, clipped below and then above the -6 dB line. This
        // changes the colour there without rounding the corners at the join.
        const float split = levelToY(-6.0f, h, t);
        const juce::Rectangle<float> body(x, top, w, bottom - top);
        {
            juce::Graphics::ScopedSaveState s(g);
            g.reduceClipRegion(juce::Rectangle<float>(0.0f, split, (float) W, (float) H).toNearestInt());
            g.setColour(glowStyle ? bar : juce::Colour(0xFF08D808));
            g.fillRoundedRectangle(body, 2.0f);
        }
        {
            juce::Graphics::ScopedSaveState s(g);
            g.reduceClipRegion(juce::Rectangle<float>(0.0f, 0.0f, (float) W, split).toNearestInt());
            g.setColour(glowStyle ? bar : juce::Colour(0xFFD8D808));
            g.fillRoundedRectangle(body, 2.0f);
        }
    }
    if (! showScale)
        return;
    // Painting changes state: from one second after the last new peak, each paint lowers it by 1
    // dB, so the speed of the fall follows the repaint rate. Without the scale this point is not
    // reached and the peak stays.
    if (juce::Time::getMillisecondCounterHiRes() > peakTime + 1000.0)
        peakDb -= 1.0f;
    if (peakDb >= -60.0f)
    {
        const float y = levelToY(peakDb, h, t);
        g.setColour(juce::Colours::white.withAlpha((juce::uint8) 191));
        g.drawLine((float) W / 2.0f + 3.5f, y, (float) (W - 2), y);
    }
    g.setFont(9.0f);
    for (const auto& row : levelScale)
    {
        const float y = levelToY(row.db, h, t);
        g.setColour(row.highlighted ? bar : scaleColour);
        // The 0 dB tick runs on across the bar's column as a reference line; the others are short.
        g.drawLine((float) W / 2.0f - 1.5f, y, row.db == 0.0f ? (float) (W - 4) : (float) W / 2.0f + 1.5f, y);
        juce::String label((int) row.db);
        if (! label.startsWith("-") && ! label.startsWith("0"))
            label = "+" + label;
        // fitted inside the body, squeezed rather than cut: "-12" is wider than a 32-wide meter's
        // column and lost its minus at the meter's edge
        const int right = (int) ((float) W / 2.0f - 2.5f);
        g.drawFittedText(label, juce::Rectangle<int>(2, (int) std::floor(y - 4.0f), juce::jmax(0, right - 2), 8),
                         juce::Justification::centredRight, 1, 0.5f);
    }
}

trivialWarningIndicator::trivialWarningIndicator()
{
    setVisible(false);
}

void trivialWarningIndicator::setWarning(const juce::String& text, float t)
{
    message = text;
    threshold = t;
    alpha = 0.0f;
    hold = 0;
    setAlpha(0.0f);
    setVisible(false);
}

void trivialWarningIndicator::updateLevel(float x)
{
    // Rises at once and falls by a tenth of the gap per call: from 1.0 with silent input it goes
    // to 0.9, then 0.81.
    smoothed = x > smoothed ? x : 0.9f * smoothed + 0.1f * x;
    const float t2 = threshold * threshold;
    if (smoothed >= threshold)
    {
        // The hold counts calls, not time. After the level drops below the threshold the box stays
        // for 49 calls, and from the 50th its alpha falls by 0.1 per call.
        hold = 50;
        // Maps level 1 to alpha 1 and lower levels to slightly less: with threshold 0.5, a level
        // of 0.5 gives 0.875. Levels above 1 can exceed 1, hence the limit below.
        alpha = smoothed * t2 + (1.0f - t2);
    }
    else
    {
        hold = juce::jmax(0, hold - 1);
        if (hold > 0)
            alpha = smoothed * t2 + (1.0f - t2);
        else
            alpha = juce::jmax(0.0f, alpha - 0.1f);
    }
    const float shown = juce::jlimit(0.0f, 1.0f, alpha);
    setAlpha(shown);
    setVisible(shown > 0.1f);
}

void trivialWarningIndicator::showMessage(const juce::String& text)
{
    message = text;
    setVisible(true);
    repaint();
}

void trivialWarningIndicator::paint(juce::Graphics& g)
{
    const juce::Rectangle<float> box(2.0f, 2.0f, (float) juce::jmax(getWidth() - 4, 0),
                                     (float) juce::jmax(getHeight() - 4, 0));
    g.setColour(juce::Colour(0xFFFF0000).withAlpha((juce::uint8) 51));
    g.fillRoundedRectangle(box, 2.0f);
    g.setColour(juce::Colour(0xFFFF0000));
    g.drawRoundedRectangle(box, 2.0f, 1.5f);
    g.setFont(14.0f);
    g.drawFittedText(message, box.toNearestInt(), juce::Justification::centred, 3);
}

wizardRotatingImage::wizardRotatingImage(jSimpleArchive* archive)
{
    if (archive == nullptr)
        archive = getGuiArchive();
    // Without an archive the ring stays an invalid image and paint draws nothing.
    if (archive != nullptr)
        ring = archive->loadImage("loading-ring.svg", false, 0.5f);
}

void wizardRotatingImage::setText(const juce::String& t, float height, juce::Colour circle)
{
    text = t;
    circleColour = circle;
    // A height of zero or less keeps the current font height.
    if (height > 0.0f)
        fontHeight = height;
    repaint();
}

void wizardRotatingImage::timerCallback()
{
    // About one degree per tick, so a full turn takes some 361 ticks.
    angle += 0.0174f;
    const float cx = (float) (ring.getWidth() / 2), cy = (float) (ring.getHeight() / 2);
    // The order matters: turning about the picture's own centre comes first, so the ring spins in
    // place, and the shift comes last, so it is not scaled down. The centre of a 200 x 200 picture
    // stays at (60, 40).
    ringTransform = juce::AffineTransform::rotation(angle, cx, cy).scaled(0.4f).translated(20.0f, 0.0f);
    repaint();
}

void wizardRotatingImage::paint(juce::Graphics& g)
{
    if (! isTimerRunning() || ! ring.isValid())
        return;
    g.setColour(circleColour);
    g.fillEllipse(22.0f, 3.0f, 70.0f, 70.0f);
    g.setOpacity(juce::Colour(0xBCFFFFFFu).getFloatAlpha());
    g.drawImageTransformed(ring, ringTransform);
    g.setColour(juce::Colours::white);
    g.setFont(fontHeight);
    if (text.isNotEmpty())
        g.drawFittedText(text, 28, 2, 59, 70, juce::Justification::horizontallyCentred, 2, 0.9f);
}

// Percent is expected in 0 to 100 and is not limited here. It is a plain field, so whoever changes
// it must also call repaint. The label cuts decimals: 99.9 reads "99 %".
void moldavenyProgress::paint(juce::Graphics& g)
{
    const float W = (float) getWidth();
    g.setColour(juce::Colour(track));
    g.fillRoundedRectangle(0.0f, 0.0f, W, 4.0f, 2.0f);
    g.setColour(juce::Colour(accent));
    g.fillRoundedRectangle(0.0f, 0.0f, W * percent / 100.0f, 4.0f, 2.0f);
    g.setColour(juce::Colours::white);
    g.drawText(juce::String((int) percent) + " %", getLocalBounds(), juce::Justification::centredBottom, false);
}

MoldavenHorizontalSlider::MoldavenHorizontalSlider(const juce::String& caption, const juce::String& unit, int command)
    : commandId(command)
{
    look.caption = caption;
    look.unit = unit;
    setSliderStyle(juce::Slider::LinearBar);
    setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    setLookAndFeel(&look);
}

MoldavenHorizontalSlider::~MoldavenHorizontalSlider()
{
    // The look is a member and is destroyed before the Slider base, so it must be detached first.
    setLookAndFeel(nullptr);
}

// The command is posted, so the parent handles it later from the message loop and must read the
// value itself. An id of -1 turns the notice off.
void MoldavenHorizontalSlider::valueChanged()
{
    if (commandId != -1)
        if (auto* parent = getParentComponent())
            parent->postCommandMessage(commandId);
}

juce::String MoldavenHorizontalSlider::valueText(double value, const juce::String& unit)
{
    // With one decimal, "-0.0" can only be a whole rounded value such as -0.04, so the replacement
    // leaves other numbers alone.
    return juce::String(value, 1).replace("-0.0", "0.0") + " " + unit;
}

// Puts the caption and value in the upper half and the bar in the lower. The positions passed in
// are ignored and the fill is computed linearly from the value.
void MoldavenHorizontalSlider::LookAndFeel::drawLinearSlider(juce::Graphics& g, int, int, int, int, float, float, float,
                                                             juce::Slider::SliderStyle, juce::Slider& slider)
{
    const int W = slider.getWidth(), H = slider.getHeight();
    const int c = juce::jmin(H, H / 2);
    g.setFont(getEmbeddedFont("Roboto Regular", fontHeight > 0.0f ? fontHeight : (float) (int) ((float) c * 0.6f)));
    g.setColour(juce::Colours::white);
    g.drawText(caption, 0, 0, W, c, juce::Justification::centredLeft, false);
    g.drawText(valueText(slider.getValue(), unit), 0, 0, W, c, juce::Justification::centredRight, false);
    g.setColour(juce::Colour(track));
    g.fillRoundedRectangle(0.0f, (float) c, (float) W, (float) (H - c), 4.0f);
    g.setColour(juce::Colour(outline));
    g.drawRoundedRectangle(0.0f, (float) c, (float) W, (float) (H - c), 4.0f, 1.0f);
    const float innerW = (float) juce::jmax(W - 4, 0), innerH = (float) juce::jmax(H - c - 4, 0);
    const double range = slider.getMaximum() - slider.getMinimum();
    // With a width of 204 the inner width is 200, so 0 in a range of -12 to 12 gives L = 100. An
    // empty range gives 0 instead of a division by zero.
    const float L =
        range > 0.0 ? juce::jmin(innerW, (float) (innerW * (slider.getValue() - slider.getMinimum()) / range)) : 0.0f;
    g.setColour(juce::Colour(accent));
    g.fillRoundedRectangle(2.0f, (float) c + 2.0f, juce::jmax(L, 0.0f), innerH, 2.0f);
    g.setColour(juce::Colours::white);
    // The 4-wide handle ends where the fill ends, at L + 2; for L below 4 it is held at the left
    // inset.
    g.fillRoundedRectangle(L < 4.0f ? 2.0f : L - 2.0f, (float) c + 2.0f, 4.0f, innerH, 2.0f);
}
