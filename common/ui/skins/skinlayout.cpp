#include "common/ui/skins/skinstyle.h"

#include <cmath>
#include <tuple>

namespace twskin
{
namespace
{
constexpr int listHeight = 22;   // a picker's list of names

juce::String colour(uint32_t argb)
{
    return "0x" + juce::String::toHexString((juce::int64) argb).paddedLeft('0', 8);
}

juce::XmlElement* panelRoot(juce::XmlElement& root, const juce::String& background, int cx, int cy, uint32_t fill)
{
    root.setAttribute("background", background);
    root.setAttribute("cx", cx);
    root.setAttribute("cy", cy);
    // transparent unless the panel has no picture of its size
    root.setAttribute("col", colour(background.isEmpty() ? fill : 0x00000000u));
    return &root;
}

// Labels are left-aligned by the control: centre them on an estimate of Inter's advances
// (in em; the skin writers have no font metrics). A font height holds ascent and descent,
// about 1.2 em of Inter.
double estimatedWidth(const juce::String& text, int size, bool bold)
{
    double em = 0.0;
    for (const auto c : text)
        em += juce::String("iljtfrI.,:;' ").containsChar(c) ? 0.30
              : juce::String("mwMW").containsChar(c)        ? 0.86
              : juce::CharacterFunctions::isUpperCase(c)    ? 0.68
                                                            : 0.55;
    return em * size / 1.2 * (bold ? 1.06 : 1.0);
}

// The largest type size up to `size` (not below 8) whose estimated width fits `width`.
int fittedSize(const juce::String& text, int size, int width, bool bold)
{
    while (size > 8 && estimatedWidth(text, size, bold) > (double) width)
        --size;
    return size;
}

// A view's key as a caption: "OPEN_WIZARD" reads "Open wizard", a short word in capitals stays.
juce::String readableName(const juce::String& mapName)
{
    if (! mapName.containsChar('_') || mapName.toUpperCase() != mapName)
        return mapName;
    juce::StringArray words;
    for (const auto& w : juce::StringArray::fromTokens(mapName, "_", ""))
        if (w.isNotEmpty())
            words.add(w.length() <= 3 ? w : w.toLowerCase());
    if (! words.isEmpty())
        words.set(0, words[0].substring(0, 1).toUpperCase() + words[0].substring(1));
    return words.joinIntoString(" ");
}

// A caption in one line, or in two at a space when one line would have to shrink below 10.
std::vector<std::tuple<juce::String, int, int>> labelLines(const juce::String& text, int width)
{
    const int one = fittedSize(text, labelSize, width, false);
    const int cut = text.substring(0, text.length() / 2 + 1).lastIndexOfChar(' ');
    const int at = cut > 0 ? cut : text.indexOfChar(text.length() / 2, ' ');
    if (one >= 10 || at <= 0)
        return { { text, one, 0 } };
    const auto first = text.substring(0, at), second = text.substring(at + 1);
    const int size =
        juce::jmin(fittedSize(first, labelSize, width, false), fittedSize(second, labelSize, width, false));
    return { { first, size, 0 }, { second, size, size + 1 } };
}

void addLabel(juce::XmlElement& root, const juce::String& text, int centreX, int y, int size, uint32_t argb, bool bold)
{
    auto* l = root.createNewChildElement("jControlTextLabel");
    const int width = juce::roundToInt(estimatedWidth(text, size, bold));
    l->setAttribute("x", juce::jmax(0, centreX - width / 2));
    l->setAttribute("y", y);
    l->setAttribute("cTopLabel", text);
    l->setAttribute("fLabelSize", size);
    l->setAttribute("colLabel", colour(argb));
    l->setAttribute("typeface", bold ? assets::typefaceBold : assets::typefaceRegular);
    l->setAttribute("bUseInfo1", bold ? 1 : 0);
}

void addTitle(juce::XmlElement& root, const juce::String& text, int x, int y)
{
    auto* l = root.createNewChildElement("jControlTextLabel");
    l->setAttribute("x", x);
    l->setAttribute("y", y);
    l->setAttribute("cTopLabel", text);
    l->setAttribute("fLabelSize", titleSize);
    l->setAttribute("colLabel", colour(palette::text));
    l->setAttribute("typeface", assets::typefaceBold);
    l->setAttribute("bUseInfo1", 1);
}

void addButton(juce::XmlElement& root, const char* strip, const juce::String& mapName, int x, int y, bool toggle,
               const juce::StringArray& tips = {})
{
    auto* b = root.createNewChildElement("jControlButton");
    b->setAttribute("x", x);
    b->setAttribute("y", y);
    b->setAttribute("filmstrip_p", strip);
    b->setAttribute("MapName", mapName);
    b->setAttribute("iMin", 0);
    b->setAttribute("iMax", 1);
    b->setAttribute("bToggle", toggle ? 1 : 0);
    if (! tips.isEmpty())
        b->setAttribute("tipformat_integer", tips.joinIntoString("\n"));
}

// What a module's on switch says for its two states: a plain button face tells nothing itself.
const juce::StringArray& bypassTips()
{
    static const juce::StringArray tips { "Bypassed^Click to switch the module on",
                                          "On^Click to bypass the module (its sound passes unchanged)" };
    return tips;
}

void addLamp(juce::XmlElement& root, const juce::String& mapName, int x, int y)
{
    auto* l = root.createNewChildElement("jControlLED");
    l->setAttribute("x", x);
    l->setAttribute("y", y);
    l->setAttribute("bg", assets::led);
    l->setAttribute("MapName", mapName);
    l->setAttribute("iCondition1", 1);
    l->setAttribute("iTimer", 100);
}

// A filter's quality named "Q", "Q1", "Q 2": its value is a Q, not a pot's travel.
bool isQuality(const skinControl& c)
{
    const auto name = c.mapName.trim();
    return c.unit.isEmpty() && name.startsWithIgnoreCase("Q") && name.substring(1).trim().containsOnly("0123456789");
}

// A knob's value in its unit, with as many decimals as its span needs: a ratio reads "4.0:1"
// and a multiple "1.50x" (no space), a quality "Q 0.70", any other unit after a space.
juce::String valueFormat(const skinControl& c)
{
    const double lo = c.shownMin != c.shownMax ? c.shownMin : c.min, hi = c.shownMin != c.shownMax ? c.shownMax : c.max;
    const double span = std::abs(hi - lo);
    const juce::String digits = span >= 100.0 ? "%.0f" : span >= 10.0 ? "%.1f" : "%.2f";
    if (isQuality(c))
        return "Q " + digits;
    if (c.unit.isEmpty())
        return digits;
    if (c.unit.startsWith(":") || c.unit == "x")
        return digits + c.unit;
    return digits + " " + c.unit.replace("%", "%%");
}

// A knob whose model names no unit and no shown range: it reads as the position of its pot
// (0 to 100 % of its travel) rather than as a bare number; a unit in the model's table wins.
bool isPotPosition(const skinControl& c)
{
    return c.unit.isEmpty() && c.shownMin == c.shownMax && c.max != c.min && ! isQuality(c);
}

int columnsOf(const skinControl& c)
{
    return c.type == skinControl::cabinet || c.type == skinControl::microphone || c.type == skinControl::clone
                   || c.type == skinControl::readout
               ? 2
               : 1;
}

// Walks the controls through a grid of `columns` columns, row by row, a picker taking
// two cells; calls place(control, column, row, span) and returns the number of rows used.
template <typename Place>
int walkGrid(const std::vector<skinControl>& controls, int columns, Place&& place)
{
    int row = 0, col = 0;
    for (const auto& c : controls)
    {
        const int span = juce::jmin(columns, columnsOf(c));
        if (col + span > columns)
        {
            ++row;
            col = 0;
        }
        place(c, col, row, span);
        col += span;
    }
    return controls.empty() ? 1 : row + 1;
}

int countRows(const std::vector<skinControl>& controls, int columns)
{
    return walkGrid(controls, columns, [](const skinControl&, int, int, int) {});
}

void placeControls(juce::XmlElement& root, const std::vector<skinControl>& controls, int columns, int x0, int y0)
{
    walkGrid(controls, columns, [&](const skinControl& c, int col, int row, int span) {
        const int x = x0 + col * cellWidth, y = y0 + row * cellHeight, w = span * cellWidth;
        const int labelY = y + knobSize + 6;
        // a knob's filmstrip, centred in its cell
        auto knobStrip = [&] {
            auto* k = root.createNewChildElement("jControlFilmstrip");
            k->setAttribute("x", x + (w - knobSize) / 2);
            k->setAttribute("y", y);
            k->setAttribute("filmstrip_p", assets::knob);
            k->setAttribute("MapName", c.mapName);
            return k;
        };
        switch (c.type)
        {
            case skinControl::knob:
            {
                auto* k = knobStrip();
                k->setAttribute("fMin", c.min);
                k->setAttribute("fMax", c.max);
                k->setAttribute("fInitialValue", c.initial);
                if (c.shownMin != c.shownMax)
                {
                    k->setAttribute("fTipMin", c.shownMin);
                    k->setAttribute("fTipMax", c.shownMax);
                }
                else if (isPotPosition(c))
                {
                    // a pot's travel without a unit of its own reads as its position, 0 to 100 %
                    k->setAttribute("fTipMin", 0.0);
                    k->setAttribute("fTipMax", 100.0);
                }
                k->setAttribute("tipformat",
                                c.mapName + "^" + (isPotPosition(c) ? juce::String("%.0f %%") : valueFormat(c)));
                break;
            }
            case skinControl::selector:
            {
                // a stepped knob: a click steps on, a drag reaches every value, the tip names it
                auto* k = knobStrip();
                k->setAttribute("iMin", (int) c.min);
                k->setAttribute("iMax", (int) c.max);
                k->setAttribute("iInitialValue", (int) c.initial);
                juce::StringArray tips;
                for (int v = 0; v <= (int) c.max; ++v)
                    tips.add(v < (int) c.min ? juce::String() : c.mapName + "^" + c.names[v - (int) c.min]);
                k->setAttribute("tipformat", c.mapName);
                k->setAttribute("tipformat_integer", tips.joinIntoString("\n"));
                break;
            }
            case skinControl::toggle:
                addButton(root, assets::toggle, c.mapName, x + (w - toggleWidth) / 2, y + (knobSize - toggleHeight) / 2,
                          true);
                break;
            case skinControl::command:
                addButton(root, assets::button, c.mapName, x + (w - buttonWidth) / 2, y + (knobSize - buttonHeight) / 2,
                          false);
                break;
            case skinControl::readout:
            {
                auto* d = root.createNewChildElement("jControlTextDisplay");
                d->setAttribute("x", x + 4);
                d->setAttribute("y", y + (knobSize - 18) / 2);
                d->setAttribute("cx", w - 8);
                d->setAttribute("cy", 18);
                d->setAttribute("MapName", c.mapName);
                d->setAttribute("iTimer", 250);
                d->setAttribute("colLabel", colour(palette::text));
                d->setAttribute("cTopLabel", colour(palette::header));
                d->setAttribute("typeface", assets::typefaceRegular);
                d->setAttribute("fLabelSize", labelSize);
                break;
            }
            case skinControl::lamp:
                addLamp(root, c.mapName, x + (w - ledSize) / 2, y + (knobSize - ledSize) / 2);
                break;
            case skinControl::cabinet:
            case skinControl::microphone:
            {
                // with the names of the shipped items: the picture beside a list that chooses by name
                const bool named = ! c.names.isEmpty();
                auto* p = root.createNewChildElement(c.type == skinControl::cabinet ? "jControlCab" : "jControlMikes");
                p->setAttribute("x", x + 4);
                p->setAttribute("y", y);
                p->setAttribute("cx", named ? knobSize : w - 8);
                p->setAttribute("cy", knobSize);
                p->setAttribute("MapName", c.mapName);
                p->setAttribute("bUseInfo1", 1);
                if (c.positionMapName.isNotEmpty())
                {
                    p->setAttribute("MapName2nd", c.positionMapName);
                    p->setAttribute("bUseInfo2", 1);
                }
                if (named)
                {
                    auto* list = root.createNewChildElement("jControlComboBoxText");
                    list->setAttribute("x", x + 8 + knobSize);
                    list->setAttribute("y", y + (knobSize - listHeight) / 2);
                    list->setAttribute("cx", w - 12 - knobSize);
                    list->setAttribute("cy", listHeight);
                    list->setAttribute("MapName", c.mapName);
                    list->setAttribute("cTopLabel", c.names.joinIntoString("\n"));
                }
                break;
            }
            case skinControl::clone:
            {
                // the name read-out, and the button the view lays over it ("CLONEFILE")
                auto* d = root.createNewChildElement("jControlTextDisplay");
                d->setAttribute("x", x + 4);
                d->setAttribute("y", y + (knobSize - toggleHeight) / 2);
                d->setAttribute("cx", w - 8);
                d->setAttribute("cy", toggleHeight);
                d->setAttribute("MapName", "CLONENAME");
                d->setAttribute("iTimer", 250);
                d->setAttribute("colLabel", colour(palette::text));
                d->setAttribute("typeface", assets::typefaceRegular);
                d->setAttribute("fLabelSize", labelSize);
                addButton(root, assets::toggle, c.mapName, x + (w - toggleWidth) / 2, y + (knobSize - toggleHeight) / 2,
                          false);
                root.getChildElement(root.getNumChildElements() - 1)->setAttribute("bOverlapsSiblings", 1);
                break;
            }
        }
        // a long name gets a smaller type, then a second line, rather than running under its neighbour's
        const auto label = c.type == skinControl::clone ? juce::String("Clone") : readableName(c.mapName);
        for (const auto& [line, size, dy] : labelLines(label, w - 8))
            addLabel(root, line, x + w / 2, labelY + dy, size, palette::textDim, false);
    });
}

juce::String text(const juce::XmlElement& root)
{
    return root.toString(juce::XmlElement::TextFormat().withoutHeader());
}

// A panel of the GUI archive: a title and a row of buttons, each labelled.
struct stripButton
{
    const char* mapName;
    const char* label;
};

// header: the height of the strip's top band (its title, or what the program places there).
juce::String buttonStrip(const juce::String& title, int width, const std::vector<stripButton>& buttons,
                         const juce::StringArray& readOuts, int header = headerHeight)
{
    juce::XmlElement root("jControlPanel");
    const int rows = (int) (buttons.size() * (buttonWidth + 8) + 120) / width + 1;
    const int height = header + margin + rows * (buttonHeight + labelSize + 14) + readOuts.size() * 22 + margin;
    panelRoot(root, {}, width, height, palette::panelBottom);
    root.setAttribute("background_look_and_feel", 0);
    if (title.isNotEmpty())
        addTitle(root, title, margin, 8);
    int x = margin, y = header + margin;
    for (const auto& b : buttons)
    {
        if (x + buttonWidth > width - margin)
        {
            x = margin;
            y += buttonHeight + labelSize + 14;
        }
        addButton(root, assets::button, b.mapName, x, y, false);
        addLabel(root, b.label, x + buttonWidth / 2, y + buttonHeight + 3, labelSize - 1, palette::textDim, false);
        x += buttonWidth + 8;
    }
    y += buttonHeight + labelSize + 14;
    for (const auto& name : readOuts)
    {
        auto* d = root.createNewChildElement("jControlTextDisplay");
        d->setAttribute("x", margin);
        d->setAttribute("y", y);
        d->setAttribute("cx", width - 2 * margin);
        d->setAttribute("cy", 18);
        d->setAttribute("MapName", name);
        d->setAttribute("iTimer", 250);
        d->setAttribute("colLabel", colour(palette::text));
        d->setAttribute("cTopLabel", colour(palette::header));
        d->setAttribute("typeface", assets::typefaceRegular);
        d->setAttribute("fLabelSize", labelSize);
        y += 22;
    }
    return text(root);
}

// ---------------------------------------------------------------- the title bar
// Every command a button with its word and a tooltip (the title bar fills the button of the
// shown sub-chain); the preset field shows the bank over the preset name
// with the step buttons in its right part (the field itself takes clicks on its left 65 %).
void addCaption(juce::XmlElement& root, const juce::String& text, int x, int y);

struct titleCommand
{
    const char* mapName;
    const char* word;
    const char* tip;
    int width = 60;
};

juce::XmlElement* addWordButton(juce::XmlElement& root, const titleCommand& c, int x, int y, int h, bool group)
{
    auto* e = root.createNewChildElement("jControlButtonText");
    e->setAttribute("x", x);
    e->setAttribute("y", y);
    e->setAttribute("cx", c.width);
    e->setAttribute("cy", h);
    e->setAttribute("MapName", c.mapName);
    e->setAttribute("cBottomLabel", c.word);
    e->setAttribute("fLabelSize", labelSize + 1);
    e->setAttribute("colLabel", colour(palette::text));
    e->setAttribute("typeface", assets::typefaceRegular);
    e->setAttribute("iMin", 0);
    e->setAttribute("iMax", 1);
    e->setAttribute("bToggle", 0);
    // a chain selector follows what the editor shows (a group button polls its value)
    e->setAttribute("bUseInfo3", group ? 1 : 0);
    e->setAttribute("tipformat", juce::String(c.tip));
    return e;
}

void addTextReadout(juce::XmlElement& root, const juce::String& mapName, int x, int y, int w, int h, int size,
                    uint32_t argb)
{
    auto* d = root.createNewChildElement("jControlTextDisplay");
    d->setAttribute("x", x);
    d->setAttribute("y", y);
    d->setAttribute("cx", w);
    d->setAttribute("cy", h);
    d->setAttribute("MapName", mapName);
    d->setAttribute("iTimer", 250);
    d->setAttribute("colLabel", colour(argb));
    d->setAttribute("cTopLabel", colour(0x00000000u));   // the title bar's fill shows through
    d->setAttribute("typeface", assets::typefaceRegular);
    d->setAttribute("bUseInfo1", 0);
    d->setAttribute("fLabelSize", size);
}

// A segment meter of a level in dB (silence and no signal show no lit segment).
void addLevelMeter(juce::XmlElement& root, const juce::String& mapName, const juce::String& tip, int x, int y, int w,
                   int h)
{
    auto* m = root.createNewChildElement("jControlMetersStandard");
    m->setAttribute("x", x);
    m->setAttribute("y", y);
    m->setAttribute("cx", w);
    m->setAttribute("cy", h);
    m->setAttribute("MapName", mapName);
    m->setAttribute("fMin", -60.0);
    m->setAttribute("fMax", 0.0);
    m->setAttribute("fInitialValue", -60.0);
    m->setAttribute("tipformat", tip + "^%.1f dB");
}

juce::String titleBarSkin(bool companion)
{
    constexpr int width = 750, rowHeight = 24, gap = 4;
    // the preset field's rectangle, as the title bar places it
    const juce::Rectangle<int> field =
        companion ? juce::Rectangle<int>(235, 40, 281, 40) : juce::Rectangle<int>(240, 3, 280, 30);
    const int header = companion ? 84 : 38;
    const int row1 = header + 4, row2 = row1 + rowHeight + 6;
    juce::XmlElement root("jControlPanel");
    panelRoot(root, {}, width, row2 + rowHeight + 8, palette::panelBottom);
    root.setAttribute("background_look_and_feel", 0);
    if (! companion)
        addTitle(root, "Tarnwick", margin, 8);

    // the preset field: bank over name on the left (up to its divider at 214), the steps on the right
    const int nameWidth = 214 - 8, small = 9, big = field.getHeight() >= 36 ? 16 : 13;
    const int nameTop = field.getY() + (field.getHeight() - (small + 3 + big + 4)) / 2;
    addTextReadout(root, "current_bank_name", field.getX() + 2, nameTop, nameWidth, small + 3, small, palette::textDim);
    addTextReadout(root, "current_preset_name", field.getX() + 2, nameTop + small + 3, nameWidth, big + 4, big,
                   palette::text);
    const int stepWidth = (field.getWidth() - 214 - 4 - gap) / 2, stepHeight = juce::jmin(22, field.getHeight() - 8);
    const int stepY = field.getY() + (field.getHeight() - stepHeight) / 2;
    int x = field.getX() + 214 + 2;
    for (const auto& [word, step, tip] :
         { std::tuple { "<", -1, "Previous preset^Load the preset before this one in its bank." },
           { ">", 1, "Next preset^Load the preset after this one in its bank." } })
    {
        auto* b = addWordButton(root, { "PRESETSTEP", word, tip, stepWidth }, x, stepY, stepHeight, false);
        b->setAttribute("iMin", -1);
        b->setAttribute("iMomentaryButtonValue", step);
        b->setAttribute("cEnablementMapName", "PRESETSTEP_ENABLE");
        x += stepWidth + gap;
    }

    // the window's commands, at the right of the top band
    const titleCommand top[] = { { "gigmode", "Gig", "Gig mode^Show the large live view for playing on stage.", 48 },
                                 { "options", "Options", "Options^Audio, MIDI and program settings.", 56 },
                                 { "about", "About", "About^Version and credits.", 50 },
                                 { "open_user_guide", "Guide", "User guide^Open the user guide (PDF).", 50 } };
    x = width - margin;
    for (const auto& c : top)
        x -= c.width + gap;
    x += gap;
    const int topY = companion ? field.getY() + (field.getHeight() - rowHeight) / 2 : (header - rowHeight) / 2;
    for (const auto& c : top)
    {
        addWordButton(root, c, x, topY, rowHeight, false);
        x += c.width + gap;
    }

    // the six sub-chains (the title bar fills the shown one's button); the companion's chain is
    // fixed (its player and a cabinet), so it has neither these nor "Add"
    const titleCommand chains[] = {
        { "stomps_a", "Stomps A", "Stomps A^Show the pedals of chain A.", 80 },
        { "amps_a", "Amps A", "Amps A^Show the amplifiers and cabinets of chain A.", 80 },
        { "effects_a", "Effects A", "Effects A^Show the rack effects of chain A.", 80 },
        { "stomps_b", "Stomps B", "Stomps B^Show the pedals of chain B.", 80 },
        { "amps_b", "Amps B", "Amps B^Show the amplifiers and cabinets of chain B.", 80 },
        { "effects_b", "Effects B", "Effects B^Show the rack effects of chain B.", 80 },
    };
    x = margin;
    for (size_t i = 0; i < std::size(chains) && ! companion; ++i)
    {
        if (i == 3)
            x += 10;   // chain B apart from chain A
        addWordButton(root, chains[i], x, row1, rowHeight, true);
        x += chains[i].width + gap;
    }

    const titleCommand commands[] = {
        { "modulepicker", "Add", "Add a module^Choose a pedal, amplifier or effect for the shown chain." },
        { "presetmanager", "Presets", "Preset manager^Load factory presets and save/load user presets." },
        { "savecurrentpreset", "Save", "Save preset^Store the current preset in its place in its bank." },
        { "clearcurrentpreset", "Clear", "Clear preset^Remove every module and start from an empty rig." },
        { "mixer_in", "Input", "Input mixer^Input level and meter, the tuner and the instrument profile." },
        { "mixer_in", "Tuner", "Tuner^Opens the input mixer, where the tuner shows each string's note.", 54 },
        { "mixer_out", "Output", "Output mixer^Output level and meter and the amplifier profile." },
        { "mixer_instrument_modeler", "Modeler", "Instrument modeler^Make one instrument sound like another." },
    };
    x = margin;
    for (size_t i = 0; i < std::size(commands); ++i)
    {
        if (companion && i == 0)
            continue;
        // the companion: the preset commands on the first row, the mixers on the second
        if (companion && i == 4)
            x = margin;
        else if (i == 4)
            x += 10;   // the mixers apart from the preset commands
        addWordButton(root, commands[i], x, companion && i < 4 ? row1 : row2, rowHeight, false);
        x += commands[i].width + gap;
    }

    // the levels, always in view
    const int meterX = 580, meterWidth = width - margin - meterX;
    const std::pair<const char*, const char*> meters[] = { { "In", "inputdb" }, { "Out", "outputdb" } };
    for (int i = 0; i < 2; ++i)
    {
        const int y = i == 0 ? row1 : row2;
        addCaption(root, meters[i].first, meterX - 28, y + (rowHeight - labelSize - 3) / 2);
        addLevelMeter(root, meters[i].second, i == 0 ? "Input level" : "Output level", meterX, y + 2, meterWidth,
                      rowHeight - 4);
    }
    return text(root);
}

// A row of the preset browser: as high as the row (30 at scale 1) and no wider than the
// narrowest row (the browser's 640 less its scroll bar and the bank panels' insets of 10 and
// 10, 608 at 1x and 1248 at 2x), the name after the current mark (drawn by the row 30..40
// from its left), the buttons with their words at the right.
constexpr int rowSkinWidth = 600, rowSkinHeight = 30, rowButtonWidth = 52, rowButtonHeight = 22;

// hint: the name's tooltip detail (how the row's name is renamed), none for rows that cannot be.
juce::String browserRowSkin(const juce::String& nameMap, const std::vector<stripButton>& buttons,
                            const juce::String& hint = {})
{
    juce::XmlElement root("jControlPanel");
    panelRoot(root, {}, rowSkinWidth, rowSkinHeight, 0x00000000u);
    const int top = (rowSkinHeight - rowButtonHeight) / 2;
    int x = rowSkinWidth - 6 - (int) buttons.size() * (rowButtonWidth + 4) + 4;
    auto* name = root.createNewChildElement("jControlTextDisplay");
    name->setAttribute("x", 48);
    name->setAttribute("y", (rowSkinHeight - 20) / 2);
    name->setAttribute("cx", juce::jmax(60, x - 8 - 48));
    name->setAttribute("cy", 20);
    name->setAttribute("MapName", nameMap);
    name->setAttribute("colLabel", colour(palette::text));
    name->setAttribute("cTopLabel", colour(0x00000000u));   // the row's own fill shows through
    name->setAttribute("typeface", assets::typefaceRegular);
    name->setAttribute("bUseInfo1", 0);
    name->setAttribute("fLabelSize", 14);
    if (hint.isNotEmpty())
        name->setAttribute("tipformat", "%s^" + hint);
    for (const auto& b : buttons)
    {
        auto* e = root.createNewChildElement("jControlButtonText");
        e->setAttribute("x", x);
        e->setAttribute("y", top);
        e->setAttribute("cx", rowButtonWidth);
        e->setAttribute("cy", rowButtonHeight);
        e->setAttribute("MapName", b.mapName);
        e->setAttribute("cBottomLabel", b.label);
        e->setAttribute("fLabelSize", labelSize + 1);
        e->setAttribute("colLabel", colour(palette::text));
        e->setAttribute("typeface", assets::typefaceRegular);
        e->setAttribute("iMin", 0);
        e->setAttribute("iMax", 1);
        // the fold state is a toggle; the commands send one message per click
        e->setAttribute("bToggle", juce::String(b.mapName) == "unfold" ? 1 : 0);
        x += rowButtonWidth + 4;
    }
    return text(root);
}

// The gig panel's slot equaliser: a compact row of small knobs bound to the equaliser keys
// of the gig processor, each labelled, and a lamp that shows whether a slot plays.
juce::String gigPanelSkin()
{
    struct eqKnob
    {
        const char *mapName, *label;
        double min, max, initial;
        const char* format;
    };
    const eqKnob knobs[] = { { "m_ls_freq", "Low Hz", 20.0, 500.0, 60.0, "%.0f Hz" },
                             { "m_ls_db", "Low dB", -15.0, 15.0, 0.0, "%.1f dB" },
                             { "m_eq0_freq", "Mid Hz", 200.0, 5000.0, 750.0, "%.0f Hz" },
                             { "m_eq0_db", "Mid dB", -15.0, 15.0, 0.0, "%.1f dB" },
                             { "m_eq0_q", "Mid Q", 0.2, 5.0, 0.7, "Q %.2f" },
                             { "m_hs_freq", "High Hz", 1000.0, 12000.0, 2500.0, "%.0f Hz" },
                             { "m_hs_db", "High dB", -15.0, 15.0, 0.0, "%.1f dB" } };
    constexpr int titleWidth = 96, column = 60, lampWidth = 32;
    const int width = titleWidth + (int) std::size(knobs) * column + lampWidth + margin;
    const int height = 6 + knobSmallSize + labelSize + 10;
    juce::XmlElement root("jControlPanel");
    panelRoot(root, {}, width, height, 0x00000000u);
    addTitle(root, "Slot EQ", margin, (height - titleSize) / 2 - 2);
    int x = titleWidth;
    for (const auto& k : knobs)
    {
        auto* e = root.createNewChildElement("jControlFilmstrip");
        e->setAttribute("x", x + (column - knobSmallSize) / 2);
        e->setAttribute("y", 4);
        e->setAttribute("filmstrip_p", assets::knobSmall);
        e->setAttribute("MapName", k.mapName);
        e->setAttribute("fMin", k.min);
        e->setAttribute("fMax", k.max);
        e->setAttribute("fInitialValue", k.initial);
        e->setAttribute("tipformat", juce::String(k.label) + "^" + k.format);
        addLabel(root, k.label, x + column / 2, 6 + knobSmallSize, labelSize - 1, palette::textDim, false);
        x += column;
    }
    addLamp(root, "m_bIsPlayingGigSlot", x + (lampWidth - ledSize) / 2, 4 + (knobSmallSize - ledSize) / 2);
    return text(root);
}

// ---------------------------------------------------------------- the mixer forms
// Each form: a caption over a row of controls, the rows stacked below the title strip.
constexpr int mixerWidth = 480, mixerRow = 52, mixerField = 24, mixerListWidth = 300;

juce::XmlElement* addMixerControl(juce::XmlElement& root, const char* type, const juce::String& mapName, int x, int y,
                                  int w, int h)
{
    auto* e = root.createNewChildElement(type);
    e->setAttribute("x", x);
    e->setAttribute("y", y);
    e->setAttribute("cx", w);
    e->setAttribute("cy", h);
    e->setAttribute("MapName", mapName);
    return e;
}

void addCaption(juce::XmlElement& root, const juce::String& text, int x, int y)
{
    auto* l = root.createNewChildElement("jControlTextLabel");
    l->setAttribute("x", x);
    l->setAttribute("y", y);
    l->setAttribute("cTopLabel", text);
    l->setAttribute("fLabelSize", labelSize);
    l->setAttribute("colLabel", colour(palette::textDim));
    l->setAttribute("typeface", assets::typefaceRegular);
    l->setAttribute("bUseInfo1", 0);
}

void addList(juce::XmlElement& root, const juce::String& mapName, int x, int y, int w)
{
    addMixerControl(root, "jControlComboBoxText", mapName, x, y, w, mixerField);
}

// An editable list of the entries of a folder below the shared data folder (extensions cut).
void addFolderList(juce::XmlElement& root, const juce::String& mapName, const juce::String& folder,
                   const juce::String& wildcard, int x, int y, int w)
{
    auto* e = addMixerControl(root, "jControlComboFolderWildcard", mapName, x, y, w, mixerField);
    e->setAttribute("cTopLabel", folder);
    e->setAttribute("cBottomLabel", wildcard);
    e->setAttribute("bToggle", 1);
    e->setAttribute("bUseInfo3", 1);
}

void addTextButton(juce::XmlElement& root, const juce::String& mapName, const juce::String& label, int x, int y, int w,
                   const juce::String& enablement = {})
{
    auto* e = addMixerControl(root, "jControlButtonText", mapName, x, y, w, mixerField);
    e->setAttribute("cBottomLabel", label);
    e->setAttribute("fLabelSize", labelSize + 1);
    e->setAttribute("colLabel", colour(palette::text));
    e->setAttribute("typeface", assets::typefaceRegular);
    e->setAttribute("iMin", 0);
    e->setAttribute("iMax", 1);
    e->setAttribute("bToggle", 0);   // momentary: one message per click
    if (enablement.isNotEmpty())
        e->setAttribute("cEnablementMapName", enablement);
}

juce::XmlElement mixerRoot(const juce::String& title, int rows)
{
    juce::XmlElement root("jControlPanel");
    panelRoot(root, {}, mixerWidth, headerHeight + margin + rows * mixerRow + margin, palette::panelBottom);
    root.setAttribute("background_look_and_feel", 0);
    addTitle(root, title, margin, 8);
    return root;
}

int rowTop(int row)
{
    return headerHeight + margin + row * mixerRow;
}

// The profile list with its set-up button: the list chooses, the button acts on the choice.
void addProfileRow(juce::XmlElement& root, const juce::String& caption, const juce::String& list,
                   const juce::String& setup, int row)
{
    const int y = rowTop(row);
    addCaption(root, caption, margin, y);
    addList(root, list, margin, y + 16, mixerListWidth);
    addTextButton(root, setup, "Set up", margin + mixerListWidth + 8, y + 16, 70);
}

// The level of one side: its trim knob (dB) and the segment meter of what passes it.
void addLevelRow(juce::XmlElement& root, const juce::String& caption, const juce::String& trim,
                 const juce::String& level, int row)
{
    const int y = rowTop(row);
    addCaption(root, caption, margin, y);
    auto* k = root.createNewChildElement("jControlFilmstrip");
    k->setAttribute("x", margin);
    k->setAttribute("y", y + 14);
    k->setAttribute("filmstrip_p", assets::knobSmall);
    k->setAttribute("MapName", trim);
    k->setAttribute("fMin", -24.0);
    k->setAttribute("fMax", 24.0);
    k->setAttribute("fInitialValue", 0.0);
    k->setAttribute("tipformat", caption + "^%.1f dB");
    addLevelMeter(root, level, caption, margin + knobSmallSize + 12, y + 22, mixerListWidth - knobSmallSize - 12, 20);
}

juce::String inputMixerSkin()
{
    auto root = mixerRoot("Input Mixer", 6);
    addLevelRow(root, "Input level", "inputadjustdb", "inputdb", 0);
    // the tuner runs while this mixer is open
    addCaption(root, "Tuner", margin, rowTop(1));
    auto* tuner = root.createNewChildElement("jControlTunerUI");
    tuner->setAttribute("x", margin);
    tuner->setAttribute("y", rowTop(1) + 14);
    tuner->setAttribute("cx", mixerWidth - 2 * margin);
    tuner->setAttribute("cy", mixerRow - 16);
    tuner->setAttribute("MapName", "tuner_frequency");
    addProfileRow(root, "Instrument profile", "INPUT_SOURCE_PROFILES", "INPUT_KYP_SETUP", 2);
    addButton(root, assets::button, "KYP_BYPASS_PRESET", mixerWidth - margin - buttonWidth, rowTop(2) + 16, true);
    addLabel(root, "KYP on", mixerWidth - margin - buttonWidth / 2, rowTop(2), labelSize, palette::textDim, false);
    // saving: the name typed or chosen here, the description below; no button sends a bare value as the name
    const int y = rowTop(3);
    addCaption(root, "Save the current profile as", margin, y);
    addFolderList(root, "user_profile_dropdown", "profiles/input_options", "*.kypprofile", margin, y + 16,
                  mixerListWidth);
    addTextButton(root, "user_profile_save", "Save", margin + mixerListWidth + 8, y + 16, 70,
                  "user_profile_save_enable");
    addTextButton(root, "user_profile_delete", "Delete", margin + mixerListWidth + 86, y + 16, 70,
                  "user_profile_delete_enable");
    addCaption(root, "Description", margin, rowTop(4));
    auto* d = addMixerControl(root, "jControlTextEditor", "user_profile_description", margin, rowTop(4) + 16,
                              mixerWidth - 2 * margin, mixerField);
    d->setAttribute("bUseInfo1", 0);
    d->setAttribute("cTextDisplay", "What was recorded (optional)");
    addTextButton(root, "deactivate_kyp", "Turn KYP off", margin, rowTop(5) + 16, 100);
    return text(root);
}

juce::String outputMixerSkin()
{
    auto root = mixerRoot("Output Mixer", 3);
    addLevelRow(root, "Output level", "outputadjustdb", "outputdb", 0);
    addProfileRow(root, "Amplifier profile", "OUTPUT_SOURCE_PROFILES", "OUTPUT_KYP_SETUP", 1);
    addTextButton(root, "kyp_output_open_browser", "Browse", margin + mixerListWidth + 86, rowTop(1) + 16, 70);
    addTextButton(root, "deactivate_kyp", "Turn KYP off", margin, rowTop(2) + 16, 100);
    return text(root);
}

// Lists on the left, the target's picture (250 x 250, given by the panel) on the right.
juce::String instrumentModelerSkin()
{
    constexpr int listWidth = 190, decalSize = 250;
    auto root = mixerRoot("Instrument Modeler", 5);
    const std::pair<const char*, const char*> rows[] = { { "Source instrument", "INPUT_SOURCE_PROFILES" },
                                                         { "Target instrument", "dropdown_select_target" },
                                                         { "Configuration", "dropdown_instrument_configuration" } };
    for (int i = 0; i < 3; ++i)
    {
        addCaption(root, rows[i].first, margin, rowTop(i));
        if (i == 1)
            addFolderList(root, rows[i].second, "profiles/input", "*", margin, rowTop(i) + 16, listWidth);
        else
            addList(root, rows[i].second, margin, rowTop(i) + 16, listWidth);
    }
    root.getChildByAttribute("MapName", "dropdown_select_target")->setAttribute("bUseInfo3", 0);
    addTextButton(root, "record_new_profile", "Record source", margin, rowTop(3) + 16, 110);
    addTextButton(root, "apply_instrument_modeler", "Apply", margin + 118, rowTop(3) + 16, 72);
    auto* decal = root.createNewChildElement("jControlDecal");
    decal->setAttribute("x", mixerWidth - margin - decalSize);
    decal->setAttribute("y", rowTop(0));
    decal->setAttribute("MapName", "decal_target");
    decal->setAttribute("cTopLabel", "1");   // always shown: the panel gives it the target's picture
    return text(root);
}
}   // namespace

juce::String pedalBackground(int rows)
{
    return "twpedal_" + juce::String(rows) + ".png";
}

juce::String pedalBackground(int columns, int rows)
{
    return columns == pedalColumns ? pedalBackground(rows)
                                   : "twpedal_" + juce::String(columns) + "x" + juce::String(rows) + ".png";
}

int pedalColumnsFor(const std::vector<skinControl>& controls)
{
    int columns = pedalColumns;
    while (countRows(controls, columns) > pedalMaxRows && columns < (int) controls.size() * 2)
        ++columns;
    return columns;
}

juce::String rackBackground(int rows)
{
    return "twrack_" + juce::String(rows) + ".png";
}

juce::String pedalSkin(const juce::String& title, const std::vector<skinControl>& controls)
{
    juce::XmlElement root("jControlPanel");
    const int columns = pedalColumnsFor(controls);
    const int rows = countRows(controls, columns), width = pedalFaceWidth(columns);
    panelRoot(root,
              rows <= pedalMaxRows && columns <= pedalMaxColumns ? pedalBackground(columns, rows) : juce::String(),
              width, pedalHeight(rows), palette::panelBottom);
    // a long module name gets a smaller type rather than running past the pedal's edges
    int size = titleSize;
    while (size > 8 && estimatedWidth(title, size, true) > (double) (width - 2 * margin))
        --size;
    addLabel(root, title, width / 2, (headerHeight - size) / 2 - 1, size, palette::text, true);
    placeControls(root, controls, columns, margin, headerHeight + margin);
    const int footer = headerHeight + margin + rows * cellHeight;
    addLamp(root, "MODULE_ENABLE", (width - ledSize) / 2, footer);
    addButton(root, assets::footswitch, "MODULE_ENABLE", (width - footswitchSize) / 2, footer + ledSize + 4, true,
              bypassTips());
    return text(root);
}

juce::String rackSkin(const juce::String& title, const std::vector<skinControl>& controls)
{
    juce::XmlElement root("jControlPanel");
    const int rows = countRows(controls, rackColumns);
    panelRoot(root, rows <= rackMaxRows ? rackBackground(rows) : juce::String(), rackWidth, rackHeight(rows),
              palette::rackBottom);
    // the title block is 120 wide: a long name gets a smaller type, then a second line
    constexpr int block = 120 - 8;
    juce::StringArray lines { title };
    int size = fittedSize(title, titleSize, block, true);
    if (estimatedWidth(title, size, true) > block || size < titleSize - 3)
    {
        const int cut = title.substring(0, title.length() / 2 + 1).lastIndexOfChar(' ');
        const int at = cut > 0 ? cut : title.indexOfChar(title.length() / 2, ' ');
        if (at > 0)
        {
            lines = { title.substring(0, at), title.substring(at + 1) };
            size =
                juce::jmin(fittedSize(lines[0], titleSize, block, true), fittedSize(lines[1], titleSize, block, true));
        }
    }
    int y = margin;
    for (const auto& line : lines)
    {
        auto* l = root.createNewChildElement("jControlTextLabel");
        l->setAttribute("x", margin);
        l->setAttribute("y", y);
        l->setAttribute("cTopLabel", line);
        l->setAttribute("fLabelSize", size);
        l->setAttribute("colLabel", colour(palette::text));
        l->setAttribute("typeface", assets::typefaceBold);
        l->setAttribute("bUseInfo1", 1);
        y += size + 3;
    }
    const int below = y - margin - size - 3;   // the second line's height, if any
    addLamp(root, "MODULE_ENABLE", margin, margin + titleSize + 14 + below);
    addButton(root, assets::button, "MODULE_ENABLE", margin + ledSize + 8, margin + titleSize + 10 + below, true,
              bypassTips());
    placeControls(root, controls, rackColumns, margin + 120, margin);
    return text(root);
}

std::vector<std::pair<juce::String, juce::String>> guiSkins()
{
    const std::vector<stripButton> bank = {
        { "import_bank", "Import" }, { "export_bank", "Export" }, { "delete", "Delete" }, { "unfold", "Open" }
    };
    const std::vector<stripButton> bankReadOnly = { { "unfold", "Open" } };
    const std::vector<stripButton> preset = {
        { "load", "Load" }, { "export_preset", "Export" }, { "delete", "Delete" }, { "unfold", "Details" }
    };
    const std::vector<stripButton> presetReadOnly = { { "load", "Load" }, { "unfold", "Details" } };
    const std::vector<stripButton> recording = { { "quick compute", "Use" }, { "unfold", "Details" } };
    return {
        // as wide as the editor at scale 1
        { "titlegui.xml", titleBarSkin(false) },
        // the companion's: its page buttons and the preset field fill the top band
        { "TQ_titlegui.xml", titleBarSkin(true) },
        { "mixerio_panel_input.xml", inputMixerSkin() },
        { "mixerio_panel_output.xml", outputMixerSkin() },
        { "mixerio_panel_instrument_modeler.xml", instrumentModelerSkin() },
        { "presetmanager_panel.xml", buttonStrip("Presets", 640, {}, {}) },
        { "bankstrip.xml", browserRowSkin("bankname", bank,
                                          "Click the name again, a moment after the first click, to rename the bank. "
                                          "A double-click opens or closes it.") },
        { "bankstrip_loadonly.xml", browserRowSkin("bankname", bankReadOnly) },
        { "bankstrip_searchfilter.xml", browserRowSkin("bankname", bankReadOnly) },
        { "presetstrip.xml", browserRowSkin("presetname", preset,
                                            "Click the name again, a moment after the first click, to rename the "
                                            "preset. A double-click loads it.") },
        { "presetstrip_loadonly.xml", browserRowSkin("presetname", presetReadOnly) },
        { "presetstrip_salibrary.xml", browserRowSkin("presetname", recording) },
        { "gigpanel.xml", gigPanelSkin() },
    };
}

const std::vector<schematicBitmap>& schematicBitmaps()
{
    static const std::vector<schematicBitmap> table = {
        { "npn.png", "npn", 64, 96, false },
        { "pnp.png", "pnp", 64, 96, false },
        { "njf.png", "njf", 64, 96, false },
        { "diode_x.png", "diode", 32, 64, true },
        { "inductance.png", "inductance", 32, 96, false },
        { "inductance_X.png", "inductance", 32, 96, true },
        { "transformer.png", "transformer", 96, 96, false },
        { "diodebridge.png", "diodebridge", 96, 96, false },
        { "rectifier.png", "rectifier", 64, 64, false },
        { "sine.png", "sine", 64, 64, false },
        { "fixed_voltage.png", "fixed_voltage", 64, 64, false },
        { "tweak_parameter_transform.png", "tweak_parameter_transform", 48, 48, false },
        { "tweak_filter_2nd_icon.png", "tweak_filter_2nd", 48, 48, false },
        { "tweak_filter_1st_icon.png", "tweak_filter_1st", 48, 48, false },
        { "tweak_sourcecode.png", "tweak_sourcecode", 48, 48, false },
        // module archives take these from the GUI archive behind them
        { "exposed_value.png", "exposed_value", 48, 48, false },
        { "exposed_textreport.png", "exposed_textreport", 48, 48, false },
        { "module_input_puzzle.png", "module_input_puzzle", 48, 64, false },
        { "module_output_puzzle.png", "module_output_puzzle", 48, 64, false },
    };
    return table;
}

juce::StringArray fixedPictureNames()
{
    juce::StringArray names {
        // the chain strips of the editor
        "amp_back.png", "amp_back_shadow.png", "amp_back_highlight.png", "rack_left_rail.png", "rack_right_rail.png",
        "rack_back.png", "rack_back_shadow.png", "rack_rail_shadow.png", "rack_rail_highlight.png",
        "rack_back_highlight.png", "floor_760x630.jpg", "pedal_left_shadow.png", "pedal_right_shadow.png",
        "pedal_top_shadow.png", "pedal_bottom_shadow.png", "pedal_highlight.png", "pedalboard_left.png",
        "pedalboard_right.png", "pedalboard_tile.png", "pedalboard_b_tile.png", "pedalboard_shadow_left.png",
        "pedalboard_shadow_right.png", "pedalboard_shadow_tile.png", "caution-chock.png", "rug-highlight.png",
        "insertpedal_glow.png", "insertrack_glow.png", "ImageButton/ImageButton_add_device.png",
        "ImageButton/ImageButton_add_device_Light.png", "ImageButton/ImageButton_add_device_Hover.png",
        "ImageButton/ImageButton_add_device_Focused.png",
        // clones without a skin, the splash, the file selector, the sliders' and pickers' defaults
        "amp_skin_unknown.png", "stomp_skin_unknown.png", "Q6_splash.png", "open_fs.png",
        juce::String(assets::faderH) + "_E.h.filmstrip", juce::String(assets::faderV) + "_E.v.filmstrip",
        assets::speakerCone, assets::selectedDot,
        // the profiling wizard's rotary switch
        "DN58 2larger wider brighter_E.r.filmstrip",
        // the look-and-feel's tick boxes, the picker's last thumbnail, the companion's splash
        "SVG/ToggleButtonGreenOff.png", "SVG/ToggleButtonGreenOn.png", "select_micro_thumb.png", "TQ_splash.png",
        // the companion's wizard frame and cancel button
        "BelvotrixWizardBackground.png", "ImageButton/ImageButton_Cancel.png",
        "ImageButton/ImageButton_Cancel_Hover.png", "ImageButton/ImageButton_Cancel_Focused.png"
    };
    for (const auto& b : schematicBitmaps())
        names.add(b.file);
    return names;
}

juce::StringArray picturesNamedBy(const juce::XmlElement& skin)
{
    juce::StringArray names;
    if (skin.hasTagName("jControlPanel") && skin.getStringAttribute("background").isNotEmpty())
        names.add(skin.getStringAttribute("background"));
    for (const auto* e : skin.getChildIterator())
    {
        const auto strip = e->getStringAttribute("filmstrip_p");
        if (e->hasTagName("jControlFilmstrip"))
            names.add(strip + "_E.r.filmstrip");
        else if (e->hasTagName("jControlButton"))
            names.add(strip + "_E.b.filmstrip");
        else if (e->hasTagName("jControlLED"))
        {
            names.add(e->getStringAttribute("bg"));
            names.add(e->getStringAttribute("bg").replace("led_", "ledbg_"));
        }
        else if (e->hasTagName("jControlCab"))
        {
            names.add(assets::speakerCone);
            names.add(assets::selectedDot);
        }
        names.addArray(picturesNamedBy(*e));
    }
    names.removeDuplicates(false);
    return names;
}

juce::StringArray typefacesNamedBy(const juce::XmlElement& skin)
{
    juce::StringArray names;
    for (const auto* e : skin.getChildIterator())
    {
        if (e->hasAttribute("typeface"))
            names.add(e->getStringAttribute("typeface") + ".ctf");
        names.addArray(typefacesNamedBy(*e));
    }
    names.removeDuplicates(false);
    return names;
}
}   // namespace twskin
