/*
 * Shapes, clips or filters a signal in six small circuits, and builds the registry record of each.
 * Stored parameters are first turned into working values such as limits, filter designs or a curve
 * table, and the process functions then use only those. A sample goes from the first input through
 * the circuit's arithmetic in T and leaves as float on the first output; mono reads the left side
 * and writes the result to both. Changes to working values during playback are made under the
 * processing lock, so the sample loop does not meet a half-updated set.
 */
#include "common/circuits/compensators.h"
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/crt_rand.h"
#include "common/circuits/signal_conditioning.h"
#include <algorithm>
#include <cmath>

namespace
{
template <typename T>
double readDouble(jcCircuit<T>& c, const char* name)
{
    return static_cast<double>(c.getParameterTransformed(name));
}

// Limits v to [lo, hi]; below lo, or not a number, gives lo.
double limitTo(double v, double lo, double hi)
{
    // Negated on purpose: a comparison with NaN is false, so a plain v < lo would let NaN pass,
    // and std::min would then return it.
    if (! (v >= lo))
        return lo;
    return std::min(v, hi);
}

// The process functions are bound to C at compile time, so C must be the class whose own
// processMono and processStereo are to run. That is why log_compensator has its own
// getProcessFunction.
template <typename C>
processFunction pickProcess(C* c, bool mono)
{
    return mono ? makeProcessFunction<C, &C::processMono>(c) : makeProcessFunction<C, &C::processStereo>(c);
}
} // namespace

// ---------------------------------------------------------------- atan / log

template <typename T>
atan_compensator<T>::atan_compensator(const juce::String& typeName, int id, juce::ValueTree parameters,
                                      jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->inputs[0].name = "InA";
    this->outputs[0].name = "OutA";
}

template <typename T>
void atan_compensator<T>::declareParameters()
{
    this->storeParameter("m_fAmount", 1.0, false);
}

template <typename T>
void atan_compensator<T>::updateFromParameters()
{
    // The lower limit keeps the division below finite: an amount of 0 becomes 0.001 and gives a
    // reciprocal of about 1000.
    amount = static_cast<T>(limitTo(readDouble(*this, "m_fAmount"), 0.001, 1000.0));
    reciprocal = T(1) / amount;
}

template <typename T>
bool atan_compensator<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    // The value argument is ignored and the stored parameter is read back, so it must be stored
    // before this call. The lock keeps amount and reciprocal a matching pair for the sample loop.
    this->underLock([&] {
        if (name == "m_fAmount")
            updateFromParameters();
    });
    return false;
}

template <typename T>
processFunction atan_compensator<T>::getProcessFunction(bool mono)
{
    return pickProcess(this, mono);
}

template <typename T>
void atan_compensator<T>::processMono()
{
    const float y = static_cast<float>(shape(static_cast<T>(this->inputs[0].left())));
    this->outputs[0].set(y, y);
}

template <typename T>
void atan_compensator<T>::processStereo()
{
    this->outputs[0].set(static_cast<float>(shape(static_cast<T>(this->inputs[0].left()))),
                         static_cast<float>(shape(static_cast<T>(this->inputs[0].right()))));
}

// Computes sign(x) * ln(1 + amount * |x|) / amount, a curve symmetric about zero. With amount 1,
// an input of 1 gives 0.693 and -1 gives -0.693. Dividing by amount keeps the slope at 1 for very
// small inputs, whatever the amount. The logarithm's argument is never below 1 for a numeric
// input, so the result keeps the sign of x.
template <typename T>
T log_compensator<T>::shape(T x) const noexcept
{
    const double s = x >= T(0) ? 1.0 : -1.0;
    // float: the argument is formed in single precision, the logarithm and products in double
    const T inner = T(1) + this->amount * std::abs(x);
    return static_cast<T>(s * std::log(static_cast<double>(inner)) * static_cast<double>(this->reciprocal));
}

template <typename T>
processFunction log_compensator<T>::getProcessFunction(bool mono)
{
    return pickProcess(this, mono);
}

template <typename T>
void log_compensator<T>::processMono()
{
    const float y = static_cast<float>(shape(static_cast<T>(this->inputs[0].left())));
    this->outputs[0].set(y, y);
}

template <typename T>
void log_compensator<T>::processStereo()
{
    this->outputs[0].set(static_cast<float>(shape(static_cast<T>(this->inputs[0].left()))),
                         static_cast<float>(shape(static_cast<T>(this->inputs[0].right()))));
}

// ---------------------------------------------------------------- vpp

template <typename T>
vpp_compensator<T>::vpp_compensator(const juce::String& typeName, int id, juce::ValueTree parameters,
                                    jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->inputs[0].name = "InA";
    this->outputs[0].name = "OutA";
}

template <typename T>
void vpp_compensator<T>::declareParameters()
{
    this->storeParameter("fVPP", 9.0, false);
}

template <typename T>
void vpp_compensator<T>::updateFromParameters()
{
    // The parameter is the full span between the two limits: 9 gives an upper limit of 4.5 and a
    // lower one of -4.5. Negative or NaN values count as 0, which puts both limits at zero.
    const double v = limitTo(readDouble(*this, "fVPP"), 0.0, 1000.0);
    upper = static_cast<T>(std::abs(v * 0.5));
    lower = -upper;
}

template <typename T>
bool vpp_compensator<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    // Both limits move under one lock, so no sample is clipped between a new upper and an old
    // lower limit.
    this->underLock([&] {
        if (name == "fVPP")
            updateFromParameters();
    });
    return false;
}

template <typename T>
processFunction vpp_compensator<T>::getProcessFunction(bool mono)
{
    return pickProcess(this, mono);
}

template <typename T>
void vpp_compensator<T>::processMono()
{
    const float y = static_cast<float>(clip(static_cast<T>(this->inputs[0].left())));
    this->outputs[0].set(y, y);
}

template <typename T>
void vpp_compensator<T>::processStereo()
{
    this->outputs[0].set(static_cast<float>(clip(static_cast<T>(this->inputs[0].left()))),
                         static_cast<float>(clip(static_cast<T>(this->inputs[0].right()))));
}

// ---------------------------------------------------------------- pickup

template <typename T>
pickup_compensator<T>::pickup_compensator(const juce::String& typeName, int id, juce::ValueTree parameters,
                                          jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->inputs[0].name = "InA";
    this->outputs[0].name = "OutA";
}

template <typename T>
void pickup_compensator<T>::declareParameters()
{
    // Drawn for every instance, even when the network file sets the values.
    const int upDraw = crt::rand();
    // For a draw of 0 or more this gives a whole number from 5500 to 8499, used as the filter
    // frequency. The line for "bnd" gives 0.65 to 0.74 in steps of 0.01. Swapping the two draws
    // would give other values from the same random sequence.
    this->storeParameter("up", static_cast<double>(upDraw % 3000 + 5500), false);
    const int bandDraw = crt::rand();
    this->storeParameter("bnd", (bandDraw % 10) * 0.01 + 0.65, false);
    this->storeParameter("db", 0.0, false);
}

template <typename T>
void pickup_compensator<T>::updateFromParameters()
{
    const double band = readDouble(*this, "bnd");
    const double up = readDouble(*this, "up");
    // "up" is the frequency and "bnd" the q of the low-pass. setLowPass takes no output gain, so
    // the gain is compared and set separately below, with a second design only when it differs.
    filter.setLowPass(this->sampleRate, up, band);
    const double db = readDouble(*this, "db");
    if (db != filter.outputGainDb)
    {
        filter.outputGainDb = db;
        filter.design();
    }
}

template <typename T>
bool pickup_compensator<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    // Each name touches its own filter field, and an unchanged value costs no new design. The
    // sample rate is not passed on here; a new rate reaches the filter through
    // updateFromParameters.
    this->underLock([&] {
        if (name == "up")
        {
            const double v = readDouble(*this, "up");
            if (v != filter.frequency)
            {
                filter.frequency = v;
                filter.design();
            }
        }
        else if (name == "bnd")
        {
            const double v = readDouble(*this, "bnd");
            if (v != filter.q)
            {
                filter.q = v;
                filter.design();
            }
        }
        else if (name == "db")
        {
            const double v = readDouble(*this, "db");
            if (v != filter.outputGainDb)
            {
                filter.outputGainDb = v;
                filter.design();
            }
        }
    });
    return false;
}

template <typename T>
void pickup_compensator<T>::resetState()
{
    filter.clearHistory();
}

template <typename T>
processFunction pickup_compensator<T>::getProcessFunction(bool mono)
{
    return pickProcess(this, mono);
}

template <typename T>
void pickup_compensator<T>::processMono()
{
    // Mono uses filter channel 0 alone, while stereo gives the right side channel 1, so that the
    // two sides do not mix their histories.
    const float y = static_cast<float>(filter.processSample(static_cast<T>(this->inputs[0].left()), 0));
    this->outputs[0].set(y, y);
}

template <typename T>
void pickup_compensator<T>::processStereo()
{
    this->outputs[0].set(static_cast<float>(filter.processSample(static_cast<T>(this->inputs[0].left()), 0)),
                         static_cast<float>(filter.processSample(static_cast<T>(this->inputs[0].right()), 1)));
}

// ---------------------------------------------------------------- J

template <typename T>
j_compensator<T>::j_compensator(const juce::String& typeName, int id, juce::ValueTree parameters,
                                jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

template <typename T>
void j_compensator<T>::declareParameters()
{
    this->storeParameter("fRange", 2.0, false);
    this->storeParameter("fMiddle", 0.66, false);
    this->storeParameter("fGain", -5.0, false);
    this->storeParameter("fLowerKnee", 0.5, false);
    this->storeParameter("fLsHz", 80.0, false);
    this->storeParameter("fLsDb", 0.0, false);
    this->storeParameter("fLpHz", 15000.0, false);
    this->storeParameter("fHpHz", 10, false);
}

// The shelf, low-pass and high-pass parameters are read here and nowhere else in these methods.
// parameterChanged answers only to the names of the curve's set, so a new "fLsHz", for instance,
// takes effect the next time this runs. The curve does not depend on the rate and is not rebuilt
// here.
template <typename T>
void j_compensator<T>::prepareAtSampleRate()
{
    const double rate = this->sampleRate;
    shelf.setLowShelf(rate, readDouble(*this, "fLsHz"), readDouble(*this, "fLsDb"), 0.5);
    lowPass.setLowPass(rate, readDouble(*this, "fLpHz"), 0.5);
    highPass.setHighPass(rate, readDouble(*this, "fHpHz"), 0.5);
}

// Fills p with 43 output values for inputs from -2.1 to 2.1 in steps of 0.1. The start is a
// straight line limited to -1 and 1; its lower half is then rounded by a moving average whose
// width grows with knee, while the upper half keeps its hard corner. The result is therefore not
// symmetric.
template <typename T>
void j_compensator<T>::kneeCurve(double knee, float p[43])
{
    // A negative knee would leave the averaging window empty.
    if (! (knee >= 0.0))
        knee = 0.0;

    // The unrounded line: index 21 is input 0, indices 12 to 30 run from -0.9 to 0.9, and the ends
    // are held at -1 and 1.
    float t[43];
    for (int i = 0; i < 43; ++i)
        t[i] = i < 12 ? -1.0f : i > 30 ? 1.0f : static_cast<float>((i - 21) * 0.1);

    // Half the width of the averaging window, in table steps: a knee of 0.5 gives 3.5.
    const double u = 7.0 * knee;
    for (int j = 0; j <= 21; ++j)
    {
        // Share of the average in the blend: 1 up to j = 10, 20/21 at j = 11, then falling evenly
        // to 0 at j = 21. The rounding thus fades out towards the centre and leaves no jump where
        // the untouched upper half begins.
        const double c = std::min((42.0 - 2.0 * j) / 21.0, 1.0);
        // The window runs from lo up to but not including hi. For j = 11 and u = 3.5 it covers
        // indices 8 to 14, whose mean is -6.4 / 7 = -0.914; the blend then turns the hard -1 into
        // about -0.918.
        const double loValue = std::trunc(j - u + 1.0);
        const double hiValue = std::trunc(j + u + 1.0);
        // The bounds are limited while still double, because converting a double outside the int
        // range is undefined. A huge knee simply averages the whole table.
        const int lo = loValue < 0.0 ? 0 : static_cast<int>(std::min(loValue, 43.0));
        const int hi = (hiValue > 43.0 || hiValue < 0.0) ? 43 : static_cast<int>(hiValue);
        float mean;
        // A knee of 0 puts both bounds at j + 1. The window is then empty, and the single value
        // t[j + 1] stands in for the mean, which avoids a division by zero.
        if (lo >= hi)
            mean = lo >= 43 ? t[42] : t[lo];
        else
        {
            float sum = 0.0f;
            for (int i = lo; i < hi; ++i)
                sum += t[i];
            mean = sum / static_cast<float>(hi - lo);
        }
        p[j] = static_cast<float>((1.0 - c) * t[j] + c * mean);
        // At j = 21 this writes the same element as the line above and wins, so the centre is
        // exactly t[21], which is 0.
        p[42 - j] = t[42 - j];
    }
}

template <typename T>
void j_compensator<T>::rebuildCurve()
{
    const double middle = readDouble(*this, "fMiddle");
    // A gain that is not a number becomes -100, the lower limit, so NaN never reaches the spline.
    const double gain = limitTo(readDouble(*this, "fGain"), -100.0, 100.0);
    const double knee = readDouble(*this, "fLowerKnee");

    float p[43];
    kneeCurve(knee, p);

    // Fitted outside the processing lock; the copy under it reuses the table's storage.
    alut<T, 50> fresh;
    // Moves the whole curve along the input axis: a middle of 0.5 leaves it centred, and 0.66
    // shifts it by 0.32. The points handed to the table then run from -1.78 to 2.42, with the zero
    // output at 0.32.
    const double centre = 2.0 * middle - 1.0;
    for (int i = 0; i < 43; ++i)
        fresh.addPoint((i - 21) * 0.1 + centre, p[i]);
    fresh.buildSpline(decltype(fresh)::extendLinear | decltype(fresh)::akima | decltype(fresh)::rescaleInput,
                      static_cast<float>(gain));
    // The lock is held for the copy alone, so the slow fit does not hold up the sample loop, which
    // sees either the old table or the complete new one.
    this->underLock([&] { curve = fresh; });
}

template <typename T>
void j_compensator<T>::updateFromParameters()
{
    // No lock is taken here or in parameterChanged, unlike in the other circuits, because
    // rebuildCurve takes it itself around the copy. Wrapping the call in underLock would put the
    // spline fit back inside the lock.
    rebuildCurve();
}

template <typename T>
bool j_compensator<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    // "fRange" is part of the set although the curve does not use it
    if (name == "fRange" || name == "fMiddle" || name == "fGain" || name == "fLowerKnee")
        rebuildCurve();
    return false;
}

template <typename T>
void j_compensator<T>::resetState()
{
    shelf.clearHistory();
    lowPass.clearHistory();
    highPass.clearHistory();
}

template <typename T>
processFunction j_compensator<T>::getProcessFunction(bool mono)
{
    return pickProcess(this, mono);
}

template <typename T>
void j_compensator<T>::processMono()
{
    const float y = static_cast<float>(step(static_cast<T>(this->inputs[0].left()), 0));
    this->outputs[0].set(y, y);
}

template <typename T>
void j_compensator<T>::processStereo()
{
    this->outputs[0].set(static_cast<float>(step(static_cast<T>(this->inputs[0].left()), 0)),
                         static_cast<float>(step(static_cast<T>(this->inputs[0].right()), 1)));
}

// ---------------------------------------------------------------- solid-state power amp

template <typename T>
solidstate_poweramp<T>::solidstate_poweramp(const juce::String& typeName, int id, juce::ValueTree parameters,
                                            jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

template <typename T>
void solidstate_poweramp<T>::declareParameters()
{
    this->storeParameter("fWatts", 500.0, false);
    this->storeParameter("fHpHz", 10.0, false);
    this->storeParameter("fLpHz", 100000.0, false);
    this->storeParameter("fAmplificationDb", 34.0, false);
}

// Derives both filters and the clip level from the stored parameters. It takes no lock itself;
// parameterChanged calls it inside underLock.
template <typename T>
void solidstate_poweramp<T>::rebuild()
{
    const double rate = this->sampleRate;
    highPass.setHighPass(rate, readDouble(*this, "fHpHz"), 0.5);
    // the high-pass carries the amplification
    const double amplification = readDouble(*this, "fAmplificationDb");
    // setHighPass is given no output gain, so the gain is set afterwards and the filter designed
    // again. The comparison saves that second design when the amplification has not changed.
    if (amplification != highPass.outputGainDb)
    {
        highPass.outputGainDb = amplification;
        highPass.design();
    }
    // The corner is capped at 15000 Hz, so the default of 100000 is in effect 15000, and larger
    // values change nothing.
    lowPass.setLowPass(rate, std::min(readDouble(*this, "fLpHz"), 15000.0), 0.5);
    // Linear in the watts: the default of 500 gives a level of 88.125, and 250 gives half of that.
    clipLevel = static_cast<T>(readDouble(*this, "fWatts") * 0.17625);
}

template <typename T>
void solidstate_poweramp<T>::updateFromParameters()
{
    rebuild();
}

template <typename T>
bool solidstate_poweramp<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    this->underLock([&] {
        // Any one of the four names rebuilds everything, so the filters and the clip level stay in
        // step with the stored set.
        if (name == "fWatts" || name == "fHpHz" || name == "fLpHz" || name == "fAmplificationDb")
            rebuild();
    });
    return false;
}

template <typename T>
void solidstate_poweramp<T>::resetState()
{
    // Clears only the filter histories; the designs and the clip level stay as they are, so no
    // rebuild is needed afterwards.
    highPass.clearHistory();
    lowPass.clearHistory();
}

template <typename T>
processFunction solidstate_poweramp<T>::getProcessFunction(bool mono)
{
    return pickProcess(this, mono);
}

template <typename T>
void solidstate_poweramp<T>::processMono()
{
    const float y = static_cast<float>(step(static_cast<T>(this->inputs[0].left()), 0));
    this->outputs[0].set(y, y);
}

template <typename T>
void solidstate_poweramp<T>::processStereo()
{
    this->outputs[0].set(static_cast<float>(step(static_cast<T>(this->inputs[0].left()), 0)),
                         static_cast<float>(step(static_cast<T>(this->inputs[0].right()), 1)));
}

// The member functions are defined in this source file, so other files can link only to the
// instances named here. A new circuit class needs both its float and its double line, since its
// record refers to both creators.
template class atan_compensator<float>;
template class atan_compensator<double>;
template class log_compensator<float>;
template class log_compensator<double>;
template class vpp_compensator<float>;
template class vpp_compensator<double>;
template class pickup_compensator<float>;
template class pickup_compensator<double>;
template class j_compensator<float>;
template class j_compensator<double>;
template class solidstate_poweramp<float>;
template class solidstate_poweramp<double>;

// ---------------------------------------------------------------- registration

namespace
{
struct describedType
{
    const char* keywords;
    const char* category;
    const char* description;
    const char* version;
};

// Row numbers into describedTypes, in the same order as its entries. A row added or moved in one
// must be added or moved in the other, or circuits get each other's texts.
enum : std::size_t { atanRow, logRow, vppRow, pickupRow, jRow, solidstateRow };

constexpr describedType describedTypes[] = {
    { "math atan driver compensator", "Misc", "atan compensator", "140618" },
    { "math log driver compensator", "Misc", "log compensator", "140813" },
    { "vpp driver compensator", "Misc", "vpp compensator", "141219" },
    { "pickup sucker compensator", "Misc", "Pickup compensator", "141221" },
    { "math j driver compensator", "Misc", "J compensator", "150216" },
    { "ss solid state power amp", "SolidState", "Solid State Poweramp", "150204" },
};

template <std::size_t I>
void describe(juce::String& keywords, juce::String& category, juce::String& description, juce::String& version)
{
    keywords = describedTypes[I].keywords;
    category = describedTypes[I].category;
    description = describedTypes[I].description;
    version = describedTypes[I].version;
}

// Joins the two creators of a class template with its row of text. Class, row and type name are
// given separately, and the compiler does not check that they belong together.
template <template <typename> class C, std::size_t I>
circuitRegistration record(const char* typeName)
{
    return makeCircuitRegistration(typeName, &createCircuitOf<C<float>>, &createCircuitOf<C<double>>, &describe<I>);
}
} // namespace

// Only builds the record; adding it to the registry is left to the caller. The string is the name
// that find compares exactly, so after renaming it a request for the old name gives null.
circuitRegistration makeAtanCompensatorRegistration()
{
    return record<atan_compensator, atanRow>("atan_compensator");
}

circuitRegistration makeLogCompensatorRegistration()
{
    return record<log_compensator, logRow>("log_compensator");
}

circuitRegistration makeVppCompensatorRegistration()
{
    return record<vpp_compensator, vppRow>("vpp_compensator");
}

circuitRegistration makePickupCompensatorRegistration()
{
    return record<pickup_compensator, pickupRow>("pickup_compensator");
}

circuitRegistration makeJCompensatorRegistration()
{
    return record<j_compensator, jRow>("j_compensator");
}

circuitRegistration makeSolidstatePowerampRegistration()
{
    return record<solidstate_poweramp, solidstateRow>("solidstate_poweramp");
}
