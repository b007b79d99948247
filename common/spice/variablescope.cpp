/*
 * Turns the formula text of a circuit's parts into numbers, and gives numbers and decks their text
 * form and hash. An evaluation parses the text, builds a scope on the stack and lets JUCE call
 * back into it for names and functions. Names go through one ordered chain of sources, so a name
 * that two sources could answer gets the earlier one. The scope keeps no results, so a new
 * evaluation reads the circuit's parameters as they are then.
 */
#include "common/spice/variablescope.h"
#include "common/spice/devicelibraries.h"
#include "common/spice/netlistreport.h"
#include "common/spice/seriesvalue.h"
#include "common/circuits/II_circuit.h"
#include <charconv>
#include <cmath>

variablescope::variablescope(II_circuit& c, const std::vector<spicepart>& p,
                             const spicenamedvalues* op, const spicenamedvalues* sw)
    : circuit(c), parts(p), operatingPoint(op), sweep(sw)
{
}

variablescope::~variablescope() = default;

juce::Expression variablescope::getSymbolValue(const juce::String& symbol) const
{
    return juce::Expression(resolve(symbol));
}

namespace
{
// The first match wins, and out is left untouched when nothing matches. A null list counts as
// empty, so callers may leave out either table.
bool findValue(const spicenamedvalues* list, const juce::String& name, double& out)
{
    if (list == nullptr)
        return false;
    for (const auto& [n, v] : *list)
        if (n.equalsIgnoreCase(name))
        {
            out = v;
            return true;
        }
    return false;
}
} // namespace

// The order of the tests is part of the result: constants, the two prefixes, parts, measured
// tables, then plain circuit parameters.
double variablescope::resolve(const juce::String& symbol) const
{
    if (symbol.equalsIgnoreCase("PI"))
        return 3.141592653589793;
    if (symbol.equalsIgnoreCase("TWOPI") || symbol.equalsIgnoreCase("TWO_PI"))
        return 6.283185307179586;

    if (symbol.startsWithIgnoreCase("META_OUTZ_R"))
    {
        // Drops the 11-character prefix: "META_OUTZ_RInA" asks for pin "InA". An unknown pin, or
        // one without a double OUTZ, counts as 1.
        const int pin = circuit.indexOfInputPin(symbol.substring(11));
        if (pin < 0)
            return 1.0;
        const auto v = circuit.getUpstreamPinInfo(pin, "OUTZ");
        return v.isDouble() ? (double) v : 1.0;
    }

    if (symbol.startsWithIgnoreCase("POSITION_"))
    {
        // The position is read under the full name, the taper from the code of the part itself:
        // "POSITION_VR1" takes its taper from "VR1".
        const double p = (double) circuit.getParameterTransformed(symbol);
        const auto code = toSeriesValueCode(circuit.getParameter(symbol.substring(9)));
        return taperCache::evaluate(unpackSeriesCode(code).taper, p);
    }

    for (const auto& part : parts)
    {
        // Case matters here, unlike in the other tests. Once a part matches, the search ends in
        // this loop, even if its value cannot be decoded and gives 0.
        if (part.m_name != symbol)
            continue;
        const auto v = circuit.getParameter(symbol);
        if (v.isDouble())
            return (double) v;
        // The variant type selects the decoder: resistor codes are 64-bit, capacitor codes plain
        // int.
        if (v.isInt64() && symbol.startsWithIgnoreCase("R"))
            return decodeResistorCode(static_cast<juce::int64>(v));
        if (v.isInt() && symbol.startsWithIgnoreCase("C"))
            return decodeCapacitorCode((int) v);
        return 0.0;
    }

    double value = 0.0;
    if ((symbol.startsWithIgnoreCase("V") || symbol.startsWithIgnoreCase("I")) && findValue(operatingPoint, symbol, value))
        return value;
    if ((symbol.startsWithIgnoreCase("dV") || symbol.startsWithIgnoreCase("dI")) && findValue(sweep, symbol, value))
        return value;

    const auto v = circuit.getParameter(symbol);
    if (v.isDouble())
        return (double) v;

    showNetlistAttention("In circuit " + circuit.getTypeName() + ", the variable " + symbol
                         + " could not be resolved. This is probably due to an error is the spice netlist.");
    // JUCE sees an ordinary 0 here, not an evaluation error, so the rest of the formula is still
    // computed.
    return 0.0;
}

double variablescope::evaluateFunction(const juce::String& name, const double* args, int count) const
{
    // Without arguments there is no element to dereference, so an empty min or max goes to the
    // base class.
    if (count >= 1)
    {
        if (name.equalsIgnoreCase("min"))
            return *std::min_element(args, args + count);
        if (name.equalsIgnoreCase("max"))
            return *std::max_element(args, args + count);
    }
    if (count == 1)
    {
        const double x = args[0];
        if (name.equalsIgnoreCase("sqrt")) return std::sqrt(x);
        if (name.equalsIgnoreCase("sin")) return std::sin(x);
        if (name.equalsIgnoreCase("cos")) return std::cos(x);
        if (name.equalsIgnoreCase("tan")) return std::tan(x);
        if (name.equalsIgnoreCase("abs") || name.equalsIgnoreCase("fabs")) return std::abs(x);
        // Keeps the logarithm of zero or a negative number finite, so it passes the finite check
        // in evaluateNetlistExpression; sqrt(-1) gives NaN and is caught there.
        if (name.equalsIgnoreCase("log")) return x > 0.0 ? std::log(x) : -1e9;
        if (name.equalsIgnoreCase("exp")) return std::exp(x);
    }
    return juce::Expression::Scope::evaluateFunction(name, args, count);
}

double evaluateNetlistExpression(II_circuit& circuit, jcModule* module, const juce::String& text,
                                 const std::vector<spicepart>& parts, const spicenamedvalues* operatingPoint,
                                 const spicenamedvalues* sweep, bool* finite)
{
    // Stays true after a parse or evaluation error; only a NaN or infinite result clears it.
    if (finite != nullptr)
        *finite = true;
    juce::String parseError;
    const juce::Expression e(text, parseError);
    if (parseError.isNotEmpty())
    {
        reportNetlistError(module, "Spice netlist parse error: " + parseError);
        return 0.0;
    }
    const variablescope scope(circuit, parts, operatingPoint, sweep);
    juce::String evaluationError;
    const double v = e.evaluate(scope, evaluationError);
    if (evaluationError.isNotEmpty())
    {
        reportNetlistError(module, "Spice netlist evaluation error: " + evaluationError);
        return v;
    }
    if (! std::isfinite(v))
    {
        // a NaN or infinity would reach the simulator as text it cannot read
        if (finite != nullptr)
            *finite = false;
        else
            reportNetlistError(module, "Spice netlist evaluation error: the value of " + text + " is not a finite number");
        return 0.0;
    }
    return v;
}

juce::String formatNetlistNumber(double value)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6);
    // to_chars writes no terminating null, so the length must be passed. 1234567 becomes
    // "1.23457e+06".
    return juce::String(buffer, (size_t) (r.ptr - buffer));
}

// Order matters: "AB" gives 65 * 101 + 66 = 6631, "BA" gives 6731. Empty text gives 0, which
// m_lastHash uses for none.
std::uint64_t netlistHash(const juce::String& text)
{
    std::uint64_t h = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        h = h * 101u + (std::uint64_t) p.getAndAdvance();
    return h;
}
