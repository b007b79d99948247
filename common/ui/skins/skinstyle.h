#pragma once
// The one visual language of the drawn skins: palette, spacing, the names of the baked
// pictures and the layout rules that place a module's controls. The asset baker draws
// from these values and the skin writers place controls by them, so both always agree.
#include <juce_core/juce_core.h>
#include <cstdint>
#include <vector>

namespace twskin
{
// ---------------------------------------------------------------- palette (ARGB)
namespace palette
{
constexpr uint32_t panelTop = 0xff34373d;      // panel gradient, top
constexpr uint32_t panelBottom = 0xff212327;   // panel gradient, bottom
constexpr uint32_t rackTop = 0xff2b2e33;
constexpr uint32_t rackBottom = 0xff1b1c1f;
constexpr uint32_t header = 0xff17181b;      // title strip
constexpr uint32_t edge = 0xff0c0d0e;        // outlines and bevel shadows
constexpr uint32_t bevel = 0xff4a4e55;       // bevel highlight
constexpr uint32_t text = 0xffe8e8ea;        // titles and labels
constexpr uint32_t textDim = 0xffa9acb2;     // secondary labels
constexpr uint32_t accent = 0xffe89a2c;      // pointers, lit parts
constexpr uint32_t accentDim = 0xff5a3d16;   // unlit accent
constexpr uint32_t knobCap = 0xff5c6068;
constexpr uint32_t knobCapDark = 0xff2c2e33;
constexpr uint32_t meterLow = 0xff3fbf5f;
constexpr uint32_t meterHigh = 0xffe0443c;
constexpr uint32_t screw = 0xff8a8e96;
}   // namespace palette

// ---------------------------------------------------------------- picture names
namespace assets
{
// filmstrip bases (the controls add the column letter and the strip ending)
inline const char* const knob = "twknob";                // twknob_E.r.filmstrip
inline const char* const knobSmall = "twknob_small";     // twknob_small_E.r.filmstrip
inline const char* const toggle = "twtoggle";            // twtoggle_E.b.filmstrip, 2 frames
inline const char* const button = "twbutton";            // twbutton_E.b.filmstrip, 3 frames
inline const char* const footswitch = "twfootswitch";    // twfootswitch_E.b.filmstrip, 3 frames
inline const char* const faderH = "horizdefaultfader";   // the sliders' default strips
inline const char* const faderV = "vertdefaultfader";
inline const char* const meter = "twmeter";     // twmeter_min.png, twmeter_max.png
inline const char* const needle = "twneedle";   // twneedle_0.png .. twneedle_4.png
inline const char* const led = "led_tw.png";    // and its backing ledbg_tw.png
inline const char* const ledBacking = "ledbg_tw.png";
inline const char* const speakerCone = "generic_speaker_cone.png";
inline const char* const selectedDot = "selected_dot.png";
inline const char* const typefaceRegular = "Inter Regular";
inline const char* const typefaceBold = "Inter Bold";
}   // namespace assets

// ---------------------------------------------------------------- sizes at GUI scale 1
// Frame sizes stay at or below 63 pixels so that the GUIx4 variants fit the one-byte
// frame width and height of a filmstrip header.
constexpr int knobSize = 48;
constexpr int knobSmallSize = 36;
constexpr int knobFrames = 64;
constexpr int toggleWidth = 28, toggleHeight = 40;
constexpr int buttonWidth = 60, buttonHeight = 22;
constexpr int footswitchSize = 44;
constexpr int faderWidth = 24, faderHeight = 40, faderFrames = 16;
constexpr int ledSize = 14;
constexpr int meterWidth = 120, meterHeight = 10;
constexpr int needleWidth = 120, needleHeight = 90;
constexpr int coneSize = 96, dotSize = 12;
constexpr int variantScales[] = { 2, 3, 4 };   // drawn as GUIx2, GUIx3, GUIx4

// ---------------------------------------------------------------- spacing
constexpr int margin = 12;         // panel edge to the first control
constexpr int headerHeight = 32;   // title strip
constexpr int cellWidth = 76;      // one control column
constexpr int cellHeight = 78;     // one control row: the control and its label
constexpr int labelSize = 11;      // label font height
constexpr int titleSize = 15;
constexpr int footerHeight = 64;   // pedal: the lamp and the footswitch

// Pedal (stomp) panels: two columns, as many rows as the controls need up to the rows the
// pedal board shows whole; a face with more controls takes more columns, since the board
// scrolls only sideways. Three rows fit below the board's pedal row at 1x and at 1.5x on a
// 1080-line screen (the editor's height is cut to the screen there).
constexpr int pedalColumns = 2;       // the narrowest face
constexpr int pedalMaxRows = 3;       // the most rows a face has
constexpr int pedalMaxColumns = 11;   // the widest face with a baked background (11Kraftkugel)
constexpr int pedalFaceWidth(int columns)
{
    return 2 * margin + columns * cellWidth;
}
constexpr int pedalWidth = pedalFaceWidth(pedalColumns);
constexpr int pedalHeight(int rows)
{
    return headerHeight + margin + rows * cellHeight + footerHeight;
}
// Rack panels: one wide strip with up to eight columns a row.
constexpr int rackColumns = 8;
constexpr int rackMaxRows = 3;
constexpr int rackWidth = 2 * margin + 120 + rackColumns * cellWidth;   // 120: the title and lamp block
constexpr int rackHeight(int rows)
{
    return margin + rows * cellHeight + margin;
}
juce::String pedalBackground(int rows);                // "twpedal_<rows>.png", two columns wide
juce::String pedalBackground(int columns, int rows);   // "twpedal_<columns>x<rows>.png" when wider
juce::String rackBackground(int rows);                 // "twrack_<rows>.png"

// ---------------------------------------------------------------- module skins
// One control of a module as its skin shows it.
struct skinControl
{
    enum kind
    {
        knob,         // continuous value
        toggle,       // integer 0 / 1
        cabinet,      // a cabinet name, shown with its picture
        microphone,   // a microphone name
        clone,        // the clone a clone player plays: its name, a click opens the clone browser
        command,      // a push button that sends its name to the view
        readout,      // a text the view answers for its name
        lamp,         // lit while the view's value of its name is 1
        selector      // integer min..max, a stepped knob showing each value's name
    };
    juce::String mapName;
    kind type = knob;
    double min = 0.0, max = 1.0, initial = 0.5;
    // a cabinet picker's recording position (an index), chosen on the picture's dots
    juce::String positionMapName = {};
    // What the tooltip shows: the value in `unit` over shownMin..shownMax (the control's own
    // range when both are equal), a selector's value names (value i is names[i - min]).
    juce::String unit = {};
    double shownMin = 0.0, shownMax = 0.0;
    juce::StringArray names = {};
};

// The pictures that the editor, its strips and dialogs load by a fixed name from the GUI
// archive (besides those the skins name); the baker draws each of them.
juce::StringArray fixedPictureNames();
// The circuit editor's schematic bitmaps: file name, drawing, size at scale 1, hidden variant.
struct schematicBitmap
{
    const char *file, *symbol;
    int width, height;
    bool hidden;
};
const std::vector<schematicBitmap>& schematicBitmaps();

// The pedal ("gui_pedal.xml") and rack ("gui_rack.xml") skins of a module: its title,
// the lamp and switch bound to "MODULE_ENABLE", and every control in a grid.
juce::String pedalSkin(const juce::String& title, const std::vector<skinControl>& controls);
// The columns of a module's pedal face: the fewest (at least two) that hold its controls
// in at most pedalMaxRows rows.
int pedalColumnsFor(const std::vector<skinControl>& controls);
juce::String rackSkin(const juce::String& title, const std::vector<skinControl>& controls);

// The GUI archive's own skins (title bar, mixer panels, browser strips, option pages):
// entry name and text.
std::vector<std::pair<juce::String, juce::String>> guiSkins();

// Every picture or filmstrip a skin names, and every typeface file its labels need
// (as archive entry names), for checking an archive chain against its skins.
juce::StringArray picturesNamedBy(const juce::XmlElement& skin);
juce::StringArray typefacesNamedBy(const juce::XmlElement& skin);
}   // namespace twskin
