/*
 * Reads ".asc" schematic text into a list of elements, gives them captions and designators, and
 * works out where their pictures go. readSchematic walks the lines and collects one element at a
 * time, which the next starting keyword or the end of the text stores. While it reads,
 * computeCaption fetches the circuit parameter that the element names and formats it through the
 * preferred-value helpers. layoutSchematic is a separate, later step: it moves the finished
 * elements to the panel's margin and sets their picture rectangles from the orientation codes.
 */
#include "common/circuiteditor/schematicfile.h"
#include "common/circuits/II_circuit.h"
#include "common/spice/devicelibraries.h"
#include "common/spice/seriesvalue.h"
#include <cmath>

namespace
{
struct symbolRow
{
    const char* symbol;
    int kind;
};

// Ground, wire, flag and rectangle have no row, because readSchematic makes them from keywords and
// not from symbol names. Two names may share a kind, as the two op-amps do.
const symbolRow symbolTable[] = {
    { "res", kindResistor },
    { "r_adjustable", kindAdjustable },
    { "r_pot", kindPot },
    { "npn", kindNpn },
    { "pnp", kindPnp },
    { "cap", kindCapacitor },
    { "diode", kindDiode },
    { "triode", kindTriode },
    { "tetrode", kindTetrode },
    { "exposed_memoryblock", kindExposedMemoryBlock },
    { "exposed_integer", kindExposedInteger },
    { "exposed_float", kindExposedFloat },
    { "exposed_string", kindExposedString },
    { "exposed_textreport", kindExposedTextReport },
    { "tweak_parameter_transform", kindParameterTransform },
    { "tweak_genfilter_2nd", kindFilter2nd },
    { "tweak_genfilter_1st", kindFilter1st },
    { "ideal_opamp", kindOpamp },
    { "opamp", kindOpamp },
    { "tweak_sourcecode", kindSourceCode },
    { "diodebridge", kindDiodeBridge },
    { "sine", kindSine },
    { "rectifier", kindRectifier },
    { "transformer", kindTransformer },
    { "ind", kindInductor },
    { "njf", kindNjf },
    { "fixed_voltage", kindFixedVoltage },
};

// Schematics are small drawings: anything beyond these is not one.
constexpr int maxTextLength = 1 << 20;
constexpr int maxElements = 20000;
// Inclusive and applied to both signs: 100000 and -100000 are read, 100001 is not.
constexpr int maxCoordinate = 100000;

// Decimal integer as the C library reads it: blanks, a sign, the leading digits.
int readInt(const juce::String& field, bool& tooLarge)
{
    auto p = field.getCharPointer();
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (*p++ == '-');
    std::int64_t v = 0;
    while (*p >= '0' && *p <= '9')
    {
        v = v * 10 + (*p++ - '0');
        // Tested after each digit, so v is at most 100000 before the next multiplication and
        // cannot overflow however long the number is.
        if (v > maxCoordinate)
        {
            tooLarge = true;
            return 0;
        }
    }
    return (int) (negative ? -v : v);
}

// Each blank ends a field, so two blanks in a row give an empty field between them and shift the
// later positions. An empty line gives one empty field.
juce::StringArray splitFields(const juce::String& line)
{
    juce::StringArray fields;
    int start = 0;
    for (int i = 0; i <= line.length(); ++i)
    {
        const auto c = line[i];
        // The end of the line counts as a separator, which is how the last field gets added.
        if (i == line.length() || c == ' ' || c == '\t')
        {
            fields.add(line.substring(start, i));
            start = i + 1;
        }
    }
    return fields;
}

const double e24Table[] = { 1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0, 3.3,
                            3.6, 3.9, 4.3, 4.7, 5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1, 10.0 };

juce::String withUnit(double v, const char* unit)
{
    return juce::String(v, 2) + " " + unit;
}

void assignDesignator(schematicElement& e, designatorCounters* c)
{
    if (c == nullptr)
        return;
    // The counter is raised before use, so numbering starts at 1. Kinds that share a counter share
    // its sequence: an NPN followed by a PNP become NPN1 and PNP2.
    auto set = [&e](const char* prefix, int& counter) { e.designator = prefix + juce::String(++counter); };
    switch (e.kind)
    {
        case kindCapacitor: set("C", c->capacitors); break;
        case kindResistor:
        case kindAdjustable:
        case kindPot: set("R", c->resistors); break;
        case kindNpn: set("NPN", c->bipolar); break;
        case kindPnp: set("PNP", c->bipolar); break;
        case kindTriode:
        case kindTetrode:
        case kindOpamp: set("V", c->tubes); break;
        case kindInductor: set("L", c->inductors); break;
        case kindDiode: set("D", c->diodes); break;
        default: break;
    }
}
}   // namespace

int schematicKindOfSymbol(const juce::String& symbolName)
{
    for (const auto& row : symbolTable)
        if (symbolName == row.symbol)
            return row.kind;
    return kindNone;
}

juce::String vectorSymbolOf(int kind)
{
    switch (kind)
    {
        case kindGround: return "gnd";
        case kindResistor: return "res";
        case kindAdjustable: return "r_adjustable";
        case kindPot: return "r_pot";
        case kindCapacitor: return "cap";
        case kindDiode: return "diode";
        case kindTriode: return "triode";
        case kindTetrode: return "tetrode";
        case kindOpamp: return "opamp";
        default: return {};
    }
}

juce::String bitmapOf(int kind)
{
    switch (kind)
    {
        case kindNpn: return "npn.png";
        case kindPnp: return "pnp.png";
        case kindExposedMemoryBlock:
        case kindExposedInteger:
        case kindExposedFloat:
        case kindExposedString: return "exposed_value.png";
        case kindExposedTextReport: return "exposed_textreport.png";
        case kindParameterTransform: return "tweak_parameter_transform.png";
        case kindFilter2nd: return "tweak_filter_2nd_icon.png";
        case kindFilter1st: return "tweak_filter_1st_icon.png";
        case kindSourceCode: return "tweak_sourcecode.png";
        case kindDiodeBridge: return "diodebridge.png";
        case kindSine: return "sine.png";
        case kindRectifier: return "rectifier.png";
        case kindTransformer: return "transformer.png";
        case kindInductor: return "inductance.png";
        case kindNjf: return "njf.png";
        case kindFixedVoltage: return "fixed_voltage.png";
        default: return {};
    }
}

// The position in the list is the code less 4, so the order of the names must match the cases in
// layoutSchematic: "M90" is at index 5 and gives 9.
int orientationCode(const juce::String& t)
{
    const char* names[] = { "R0", "R90", "R180", "R270", "M0", "M90", "M180", "M270" };
    for (int i = 0; i < 8; ++i)
        if (t == names[i])
            return 4 + i;
    return 3;
}

juce::String formatResistorCode(std::int64_t code)
{
    // The code is decoded to ohms first and the largest unit that fits is chosen: 1500000 gives
    // "1.50 MOhm", and exactly 1000 gives "1.00 kOhm".
    const double v = decodeResistorCode(code);
    if (v >= 1.0e6)
        return withUnit(v / 1.0e6, "MOhm");
    if (v >= 1000.0)
        return withUnit(v / 1000.0, "kOhm");
    return withUnit(v, "Ohm");
}

juce::String formatCapacitorCode(std::int64_t code)
{
    // Decoded to farads, then scaled: 4.7e-8 is below 1e-6 and not below 1e-9, so it shows as
    // "47.00 nFarad".
    const double f = decodeCapacitorCode(code);
    if (f >= 1e-6)
        return withUnit(f * 1e6, "uFarad");
    if (f >= 1e-9)
        return withUnit(f * 1e9, "nFarad");
    if (f >= 1e-12)
        return withUnit(f * 1e12, "pFarad");
    return withUnit(f, "Farad");
}

int snapToE24Code(double farads)
{
    seriesValueFields f;
    f.series = 2;
    // The snapping works on picofarads, so 4.7e-9 farads goes in as 4700. It fills in the index
    // and decade that are then packed.
    snapToE24(farads * 1e12, f.index, f.decade);
    return (int) packSeriesCode(f);
}

int toCapacitorCode(const juce::var& value)
{
    // True for a 32-bit integer only. A 64-bit one passes both tests and ends at the default
    // below.
    if (value.isInt())
        return (int) value;
    if (value.isDouble())
        return snapToE24Code((double) value);
    seriesValueFields f;
    f.series = 2;
    // Decades count from 1 pF, so decade 3 is 1000 pF, the 1 nF default.
    f.decade = 3;
    return (int) packSeriesCode(f);
}

// The kind and name must already be set, since the kind selects the wording and the name selects
// the parameter.
void computeCaption(schematicElement& e, II_circuit* circuit)
{
    const juce::var v = circuit != nullptr ? circuit->getParameter(e.name) : juce::var();
    const auto text = v.toString();
    auto orUnknown = [&text](const char* unknown) { return text.isEmpty() ? juce::String(unknown) : text; };
    switch (e.kind)
    {
        case kindExposedInteger:
        case kindExposedFloat:
        case kindExposedString:
        case kindExposedTextReport:
            e.description = text;
            e.mappedName = circuit != nullptr ? circuit->getParameterMapEntry(e.name) : juce::String();
            break;
        case kindExposedMemoryBlock: e.description = "Clock to edit global name map..."; break;
        case kindParameterTransform: e.description = "Click to edit internal parameter transformations..."; break;
        case kindFilter2nd:
        case kindFilter1st: e.description = "Click to edit..."; break;
        case kindResistor:
        case kindAdjustable:
        // Resistor codes are held as 64-bit integers and capacitor codes as 32-bit ones, so the
        // type test decides whether there is a code to format. Any other type, void included,
        // leaves the caption empty.
        case kindPot: e.description = v.isInt64() ? formatResistorCode(toSeriesValueCode(v)) : juce::String(); break;
        case kindCapacitor: e.description = v.isInt() ? formatCapacitorCode(toCapacitorCode(v)) : juce::String(); break;
        case kindInductor: e.description = v.isDouble() ? "Inductance" : ""; break;
        case kindDiode:
        {
            // The diode's text is looked up in the library and its display name shown, while tubes
            // and op-amps show the parameter text as it is.
            const auto* model = findDiodeModel(text);
            e.description = model != nullptr ? model->displayName : juce::String("Unknown diode");
            break;
        }
        case kindTriode: e.description = orUnknown("Unknown triode"); break;
        case kindTetrode: e.description = orUnknown("Unknown tetrode/pentode"); break;
        case kindOpamp: e.description = orUnknown("Unknown opamp"); break;
        case kindDiodeBridge: e.description = "Diode bridge"; break;
        case kindFixedVoltage: e.description = "Fixed voltage"; break;
        case kindRectifier: e.description = "Tube rectifier"; break;
        case kindTransformer: e.description = "Transformer"; break;
        case kindNjf: e.description = "NJFET"; break;
        default: e.description = "!?"; break;
    }
}

// One element is built up in pending over several lines. RECTANGLE, LINE, WIRE, FLAG and SYMBOL
// store the previous element and begin a new one; IOPIN and SYMATTR add to the one in progress.
// Lines with other keywords are passed over without a report.
schematicReadResult readSchematic(const juce::String& text, II_circuit* circuit, designatorCounters* counters)
{
    schematicReadResult result;
    // What could not be read, reported once for the whole schematic.
    juce::Array<int> controlLines, farLines;
    juce::String cutNote, countNote;
    auto lineList = [](const juce::Array<int>& numbers) {
        juce::StringArray shown;
        // Shows ten numbers at most: twelve bad lines list the first ten "and 2 more".
        for (int i = 0; i < juce::jmin(numbers.size(), 10); ++i)
            shown.add(juce::String(numbers[i]));
        auto list = (numbers.size() == 1 ? "line " : "lines ") + shown.joinIntoString(", ");
        if (numbers.size() > 10)
            list << " and " << (numbers.size() - 10) << " more";
        return list;
    };

    const bool cut = text.length() > maxTextLength;
    // The cut may fall inside a line, so the text is also shortened to its last line break and no
    // half line is read as a whole one.
    const auto readable = cut ? text.substring(0, maxTextLength).upToLastOccurrenceOf("\n", false, false) : text;

    // Numbering runs on a copy, which is written back after the last element. With null counters
    // the copy stays unused.
    designatorCounters local = counters != nullptr ? *counters : designatorCounters {};
    schematicElement pending;
    auto commit = [&]() {
        // Makes the call harmless before the first element, and drops a SYMBOL whose name is not
        // in the table.
        if (pending.kind == kindNone)
            return;
        pending.x1 = std::floor(pending.x1);
        pending.y1 = std::floor(pending.y1);
        pending.x2 = std::floor(pending.x2);
        pending.y2 = std::floor(pending.y2);
        // Designators are given here, when the element is complete, so they follow file order and
        // dropped symbols use up no number.
        assignDesignator(pending, counters != nullptr ? &local : nullptr);
        result.elements.push_back(pending);
        pending.kind = kindNone;
        pending.hover = false;
        pending.pictureRect = {};
        pending.name = pending.designator = pending.mappedName = pending.description = pending.modelText = {};
    };

    juce::StringArray lines;
    lines.addLines(readable);
    if (cut)
        cutNote = "the lines after line " + juce::String(lines.size()) + " lie beyond "
                  + juce::String(maxTextLength / 1024) + " KB";
    for (int n = 0; n < lines.size(); ++n)
    {
        const auto& line = lines[n];
        bool control = false;
        // A tab is allowed because splitFields treats it as a separator.
        for (auto p = line.getCharPointer(); ! p.isEmpty() && ! control; ++p)
            control = *p < 32 && *p != '\t';
        if (control)
        {
            controlLines.add(n + 1);
            continue;
        }
        // fields a line is short of read as 0 or as empty text
        const auto f = splitFields(line);
        const auto& keyword = f[0];
        // With last below first the range is empty, so IOPIN and SYMATTR get no coordinate check.
        // RECTANGLE and LINE carry a style word in field 1, which puts their numbers in 2 to 5:
        // "RECTANGLE Normal -32 0 288 112".
        int first = 0, last = -1;   // the fields read as numbers
        if (keyword == "RECTANGLE" || keyword == "LINE")
            first = 2, last = 5;
        else if (keyword == "WIRE")
            first = 1, last = 4;
        else if (keyword == "FLAG")
            first = 1, last = 2;
        else if (keyword == "SYMBOL")
            first = 2, last = 3;
        else if (keyword != "IOPIN" && keyword != "SYMATTR")
            continue;
        bool tooLarge = false;
        // The coordinates are checked before anything is stored or changed, so a refused line
        // leaves no partly read element.
        for (int i = first; i <= last; ++i)
            readInt(f[i], tooLarge);
        if (tooLarge)
        {
            farLines.add(n + 1);
            continue;
        }
        auto num = [&](int i) { return (float) readInt(f[i], tooLarge); };
        const bool starts = keyword != "IOPIN" && keyword != "SYMATTR";
        if (starts)
        {
            // Storing comes before the count test, so the limit includes the element just
            // finished. Once 20000 are stored, the line that would begin the next one ends the
            // reading.
            commit();
            if ((int) result.elements.size() >= maxElements)
            {
                countNote = "the lines from line " + juce::String(n + 1) + " on would make more than "
                            + juce::String(maxElements) + " elements";
                break;
            }
        }
        if (keyword == "RECTANGLE" || keyword == "LINE")
        {
            // A LINE is kept as a wire, so later steps draw no distinction between the two.
            pending.kind = keyword == "LINE" ? kindWire : kindRectangle;
            pending.x1 = num(2), pending.y1 = num(3), pending.x2 = num(4), pending.y2 = num(5);
        }
        else if (keyword == "WIRE")
        {
            pending.kind = kindWire;
            pending.x1 = num(1), pending.y1 = num(2), pending.x2 = num(3), pending.y2 = num(4);
        }
        else if (keyword == "FLAG")
        {
            pending.x1 = num(1), pending.y1 = num(2);
            // Net "0" is ground and gets code 2, a picture hanging below its point. Any other flag
            // starts with code 3, for which layoutSchematic makes no picture until an IOPIN line
            // supplies a direction.
            const bool ground = f[3] == "0";
            pending.kind = ground ? kindGround : kindFlag;
            pending.orientation = ground ? 2 : 3;
            pending.name = ground ? juce::String("Gnd") : f[3];
        }
        else if (keyword == "IOPIN")
        {
            // The line applies to whichever element is in progress; its own coordinates are not
            // used to find the flag.
            if (pending.kind != kindNone)
            {
                if (f[3] == "In")
                    pending.orientation = 0;
                else if (f[3] == "Out")
                    pending.orientation = 1;
                else if (f[3] == "0")
                    pending.orientation = 2;
            }
        }
        else if (keyword == "SYMBOL")
        {
            // An unknown name gives kindNone, which also makes the SYMATTR lines that follow it do
            // nothing.
            pending.kind = schematicKindOfSymbol(f[1]);
            pending.x1 = num(2), pending.y1 = num(3);
            // The range test relies on the enum values 13 to 20 being consecutive, so a kind
            // inserted among them would also get the fixed upright orientation.
            const bool fixedOrientation = (pending.kind >= kindExposedMemoryBlock && pending.kind <= kindFilter1st)
                                          || pending.kind == kindSourceCode;
            pending.orientation = fixedOrientation ? 4 : orientationCode(f[4]);
        }
        else if (pending.kind != kindNone)   // SYMATTR
        {
            if (f[1] == "InstName")
            {
                pending.name = f[2];
                // Must come after the name is set. The kind is already known from the SYMBOL line.
                computeCaption(pending, circuit);
            }
            else if (f[1] == "SpiceModel" || f[1] == "Value2")
            {
                juce::String joined;
                // Without this test the element count passed on would be zero or negative for a
                // line that has no text after its key.
                if (f.size() > 2)
                    joined = juce::StringArray(f.begin() + 2, f.size() - 2).joinIntoString(" ");
                // In a SpiceModel both a written "\n" and a bar stand for a line break, so "a|b"
                // becomes two lines. Value2 text keeps them as they are.
                if (f[1] == "SpiceModel")
                    joined = joined.replace("\\n", "\n").replace("|", "\n");
                pending.modelText = joined;
            }
        }
    }
    if ((int) result.elements.size() < maxElements)
        commit();
    // Lets the next panel continue the sequence: after two capacitors here, its first one is C3.
    if (counters != nullptr)
        *counters = local;
    juce::StringArray notRead;
    if (! controlLines.isEmpty())
        notRead.add(lineList(controlLines) + " (control characters)");
    if (! farLines.isEmpty())
        notRead.add(lineList(farLines) + " (a coordinate beyond " + juce::String(maxCoordinate) + ")");
    for (const auto& note : { countNote, cutNote })
        if (note.isNotEmpty())
            notRead.add(note);
    if (! notRead.isEmpty())
        result.error = "Not read from the schematic: " + notRead.joinIntoString("; ") + ".";
    return result;
}

juce::Point<int> layoutSchematic(std::vector<schematicElement>& elements, const pictureSizeFunction& pictureSize)
{
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const auto& e : elements)
    {
        // The first rectangle is taken as the drawing's frame and replaces whatever bounds were
        // gathered before it. Without one, the bounds start from 0, so they include the origin: a
        // lone wire from x 50 to x 200 gives a width of 206, not 156.
        if (e.kind == kindRectangle)
        {
            minX = juce::jmin(e.x1, e.x2), maxX = juce::jmax(e.x1, e.x2);
            minY = juce::jmin(e.y1, e.y2), maxY = juce::jmax(e.y1, e.y2);
            break;
        }
        minX = juce::jmin(minX, e.x1, e.x2), maxX = juce::jmax(maxX, e.x1, e.x2);
        minY = juce::jmin(minY, e.y1, e.y2), maxY = juce::jmax(maxY, e.y1, e.y2);
    }
    // The shift is written into the elements, so their file coordinates are gone afterwards. A
    // frame starting at x -32 moves everything right by 35.
    const float dx = 3 - minX, dy = 3 - minY;
    for (auto& e : elements)
    {
        e.x1 += dx, e.x2 += dx, e.y1 += dy, e.y2 += dy;
        e.pictureRect = {};
        juce::Point<float> size;
        // A flag has a fixed size and is not asked about. Without a pictureSize function all other
        // elements keep an empty rectangle.
        if (e.kind == kindFlag)
            size = { 32, 32 };
        else if (pictureSize)
            size = pictureSize(e);
        const float w = size.x, h = size.y, x = e.x1, y = e.y1;
        if (w <= 0 || h <= 0)
            continue;
        // Codes 0 and 1 centre a 32 by 32 picture on the point. Codes 4 to 7 turn the picture
        // about the point and 8 to 11 are the mirrored turns; a quarter turn swaps width and
        // height. A 48 by 96 picture at (100, 100) with code 5 covers x 4 to 100 and y 100 to 148.
        switch (e.orientation)
        {
            case 0:
            case 1: e.pictureRect = { x - 16, y - 16, 32, 32 }; break;
            case 2: e.pictureRect = { x - w / 2, y, w, h }; break;
            case 4: e.pictureRect = { x, y, w, h }; break;
            case 5: e.pictureRect = { x - h, y, h, w }; break;
            case 6: e.pictureRect = { x - w, y - h, w, h }; break;
            case 7: e.pictureRect = { x, y - w, h, w }; break;
            case 8: e.pictureRect = { x - w, y, w, h }; break;
            case 9: e.pictureRect = { x, y, h, w }; break;
            case 10: e.pictureRect = { x, y - h, w, h }; break;
            case 11: e.pictureRect = { x - h, y - w, h, w }; break;
            default: break;
        }
    }
    // The 6 is the 3-pixel margin on both sides.
    return { (int) (maxX - minX + 6), (int) (maxY - minY + 6) };
}
