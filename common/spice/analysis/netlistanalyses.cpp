/*
 * Turns a circuit's netlist into the data it plays: supply rails, an operating point, DC transfer
 * curves, pole/zero filter designs and phaser tables. Most analyses follow one path: buildNetlist
 * writes a deck and reports whether there is work, a retrying wrapper runs the simulator on it,
 * and the resulting record is fitted into the model. Order matters, because rails are stored
 * before the decks that follow them, and the operating point supplies the bias by which later
 * curves are shifted. Finished curves, filters and tables are swapped in under the circuit's lock,
 * since the audio thread may be reading them. The provider class near the end forwards float and
 * double circuits to the same templates.
 */
#include "common/spice/analysis/netlistanalyses.h"
#include "common/archive/attention.h"
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include "common/spice/bridge/spicebridge.h"
#include "common/spice/netlistreport.h"
#include "common/spice/transfercurve.h"
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>

namespace netlistanalysis
{
namespace
{
// Both input passes of runPoleZero build with these flags, and the second adds
// NETLIST_SECOND_INPUT. The phaser deck is built with NETLIST_POLE_ZERO alone.
constexpr int flagsPoleZero = NETLIST_AC | NETLIST_POLE_ZERO;
constexpr int curveFlags = 0x0F;   // normalise gain, remove offset, extend flat, Akima
// One less than the 256 of the curve type alut<T, 256>; addUnique in the phaser sweep keeps the
// same margin with 41 points for a table of 42.
constexpr int maxCurvePoints = 255;

// Tells a real answer from an empty one. A void or string var fails the test, so callers leave
// their stored values alone; a bool passes and converts to 0 or 1.
bool isNumber(const juce::var& v)
{
    return v.isDouble() || v.isInt() || v.isInt64() || v.isBool();
}

// A supply answer as a stored rail: NaN or below 0.1 V becomes 100 V.
double railValue(double v)
{
    // NaN needs its own test because it compares false with 0.1. So 0.05, negative values and NaN
    // all become 100, while exactly 0.1 is kept.
    return (std::isnan(v) || v < 0.1) ? 100.0 : v;
}

// The name is resolved to the tree and property that hold it, and an invalid tree means there is
// nothing to remove. The null undo manager keeps the removal out of any undo history. The overload
// for double below does the same.
void removeParameter(jcCircuit<float>& c, const juce::String& name)
{
    auto [tree, property] = c.resolveParameterPath(name);
    if (tree.isValid())
        tree.removeProperty(property, nullptr);
}

void removeParameter(jcCircuit<double>& c, const juce::String& name)
{
    auto [tree, property] = c.resolveParameterPath(name);
    if (tree.isValid())
        tree.removeProperty(property, nullptr);
}

// A run that timed out says nothing about the circuit (a loaded machine): it is run once more
// as it was. When that fails too the user is told, and the circuit keeps what it played
// instead of taking another analysis's answer.
template <typename Run>
int runRetryingTimeout(Run&& run)
{
    // The callable may run twice, so it has to reset its own records on entry. The second result
    // is returned whatever it is, which is how a repeated time-out reaches reportTimeout.
    const int code = run();
    return code == SPICE_RUN_TIMED_OUT ? run() : code;
}

// Returns true for a time-out alone, after telling the user. Other failure codes pass without a
// message, so callers still have to test the code before using a record.
template <typename T>
bool reportTimeout(spicecircuit<T>& circuit, int code, const char* analysis)
{
    if (code != SPICE_RUN_TIMED_OUT)
        return false;
    auto* module = circuit.getModule();
    reportNetlistError(module, (module != nullptr ? module->getModuleName() + ": " : juce::String())
                                   + "the circuit simulator did not finish the " + analysis + " of "
                                   + circuit.getTypeName() + " in time; the circuit keeps its previous sound.");
    return true;
}

// Collects curve points: at most 255, none within |x| * 1e-8 of a stored x (in T).
template <typename T>
struct curvePoints
{
    std::vector<double> x, y;

    void add(double px, double py)
    {
        // Once the store is full, later points are dropped, so a sweep that is too long loses its
        // tail and keeps its start.
        if ((int) x.size() >= maxCurvePoints)
            return;
        // The tolerance scales with the new x, and at x = 0 it is 0, so there only another 0 is a
        // duplicate. In float, 1e-8 is finer than the spacing of neighbouring values, so just
        // equal values match. The first point at an x wins; two points at one x would leave an
        // interval of zero width in the curve.
        const T tolerance = std::abs((T) px) * (T) 1e-8;
        for (double held : x)
            if (std::abs((T) held - (T) px) <= tolerance)
                return;
        x.push_back(px);
        y.push_back(py);
    }
};

// Used when a fit returns 1: the curve is emptied so that the old shape does not go on playing.
template <typename T>
void clearCurveUnderLock(spicecircuit<T>& circuit, alut<T, 256>& curve)
{
    circuit.withLock([&] { curve.clear(); });
}

// The circuit's processing rate for designs; 44100 before one is known.
template <typename T>
double designRate(const spicecircuit<T>& circuit)
{
    return circuit.sampleRate > 0.0 ? circuit.sampleRate : 44100.0;
}

// Indexed by circuit path and giving the bridge slot. The model's m_pathFilters use the path
// index, while the paths arrays in spiceprobes and spicepolezero use the slot, so accesses to
// those records go through this table. Its entries must stay in the order of the path enum.
const int pathToSlot[SPICE_PATH_FILTER_COUNT] = {
    SPICE_PATH_INA_OUTA,  SPICE_PATH_INB_OUTA,  SPICE_PATH_INA_OUTB,  SPICE_PATH_INB_OUTB,  SPICE_PATH_OUTA_OUTC,
    SPICE_PATH_OUTB_OUTD, SPICE_PATH_OUTA_OUTE, SPICE_PATH_OUTB_OUTE, SPICE_PATH_INA_DCIN,  SPICE_PATH_DCIN_DCOUT
};
} // namespace

// Gives -1 for a path outside the table, so a caller must test the result before indexing with it.
int bridgeSlotOfPath(int path)
{
    return path >= 0 && path < SPICE_PATH_FILTER_COUNT ? pathToSlot[path] : -1;
}

// Looks a value up by name, ignoring case. A bare node name gets a V in front, so "gridu2" is
// searched as "Vgridu2", while a name that starts with v, i, dv or di is searched as it stands. A
// missing name gives 0.0, which a caller cannot tell from a measured zero.
double findOperatingPointValue(const spicenamedvalues& list, const juce::String& name)
{
    const bool plain = name.startsWithIgnoreCase("v") || name.startsWithIgnoreCase("i") || name.startsWithIgnoreCase("dv")
                       || name.startsWithIgnoreCase("di");
    const auto key = plain ? name : "V" + name;
    for (const auto& [n, v] : list)
        if (n.equalsIgnoreCase(key))
            return v;
    return 0.0;
}

// Prefers the first name and falls back to the second. The first search is written out here
// because findOperatingPointValue answers 0.0 for a missing name; this way a first value that is
// present and happens to be 0.0 is still returned.
double findOperatingPointValue2(const spicenamedvalues& list, const juce::String& first, const juce::String& second)
{
    const bool plain = first.startsWithIgnoreCase("v") || first.startsWithIgnoreCase("i")
                       || first.startsWithIgnoreCase("dv") || first.startsWithIgnoreCase("di");
    const auto key = plain ? first : "V" + first;
    for (const auto& [n, v] : list)
        if (n.equalsIgnoreCase(key))
            return v;
    return findOperatingPointValue(list, second);
}

// ---------------------------------------------------------------- supply rails

template <typename T>
int findSupplyInput(spicecircuit<T>& circuit)
{
    // Looks at no more than the first eight input pins. A power stage needs a pin named exactly
    // HT, other kinds take the first pin whose name begins with V, and -1 means the circuit has no
    // supply input.
    const auto& pins = circuit.m_model.m_inputPins;
    const bool power = circuit.m_model.m_kind == SPICE_KIND_POWERSTAGE;
    for (int i = 0; i < std::min(8, pins.size()); ++i)
        if (power ? pins[i].equalsIgnoreCase("HT") : pins[i].startsWithIgnoreCase("V"))
            return i;
    return -1;
}

// Asks the upstream circuits for the supply voltage and stores it as circuit parameters. Callers
// run this before runOperatingPoint so that the deck is built with the new rails. Without a
// numeric answer the stored parameters stay as they were.
template <typename T>
void readSupplyRails(spicecircuit<T>& circuit)
{
    const auto& pins = circuit.m_model.m_inputPins;
    if (circuit.m_model.m_kind == SPICE_KIND_POWERSTAGE)
    {
        // A power stage has two separate rails, so each pin fills its own parameter. The search
        // ends at the first pin of that name, even when its answer is no number.
        auto ask = [&](const char* pin, const char* parameter) {
            for (int i = 0; i < std::min(8, pins.size()); ++i)
                if (pins[i].equalsIgnoreCase(pin))
                {
                    const auto v = circuit.getUpstreamPinInfo(i, "V");
                    if (isNumber(v))
                        circuit.storeParameter(parameter, railValue((double) v), true);
                    return;
                }
        };
        ask("HT", "VHT");
        ask("HT2", "VHT2");
        return;
    }
    const int pin = findSupplyInput(circuit);
    if (pin < 0)
        return;
    const auto v = circuit.getUpstreamPinInfo(pin, "V");
    if (! isNumber(v))
        return;
    const double rail = railValue((double) v);
    // With a single supply pin, one answer serves all three rail parameters; an answer of 250 sets
    // VPP, VHT and VHT2 to 250.
    circuit.storeParameter("VPP", rail, true);
    circuit.storeParameter("VHT", rail, true);
    circuit.storeParameter("VHT2", rail, true);
}

// ---------------------------------------------------------------- operating point, curves

template <typename T>
void runOperatingPoint(spicecircuit<T>& circuit, spicemodel<T>& model, double supplyFactor)
{
    // The hash of the last deck goes in, and a false result ends the step with the existing
    // operating point in place. The same guard opens the curve, sweep and pole/zero steps.
    if (! circuit.buildNetlist(model, NETLIST_OPERATING_POINT, model.m_opHash, (T) supplyFactor))
        return;
    // recorded before the run: a failing deck is not run again until it changes
    const auto previousHash = model.m_opHash;
    model.m_opHash = model.m_lastHash;
    spiceoperatingpoint list;
    // The list is emptied inside the callable so that a second try does not append to what a
    // timed-out run left behind.
    const int code = runRetryingTimeout([&] {
        list.clear();
        return runOperatingPointNetlist(model.m_opLines, list, model.m_nodeAliases);
    });
    // a time-out is no verdict on the deck: the old point stays and the next preparation tries again
    if (reportTimeout(circuit, code, "operating point"))
    {
        model.m_opHash = previousHash;
        return;
    }
    // After anything but a time-out the new list replaces the old one as a whole; values are not
    // merged. Names absent from it then read as 0.0 in the lookups.
    model.m_operatingPoint = std::move(list);
}

// Sweeps the stage and fits curve A, and curve B when there is a second output. The result is
// false only when a fit reports zero gain; an unchanged deck or a failed run returns true and
// keeps the old curves. The two norm values go to the fits, 0 for a normal run and the main
// curves' input scales for the sagged one.
template <typename T>
bool runTransferCurve(spicecircuit<T>& circuit, spicemodel<T>& model, double supplyFactor, float normA, float normB)
{
    if (! circuit.buildNetlist(model, NETLIST_DC_SWEEP, model.m_dcHash, (T) supplyFactor))
        return true;
    // The bias comes from the model's own operating point, so runOperatingPoint has to come first.
    // Without either name it is 0.0 and the curve is not shifted.
    const double b = findOperatingPointValue2(model.m_operatingPoint, "Vgridu2", "Vdcinput");

    spicesweep sweep;
    sweep.maxPoints = 256;
    sweep.bias = b;
    if (model.m_kind == SPICE_KIND_DRIVER)
    {
        sweep.mode = 4;
        sweep.start = -300.0;
    }
    else
    {
        sweep.mode = 2;
        sweep.start = -250.0;
    }
    // The run writes its results into the sweep, so a clean copy of the request is kept and
    // restored before each try.
    const spicesweep request = sweep;
    const int code = runRetryingTimeout([&] {
        sweep = request;
        return runDcSweepNetlist(model.m_dcLines, sweep, model.m_nodeAliases);
    });
    reportTimeout(circuit, code, "transfer curve");
    // a failed run leaves the old curve and hash: the next preparation tries again
    if (code != SPICE_RUN_OK || sweep.x.empty())
        return true;

    model.m_dcHash = model.m_lastHash;
    curvePoints<T> a, bPoints;
    // Output B counts only when it has a value for every x. Otherwise bPoints stays empty and is
    // handed to the fit that way.
    const bool withB = sweep.outB.size() == sweep.x.size();
    for (size_t i = 0; i < sweep.x.size() && i < sweep.output.size(); ++i)
    {
        // Moves the bias point to x = 0, so the curve takes the signal around the bias. With b =
        // -1.5, a sweep point at -1.0 is stored at 0.5.
        const double x = sweep.x[i] - b;
        a.add(x, sweep.output[i]);
        if (withB)
            bPoints.add(x, sweep.outB[i]);
    }

    // The lock goes into the fit, and clearing takes it separately afterwards. A result of 1
    // empties the curve, and 2 reports zero gain, which is handled below once both curves are
    // done.
    auto* lock = circuit.getLock();
    int resultA = fitTransferCurve(model.m_curveA, a.x, a.y, curveFlags, normA, lock);
    if (resultA == 1)
        clearCurveUnderLock(circuit, model.m_curveA);
    int resultB = fitTransferCurve(model.m_curveB, bPoints.x, bPoints.y, curveFlags, normB, lock);
    if (resultB == 1)
        clearCurveUnderLock(circuit, model.m_curveB);

    bool ok = true;
    // A power stage is named by its module, other stages by circuit type, and a driver gets no
    // message. All three make the function return false.
    if (resultA == 2 || resultB == 2)
    {
        ok = false;
        if (model.m_kind == SPICE_KIND_POWERSTAGE)
        {
            auto* module = circuit.getModule();
            showAttentionBox((module != nullptr ? module->getModuleName() : juce::String())
                             + ": The poweramp stage has zero gain. The bias is possibly incorrect for these tubes.");
        }
        else if (model.m_kind != SPICE_KIND_DRIVER)
            showAttentionBox("A gain stage has zero gain: " + circuit.getTypeName());
    }
    model.m_dcSweepValues = sweep.derivatives;
    circuit.collectMetaValues(model);
    return ok;
}

template <typename T>
void runDcSweep(spicecircuit<T>& circuit, spicemodel<T>& model, int mode)
{
    if (! circuit.buildNetlist(model, NETLIST_DC_SWEEP, model.m_dcHash, (T) 1))
        return;
    spicesweep sweep;
    sweep.maxPoints = 256;
    sweep.bias = 0.0;
    sweep.steps = 100;
    sweep.mode = mode;
    // The mode fixes the sweep range. Mode 1, used for the clipper, has no case of its own and
    // takes the default of -4.5 to 4.5.
    switch (mode)
    {
        case 5: sweep.start = -25; sweep.stop = 25; sweep.slopeFactor = 0.7; break;
        // a diode network behind a tube stage is driven far past +-9 V; flat beyond the
        // sweep, its curve would clip there, below the diodes' own rising knee
        case 3:
            sweep.start = -9;
            sweep.stop = 9;
            sweep.slopeFactor = 0.3;
            sweep.outerLimit = 500;
            break;
        case 6: sweep.start = -1; sweep.stop = 10; sweep.slopeFactor = 1; sweep.fixedStep = true; break;
        default: sweep.start = -4.5; sweep.stop = 4.5; sweep.slopeFactor = 1; break;
    }
    // Only mode 6 uses this bias, and for that kind analyse runs the operating point just before
    // the sweep.
    const double b = findOperatingPointValue2(model.m_operatingPoint, "Vgridu2", "Vdcinput");
    const spicesweep request = sweep;
    const int code = runRetryingTimeout([&] {
        sweep = request;
        return runDcSweepNetlist(model.m_dcLines, sweep, model.m_nodeAliases);
    });
    reportTimeout(circuit, code, "DC sweep");
    if (code != SPICE_RUN_OK || sweep.x.empty())
        return;

    // Stored only after a run that delivered points, so a failed deck is tried again at the next
    // preparation.
    model.m_dcHash = model.m_lastHash;
    const int n = (int) sweep.x.size();
    // Thins long sweeps before the fit. 100 points give a stride of 1 and all are used; 500 give a
    // stride of 2 and 250 points.
    const int stride = std::max(n / 246, 1);
    curvePoints<T> points;
    // A column may be shorter than x; reading past its end gives 0.0 instead of leaving the
    // vector.
    auto at = [](const std::vector<double>& v, int k) { return k < (int) v.size() ? v[(size_t) k] : 0.0; };
    if (mode == 5)
    {
        // Finds the range of the output to input ratio over the whole sweep, before any thinning.
        // Points with zero input are left out because they have no ratio.
        double smallest = std::numeric_limits<double>::infinity(), largest = -smallest;
        for (int k = 0; k < n; ++k)
            if (at(sweep.dcinput, k) != 0.0)
            {
                const double r = at(sweep.dcoutput, k) / at(sweep.dcinput, k);
                smallest = std::min(smallest, r);
                largest = std::max(largest, r);
            }
        for (int i = 0; i < n; ++i)
        {
            // With a stride above 1, i * stride soon passes the end and is held at n - 1. The
            // repeated last point has the same x, so curvePoints drops it.
            const int k = std::clamp((int) ((double) i * stride), 0, n - 1);
            const double in = at(sweep.dcinput, k);
            if (in == 0.0)
                continue;
            // Scales the ratio to 0..1: with ratios from 0.2 to 0.8, a ratio of 0.5 gives 0.5.
            // When all ratios are equal this is 0 / 0, and the NaN is replaced by 0 below.
            double t = (at(sweep.dcoutput, k) / in - smallest) / (largest - smallest);
            if (! std::isfinite(t))
                t = 0.0;
            points.add(in, std::clamp(t, 0.0, 1.0));
        }
    }
    else
    {
        for (int k = 0; k < n; k += stride)
        {
            // Mode 6 uses the voltage between input and cathode, less the bias: 2.0 in, 1.5 at the
            // cathode and b = 0.1 give x = 0.4. Other modes take the swept value itself.
            const double x = mode == 6 ? at(sweep.dcinput, k) - at(sweep.cathode, k) - b : sweep.x[(size_t) k];
            points.add(x, at(sweep.output, k));
        }
    }
    // Mode 5 values are already scaled to 0..1, and its flags leave out the two lowest bits of
    // curveFlags. The extra bit 0x100 is set only by the model option dcmonotonic, in any letter
    // case.
    int flags = mode == 5 ? 0x0C : curveFlags;
    for (const auto& option : model.m_analysisOptions)
        if (option.equalsIgnoreCase("dcmonotonic"))
            flags |= 0x100;
    if (fitTransferCurve(model.m_curveA, points.x, points.y, flags, 0.0f, circuit.getLock()) == 1)
        clearCurveUnderLock(circuit, model.m_curveA);
}

// ---------------------------------------------------------------- pole/zero pass

void jitterPassiveValues(juce::StringArray& lines, int attempt, bool jitterAlways)
{
    // Attempt 0 leaves the deck untouched unless jitterAlways is set, which shifts the count by
    // one. The lines are changed in place, so each further attempt starts from the values the one
    // before it wrote.
    const int j = attempt + (jitterAlways ? 1 : 0);
    if (j == 0)
        return;
    // seeded by the lines and the attempt: the same deck detunes the same way in every
    // run, so a preparation (and what it plays) can be repeated
    juce::Random random(lines.joinIntoString("\n").hashCode64() + j);
    for (auto& line : lines)
    {
        // Only lines that begin with R or C are detuned, in either case. Other lines draw no
        // random number, so they affect the sequence only through the seed.
        if (! (line.startsWithIgnoreCase("R") || line.startsWithIgnoreCase("C")))
            continue;
        juce::StringArray tokens;
        tokens.addTokens(line, " ", "");
        tokens.removeEmptyStrings();
        if (tokens.size() < 2)
            continue;
        // The last token is taken as the value and its suffix as the scale. The tests are
        // case-sensitive, and a later match replaces an earlier one: 1m scales by 1e-3, 1M by 1e6,
        // and 4.7k becomes 4.7 times 1e3.
        const auto v = tokens[tokens.size() - 1];
        double multiplier = 1.0;
        if (v.containsAnyOf("uy"))
            multiplier = 1e-6;
        else if (v.containsChar('n'))
            multiplier = 1e-9;
        else if (v.containsChar('p'))
            multiplier = 1e-12;
        if (v.containsChar('m'))
            multiplier = 1e-3;
        if (v.containsChar('k'))
            multiplier = 1e3;
        if (v.containsChar('g'))
            multiplier = 1e9;
        if (v.contains("meg") || v.containsChar('M'))
            multiplier = 1e6;
        // Strips the unit and scale letters so that the number is left: 10nF gives 10. The E
        // stays, because values may be in exponent form.
        const auto digits = v.toUpperCase().removeCharacters("PNUYMKHZFO");
        // a last token that is no plain value (an option, a model name) stays as it is
        if (digits.isEmpty() || ! digits.containsOnly("0123456789.E+-"))
            continue;
        const double number = digits.getDoubleValue();
        const int r = random.nextInt(10000);
        // The offset runs from -0.5 % to just under +0.5 % and grows with j. With j = 2 and r =
        // 7500 it is 0.0025 * 2, so 1000 becomes 1005.
        const double value = number * multiplier * (1.0 + ((double) r * 1e-6 - 0.005) * (double) j);
        char text[40];
        // Written without a suffix, since the scale is already multiplied in. A form such as
        // 4.7e-09 passes the digit test above, so the next attempt can read it back.
        std::snprintf(text, sizeof text, "%.12g", value);
        tokens.set(tokens.size() - 1, text);
        const auto joined = tokens.joinIntoString(" ");
        if (joined != line)
            line = joined;
    }
}

namespace
{
// Paths a pin filter asks for (circuit path order); an empty filter wants all.
void wantedPaths(const juce::String& pinFilter, bool wanted[SPICE_PATH_FILTER_COUNT])
{
    // The words are matched as substrings and with case. InA asks for the paths from input A to
    // both outputs but not for its DC path, which needs dcinput.
    const bool all = pinFilter.isEmpty();
    auto has = [&](const char* word) { return all || pinFilter.contains(word); };
    wanted[SPICE_PATH_FILTER_INA_OUTA] = wanted[SPICE_PATH_FILTER_INA_OUTB] = has("InA");
    wanted[SPICE_PATH_FILTER_INB_OUTA] = wanted[SPICE_PATH_FILTER_INB_OUTB] = has("InB");
    wanted[SPICE_PATH_FILTER_OUTA_OUTC] = has("OutA");
    wanted[SPICE_PATH_FILTER_INA_DCIN] = has("dcinput");
    wanted[SPICE_PATH_FILTER_DCIN_DCOUT] = has("dcoutput");
    wanted[SPICE_PATH_FILTER_OUTB_OUTD] = has("OutB");
    wanted[SPICE_PATH_FILTER_OUTA_OUTE] = wanted[SPICE_PATH_FILTER_OUTB_OUTE] = has("OutE");
}

// Resets both records and marks the wanted slots. It is called again before the second pass,
// because the first one leaves its results in them. The model's options replace the record's
// defaults only when there are some.
template <typename T>
void prepareRecords(const spicemodel<T>& model, const bool wanted[SPICE_PATH_FILTER_COUNT], spiceprobes& probes,
                    spicepolezero& pz)
{
    probes = {};
    pz = {};
    for (int p = 0; p < SPICE_PATH_FILTER_COUNT; ++p)
    {
        probes.paths[pathToSlot[p]].wanted = wanted[p];
        pz.paths[pathToSlot[p]].wanted = wanted[p];
    }
    if (! model.m_analysisOptions.isEmpty())
        pz.options = model.m_analysisOptions;
}

bool hasResponse(const spiceprobes& probes, int path)
{
    return ! probes.paths[pathToSlot[path]].responses.empty();
}

// An empty design of gain 0, published at once: the path carries no signal.
void silencePath(spicepathfilter& f, double rate)
{
    auto& w = f.blocks[spicepathfilter::base::workingBlock];
    w.numPoles = 0;
    w.numSections = 0;
    w.gain = 0.0;
    f.sampleRate = rate;
    f.changed = true;
    f.valid = true;
    f.accepted = true;
    f.commitDesign(0);
}

// runPass fills in only ran. publishPass sets published when a path was silenced or a design
// committed, and crossfade when commitDesign returned true for at least one path.
struct passResult
{
    bool ran = false;   // a run delivered: the pass has designs to publish
    bool published = false;
    bool crossfade = false;
};

// The paths of a pass in the order it designs them, or publishes them (input A publishes its DC
// pair last), and their count.
const int* pathOrderOf(bool inputB, bool publishing, int& count)
{
    static const int designOrderA[] = { SPICE_PATH_FILTER_INA_OUTA,  SPICE_PATH_FILTER_INA_OUTB,
                                        SPICE_PATH_FILTER_OUTA_OUTC, SPICE_PATH_FILTER_OUTB_OUTD,
                                        SPICE_PATH_FILTER_INA_DCIN,  SPICE_PATH_FILTER_DCIN_DCOUT,
                                        SPICE_PATH_FILTER_OUTA_OUTE };
    static const int publishOrderA[] = { SPICE_PATH_FILTER_INA_OUTA,  SPICE_PATH_FILTER_INA_OUTB,
                                         SPICE_PATH_FILTER_OUTA_OUTC, SPICE_PATH_FILTER_OUTB_OUTD,
                                         SPICE_PATH_FILTER_OUTA_OUTE, SPICE_PATH_FILTER_INA_DCIN,
                                         SPICE_PATH_FILTER_DCIN_DCOUT };
    static const int orderB[] = { SPICE_PATH_FILTER_INB_OUTA, SPICE_PATH_FILTER_INB_OUTB, SPICE_PATH_FILTER_OUTB_OUTE };
    // The path from output B to output E belongs to the input B pass, while output B to output D
    // is handled with input A. The counts below must match the lengths of these arrays.
    count = inputB ? 3 : 7;
    return inputB ? orderB : publishing ? publishOrderA : designOrderA;
}

// Both DC paths wanted: they are designed and published as a pair.
bool wantsDcPair(const bool wanted[SPICE_PATH_FILTER_COUNT])
{
    return wanted[SPICE_PATH_FILTER_INA_DCIN] && wanted[SPICE_PATH_FILTER_DCIN_DCOUT];
}

bool isDcPath(int p)
{
    return p == SPICE_PATH_FILTER_INA_DCIN || p == SPICE_PATH_FILTER_DCIN_DCOUT;
}

// Whether the probes of a pass's last delivered run hold a response of path p.
bool pathResponds(const spiceprobes& probes, const bool wanted[SPICE_PATH_FILTER_COUNT], int p)
{
    // The DC paths stand or fall together: when either response is missing, both count as not
    // responding, and publishPass silences both if they were wanted.
    if (isDcPath(p))
        return wantsDcPair(wanted) && hasResponse(probes, SPICE_PATH_FILTER_INA_DCIN)
               && hasResponse(probes, SPICE_PATH_FILTER_DCIN_DCOUT);
    return hasResponse(probes, p);
}

// Publishes what a pass designed (the caller holds the circuit's lock): a path that no longer
// responds falls silent, an accepted design plays.
template <typename T>
passResult publishPass(spicecircuit<T>& circuit, spicemodel<T>& model, bool blend, bool inputB,
                       const bool wanted[SPICE_PATH_FILTER_COUNT], const spiceprobes& probes)
{
    passResult result;
    result.ran = true;
    int count = 0;
    const int* publishOrder = pathOrderOf(inputB, true, count);
    const bool dcPair = wantsDcPair(wanted);
    const double fs = designRate(circuit);
    // A blend lasts 0.9 seconds, which is 43200 samples at 48000. Without blend the ramp is 0
    // samples.
    const int ramp = blend ? (int) (0.9 * fs) : 0;
    for (int n = 0; n < count; ++n)
    {
        const int p = publishOrder[n];
        // A path that was not asked for, or half of a DC pair, is left as it plays. Silence is
        // meant for a wanted path that has stopped responding.
        if (! wanted[p] || (isDcPath(p) && ! dcPair))
            continue;
        auto& filter = model.m_pathFilters[p];
        if (! pathResponds(probes, wanted, p))
        {
            silencePath(filter, fs);
            result.published = true;
        }
        else if (filter.accepted)
        {
            const int r = filter.sampleRate > 0.0 ? (blend ? (int) (0.9 * filter.sampleRate) : 0) : ramp;
            if (filter.commitDesign(r))
                result.crossfade = true;
            result.published = true;
        }
    }
    return result;
}

// One pass (input A or B): up to ten attempts; its designs wait for publishPass.
template <typename T>
passResult runPass(spicecircuit<T>& circuit, spicemodel<T>& model, bool inputB,
                   const bool wanted[SPICE_PATH_FILTER_COUNT], spiceprobes& probes, spicepolezero& pz)
{
    int count = 0;
    const int* designOrder = pathOrderOf(inputB, false, count);

    // References, so the detuned lines and the new hash are written straight into the model for
    // the chosen input.
    auto& lines = inputB ? model.m_poleZeroLinesB : model.m_poleZeroLinesA;
    auto& hash = inputB ? model.m_poleZeroHashB : model.m_poleZeroHashA;
    const double fs = designRate(circuit);
    const bool dcPair = wantsDcPair(wanted);

    // the probes of the last run that delivered; a failed run's record is never read
    spiceprobes delivered;
    bool anyRun = false;
    // Each run fills both records, so untouched copies are kept to restore before every attempt
    // and every retry.
    const spiceprobes probeRequest = probes;
    const spicepolezero poleZeroRequest = pz;
    for (int i = 0; i < 10; ++i)
    {
        jitterPassiveValues(lines, i, model.m_jitterAlways);
        const int code = runRetryingTimeout([&] {
            probes = probeRequest;
            pz = poleZeroRequest;
            return runPoleZeroNetlist(lines, inputB ? "InB" : "InA", probes, pz, model.m_nodeAliases);
        });
        // the jittered attempts are for decks the fit cannot use, not for a simulator that is
        // too slow: they would play a different circuit; the hash stays, so the next
        // preparation runs the deck again
        if (reportTimeout(circuit, code, "pole-zero analysis"))
            break;
        bool failedPath = false;
        if (code == SPICE_RUN_OK)
        {
            anyRun = true;
            delivered = probes;
            for (int n = 0; n < count; ++n)
            {
                const int p = designOrder[n];
                if (! wanted[p] || (isDcPath(p) && ! dcPair) || ! pathResponds(probes, wanted, p))
                    continue;
                auto& filter = model.m_pathFilters[p];
                // From the second attempt on, only paths without an accepted design are fitted
                // again, so accepted ones keep the result from the less detuned deck. On attempt 0
                // the flag may come from an earlier preparation and is ignored.
                if (i != 0 && filter.accepted)
                    continue;
                auto& slot = pz.paths[pathToSlot[p]];
                spiceroots roots { slot.poles, slot.zeros };
                filter.setFromPoleZero(fs, roots, probes.frequencies, probes.paths[pathToSlot[p]].responses, i);
                // A refused design asks for another attempt only when the simulator had found
                // poles or zeros. A path without any roots would not hold up the loop.
                if (! filter.accepted && (! slot.poles.empty() || ! slot.zeros.empty()))
                {
                    slot.poles.clear();
                    slot.zeros.clear();
                    failedPath = true;
                }
            }
            if (! failedPath)
            {
                // The hash is stored once all designs of an attempt are settled, which marks this
                // deck as done for the next buildNetlist.
                hash = model.m_lastHash;
                break;
            }
        }
        // after the last attempt the deck counts as done unless a design failed on it
        if (i == 9 && ! failedPath)
            hash = model.m_lastHash;
    }

    passResult result;
    // no run delivered: every path keeps playing what it played
    result.ran = anyRun;
    // A later attempt may have failed and left its record in probes. publishPass decides from
    // probes which paths fall silent, so it must see the last run that delivered.
    if (anyRun)
        probes = delivered;
    return result;
}
} // namespace

// Designs the filters for input A, then for input B, and publishes both sets in one step. Returns
// true when at least one path was changed or silenced. An empty pinFilter covers all paths, and
// blend asks for a ramp from the old design to the new one.
template <typename T>
bool runPoleZero(spicecircuit<T>& circuit, spicemodel<T>& model, bool blend, const juce::String& pinFilter)
{
    bool wanted[SPICE_PATH_FILTER_COUNT];
    wantedPaths(pinFilter, wanted);
    spiceprobes probes;
    spicepolezero pz;
    prepareRecords(model, wanted, probes, pz);

    passResult total;
    const bool wantsA = wanted[SPICE_PATH_FILTER_INA_OUTA] || wanted[SPICE_PATH_FILTER_INA_OUTB]
                        || wanted[SPICE_PATH_FILTER_OUTA_OUTC] || wanted[SPICE_PATH_FILTER_OUTB_OUTD]
                        || wanted[SPICE_PATH_FILTER_OUTA_OUTE] || wanted[SPICE_PATH_FILTER_INA_DCIN]
                        || wanted[SPICE_PATH_FILTER_DCIN_DCOUT];
    bool ranA = false, ranB = false;
    spiceprobes probesA;
    // runPass stores m_lastHash when it is done, so each build must be followed by its own pass
    // before the next deck is built.
    if (wantsA && model.m_hasInA && circuit.buildNetlist(model, flagsPoleZero, model.m_poleZeroHashA, (T) 1))
    {
        ranA = runPass(circuit, model, false, wanted, probes, pz).ran;
        // Copied because probes is reset and reused for input B, while the publishing step below
        // needs both sets.
        probesA = probes;
    }

    prepareRecords(model, wanted, probes, pz);
    const bool wantsB = wanted[SPICE_PATH_FILTER_INB_OUTA] || wanted[SPICE_PATH_FILTER_INB_OUTB]
                        || wanted[SPICE_PATH_FILTER_OUTB_OUTE];
    if (wantsB && model.m_hasInB
        && circuit.buildNetlist(model, flagsPoleZero | NETLIST_SECOND_INPUT, model.m_poleZeroHashB, (T) 1))
    {
        ranB = runPass(circuit, model, true, wanted, probes, pz).ran;
    }
    // Both inputs' designs land together: a switch that moves the signal from one input's
    // paths to the other's played silence (or both at once) while the second pass ran.
    circuit.withLock([&] {
        // The braced list is evaluated from left to right, so input A is published before input B.
        // An input that had no delivered run contributes an empty result and changes nothing.
        for (const auto& r : { ranA ? publishPass(circuit, model, blend, false, wanted, probesA) : passResult {},
                               ranB ? publishPass(circuit, model, blend, true, wanted, probes) : passResult {} })
        {
            total.published |= r.published;
            total.crossfade |= r.crossfade;
        }
        if (total.published && circuit.m_switchFade && circuit.getModule() != nullptr)
            circuit.getModule()->fadeOverSwitch();
    });

    double worst = 0.0;
    // Takes the largest deviation over the circuit's main model, whichever model was passed in,
    // and skips filters without reference data. The smoothed value can only rise here.
    for (const auto& f : circuit.m_model.m_pathFilters)
        if (! f.referenceMagnitudes.empty())
            worst = std::max(worst, f.lastDeviation);
    circuit.m_fitDeviation = worst;
    circuit.m_smoothedFitDeviation = std::max(circuit.m_smoothedFitDeviation, circuit.m_fitDeviation);

    auto* module = circuit.getModule();
    if (total.crossfade)
        circuit.m_poleZeroBlendStarted = true;
    // a changed design may change the kernel the circuit plays (section count)
    if (total.published && module != nullptr)
        circuit.withLock([&] { module->refreshProcessFunction(&circuit); });
    // Gives a running crossfade time to move on before returning, but for no more than 100 sleeps
    // of 1 ms. A path may still be in transition afterwards.
    if (total.crossfade && module != nullptr)
    {
        for (int n = 0; n < 100; ++n)
        {
            auto* engine = module->getEngine();
            // offline, the audio thread waits for this change instead
            if (engine == nullptr || ! engine->isAudioRunning() || engine->isNonRealtime())
                break;
            // the audio thread advances the transition: read it under the circuit's lock
            bool moving = false;
            circuit.withLock([&] {
                for (const auto& f : model.m_pathFilters)
                    moving = moving || f.inTransition();
            });
            if (! moving)
                break;
            // Sleeps with the lock released; holding it would stop the audio thread from advancing
            // the very transition this loop waits for.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return total.published;
}

// ---------------------------------------------------------------- phaser sweep

template <typename T>
void runPhaserSweep(spicecircuit<T>& circuit, spicemodel<T>& model)
{
    if (! circuit.buildNetlist(model, NETLIST_POLE_ZERO, model.m_poleZeroHashA, (T) 1))
        return;
    // The live tables belong to m_modulation, so without it there is nowhere to put a result and
    // the simulator is not started.
    if (circuit.m_modulation == nullptr)
        return;
    spicephasersweep sweep;
    sweep.steps = 40;
    sweep.taper = 1.0;
    const int code = runRetryingTimeout([&] {
        sweep.points.clear();
        return runPhaserNetlist(model.m_poleZeroLinesA, sweep, model.m_nodeAliases);
    });
    reportTimeout(circuit, code, "phaser sweep");
    if (code != SPICE_RUN_OK)
        return;
    // Five points or fewer are taken as too few for a sweep, and the tables in use stay as they
    // are.
    if (sweep.points.size() <= 5)
        return;

    // built aside and swapped in under the lock: the kernel may be reading the tables
    auto fresh = std::make_unique<phaserstate<T>>();
    auto& positions = fresh->positionTable;
    auto& frequencies = fresh->sweepTable;
    // Follows the rule of curvePoints: the table stops at 41 points, an x within 1e-8 of a stored
    // one is dropped, and the first one wins.
    auto addUnique = [](alut<double, 42>& table, double x, double y) {
        if (table.getCount() >= 41)
            return;
        for (int k = 0; k < table.getCount(); ++k)
            if (std::abs(table.getPointX(k) - x) <= std::abs(x) * 1e-8)
                return;
        table.addPoint(x, y);
    };
    for (const auto& p : sweep.points)
    {
        const double w = std::abs(p.angularFrequency);
        // The two tables run in opposite directions: the first gives the angular frequency for a
        // position, the second the position for a frequency. Dividing by 6.28 turns angular
        // frequency into about Hz, so 6280 is stored as 1000.
        addUnique(positions, p.position, w);
        addUnique(frequencies, w * (1.0 / 6.28), p.position);
    }
    positions.buildSpline(8, 0.0f);
    frequencies.buildSpline(8, 0.0f);

    const double fs = designRate(circuit);
    spicepathfilter allpass;
    for (int k = 0; k < phaserstate<T>::tableSize; ++k)
    {
        // The step is about 1 / 999, so k = 0 is position 0 and k = 999 lands at about 1.
        const float p = (float) k * 0.001001001f;
        const float w = std::abs((float) positions.evaluate((double) p));
        allpass = spicepathfilter();
        allpass.analysedPoles.clear();
        allpass.analysedZeros.clear();
        // A pole at -w and a zero at +w mirror each other, which makes a first-order all-pass: the
        // level stays even and only the phase turns. Roots too large for their limit are left out,
        // and a NaN fails both tests and adds neither.
        if (std::abs(w) <= 1e15f)
            allpass.analysedPoles.push_back({ -(double) w, 0.0 });
        if (w <= 1e6f)
            allpass.analysedZeros.push_back({ (double) w, 0.0 });
        allpass.referenceMagnitudes.clear();
        allpass.referencePhasors.clear();
        allpass.referenceFrequencies.clear();
        allpass.digitalPoles.clear();
        allpass.digitalZeros.clear();
        allpass.blocks[spicepathfilter::base::workingBlock].gain = 1.0;
        allpass.sampleRate = fs;
        // These three calls build on each other, from roots to digital roots to section
        // coefficients. Gain and sample rate are set before them, and k[0] below is read only
        // after buildSections.
        allpass.cancelPoleZeroPairs();
        allpass.mapToDigital(0);
        allpass.buildSections(0);
        const auto& section = allpass.blocks[spicepathfilter::base::workingBlock].k[0];
        // The coefficients are not stored in sequence: 0 and 2 go to a and b, 1 and 3 to the two
        // spare fields.
        auto& e = fresh->table[k];
        e.a = (T) section[0];
        e.spare[0] = (T) section[1];
        e.b = (T) section[2];
        e.spare[1] = (T) section[3];
    }
    // Copies just the tables instead of assigning the whole object, so whatever else the live
    // state holds is not reset while the phaser runs.
    circuit.withLock([&] {
        auto& live = *circuit.m_modulation;
        live.positionTable = fresh->positionTable;
        live.sweepTable = fresh->sweepTable;
        for (int k = 0; k < phaserstate<T>::tableSize; ++k)
            live.table[k] = fresh->table[k];
    });
}

// ---------------------------------------------------------------- output impedance

template <typename T>
double measureOutputImpedance(spicecircuit<T>& circuit, spicemodel<T>& model)
{
    // Runs the deck already held in m_outzLines and builds none itself. 0.0 stands for a failed
    // run and for a result that is not finite, so a caller cannot tell these from a measured zero.
    spiceoutz outz;
    outz.frequency = 1000.0;
    const int code = runRetryingTimeout([&] { return runOutzNetlist(model.m_outzLines, outz, model.m_nodeAliases); });
    reportTimeout(circuit, code, "output impedance");
    if (code != SPICE_RUN_OK)
        return 0.0;
    return std::isfinite(outz.resistance) ? outz.resistance : 0.0;
}

// ---------------------------------------------------------------- the preparation steps

namespace
{
// Gives the kinds that draw on a supply their rails and operating point ahead of the curves. Other
// kinds have nothing to do at this stage.
template <typename T>
void prepareStage1(spicecircuit<T>& c)
{
    switch (c.m_model.m_kind)
    {
        case SPICE_KIND_NONE:
        case SPICE_KIND_TUBE:
        case SPICE_KIND_DRIVER:
        case SPICE_KIND_POWERSTAGE:
            readSupplyRails(c);
            runOperatingPoint(c, c.m_model, 1.0);
            break;
        default: break;
    }
}

// Computes how the stage behaves on a sagging supply and merges that into the main curves. It must
// follow runTransferCurve on the main model, whose input scales and curves it uses.
template <typename T>
void supplySag(spicecircuit<T>& c)
{
    const int pin = findSupplyInput(c);
    const auto v = pin >= 0 ? c.getUpstreamPinInfo(pin, "Vdrop") : juce::var();
    const double f = isNumber(v) ? (double) v : 1.0;
    // The comparison is negated so that NaN also counts as no sag. A factor of 0.98 switches sag
    // off, while 0.9 runs the analyses below with the supply at 0.9.
    if (pin < 0 || ! isNumber(v) || ! (f < 0.97))
    {
        c.m_sagActive = false;
        return;
    }
    // The sagged run goes into m_altModel, so the main operating point survives. The operating
    // point comes first here too, because the curve is shifted by the bias of the same model.
    runOperatingPoint(c, c.m_altModel, f);
    runTransferCurve(c, c.m_altModel, f, (float) c.m_model.m_curveA.getInputScale(),
                     (float) c.m_model.m_curveB.getInputScale());
    if (c.m_model.m_hasOutA)
        mergeSaggedCurve(c.m_model.m_curveA, c.m_altModel.m_curveA, c.getLock());
    if (c.m_model.m_hasOutB)
        mergeSaggedCurve(c.m_model.m_curveB, c.m_altModel.m_curveB, c.getLock());
    c.m_sagActive = true;
}

template <typename T>
void analyse(spicecircuit<T>& c)
{
    switch (c.m_model.m_kind)
    {
        case SPICE_KIND_TUBE:
        case SPICE_KIND_POWERSTAGE:
            readSupplyRails(c);
            runOperatingPoint(c, c.m_model, 1.0);
            runTransferCurve(c, c.m_model, 1.0, 0.0f, 0.0f);
            supplySag(c);
            break;
        case SPICE_KIND_CLIPPER: runDcSweep(c, c.m_model, 1); break;
        case SPICE_KIND_DIODE_NETWORK:
        case SPICE_KIND_DIODE_NETWORK_B: runDcSweep(c, c.m_model, 3); break;
        case SPICE_KIND_DRIVER:
            readSupplyRails(c);
            runOperatingPoint(c, c.m_model, 1.0);
            runTransferCurve(c, c.m_model, 1.0, 0.0f, 0.0f);
            c.m_sagActive = false;
            break;
        case SPICE_KIND_NOISEGATE:
            // The parameter is set only for the time of this sweep and removed afterwards, so
            // decks built later do not inherit the position.
            c.storeParameter("SWITCH_DIODE_OPENED_CLOSED", 2, true);
            runDcSweep(c, c.m_model, 5);
            removeParameter(c, "SWITCH_DIODE_OPENED_CLOSED");
            c.m_sagActive = false;
            break;
        case SPICE_KIND_CATHODE_RELATIVE:
            // Mode 6 subtracts the bias found here, so the order of these two calls must stay.
            runOperatingPoint(c, c.m_model, 1.0);
            runDcSweep(c, c.m_model, 6);
            break;
        default: break;
    }
}

template <typename T>
void prepareAtSampleRate(spicecircuit<T>& c)
{
    switch (c.m_model.m_kind)
    {
        // The gate needs filters for two switch positions: position 0 is designed into the main
        // model and position 1 into the alternative one. The parameter is changed before each call
        // because the deck is built inside runPoleZero.
        case SPICE_KIND_NOISEGATE:
            c.storeParameter("SWITCH_DIODE_OPENED_CLOSED", 0, true);
            runPoleZero(c, c.m_model, false, {});
            c.storeParameter("SWITCH_DIODE_OPENED_CLOSED", 1, true);
            runPoleZero(c, c.m_altModel, false, {});
            removeParameter(c, "SWITCH_DIODE_OPENED_CLOSED");
            break;
        case SPICE_KIND_PHASER: runPhaserSweep(c, c.m_model); break;
        default: runPoleZero(c, c.m_model, false, {}); break;
    }
}

// A simulator that cannot start leaves the circuit silent: the user is told once, through
// the module that asked first, why it does not play.
template <typename T, typename F>
auto tellingWhyNoSimulator(spicecircuit<T>& c, F&& step)
{
    // A local object with a destructor does the telling, so it happens after the step on every way
    // out, and the same wrapper serves steps that return a bool and steps that return nothing.
    struct teller
    {
        spicecircuit<T>& c;
        ~teller()
        {
            const auto notice = takeSimulatorUnavailableNotice();
            if (notice.isEmpty())
                return;
            auto* module = c.getModule();
            // The module's name is preferred, and the circuit type stands in when there is no
            // module or its name is empty.
            const auto who =
                module != nullptr && module->getModuleName().isNotEmpty() ? module->getModuleName() : c.getTypeName();
            reportNetlistError(module, who + " does not play. " + notice);
        }
    } tell { c };
    return step();
}

// Virtual functions cannot be templates, so each step has one override for float and one for
// double. The calls are qualified with the namespace because the member of the same name would
// hide the template. Both measureOutputImpedance overrides call straight through without the
// notice wrapper.
class netlistAnalysisProvider final : public spiceAnalysisProvider
{
public:
    void prepareStage1(spicecircuit<float>& c) override
    {
        tellingWhyNoSimulator(c, [&] { netlistanalysis::prepareStage1(c); });
    }
    void prepareStage1(spicecircuit<double>& c) override
    {
        tellingWhyNoSimulator(c, [&] { netlistanalysis::prepareStage1(c); });
    }
    void analyse(spicecircuit<float>& c, int) override
    {
        tellingWhyNoSimulator(c, [&] { netlistanalysis::analyse(c); });
    }
    void analyse(spicecircuit<double>& c, int) override
    {
        tellingWhyNoSimulator(c, [&] { netlistanalysis::analyse(c); });
    }
    void prepareAtSampleRate(spicecircuit<float>& c) override
    {
        tellingWhyNoSimulator(c, [&] { netlistanalysis::prepareAtSampleRate(c); });
    }
    void prepareAtSampleRate(spicecircuit<double>& c) override
    {
        tellingWhyNoSimulator(c, [&] { netlistanalysis::prepareAtSampleRate(c); });
    }
    bool runPoleZero(spicecircuit<float>& c, spicemodel<float>& m, bool blend, const juce::String& pin) override
    {
        return tellingWhyNoSimulator(c, [&] { return netlistanalysis::runPoleZero(c, m, blend, pin); });
    }
    bool runPoleZero(spicecircuit<double>& c, spicemodel<double>& m, bool blend, const juce::String& pin) override
    {
        return tellingWhyNoSimulator(c, [&] { return netlistanalysis::runPoleZero(c, m, blend, pin); });
    }
    double measureOutputImpedance(spicecircuit<float>& c, spicemodel<float>& m) override
    {
        return netlistanalysis::measureOutputImpedance(c, m);
    }
    double measureOutputImpedance(spicecircuit<double>& c, spicemodel<double>& m) override
    {
        return netlistanalysis::measureOutputImpedance(c, m);
    }
};
} // namespace

// The template bodies are in this source file, so other sources can link only to the versions
// instantiated here. A new template meant for use outside needs a line in this list.
#define TW_NETLIST_ANALYSES(T)                                                                                       \
    template void readSupplyRails<T>(spicecircuit<T>&);                                                              \
    template int findSupplyInput<T>(spicecircuit<T>&);                                                               \
    template void runOperatingPoint<T>(spicecircuit<T>&, spicemodel<T>&, double);                                    \
    template bool runTransferCurve<T>(spicecircuit<T>&, spicemodel<T>&, double, float, float);                       \
    template void runDcSweep<T>(spicecircuit<T>&, spicemodel<T>&, int);                                              \
    template bool runPoleZero<T>(spicecircuit<T>&, spicemodel<T>&, bool, const juce::String&);                       \
    template void runPhaserSweep<T>(spicecircuit<T>&, spicemodel<T>&);                                               \
    template double measureOutputImpedance<T>(spicecircuit<T>&, spicemodel<T>&);
TW_NETLIST_ANALYSES(float)
TW_NETLIST_ANALYSES(double)
#undef TW_NETLIST_ANALYSES
} // namespace netlistanalysis

void installSpiceAnalyses()
{
    // A static object, because the provider is registered by address and must outlive this call.
    // Calling the function again registers the same object.
    static netlistanalysis::netlistAnalysisProvider provider;
    setSpiceAnalysisProvider(&provider);
}
