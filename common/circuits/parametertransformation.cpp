/*
 * Evaluates the text expressions that map a circuit parameter's value to the one the circuit uses.
 * evaluateTransformation parses the text and evaluates it with a scope that supplies x and extra
 * functions such as lookup tables and knob tapers. Problems come back as strings in the result
 * beside the number, and convertTransformedValue then fits that number to the original value's
 * type.
 */
#include "common/circuits/parametertransformation.h"
#include <cmath>

// Interpolates over n pairs stored as x0, y0, x1, y1 and so on, with x rising or falling. Beyond
// either end the end's y is held, and without points x passes through. With (0, 0) and (10, 100),
// x = 2.5 gives t = 0.75 and the result 25.
double lookupPiecewiseLinear(const double* p, int n, double x)
{
    if (n <= 0)
        return x;
    auto X = [p](int i) { return p[2 * i]; };
    auto Y = [p](int i) { return p[2 * i + 1]; };
    if (X(0) > X(n - 1))
    {
        if (x >= X(0)) return Y(0);
        if (x <= X(n - 1)) return Y(n - 1);
        for (int i = 1; i < n; ++i)
            if (x >= X(i))
            {
                const double t = (x - X(i)) / (X(i - 1) - X(i));
                return (1.0 - t) * Y(i) + t * Y(i - 1);
            }
        return Y(n - 1);
    }
    if (x <= X(0)) return Y(0);
    if (x >= X(n - 1)) return Y(n - 1);
    // The first point at or above x is taken, so the one before it lies strictly below x and the
    // division cannot be by zero, even where two points share an x. At such a step the earlier y
    // wins.
    for (int i = 1; i < n; ++i)
        if (X(i) >= x)
        {
            const double t = (X(i) - x) / (X(i) - X(i - 1));
            return (1.0 - t) * Y(i) + t * Y(i - 1);
        }
    return Y(n - 1);
}

parametertransformationscope::parametertransformationscope(const juce::var& v) : value(v) {}
parametertransformationscope::~parametertransformationscope() = default;

// An unknown symbol counts as 0 instead of failing the evaluation, as JUCE's own scope would.
juce::Expression parametertransformationscope::getSymbolValue(const juce::String& symbol) const
{
    if (symbol.equalsIgnoreCase("x"))
        return juce::Expression(static_cast<double>(value));
    return juce::Expression(0.0);
}

namespace
{
struct taper
{
    const char* suffix;
    double k;
    // The LogTaper output at half travel, equal to exp(-k / 2); for "10", exp(-2.3026) = 0.1.
    double q;
};

constexpr taper tapers[] = {
    { "05", 5.991464547107982, 0.05 },
    { "10", 4.605170185988091, 0.1 },
    { "A", 4.605170185988091, 0.1 },
    { "15", 3.7942399697717626, 0.15 },
    { "20", 3.2188758248682006, 0.2 },
    { "25", 2.772588722239781, 0.25 },
    { "30", 2.4079456086518722, 0.3 },
    { "B", 2.4079456086518722, 0.3 },
};

const taper* findTaper(const juce::String& name, const char* prefix)
{
    if (! name.startsWithIgnoreCase(prefix))
        return nullptr;
    const auto suffix = name.substring((int) std::strlen(prefix));
    for (const auto& t : tapers)
        if (suffix.equalsIgnoreCase(t.suffix))
            return &t;
    return nullptr;
}
} // namespace

double parametertransformationscope::evaluateFunction(const juce::String& f, const double* p, int n) const
{
    if (n > 0)
    {
        if (f.equalsIgnoreCase("min"))
            return *std::min_element(p, p + n);
        if (f.equalsIgnoreCase("max"))
            return *std::max_element(p, p + n);
        if (f.equalsIgnoreCase("lut"))
        {
            if (n == 1)
                return p[0];
            // The index is truncated and held within the table: lut(x, 10, 20, 30) gives 20 for x
            // = 1.9 and 30 for x = 7.
            const auto i = static_cast<long long>(p[0]);
            if (i < 0)
                return p[1];
            return p[1 + std::min<long long>(i, n - 2)];
        }
        if (f.equalsIgnoreCase("flut"))
        {
            const double x = p[0];
            // After x the arguments must form pairs, at most 19 of them. Otherwise the message is
            // kept in flutError and x stands in for the result, so evaluation carries on.
            if ((n - 1) % 2 != 0)
            {
                flutError = "Syntax error in function evaluation of spice circuit transformation.";
                return x;
            }
            const int m = (n - 1) / 2;
            if (m >= 20)
            {
                flutError = "Syntax error. Too many input pairs in FLUT expression.";
                return x;
            }
            if (m == 0)
                return x;
            return lookupPiecewiseLinear(p + 1, m, x);
        }
        if (n == 1)
        {
            const double a = p[0];
            if (f.equalsIgnoreCase("sin")) return std::sin(a);
            if (f.equalsIgnoreCase("cos")) return std::cos(a);
            if (f.equalsIgnoreCase("tan")) return std::tan(a);
            if (f.equalsIgnoreCase("abs") || f.equalsIgnoreCase("fabs")) return std::abs(a);
            // Zero and negative input give a large negative number, which keeps infinities and NaN
            // out of the rest of the expression.
            if (f.equalsIgnoreCase("log")) return a > 0.0 ? std::log(a) : -1e9;
            if (f.equalsIgnoreCase("exp")) return std::exp(a);
            if (const auto* t = findTaper(f, "InvLogTaper"))
            {
                // the knob taper; below q = 0.01 the curve would be flat and passes through
                if (t->q < 0.01)
                    return a;
                return juce::jlimit(0.0, 1.0, (std::exp(t->q * a) - 1.0) / (std::exp(t->q) - 1.0));
            }
            // Full travel gives 1 and zero travel exp(-k), not 0: for "A" that is 0.01.
            if (const auto* t = findTaper(f, "LogTaper"))
                return std::exp(-t->k * (1.0 - juce::jlimit(0.0, 1.0, a)));
        }
    }
    // Names not handled above, and known names with an unsuitable argument count, are left to
    // JUCE, which reports those it cannot evaluate.
    return juce::Expression::Scope::evaluateFunction(f, p, n);
}

transformationResult evaluateTransformation(const juce::String& expression, const juce::var& value)
{
    transformationResult r;
    juce::String parseError;
    // A named variable, because parse takes the pointer by reference and advances it.
    juce::String::CharPointerType text = expression.getCharPointer();
    const auto parsed = juce::Expression::parse(text, parseError);
    if (parseError.isNotEmpty())
    {
        r.parseError = parseError;
        r.number = 0.0;
        return r;
    }
    parametertransformationscope scope(value);
    juce::String evalError;
    r.number = parsed.evaluate(scope, evalError);
    r.evaluationError = evalError;
    // Read after evaluate, which is what fills it. The number is still set in this case.
    r.flutError = scope.flutError;
    return r;
}

// Int rounds, so 2.5 becomes 2 and 3.5 becomes 4, while int64 drops the fraction, so 2.9 becomes
// 2. For other types, such as strings and bools, the number is discarded and the original
// returned.
juce::var convertTransformedValue(const juce::var& original, double number)
{
    if (original.isDouble())
        return number;
    if (original.isInt())
        return static_cast<int>(std::nearbyint(number));   // default rounding mode: half to even
    if (original.isInt64())
        return static_cast<juce::int64>(std::trunc(number));
    return original;
}
