// The response graph: spectra over a logarithmic frequency axis, drag zoom and
// a cursor read-out.
#include "common/archive/imagehelpers.h"
#include "common/ui/controls/controls.h"
#include "common/ui/controls/readers.h"

#include <cmath>

// Draws up to two sampled curves over a cached grid and turns mouse positions back into
// frequencies and levels. Sample blocks come in through the control's entries during renderImage,
// pass through setTrace and become pixel points in buildPoints, which are kept until something
// clears hasPoints. The pixel conversions work from the visible range, which is the zoom range if
// one is set and the full range otherwise. Code that changes a range must therefore set gridDirty,
// so that renderImage redraws the grid and rebuilds the points. Points and conversions are
// relative to the plot area; left and top are added when drawing and subtracted from mouse
// positions.
jGraph::jGraph() = default;

void jGraph::visibleFrequencies(double& lo, double& hi) const
{
    // Equal bounds mean "not zoomed", so zoomOutFull can reset the zoom by writing 0 to both. The
    // level axis has its own pair of bounds and is tested separately.
    const bool zoomed = zoomFreqLo != zoomFreqHi;
    lo = zoomed ? zoomFreqLo : freqLo;
    hi = zoomed ? zoomFreqHi : freqHi;
}

void jGraph::visibleLevels(double& lo, double& hi) const
{
    const bool zoomed = zoomLevelLo != zoomLevelHi;
    lo = zoomed ? zoomLevelLo : levelLo;
    hi = zoomed ? zoomLevelHi : levelHi;
}

// Takes x relative to the plot's left edge. On the logarithmic axis equal distances are equal
// ratios: with 5 to 22050 visible, the middle of the plot is 5 * sqrt(4410), about 332, not 11027.
double jGraph::pixelToFrequency(double x) const
{
    double lo, hi;
    visibleFrequencies(lo, hi);
    const double pw = plotWidth();
    // Without a plot width the divisions below would be by zero or run backwards.
    if (pw <= 0.0)
        return lo;
    // A ratio needs both bounds above 0; otherwise the linear formula is used even if logarithmic
    // is set.
    if (logarithmic && lo > 0.0 && hi > 0.0)
        return lo * std::pow(hi / lo, x / pw);
    return x / pw * (hi - lo) + lo;
}

// Inverse of pixelToFrequency for the same visible range and plot width. A frequency of 0 or less
// has no logarithm and takes the linear formula; an empty range gives pixel 0.
double jGraph::frequencyToPixel(double f) const
{
    double lo, hi;
    visibleFrequencies(lo, hi);
    const double pw = plotWidth();
    if (logarithmic && lo > 0.0 && hi > 0.0 && f > 0.0 && hi != lo)
        return std::log(f / lo) / std::log(hi / lo) * pw;
    return hi != lo ? (f - lo) / (hi - lo) * pw : 0.0;
}

double jGraph::valueToPixelY(double v) const
{
    double lo, hi;
    visibleLevels(lo, hi);
    const double ph = plotHeight();
    // A flat curve under auto range makes both bounds equal; it is drawn across the middle instead
    // of dividing by zero.
    if (hi == lo)
        return ph / 2.0;
    // Pixel rows grow downwards and levels upwards, hence the subtraction. With 100 rows showing
    // -6 to 6, level 3 lands on row 25.
    return ph - ph * (v - lo) / (hi - lo);
}

double jGraph::pixelYToValue(double y) const
{
    double lo, hi;
    visibleLevels(lo, hi);
    const double ph = plotHeight();
    return ph > 0.0 ? (ph - y) / ph * (hi - lo) + lo : lo;
}

// Samples are spaced evenly in frequency over the full range, whatever the zoom or the axis type,
// so this uses freqLo and freqHi and not the visible bounds. With 22045 samples over 5 to 22050,
// frequency 1005 gives index 1000.
int jGraph::sampleIndex(const trace& t, double f) const
{
    if (t.count <= 0 || freqHi == freqLo)
        return 0;
    const double i = t.count * (f - freqLo) / (freqHi - freqLo);
    // The value is limited as a double before the cast, because converting an out-of-range double
    // to int is undefined. The outer limit then keeps the index inside the samples, so freqHi
    // itself gives the last one.
    return juce::jlimit(0, t.count - 1, std::isfinite(i) ? (int) juce::jlimit(-1.0e9, 1.0e9, i) : 0);
}

juce::String jGraph::formatWithPrefix(double x)
{
    // Zero would otherwise match the first step and carry a "u".
    if (x == 0.0)
        return "0.0";
    const double a = std::abs(x);
    struct step
    {
        double below, factor;
        const char* letter;
    };
    static const step steps[] = { { 0.001, 1000000.0, "u" },
                                  { 1.0, 1000.0, "m" },
                                  { 1000.0, 1.0, "" },
                                  { 1000000.0, 0.001, "k" },
                                  { 1000000000.0, 0.000001, "M" } };
    // The steps are in ascending order and the first limit above the magnitude wins, so their
    // order matters. 1500 passes the 1000 limit, matches the next and becomes "1.500k"; the sign
    // is kept because only the comparison uses the magnitude.
    for (const auto& s : steps)
        if (a < s.below)
            return juce::String::formatted("%.3f", x * s.factor) + s.letter;
    return juce::String::formatted("%.3f", x * 0.000000001) + "G";
}

// Shorter than formatWithPrefix, with one decimal and no micro step, for the labels under the
// grid: 12500 becomes "12.5k".
juce::String jGraph::frequencyLabel(double f)
{
    if (f == 0.0)
        return "0.0";
    const double a = std::abs(f);
    if (a < 1.0)
        return juce::String::formatted("%.1fm", f * 1000.0);
    if (a < 1000.0)
        return juce::String::formatted("%.1f", f);
    if (a < 1000000.0)
        return juce::String::formatted("%.1fk", f * 0.001);
    if (a < 1000000000.0)
        return juce::String::formatted("%.1fM", f * 0.000001);
    return juce::String::formatted("%.1fG", f * 0.000000001);
}

void jGraph::setTrace(const double* samples, int count, bool repaint, int index, juce::Colour colour)
{
    // An index outside 0 and 1 is moved to the nearest trace rather than rejected.
    auto& t = traces[juce::jlimit(0, 1, index)];
    if (samples != nullptr && count > 0)
    {
        t.samples.assign(samples, samples + count);
        t.count = count;
        t.colour = colour;
        t.enabled = true;
        // The points belong to the previous samples; clearing the flag makes the next render
        // rebuild them.
        t.hasPoints = false;
    }
    else
    {
        // Null or empty input hides the curve but leaves the stored samples in place.
        t.enabled = false;
    }
    if (autoRange)
        applyAutoRange();
    if (repaint)
        markChanged();
}

void jGraph::setTrace(const float* samples, int count, bool repaint, int index, juce::Colour colour)
{
    // Converts to a temporary double vector, which the other overload copies from before this one
    // returns. Empty input is passed on as null and so hides the trace.
    std::vector<double> widened;
    if (samples != nullptr && count > 0)
        widened.assign(samples, samples + count);
    setTrace(widened.empty() ? nullptr : widened.data(), (int) widened.size(), repaint, index, colour);
}

// Fits the level range to the samples between windowLo and windowHi, taking both traces together
// so that they share one scale. The sample at the upper index is not included. If nothing falls
// inside the window, the range is -6 to 6.
void jGraph::applyAutoRange()
{
    bool any = false;
    double lo = 0.0, hi = 0.0;
    for (auto& t : traces)
    {
        if (t.samples.empty() || t.count <= 0)
            continue;
        const int a = sampleIndex(t, windowLo), b = sampleIndex(t, windowHi);
        for (int i = a; i < b; ++i)
        {
            const double v = t.samples[(size_t) i];
            // The first sample seeds both limits; starting from 0 would force 0 into every range.
            lo = any ? juce::jmin(lo, v) : v;
            hi = any ? juce::jmax(hi, v) : v;
            any = true;
        }
    }
    levelLo = any ? (float) lo : -6.0f;
    levelHi = any ? (float) hi : 6.0f;
    gridDirty = true;
}

void jGraph::setMargins(int l, int r, int t, int b)
{
    left = l;
    right = r;
    top = t;
    bottom = b;
    markChanged();
}

void jGraph::setBackgroundColour(juce::Colour c)
{
    background = c;
    gridDirty = true;
    markChanged();
}

void jGraph::drawGrid()
{
    // At least one pixel each way, since a juce::Image needs a positive size.
    const int W = juce::jmax(1, getWidth()), H = juce::jmax(1, getHeight());
    gridImage = juce::Image(juce::Image::ARGB, W, H, false, juce::SoftwareImageType());
    gridImage.clear(gridImage.getBounds(), background);
    juce::Graphics g(gridImage);
    const juce::Font font(10.5f);
    g.setFont(font);
    const int pw = plotWidth();
    // One division more than the whole number of 40-pixel steps, so lines are always less than 40
    // pixels apart: a width of 400 gives 11 divisions of about 36.4 pixels.
    const int n = (int) std::floor(pw * 0.025) + 1;
    const double step = (double) pw / n;
    const float base = (float) (getHeight() - bottom);
    // Counts to n inclusive to draw the right edge too. Positions are even in pixels, so on the
    // logarithmic axis the labels rise by equal ratios.
    for (int k = 0; k <= n && pw > 0; ++k)
    {
        const float x = (float) (left + k * step);
        g.setColour(juce::Colour(0x20FFFFFFu));
        g.drawLine(x, (float) top, x, base + 5.0f);
        g.setColour(juce::Colour(0x80FFFFFFu));
        g.drawLine(x, base, x, base + 5.0f);
        const auto label = frequencyLabel(pixelToFrequency(k * step));
        const int w = font.getStringWidth(label);
        g.setColour(juce::Colour(0xC0FFFFFFu));
        g.drawText(label, juce::Rectangle<float>(x - w / 2.0f + 3.0f, base + 5.0f, (float) w, 12.0f),
                   juce::Justification::bottomLeft, false);
    }
    g.setColour(juce::Colour(0x80FFFFFFu));
    for (int twice = 0; twice < 2; ++twice)
        g.drawLine((float) left, base, (float) (getWidth() - right), base);
}

void jGraph::buildPoints(trace& t)
{
    t.points.clear();
    const int pw = plotWidth();
    const double ph = plotHeight();
    double flo, fhi;
    visibleFrequencies(flo, fhi);
    // Fewer samples than pixel columns: each sample gives one point.
    if (t.count < pw)
    {
        for (int n = 0; n < t.count; ++n)
        {
            const double f = freqLo + (double) n / t.count * (freqHi - freqLo);
            const double x = fhi != flo ? (f - flo) / (fhi - flo) * pw : 0.0;
            t.points.push_back({ (float) x, (float) juce::jmin(ph, valueToPixelY(t.samples[(size_t) n])) });
        }
    }
    else
    {
        // Enough samples for each column: walk the columns and pick the sample under each one. On
        // a logarithmic axis neighbouring low columns often share a sample, and only the first
        // adds a point. With 2000 samples, 500 columns and 5 to 22050 visible, columns 0 to 69 all
        // fall on sample 0.
        int previous = -1;
        for (int x = 0; x < pw; ++x)
        {
            const double f = pixelToFrequency(x);
            if (f < windowLo || f > windowHi)
                continue;
            const int i = sampleIndex(t, f);
            if (i == previous)
                continue;
            previous = i;
            // Levels below the visible range are held on the bottom edge of the plot.
            t.points.push_back({ (float) x, (float) juce::jmin(ph, valueToPixelY(t.samples[(size_t) i])) });
        }
    }
    t.hasPoints = true;
}

// Reads the entry's value as raw floats and hands them to setTrace. Without a binary block the
// trace stays as it was, while an empty block hides it. Bytes left over after the last whole float
// are ignored.
void jGraph::takeBlock(int entry, int index, juce::Colour colour)
{
    const auto* block = getEntries()[(size_t) entry].value.getBinaryData();
    if (block == nullptr)
        return;
    const int n = (int) (block->getSize() / sizeof(float));
    std::vector<float> samples((size_t) n);
    if (n > 0)
        std::memcpy(samples.data(), block->getData(), (size_t) n * sizeof(float));
    setTrace(n > 0 ? samples.data() : nullptr, n, true, index, colour);
    gridDirty = true;
}

void jGraph::renderImage()
{
    if (gridImage.isValid()
        && (gridImage.getWidth() != renderedImage.getWidth() || gridImage.getHeight() != renderedImage.getHeight()))
        gridDirty = true;
    // The blocks are taken first because they can change the level range and set gridDirty, which
    // is tested and cleared further down.
    takeBlock(0, 0, juce::Colour(0xFF22FF44u));
    if (getEntries().size() > 1 && getEntries()[1].mapName.isNotEmpty())
        takeBlock(1, 1, juce::Colour(0xFFFF4422u));
    if (! gridImage.isValid() || gridDirty)
    {
        drawGrid();
        // The range or size may have changed, so points from the old mapping cannot be kept.
        for (auto& t : traces)
            t.hasPoints = false;
    }
    gridDirty = false;
    copyImageRegion(renderedImage, gridImage, 0, 0, juce::jmin(renderedImage.getWidth(), gridImage.getWidth()),
                    juce::jmin(renderedImage.getHeight(), gridImage.getHeight()));
    {
        juce::Graphics g(renderedImage);
        // Backwards, so that trace 0 ends up on top.
        for (int index = 1; index >= 0; --index)
        {
            auto& t = traces[index];
            if (! t.enabled)
                continue;
            if (! t.hasPoints)
                buildPoints(t);
            g.setColour(t.colour);
            for (size_t i = 1; i < t.points.size(); ++i)
                g.drawLine(t.points[i - 1].x + left, t.points[i - 1].y + top, t.points[i].x + left, t.points[i].y + top,
                           0.5f);
        }
    }
    drawBevelledFace(renderedImage);
}

void jGraph::paintOverlay(juce::Graphics& g)
{
    // A rectangle without width or height is not drawn.
    if (dragStart.x == dragEnd.x || dragStart.y == dragEnd.y)
        return;
    const auto r = juce::Rectangle<int>(dragStart, dragEnd).toFloat();
    const float dash[] = { 4.0f, 4.0f };
    g.setColour(juce::Colour(0xC0AAAAFFu));
    const juce::Line<float> edges[] = { { r.getTopLeft(), r.getTopRight() },
                                        { r.getTopRight(), r.getBottomRight() },
                                        { r.getBottomRight(), r.getBottomLeft() },
                                        { r.getBottomLeft(), r.getTopLeft() } };
    for (const auto& l : edges)
        g.drawDashedLine(l, dash, 2, 1.0f);
}

void jGraph::zoomOutFull()
{
    // Equal bounds switch visibleFrequencies and visibleLevels back to the full range.
    zoomFreqLo = zoomFreqHi = zoomLevelLo = zoomLevelHi = 0.0f;
    dragStart = dragEnd = {};
    gridDirty = true;
    traces[0].hasPoints = traces[1].hasPoints = false;
    markChanged();
}

void jGraph::onMouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        juce::PopupMenu menu;
        menu.addItem(1, "Zoom out full");
        // The menu answers later, when this graph may already be deleted; the safe pointer is null
        // by then. A dismissed menu returns 0 and changes nothing.
        juce::Component::SafePointer<jGraph> self(this);
        menu.showMenuAsync(juce::PopupMenu::Options(), [self](int result) {
            if (self != nullptr && result == 1)
                self->zoomOutFull();
        });
        return;
    }
    if (e.mods.isLeftButtonDown())
    {
        dragStart = dragEnd = e.getPosition();
        repaint();
    }
}

void jGraph::onMouseDrag(const juce::MouseEvent& e, juce::Point<int>)
{
    if (! e.mods.isLeftButtonDown())
        return;
    dragEnd = e.getPosition();
    dismissBubble();
    repaint();
}

void jGraph::onMouseUp(const juce::MouseEvent&)
{
    // A click without a drag leaves the zoom alone.
    if (dragStart == dragEnd)
        return;
    const auto a = dragStart, b = dragEnd;
    // Both frequencies are worked out under the current zoom, before it is overwritten below, so a
    // second drag zooms further into the first. The smaller x comes first, which makes the drag
    // direction irrelevant.
    const double f1 = pixelToFrequency(juce::jmin(a.x, b.x) - left), f2 = pixelToFrequency(juce::jmax(a.x, b.x) - left);
    dragStart = dragEnd = {};
    markChanged();
    // A selection wholly beside the frequency range keeps the old zoom.
    if ((f1 < freqLo && f2 < freqLo) || (f1 > freqHi && f2 > freqHi))
        return;
    double vlo, vhi;
    visibleLevels(vlo, vhi);
    const double ph = plotHeight();
    // The larger y is lower on screen and so gives the lower level. With 100 rows showing -6 to 6,
    // a drag over rows 25 to 75 selects -3 to 3.
    const double ya = juce::jmax(a.y, b.y) - top, yb = juce::jmin(a.y, b.y) - top;
    zoomFreqLo = (float) juce::jmax(f1, (double) freqLo);
    zoomFreqHi = (float) juce::jmin(f2, (double) freqHi);
    if (ph > 0.0)
    {
        zoomLevelLo = (float) (vlo + (vhi - vlo) * (ph - ya) / ph);
        zoomLevelHi = (float) (vlo + (vhi - vlo) * (ph - yb) / ph);
    }
    gridDirty = true;
    traces[0].hasPoints = traces[1].hasPoints = false;
}

void jGraph::onMouseMove(const juce::MouseEvent& e, bool)
{
    const int mx = e.x - left, my = e.y - top;
    const auto& t = traces[0];
    if (mx >= 0 && mx < plotWidth() && my >= 0 && my < plotHeight() && ! t.samples.empty() && t.count > 0)
    {
        // Two values for one frequency: the level at the cursor's height, and the sample of trace
        // 0 under the cursor.
        const double f = pixelToFrequency(mx);
        const double v = t.samples[(size_t) sampleIndex(t, f)];
        const double y = pixelYToValue(my);
        showHelpBubble("Cursor position: " + formatWithPrefix(f) + " = " + formatWithPrefix(y) + "\n\n"
                           + "Graph values: " + formatWithPrefix(f) + " = " + formatWithPrefix(v),
                       e.getPosition());
        return;
    }
    dismissBubble();
}

jControl* readGraph(jControlPanel* panel, jSimpleArchive*, juce::XmlElement* e)
{
    auto* c = new jGraph();
    applyCommonAttributes(panel, c, e);
    c->background = readSkinColour(e->getStringAttribute("colLabel", "0xff0a141e"));
    const auto& first = c->getEntries()[0];
    // The entry's range replaces the level range only if the skin gives fMin and the range is not
    // empty. With autoRange on, the next samples replace it again.
    if (e->hasAttribute("fMin") && first.min != first.max)
    {
        c->levelLo = (float) first.min;
        c->levelHi = (float) first.max;
    }
    c->autoRange = e->getBoolAttribute("bUseInfo1", true);
    setControlBounds(c, *e, 100, 0);
    c->freqLo = 5.0f;
    c->freqHi = 22050.0f;
    c->logarithmic = true;
    c->setMargins(40, 22, 14, 24);
    c->gridDirty = true;
    c->setPollInterval(100);
    return c;
}
