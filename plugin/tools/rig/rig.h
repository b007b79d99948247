#pragma once
// The default rig of the shared data folder: amplifier modules, a cabinet module,
// the cabinet and microphone content it plays, and the factory bank. Everything is
// computed here at build time from tables and models, nothing is copied in.
#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace rig
{
// One circuit of a module's network. The lists are blank-separated "key=value" words:
// the pins and their nets, the circuit parameters that module controls drive, the
// circuit's default settings and its network attributes (bIsOversampled, ...). A default
// that is not a number is text, with "_" standing for a blank ("cab_name=4x12_Closed").
struct circuitEntry
{
    juce::String type;
    juce::String nodes;
    juce::String controls = {};
    juce::String defaults = {};
    juce::String attributes = {};
    juce::String transforms = {};   // "parameter=expression in x": a control position to the parameter's unit
};

// A module control tied to a host automation type (index into the host's list).
struct automationEntry
{
    juce::String control;
    int type;
};

// A control on the module's face, declared once: the circuit parameter it drives, its kind,
// and the range the parameter receives in its own unit (after the circuit's transformation:
// with one, the control runs 0..1 and min/max are the expression's values at 0 and 1).
// A selector's values run min, min+1, .. max, named in order by `names`.
struct faceControl
{
    enum kind
    {
        knob,
        toggle,
        selector,
        cabinet,
        microphone,
        clone
    };
    juce::String parameter;   // the circuit parameter
    juce::String control;     // the module control (map name) and its label
    kind type = knob;
    double min = 0.0, max = 1.0;
    juce::String unit = {};         // "dB", "Hz", "ms", "%", "s", "x", "" (plain number)
    juce::StringArray names = {};   // a selector's value names
    int circuit = 0;                // index into the module's circuits
    // what the model makes of the knob's min..max, in `unit`, where that is a fixed line (a
    // decay knob that sets a time); both 0: the knob's own range
    double shownMin = 0.0, shownMax = 0.0;
};

// A model parameter that has no control on the unit's panel: set by the default state only.
struct internalParameter
{
    juce::String parameter, reason;
    int circuit = 0;
};

struct moduleDefinition
{
    juce::String file;   // relative to the modules folder
    // categories: the module's group ("Boosts", "Amps", "Cabinets"), its type in meta.xml;
    // the picker categories follow from it (pickerCategories).
    juce::String uuid, name, categories, description;
    juce::StringPairArray meta;           // further meta.xml attributes
    std::vector<circuitEntry> circuits;   // between the module input (net "in") and output (net "out")
    std::vector<automationEntry> automation;
    int channels = 1;   // 2: the module's default state works on both channels
    // Controls the module's view answers itself, after those of the circuits: blank-separated
    // "command=NAME" (a push button), "readout=NAME" (a text) and "lamp=NAME" (lit at 1) words.
    juce::String viewControls = {};
    // Further text entries of the archive (name, text), such as a circuit's C program.
    std::vector<std::pair<juce::String, juce::String>> files = {};
    // The face, in order; a declared control joins its circuit's parameter map. Every model
    // parameter is either here or in `internal`.
    std::vector<faceControl> face = {};
    std::vector<internalParameter> internal = {};
};

// A table row with its face and internal parameters (the rows are aggregates that leave out
// the trailing fields a module does not use).
inline moduleDefinition withFace(moduleDefinition m, std::vector<faceControl> face,
                                 std::vector<internalParameter> internal = {})
{
    m.face = std::move(face);
    m.internal = std::move(internal);
    return m;
}

// The face declarations of the tables below: a knob over its parameter's range in its unit, a
// two-state switch, and a selector whose values 0, 1, .. are named in order.
inline faceControl faceKnob(const char* parameter, const char* control, double min, double max, const char* unit = "",
                            int circuit = 0)
{
    return { parameter, control, faceControl::knob, min, max, unit, {}, circuit };
}
// A knob whose model turns its min..max into shownMin..shownMax of a unit along a line.
inline faceControl faceKnobShown(const char* parameter, const char* control, double min, double max, const char* unit,
                                 double shownMin, double shownMax)
{
    return { parameter, control, faceControl::knob, min, max, unit, {}, 0, shownMin, shownMax };
}
// The knob row of that name among a core's rows (name, label, range and unit declared beside
// the core). A name no row has stops the tool: a face out of step with its core is not written.
template <typename Rows>
const auto& knobRowNamed(const Rows& rows, const char* name)
{
    const auto row =
        std::find_if(std::begin(rows), std::end(rows), [&](const auto& r) { return juce::String(r.name) == name; });
    if (row == std::end(rows))
        throw std::logic_error(std::string("no knob row for ") + name);
    return *row;
}
// A knob over its row's range in its unit (from the top down when the row is reversed), with its
// row's label.
template <typename Rows>
faceControl faceKnobOf(const Rows& rows, const char* name)
{
    const auto& row = knobRowNamed(rows, name);
    return row.reversed ? faceKnob(row.name, row.label, row.maxValue, row.minValue, row.unit)
                        : faceKnob(row.name, row.label, row.minValue, row.maxValue, row.unit);
}
// The knobs of a core's rows, in the order the face shows them.
template <typename Rows>
std::vector<faceControl> faceKnobsOf(const Rows& rows, std::initializer_list<const char*> names)
{
    std::vector<faceControl> face;
    for (const char* n : names)
        face.push_back(faceKnobOf(rows, n));
    return face;
}
inline faceControl faceSwitch(const char* parameter, const char* control, int circuit = 0)
{
    return { parameter, control, faceControl::toggle, 0, 1, "", {}, circuit };
}
inline faceControl faceSelector(const char* parameter, const char* control, const juce::StringArray& names,
                                int circuit = 0)
{
    return { parameter, control, faceControl::selector, 0, (double) names.size() - 1, "", names, circuit };
}
// A switch and a selector with their row's label.
template <typename Rows>
faceControl faceSwitchOf(const Rows& rows, const char* name)
{
    return faceSwitch(name, knobRowNamed(rows, name).label);
}
template <typename Rows>
faceControl faceSelectorOf(const Rows& rows, const char* name, const juce::StringArray& names)
{
    return faceSelector(name, knobRowNamed(rows, name).label, names);
}

// The module's default state: one "circuit" child per circuit with defaults, and
// the automation map.
juce::ValueTree defaultState(const moduleDefinition& m);
// The sub-chain categories ("Pedals", "Amps", "Speakers", "Effects") of a module group.
juce::String pickerCategories(const juce::String& group);
bool writeModule(const juce::File& modulesFolder, const moduleDefinition& m);

// Host automation types (their index in the host's fixed list).
enum automationType
{
    ampGain = 0,
    ampBass = 1,
    ampMid = 2,
    ampTreble = 3,
    ampVolume = 4
};

// ---------------------------------------------------------------- amplifiers
// Every amp module plays this far below the level its trims bring it to (the rig amps' and the
// Moldaven models' alike): clean amps at their defaults played a -3 dBFS-peak DI into the output
// limiter. The factory presets make it up after the cabinet, so they keep their level.
constexpr double ampHeadroomDb = 4.0;
struct ampSound
{
    juce::String uuid, name, style;   // style: "clean", "crunch", "lead", "high gain", "bass"
    juce::String cabinet, microphone;
    double drivenMasterDb = 0.0;   // master change for the presets that drive the amp harder
};
std::vector<moduleDefinition> ampModules();
std::vector<ampSound> ampSounds();

// ---------------------------------------------------------------- cabinets
extern const char* const cabinetModuleUuid;
// The cabinet circuit scales each response to one fixed RMS, which leaves a guitar's mid band
// this far below unity; the Cabinet module makes it up after the circuit, so an amp plays at
// line level with or without its cabinet (the amps' trims are set against it).
constexpr double cabinetMakeUpDb = 15.5;
std::vector<juce::String> cabinetNames();
std::vector<juce::String> microphoneNames();
moduleDefinition cabinetModule();
// cabs/ and mikes/ below the content root; false with a message on stderr.
bool writeCabinetContent(const juce::File& contentRoot);

// ---------------------------------------------------------------- factory bank
bool writeFactoryBank(const juce::File& packedBanksFolder, const juce::File& modulesFolder);

// ---------------------------------------------------------------- first start
// Files a fresh install starts from, written only when missing (the program keeps them
// up to date from then on): the live preset, the first factory preset (an amp with its
// cabinet) so the first start plays; and the KYP tuning file with the values the engine
// uses without one, so profiling starts without a complaint.
bool writeStartFiles(const juce::File& sharedFolder, const juce::File& modulesFolder, const juce::String& prefix);
}   // namespace rig
