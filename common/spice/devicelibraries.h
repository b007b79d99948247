#pragma once
#include <juce_core/juce_core.h>
#include <vector>

// The built-in catalogues that netlist texts leave open: diode models, potentiometer
// tapers and the device models (tubes, op-amps, a buffer) that replace X lines.
// All three are process-wide, built once and never changed afterwards.

struct diodeModel
{
    juce::String displayName;
    juce::String key;
    juce::String modelLine;             // as listed and shown
};

// First entry whose key equals the key ignoring case; null when none.
const diodeModel* findDiodeModel(const juce::String& key);
// Entry 0..3, null otherwise.
const diodeModel* getDiodeModel(int index);
int getDiodeModelCount();

// The model line as the simulator gets it: parameters whose value is not a number
// (maker and type words) are left out, every numeric parameter is kept.
juce::String simulatorDiodeModelLine(const diodeModel& model);

// The small-signal resistance (ohms) of a diode of this ".model" line (IS, N and RS, the
// simulator's defaults where the line has none) at a forward voltage across its junction
// and series resistance; NaN when the line is no diode model.
double diodeSmallSignalResistance(const juce::String& modelLine, double volts);

// The curve of one potentiometer taper: a natural cubic spline through a few points
// (x wiper position, y resistance fraction). Segment i covers knot i <= x < knot i+1 and
// evaluates ((a3 d + a2) d + a1) d + a0 with d = x - knot i; outside the knots the end
// cubics continue. Evaluation changes nothing, so any thread may read a built curve.
class tapercurve
{
public:
    static constexpr int capacity = 256;

    void clearPoints() noexcept { count = 0; }
    // Skips a point whose x lies within |x| * 1e-8 of a stored one; at most 255 points.
    void addPoint(double x, double y) noexcept;
    void fit();
    double evaluate(double x) const noexcept;

    int getCount() const noexcept { return count; }

private:
    int count = 0;
    double pointX[capacity] {};
    double pointY[capacity] {};
    double knots[capacity] {};
    double coefficients[capacity][4] {};
};

// The taper curves of potentiometers, one per type 1..39 (slot 0 unused).
class taperCache
{
public:
    static constexpr int numSlots = 40;
    using curve = tapercurve;

    // Type 0 is type 1; a type outside the slots is clamped to the last slot.
    static const curve& get(int type);
    // Evaluates a taper at a wiper position, clamped to [0, 1].
    static double evaluate(int type, double position);

private:
    struct slot
    {
        curve table;
        unsigned char type = 0;
    };
    taperCache();
    static taperCache& instance();
    static void build(slot& s, int type);
    slot slots[numSlots];
};

struct tubeModel
{
    juce::String name;
    juce::String category;              // "triode", "tetrode", "misc", "opamp"
    juce::String form;                  // "dc" or "pz"
    juce::String description;
    juce::String baseName;
    juce::StringArray ports;
    juce::StringArray lines;
    juce::StringPairArray properties;   // keys ignore case
};

class tubeModelLibrary
{
public:
    // Fills the library once per process; later calls return at once. Thread-safe.
    static void build();

    static int size();
    static const tubeModel* getEntry(int index);
    // First entry whose name and form equal the given ones, ignoring case.
    static const tubeModel* find(const juce::String& name, const juce::String& form);
    // First entry of that name (ignoring case) in any form.
    static bool knows(const juce::String& name);
    static const tubeModel* findByBaseName(const juce::String& name);
    static juce::String descriptionOf(const juce::String& name);
    static juce::String baseNameOf(const juce::String& name);
    // Numeric value of a property of the first entry with that base name that has the key.
    static double getProperty(const juce::String& baseName, const juce::String& key, double defaultValue);
    // Properties of every entry with that base name in library order, later ones winning.
    static juce::StringPairArray collectProperties(const juce::String& baseName);

private:
    static std::vector<tubeModel>& entries();
};
