#pragma once
#include <juce_core/juce_core.h>

// Piecewise-linear lookup over n points (x0, y0, x1, y1, ...), x ascending or
// descending; the end values hold outside the table.
double lookupPiecewiseLinear(const double* points, int n, double x);

// The evaluation scope of parameter transformations: the symbol "x" and the
// program's own functions (lut, flut, tapers, ...).
class parametertransformationscope : public juce::Expression::Scope
{
public:
    explicit parametertransformationscope(const juce::var& value);
    ~parametertransformationscope() override;

    juce::Expression getSymbolValue(const juce::String& symbol) const override;
    double evaluateFunction(const juce::String& functionName, const double* parameters, int numParameters) const override;

    // Set when a "flut" call was malformed; shown to the user by the caller.
    mutable juce::String flutError;

private:
    juce::var value;
};

struct transformationResult
{
    double number = 0.0;
    juce::String parseError;       // the parser's message, when parsing failed
    juce::String evaluationError;  // the evaluator's message, when evaluation failed
    juce::String flutError;        // the malformed-"flut" message, when one occurred
};

transformationResult evaluateTransformation(const juce::String& expression, const juce::var& value);

// The transformed number takes the original value's type: double stays double,
// int rounds half to even, 64-bit int truncates, anything else passes unchanged.
juce::var convertTransformedValue(const juce::var& original, double number);
