/*
 * Turns a gain position and two switches into an analogue transfer function, then passes it on to
 * become the section's digital filter. The position goes through a taper to give t, the switches
 * pick a coefficient row, and each polynomial coefficient is evaluated as a function of t. The
 * sample rate is read during design, so it has to be set first, and a later change takes effect
 * only at the next design.
 */
#include "common/ampsim/AmpSimDrive.h"

#include "common/ampsim/AmpSimTapers.h"

namespace ampsim
{
namespace
{
// c, d and e give the denominator's s^0, s^1 and s^2 terms as quadratics in t; its s^3 term is
// common to these variants.
struct ThirdOrder
{
    double c1, c2, c3, d1, d2, d3, e1, e2;
};
// variants 0, 2, 4 (and 8), 6
const ThirdOrder kThird[4] = {
    { 6965.142598, 4436.39656, 2226.950355, 746.957633, 476.7054987, 238.7156028, 0.3918099276, 0.3464197099 },
    { 4179.085559, 2661.837936, 1336.170213, 458.7447382, 293.1304065, 146.6089362, 0.3778926103, 0.3375551766 },
    { 10447.7139, 6654.594839, 3340.425532, 1107.223751, 706.174364, 353.8489362, 0.4092065743, 0.3575003766 },
    { 5223.856949, 3327.29742, 1670.212766, 566.8245738, 361.9710661, 181.1489362, 0.3831116043, 0.3408793766 },
};

// k and m shape the numerator, p to s the denominator from s^1 to s^4; the s^0 term is common to
// these variants.
struct FourthOrder
{
    double k, m1, m2, p1, p2, p3, q1, q2, q3, r1, r2, r3, s1, s2;
};
// variants 1, 3, 5, 7
const FourthOrder kFourth[4] = {
    { -1.072014706, 7.2897e-05, 8.3612859e-05, 4944.931362, 7746.670897, 2475.509908, 3.87167794, 4.327506003,
      1.242289918, 0.000253934553, 0.0002796841515, 3.7687749e-06, 5.176926249e-10, 5.694618874e-10 },
    { -1.786691176, 0.000121495, 0.000139354765, 5067.737995, 7929.317017, 2533.906966, 6.119172033, 6.801165112,
      2.029758073, 0.0004178392727, 0.0004599866863, 6.2812915e-06, 8.628210415e-10, 9.491031457e-10 },
    { -0.7146764706, 4.8598e-05, 5.5741906e-05, 4883.528045, 7655.347837, 2446.311378, 2.747930894, 3.090676449,
      0.8485558406, 0.0001719821932, 0.0001895328841, 2.5125166e-06, 3.451284166e-10, 3.796412583e-10 },
    { -1.429352941, 9.7196e-05, 0.000111483812, 5006.334678, 7837.993957, 2504.708437, 4.995424987, 5.564335558,
      1.636023995, 0.0003358869129, 0.0003698354189, 5.0250332e-06, 6.902568332e-10, 7.592825165e-10 },
};
}   // namespace

DriveSectionWithMillerRolloff::DriveSectionWithMillerRolloff()
{
    buildTaperTables();
}

int DriveSectionWithMillerRolloff::prototype(double gainPosition, int family, bool bright, bool bottom, double B[5],
                                             double A[5])
{
    // This method is static, so it can run before any constructor has built the tables.
    buildTaperTables();
    const double t = taperLookup(taper(121), gainPosition);
    // Bright makes the variant odd and so selects fourth order: family 4 with both switches on
    // gives 7, which reads kFourth[3].
    const int v = family == 8 ? 8 : family + (bright ? 1 : 0) + (bottom ? 2 : 0);
    for (int i = 0; i < 5; ++i)
        B[i] = A[i] = 0.0;
    const double t2 = t * t;
    if (v % 2 == 0)
    {
        // Variant 8 shares row 2 with variant 4.
        const ThirdOrder& c = kThird[v == 8 ? 2 : v / 2];
        B[2] = 0.1034 * t;
        A[0] = c.c1 * t - c.c2 * t2 + c.c3;
        A[1] = c.d1 * t - c.d2 * t2 + c.d3;
        A[2] = c.e1 * t - c.e2 * t2 + 0.11374;
        A[3] = 1.7186114e-05 * t - 1.562374e-05 * t2;
        return 3;
    }
    const FourthOrder& c = kFourth[v / 2];
    // For t between 0 and 1 no coefficient here is positive, above or below the line, so the signs
    // cancel in the ratio.
    B[2] = c.k * t;
    B[3] = c.m1 * t2 - c.m2 * t;
    A[0] = 45994.99374 * t2 - 72212.14018 * t - 23088.23529;
    A[1] = c.p1 * t2 - c.p2 * t - c.p3;
    A[2] = c.q1 * t2 - c.q2 * t - c.q3;
    A[3] = c.r1 * t2 - c.r2 * t - c.r3;
    A[4] = c.s1 * t2 - c.s2 * t;
    return 4;
}

void DriveSectionWithMillerRolloff::design(double gainPosition, int family, bool bright, bool bottom)
{
    double B[5], A[5];
    variantOrder = prototype(gainPosition, family, bright, bottom, B, A);
    publishPrototype(section, B, A, variantOrder + 1, sampleRate, 1.0);
}
}   // namespace ampsim
