/*
 * Draws one circuit as a schematic and turns clicks on its parts into editors. The constructor
 * reads the elements, lays them out with sizes from pictureSize, and fixes the component's size,
 * which the background picture is then fitted to. From there the element list is the shared state:
 * mouse moves set hover flags and the tooltip, paint draws from them, and a press opens an editor.
 * A closing editor reports through say, which reads the value back from the circuit, renews the
 * caption and, for part and exposed values, asks for the module to be prepared again.
 */
#include "common/circuiteditor/schematicpanel.h"
#include "common/archive/fileutil.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/circuiteditor/deviceeditors.h"
#include "common/circuiteditor/partseditors.h"
#include "common/circuiteditor/valueeditors.h"
#include "common/circuiteditor/schematicworkarea.h"
#include "common/circuiteditor/sourcecodeeditor.h"
#include "common/circuits/II_circuit.h"
#include "common/spice/seriesvalue.h"

namespace
{
// Built-in symbols, drawn over (0, 0, w, h) with the pins where the schematics expect them
// (a resistor's at (16, 16) and (16, 96) of its insertion point).
juce::Path builtInSymbol(const juce::String& name, juce::Rectangle<float>& bounds)
{
    juce::Path p;
    auto line = [&p](float x1, float y1, float x2, float y2) { p.startNewSubPath(x1, y1), p.lineTo(x2, y2); };
    // The suffix "_x" asks for the crossed-out form: "cap_x" draws the shape of "cap" and then
    // adds two diagonals. A name without the suffix passes through whole.
    const auto base = name.upToFirstOccurrenceOf("_x", false, false);
    const bool crossed = name.endsWith("_x");
    if (base == "res" || base == "r_adjustable" || base == "r_pot")
    {
        bounds = { 0, 0, 32, 112 };
        line(16, 16, 16, 32);
        p.startNewSubPath(16, 32);
        // Six zigzag corners at y = 36, 44, 52, 60, 68 and 76, alternating between x = 26 and x =
        // 6. The path is still open, so the lineTo after the loop closes the zigzag onto the lower
        // lead at (16, 84).
        for (int i = 0; i < 6; ++i)
            p.lineTo(i % 2 == 0 ? 26.0f : 6.0f, 36.0f + i * 8.0f);
        p.lineTo(16, 84);
        line(16, 84, 16, 96);
        if (base == "r_adjustable")
            line(2, 80, 30, 36), line(30, 36, 24, 38), line(30, 36, 29, 43);
        if (base == "r_pot")
            line(32, 56, 22, 56), line(22, 56, 27, 52), line(22, 56, 27, 60);
    }
    else if (base == "cap")
    {
        bounds = { 0, 0, 32, 64 };
        line(16, 0, 16, 26), line(0, 26, 32, 26), line(0, 36, 32, 36), line(16, 36, 16, 64);
    }
    else if (base == "diode")
    {
        bounds = { 0, 0, 32, 64 };
        line(16, 0, 16, 20), line(0, 20, 32, 20), line(32, 20, 16, 44), line(16, 44, 0, 20);
        line(0, 44, 32, 44), line(16, 44, 16, 64);
    }
    else if (base == "gnd")
    {
        bounds = { 0, 0, 32, 16 };
        line(0, 0, 32, 0), line(6, 7, 26, 7), line(12, 14, 20, 14);
    }
    else if (base == "triode" || base == "tetrode")
    {
        bounds = { 0, 0, 64, 96 };
        p.addEllipse(4, 16, 56, 64);
        line(32, 0, 32, 34), line(20, 34, 44, 34);   // plate
        for (int x = 16; x < 48; x += 8)
            line((float) x, 48, (float) x + 4, 48);   // grid
        line(0, 48, 16, 48);
        line(20, 62, 44, 62), line(32, 62, 32, 96);   // cathode
        // The second grid is a dashed row at y = 41, between the plate at 34 and the first grid at
        // 48; nothing else differs from the triode.
        if (base == "tetrode")
            for (int x = 16; x < 48; x += 8)
                line((float) x, 41, (float) x + 4, 41);
    }
    else if (base == "opamp")
    {
        bounds = { 0, 0, 64, 96 };
        p.startNewSubPath(8, 16), p.lineTo(56, 48), p.lineTo(8, 80), p.closeSubPath();
        line(0, 32, 8, 32), line(0, 64, 8, 64), line(56, 48, 64, 48);
        line(12, 32, 20, 32), line(12, 64, 20, 64), line(16, 60, 16, 68);
    }
    else
        bounds = {};
    // Empty bounds mean an unknown name. They must stay empty, because the symbol cache tests them
    // to tell a missing symbol from a drawn one.
    if (crossed && ! bounds.isEmpty())
        line(0, 0, bounds.getWidth(), bounds.getHeight()), line(bounds.getWidth(), 0, 0, bounds.getHeight());
    return p;
}

// Colours are ARGB with the alpha byte first. The fills are translucent (0x55 is 85 of 255, a
// third), so whatever lies behind the panel shows through, while the ink is opaque.
constexpr juce::uint32 fillDigital = 0x55C7FC6A, fillModuleIo = 0x55FEFF55, fillOther = 0x22FFFFFF,
                       outlineColour = 0x22000000, inkColour = 0xFF000000;

// The left and top edges count as inside, the right and bottom ones do not, so a point on the
// border between two touching pictures belongs to one of them. An empty rectangle contains no
// point, so an element without a picture can't be hit.
bool inside(const juce::Rectangle<float>& r, juce::Point<float> p)
{
    return p.x >= r.getX() && p.y >= r.getY() && p.x < r.getRight() && p.y < r.getBottom();
}

// The transform of a drawing w x h into a picture at (x, y) for an orientation code.
juce::AffineTransform orientation(int code, float w, float h, float x, float y)
{
    // Each case turns or mirrors about the origin and then shifts the result back so that its top
    // left corner lands on (x, y). Codes 5, 7, 9 and 11 swap width and height: a 32 x 112 drawing
    // with code 5 covers 112 x 32, and its point (16, 16) ends up at (x + 96, y + 16).
    const float q = juce::MathConstants<float>::halfPi;
    switch (code)
    {
        case 5: return juce::AffineTransform::rotation(q).translated(x + h, y);
        case 6: return juce::AffineTransform::rotation(2 * q).translated(x + w, y + h);
        case 7: return juce::AffineTransform::rotation(3 * q).translated(x, y + w);
        case 8: return juce::AffineTransform::scale(-1, 1).translated(x + w, y);
        // Flipping and then turning a quarter amounts to swapping the two axes, which leaves no
        // negative coordinates, so this case needs no size in its shift.
        case 9: return juce::AffineTransform::scale(1, -1).rotated(q).translated(x, y);
        case 10: return juce::AffineTransform::scale(1, -1).translated(x, y + h);
        case 11: return juce::AffineTransform::scale(-1, 1).rotated(q).translated(x + h, y + w);
        default: return juce::AffineTransform::translation(x, y);
    }
}

const char* const hiddenTooltip =
    "Component not editable.^On the request of either the module developer, program developer or the owner of the "
    "Intellectual Property (IP) the type & value of this component may be hidden and is not editable.";

// An extra tooltip text for elements of one kind, optionally narrowed by name. The table is
// searched from the top and the first match ends the search, so an entry for a particular name has
// to stand before one of the same kind with a null name.
struct tooltipNote
{
    int kind;
    const char* name;   // null: any; "filter_" is a prefix
    // Null makes the tooltip show the element's description under a general heading in place of
    // the usual name and caption, instead of appending a note.
    const char* note;
};

const tooltipNote tooltipNotes[] = {
    { kindExposedInteger, "iAllowRadixChange",
      "^In case the circuit is resampled, also change the FFT radix to match.\n0=No\n1=Yes" },
    { kindExposedInteger, "iConvolutionChunkSize",
      "^The real time FIR head will be this many samples (or shorter) and the FFT tail will use this nominal length. "
      "Please be aware that the length can be adjusted internally if needed (see iAllowRadixChange).\nSuggested values "
      "are: 32, 64, 128, 256, 512, 1024, 2048, 4096" },
    { kindExposedInteger, "iUsesHead",
      "^A convolution \"head\" imply real time usage which is great for cab modeling or filtering but it incur a CPU "
      "penalty which depends on the FFT size. By not using a Head there will be a delay that depends on the FFT size "
      "but less CPU. Great for reverbs.\n0=No head\n1=Real Time head" },
    { kindExposedFloat, "fFeedbackGain",
      "^Nominally the feedback between the transformer and back into the poweramp is exactly 1.0, but depending on the "
      "turn ratio etc... this can be lower, usually 0.5 or 0.25. If the presence knob misbehaves, try reducing the "
      "value." },
    { kindExposedFloat, "filter_", "^The frequency for a filter." },
    { kindExposedFloat, "fTransformerSaturation",
      "^Nominally the core saturation is about 1.0, but try raising the value to emulate a more easily saturated "
      "core." },
    { kindExposedFloat, "fTransformerLeakage",
      "^Nominal value is 1.0. Raising the value will lead to loss of low end." },
    { kindExposedFloat, "fSpeakerInteraction",
      "^Nominal value is 1.0. This will define the amount of interaction between speakers and power amp." },
    { kindExposedInteger, "iImpedanceAlgorithm",
      "^Ranging from 0 to 3, this will select the algorithm describing the interaction between speakers and power amp. "
      "Algorithm 2 is mathematically correct, but for example, 0 & 3 is best suited for mix." },
    { kindExposedTextReport, "textStats", nullptr },
    { kindExposedFloat, "BIAS_VOLT",
      "^Normally a negative value describing the bias voltage. Best value depends on many factors." },
    { kindFilter1st, nullptr, "^A first order filter with adjustable type, frequency and gain." },
    { kindParameterTransform, nullptr, "^An internal parameter transform." },
    { kindFilter2nd, nullptr, "^A second order filter with adjustable type, frequency, Q and gain." },
};

// Nothing here keeps the new panel, so whoever calls this owns it. The circuit's type name becomes
// the base name of the schematic and background files the panel loads.
circuitpanel* makePanel(II_circuit* circuit, const circuitPanelArguments& arguments)
{
    return new circuitpanel(circuit->getTypeName(), circuit, arguments);
}
}   // namespace

void installCircuitPanelFactory()
{
    setCircuitPanelFactory(&makePanel);
}

// Returns a pointer into the vector, good only until a later call adds another symbol and may move
// the entries. Use it at once, as pictureSize and drawSymbol do, and don't store it.
const schematicDrawableCache::symbol* schematicDrawableCache::get(const juce::String& name,
                                                                  const jSimpleArchive* archive)
{
    for (const auto& [n, s] : entries)
        if (n == name)
            return &s;
    symbol s;
    juce::MemoryBlock svg;
    // A missing file, unreadable XML or a root other than svg leaves the drawable null, and the
    // built-in symbol takes over.
    if (archive != nullptr && archive->loadEntryData(name + ".svg", svg))
        if (const auto xml = parseBoundedXml(svg); xml != nullptr && xml->hasTagName("svg"))
            if (auto d = juce::Drawable::createFromSVG(*xml))
            {
                s.bounds = d->getDrawableBounds();
                s.drawable = std::move(d);
            }
    if (s.drawable == nullptr)
    {
        auto path = builtInSymbol(name, s.bounds);
        // An unknown name is not stored, so it is looked up again at the next request.
        if (s.bounds.isEmpty())
            return nullptr;
        auto d = std::make_unique<juce::DrawablePath>();
        d->setPath(path);
        // A drawable path is filled with black by default, which would turn closed shapes such as
        // the op-amp triangle and the tube's ellipse into solid blots. The stroke below is 2 wide,
        // like the wires in paint.
        d->setFill(juce::FillType(juce::Colours::transparentBlack));
        d->setStrokeFill(juce::Colour(inkColour));
        d->setStrokeType(juce::PathStrokeType(2.0f));
        s.drawable = std::move(d);
    }
    entries.emplace_back(name, s);
    return &entries.back().second;
}

circuitpanel::circuitpanel(const juce::String& t, II_circuit* c, const circuitPanelArguments& a)
    : typeName(t), circuit(c), arguments(a)
{
    // Only a first value: puzzle images found further down make the panel a module input or output
    // and clear it again.
    isPlainDigital = circuit->isStandardDigital();
    circuitsArchive = openResourceArchive(getSharedFolderPath() + "/gui/circuits", nullptr);
    // Without the archive the reader gets empty text, so this case goes through the same error
    // path as a bad schematic.
    const auto text = circuitsArchive != nullptr ? circuitsArchive->loadText(typeName + ".asc") : juce::String();
    auto read = readSchematic(text, circuit, arguments.counters);
    elements = std::move(read.elements);
    schematicError = read.error;
    // The error becomes the resting tooltip; mouseMove puts it back whenever the pointer is over
    // no part.
    if (schematicError.isNotEmpty())
        tooltip = schematicError;

    auto* moduleArchive = circuit->getArchive();
    if (moduleArchive != nullptr)
    {
        if (typeName.contains("moduleinput"))
            inputPuzzle = moduleArchive->loadImage("module_input_puzzle.png");
        if (typeName.contains("moduleoutput"))
            outputPuzzle = moduleArchive->loadImage("module_output_puzzle.png");
        exposedIconHalf = scaleImageByFactor(moduleArchive->loadImage("exposed_value.png"), 0.5);
    }
    // The layout asks pictureSize for each picture it needs, so the circuits archive must already
    // be open here. The size has to be set before the background is fitted, which divides by the
    // picture's size to reach the panel's.
    const auto size = layoutSchematic(elements, [this](const schematicElement& e) { return pictureSize(e); });
    setSize(size.x, size.y);
    if (inputPuzzle.isValid() || outputPuzzle.isValid())
    {
        isModuleIo = true;
        isPlainDigital = false;
    }
    if (circuitsArchive != nullptr)
        if (auto picture = circuitsArchive->loadImage(typeName + ".png"); picture.isValid())
        {
            const double fx = (double) getWidth() / picture.getWidth(), fy = (double) getHeight() / picture.getHeight();
            // A shape that differs by 10 percent or more keeps its proportions; a smaller
            // difference is stretched away. For a 400 x 300 panel, an 800 x 400 picture has
            // factors 0.5 and 0.75, a ratio of 1.5, so it is scaled by 0.5 to 400 x 200 and paint
            // centres it. An 800 x 600 picture has a ratio of 1 and is resampled to fill the
            // panel.
            background = juce::jmax(fx, fy) / juce::jmin(fx, fy) >= 1.1
                             ? scaleImageByFactor(picture, juce::jmin(fx, fy))
                             : resampleImageToSize(picture, getWidth(), getHeight());
        }
}

circuitpanel::~circuitpanel()
{
    // An editor still open would report to a panel that is gone: it closes unsent.
    for (auto& editor : openedEditors)
        if (auto* dialog = dynamic_cast<jpseudomodaldialog*>(editor.getComponent()))
            delete dialog->getOverlay();
}

// Read afresh at each paint, move and press. The circuit is a plain pointer the panel does not
// own, so it must outlive the panel's use of it.
bool circuitpanel::isHidden() const
{
    return circuit->obfuscatedUI;
}

const juce::Image& circuitpanel::bitmap(const juce::String& name, bool fromModuleArchive)
{
    // The map is keyed by name alone: the first call for a name decides which archive it comes
    // from, so callers must pass the same flag for the same name. A failed load is stored as an
    // invalid image and not tried again. References stay good because a std::map does not move its
    // entries.
    auto it = bitmaps.find(name);
    if (it == bitmaps.end())
    {
        const jSimpleArchive* a = fromModuleArchive ? circuit->getArchive() : circuitsArchive.get();
        juce::Image image;
        if (a != nullptr)
            image = scaleImageByFactor(a->loadImage(name), 1.0);
        it = bitmaps.emplace(name, image).first;
    }
    return it->second;
}

juce::Point<float> circuitpanel::pictureSize(const schematicElement& e)
{
    const auto symbolName = vectorSymbolOf(e.kind);
    if (symbolName.isNotEmpty())
    {
        const auto* s =
            arguments.drawables != nullptr ? arguments.drawables->get(symbolName, circuitsArchive.get()) : nullptr;
        return s != nullptr ? juce::Point<float>(s->bounds.getWidth(), s->bounds.getHeight()) : juce::Point<float>();
    }
    const auto name = bitmapOf(e.kind);
    if (name.isEmpty())
        return {};
    // Pictures of the exposed-value kinds come from the module's own archive. The test relies on
    // these kinds being consecutive in the enumeration, and paint repeats the same range.
    const bool moduleOwn = e.kind >= kindExposedMemoryBlock && e.kind <= kindExposedTextReport;
    // The result is dropped on purpose: the call fills the map so that painting a hidden circuit
    // finds the crossed-out picture already loaded. The inductor below does the same.
    if (e.kind == kindDiode)
        bitmap("diode_x.png", false);
    if (e.kind == kindInductor)
        bitmap("inductance_X.png", false);
    const auto& image = bitmap(name, moduleOwn);
    return image.isValid() ? juce::Point<float>((float) image.getWidth(), (float) image.getHeight())
                           : juce::Point<float>();
}

bool circuitpanel::pinAnchor(const juce::String& name, juce::Point<int>& anchor, juce::Point<int>& direction) const
{
    for (const auto& e : elements)
        if (e.name == name)
        {
            anchor = localPointToGlobal(juce::Point<int>((int) e.x1, (int) e.y1));
            // The direction points to the nearer side, 25 units outwards. In a panel 400 wide, x1
            // = 201 goes right, while 200, the exact middle, goes left. When no element has the
            // name, both outputs are left untouched.
            direction = (int) e.x1 > getWidth() / 2 ? juce::Point<int>(25, 0) : juce::Point<int>(-25, 0);
            return true;
        }
    return false;
}

float circuitpanel::dimmingOpacity(const schematicElement& e) const
{
    // While Alt is held, named and captioned parts whose parameter the circuit does not own fade
    // to an eighth, so its own parameters stand out.
    return altHeld && e.name.isNotEmpty() && e.description.isNotEmpty() && ! circuit->ownsParameter(e.name) ? 0.125f
                                                                                                            : 1.0f;
}

void circuitpanel::drawSymbol(juce::Graphics& g, const juce::String& name, const schematicElement& e, float opacity)
{
    const auto* s = arguments.drawables != nullptr ? arguments.drawables->get(name, circuitsArchive.get()) : nullptr;
    if (s == nullptr || e.pictureRect.isEmpty())
        return;
    const float w = s->bounds.getWidth(), h = s->bounds.getHeight();
    // An SVG's bounds need not begin at (0, 0), but the orientation formulas assume that they do,
    // so the drawing is moved to the origin first.
    const auto t = juce::AffineTransform::translation(-s->bounds.getX(), -s->bounds.getY())
                       .followedBy(orientation(e.orientation, w, h, e.pictureRect.getX(), e.pictureRect.getY()));
    s->drawable->draw(g, opacity, t);
}

void circuitpanel::drawOrientedImage(juce::Graphics& g, const juce::Image& image, const schematicElement& e)
{
    // Pictures are drawn for codes 2 and 4 to 11 only; drawSymbol, by contrast, draws any other
    // code unturned.
    if (! image.isValid() || e.pictureRect.isEmpty() || e.orientation < 2 || e.orientation == 3 || e.orientation > 11)
        return;
    const float w = (float) image.getWidth(), h = (float) image.getHeight();
    g.setOpacity(1.0f);
    g.drawImageTransformed(image, e.orientation == 2
                                      ? juce::AffineTransform::translation(e.pictureRect.getX(), e.pictureRect.getY())
                                      : orientation(e.orientation, w, h, e.pictureRect.getX(), e.pictureRect.getY()));
}

void circuitpanel::paint(juce::Graphics& g)
{
    const auto inner = getLocalBounds().reduced(3).toFloat();
    g.setColour(juce::Colour(isPlainDigital ? fillDigital : isModuleIo ? fillModuleIo : fillOther));
    g.fillRect(inner);
    if (background.isValid())
        g.drawImageAt(background, getWidth() / 2 - background.getWidth() / 2,
                      getHeight() / 2 - background.getHeight() / 2);
    if (isPlainDigital || isModuleIo)
    {
        g.setColour(juce::Colour(outlineColour));
        g.drawRect(inner, 1.0f);
    }
    const bool hidden = isHidden();
    for (const auto& e : elements)
    {
        // Set again for every element, since drawing the one before may have changed the colour or
        // the opacity.
        g.setColour(juce::Colour(inkColour));
        switch (e.kind)
        {
            case kindWire: g.drawLine(e.x1, e.y1, e.x2, e.y2, 2.0f); break;
            case kindGround: drawSymbol(g, "gnd", e, 1.0f); break;
            case kindResistor:
            case kindAdjustable:
            case kindPot:
            case kindCapacitor:
            // For a hidden circuit the crossed name is requested, so an archive can supply its own
            // crossed SVG and the built-in diagonals serve otherwise.
            case kindOpamp: drawSymbol(g, vectorSymbolOf(e.kind) + (hidden ? "_x" : ""), e, dimmingOpacity(e)); break;
            case kindDiode:
                if (hidden)
                    drawOrientedImage(g, bitmap("diode_x.png", false), e);
                else
                    drawSymbol(g, "diode", e, dimmingOpacity(e));
                break;
            case kindTriode:
            case kindTetrode: drawSymbol(g, vectorSymbolOf(e.kind), e, 1.0f); break;
            case kindInductor:
                drawOrientedImage(g, bitmap(hidden ? "inductance_X.png" : "inductance.png", false), e);
                break;
            case kindFlag:
            case kindRectangle: break;
            default:
            {
                const auto name = bitmapOf(e.kind);
                if (name.isEmpty())
                    break;
                drawOrientedImage(g, bitmap(name, e.kind >= kindExposedMemoryBlock && e.kind <= kindExposedTextReport),
                                  e);
                // This comparison depends on the order of the kinds: those from the diode bridge
                // onwards get a frame around their picture, except the ones named here.
                if (e.kind >= kindDiodeBridge && e.kind != kindInductor && e.kind != kindNjf)
                {
                    g.setColour(juce::Colour(inkColour));
                    g.drawRect(e.pictureRect, 1.0f);
                }
            }
        }
        // mouseMove sets the hover flag even for a hidden circuit, so the frame, which signals an
        // editable part, is suppressed here.
        if (e.hover && ! hidden && ! e.pictureRect.isEmpty())
        {
            g.setColour(juce::Colour(inkColour));
            g.drawRect(e.pictureRect, 1.0f);
        }
    }
    if (inputPuzzle.isValid())
        g.drawImageAt(inputPuzzle, 4, getHeight() / 2 - inputPuzzle.getHeight() / 2);
    if (outputPuzzle.isValid())
        g.drawImageAt(outputPuzzle, getWidth() - outputPuzzle.getWidth() - 4,
                      getHeight() / 2 - outputPuzzle.getHeight() / 2);
}

void circuitpanel::mouseMove(const juce::MouseEvent& event)
{
    tooltip = schematicError;
    const auto p = event.position;
    for (auto& e : elements)
    {
        e.hover = false;
        if (! inside(e.pictureRect, p))
            continue;
        if (e.kind == kindGround || e.kind == kindFlag)
            break;
        e.hover = true;
        if (isHidden())
        {
            tooltip = hiddenTooltip;
            continue;
        }
        // With a designator "R1" and a description "10k" the text becomes "R1 (10k)". It is
        // assigned, not appended, so where pictures overlap the later element replaces the earlier
        // one's text.
        tooltip = e.designator.isNotEmpty() ? e.designator : e.name;
        if (e.description.isNotEmpty())
            tooltip << " (" << e.description << ")";
        // A model text ends the tooltip, and the notes table is not consulted.
        if (e.modelText.isNotEmpty())
        {
            tooltip << "^" << e.modelText;
            continue;
        }
        for (const auto& n : tooltipNotes)
        {
            if (n.kind != e.kind)
                continue;
            const juce::String name = n.name != nullptr ? n.name : "";
            // An empty name matches every element of the kind. The "filter_" prefix is matched
            // with case, full names without it.
            const bool matches =
                name.isEmpty() || (name == "filter_" ? e.name.startsWith(name) : e.name.equalsIgnoreCase(name));
            if (! matches)
                continue;
            if (n.note == nullptr)
                tooltip = "General info: ^" + e.description;
            else
                tooltip << n.note;
            break;
        }
    }
    repaint();
    // repaint only queues the painting, so the coming paint already sees this value. Alt is
    // sampled here alone, so pressing it shows at the next mouse move.
    altHeld = event.mods.isAltDown();
}

void circuitpanel::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

// Kinds without an editor return before any state changes, so a press on one of them can still
// start a pan.
juce::Component* circuitpanel::openEditorFor(schematicElement& e)
{
    juce::Component* editor = nullptr;
    auto* parent = arguments.editorParent;
    switch (e.kind)
    {
        case kindResistor:
        case kindAdjustable:
        case kindPot: editor = new tweak_resistor(circuit, e.name, parent, this); break;
        case kindCapacitor: editor = new tweak_capacitor(circuit, e.name, parent, this); break;
        case kindSourceCode: editor = new tweak_sourcecode(circuit, parent, this); break;
        case kindDiode: editor = new tweak_diode(circuit, e.name, parent, this); break;
        case kindTriode: editor = new tweak_triode(circuit, e.name, parent, this); break;
        case kindTetrode: editor = new tweak_tetrode(circuit, e.name, parent, this); break;
        case kindOpamp: editor = new tweak_opamp(circuit, e.name, parent, this); break;
        case kindFilter2nd:
            editor = new tweak_genfilter("Tweak 2nd order filter", circuit, e.name, parent, this, 2, exposedIconHalf);
            break;
        case kindFilter1st:
            editor = new tweak_genfilter("Tweak 1st order filter", circuit, e.name, parent, this, 1, exposedIconHalf);
            break;
        case kindParameterTransform:
            editor = new tweak_parameter_transformation("Define an internal parameter transform", circuit, e.name,
                                                        parent, this);
            break;
        case kindExposedMemoryBlock:
        case kindExposedInteger:
        case kindExposedFloat:
        case kindExposedString:
        {
            static const char* const titles[] = { "Tweak MemoryBlock map", "Tweak integer value", "Tweak decimal value",
                                                  "Tweak text value" };
            static const int types[] = { 3, 0, 1, 2 };
            // The kind's offset indexes both tables, so the four kinds must stay consecutive and
            // in the order of the titles. An offset of 2 gives "Tweak decimal value" with type 1.
            const int i = e.kind - kindExposedMemoryBlock;
            editor = new exposedvalue_popup_expanded(titles[i], circuit, e.name, parent, this, types[i]);
            break;
        }
        default: return nullptr;
    }
    e.hover = false;
    // Blocks panning until the button is released; otherwise the press that opened the editor
    // would also drag the work area.
    editorJustOpened = true;
    editor->setVisible(true);
    openedEditors.add(editor);
    return editor;
}

void circuitpanel::mouseDown(const juce::MouseEvent& event)
{
    // Screen coordinates are kept because panning can move the panel itself, which would shift
    // positions measured relative to it.
    lastScreen = event.getScreenPosition();
    // The first element under the pointer takes the press and ends the search, whether or not it
    // has an editor.
    for (auto& e : elements)
        if (inside(e.pictureRect, event.position))
        {
            if (! isHidden())
                openEditorFor(e);
            return;
        }
}

void circuitpanel::mouseDrag(const juce::MouseEvent& event)
{
    const auto now = event.getScreenPosition();
    if (editorJustOpened || now == lastScreen)
        return;
    // Passes on only the step since the last event: from (500, 300) to (510, 300) it is (-10, 0).
    // Storing the new position afterwards keeps steps from being counted twice.
    if (arguments.workArea != nullptr)
        arguments.workArea->panBy(lastScreen - now);
    lastScreen = now;
}

void circuitpanel::mouseUp(const juce::MouseEvent&)
{
    editorJustOpened = false;
}

// Here a is the name of the edited element and b the mapped name of an exposed value. Captions
// come from the circuit's parameter, not from the message, so an editor must store its value
// before it reports. All elements sharing the name are refreshed.
juce::var circuitpanel::say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var&)
{
    const auto target = a.toString();
    for (auto& e : elements)
    {
        if (e.name.isEmpty() || e.name != target)
            continue;
        const auto v = circuit->getParameter(e.name);
        const auto text = v.toString();
        auto orUnknown = [&text](const char* unknown) { return text.isEmpty() ? juce::String(unknown) : text; };
        if (name == "tweak_exposed_value")
        {
            // A memory block keeps its old description; only its mapped name changes.
            if (e.kind != kindExposedMemoryBlock)
                e.description = text;
            e.mappedName = b.toString();
        }
        else if (name == "tweak_resistor")
            e.description = formatResistorCode(toSeriesValueCode(v));
        else if (name == "tweak_capacitor")
            e.description = formatCapacitorCode(toCapacitorCode(v));
        else if (name == "tweak_diode")
        {
            // The caption is computed on a copy whose kind is forced to a diode, and only the
            // description is taken back, so the element's own kind and other fields stay as they
            // were.
            schematicElement probe = e;
            probe.kind = kindDiode;
            computeCaption(probe, circuit);
            e.description = probe.description;
        }
        else if (name == "tweak_triode")
            e.description = orUnknown("Unknown triode");
        else if (name == "tweak_tetrode")
            e.description = orUnknown("Unknown tetrode/pentode");
        else if (name == "tweak_opamp")
            e.description = orUnknown("Unknown opamp");
        else
            e.description = text;
    }
    repaint();
    // Messages outside this list, such as those from other editors, refresh the caption without
    // asking for a rebuild. A new part editor that needs one must be added here as well as to the
    // branches above.
    static const juce::StringArray rebuilds { "tweak_exposed_value", "tweak_resistor", "tweak_capacitor", "tweak_diode",
                                              "tweak_triode",        "tweak_tetrode",  "tweak_opamp" };
    if (rebuilds.contains(name))
        circuit->requestModulePrepare();
    // Reports are read again after every message, whichever element it named, because their text
    // is not tied to the edited parameter. The paint queued above still picks up the new text.
    for (auto& e : elements)
        if (e.kind == kindExposedTextReport)
            e.description = circuit->getParameter(e.name).toString();
    return {};
}
