// The tuner display: one lamp per string of the engine's tuning standard.
#include "common/archive/imagehelpers.h"
#include "common/ui/controls/controls.h"
#include "common/ui/controls/readers.h"

#include <cmath>

namespace
{
// The factors are reciprocals to within rounding and reach just under half a semitone either way.
// Windows of neighbouring semitones therefore do not overlap: one ends at 1.029 times its note,
// the next starts at about 1.0595 * 0.9718 = 1.0296 times it.
const double windowBelow = 0.9718172983479106, windowAbove = 1.029;

// Piecewise linear lookup over points in ascending x. Values outside the range take the y of the
// nearest end.
double interpolate(const std::vector<juce::Point<double>>& p, double x)
{
    if (p.empty())
        return 0.0;
    if (x <= p.front().x)
        return p.front().y;
    for (size_t i = 1; i < p.size(); ++i)
        if (x <= p[i].x)
        {
            const double span = p[i].x - p[i - 1].x;
            return span > 0.0 ? p[i - 1].y + (x - p[i - 1].x) / span * (p[i].y - p[i - 1].y) : p[i].y;
        }
    return p.back().y;
}
}   // namespace

jControlTunerUI::jControlTunerUI() = default;

// Fills the table with 96 equal-tempered notes, C0 to B7, and two fixed entries. The constant is
// the twelfth root of two. The offset of 3 puts the reference at A4: k = 4 and j = 9 give the
// exponent 60, a factor of 32 that cancels the division.
void jControlTunerUI::rebuildNotes(double ref)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    reference = ref;
    notes.clear();
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j < 12; ++j)
            notes.push_back({ ref / 32.0 * std::pow(1.0594630943592953, 12 * k + j + 3), names[j] + juce::String(k) });
    notes.push_back({ 50.0, "50Hz" });
    notes.push_back({ 60.0, "60Hz" });
}

// Only what follows the first colon is read: "X: E2 A2 D3" gives three strings in that order, and
// a text without a colon gives none. A token that matches no note is dropped; a repeated one gets
// a second lamp.
void jControlTunerUI::setStandard(const juce::String& text)
{
    standard = text;
    strings.clear();
    const int colon = text.indexOfChar(':');
    juce::StringArray tokens;
    if (colon >= 0)
        tokens.addTokens(text.substring(colon + 1), " \t\r\n", "\"");
    tokens.removeEmptyStrings();
    for (const auto& token : tokens)
        for (const auto& n : notes)
            if (n.name.removeCharacters(" ") == token)
                strings.push_back(n);
}

// The reference is read before the standard because setStandard copies its entries out of the
// table that rebuildNotes fills. An answer of an unexpected type leaves the last value in place.
void jControlTunerUI::poll()
{
    auto* l = getListener();
    if (l == nullptr)
        return;
    const auto ref = l->query("jControl", "a_reference", {}, {});
    if (ref.isDouble() && (double) ref != reference)
        rebuildNotes((double) ref);
    const auto st = l->query("jControl", "tuner_standard", {}, {});
    if (st.isString() && st.toString() != standard)
        setStandard(st.toString());
    const auto f = l->query("jControl", "tuner_frequency", {}, {});
    if (f.isDouble() || f.isInt() || f.isInt64())
        frequency = (double) f;
    const auto lk = l->query("jControl", "tuner_lock", {}, {});
    if (lk.isDouble() || lk.isInt() || lk.isInt64() || lk.isBool())
        lock = juce::jlimit(0.0, 1.0, (double) lk);
    markChanged();
}

void jControlTunerUI::onTimer(int id)
{
    if (id == tunerTimerId)
        poll();
}

// The largest circle that leaves 10 pixels beside each lamp and 7 above and below. Six strings in
// 400 by 60 allow 55 across but 46 down, so 46 is used, and lampGap spreads the other 124 pixels
// over seven gaps.
double jControlTunerUI::lampDiameter() const
{
    const int n = (int) strings.size();
    return n < 1 ? 0.0 : juce::jmin((getWidth() - 10.0 * (n + 1)) / n, getHeight() - 14.0);
}

double jControlTunerUI::lampGap() const
{
    const int n = (int) strings.size();
    return (getWidth() - n * lampDiameter()) / (n + 1);
}

// Returns -1 when no window holds the frequency. If a note occurs twice, the last one is lit.
int jControlTunerUI::litString() const
{
    int lit = -1;
    for (int i = 0; i < (int) strings.size(); ++i)
        if (frequency >= strings[(size_t) i].frequency * windowBelow
            && frequency <= strings[(size_t) i].frequency * windowAbove)
            lit = i;
    return lit;
}

// Maps a frequency to a pixel so that each lamp spans its note's window: for 110 Hz the left edge
// stands for 106.9 Hz and the right edge for 113.2 Hz. The outer points hold far-off pitches 6
// pixels inside the edges, which keeps the 10-pixel dot in view.
double jControlTunerUI::xOfFrequency(double f) const
{
    if (strings.empty())
        return 0.0;
    const double d = lampDiameter(), r = d / 2.0;
    std::vector<juce::Point<double>> map;
    map.push_back({ strings.front().frequency / 1.058, 6.0 });
    for (int i = 0; i < (int) strings.size(); ++i)
    {
        const double F = strings[(size_t) i].frequency, L = lampLeft(i);
        map.push_back({ F * windowBelow, L });
        map.push_back({ F, L + r });
        map.push_back({ F * windowAbove, L + d });
    }
    map.push_back({ strings.back().frequency * 1.058, getWidth() - 6.0 });
    return interpolate(map, f);
}

void jControlTunerUI::renderImage()
{
    const int W = getWidth(), H = getHeight();
    renderedImage.clear(renderedImage.getBounds(), juce::Colour(0xAA000000u));
    if (! faceImage.isValid() || faceImage.getWidth() != W || faceImage.getHeight() != H)
    {
        faceImage = {};
        renderBevelledButtonImage(this, faceImage, W, H, 1.0f, 1.0f);
        dotPhase = 0.0;
    }
    {
        juce::Graphics g(renderedImage);
        if (! strings.empty())
        {
            const double d = lampDiameter(), r = d / 2.0, gap = lampGap();
            const float cy = (float) (H / 2);
            // The root lifts weak locks: 0.25 gives 0.5, which turns the lit lamp halfway from red
            // to green and grows it by half a pixel per side. At 0 the lit lamp looks like the
            // others and the dot is invisible.
            const double q = std::sqrt(lock);
            const int lit = litString();
            g.setFont(juce::Font((float) r, juce::Font::bold));
            double x = 0.0;
            const juce::Colour line(0x77FFFFFFu), white(0xFFFFFFFFu), dim(0x99FFFFFFu);
            for (int i = 0; i < (int) strings.size(); ++i)
            {
                g.setColour(line);
                g.drawHorizontalLine((int) cy, (float) x, (float) (x + gap));
                const float e = i == lit ? (float) q : 0.0f;
                const juce::Rectangle<float> lamp((float) (x + gap) - e, cy - (float) r - e, (float) d + 2 * e,
                                                  (float) d + 2 * e);
                g.setColour(juce::Colour(0x33AA0000u).interpolatedWith(juce::Colour(0xAA33FF44u), e));
                g.fillEllipse(lamp);
                g.setColour(dim.interpolatedWith(white, e));
                g.drawEllipse(lamp, 0.5f * e + 1.0f);
                g.drawFittedText(strings[(size_t) i].name,
                                 juce::Rectangle<int>((int) (x + gap), (int) (cy - r), (int) d, (int) d),
                                 juce::Justification::centred, 1, 1.0f);
                x += gap + d;
            }
            g.setColour(line);
            g.drawHorizontalLine((int) cy, (float) x, (float) (x + gap));
            if (lit < 0)
            {
                // The phase advances per render, not by time, so one pulse takes about five
                // renders (pi / 0.628).
                dotPhase += 0.628;
                const float m = (float) std::abs(std::sin(dotPhase));
                const float p = (float) xOfFrequency(frequency);
                const juce::Rectangle<float> dot(p - 5.0f, cy - 5.0f, 10.0f, 10.0f);
                const auto fill = juce::Colour(0xFF992222u).interpolatedWith(juce::Colour(0xFFFF5555u), m);
                g.setColour(fill.withMultipliedAlpha((float) q));
                g.fillEllipse(dot);
                g.setColour(juce::Colour(0xAAFFFFFFu).withMultipliedAlpha((float) q));
                g.drawEllipse(dot, 0.5f * (float) q + 1.0f);
            }
            else
            {
                dotPhase = 0.0;
            }
        }
    }
    if (faceImage.isValid())
        compositeImageOver(renderedImage, faceImage, 0, 0, juce::jmin(W, faceImage.getWidth()),
                           juce::jmin(H, faceImage.getHeight()), 0, 0);
}

// Nothing is queried here; the timer brings the values in through poll. The element is
// dereferenced and must not be null.
jControl* readTunerUI(jControlPanel* panel, jSimpleArchive*, juce::XmlElement* e)
{
    auto* c = new jControlTunerUI();
    applyCommonAttributes(panel, c, e);
    setControlBounds(c, *e, 100, 0);
    c->startTimer(jControlTunerUI::tunerTimerId, 100);
    c->markChanged();
    return c;
}
