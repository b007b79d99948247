/*
 * Holds the built-in diode, taper, tube and opamp data and answers queries on them. The diode part
 * is a constant table looked up by key or index, with a filter for the model text and a resistance
 * calculated from such text. The tapers are point lists, fitted once with a cubic spline and then
 * evaluated with the result clamped. The tube library is filled on first use, and its lookups
 * share one list; several rows can fit a name or base name, so the order in which fillLibrary adds
 * them decides what some lookups return.
 */
#include "common/spice/devicelibraries.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

// ---------------------------------------------------------------- diode models

namespace
{
const diodeModel diodeTable[] = {
    { "1N914 / 1N4148", "1N914",
      ".model 1N914 \tD(Is=2.52n Rs=.568 N=1.752 Cjo=4p M=.4 tt=20n Iave=200m Vpk=75 mfg=OnSemi type=silicon)" },
    { "Red LED", "REDLED1", ".model REDLED1 D(Is=1.0e-12 N=3.0 Rs=9.0 Eg=2.17 Tnom=27deg)" },
    { "1N4007", "1N4007", ".model 1N4007  D(Is=76.9p N=1.45 Rs=42.0m BV=1.00k IBV=5.00u CJO=26.5p M=0.333 TT=4.32u)" },
    { "Generic diode", "D", ".model D D" },
};

bool startsNumeric(const juce::String& v)
{
    const auto c = v[0];
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
}
} // namespace

const diodeModel* findDiodeModel(const juce::String& key)
{
    for (const auto& d : diodeTable)
        if (d.key.equalsIgnoreCase(key))
            return &d;
    return nullptr;
}

const diodeModel* getDiodeModel(int index)
{
    if (index < 0 || index >= getDiodeModelCount())
        return nullptr;
    return &diodeTable[index];
}

int getDiodeModelCount()
{
    return (int) (sizeof(diodeTable) / sizeof(diodeTable[0]));
}

// Walks the line token by token and copies the separators. For the 1N914, "mfg=OnSemi" and
// "type=silicon" go, so the line ends in "Vpk=75)". "Tnom=27deg" of the red LED stays, because its
// value starts with a digit.
juce::String simulatorDiodeModelLine(const diodeModel& model)
{
    // ngspice stops for good on a model parameter whose value is a word ("mfg=OnSemi"):
    // drop such assignments, keep the text around them unchanged.
    const auto& line = model.modelLine;
    juce::String out;
    int i = 0;
    const int n = line.length();
    while (i < n)
    {
        const auto ch = line[i];
        if (ch != ' ' && ch != '\t' && ch != '(' && ch != ')')
        {
            int end = i;
            while (end < n && line[end] != ' ' && line[end] != '\t' && line[end] != ')' && line[end] != '(')
                ++end;
            const auto token = line.substring(i, end);
            const int eq = token.indexOfChar('=');
            if (eq > 0 && ! startsNumeric(token.substring(eq + 1)))
            {
                // also drop the blank in front of it
                while (out.endsWithChar(' '))
                    out = out.dropLastCharacters(1);
            }
            else
                out << token;
            i = end;
        }
        else
        {
            out << juce::String::charToString(line[i]);
            ++i;
        }
    }
    return out;
}

// ---------------------------------------------------------------- tapers

taperCache::taperCache()
{
    // Built completely up front: several threads read the curves and none may see a
    // half-built slot.
    for (int t = 1; t < numSlots; ++t)
        build(slots[t], t);
}

taperCache& taperCache::instance()
{
    static taperCache cache;
    return cache;
}

// The constructor leaves slot 0 unbuilt, so a type of 0 or less becomes 1, the straight line, and
// one past the end becomes the last slot.
const taperCache::curve& taperCache::get(int type)
{
    if (type <= 0)
        type = 1;
    if (type >= numSlots)
        type = numSlots - 1;
    return instance().slots[type].table;
}

// A spline can swing past its points, so the result is held to 0..1; type 31, for one, has two
// points at 1, x = 0.65 and x = 1, with nothing to hold the curve between them. A position that is
// not a number gives 0.
double taperCache::evaluate(int type, double position)
{
    const double y = get(type).evaluate(position);
    return std::isfinite(y) ? juce::jlimit(0.0, 1.0, y) : 0.0;
}

// Collects the points of one taper and fits them at the end. They may come in any order, since
// fit() sorts them, but of two points with the same x addPoint keeps only the first.
void taperCache::build(slot& s, int type)
{
    s.type = (unsigned char) type;
    auto& t = s.table;
    t.clearPoints();

    auto add = [&t](double x, double y) { t.addPoint(x, y); };
    auto addAll = [&add](std::initializer_list<std::pair<double, double>> points)
    {
        for (const auto& p : points)
            add(p.first, p.second);
    };
    // The curve is c to the power 2(1 - e), so c is the value at half travel: for c = 0.1 it runs
    // from 0.01 at 0 through 0.1 at 0.5 to 1 at 1. The points go a little past both ends with e
    // clamped inside the power, so the curve continues flat there, and the zero curvature that
    // fit() sets at its outermost points lies outside the travel.
    auto exponential = [&add](double c, bool mirrored)
    {
        for (double e = -0.1; e < 1.1; e += 0.025)
        {
            const double y = std::exp(2.0 * (1.0 - std::min(std::max(e, 0.0), 1.0)) * std::log(c));
            add(mirrored ? 1.0 - e : e, y);
        }
    };
    // Values at half travel. Types 10 to 15 use them directly and 25 to 30 mirrored, so both case
    // ranges must keep the length of this array.
    static const double expC[] = { 0.3, 0.25, 0.2, 0.15, 0.1, 0.05 };

    // Type 1 takes the default branch, a straight line. Types 4 to 9 step the value at half travel
    // from 0.3 down to 0.05, and 19 to 24 are the same points with x replaced by 1 - x. A change
    // to one group needs the same change in the other to keep them mirrored.
    switch (type)
    {
        case 2: addAll({ { 0, 0 }, { 0.5, 0.5 }, { 1, 1 }, { 0.995, 1 }, { 0.005, 0 } }); break;
        case 3: addAll({ { 0, 0 }, { 0.5, 0.5 }, { 1, 1 }, { 0.95, 1 }, { 0.05, 0 } }); break;
        case 4: addAll({ { 0, 0 }, { 1, 1 }, { 0.5, 0.3 } }); break;
        case 5: addAll({ { 0, 0 }, { 1, 1 }, { 0.5, 0.25 } }); break;
        case 6: addAll({ { 0, 0 }, { 1, 1 }, { 0.5, 0.2 } }); break;
        case 7: addAll({ { 0, 0 }, { 1, 1 }, { 0.5, 0.15 }, { 0.25, 0.0495 } }); break;
        case 8: addAll({ { 0, 0 }, { 1, 1 }, { 0.5, 0.1 }, { 0.25, 0.025 } }); break;
        case 9: addAll({ { 0, 0 }, { 1, 1 }, { 0.5, 0.05 }, { 0.25, 0.0125 }, { 0.375, 0.018750000000000003 } }); break;
        case 10: case 11: case 12: case 13: case 14: case 15: exponential(expC[type - 10], false); break;
        // Types 16 to 18 are symmetric about (0.5, 0.5): the point (0.6, 0.75) pairs with (0.4,
        // 0.25).
        case 16: addAll({ { 0, 0 }, { 1, 1 }, { 0.5, 0.5 }, { 0.6, 0.75 }, { 0.4, 0.25 }, { 0.9, 0.99 }, { 0.1, 0.01 } }); break;
        case 17: addAll({ { 0, 0 }, { 1, 1 }, { 0.5, 0.5 }, { 0.67, 0.8 }, { 0.33, 0.2 } }); break;
        case 18: addAll({ { 0, 0 }, { 1, 1 }, { 0.5, 0.5 }, { 0.75, 0.85 }, { 0.25, 0.15 } }); break;
        case 19: addAll({ { 1, 0 }, { 0, 1 }, { 0.5, 0.3 } }); break;
        case 20: addAll({ { 1, 0 }, { 0, 1 }, { 0.5, 0.25 } }); break;
        case 21: addAll({ { 1, 0 }, { 0, 1 }, { 0.5, 0.2 } }); break;
        case 22: addAll({ { 1, 0 }, { 0, 1 }, { 0.5, 0.15 }, { 0.75, 0.0495 } }); break;
        case 23: addAll({ { 1, 0 }, { 0, 1 }, { 0.5, 0.1 }, { 0.75, 0.025 } }); break;
        case 24: addAll({ { 1, 0 }, { 0, 1 }, { 0.5, 0.05 }, { 0.75, 0.0125 }, { 0.625, 0.018750000000000003 } }); break;
        case 25: case 26: case 27: case 28: case 29: case 30: exponential(expC[type - 25], true); break;
        case 31:
            addAll({ { 0, 0 }, { 1, 1 }, { 0.0625, 0.015 }, { 0.125, 0.03 }, { 0.2, 0.05 }, { 0.25, 0.06 },
                     { 0.35, 0.18 }, { 0.4, 0.35 }, { 0.45, 0.525 }, { 0.5, 0.7 }, { 0.55, 0.87 },
                     { 0.575, 0.93 }, { 0.6, 0.975 }, { 0.65, 1 } });
            break;
        case 32:
            addAll({ { 0, 0 }, { 1, 1 }, { 0.1, 0.06 }, { 0.2, 0.18 }, { 0.3, 0.35 }, { 0.4, 0.525 },
                     { 0.5, 0.7 }, { 0.6, 0.87 }, { 0.65, 0.93 }, { 0.7, 0.975 }, { 0.8, 1 }, { 0.9, 1 } });
            break;
        default: addAll({ { 0, 0 }, { 0.5, 0.5 }, { 1, 1 } }); break;
    }
    t.fit();
}

// Ignores a point silently when the table is full or when its x is already taken, so the first
// point wins. The test for equal x protects fit(), which divides by the distance between
// neighbours. The tolerance is relative to x: at x = 0 only an exact repeat counts as equal.
void tapercurve::addPoint(double x, double y) noexcept
{
    if (count >= capacity - 1)
        return;
    for (int i = 0; i < count; ++i)
        if (std::abs(pointX[i] - x) <= std::abs(x) * 1e-8)
            return;
    pointX[count] = x;
    pointY[count] = y;
    ++count;
}

void tapercurve::fit()
{
    const int n = count;
    if (n < 2)
        return;
    std::vector<int> order((size_t) n);
    for (int i = 0; i < n; ++i)
        order[(size_t) i] = i;
    // Sorts indices, not the points, so x and y stay paired and pointX and pointY keep the order
    // of addPoint.
    std::sort(order.begin(), order.end(), [this](int a, int b) { return pointX[a] < pointX[b]; });
    std::vector<double> xs((size_t) n), ys((size_t) n), h((size_t) n - 1), c((size_t) n, 0.0);
    for (int i = 0; i < n; ++i)
    {
        xs[(size_t) i] = pointX[order[(size_t) i]];
        ys[(size_t) i] = pointY[order[(size_t) i]];
    }
    for (int i = 0; i + 1 < n; ++i)
        h[(size_t) i] = xs[(size_t) i + 1] - xs[(size_t) i];

    // natural spline: second-order terms 0 at both ends; the interior ones solve
    // h(j-1) c(j-1) + 2 (h(j-1) + h(j)) c(j) + h(j) c(j+1) = 3 (slope(j) - slope(j-1))
    const int m = n - 2;
    // With two points there is no interior knot; c stays zero and the curve is a straight line.
    if (m > 0)
    {
        std::vector<double> diag((size_t) m), upper((size_t) m), rhs((size_t) m);
        for (int j = 1; j <= m; ++j)
        {
            diag[(size_t) j - 1] = 2.0 * (h[(size_t) j - 1] + h[(size_t) j]);
            upper[(size_t) j - 1] = h[(size_t) j];
            rhs[(size_t) j - 1] = 3.0 * ((ys[(size_t) j + 1] - ys[(size_t) j]) / h[(size_t) j]
                                         - (ys[(size_t) j] - ys[(size_t) j - 1]) / h[(size_t) j - 1]);
        }
        // Elimination without row swaps: the diagonal is twice the sum of both neighbouring
        // widths, more than the off-diagonal terms together, so no pivot becomes zero. The matrix
        // is symmetric, which is why upper also serves as the lower diagonal.
        for (int r = 1; r < m; ++r)
        {
            const double w = upper[(size_t) r - 1] / diag[(size_t) r - 1];
            diag[(size_t) r] -= w * upper[(size_t) r - 1];
            rhs[(size_t) r] -= w * rhs[(size_t) r - 1];
        }
        // Solved from the last interior knot backwards, as each value needs the one after it. Row
        // r belongs to knot r + 1, since c[0] and c[n - 1] are the fixed zeros of the ends.
        c[(size_t) m] = rhs[(size_t) m - 1] / diag[(size_t) m - 1];
        for (int r = m - 2; r >= 0; --r)
            c[(size_t) r + 1] = (rhs[(size_t) r] - upper[(size_t) r] * c[(size_t) r + 2]) / diag[(size_t) r];
    }
    for (int i = 0; i < n; ++i)
        knots[i] = xs[(size_t) i];
    // Segment i is a cubic in d = x - knots[i], constant term first. For type 4, with points (0,
    // 0), (0.5, 0.3) and (1, 1), c[1] = 3 * (1.4 - 0.6) / 2 = 1.2. The first segment is then 0,
    // 0.4, 0, 0.8, and at d = 0.5 it gives 0.2 + 0.1 = 0.3, the value of the second point.
    for (int i = 0; i + 1 < n; ++i)
    {
        const double hi = h[(size_t) i];
        coefficients[i][0] = ys[(size_t) i];
        coefficients[i][1] = (ys[(size_t) i + 1] - ys[(size_t) i]) / hi - (2.0 * c[(size_t) i] + c[(size_t) i + 1]) * hi / 3.0;
        coefficients[i][2] = c[(size_t) i];
        coefficients[i][3] = (c[(size_t) i + 1] - c[(size_t) i]) / (3.0 * hi);
    }
}

// Finds the segment by bisection and evaluates its cubic. lo ends at count - 2 at most, so a
// segment exists for it; an x outside the knots extends the first or last cubic. fit() must have
// run since the last addPoint, because count already includes the new point.
double tapercurve::evaluate(double x) const noexcept
{
    if (count < 2)
        return 0.0;
    int lo = 0, hi = count - 1;
    while (lo + 1 < hi)
    {
        const int mid = (lo + hi) / 2;
        if (x >= knots[mid])
            lo = mid;
        else
            hi = mid;
    }
    const double d = x - knots[lo];
    const double* a = coefficients[lo];
    return ((a[3] * d + a[2]) * d + a[1]) * d + a[0];
}

// ---------------------------------------------------------------- tube model library

std::vector<tubeModel>& tubeModelLibrary::entries()
{
    static std::vector<tubeModel> list;
    return list;
}

namespace
{
// Copies the strings into a new row, so callers may pass text from temporaries. Ports and lines
// keep their order. A null baseName makes the row's own name its base name, which baseNameOf
// treats as the weaker answer.
void addModel(std::vector<tubeModel>& list, const char* name, const char* category, const char* form,
              const char* baseName, std::initializer_list<const char*> ports,
              std::initializer_list<const char*> lines,
              std::initializer_list<std::pair<const char*, const char*>> properties = {},
              const char* description = "")
{
    tubeModel m;
    m.name = name;
    m.category = category;
    m.form = form;
    m.description = juce::String::fromUTF8(description);
    m.baseName = baseName != nullptr ? juce::String(baseName) : m.name;
    for (auto p : ports)
        m.ports.add(p);
    for (auto l : lines)
        m.lines.add(l);
    for (const auto& p : properties)
        m.properties.set(p.first, p.second);
    list.push_back(std::move(m));
}

const char* const greenerText = "Vintage opamp used found in many devices, for example the Greener. It is claimed to possess a favourable sound.";
const char* const deathText = "Classic opamp used in many devices, for example the Black Death.";

// Each device gets a "dc" row and a "pz" row under the same name, at times in different case,
// which find() ignores. For the tubes the first has the full equations and the second linear
// sources with their gain left open as {gm}, {gm1} or {gm3}. The dc row of a pair comes first, and
// findByBaseName and getProperty stop at the first match, so moving rows can change their results.
void fillLibrary(std::vector<tubeModel>& l)
{
    addModel(l, "12AT7_DM", "triode", "dc", nullptr, { "P", "G", "K" },
             { "Bp P K I=(0.0253900853m)*uramp(V(P,K)*ln(1.0+(-0.002225559277)+exp((2.167148412)+(2.167148412)*((98.41058113)+(-236.6932297m)*V(G,K))*V(G,K)/sqrt((21.28395113)**2+(V(P,K)-(-33.16307233))**2)))/(2.167148412))**(1.238709418)",
               "Cgp G P 1.5pF", "Cgk G K 2.2pF", "Cpk P K 0.5pF" });
    addModel(l, "12at7_dm", "triode", "pz", nullptr, { "P", "G", "K" }, { "", "G1 K P G K {gm}", "", "Cgp G P 1.7p" });
    addModel(l, "12AU7A_DM", "triode", "dc", nullptr, { "P", "G", "K" },
             { "Bp P K I=(0.01701593477m)*uramp(V(P,K)*ln(1.0+(-0.1251806139)+exp((1.234948774)+(1.234948774)*((34.50197863)+(-26.60747394m)*V(G,K))*V(G,K)/sqrt((22.53603268)**2+(V(P,K)-(-4.400778147))**2)))/(1.234948774))**(1.369425091)",
               "Cgp G P 1.5pF", "Cgk G K 1.6pF", "Cpk P K 0.4pF" });
    addModel(l, "12AU7A_DM", "triode", "pz", nullptr, { "P", "G", "K" }, { "", "G1 K P G K {gm}", "", "Cgk G K 1.6pF", "" });
    addModel(l, "12AX7A_DM", "triode", "dc", nullptr, { "A", "G", "K" },
             { "Bca\tca  0\tV=45+V(A,K)+95.43*V(G,K)", "Bre\tre  0\tV=URAMP(V(A,K)/5)-URAMP(V(A,K)/5-1)",
               "Baa\tA   K\tI=V(re,0)*0.000001147*(URAMP(V(ca,0))**1.5)", "Bgg\tG   K\tI=0.000005*(URAMP(V(G,K)+0.2)**1.5)",
               "Cgk G  K  1.6P", "Cgp G  A  1.7P", "Cpk A  K  0.46P" });
    addModel(l, "12AX7A_dm", "triode", "pz", nullptr, { "P", "G", "K" }, { "", "G1 K P G K {gm}", "", "Cgp G P 1.7p" });
    addModel(l, "12AX7A_mz", "triode", "dc", nullptr, { "P", "G", "K" },
             { "Bp  P K  I=((0.001162961073m)+(0.0001179305949m)*V(G,K))*uramp((89.27317344)*V(G,K)+V(P,K)+(50.06656412))**1.5 * V(P,K)/(V(P,K)+(1.191219264))",
               "Cgk G K 1.6p", "Cgp G P 1.6p", "Cpk P K 0.33p" });
    addModel(l, "12AX7A_mz", "triode", "pz", nullptr, { "P", "G", "K" }, { "", "G1 K P G K {gm}", "", "Cgp G P 1.6p" });
    // The B sources to node 0 compute intermediate values as voltages on helper nodes, which other
    // lines read with V(). V(at) rises with the plate voltage towards 0.636 * pi / 2, about 1, so
    // the screen factor 1.1 - V(at) falls to about 0.1 but not to zero.
    addModel(l, "6l6gc_dm", "tetrode", "dc", nullptr, { "A", "S", "G", "K" },
             { "Bat\tat  0\tV=0.636*ATAN(V(A,K)/5)", "Bme\tme  0\tV=(URAMP(V(A,K))**1.5)/1750",
               "Bmup\tmup 0\tV=1-(URAMP(V(K,G)-30)/2000)", "Bmu\tmu  0\tV=V(G,K)*V(mup)",
               "Bgs\tgs  0\tV=URAMP(URAMP(V(A,K)/2.5)+V(S,K)*15.15+V(mu)*134)", "Bgs2\tgs2 0\tV=(V(gs)**1.5)*0.8E-6",
               "Bsd\tsd  0\tV=URAMP(V(gs2)*V(at)-V(me))", "Bcath\tcc  0\tV=V(gs2)*V(at)-V(sd)", "Ba\tA   K\tI=V(cc)",
               "Bscrn\tsc  0\tV=0.76*V(gs2)*(1.1-V(at))", "Bs\tS   K\tI=V(sc)",
               "Bg\tG   K\tI=(URAMP(V(G,K)+1)**1.5)*(1.25-V(at))*650E-6", "Cg1\tG   K\t5.0p", "Cgs\tG   S\t5.0p",
               "Cak\tA   K\t6.5p", "Cg1a\tG   A\t0.6p", "" });
    // The base name differs from the row name here, while the dc row keeps its own name as base,
    // so findByBaseName("6L6GC") gives this pz row. The empty braces stand for no properties and
    // are needed to reach the description argument.
    addModel(l, "6l6gc_dm", "tetrode", "pz", "6L6GC", { "A", "S", "G", "K" },
             { "G1 K A G K {gm1}", "G3 K S G K {gm3}", "Cg1\tG   K\t5.0p", "Cgs\tG   S\t5.0p", "Cak\tA   K\t6.5p",
               "Cg1a\tG   A\t0.6p", "" },
             {}, "The 6L6 is interchangable with KT66. It's a relatively high power output tube rated at about 50-60W per pair.\n\nSuggested use (PP):\nIdle current: 44mA - 60mA.\nPlate voltage: 360V - 450V.\nTransformer impedance: 3.0k - 7.0k Ohm\nGrid bias: -25V to -40V\n");
    // LIMIT, PWR and PWRS carry the names of the functions that spicedeck.cpp puts into its decks.
    // V(cc) is limited to between 0 and V(me), so at a low plate voltage V(me) sets the plate
    // current.
    addModel(l, "6v6_dm", "tetrode", "dc", nullptr, { "A", "S", "G", "K" },
             { "Bat\tat\t0\tV=0.636*ATAN(V(A,K)/10)", "Bme\tme\t0\tV=PWR(LIMIT(V(A,K),0,2000),1.5)/1300",
               "Bgs\tgs\t0\tV=LIMIT(V(A,K)/600+V(S,K)/14+V(G,K)*0.65,0,1E6)", "Bgs2\tgs2\t0\tV=PWRS(V(gs),1.5)*1.45E-3",
               "Bcath  \tcc    \t0 \tV=LIMIT(V(gs2)*V(at),0,V(me))", "Ba     \tA     \tK     \tI=V(cc)",
               "Bscrn\tsc\t0\tV=0.7*V(gs2)*(1.1-V(at))", "Bs     \tS     \tK\tI=V(sc)*LIMIT(V(S,K),0,10)/10",
               "Bg\tG\tK\tI=PWR(LIMIT(V(G,K)+1,0,1E6),1.5)*(1.25-V(at))*650E-6", "Cg1\tG\tK\t7.5p", "Cgs \tG  \tS  \t4.5p",
               "Cak\tA\tK\t9p", "Cg1a\tG\tA\t0.7p", "" });
    addModel(l, "6v6_dm", "tetrode", "pz", "6V6", { "A", "S", "G", "K" },
             { "G1 K A G K {gm1}", "G3 K S G K {gm3}", "Cg1\tG   K\t7.5p", "Cgs\tG   S\t5.0p", "Cak\tA   K\t9p",
               "Cg1a\tG   A\t0.7p", "" },
             {}, "The 6V6 is interchangable with KT63. It's a relatively low power output tube rated at about 12-15W per pair.\n\nSuggested use (PP):\nIdle current: 35mA\nPlate voltage: 250V - 290V\nTransformer impedance: 8k - 10k\nBias: -15V to -19V\n");
    addModel(l, "divider", "misc", "dc", nullptr, { "In", "Out" }, { "E1 Out 0 In 0 1", "R4 In 0 1meg" });
    addModel(l, "divider", "misc", "pz", nullptr, { "In", "Out" }, { "E1 Out 0 In 0 1", "R4 In 0 1meg" });
    addModel(l, "ef86_dm", "tetrode", "dc", nullptr, { "A", "S", "G", "K" },
             { "", "Bmu\tmu 0\tV=V(G,K)+URAMP(V(K,G)-3)*0.4", "Bat\tat  0\tV=0.636*ATAN(V(A,K)/15)",
               "Bgs\tgs  0\tV=URAMP(V(S,K)/27.5+V(mu)*1.32+1)", "Bgs2\tgs2 0\tV=URAMP(V(gs))**1.5",
               "Bcath  \tcc  0 \tV=V(gs2)*V(at)", "Ba     \tA   K  \tI=5.83E-4*V(cc)",
               "Bs\tS   K\tI=0.5E-3*V(gs2)*(1.1-V(at))", "Cg1\tG   K\t3.8p", "Cak\tA   K\t5.3p", "Cg1a\tG   A\t0.05p", "" });
    addModel(l, "ef86_dm", "tetrode", "pz", "EF86", { "A", "S", "G", "K" },
             { "", "G1 K A G K {gm1}", "G3 K S G K {gm3}", "Cg1\tG   K\t3.8p", "Cak\tA   K\t5.3p", "Cg1a\tG   A\t0.05p", "" },
             {}, "The EF86 is a very low power output tube that can also be used as a preamp tube.\n\nSuggested use (PP):\nIdle current: 3mA\nPlate voltage: 250V\nTransformer impedance: 100k - 200k\nCahode resistor: 1k\nBias: -2V\n");
    addModel(l, "el34_dm", "tetrode", "dc", nullptr, { "A", "S", "G", "K" },
             { "Bat\tat\t0\tV=0.636*ATAN(V(A,K)/23)", "Bgs\tgs\t0\tV=LIMIT(V(S,K)/9.3+V(G,K)*0.95,0,1E6)",
               "Bgs2\tgs2\t0\tV=PWRS(V(gs),1.5)", "Bcath  \tcc    \t0 \tV=V(gs2)*V(at)",
               "Ba     \tA     \tK     \tI=1.86E-3*V(cc)", "Bscrn\tsc\t0\tV=V(gs2)*(1.1-V(at))",
               "Bs     \tS     \tK\tI=1.518E-3*V(sc)*LIMIT(V(S,K),0,10)/10",
               "Bg\tG\tK\tI=PWR(LIMIT(V(G,K)+1,0,1E6),1.5)*50E-6", "Cg1\tG\tK\t15.4p", "Cak\tA\tK\t8.4p",
               "Cg1a\tG\tA\t1.1p", "" });
    addModel(l, "el34_dm", "tetrode", "pz", "EL34", { "A", "S", "G", "K" },
             { "G1 K A G K {gm1}", "G3 K S G K {gm3}", "Cg1\tG\tK\t15.4p", "Cak\tA\tK\t8.4p", "Cg1a\tG\tA\t1.1p", "" },
             {}, "The EL34 is interchangable with 6CA7, KT77. It's a high power output tube rated at about 50-100W per pair.\n\nSuggested use (PP):\nIdle current: 30mA - 40mA\nPlate voltage: 350V - 500V\nTransformer impedance: 2.0k - 4.0k Ohm\nGrid bias: -40V to -50V\n");
    // Uses E and G sources with VALUE={...} where the dc rows of the other tubes use B sources;
    // the helper nodes work in the same way.
    addModel(l, "el84_dm", "tetrode", "dc", nullptr, { "A", "S", "G", "K" },
             { "", "Eat\tat\t0\tVALUE={0.636*ATAN(V(A,K)/15)}", "Egs\tgs\t0\tVALUE={LIMIT(V(S,K)/19+V(G,K)+V(A,K)/1400,0,1E6)}",
               "Egs2\tgs2\t0\tVALUE={PWRS(V(gs),1.5)}", "Ecath  \tcc    \t0 \tVALUE={V(gs2)*V(at)}",
               "Ga     \tA     \tK     \tVALUE={3.2E-3*V(cc)}", "Escrn\tsc\t0\tVALUE={V(gs2)*(1.1-V(at))}",
               "Gs     \tS     \tK\tVALUE={2.0E-3*V(sc)*LIMIT(V(S,K),0,10)/10}",
               "Gg\tG\tK\tVALUE={PWR(LIMIT(V(G,K)+1,0,1E6),1.5)*50E-6}", "Cg1\tG\tK\t10.8p", "Cak\tA\tK\t6.5p",
               "Cg1a\tG\tA\t0.5p", "" });
    addModel(l, "el84_dm", "tetrode", "pz", "EL84", { "A", "S", "G", "K" },
             { "G1 K A G K {gm1}", "G3 K S G K {gm3}", "", "Cg1\tG\tK\t10.8p", "Cak\tA\tK\t6.5p", "Cg1a\tG\tA\t0.5p", "" },
             {}, "The EL84 is interchangable with 6BQ5. It's a relatively low power output tube rated at about 15-20W per pair.\n\nSuggested use (PP):\nIdle current: 30mA - 40mA.\nPlate voltage: 250V - 350V.\nTransformer impedance: 4.0k - 8.0k Ohm\nCahode resistor: 100 Ohm - 150 Ohm\nBias: -10V to -12V\n");

    const std::initializer_list<const char*> opampPorts = { "1", "2", "3" };
    const std::initializer_list<const char*> dcBody = { "G1 0 3 2 1 {AOL}", "R3 3 0 1" };
    const std::initializer_list<const char*> dcBodyDot = { "G1 0 3 2 1 {AOL}", "R3 3 0 1." };
    // R3 is 1 ohm, so the current of G1 gives a voltage gain of AOL at node 3, and C3 adds a pole
    // at GBW/AOL. With AOL = 100000 and GBW = 1000000, C3 is 0.0159 F and the pole lies at 10 Hz,
    // which lets the gain fall to 1 near 1 MHz.
    const std::initializer_list<const char*> pzBodyDot = { "G1 0 3 2 1 {AOL}", "R3 3 0 1.", "C3 3 0 {AOL/GBW/6.28318530717959}" };
    const std::initializer_list<const char*> pzBody = { "G1 0 3 2 1 {AOL}", "R3 3 0 1", "C3 3 0 {AOL/GBW/6.28318530717959}" };

    addModel(l, "ideal_opamp", "opamp", "dc", nullptr, { "pos", "neg", "out" }, { "G1 0 out neg pos {AOL}" }, { { "AOL", "100000" } });
    addModel(l, "ideal_opamp", "opamp", "pz", nullptr, { "pos", "neg", "out" }, { "G1 0 out neg pos {AOL}" }, { { "AOL", "100000" } },
             "Nearly ideal opamp with no characteristics");
    addModel(l, "jcm4558", "opamp", "dc", nullptr, opampPorts, dcBody, { { "AOL", "100000" } });
    addModel(l, "jcm4558s", "opamp", "dc", nullptr, opampPorts, dcBody, { { "AOL", "100000" } });
    addModel(l, "jcm4558ss", "opamp", "dc", nullptr, opampPorts, dcBody, { { "AOL", "100000" } });
    // The description is built in a temporary string that lives until the call is over, long
    // enough for addModel to copy it. slewrate occurs in no model line, so it has an effect only
    // where a caller reads the properties.
    addModel(l, "jcm4558ss", "opamp", "pz", nullptr, opampPorts, pzBodyDot,
             { { "slewrate", "500000" }, { "AOL", "100000" }, { "GBW", "1000000" } },
             (juce::String(greenerText) + " The 'ss' modification has super low slew rate and delivers crazy crunch on higher gains.").toRawUTF8());
    addModel(l, "jcm4558s", "opamp", "pz", nullptr, opampPorts, pzBodyDot,
             { { "slewrate", "1000000" }, { "AOL", "100000" }, { "GBW", "2200000" } },
             (juce::String(greenerText) + " The 's' modification has extra low slew rate and delivers more crunch on higher gains.").toRawUTF8());
    addModel(l, "jcm4558", "opamp", "pz", nullptr, opampPorts, pzBodyDot,
             { { "slewrate", "2200000" }, { "AOL", "100000" }, { "GBW", "2800000" } }, greenerText);
    addModel(l, "lf347", "opamp", "dc", nullptr, opampPorts, dcBody, { { "AOL", "200000" } });
    addModel(l, "lf347", "opamp", "pz", nullptr, opampPorts, pzBodyDot,
             { { "slewrate", "13000000" }, { "AOL", "200000" }, { "GBW", "3000000" } }, "High bandwidth and slewrate");
    addModel(l, "lm308", "opamp", "dc", nullptr, opampPorts, dcBodyDot, { { "AOL", "100000" } });
    addModel(l, "lm308s", "opamp", "dc", nullptr, opampPorts, dcBodyDot, { { "AOL", "100000" } });
    addModel(l, "lm308ss", "opamp", "dc", nullptr, opampPorts, dcBodyDot, { { "AOL", "100000" } });
    addModel(l, "lm308ss", "opamp", "pz", nullptr, opampPorts, pzBody,
             { { "slewrate", "80000" }, { "AOL", "300000" }, { "GBW", "400000" } },
             (juce::String(deathText) + " The 'ss' modification has super low slew rate and delivers crazy crunch on higher gains.").toRawUTF8());
    addModel(l, "lm308s", "opamp", "pz", nullptr, opampPorts, pzBody,
             { { "slewrate", "120000" }, { "AOL", "300000" }, { "GBW", "400000" } },
             (juce::String(deathText) + " The 's' modification has extra low slew rate and delivers more crunch on higher gains.").toRawUTF8());
    addModel(l, "lm308", "opamp", "pz", nullptr, opampPorts, pzBody,
             { { "slewrate", "200000" }, { "AOL", "300000" }, { "GBW", "400000" } },
             (juce::String(deathText) + " It has a very low slew rate.").toRawUTF8());
    addModel(l, "lm741", "opamp", "dc", nullptr, opampPorts, dcBodyDot, { { "AOL", "100000" } });
    addModel(l, "lm741", "opamp", "pz", nullptr, opampPorts, pzBody,
             { { "slewrate", "500000" }, { "AOL", "300000" }, { "GBW", "1000000" } }, "Relatively high bandwidth but medium slew rate.");
    addModel(l, "op07", "opamp", "dc", nullptr, opampPorts, dcBodyDot, { { "AOL", "100000" } });
    addModel(l, "op07", "opamp", "pz", nullptr, opampPorts, pzBody,
             { { "slewrate", "300000" }, { "AOL", "300000" }, { "GBW", "600000" } },
             "A bit higher slew rate and bandwidth than the lm308 which is found in the Black Death.");
    addModel(l, "tl071", "opamp", "dc", nullptr, opampPorts, dcBodyDot, { { "AOL", "100000" } });
    addModel(l, "tl071", "opamp", "pz", nullptr, opampPorts, pzBody,
             { { "slewrate", "1500000" }, { "AOL", "300000" }, { "GBW", "3000000" } },
             "Clean opamp with high bandwidth. Can be considered relatively hi-fi.");
}
} // namespace

// call_once makes threads that arrive during the fill wait until it is done. The lookups hand out
// pointers into the vector, so adding rows after this point could move the storage and leave those
// pointers dangling.
void tubeModelLibrary::build()
{
    static std::once_flag once;
    std::call_once(once, [] { fillLibrary(entries()); });
}

int tubeModelLibrary::size()
{
    build();
    return (int) entries().size();
}

const tubeModel* tubeModelLibrary::getEntry(int index)
{
    build();
    if (index < 0 || index >= (int) entries().size())
        return nullptr;
    return &entries()[(size_t) index];
}

const tubeModel* tubeModelLibrary::find(const juce::String& name, const juce::String& form)
{
    build();
    for (const auto& e : entries())
        if (e.name.equalsIgnoreCase(name) && e.form.equalsIgnoreCase(form))
            return &e;
    return nullptr;
}

bool tubeModelLibrary::knows(const juce::String& name)
{
    build();
    for (const auto& e : entries())
        if (e.name.equalsIgnoreCase(name))
            return true;
    return false;
}

// "EL34" leads to the pz row, because the dc row has "el34_dm" as its base name; "lm308" leads to
// the dc row, the first of two that share the base name.
const tubeModel* tubeModelLibrary::findByBaseName(const juce::String& name)
{
    build();
    for (const auto& e : entries())
        if (e.baseName.equalsIgnoreCase(name))
            return &e;
    return nullptr;
}

// Skips rows without text, since a device's dc row comes first and has none.
juce::String tubeModelLibrary::descriptionOf(const juce::String& name)
{
    build();
    for (const auto& e : entries())
        if (e.name.equalsIgnoreCase(name) && e.description.isNotEmpty())
            return e.description;
    return {};
}

// Two passes, because the dc row is met first and repeats its own name. The first pass looks for a
// base name that differs, so "el34_dm" gives "EL34"; the second accepts the plain one, so "lm741"
// gives "lm741". An unknown name gives an empty string.
juce::String tubeModelLibrary::baseNameOf(const juce::String& name)
{
    build();
    for (const auto& e : entries())
        if (e.name.equalsIgnoreCase(name) && e.baseName != e.name)
            return e.baseName;
    for (const auto& e : entries())
        if (e.name.equalsIgnoreCase(name))
            return e.baseName;
    return {};
}

// The first row that has the key decides. For "lm308" and "AOL" that is the dc row with 100000,
// while "slewrate" comes from the pz row, the only one of the two with that key.
double tubeModelLibrary::getProperty(const juce::String& baseName, const juce::String& key, double defaultValue)
{
    build();
    for (const auto& e : entries())
        if (e.baseName.equalsIgnoreCase(baseName) && e.properties.containsKey(key))
            return e.properties[key].getDoubleValue();
    return defaultValue;
}

// Merges the rows in list order, and a later row overwrites a key that is already there. For
// "lm308" AOL therefore ends as 300000 from the pz row, unlike in getProperty.
juce::StringPairArray tubeModelLibrary::collectProperties(const juce::String& baseName)
{
    build();
    juce::StringPairArray result(true);
    for (const auto& e : entries())
        if (e.baseName.equalsIgnoreCase(baseName))
            result.addArray(e.properties);
    return result;
}

namespace
{
// A simulator number with its scale suffix ("76.9p", "42.0m", "1.00k", "2meg").
double scaledNumber(const juce::String& text)
{
    // Scans digits, points, signs and an exponent; an "e" counts only when a digit or sign
    // follows. "27deg" gives 27, as a suffix that starts with an unlisted letter leaves the number
    // unscaled.
    const auto t = text.trim().toLowerCase();
    int end = 0;
    while (end < t.length()
           && (juce::CharacterFunctions::isDigit(t[end]) || t[end] == '.' || t[end] == '-' || t[end] == '+'
               || ((t[end] == 'e') && end + 1 < t.length()
                   && (juce::CharacterFunctions::isDigit(t[end + 1]) || t[end + 1] == '-' || t[end + 1] == '+'))))
        ++end;
    const double v = t.substring(0, end).getDoubleValue();
    const auto suffix = t.substring(end);
    // Tested before the single letters, since "2meg" would otherwise be read as 2 milli.
    if (suffix.startsWith("meg"))
        return v * 1e6;
    switch (suffix.isEmpty() ? ' ' : (char) suffix[0])
    {
        case 'f': return v * 1e-15;
        case 'p': return v * 1e-12;
        case 'n': return v * 1e-9;
        case 'u': return v * 1e-6;
        case 'm': return v * 1e-3;
        case 'k': return v * 1e3;
        case 'g': return v * 1e9;
        case 't': return v * 1e12;
        default: return v;
    }
}
}   // namespace

// Solves for the operating point of the junction in series with RS, then returns the slope
// resistance there. A line that is not a D model gives NaN, which callers have to test for
// explicitly, as ordering comparisons with it are false.
double diodeSmallSignalResistance(const juce::String& modelLine, double volts)
{
    // Turning brackets into blanks separates the type from the first parameter: "D(Is=2.52n"
    // becomes "D" and "Is=2.52n", which the test of t[2] needs.
    auto t = juce::StringArray::fromTokens(modelLine.replaceCharacters("()", "  "), " \t", "");
    t.removeEmptyStrings();
    if (t.size() < 3 || ! t[0].equalsIgnoreCase(".model") || ! t[2].equalsIgnoreCase("D"))
        return std::numeric_limits<double>::quiet_NaN();
    // Used for parameters the line does not name; the "D" row of the table relies on all three.
    double is = 1e-14, n = 1.0, rs = 0.0;
    for (int i = 3; i < t.size(); ++i)
    {
        const auto name = t[i].upToFirstOccurrenceOf("=", false, false),
                   value = t[i].fromFirstOccurrenceOf("=", false, false);
        if (name.equalsIgnoreCase("IS"))
            is = scaledNumber(value);
        else if (name.equalsIgnoreCase("N"))
            n = scaledNumber(value);
        else if (name.equalsIgnoreCase("RS"))
            rs = scaledNumber(value);
    }
    constexpr double thermalVoltage = 0.025865;   // kT/q at 27 degrees, the simulator's default
    const double nvt = n * thermalVoltage;
    // the junction's share of the voltage: I = IS (exp(Vj / nVt) - 1), Vj = V - I RS (Newton)
    double vj = juce::jmin(volts, 1.0);
    for (int k = 0; k < 60; ++k)
    {
        // The limits keep exp() finite: 80 gives about 5.5e34, where an unbounded exponent could
        // overflow and spoil the step.
        const double e = std::exp(juce::jlimit(-80.0, 80.0, vj / nvt));
        const double f = vj + rs * is * (e - 1.0) - volts;
        // Derivative of f with respect to vj. With positive IS and N and no negative RS it is at
        // least 1, so the division is defined. With RS = 0, f is just vj - volts and vj settles
        // after one step.
        const double df = 1.0 + rs * is * e / nvt;
        const double step = f / df;
        vj -= step;
        if (std::abs(step) < 1e-12)
            break;
    }
    const double current = is * (std::exp(juce::jlimit(-80.0, 80.0, vj / nvt)) - 1.0);
    // The slope dI/dVj is (I + IS) / nVt, so its inverse plus RS is the result. At 0 V the current
    // is 0: for the "D" row that gives 0.025865 / 1e-14, about 2.6e12 ohms, and for the 1N914
    // about 18 megohms.
    return nvt / (current + is) + rs;
}
