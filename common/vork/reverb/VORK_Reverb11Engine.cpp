/*
 * Turns the block settings of a stereo reverb into delay reads, gains and filter coefficients, and
 * runs the audio one frame at a time. A frame goes through the diffusers into two early-reflection
 * lines, which the reflection taps, the tank-input taps and the direct taps then share. The two
 * tank halves feed each other one frame late, and reflections, tank taps and direct taps are
 * summed, low-passed, equalised and mixed with the dry input. Settings are applied between frames,
 * where a moved tap on the shared lines starts a crossfade. The lines are configured only when the
 * sample rate is marked changed, so such a pass must come before the first frame.
 */
#include "common/vork/reverb/VORK_Reverb11.h"
#include "common/vork/core/VORK_SectionSetup.h"
#include <algorithm>
#include <cmath>
#include <iterator>

// The engine of the Duzivi reverb: what it does with each block setting.
namespace
{
namespace F = reverb11Field;

// One reflection for each side. A side with gain 0 adds nothing, which is how patterns with fewer
// than three reflections are padded: pattern 12 has one on the left at 0.11 s and one on the right
// at 0.152 s.
struct stereoTap
{
    float leftTime, leftGain, rightTime, rightGain;
};

// The reflection patterns and the output taps below are the model's design data, typed in as given.
// Early-reflection patterns 0 to 18 (seconds : gain, left then right).
const stereoTap erPatterns[19][3] = {
    { { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } },
    { { 0.014f, 1, 0.028f, 1 }, { 0, 0, 0.01f, 1 }, { 0.044f, 1, 0, 0 } },
    { { 0.0055f, 0.7673615f, 0.0258f, 0.1927525f },
      { 0.047f, 0.1927525f, 0.0146f, 0.4168694f },
      { 0.0365f, 0.6606935f, 0.0559f, 0.08709635f } },
    { { 0.016f, 0.6309574f, 0.044f, 1 }, { 0.08f, 0.8222427f, 0.022f, 0.8222427f }, { 0.038f, 1, 0.076f, 0.8222427f } },
    { { 0.0216f, 0.7673615f, 0.0552f, 0.162181f },
      { 0.089f, 0.07852356f, 0.0454f, 0.2754229f },
      { 0.0672f, 0.7328245f, 0.1173f, 0.402717f } },
    { { 0.022f, 1, 0.044f, 0.7585776f },
      { 0.164f, 0.4786301f, 0.012f, 1 },
      { 0.066f, 0.7585776f, 0.136f, 0.4786301f } },
    { { 0.0262f, 1, 0.0471f, 0.4168694f },
      { 0.1575f, 0.06760828f, 0.0146f, 0.6382635f },
      { 0.0753f, 0.2570395f, 0.1339f, 0.1071519f } },
    { { 0.0265f, 0.6606935f, 0.0806f, 0.2851018f },
      { 0.1245f, 0.2162718f, 0.0553f, 0.4168694f },
      { 0.1015f, 0.7585776f, 0.146f, 0.1071519f } },
    { { 0.0545f, 0.8128305f, 0.1212f, 0.2754229f },
      { 0.1615f, 0.06998421f, 0.0508f, 1 },
      { 0.1311f, 0.2317395f, 0.2037f, 0.07585776f } },
    { { 0.0055f, 0.8912509f, 0.054f, 0.09015712f },
      { 0.1153f, 0.1927525f, 0.0223f, 0.9332543f },
      { 0.0939f, 0.1412537f, 0.2f, 0.03507518f } },
    { { 0.0123f, 0.6309574f, 0.0934f, 0.0724436f },
      { 0.2334f, 0.1f, 0.0645f, 0.3589219f },
      { 0.1292f, 0.4897788f, 0.2869f, 0.02371374f } },
    { { 0.0296f, 0.8222427f, 0.1385f, 0.1148154f },
      { 0.2935f, 0.04315191f, 0.0582f, 0.8709636f },
      { 0.1865f, 0.1698243f, 0.3384f, 0.02454709f } },
    { { 0.11f, 0.8709636f, 0, 0 }, { 0, 0, 0.152f, 0.7585776f }, { 0, 0, 0, 0 } },
    { { 0.0141f, 0.02851018f, 0.0726f, 0.1566751f },
      { 0.1311f, 0.6606935f, 0.0546f, 0.04168694f },
      { 0.0927f, 0.0724436f, 0.1674f, 0.9015712f } },
    { { 0.0088f, 0.0724436f, 0.1072f, 0.6382635f },
      { 0.2476f, 0.0841395f, 0.0362f, 0.2238721f },
      { 0.1332f, 0.7079458f, 0.3052f, 0.02951209f } },
    { { 0.378f, 1, 0, 0 }, { 0, 0, 0.322f, 1 }, { 0, 0, 0, 0 } },
    { { 0.119f, 1, 0.2312f, 0.6456543f },
      { 0.4828f, 0.3589219f, 0.1496f, 1 },
      { 0.2652f, 0.3589219f, 0.4692f, 0.2660725f } },
    { { 0.015f, 0.5188f, 0.125f, 0.8222427f },
      { 0.31f, 0.1819701f, 0.04f, 0.8222427f },
      { 0.19f, 0.7673615f, 0.45f, 0.1011579f } },
    { { 0.0121f, 0.8709636f, 0.0258f, 0.1995262f },
      { 0.048f, 0.1122018f, 0.0167f, 0.7585776f },
      { 0.0365f, 0.1995262f, 0.052f, 0.1122018f } },
};

// One allpass pair of the input diffuser. The times hold at size scale 1 and also set the line
// lengths, so a scale up to 1 fits the line.
struct diffuserUnit
{
    float leftTime, rightTime, baseGain;
    bool upperBand;     // gain factor h (diffusion above one half) instead of f
    bool followsSize;   // delay S x time instead of the table time
};

// Array order is signal order: processFrame runs the input through the five units one after the
// other.
const diffuserUnit diffuserUnits[5] = {
    { 0.009909297f, 0.008571429f, 0.7383254f, false, true }, { 0.0162585f, 0.01342404f, 0.6211731f, false, true },
    { 0.001519274f, 0.002176871f, 0.7544245f, true, true },  { 0.003560091f, 0.003015873f, 0.7071068f, true, false },
    { 0.00537415f, 0.006643991f, 0.7071068f, true, true },
};

// Tank halves A and B: allpass and delay times, and the line lengths (seconds); allpass 2
// and D3 of half A hold their longest output tap.
struct tankHalfTable
{
    // allpassTime and delayTime are multiplied by the size scale, while the two line arrays give
    // fixed lengths that are not. A line entry must therefore cover the longest read at scale 1,
    // output taps included.
    float allpassTime[3], delayTime[3], allpassLine[3], delayLine[3], directTime;
};

const tankHalfTable tankTable[2] = {
    { { 0.028367f, 0.050113f, 0.062585f },
      { 0.139728f, 0.1678f, 0.084966f },
      { 0.028367f, 0.0672562f, 0.062585f },
      { 0.139728f, 0.1678f, 0.0856009f },
      0.000612245f },
    { { 0.025737f, 0.049683f, 0.094059f },
      { 0.186304f, 0.138322f, 0.093197f },
      { 0.025737f, 0.049683f, 0.094059f },
      { 0.186304f, 0.138322f, 0.093197f },
      0.000634921f },
};

constexpr float decayConstant = 4.08399455e-6f;
// Ceiling of the direct tap gain, reached at shape 0 and tank level 1.
constexpr float directGainFactor = 0.15f;

// The output taps at size scale 1: time, gain and source (0..2: D1..D3, 3: allpass 2,
// 4: allpass 3), for half A and half B.
struct outputTap
{
    // Time is in seconds and gets the size scale; a negative gain flips the tap's polarity.
    float time, gain;
    // Index into the sources arrays in sumTaps and in the tank's configure. Both arrays must keep
    // this order, or a tap would be clamped to one line and read from another.
    int source;
};

// The row number decides the output side. Rows 0 to 7 go to the half's own side (A left, B right)
// and rows 8 to 14 to the opposite side, so moving a row across that border moves its tap to the
// other channel.
const outputTap outputTaps[15][2] = {
    { { 0.006099773f, 1, 0 }, { 0.01995465f, 1, 0 } },
    { { 0.07247166f, 1, 0 }, { 0.09950113f, -1, 0 } },
    { { 0.1357823f, 0.75f, 0 }, { 0.01823129f, 0.75f, 0 } },
    { { 0.06725623f, -0.6645581f, 3 }, { 0.008594104f, -0.6645581f, 1 } },
    { { 0.1073696f, 0.5118035f, 1 }, { 0.08750567f, 0.5118035f, 1 } },
    { { 0.001655329f, 0.972133f, 4 }, { 0.00106576f, -0.970788f, 2 } },
    { { 0.02668934f, -0.970123f, 2 }, { 0.01795918f, 0.972965f, 4 } },
    { { 0.08560091f, 0.733618f, 2 }, { 0.07226758f, 0.731943f, 2 } },
    { { 0.0460771f, -1, 0 }, { 0.06546485f, -1, 0 } },
    { { 0.1043311f, 0.75f, 0 }, { 0.1432653f, 0.75f, 0 } },
    { { 0.03362812f, 0.6645581f, 3 }, { 0.01913832f, 0.6645581f, 3 } },
    { { 0.05097506f, -0.6645581f, 1 }, { 0.04639456f, -0.6645581f, 1 } },
    { { 0.1523129f, 0.5118035f, 1 }, { 0.1248753f, 0.5118035f, 1 } },
    { { 0.04780046f, -0.952003f, 4 }, { 0.03995465f, 0.731608f, 2 } },
    { { 0.06603175f, 0.713997f, 2 }, { 0.05446712f, -0.974478f, 4 } },
};

// Tank-input tap delays: (slope x (size - 2) + offset) x w + pre-delay, left and right.
struct inputTapLaw
{
    // Slopes are seconds per unit of size. For the second left tap at size 38 and spread 0.5,
    // 0.00119498 x 36 + 0.00403305 is 0.04705 s, w is about 0.613, and the tap lies about 28.8 ms
    // after the pre-delay.
    float leftSlope, leftOffset, rightSlope, rightOffset;
};

const inputTapLaw inputTapLaws[4] = {
    { 0, 0, 0.0004388292f, 0.0014810486f },
    { 0.0011949765f, 0.004033046f, 0.0022477054f, 0.0075860056f },
    { 0.004075586f, 0.013755103f, 0.0067419657f, 0.022754135f },
    { 0.008219127f, 0.027739553f, 0.010364323f, 0.03497959f },
};

// The tank-input gain polynomials, x^9 down to x^0, and the offset each subtracts.
const float inputGainPolynomials[4][10] = {
    { 216.7289f, -893.7163f, 1453.8612f, -1143.8389f, 397.47116f, -6.4234724f, -27.77796f, 3.5974865f, -0.071306154f,
      0.18462375f },
    { -161.193f, 462.7494f, -322.6225f, -270.42227f, 520.93256f, -291.2505f, 65.48515f, -3.8673549f, 0.22237076f, 0 },
    { 92.04864f, -245.53084f, 113.93833f, 262.69882f, -387.8961f, 214.45773f, -56.727432f, 7.3978763f, -0.2889544f,
      0.00085216126f },
    { 77.892654f, -251.2124f, 289.054f, -114.283455f, -35.87038f, 50.492764f, -19.093348f, 3.3635795f, -0.17930584f,
      0.0009148822f },
};
const float inputGainOffsets[4] = { 0, 0.0007280551f, 0, 0 };

constexpr double pi = 3.14159265358979323846;

// nearest(seconds x fs) + 1 samples, whole-sample reads
std::uint64_t lineLength(float seconds, float fs)
{
    return VORK_DelayLineConfig<float>(fs, seconds).length.target;
}

// Room for a line of that time, one sample over for a length rounded in double precision.
void reserveLine(VORK_DelayLine<float>& line, float seconds, float fs)
{
    line.reserve(lineLength(seconds, fs) + 1);
}

void configureLine(VORK_DelayLine<float>& line, float fs, float seconds)
{
    VORK_DelayLineConfig<float> c(fs, seconds);
    VORK_DelayLine<float>::configure(line, c);
}

// A corner frequency kept below half the rate, where the tangent designs turn over.
double belowNyquist(double hz, double fs) noexcept
{
    // At 32 kHz a 20 kHz corner becomes 15999.68 Hz. At half the rate the tangent has its pole and
    // just above it turns negative, which would give unusable coefficients.
    return std::min(hz, 0.49999 * fs);
}

// Evaluates a ninth-degree polynomial from ten coefficients, highest power first, so the array
// must hold exactly that many. At x = 0 the result is the last coefficient.
float horner(const float* c, float x) noexcept
{
    float y = c[0];
    for (int i = 1; i < 10; ++i)
        y = y * x + c[i];
    return y;
}

// The loss per stage G0 of the tank at the current decay and size. k x 44100 is the mean
// stage time in seconds at size scale 1; with the running rate in its place the tail
// would die twice as fast at 96 kHz as at 44.1 kHz.
double stageGain(const VORK_Reverb11BlockSettings& s) noexcept
{
    const double decay = std::max(static_cast<double>(s[F::decay]), 1.0e-6);
    // The exponent is -3 because 10^-3 is a drop of 60 dB, reached after the decay time. At size
    // scale 1 the stage time is 4.08399455e-6 x 44100 = 0.1801 s, so a decay of 1 s gives
    // 10^-0.5403, about 0.288 per stage, and 2 s gives about 0.537.
    return std::pow(10.0, -3.0 * decayConstant * 44100.0 * s.sizeScale() / decay);
}

// The one coefficient set of the six tank biquads: gain gL below the low crossover, gM
// between and gH above.
void designStage(VORK_BiquadSection<float>& q, const VORK_Reverb11BlockSettings& s) noexcept
{
    const double g0 = stageGain(s), fs = s.sampleRate.current;
    // A band factor multiplies the decay time of its band, because the loss in dB is divided by
    // it. With g0 = 0.288, a factor of 2 gives 0.288^0.5, about 0.537, which is the stage gain of
    // twice the decay. Factors must not be zero.
    const double gL = std::pow(g0, 1.0 / s[F::lowFactor]);
    const double gM = std::pow(g0, 1.0 / s[F::midFactor]);
    const double gH = std::pow(g0, 1.0 / s[F::highFactor]);
    // The mid gain is split evenly between two first-order shelves. The low one goes from gL /
    // sqrt(gM) at zero frequency to sqrt(gM), the high one from sqrt(gM) to gH / sqrt(gM) at half
    // the rate, so their product is gL at the bottom, about gM between the corners and gH at the
    // top.
    const double qq = std::pow(gM, 0.25);
    const double m1 = std::sqrt(gL / std::sqrt(gM)), m2 = std::sqrt(gH / std::sqrt(gM));
    const double t1 = std::tan(pi * belowNyquist(s[F::lowCrossoverHz], fs) / fs);
    const double t2 = std::tan(pi * belowNyquist(s[F::highCrossoverHz], fs) / fs);
    // n1 and n2 scale each shelf so that its leading denominator coefficient is 1; p and r are
    // what remains of the two denominators.
    const double n1 = 1.0 / (1.0 / qq + t1 / m1);
    const double c0 = (qq + m1 * t1) * n1, c1 = (m1 * t1 - qq) * n1, p = (t1 / m1 - 1.0 / qq) * n1;
    const double n2 = 1.0 / (1.0 / m2 + t2 / qq);
    const double d0 = (m2 + qq * t2) * n2, d1 = (qq * t2 - m2) * n2, r = (t2 / qq - 1.0 / m2) * n2;
    // Multiplies the two first-order shelves out into one biquad: (c0 + c1 z)(d0 + d1 z) over (1 +
    // p z)(1 + r z), with z standing for one sample of delay.
    q.b0 = static_cast<float>(c0 * d0);
    q.b1 = static_cast<float>(c0 * d1 + c1 * d0);
    q.b2 = static_cast<float>(c1 * d1);
    q.a1 = static_cast<float>(p + r);
    q.a2 = static_cast<float>(p * r);
}

bool anyChanged(const VORK_Reverb11BlockSettings& s, std::initializer_list<int> fields) noexcept
{
    for (int f : fields)
        if (s.field[f].changed)
            return true;
    return false;
}
}   // namespace

// ---------------------------------------------------------------- taps and settings

void VORK_Reverb11Tap::setDelay(float samples, const VORK_DelayLine<float>& line) noexcept
{
    // The requested delay is stored as given; only the read position below is truncated and
    // limited to the line.
    delay = samples;
    // The line must have its length before a tap is set on it. With L = 1000, a request of 480.9
    // reads at 480 and one of 1500 at 999. A negative or NaN request, or an empty line, reads at
    // 0. The limit is tested before the cast because converting a float too large for the integer
    // type is undefined.
    const std::uint64_t L = line.length();
    if (L == 0 || ! (samples >= 0.0f))
        read = 0;
    else
        read = static_cast<double>(samples) >= static_cast<double>(L - 1) ? L - 1 : static_cast<std::uint64_t>(samples);
}

float VORK_Reverb11BlockSettings::sizeScale() const noexcept
{
    // Linear in size: size 2 gives 0.0857 and size 38 gives 1, the scale for which the diffuser
    // and tank lines are dimensioned.
    return (field[F::size].current - 2.0f) * 0.025396826f + 0.08571429f;
}

// ---------------------------------------------------------------- early reflections

void VORK_Reverb11EarlyReflections::configure(VORK_Reverb11EarlyReflections& er, VORK_Reverb11BlockSettings& s,
                                              bool rebuild)
{
    // Called on a rebuild or when a reflection setting changed. The lines are configured first
    // because setDelay limits each tap to the length of its line.
    const float fs = s.sampleRate.current;
    if (rebuild)
    {
        configureLine(er.left, fs, 0.75f);
        configureLine(er.right, fs, 0.75f);
    }
    const float p = s[F::erPattern];
    // Truncates to a table row, so 18.7 selects pattern 18. Values below 1, from 19 up, or NaN
    // fall back to pattern 0, whose gains are all zero.
    const int pattern = p >= 1.0f && p < 19.0f ? static_cast<int>(p) : 0;
    // The time scale stretches the pattern but not the pre-delay: 14 ms at scale 2 with 10 ms of
    // pre-delay lands at 38 ms.
    const float scale = s[F::erTimeScale], pre = s[F::erPreDelayMs] * 0.001f, level = s[F::erLevel];
    for (int i = 0; i < 3; ++i)
    {
        const auto& t = erPatterns[pattern][i];
        er.leftTaps[i].setDelay((t.leftTime * scale + pre) * fs, er.left);
        er.leftTaps[i].gain = t.leftGain * level;
        er.rightTaps[i].setDelay((t.rightTime * scale + pre) * fs, er.right);
        er.rightTaps[i].gain = t.rightGain * level;
    }
}

// Writes the diffused input and sums the three reflections of each side. It leaves both lines
// unadvanced, because the engine still reads the tank-input and direct taps from them in the same
// frame.
void VORK_Reverb11EarlyReflections::process(float xL, float xR, float& erL, float& erR, float weight) noexcept
{
    left.write(xL);
    right.write(xR);
    erL = erR = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        erL += leftTaps[i].at(left, weight) * leftTaps[i].gain;
        erR += rightTaps[i].at(right, weight) * rightTaps[i].gain;
    }
}

// ---------------------------------------------------------------- diffusers

void VORK_Reverb11Diffuser::configure(VORK_Reverb11Diffuser& d, VORK_Reverb11BlockSettings& s, bool rebuild,
                                      bool sizeChanged, bool diffusionChanged)
{
    const float fs = s.sampleRate.current, S = s.sizeScale(), x = s[F::diffusion];
    // Splits the diffusion setting into two ramps, so the lower-band units open fully before the
    // upper-band ones start. At 0.25, f is 0.5 and h is 0; at 0.75, f is 1 and h is 0.5, which
    // gives the third unit 0.754 x 0.5 = 0.377.
    const float f = 2.0f * std::min(x, 0.5f), h = 2.0f * std::max(x - 0.5f, 0.0f);
    for (int i = 0; i < 5; ++i)
    {
        const auto& u = diffuserUnits[i];
        const float gain = u.baseGain * (u.upperBand ? h : f);
        const float scale = u.followsSize ? S : 1.0f;
        if (rebuild)
        {
            d.left[i].configure(fs, u.leftTime, u.leftTime, gain);
            d.right[i].configure(fs, u.rightTime, u.rightTime, gain);
        }
        // The lines were configured with the unscaled table time, so a rebuild has to set the
        // scaled delay as well. The fourth unit does not follow the size and gets the same delay
        // at each setting.
        if (rebuild || sizeChanged)
        {
            d.left[i].setDelay(scale * u.leftTime * fs);
            d.right[i].setDelay(scale * u.rightTime * fs);
        }
        if (diffusionChanged)
            d.left[i].gain = d.right[i].gain = gain;
    }
}

// ---------------------------------------------------------------- tank input

void VORK_Reverb11TankInput::configure(VORK_Reverb11TankInput& t, VORK_Reverb11BlockSettings& s,
                                       const VORK_Reverb11EarlyReflections& er, bool delays, bool gains)
{
    if (delays)
    {
        const float fs = s.sampleRate.current, pe = s[F::tankPreDelayMs] * 0.001f;
        // w works out as spread + 28 / e, so the fixed part shrinks as the room grows: about 1.572
        // at size 2, where e is 17.8125, and about 0.113 at size 38, where e is 247.8125. Sizes
        // from 2 up keep e positive.
        const float a = s[F::size] - 2.0f, e = 6.388889f * a + 17.8125f, w = (e * s[F::spread] + 28.0f) / e;
        for (int k = 0; k < 4; ++k)
        {
            const auto& law = inputTapLaws[k];
            // the first left tap is the pre-delay alone
            const float l = k == 0 ? pe : (law.leftSlope * a + law.leftOffset) * w + pe;
            t.left[k].setDelay(l * fs, er.left);
            t.right[k].setDelay(((law.rightSlope * a + law.rightOffset) * w + pe) * fs, er.right);
        }
    }
    // The gains depend on the shape alone and are the same left and right. At shape 0 the first
    // pair gets 2 x 0.18462375, about 0.369.
    if (gains)
        for (int k = 0; k < 4; ++k)
            t.left[k].gain = t.right[k].gain =
                2.0f * (horner(inputGainPolynomials[k], s[F::shape]) - inputGainOffsets[k]);
}

// ---------------------------------------------------------------- tank

float VORK_Reverb11Tank::half::run(float u) noexcept
{
    // Three rounds of allpass, delay line and loss stage in series; the damping filter sits only
    // behind the first line. The lines are written and read here but not advanced, since sumTaps
    // reads them afterwards at the same position.
    u = allpass[0].process(u);
    line[0].write(u);
    u = stage[0].process(damping.process(line[0].at(lineTap[0].read)));
    u = allpass[1].process(u);
    line[1].write(u);
    u = stage[1].process(line[1].at(lineTap[1].read));
    u = allpass[2].process(u);
    line[2].write(u);
    return stage[2].process(line[2].at(lineTap[2].read));
}

// Sums the output taps from index "from" up to but not including "to". It must run after run and
// before advance, so that tap times count from the sample written in this frame.
float VORK_Reverb11Tank::half::sumTaps(int from, int to) const noexcept
{
    const VORK_DelayLine<float>* sources[5] = { &line[0], &line[1], &line[2], &allpass[1].line, &allpass[2].line };
    float y = 0.0f;
    for (int k = from; k < to; ++k)
        y += sources[tapSource[k]]->at(taps[k].read) * taps[k].gain;
    return y;
}

// Steps the three delay lines only; the lines inside the allpasses are not touched here.
void VORK_Reverb11Tank::half::advance() noexcept
{
    for (auto& l : line)
        l.advance();
}

// Runs one frame of the two coupled halves. Both run before either cross value is replaced, so
// each hears the other's output from the previous frame, and the order of the two calls does not
// favour one side.
void VORK_Reverb11Tank::processFrame(float iL, float iR, float& tL, float& tR) noexcept
{
    const float oA = a.run(iL + a.cross);
    const float oB = b.run(iR + b.cross);
    a.cross = oB;
    // The sign is flipped on the way from A to B only, so a signal that has gone round both halves
    // returns inverted.
    b.cross = -oA;
    tL = a.sumTaps(0, 8) + b.sumTaps(8, 15);
    tR = b.sumTaps(0, 8) + a.sumTaps(8, 15);
    a.advance();
    b.advance();
}

// The steps depend on each other: line lengths and tap sources come first, then the read positions
// limited by them, then the loss gains. A size change also reaches the gains, because a longer
// stage must lose more for the same decay time.
void VORK_Reverb11Tank::configure(VORK_Reverb11Tank& t, VORK_Reverb11BlockSettings& s, bool rebuild, bool sizeChanged,
                                  bool decayChanged, bool bandsChanged, bool dampingChanged)
{
    const float fs = s.sampleRate.current, S = s.sizeScale();
    half* halves[2] = { &t.a, &t.b };
    if (rebuild)
        for (int h = 0; h < 2; ++h)
        {
            auto& x = *halves[h];
            const auto& table = tankTable[h];
            for (int i = 0; i < 3; ++i)
            {
                // The zero is a placeholder: a rebuild goes on to the decay step below, which sets
                // all three allpass gains.
                x.allpass[i].configure(fs, table.allpassLine[i], S * table.allpassTime[i], 0.0f);
                configureLine(x.line[i], fs, table.delayLine[i]);
                x.stage[i].w1 = x.stage[i].w2 = 0.0f;
            }
            x.cross = 0.0f;
            x.damping.s = 0.0f;
            // The direct path fades out linearly with shape: 0.15 x level at 0, 0.09 x level at
            // 0.1, and nothing from 0.25 on.
            x.direct.gain = std::max(1.0f - 4.0f * s[F::shape], 0.0f) * directGainFactor * s[F::tankLevel];
            for (int k = 0; k < 15; ++k)
            {
                x.taps[k].gain = outputTaps[k][h].gain * s[F::tankLevel];
                x.tapSource[k] = outputTaps[k][h].source;
            }
        }
    if (rebuild || sizeChanged)
        for (int h = 0; h < 2; ++h)
        {
            auto& x = *halves[h];
            const auto& table = tankTable[h];
            const VORK_DelayLine<float>* sources[5] = { &x.line[0], &x.line[1], &x.line[2], &x.allpass[1].line,
                                                        &x.allpass[2].line };
            for (int i = 0; i < 3; ++i)
            {
                x.allpass[i].setDelay(S * table.allpassTime[i] * fs);
                // The tank reads jump straight to their new positions; the engine's crossfade
                // covers only the taps on the early-reflection lines.
                x.lineTap[i].setDelay(S * table.delayTime[i] * fs, x.line[i]);
            }
            for (int k = 0; k < 15; ++k)
                x.taps[k].setDelay(S * outputTaps[k][h].time * fs, *sources[x.tapSource[k]]);
        }
    if (rebuild || sizeChanged || decayChanged)
    {
        const float g0 = static_cast<float>(stageGain(s));
        // Both allpass gains lie between -0.5 and 0 and follow the stage gain. J reaches its limit
        // at g0 = 0.25, while L stays at 0 until g0 = 0.5 and reaches its limit at 0.75. A g0 of
        // 0.6 gives J = -0.5 and L = -0.2.
        const float J = -2.0f * std::min(g0, 0.25f);
        const float L = -2.0f * std::min(std::max(g0 - 0.5f, 0.0f), 0.25f);
        for (auto* x : halves)
        {
            x->allpass[0].gain = x->allpass[1].gain = J;
            x->allpass[2].gain = L;
        }
    }
    if (rebuild || sizeChanged || decayChanged || bandsChanged)
    {
        // Designed once in the first stage of half A and copied to all six, so the powers and
        // tangents are computed only once per change.
        designStage(t.a.stage[0], s);
        for (auto* x : halves)
            for (auto& q : x->stage)
                vorkSetup::copyCoefficients(q, t.a.stage[0]);
    }
    if (rebuild)
    {
        auto& d = s.tankDamping;
        d = vorkSetup::firstOrder(fs, 4, s[F::tankDampingHz]);
        VORK_FirstOrderBlock<float>::init(t.a.damping, d);
    }
    else if (dampingChanged)
    {
        s.tankDamping.frequency.set(s[F::tankDampingHz]);
        VORK_FirstOrderBlock<float>::update(t.a.damping, s.tankDamping, 4);
    }
    // Half A's filter holds the design. Only the coefficients go across, so half B keeps its own
    // state s and its signal runs on.
    t.b.damping.a1 = t.a.damping.a1;
    t.b.damping.b0 = t.a.damping.b0;
    t.b.damping.b1 = t.a.damping.b1;
}

// ---------------------------------------------------------------- output equaliser

void VORK_Reverb11OutputEq::design(VORK_BiquadSection<float>& q, const VORK_Reverb11BlockSettings& s)
{
    // One biquad with gain gL at zero frequency, gH at half the rate and gM between the corners.
    // The three gains must be above zero, because the design divides by them and takes their
    // logarithm.
    const double fs = s.sampleRate.current;
    const double gL = s[F::eqLowGain], gM = s[F::eqMidGain], gH = s[F::eqHighGain];
    // Shifts both corners by a common factor when the mid gain is off the geometric mean of the
    // outer two. The tanh bounds the shift to a fourth root of gL / gH either way: a ratio of 4
    // moves the corners by less than 1.414. Equal outer gains, or a mid gain on the mean, leave c
    // at 1.
    const double c = std::pow(gL / gH, std::tanh(std::log(gM / std::sqrt(gL * gH))) / 4.0);
    const double t1 = std::tan(pi * belowNyquist(c * s[F::eqLowHz], fs) / fs);
    const double t2 = std::tan(pi * belowNyquist(c * s[F::eqHighHz], fs) / fs);
    const double sL = std::sqrt(gL), sM = std::sqrt(gM), sH = std::sqrt(gH);
    // A / B is gL and C / D is gH. At zero frequency only A and B survive in the coefficient sums,
    // and at half the rate only C and D.
    const double A = t1 * sL, B = t1 / sL, C = sH / t2, D = 1.0 / (t2 * sH);
    const double n = 1.0 / (1.0 / sM + B + D);
    q.b0 = static_cast<float>((sM + A + C) * n);
    q.b1 = static_cast<float>((2.0 * A - 2.0 * C) * n);
    q.b2 = static_cast<float>((A - sM + C) * n);
    q.a1 = static_cast<float>((2.0 * B - 2.0 * D) * n);
    q.a2 = static_cast<float>((B - 1.0 / sM + D) * n);
}

// ---------------------------------------------------------------- engine

void VORK_Reverb11Engine::reserve(float fs)
{
    // These are the same line times a rebuild configures, so a line added or lengthened there
    // needs its counterpart here.
    reserveLine(er.left, 0.75f, fs);
    reserveLine(er.right, 0.75f, fs);
    for (int i = 0; i < 5; ++i)
    {
        reserveLine(diffuser.left[i].line, diffuserUnits[i].leftTime, fs);
        reserveLine(diffuser.right[i].line, diffuserUnits[i].rightTime, fs);
    }
    VORK_Reverb11Tank::half* halves[2] = { &tank.a, &tank.b };
    for (int h = 0; h < 2; ++h)
        for (int i = 0; i < 3; ++i)
        {
            reserveLine(halves[h]->allpass[i].line, tankTable[h].allpassLine[i], fs);
            reserveLine(halves[h]->line[i], tankTable[h].delayLine[i], fs);
        }
}

// Silences the reverb and keeps its settings: lines, filter states and cross feeds are cleared,
// coefficients and gains stay.
void VORK_Reverb11Engine::reset()
{
    // a tap move lands at once
    if (moveLeft > 0)
    {
        // With one frame left, moveTaps finishes the running crossfade and, if a change is
        // waiting, loads its read positions as the start of a new one. The two lines after the
        // call end that one too, so the taps rest at the latest positions.
        moveLeft = 1;
        moveTaps();
        moveLeft = 0;
        moveWeight = 1.0f;
    }
    auto clear = [](VORK_DelayLine<float>& l) { VORK_DelayLine<float>::clearFrom(l, l); };
    clear(er.left);
    clear(er.right);
    for (int i = 0; i < 5; ++i)
    {
        clear(diffuser.left[i].line);
        clear(diffuser.right[i].line);
    }
    for (auto* x : { &tank.a, &tank.b })
    {
        for (int i = 0; i < 3; ++i)
        {
            clear(x->allpass[i].line);
            clear(x->line[i]);
            x->stage[i].w1 = x->stage[i].w2 = 0.0f;
        }
        x->damping.s = 0.0f;
        x->cross = 0.0f;
    }
    for (int side = 0; side < 2; ++side)
    {
        outputLowpass[side].s = 0.0f;
        outputEq[side].w1 = outputEq[side].w2 = 0.0f;
    }
}

// Brings the engine up to date with the changed settings. Targets are copied to current before
// anything is derived, and the changed flags are cleared only at the end, so a second call without
// new changes alters nothing.
void VORK_Reverb11Engine::apply(VORK_Reverb11BlockSettings& s)
{
    const bool rebuild = s.sampleRate.changed;
    if (rebuild)
    {
        s.sampleRate.takeOver();
        // Delays in samples and filter coefficients depend on the rate, so each field counts as
        // changed and gets recomputed.
        for (auto& f : s.field)
            f.changed = true;
    }
    const float fs = s.sampleRate.current;
    for (auto& f : s.field)
        if (f.changed)
            f.current = f.target;

    const bool erChanged = anyChanged(s, { F::erPattern, F::erTimeScale, F::erPreDelayMs, F::erLevel });
    const bool preDelayChanged = s.field[F::tankPreDelayMs].changed;
    const bool decayChanged = s.field[F::decay].changed;
    const bool bandsChanged =
        anyChanged(s, { F::lowCrossoverHz, F::highCrossoverHz, F::lowFactor, F::midFactor, F::highFactor });
    const bool dampingChanged = s.field[F::tankDampingHz].changed;
    const bool sizeChanged = s.field[F::size].changed;
    const bool diffusionChanged = s.field[F::diffusion].changed;
    const bool spreadChanged = anyChanged(s, { F::spread });
    const bool shapeChanged = s.field[F::shape].changed;
    const bool lowpassChanged = s.field[F::outputLowpassHz].changed;
    const bool eqChanged = anyChanged(s, { F::eqLowHz, F::eqHighHz, F::eqLowGain, F::eqMidGain, F::eqHighGain });
    const bool mixChanged = s.field[F::mix].changed;

    // The sixteen taps that read the early-reflection lines and are crossfaded together. moveTaps
    // holds the same list, and the two must match or a tap would miss a waiting move.
    VORK_Reverb11Tap* lineTaps[] = { &er.leftTaps[0],     &er.leftTaps[1],     &er.leftTaps[2],     &er.rightTaps[0],
                                     &er.rightTaps[1],    &er.rightTaps[2],    &tankInput.left[0],  &tankInput.left[1],
                                     &tankInput.left[2],  &tankInput.left[3],  &tankInput.right[0], &tankInput.right[1],
                                     &tankInput.right[2], &tankInput.right[3], &tank.a.direct,      &tank.b.direct };
    // The configure calls below overwrite the read positions, so the old ones are kept to detect a
    // move and to fade from.
    std::uint64_t readsBefore[std::size(lineTaps)];
    for (size_t i = 0; i < std::size(lineTaps); ++i)
        readsBefore[i] = lineTaps[i]->read;

    if (rebuild || erChanged)
        VORK_Reverb11EarlyReflections::configure(er, s, rebuild);
    // Comes after the early reflections, whose lines a rebuild has just sized; the tank-input and
    // direct taps further down are limited to those lengths.
    VORK_Reverb11Diffuser::configure(diffuser, s, rebuild, sizeChanged, rebuild || diffusionChanged);
    VORK_Reverb11Tank::configure(tank, s, rebuild, sizeChanged, decayChanged, bandsChanged, dampingChanged);
    if (rebuild || preDelayChanged || sizeChanged || spreadChanged || shapeChanged)
        VORK_Reverb11TankInput::configure(tankInput, s, er, rebuild || preDelayChanged || sizeChanged || spreadChanged,
                                          rebuild || shapeChanged);
    // the direct taps read the early-reflection lines
    if (rebuild || preDelayChanged || sizeChanged)
    {
        const float S = s.sizeScale(), pe = s[F::tankPreDelayMs] * 0.001f;
        tank.a.direct.setDelay((S * tankTable[0].directTime + pe) * fs, er.left);
        tank.b.direct.setDelay((S * tankTable[1].directTime + pe) * fs, er.right);
    }
    bool moved = false;
    for (size_t i = 0; i < std::size(lineTaps); ++i)
        moved = moved || lineTaps[i]->read != readsBefore[i];
    if (rebuild)
    {
        // A rebuild jumps straight to the new positions. It sets the resting state: no frames
        // left, weight 1 and nothing waiting.
        for (auto* t : lineTaps)
            t->wantedRead = t->read;
        moveLeft = 0;
        moveWeight = 1.0f;
        movePending = false;
    }
    else if (moved && moveLeft > 0)
    {
        // the taps keep reading where the crossfade goes; what changed waits for its end
        for (size_t i = 0; i < std::size(lineTaps); ++i)
            if (lineTaps[i]->read != readsBefore[i])
            {
                // Parks the new position and restores the one being faded to, since changing the
                // goal in mid-fade would make the output jump. Taps that did not move already have
                // wantedRead equal to read, so the later move leaves them in place.
                lineTaps[i]->wantedRead = lineTaps[i]->read;
                lineTaps[i]->read = readsBefore[i];
            }
        movePending = true;
    }
    else if (moved)
    {
        for (size_t i = 0; i < std::size(lineTaps); ++i)
        {
            // All sixteen taps share one weight, so the unmoved ones also get a start position,
            // which for them equals the target.
            lineTaps[i]->fromRead = readsBefore[i];
            lineTaps[i]->wantedRead = lineTaps[i]->read;
        }
        // The crossfade lasts 20 ms, 960 frames at 48 kHz. The minimum of 1 keeps the step below
        // from dividing by zero.
        moveLeft = std::max(1, static_cast<int>(0.02f * fs));
        moveStep = 1.0f / static_cast<float>(moveLeft);
        moveWeight = 0.0f;
    }

    if (rebuild)
    {
        vorkSetup::firstOrder(outputLowpass[0], s.outputLowpass, fs, 0, s[F::outputLowpassHz]);
        outputLowpass[1] = outputLowpass[0];
    }
    else if (lowpassChanged)
    {
        s.outputLowpass.frequency.set(s[F::outputLowpassHz]);
        VORK_FirstOrderBlock<float>::update(outputLowpass[0], s.outputLowpass, 4);
        // Copies the coefficients alone, so the right channel keeps its own filter state; copying
        // the whole block, as the rebuild does, would put the left state into it.
        outputLowpass[1].a1 = outputLowpass[0].a1;
        outputLowpass[1].b0 = outputLowpass[0].b0;
        outputLowpass[1].b1 = outputLowpass[0].b1;
    }
    if (rebuild || eqChanged)
    {
        VORK_Reverb11OutputEq::design(outputEq[0], s);
        vorkSetup::copyCoefficients(outputEq[1], outputEq[0]);
    }
    if (rebuild)
    {
        outputEq[0].w1 = outputEq[0].w2 = outputEq[1].w1 = outputEq[1].w2 = 0.0f;
        s.mixLaw.sampleRate = VORK_WatchedValue<float>(fs);
        s.mixLaw.mode = VORK_WatchedValue<std::uint8_t>(2);
        s.mixLaw.mix = VORK_WatchedValue<float>(s[F::mix]);
        VORK_MixLaw<float>::init(gains, s.mixLaw);
        // After a rebuild the heard gains start on the law with no ramp.
        heard = gains;
        heardLeft = 0;
    }
    else if (mixChanged)
    {
        s.mixLaw.mix.set(s[F::mix]);
        VORK_MixLaw<float>::update(gains, s.mixLaw, 4);
        // Ramps from the gains heard now, which may lie in the middle of an earlier ramp, so a new
        // change makes no jump. The factor 0.25 belongs to the four frames in heardLeft.
        heardStep.dry = (gains.dry - heard.dry) * 0.25f;
        heardStep.wet = (gains.wet - heard.wet) * 0.25f;
        heardLeft = 4;
    }
    for (auto& f : s.field)
        f.changed = false;
}

// Advances the crossfade by one frame; call it only while moveLeft is above zero. At the end the
// weight is set to exactly 1, which drops the rounding error of the added steps.
void VORK_Reverb11Engine::moveTaps() noexcept
{
    moveWeight += moveStep;
    if (--moveLeft > 0)
        return;
    moveWeight = 1.0f;
    if (! movePending)
        return;
    // the change that waited: from where the taps now read to where it wants them
    movePending = false;
    VORK_Reverb11Tap* lineTaps[] = { &er.leftTaps[0],     &er.leftTaps[1],     &er.leftTaps[2],     &er.rightTaps[0],
                                     &er.rightTaps[1],    &er.rightTaps[2],    &tankInput.left[0],  &tankInput.left[1],
                                     &tankInput.left[2],  &tankInput.left[3],  &tankInput.right[0], &tankInput.right[1],
                                     &tankInput.right[2], &tankInput.right[3], &tank.a.direct,      &tank.b.direct };
    for (auto* t : lineTaps)
    {
        t->fromRead = t->read;
        t->read = t->wantedRead;
    }
    // Recovers the frame count from the unchanged step: 1 / (1 / 960) + 0.5 truncates to 960.
    moveLeft = static_cast<int>(1.0f / moveStep + 0.5f);
    moveWeight = 0.0f;
}

void VORK_Reverb11Engine::processFrame(float& left, float& right) noexcept
{
    // The dry input is kept apart because the mix at the end needs it unhalved; the factor 0.5
    // applies to the wet path only.
    const float inL = left, inR = right;
    float xL = 0.5f * inL, xR = 0.5f * inR;
    for (int i = 0; i < 5; ++i)
    {
        xL = diffuser.left[i].process(xL);
        xR = diffuser.right[i].process(xR);
    }
    float erL, erR;
    // One weight serves all taps of the frame. moveTaps runs only after the last of them, the
    // direct taps, has been read, because it may replace their read positions.
    const float w = moveWeight;
    er.process(xL, xR, erL, erR, w);
    float iL = 0.0f, iR = 0.0f;
    for (int k = 0; k < 4; ++k)
    {
        iL += tankInput.left[k].at(er.left, w) * tankInput.left[k].gain;
        iR += tankInput.right[k].at(er.right, w) * tankInput.right[k].gain;
    }
    float tL, tR;
    tank.processFrame(iL, iR, tL, tR);
    const float dL = tank.a.direct.at(er.left, w) * tank.a.direct.gain;
    const float dR = tank.b.direct.at(er.right, w) * tank.b.direct.gain;
    if (moveLeft > 0)
        moveTaps();
    // Low-pass and equaliser act on the whole wet sum, early reflections included.
    const float yL = outputEq[0].process(outputLowpass[0].process(erL + tL + dL));
    const float yR = outputEq[1].process(outputLowpass[1].process(erR + tR + dR));
    if (heardLeft > 0)
    {
        heard.dry += heardStep.dry;
        heard.wet += heardStep.wet;
        if (--heardLeft == 0)
            heard = gains;   // ends exactly on the law
    }
    left = heard.wet * yL + heard.dry * inL;
    right = heard.wet * yR + heard.dry * inR;
    // The shared lines advance last, after each tap group has read them at this frame's position.
    er.left.advance();
    er.right.advance();
}
