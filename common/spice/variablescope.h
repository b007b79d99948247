#pragma once
#include <juce_core/juce_core.h>
#include "common/spice/spicetypes.h"

class II_circuit;
class jcModule;

// Answers the symbols and functions of a part-value expression: constants, pot positions
// through their tapers, the source impedance of an input, part values decoded from their
// preferred-value codes, operating-point and sweep values, and circuit parameters.
// Lives on the stack for one evaluation; holds plain references only.
class variablescope : public juce::Expression::Scope
{
public:
    variablescope(II_circuit& circuit, const std::vector<spicepart>& parts,
                  const spicenamedvalues* operatingPoint, const spicenamedvalues* sweep);
    ~variablescope() override;

    juce::Expression getSymbolValue(const juce::String& symbol) const override;
    double evaluateFunction(const juce::String& functionName, const double* parameters, int numParameters) const override;

    // The value of a symbol (what getSymbolValue wraps in a constant).
    double resolve(const juce::String& symbol) const;

private:
    II_circuit& circuit;
    const std::vector<spicepart>& parts;
    const spicenamedvalues* operatingPoint;
    const spicenamedvalues* sweep;
};

// Parses and evaluates a text over the given tables. Parse error: reported, 0. Evaluation
// error: reported, the evaluator's result (0). A result that is not finite gives 0: when
// 'finite' is given it is set false and nothing is reported (the caller treats the value as
// one that cannot be evaluated), else it is reported as an evaluation error.
double evaluateNetlistExpression(II_circuit& circuit, jcModule* module, const juce::String& text,
                                 const std::vector<spicepart>& parts, const spicenamedvalues* operatingPoint,
                                 const spicenamedvalues* sweep, bool* finite = nullptr);

// A double in the deck's number form: six significant digits, general notation, exponent
// with sign and at least two digits ("22000", "4.7e-08", "1e+06").
juce::String formatNetlistNumber(double value);

// The 64-bit hash of a deck: hash = hash * 101 + code point, from 0, wrapping.
std::uint64_t netlistHash(const juce::String& text);
