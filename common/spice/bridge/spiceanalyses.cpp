/*
 * Runs a circuit's AC, DC, operating-point and pole-zero analyses by sending simulator commands as
 * text and copying the returned vectors into whichever request structures the run points to. The
 * four jobs at the end are the entry points; they return 0 or a run code, with the reason in
 * run.problem where a step sets one. Commands pass through simulate, which turns a lost simulator
 * into such a code, while solved tells callers whether a request really produced data. Node names
 * are shared state: learnNodes fills run.nodes from a solved plot and findNode answers from it, so
 * a solve has to come before a lookup. The pole-zero job also depends on probe responses gathered
 * beforehand, and may replace the simulator's roots with those of a fitted sweep.
 */
#include "common/spice/bridge/spiceanalyses.h"
#include "common/spice/bridge/rationalfit.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace
{
// One response per frequency is expected on a working path; pzAnalysisJob compares the two counts
// to decide whether a path is worth searching.
constexpr double probeFrequencies[] = { 20.0, 40.0, 250.0, 500.0, 750.0 };
// Slot numbers index probes.paths, pz.paths and probeRatios and select the case in pathNodes, so
// all of these must stay in the same order. This list and the next cover slots 0 to 9 once each.
constexpr int inASlots[] = { 0, 1, 4, 5, 6, 7, 8 };
constexpr int inBSlots[] = { 2, 3, 9 };
// Longest sweep we follow; the stepping rules always end far earlier on real circuits.
constexpr int sweepPointLimit = 100000;

// Seventeen significant digits let a double survive the trip through text unchanged. The longest
// result is about 24 characters, so the buffer has room to spare.
std::string number(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::string lowerStd(const juce::String& s) { return s.toLowerCase().toStdString(); }

// Meant for statuses that count as lost; fatal and crashed both fall to the default.
int lostCode(SimStatus s)
{
    switch (s)
    {
        case SimStatus::timedOut: return SPICE_RUN_TIMED_OUT;
        case SimStatus::unavailable: return SPICE_RUN_NO_SIMULATOR;
        default: return SPICE_RUN_SIMULATOR_LOST;
    }
}

// Runs commands; false (and the run's code in `code`) when the simulator was lost.
bool simulate(spicerun& run, const std::vector<std::string>& commands, SimReply& reply, int& code)
{
    reply = run.backend->run(commands);
    // A refused request (status failed) is not a loss and also returns true, so callers still have
    // to test the reply with solved or by its plot.
    if (!reply.lost())
        return true;
    run.lostStatus = reply.status;
    run.problem = reply.status == SimStatus::timedOut ? "the simulator did not finish in time"
                                                      : "the simulator was lost";
    code = lostCode(reply.status);
    return false;
}

// The simulator can leave a plot behind after giving up part way, so the error text is searched as
// well.
bool aborted(const SimReply& r)
{
    for (const auto& e : r.errors)
        if (e.find("aborted") != std::string::npos)
            return true;
    return false;
}

// A new plot with data: old plots are destroyed before every request, so nothing of an
// earlier analysis can be read as this one's result.
bool solved(const SimReply& r)
{
    if (r.plot.empty() || aborted(r))
        return false;
    // A plot may exist with only empty vectors; one stored value is enough to count as data.
    for (const auto& v : r.vectors)
        if (!v.re.empty())
            return true;
    return false;
}

bool isNodeVector(const SimReply& r, const SimVector& v)
{
    // Names starting with "@" are device quantities such as "@r1[i]", not nodes.
    if (v.name.empty() || v.name[0] == '@')
        return false;
    // In an AC plot "frequency" is the sweep's scale. The test is limited to plots whose name
    // starts with "ac", so a node of that name still counts in other plots.
    if (r.plot.rfind("ac", 0) == 0 && v.name == "frequency")
        return false;
    return true;
}

void learnNodes(spicerun& run, const SimReply& r)
{
    // The list is replaced, not extended: findNode knows the nodes of the last plot learnt and no
    // others.
    run.nodes.clear();
    for (const auto& v : r.vectors)
        if (isNodeVector(r, v))
            run.nodes.push_back(v.name);
}

std::complex<double> valueOf(const SimReply& r, const std::string& node)
{
    // Ground, an unknown node and an empty vector all read as zero, so a caller cannot tell them
    // apart from the value alone.
    if (node.empty() || node == "0")
        return {};
    const SimVector* v = r.find(node);
    if (v == nullptr || v->re.empty())
        return {};
    return { v->re[0], v->isComplex && !v->im.empty() ? v->im[0] : 0.0 };
}

bool nonZero(std::complex<double> c) { return c.real() != 0.0 || c.imag() != 0.0; }

// Resistors with their kept currents, in the simulator's order. Resistors the deck
// preparation added (their names hold "#") are not the circuit's.
std::vector<std::pair<std::string, double>> resistorCurrents(const SimReply& r)
{
    std::vector<std::pair<std::string, double>> out;
    for (const auto& v : r.vectors)
    {
        const auto& n = v.name;
        // "@r1[i]" has six characters and yields "r1": the "@" in front and the "[i]" behind are
        // cut off.
        if (n.size() > 5 && n[0] == '@' && n[1] == 'r' && n.compare(n.size() - 3, 3, "[i]") == 0 && !v.re.empty()
            && n.find('#') == std::string::npos)
            out.emplace_back(n.substr(1, n.size() - 4), v.re[0]);
    }
    return out;
}

// ---------------------------------------------------------------- frequency probes

struct ratio { const char* numerator; const char* denominator; };
// Each entry is the slot's output over its input. The names go through findNode, so an alias of a
// node serves as well as the node itself.
constexpr ratio probeRatios[SPICE_PATH_COUNT] = {
    { "outa", "ina" }, { "outb", "ina" }, { "outa", "inb" }, { "outb", "inb" }, { "outc", "outa" },
    { "dcinput", "ina" }, { "dcoutput", "dcinput" }, { "outd", "outb" }, { "oute", "outa" }, { "oute", "outb" },
};

int runProbes(spicerun& run)
{
    auto& probes = *run.probes;
    probes.frequencies.clear();
    // Responses are appended below, so a repeated run would otherwise mix old values with new
    // ones.
    for (auto& s : probes.paths)
        s.responses.clear();
    const bool inA = run.isInARun();
    for (double f : probeFrequencies)
    {
        SimReply r;
        int code = 0;
        // A linear sweep of one point, with equal start and stop, solves just this frequency.
        if (!simulate(run, { "ac lin 1 " + number(f) + " " + number(f) }, r, code))
            return code;
        if (!solved(r))
        {
            run.problem = "AC analysis failed";
            return SPICE_RUN_ANALYSIS_FAILED;
        }
        // Has to come before addSlot, whose findNode calls look in this list.
        learnNodes(run, r);
        probes.frequencies.push_back(f);
        auto addSlot = [&](int slot) {
            if (!probes.paths[slot].wanted)
                return;
            const auto num = valueOf(r, findNode(run, probeRatios[slot].numerator));
            const auto den = valueOf(r, findNode(run, probeRatios[slot].denominator));
            // A zero on either side adds no response, which also avoids dividing by zero. The path
            // then has fewer responses than there are frequencies, and pzAnalysisJob passes it
            // over.
            if (nonZero(num) && nonZero(den))
                probes.paths[slot].responses.push_back(num / den);
        };
        if (inA)
            for (int s : inASlots) addSlot(s);
        else
            for (int s : inBSlots) addSlot(s);
    }
    return 0;
}

// ---------------------------------------------------------------- output impedance

int measureOutputImpedance(spicerun& run, const std::string& node)
{
    // Finds the load that halves the nearly unloaded output voltage; for a resistive source that
    // load equals the source's own resistance. The search is a secant iteration on load against
    // voltage magnitude, and the result goes into outz.resistance.
    auto& outz = *run.outz;
    // The stock AC analysis needs a frequency above zero; a millihertz is DC for audio.
    const double f = outz.frequency > 0.0 ? outz.frequency : 1e-3;
    int code = 0;
    bool lost = false;
    auto magnitudeAt = [&](double R) {
        // After a loss no more commands are sent; the zeros returned from here on are not
        // measurements, which is why lost is tested before any result is stored.
        if (lost || !std::isfinite(R))
            return 0.0;
        SimReply r;
        // Setting only the resistor's ac value changes the load for the AC analysis and leaves the
        // DC operating point as it was.
        if (!simulate(run, { "alter rout_outz ac=" + number(R), "ac lin 1 " + number(f) + " " + number(f) }, r, code))
        {
            lost = true;
            return 0.0;
        }
        return solved(r) ? std::abs(valueOf(r, node)) : 0.0;
    };

    // A load of 100 megohms stands in for an open output.
    const double v0 = magnitudeAt(1e8);
    if (lost)
        return code;
    // No signal at the output, or no solution, gives nothing to halve, so a fixed value is
    // reported and the run still succeeds.
    if (v0 == 0.0)
    {
        outz.resistance = 50000.0;
        return 0;
    }
    const double target = v0 / 2.0;
    double ra = 100000.0, va = magnitudeAt(ra);
    double rb = 25000.0, vb = magnitudeAt(rb);
    // If the very first interpolation is not finite, the resistance already in the request is
    // kept.
    double result = outz.resistance;
    for (int step = 0; step < 50 && !lost; ++step)
    {
        // The straight line through the last two loads is solved for the target voltage. With 1 V
        // behind 10 kilohms the first two loads give 0.909 V and 0.714 V, and the line reaches 0.5
        // V at -57500 ohms, which is handled below.
        double R = (target - va) / (vb - va) * (rb - ra) + ra;
        if (!std::isfinite(R))
            break;      // the last two loads gave the same voltage: no better estimate
        double v = 0.0;
        if (R <= 0.0)
        {
            // A load cannot be negative, so the search restarts from a third of the last load and
            // a short circuit, whose voltage is known to be 0. In the example that is 8333 ohms
            // with 0.4545 V against 0 ohms with 0 V, and the next estimate is 9167 ohms.
            rb = rb / 3.0;
            vb = magnitudeAt(rb);
            R = 0.0;
            v = 0.0;
        }
        else
            v = magnitudeAt(R);
        result = R;
        // Within 0.1 percent of half the open voltage is close enough.
        if (v >= 0.999 * target && v <= 1.001 * target)
            break;
        // The older load is dropped, so the line is drawn through the two latest points.
        ra = rb; va = vb;
        rb = R; vb = v;
    }
    if (lost)
        return code;
    outz.resistance = result < 0.1 ? 0.1 : result;
    return 0;
}

// ---------------------------------------------------------------- DC sweeps

struct dcsolver
{
    // Solves the circuit at one input voltage after another. The last reply stays in the object,
    // and voltage reads from it until the next solve.
    spicerun& run;
    SimReply reply;
    std::vector<std::string> pending;       // commands to send with the next point

    // Solves one input value; nonzero is the run's code.
    int solve(double x)
    {
        std::vector<std::string> commands = pending;
        // Cleared before the request so that a queued change is sent once; the simulator keeps
        // altered values for the points that follow.
        pending.clear();
        commands.push_back("alter vdcinput dc=" + number(x));
        commands.push_back("op");
        int code = 0;
        if (!simulate(run, commands, reply, code))
            return code;
        if (!solved(reply))
        {
            run.problem = "DC point at " + number(x) + " did not converge";
            return SPICE_RUN_ANALYSIS_FAILED;
        }
        // The nodes are the same at each point of a sweep, so they are learnt only when none are
        // known yet.
        if (run.nodes.empty())
            learnNodes(run, reply);
        return 0;
    }
    double voltage(const std::string& node) const { return valueOf(reply, node).real(); }
    void setGridShort(double R)
    {
        // The change is only queued and takes effect with the next solve. A deck without this
        // resistor is left alone, as altering a missing device would be an error.
        if (run.deck->findDevice("rgridshort") != nullptr)
            pending.push_back("alter rgridshort = " + number(R));
    }
};

// Builds central differences in two calls. The first, with step 0, stores the negated values; the
// second adds its own values and divides by the distance between the inputs. A node at 1.00 V and
// then 1.04 V with step 0.02 is stored as -1.00 and ends as 0.04 / 0.02 = 2.
void recordDerivatives(spicesweep& sweep, const SimReply& r, double step)
{
    std::vector<std::pair<juce::String, double>> now;
    for (const auto& v : r.vectors)
        if (isNodeVector(r, v) && v.name.find('#') == std::string::npos && !v.re.empty())
            now.emplace_back("dV" + juce::String(v.name), v.re[0]);
    for (const auto& [name, current] : resistorCurrents(r))
        now.emplace_back("dI" + juce::String(name), std::abs(current));

    if (step == 0.0)
    {
        for (const auto& [name, value] : now)
            sweep.derivatives.emplace_back(name, -value);
        return;
    }
    for (size_t k = 0; k < now.size(); ++k)
    {
        // Both calls normally list the vectors in the same order, so the same position is tried
        // first and the search by name is the fallback.
        auto* entry = k < sweep.derivatives.size() && sweep.derivatives[k].first == now[k].first ? &sweep.derivatives[k] : nullptr;
        for (size_t j = 0; entry == nullptr && j < sweep.derivatives.size(); ++j)
            if (sweep.derivatives[j].first == now[k].first)
                entry = &sweep.derivatives[j];
        if (entry != nullptr)
            entry->second = (now[k].second + entry->second) / step;
    }
}

// The points beyond one end of the sweep out to its outer limit, each 1.5 times the last,
// from the end outwards.
std::vector<double> outerSweepPoints(const spicesweep& s, double end)
{
    std::vector<double> points;
    // An end at zero has no size to multiply and would never grow, so it gets no outer points.
    if (s.outerLimit <= std::abs(end) || end == 0.0)
        return points;
    // The bound of 1.5 times the limit lets in one point past the limit, which is then clamped to
    // it. An end of 100 with a limit of 300 gives 150, 225 and 300.
    for (double x = std::abs(end) * 1.5; x < s.outerLimit * 1.5; x *= 1.5)
        points.push_back(std::min(x, s.outerLimit) * (end < 0.0 ? -1.0 : 1.0));
    return points;
}

int sweepInput(spicerun& run, dcsolver& dc)
{
    auto& s = *run.sweep;
    const double range = std::abs(s.stop - s.start);
    // With fixedStep this is the input step. Otherwise it is the output change aimed at between
    // points, which the loop converts into an input step using the local slope.
    const double e = s.fixedStep ? range / s.steps : 1.0 / (s.steps * s.slopeFactor);
    const double d = range / 10.0;
    std::string dcin, dcout, outA, outB, cathode;
    bool named = false;
    // Solves one input and appends it with its voltages. Nothing is appended when the solve fails,
    // so the curves keep matching lengths.
    auto record = [&](double x, double& y) {
        if (const int code = dc.solve(x))
            return code;
        // Names can be resolved only after the first solve has filled run.nodes, and once is
        // enough for the whole sweep.
        if (! named)
        {
            dcin = findNode(run, "dcinput");
            dcout = findNode(run, "dcoutput");
            outA = findNode(run, "OutA");
            outB = findNode(run, "OutB");
            cathode = findNode(run, "cathode");
            named = true;
        }
        s.x.push_back(x);
        y = dc.voltage(outA);
        // In mode 1 the curve holds the output relative to dcinput, and the step control below
        // works on that difference too.
        if (s.mode == 1)
            y -= dc.voltage(dcin);
        s.output.push_back(y);
        // A node the circuit lacks leaves its curve empty instead of filling it with zeros.
        if (! outB.empty())
            s.outB.push_back(dc.voltage(outB));
        if (! dcin.empty())
            s.dcinput.push_back(dc.voltage(dcin));
        if (! dcout.empty())
            s.dcoutput.push_back(dc.voltage(dcout));
        if (! cathode.empty())
            s.cathode.push_back(dc.voltage(cathode));
        return 0;
    };
    double y = 0.0;
    double x = s.start, prevX = 0.0, prevY = 0.0;
    for (int point = 0; point < sweepPointLimit; ++point)
    {
        if (const int code = record(x, y))
            return code;
        // Tested after recording, so the sweep covers stop, and its last point may lie beyond it
        // by less than one step.
        if (x >= s.stop)
            break;
        // The first step has no earlier point to take a slope from and is a tenth of the range.
        double step = d;
        if (point > 0)
        {
            // Steep stretches get short steps, flat ones up to a tenth of the range. With a range
            // of 20, 100 steps and slopeFactor 1, an output change of 4 over an input step of 2
            // gives 0.5 * 0.01 = 0.005. An unchanged output would divide by zero and keeps the
            // full step.
            if (s.fixedStep)
                step = e;
            else if (y != prevY)
                step = std::min(d, std::abs((x - prevX) / (y - prevY)) * e);
        }
        prevX = x;
        prevY = y;
        x += step;
    }
    // the outer points only extend the curve: one that does not converge ends its side,
    // the sweep stands
    for (double end : { s.stop, s.start })
        for (double outer : outerSweepPoints(s, end))
        {
            // The solver overwrites run.problem on failure; the earlier text is put back because a
            // missing outer point is not a failure of the run. These points are appended after the
            // main sweep, first beyond stop and then beyond start, so x as a whole is not
            // ascending.
            const auto problem = run.problem;
            const int code = record(outer, y);
            if (code == SPICE_RUN_ANALYSIS_FAILED)
            {
                run.problem = problem;
                break;
            }
            if (code != 0)
                return code;
        }
    return 0;
}

// Takes derivatives at the bias from two points 0.02 apart, then sweeps evenly around it. The grid
// short is 1e9 for the derivative points and 0.1 for the sweep; each change is queued before the
// solve it belongs to.
int sweepAroundBias(spicerun& run, dcsolver& dc)
{
    auto& s = *run.sweep;
    dc.setGridShort(1e9);
    // Only the size of start matters here. A bias of -2 with a start of 40 sweeps from -42 to 38.
    const double span = std::abs(s.start);
    const double low = s.bias - span, high = s.bias + span;
    int stage = 0;
    double x = s.bias - 0.01;
    std::string outA, outB;
    for (int point = 0; point < sweepPointLimit; ++point)
    {
        if (const int code = dc.solve(x))
            return code;
        if (point == 0)
        {
            outA = findNode(run, "OutA");
            outB = findNode(run, "OutB");
        }
        if (stage == 0)
        {
            recordDerivatives(s, dc.reply, 0.0);
            x = s.bias + 0.01;
            stage = 1;
        }
        else if (stage == 1)
        {
            recordDerivatives(s, dc.reply, 0.02);
            dc.setGridShort(0.1);
            x = low;
            stage = 2;
        }
        else
        {
            s.x.push_back(x);
            s.output.push_back(dc.voltage(outA));
            if (!outB.empty())
                s.outB.push_back(dc.voltage(outB));
            // The point is stored before the test, so the curve ends on the first point above
            // high: in the example 38 is stored, and then 42 as the last.
            if (x > high)
                return 0;
            x += 4.0;
        }
    }
    return 0;
}

// Traces an output that falls as the input rises, placing points by what it finds. Stages 0 and 1
// take the derivatives at the bias, stage 2 walks up to where the output starts to fall, stage 3
// narrows that place down, and the last stage follows the fall until it flattens. The run-up is
// then trimmed and points near the bias are filled in.
int sweepGridAdaptive(spicerun& run, dcsolver& dc)
{
    auto& s = *run.sweep;
    dc.setGridShort(1e9);
    double u = 0.0, v = 0.0;
    int retries = 10;
    int stage = 0;
    double x = s.bias - 0.01, prevX = x;
    double xr = 0.0, yr = 0.0, slope = 0.0;
    std::string outA, outB, cathode;
    // Takes back the newest point from each curve together, so they stay aligned.
    auto removeLast = [&] {
        if (!s.x.empty()) s.x.pop_back();
        if (!s.output.empty()) s.output.pop_back();
        if (!s.outB.empty()) s.outB.pop_back();
    };
    bool finished = false;
    for (int point = 0; point < sweepPointLimit && !finished; ++point)
    {
        if (const int code = dc.solve(x))
            return code;
        if (point == 0)
        {
            outA = findNode(run, "OutA");
            outB = findNode(run, "OutB");
            cathode = findNode(run, "cathode");
        }
        if (stage == 0)
        {
            recordDerivatives(s, dc.reply, 0.0);
            x = s.bias + 0.01;
            stage = 1;
            continue;
        }
        if (stage == 1)
        {
            recordDerivatives(s, dc.reply, 0.02);
            dc.setGridShort(0.1);
            x = s.start;
            stage = 2;
            continue;
        }
        const double y = dc.voltage(outA);
        s.x.push_back(x);
        s.output.push_back(y);
        if (!outB.empty())
            s.outB.push_back(dc.voltage(outB));
        // The budget ends the search at once, in whichever stage it is; the point just stored
        // counts and is kept.
        if (static_cast<int>(s.output.size()) >= s.maxPoints)
            break;
        if (stage == 2)
        {
            // Both at zero means not yet set. The first swept output fixes the band: from 250 V, u
            // is 249.9 and v is 249.0, and the fall is taken to begin between them.
            if (u == 0.0 && v == 0.0)
            {
                u = y - 0.1;
                v = y - 1.0;
            }
            // Above the band nothing has happened yet and the walk goes on by 10; inside it the
            // step is 5; below it the knee was passed, so the search goes back halfway to the
            // previous input.
            if (y > u) { prevX = x; x += 10.0; }
            else if (y < v) { stage = 3; x = (x + prevX) / 2.0; }
            else { prevX = x; x += 5.0; }
        }
        else if (stage == 3)
        {
            // Below the band the gap to prevX is halved; above it the input moves forward by half
            // the gap. With prevX at -20 and x at -15 the next input is -17.5 or -12.5.
            if (y < v)
                x = (x + prevX) / 2.0;
            else if (y > u)
            {
                const double next = x + (x - prevX) / 2.0;
                prevX = x;
                x = next;
            }
            else
            {
                // The point inside the band becomes the reference (xr, yr) for the slopes that
                // follow, and the next point goes a twentieth of the way to the bias.
                stage = 4;
                xr = x;
                yr = y;
                slope = 0.0;
                x = x + std::abs(s.bias - x) / 20.0;
            }
        }
        else if (slope == 0.0)
        {
            // The slope is used only as a mark that this second point has been taken; the steps
            // below compute their own.
            slope = (y - yr) / (x - xr);
            x = x + std::abs(s.bias - x) / 3.0;
            if (!std::isfinite(slope))
                finished = true;
        }
        else
        {
            const double sl = (y - yr) / (x - xr);
            if (sl <= 0.0)
            {
                // Goes a third of the way to where the present slope would bring the output down
                // to the cathode voltage. With the output at 100, the cathode at 1 and a slope of
                // -20, the step is 0.33 * -99 / -20, about 1.63.
                const double next = x + 0.33 * (dc.voltage(cathode) - y) / sl;
                xr = x;
                yr = y;
                // The fall has flattened: the slope is under a ten-thousandth of the drop since
                // the start. After a drop of 150 V the limit is -0.015.
                if (sl >= -std::abs((u - y) * 0.0001))
                    finished = true;
                x = next;
            }
            else if (sl > 0.0)
            {
                // A rising output does not belong on this curve. The point is removed and a nearer
                // one tried, a fifth of the way from the last good input: with xr at 2 and x at 7
                // that is 3. The retries are limited so the loop ends.
                removeLast();
                x = 0.8 * xr + 0.2 * x;
                if (--retries <= 0)
                    finished = true;
            }
            else
                finished = true;    // no slope: two points at the same input
        }
    }

    // Counts the leading points whose output has not yet dropped below u. Two of them are kept as
    // run-up: with k at 6, four are erased.
    size_t k = 0;
    while (k < s.output.size() && !(s.output[k] < u))
        ++k;
    if (k > 2)
    {
        const auto drop = static_cast<std::ptrdiff_t>(k - 2);
        s.x.erase(s.x.begin(), s.x.begin() + std::min<std::ptrdiff_t>(drop, static_cast<std::ptrdiff_t>(s.x.size())));
        s.output.erase(s.output.begin(), s.output.begin() + drop);
        if (!s.outB.empty())
            s.outB.erase(s.outB.begin(), s.outB.begin() + std::min<std::ptrdiff_t>(drop, static_cast<std::ptrdiff_t>(s.outB.size())));
    }

    // The steps above leave the stretch from the knee to the bias nearly empty, and a curve
    // fitted across it bends more there than the tube: too much second harmonic at small
    // swings. Points every sixth of the way from the knee (the lowest input that conducts),
    // nearest the bias first, as far as the point budget allows; they go in after the trimmed
    // run-up, so the sweep still ends on its far point.
    double knee = s.bias;
    // The knee starts at the bias and can only move down. If no conducting point lies below the
    // bias, h is zero and the loop adds nothing.
    for (size_t i = 0; i < s.output.size() && i < s.x.size(); ++i)
        if (s.output[i] < u)
            knee = std::min(knee, s.x[i]);
    const double h = (s.bias - knee) / 6.0;
    const bool withB = ! s.outB.empty() && s.outB.size() == s.x.size();
    size_t at = std::min<size_t>(2, s.x.size());
    for (int n = 1; n <= 10 && h > 0.0 && std::isfinite(h) && static_cast<int>(s.x.size()) < s.maxPoints; ++n)
    {
        // Odd n goes above the bias, even n below, each pair one h further out. A bias of -1 and a
        // knee of -4 give h = 0.5 and the inputs -0.5, -1.5, 0, -2 and so on, ending at -3.5.
        const double fill = s.bias + (n % 2 == 1 ? 1.0 : -1.0) * static_cast<double>((n + 1) / 2) * h;
        const auto problem = run.problem;
        const int code = dc.solve(fill);
        // A fill point that does not converge is skipped and the earlier problem text restored; it
        // still uses up one of the ten tries.
        if (code == SPICE_RUN_ANALYSIS_FAILED)
        {
            run.problem = problem;
            continue;
        }
        if (code != 0)
            return code;
        const auto offset = static_cast<std::ptrdiff_t>(at);
        // The same position is used in each curve to keep them aligned. Fill points sit in the
        // order they were solved, so x is not sorted here.
        s.x.insert(s.x.begin() + offset, fill);
        s.output.insert(s.output.begin() + offset, dc.voltage(outA));
        if (withB)
            s.outB.insert(s.outB.begin() + offset, dc.voltage(outB));
        ++at;
    }
    return 0;
}

// ---------------------------------------------------------------- pole/zero

struct pzpath { const char* inP; const char* inN; const char* outP; const char* outN; };

// Names the input and output pairs for the search. An option word, matched without regard to case,
// switches the input's reference node for slots 4, 7, 8 and 9: the first two use ground by
// default, the last two the input.
pzpath pathNodes(int slot, const juce::StringArray& options)
{
    auto has = [&](const char* word) { return options.contains(word, true); };
    switch (slot)
    {
        case 0: return { "ina", "0", "outa", "0" };
        case 1: return { "ina", "0", "outb", "0" };
        case 2: return { "inb", "0", "outa", "0" };
        case 3: return { "inb", "0", "outb", "0" };
        case 4: return { "outa", has("pz_OutA_InA_OutC_0") ? "ina" : "0", "outc", "0" };
        case 5: return { "ina", "0", "dcinput", "0" };
        case 6: return { "dcinput", "0", "dcoutput", "0" };
        case 7: return { "outb", has("pz_OutB_InB_OutD_0") ? "inb" : "0", "outd", "0" };
        case 8: return { "outa", has("pz_OutA_0_OutE_0") ? "0" : "ina", "oute", "0" };
        default: return { "outb", has("pz_OutB_0_OutE_0") ? "0" : "inb", "oute", "0" };
    }
}

// "pole(3)" -> 3; 0 when the name is not one of the kind.
int rootIndex(const std::string& name, const char* kind)
{
    const std::string prefix = std::string(kind) + "(";
    if (name.rfind(prefix, 0) != 0 || name.back() != ')')
        return 0;
    return std::atoi(name.c_str() + prefix.size());
}

std::vector<std::complex<double>> listedRoots(const SimReply& r, const char* kind)
{
    std::vector<std::pair<int, std::complex<double>>> found;
    for (const auto& v : r.vectors)
        if (const int k = rootIndex(v.name, kind); k > 0 && !v.re.empty())
            found.emplace_back(k, std::complex<double>(v.re[0], v.isComplex && !v.im.empty() ? v.im[0] : 0.0));
    // Sorting by the number in the name puts "pole(10)" after "pole(2)". selectRoots orders by
    // distance later with a stable sort, so this order settles ties.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::complex<double>> out;
    for (const auto& f : found)
        out.push_back(f.second);
    return out;
}

bool gaveUp(const SimReply& r)
{
    for (const auto& e : r.errors)
        if (e.find("iteration limit") != std::string::npos)
            return true;
    return false;
}

// Searches one path's poles and zeros. False with `code` when the simulator was lost;
// a path the simulator refuses just stays empty.
bool searchPath(spicerun& run, const std::string& inP, const std::string& inN, const std::string& outP,
                const std::string& outN, int maxRoots, std::vector<std::complex<double>>& poles,
                std::vector<std::complex<double>>& zeros, int& code, bool& delivered, bool* searchGaveUp = nullptr)
{
    // The command asks for the voltage transfer and for both poles and zeros.
    SimReply r;
    if (!simulate(run, { "pz " + inP + " " + inN + " " + outP + " " + outN + " vol pz" }, r, code))
        return false;
    poles.clear();
    zeros.clear();
    delivered = false;
    // Without a plot the search was refused: delivered stays false and the roots empty, but the
    // run goes on.
    if (r.plot.empty())
        return true;
    // Roots delivered with a warning (iteration limit) are results, not a failure.
    const auto listedPoles = listedRoots(r, "pole");
    const auto listedZeros = listedRoots(r, "zero");
    // A finished search that lists no roots is also an answer, since a path may have none; only an
    // aborted one without roots counts as undelivered.
    delivered = !listedPoles.empty() || !listedZeros.empty() || !aborted(r);
    poles = selectRoots(listedPoles, maxRoots);
    zeros = selectRoots(listedZeros, maxRoots);
    if (searchGaveUp != nullptr)
        *searchGaveUp = gaveUp(r);
    return true;
}

// The dense sweep a path is checked and, when needed, fitted against: ngspice's AC
// solution is exact, its root search is not.
constexpr const char* pathSweep = "ac dec 40 0.1 1e6";
// The band whose shape must hold, and how far the listed roots may miss it.
constexpr double checkedHz = 20000.0;
constexpr double acceptedDeviationDb = 0.05;

std::complex<double> sampleOf(const SimReply& r, const std::string& node, size_t k)
{
    // The same rules as valueOf, but for point k of a sweep; a point past the end of the vector
    // reads as zero.
    if (node.empty() || node == "0")
        return {};
    const SimVector* v = r.find(node);
    if (v == nullptr || k >= v->re.size())
        return {};
    return { v->re[k], v->isComplex && k < v->im.size() ? v->im[k] : 0.0 };
}

// The path's response over the dense sweep; empty when the sweep gave nothing usable.
bool sweepPath(spicerun& run, const std::string& inP, const std::string& inN, const std::string& outP,
               const std::string& outN, std::vector<double>& hz, std::vector<std::complex<double>>& response, int& code,
               bool& lost)
{
    hz.clear();
    response.clear();
    SimReply r;
    // Forty points a decade over the seven decades from 0.1 Hz to 1 MHz come to about 281 samples.
    if (!simulate(run, { pathSweep }, r, code))
    {
        lost = true;
        return false;
    }
    const SimVector* f = r.find("frequency");
    if (!solved(r) || f == nullptr)
        return false;
    for (size_t k = 0; k < f->re.size(); ++k)
    {
        // Dividing by the measured input makes the response independent of the drive level, and
        // the differences allow for reference nodes other than ground.
        const auto in = sampleOf(r, inP, k) - sampleOf(r, inN, k);
        const auto out = sampleOf(r, outP, k) - sampleOf(r, outN, k);
        if (!nonZero(in) || !nonZero(out))
            return false;   // no signal somewhere on the path: nothing to fit
        hz.push_back(f->re[k]);
        response.push_back(out / in);
    }
    // Too few samples would not pin down a fit.
    return hz.size() > 10;
}

// When the search gave up, or its roots miss the path's shape, the roots of a rational
// fit of the sweep take their place, if they follow it better. False (with `code`) when
// the simulator was lost.
bool mendPath(spicerun& run, const std::string& inP, const std::string& inN, const std::string& outP,
              const std::string& outN, int maxRoots, bool searchGaveUp, std::vector<std::complex<double>>& poles,
              std::vector<std::complex<double>>& zeros, int& code)
{
    std::vector<double> hz;
    std::vector<std::complex<double>> response;
    bool lost = false;
    // An unusable sweep leaves the listed roots as they are and is no error; only a lost simulator
    // returns false.
    if (!sweepPath(run, inP, inN, outP, outN, hz, response, code, lost))
        return !lost;
    // selectRoots has reduced complex pairs to one member, so the other must be implied here.
    const double listed = rootsDeviationDb(poles, zeros, hz, response, checkedHz, true);
    if (!searchGaveUp && listed <= acceptedDeviationDb)
        return true;
    const auto fit = fitRationalResponse(hz, response, maxRoots, checkedHz);
    // Written as a negated "less than" so that a deviation that is not a number also rejects the
    // fit.
    if (!fit.ok || !(fit.deviationDb < listed))
        return true;
    // The fit lists both members of a pair; selectRoots brings its roots into the same one-member
    // form as the searched ones.
    poles = selectRoots(fit.poles, maxRoots);
    zeros = selectRoots(fit.zeros, maxRoots);
    return true;
}

int runAllPassSweep(spicerun& run, int maxRoots)
{
    auto& ph = *run.phaser;
    const std::string inA = findNode(run, "InA"), outA = findNode(run, "OutA");
    const SpiceDeckDevice* pot = run.deck->findDevice("rallpassvariable");
    // Without these nodes or the variable resistor the request does not apply to this circuit, and
    // the run succeeds with no points.
    if (inA.empty() || outA.empty() || pot == nullptr || ph.steps <= 0)
        return 0;
    double r0 = 0.0;
    bool haveR0 = false;
    // An explicit ac value is preferred; otherwise the plain value after the name and the two
    // nodes is read.
    for (const auto& t : pot->tokens)
        if (t.rfind("ac=", 0) == 0)
            haveR0 = parseSpiceNumber(t.substr(3), r0);
    if (!haveR0 && pot->tokens.size() > 3)
        haveR0 = parseSpiceNumber(pot->tokens[3], r0);
    if (!haveR0)
        return 0;
    // The factor keeps the resistance above zero at the low end when taper is 1. With r0 at 100k
    // the sweep runs from 10 ohms at t = 0 through 25007.5 at t = 0.5 to 100k at t = 1.
    const double g = ph.taper * 0.9999;
    for (int i = 0; i < ph.steps; ++i)
    {
        const double t = ph.steps > 1 ? static_cast<double>(i) / (ph.steps - 1) : 0.0;
        const double R = g * t * t * r0 + (1.0 - g) * r0;
        int code = 0;
        SimReply alter;
        // The new value stays in the loaded circuit, so it has to be set before the search that
        // follows.
        if (!simulate(run, { "alter rallpassvariable ac=" + number(R) }, alter, code))
            return code;
        std::vector<std::complex<double>> poles, zeros;
        bool delivered = false;
        if (!searchPath(run, inA, "0", outA, "0", maxRoots, poles, zeros, code, delivered))
            return code;
        if (!delivered)
        {
            run.problem = "pole-zero search failed";
            return SPICE_RUN_ANALYSIS_FAILED;
        }
        for (const auto& zero : zeros)
        {
            // An all-pass stage has a zero on the positive real axis mirroring a pole on the
            // negative one, so other zeros are passed over.
            const double z = zero.real();
            if (!(z > 0.0))
                continue;
            for (const auto& pole : poles)
            {
                const double p = pole.real();
                // The mirror image has to agree within 1 percent: for a pole at -1000 a zero at
                // 1005 matches (0.005) and one at 1020 does not (0.02).
                if (p != 0.0 && std::abs(-p - z) / (-p) < 0.01)
                {
                    const double w = std::abs(z);
                    // Dividing rad/s by 6.28 gives hertz, so corners from about 1 MHz up are left
                    // out.
                    if (w / 6.28 < 1000000.0)
                        ph.points.push_back({ t, w, R });
                }
            }
        }
    }
    return 0;
}
}

// Looks for the name itself among the learnt nodes, then for its alias partner in either
// direction. Ground is known without a solve; an empty string means not found, and callers test
// for it.
std::string findNode(const spicerun& run, const juce::String& name)
{
    const std::string wanted = lowerStd(name);
    if (wanted == "0")
        return wanted;
    auto present = [&](const std::string& n) { return std::find(run.nodes.begin(), run.nodes.end(), n) != run.nodes.end(); };
    if (present(wanted))
        return wanted;
    if (run.aliases == nullptr)
        return {};
    std::string other;
    // The first matching alias decides: if its partner is not in the circuit, later aliases are
    // not tried.
    for (const auto& [a, b] : *run.aliases)
        if (a.equalsIgnoreCase(name)) { other = lowerStd(b); break; }
    if (other.empty())
        for (const auto& [a, b] : *run.aliases)
            if (b.equalsIgnoreCase(name)) { other = lowerStd(a); break; }
    if (other == "0")
        return other;
    return !other.empty() && present(other) ? other : std::string();
}

// Reduces the listed roots to one entry per complex pair, the upper one, sorted by distance from
// the origin. For -1+5j, -1-5j and -3 the result is -3, then -1+5j.
std::vector<std::complex<double>> selectRoots(const std::vector<std::complex<double>>& listed, int maxRoots)
{
    std::vector<std::complex<double>> kept;
    std::vector<bool> paired(listed.size(), false);
    for (size_t i = 0; i < listed.size(); ++i)
    {
        const auto r = listed[i];
        // Infinite, undefined and absurdly large roots would upset the sorting and the deviation
        // check.
        if (std::abs(r.real()) > 1e15 || std::abs(r.imag()) > 1e15 || std::isnan(r.real()) || std::isnan(r.imag()))
            continue;
        if (r.imag() != 0.0 && std::abs(r.imag()) < 1e-5)
            continue;
        if (r.imag() < 0.0)
        {
            // The lower member of a pair: drop it when its upper partner is listed.
            bool partner = false;
            // An upper root can serve as partner once only, so a repeated pair is still kept
            // twice.
            for (size_t j = 0; j < listed.size() && !partner; ++j)
                if (!paired[j] && listed[j].imag() > 0.0 && listed[j] == std::conj(r))
                    partner = paired[j] = true;
            if (partner)
                continue;
            // A lower member listed alone is mirrored, so that results hold the upper member in
            // either case.
            kept.push_back(std::conj(r));
            continue;
        }
        kept.push_back(r);
    }
    // The search looks for at most maxRoots roots outward from the origin: the nearest
    // ones are those it finds. The simulator lists far roots (a diode's junction, near
    // 5e11 rad/s) before the audio band, so its order must not decide what is kept.
    std::stable_sort(kept.begin(), kept.end(), [](std::complex<double> a, std::complex<double> b) { return std::abs(a) < std::abs(b); });
    // A negative limit means no cap, while zero removes all roots. A pair counts as one entry
    // here.
    if (maxRoots >= 0 && static_cast<int>(kept.size()) > maxRoots)
        kept.resize(static_cast<size_t>(maxRoots));
    return kept;
}

// Counts the distinct node pairs bridged by capacitors, inductors or diodes, used as the limit on
// roots. The cards "c1 a b", "c2 b a" and "d1 a 0" count as 2, because parallel parts share one
// pair.
int countStorageNodePairs(const std::vector<std::string>& expandedCards)
{
    std::set<std::pair<std::string, std::string>> pairs;
    for (char kind : { 'c', 'l', 'd' })
        for (const auto& card : expandedCards)
        {
            if (card.empty() || card[0] != kind)
                continue;
            std::vector<std::string> t;
            size_t i = 0;
            while (t.size() < 3 && i < card.size())
            {
                while (i < card.size() && card[i] == ' ') ++i;
                size_t j = i;
                while (j < card.size() && card[j] != ' ') ++j;
                if (j > i) t.push_back(card.substr(i, j - i));
                i = j;
            }
            if (t.size() < 3)
                continue;
            // The two nodes are put in alphabetical order, so the direction of a part makes no
            // difference.
            pairs.insert(t[1] < t[2] ? std::make_pair(t[1], t[2]) : std::make_pair(t[2], t[1]));
        }
    return static_cast<int>(pairs.size());
}

int acAnalysisJob(spicerun& run)
{
    // Probes take precedence: a run that carries both requests does only the probes.
    if (run.probes != nullptr)
        return runProbes(run);
    if (run.outz != nullptr)
    {
        const SpiceDeckDevice* load = run.deck->findDevice("rout_outz");
        if (load == nullptr || load->tokens.size() < 3)
            return 0;
        // The tokens are the name and the two nodes; the end that is not ground is where the
        // voltage is read.
        const std::string node = load->tokens[2] != "0" ? load->tokens[2] : load->tokens[1];
        return measureOutputImpedance(run, node);
    }
    return 0;
}

int dcAnalysisJob(spicerun& run)
{
    if (run.sweep == nullptr)
        return 0;
    auto& s = *run.sweep;
    if (s.mode < 1 || s.mode > 6)
        return SPICE_RUN_UNKNOWN_SWEEP_MODE;
    // Checked up front because each point of a sweep alters this source.
    if (run.deck->findDevice("vdcinput") == nullptr)
    {
        run.problem = "the netlist has no source VDCINPUT";
        return SPICE_RUN_ANALYSIS_FAILED;
    }
    // recordDerivatives appends on its first call, so old entries have to go.
    s.derivatives.clear();
    dcsolver dc { run, {}, {} };
    switch (s.mode)
    {
        case 2: return sweepGridAdaptive(run, dc);
        case 4: return sweepAroundBias(run, dc);
        default: return sweepInput(run, dc);
    }
}

int opAnalysisJob(spicerun& run)
{
    if (run.opList == nullptr)
        return 0;
    run.opList->clear();
    SimReply r;
    int code = 0;
    if (!simulate(run, { "op" }, r, code))
        return code;
    if (!solved(r))
    {
        run.problem = "no operating point";
        return SPICE_RUN_ANALYSIS_FAILED;
    }
    learnNodes(run, r);
    // Names with "#" are internal ones, such as the branch current "v1#branch", and are not
    // reported as node voltages.
    for (const auto& v : r.vectors)
        if (isNodeVector(r, v) && v.name.find('#') == std::string::npos && !v.re.empty())
            run.opList->emplace_back("V" + juce::String(v.name), v.re[0]);
    // Only the size of the current is reported, as its sign depends on the order of the resistor's
    // nodes.
    for (const auto& [name, current] : resistorCurrents(r))
        run.opList->emplace_back("I" + juce::String(name), std::abs(current));
    return 0;
}

int pzAnalysisJob(spicerun& run)
{
    // The expanded deck is needed because parts inside subcircuits store energy too and have to be
    // counted.
    const SimReply expanded = run.backend->listing();
    if (expanded.lost())
    {
        run.lostStatus = expanded.status;
        run.problem = "the simulator was lost";
        return lostCode(expanded.status);
    }
    const int maxRoots = countStorageNodePairs(expanded.lines);

    SimReply op;
    int code = 0;
    if (!simulate(run, { "op" }, op, code))
        return code;
    // The operating point serves here to learn the node names. If it does not solve, the job goes
    // on with the names already known.
    if (solved(op))
        learnNodes(run, op);

    if (run.phaser != nullptr)
        return runAllPassSweep(run, maxRoots);
    if (run.poleZero == nullptr || run.probes == nullptr)
        return 0;

    auto& pz = *run.poleZero;
    auto computePath = [&](int slot) -> bool {
        auto& path = pz.paths[slot];
        // A path that already has roots is kept, so repeating the job does not search it again.
        if (!path.poles.empty() || !path.zeros.empty())
            return true;
        const pzpath p = pathNodes(slot, pz.options);
        const std::string inP = findNode(run, p.inP), outP = findNode(run, p.outP);
        if (inP.empty() || outP.empty())
            return true;
        std::string inN = findNode(run, p.inN);
        // This path may refer to InB in a circuit that has no such node, in which case InA takes
        // its place.
        if (inN.empty() && slot == SPICE_PATH_OUTB_OUTD)
            inN = findNode(run, "InA");
        const std::string outN = findNode(run, p.outN);
        if (inN.empty() || outN.empty())
            return true;
        bool delivered = false, searchGaveUp = false;
        if (!searchPath(run, inP, inN, outP, outN, maxRoots, path.poles, path.zeros, code, delivered, &searchGaveUp))
            return false;
        // The sweep's ratio is the path's transfer only when the path starts at the driven input.
        if (!delivered || inP != findNode(run, run.inputName) || inN != "0")
            return true;
        return mendPath(run, inP, inN, outP, outN, maxRoots, searchGaveUp, path.poles, path.zeros, code);
    };
    auto visit = [&](int slot) -> bool {
        // Only paths that answered at every probe frequency are searched, so the probes must have
        // been run before this job. Returning true means carry on, not that roots were found.
        if (!pz.paths[slot].wanted || run.probes->paths[slot].responses.size() != run.probes->frequencies.size())
            return true;
        return computePath(slot);
    };
    if (run.isInARun())
    {
        // A visit returns false only when the simulator was lost, and code then holds the reason.
        for (int s : inASlots)
            if (!visit(s)) return code;
    }
    else
    {
        for (int s : inBSlots)
            if (!visit(s)) return code;
    }
    return 0;
}
