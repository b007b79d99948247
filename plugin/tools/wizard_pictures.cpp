/*
 * Builds SVG pictures as strings and returns them as a list of file names with their text. The
 * lowest helpers write one element each from numbers and colours; shapes, tiles and pages join
 * those strings, and svg wraps the result in a document. Coordinates are picture pixels with y
 * running downwards, and later elements paint over earlier ones, so the order of joining is part
 * of the layout. No state is kept between calls: svgPictures builds the whole list afresh.
 */
#include "plugin/tools/wizard_pictures.h"

namespace wizardPictures
{
namespace
{
// the companion's palette: its blue accent, the shell's text greys and panel
const char* const accent = "#3D73F2";
const char* const text = "#E8E8EA";
const char* const dim = "#A9ACB2";
const char* const panel = "#232120";
const char* const line = "#5C6068";
const char* const iconInk = "#000000";

// The viewBox repeats the width and height, so one unit in body is one pixel of the picture,
// counted from the top left corner. body is pasted in as it stands and has to consist of complete
// elements.
juce::String svg(int w, int h, const juce::String& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + juce::String(w) + "\" height=\"" + juce::String(h)
           + "\" viewBox=\"0 0 " + juce::String(w) + " " + juce::String(h)
           + "\">\n"
           // a frame all but clear: the archive sizes an SVG by what it draws
           + "<rect x=\"0\" y=\"0\" width=\"" + juce::String(w) + "\" height=\"" + juce::String(h)
           + "\" fill=\"#000000\" fill-opacity=\"0.004\"/>\n" + body + "</svg>\n";
}

// attr("x", 3) gives  x="3"
juce::String attr(const char* name, float v)
{
    // The trimming relies on the two fixed decimals: 10 is written 10.00 and loses its zeros, then
    // its point, while a bare 10 would lose its own zero and end as 1. Values are rounded to
    // hundredths.
    return juce::String(" ") + name + "=\"" + juce::String(v, 2).trimCharactersAtEnd("0").trimCharactersAtEnd(".")
           + "\"";
}

// The value is not escaped, so it must hold no double quote, ampersand or less-than sign. Colours
// passed as const char* land here too, since they convert to juce::String and not to float.
juce::String attr(const char* name, const juce::String& v)
{
    return juce::String(" ") + name + "=\"" + v + "\"";
}

juce::String rect(float x, float y, float w, float h, float r, const char* fill, const char* stroke = "none")
{
    // The stroke straddles the edge, 1 to each side at its width of 2, so a box that must stay
    // whole at the picture's border has to start at least 1 in. With the stroke none the width
    // draws nothing.
    return "<rect" + attr("x", x) + attr("y", y) + attr("width", w) + attr("height", h) + attr("rx", r)
           + attr("fill", fill) + attr("stroke", stroke) + attr("stroke-width", 2.0f) + "/>\n";
}

juce::String circle(float cx, float cy, float r, const char* fill, const char* stroke = "none")
{
    return "<circle" + attr("cx", cx) + attr("cy", cy) + attr("r", r) + attr("fill", fill) + attr("stroke", stroke)
           + attr("stroke-width", 2.5f) + "/>\n";
}

juce::String path(const juce::String& d, const char* stroke, float width)
{
    // Without fill none SVG would fill the area a path encloses with black. d may hold several
    // strokes, as each M lifts the pen. Half the width lies outside the line: the loading ring has
    // radius 88 and width 14, so it reaches 95 from its centre and stays inside the 200 square.
    return "<path" + attr("d", d) + attr("fill", "none") + attr("stroke", stroke) + attr("stroke-width", width)
           + attr("stroke-linecap", "round") + "/>\n";
}

juce::String label(float x, float y, float size, const char* fill, const juce::String& words, bool bold = false)
{
    // y is the baseline, and the middle anchor makes x the centre of the words. The ampersand has
    // to be replaced first: done second, it would escape the ampersand that the less-than sign's
    // own replacement has just brought in.
    return "<text" + attr("x", x) + attr("y", y) + attr("font-family", "Inter") + attr("font-size", size)
           + attr("fill", fill) + attr("text-anchor", "middle") + (bold ? attr("font-weight", "bold") : juce::String())
           + ">" + words.replace("&", "&amp;").replace("<", "&lt;") + "</text>\n";
}

juce::String wire(float x1, float y1, float x2, float y2)
{
    return "<line" + attr("x1", x1) + attr("y1", y1) + attr("x2", x2) + attr("y2", y2) + attr("stroke", accent)
           + attr("stroke-width", 3.0f) + "/>\n";
}

// a piece of gear: a box with its name
juce::String gear(float x, float y, float w, float h, const juce::String& name)
{
    // The baseline sits 5 below the middle of the box so that 14 high letters look centred. The
    // name is neither wrapped nor shrunk, so it has to fit the width.
    return rect(x, y, w, h, 8, "#34373D", line) + label(x + w / 2, y + h / 2 + 5, 14, text, name);
}

// A page background 710 x 500 (or height high): the title, up to three lines of instructions and a
// picture. titleY / linesY are text baselines; a page whose controls start high raises them.
juce::String page(const juce::String& title, const juce::StringArray& lines, const juce::String& picture,
                  float titleY = 52, float linesY = 88, int height = 500)
{
    // Inset by 1 and 2 smaller than the page, the panel shows its whole border: the stroke covers
    // 0 to 2 on the left and 708 to 710 on the right.
    juce::String body = rect(1, 1, 708, (float) height - 2, 14, panel, line);
    body << label(355, titleY, 26, text, title, true);
    // With the default linesY the baselines are 88, 110 and 132. Nothing wraps here, so the caller
    // splits its text into lines that fit.
    for (int i = 0; i < lines.size(); ++i)
        body << label(355, linesY + 22 * (float) i, 15, dim, lines[i]);
    return svg(710, height, body + picture);
}

// The signal path of a connect or clone page: interface, the gear, and back, its boxes from
// y top down h high and the return wire 20 below them. The pages' controls leave the band
// below the routing lists (connect pages) or above the progress (clone pages) free for it.
juce::String chain(const juce::StringArray& gearNames, float top, float h)
{
    const float mid = top + h / 2, back = top + h + 20;
    juce::String s = gear(40, top, 130, h, "Interface");
    float x = 230;
    // The Interface ends at 170; gear boxes start at 230 and 420, each 130 wide after 60 of wire.
    // Two names end at 550, but a third would reach 740, past the 710 page, so a list can hold two
    // at most.
    for (const auto& g : gearNames)
    {
        s << wire(x - 60, mid, x, mid) << gear(x, top, 130, h, g);
        x += 190;
    }
    // The loop leaves x one step past the last box, so x - 60 is that box's right edge: 420 - 60 =
    // 360 with one name. The wire drops from there to back, runs left to 105, the middle of the
    // Interface, and rises to its lower edge.
    s << wire(x - 60, mid, x - 60, back) << wire(x - 60, back, 105, back) << wire(105, back, 105, top + h);
    return s;
}

juce::String connectChain(const juce::StringArray& gearNames)
{
    // The boxes span 424 to 460 and the return wire runs at 480, still above the lower border of a
    // 500 high page. A larger top or height has to keep that margin.
    return chain(gearNames, 424, 36);
}

juce::String cloneChain(const juce::StringArray& gearNames)
{
    // The boxes span 150 to 210 with the return wire at 230, so even a third line of instructions,
    // at 132, stays clear above them.
    return chain(gearNames, 150, 60);
}

juce::String icon(const juce::String& name, const juce::String& body)
{
    // The name's baseline is at 118, so a body has to end above the letters; the ones passed in
    // below reach down to 100 at most.
    return svg(130, 130, rect(2, 2, 126, 126, 16, "#2B2E33", line) + body + label(65, 118, 13, text, name));
}

juce::String ampShape(float x, float y, float w, float h)
{
    return rect(x, y, w, h, 4, "#34373D", line) + rect(x + 6, y + 6, w - 12, h * 0.3f, 2, accent);
}

juce::String cabShape(float x, float y, float w, float h)
{
    // The radius follows the height alone: a 70 by 48 box gets 16.8. A box narrower than 0.7 of
    // its height would let the circle stick out at the sides.
    return rect(x, y, w, h, 4, "#34373D", line) + circle(x + w / 2, y + h / 2, h * 0.35f, "#17181B", line);
}

juce::String pedalShape(float x, float y, float w, float h)
{
    return rect(x, y, w, h, 6, accent) + circle(x + w / 2, y + h * 0.75f, w * 0.14f, panel);
}

juce::String guitarShape(bool bass)
{
    // The neck starts at 62, inside the body that reaches 71, and runs 2 into the head, so no gap
    // shows at either joint. The longer bass neck moves the head 12 to the right.
    const float neck = bass ? 60.0f : 48.0f;
    return "<ellipse" + attr("cx", 45.0f) + attr("cy", 75.0f) + attr("rx", 26.0f) + attr("ry", 22.0f)
           + attr("fill", accent) + "/>\n" + rect(62, 68, neck, 10, 2, "#A9ACB2")
           + rect(60 + neck, 64, 12, 18, 3, "#A9ACB2");
}
}   // namespace

std::vector<svgEntry> svgPictures()
{
    std::vector<svgEntry> out;
    // The parameter text hides the colour of that name inside the lambda. Names are not compared,
    // so one used twice would give two entries.
    const auto add = [&](const char* name, const juce::String& text) { out.push_back({ name, text }); };

    add("wiz_welcome.svg", page("Welcome to Belvotrix",
                                { "Clone your amplifier, preamp or pedal in a few steps.",
                                  "Keep the gear, an audio interface and a cable at hand." },
                                ampShape(230, 180, 120, 80) + cabShape(360, 180, 120, 120), 52, 88,
                                // the frame (20 to 560 on the page) holds the start button (475 to 523)
                                540));
    add("wiz_type_main.svg", page("What do you want to clone?", { "Choose the gear, then the instrument you play." },
                                  label(355, 356, 15, dim, "Played with")));
    add("wiz_type_stack.svg", icon("Amp with cabinet", ampShape(30, 18, 70, 32) + cabShape(30, 52, 70, 48)));
    add("wiz_type_pre.svg", icon("Amp alone", ampShape(25, 35, 80, 50)));
    add("wiz_type_stomp.svg", icon("Pedal", pedalShape(40, 20, 50, 78)));
    add("wiz_type_guitar.svg", icon("Guitar", guitarShape(false)));
    add("wiz_type_bass.svg", icon("Bass", guitarShape(true)));
    // These two call svg directly and so have neither the tile nor the name that icon adds.
    add("wiz_instrument_guitar.svg", svg(130, 130, guitarShape(false)));
    add("wiz_instrument_bass.svg", svg(130, 130, guitarShape(true)));

    const juce::StringArray connectLines { "Connect the interface's output to the gear's input and the",
                                           "gear's output to the interface's input, then set the levels." };
    add("wiz_connect_software.svg", page("Connect your plug-in", { "Choose the plug-in to clone and check its level." },
                                         connectChain({ "Plug-in" })));
    add("wiz_connect_stack.svg", page("Connect your amp", connectLines, connectChain({ "Amp", "Load + mic" })));
    add("wiz_connect_pre.svg", page("Connect your preamp", connectLines, connectChain({ "Preamp" })));
    add("wiz_connect_stomp.svg", page("Connect your pedal", connectLines, connectChain({ "Pedal" })));

    const juce::StringArray cloneLines { "The test signals play through your gear now.",
                                         "Keep it still until the bar is full." };
    add("wiz_clone_stack.svg", page("Cloning your amp", cloneLines, cloneChain({ "Amp", "Load + mic" })));
    add("wiz_clone_pre.svg", page("Cloning your preamp", cloneLines, cloneChain({ "Preamp" })));
    add("wiz_clone_stomp.svg", page("Cloning your pedal", cloneLines, cloneChain({ "Pedal" })));

    // An empty picture leaves the panel bare below the instructions.
    add("wiz_match.svg", page("Match the sound", { "Move the sliders until the clone sounds like the original." }, {}));
    add("wiz_refine.svg", page("Refine", { "Compare the clone with the target and adjust it." }, {}));
    add("wiz_skin.svg", page("Pick a skin", { "Choose the picture the clone shows in the player." }, {}));
    add("wiz_save.svg", page("Save your clone", { "Name the clone and the gear it was made from." }, {}));

    // The two amps span 250 to 340 and 370 to 460, which centres the pair on 355, the middle of
    // the page.
    add("wiz_sc_assembler_welcome.svg",
        page("Build a RuzudErade",
             { "Combine several clones of one piece of gear", "into one clone that follows its controls." },
             ampShape(250, 200, 90, 60) + ampShape(370, 200, 90, 60)));
    add("wiz_sc_assembler_assemble.svg",
        page("Assemble", { "Pick the member clones and put them in order." }, {}, 32, 53));
    add("wiz_sc_assembler_volume.svg", page("Volume", { "Were the member clones captured at the same volume?" }, {}));
    add("wiz_sc_assembler_skin.svg", page("Pick a skin", { "Choose the picture of the RuzudErade." }, {}));
    add("wiz_sc_assembler_save.svg", page("Save", { "Name the RuzudErade and the gear it was made from." }, {}));

    // the analysis ring: an open arc that the page turns
    add("loading-ring.svg", svg(200, 200, path("M 100 12 A 88 88 0 1 1 12 100", accent, 14.0f)));
    // small icons the browsers draw; the browsers' buttons recolour black to their own colour
    add("SVG/DeleteIcon.svg", svg(24, 24, path("M 6 6 L 18 18 M 18 6 L 6 18", iconInk, 2.5f)));
    // The handle starts about 7.1 from the lens's centre, where the rim's stroke ends at 7.25, so
    // the two touch. Both are grey and not iconInk, so recolouring black leaves them as drawn.
    add("ImageButton/ImageButton_SearchIcon.svg",
        svg(24, 24, circle(10, 10, 6, "none", dim) + path("M 15 15 L 21 21", dim, 2.5f)));
    add("SVG/ImportIcon.svg", svg(24, 24, path("M 12 3 L 12 15 M 7 10 L 12 15 L 17 10 M 4 20 L 20 20", iconInk, 2.5f)));
    // the preset browser's new-preset and save buttons: a plus, a disk
    add("SVG/CreateIcon.svg", svg(24, 24, path("M 12 4 L 12 20 M 4 12 L 20 12", iconInk, 2.5f)));
    // Z closes the disk's outline with its cut corner; the shutter and the label are open strokes
    // whose ends meet that outline.
    add("SVG/SaveIcon.svg",
        svg(24, 24,
            path("M 4 4 L 17 4 L 20 7 L 20 20 L 4 20 Z M 8 4 L 8 9 L 15 9 L 15 4 M 8 20 L 8 14 L 16 14 L 16 20",
                 iconInk, 2.0f)));
    // a pencil
    add("SVG/EditIcon.svg", svg(24, 24, path("M 4 20 L 5 15 L 16 4 L 20 8 L 9 19 Z M 13 7 L 17 11", iconInk, 2.5f)));
    // an arrow leaving a tray
    add("SVG/ExportIcon.svg",
        svg(24, 24, path("M 12 15 L 12 3 M 7 8 L 12 3 L 17 8 M 4 14 L 4 20 L 20 20 L 20 14", iconInk, 2.5f)));
    // a cloud with an arrow into it
    add("SVG/UploadIcon.svg",
        svg(24, 24,
            path("M 7 18 A 4 4 0 0 1 6 10 A 6 6 0 0 1 17 8 A 4 4 0 0 1 18 18 M 12 21 L 12 12 M 9 15 L 12 12 L 15 15",
                 iconInk, 2.0f)));
    return out;
}
}   // namespace wizardPictures
