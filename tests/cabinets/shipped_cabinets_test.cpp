#include "tests/cabinets/cabinet_fixture.h"
#include "tests/support/buildpath.h"

#include "common/convolution/ircontent.h"

#include <algorithm>
#include <cmath>
#include <complex>

// The cabinets and microphones the build ships, played through the cabinet circuit: each
// cabinet sounds as its own, and a cabinet sounds the same at every sample rate.
namespace
{
const char* const shippedCabinets[] = { "1x12 Open Back", "2x12 Open Back", "2x12 Closed",
                                        "4x12 Closed",    "4x10 Bass",      "1x15 Bass" };
const char* const shippedMicrophones[] = { "Dynamic 57", "Condenser 87", "Ribbon 121" };

// The build's shared data folder made the cabinets' content folder for the scope.
struct shippedContent
{
    shippedContent() { ircontent::setContentFolder(TW_SHARED_FOLDER_DIR); }
    ~shippedContent() { ircontent::setContentFolder({}); }
    static bool installed()
    {
        return juce::File(TW_SHARED_FOLDER_DIR).getChildFile("composite ir/cabs/4x12 Closed.sa").existsAsFile();
    }
};

struct recording
{
    const char* cabinet;
    const char* microphone;
    int position;
    bool offAxis;
};

// Levels in dB at log-spaced frequencies from lo to hi, sixth-octave steps.
std::vector<double> bands(double lo, double hi)
{
    std::vector<double> f;
    for (double x = lo; x <= hi * 1.0001; x *= std::pow(2.0, 1.0 / 6.0))
        f.push_back(x);
    return f;
}

// The circuit's magnitude response at `freqs`, from its answer to an impulse.
std::vector<double> responseDb(const recording& r, double rate, const std::vector<double>& freqs)
{
    auto c = cabfix::make("convolution_circuit_ext", false);
    c->storeParameter("cab_name", r.cabinet, true);
    c->storeParameter("mike_name", r.microphone, true);
    c->storeParameter("cab_recording", r.position, true);
    c->storeParameter("mike_offaxis", r.offAxis ? 1 : 0, true);
    c->storeParameter("iDoEnableHorn", 0, true);
    cabfix::prepare(*c, rate);
    // Half a second holds the response and the tails of its low shelves. The circuit is
    // linear, and the impulse loud: one sample at full scale carries so little at each
    // frequency that the filters' denormal guards, rounding their states near 1e-8, would
    // show in the low end; a second of playing carries a thousand times more.
    const int n = (int) (0.5 * rate);
    const auto out = cabfix::run(*c, true, cabfix::impulse(n, 0, 1000.0f), {});
    std::vector<double> db;
    for (double f : freqs)
    {
        const std::complex<double> step = std::polar(1.0, -2.0 * juce::MathConstants<double>::pi * f / rate);
        std::complex<double> w = 1.0, acc = 0.0;
        for (int i = 0; i < n; ++i, w *= step)
            acc += (double) out[(size_t) i].first * w;
        db.push_back(20.0 * std::log10(std::max(std::abs(acc), 1e-12)));
    }
    return db;
}

// A response's shape against another's: their difference with its mean over the band taken
// out (the mixer sets every cabinet to one loudness), the largest part left either way.
double shapeDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    double mean = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        mean += (a[i] - b[i]) / (double) a.size();
    double largest = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs(a[i] - b[i] - mean));
    return largest;
}

// Six cabinets, six sounds: with every microphone at every recording position, on and off
// axis, each pair of cabinets parts by more than 3 dB somewhere from 80 Hz to 8 kHz once
// their levels are matched (a broad difference of a dB or two is audible; 3 dB is plain).
TEST(ShippedCabinets, EveryPairOfCabinetsSoundsApart)
{
    ASSERT_TRUE(shippedContent::installed()) << "no cabinets in " << TW_SHARED_FOLDER_DIR;
    shippedContent content;
    const auto f = bands(80.0, 8000.0);
    double closest = 1e9;
    for (const char* mic : shippedMicrophones)
        for (int position : { 0, 1, 2 })
            for (bool offAxis : { false, true })
            {
                std::vector<std::vector<double>> responses;
                for (const char* cab : shippedCabinets)
                    responses.push_back(responseDb({ cab, mic, position, offAxis }, 48000.0, f));
                for (size_t i = 0; i < responses.size(); ++i)
                    for (size_t j = i + 1; j < responses.size(); ++j)
                    {
                        const double d = shapeDifference(responses[i], responses[j]);
                        closest = std::min(closest, d);
                        EXPECT_GT(d, 3.0) << shippedCabinets[i] << " and " << shippedCabinets[j] << " with " << mic
                                          << " at " << position << (offAxis ? " off axis" : " on axis");
                    }
            }
    std::printf("closest pair parts by %.1f dB\n", closest);
}

// Third-octave band levels from 80 Hz to 8 kHz (each band's power from five points across it),
// as an ear or an analyser sums a response.
std::vector<double> thirdOctaveLevelsDb(const recording& r)
{
    std::vector<double> points, centres;
    for (double c = 80.0; c <= 8000.0 * 1.0001; c *= std::pow(2.0, 1.0 / 3.0))
    {
        centres.push_back(c);
        for (int k = 0; k < 5; ++k)
            points.push_back(c * std::pow(2.0, (k - 2) / 15.0));
    }
    const auto db = responseDb(r, 48000.0, points);
    std::vector<double> out;
    for (size_t b = 0; b < centres.size(); ++b)
    {
        double power = 0.0;
        for (size_t k = 0; k < 5; ++k)
            power += std::pow(10.0, db[b * 5 + k] / 10.0) / 5.0;
        out.push_back(10.0 * std::log10(power));
    }
    return out;
}

// The RMS over the bands of two level-matched responses' difference: how far apart they sound
// across the whole range, not at one notch.
double broadDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    double mean = 0.0, sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        mean += (a[i] - b[i]) / (double) a.size();
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::pow(a[i] - b[i] - mean, 2.0);
    return std::sqrt(sum / (double) a.size());
}

// Each cabinet its own sound across the band, not only at a notch: with every microphone at
// every position, every pair of cabinets lies at least 3 dB RMS apart over the third octaves from
// 80 Hz to 8 kHz once their levels are matched. With one shared driver a 2x12 and a 4x12 closed
// back were 1.2 dB apart, less than a change of microphone.
TEST(ShippedCabinets, EveryPairOfCabinetsDiffersAcrossTheBand)
{
    ASSERT_TRUE(shippedContent::installed()) << "no cabinets in " << TW_SHARED_FOLDER_DIR;
    shippedContent content;
    double closest = 1e9;
    juce::String closestPair;
    for (const char* mic : shippedMicrophones)
        for (int position : { 0, 1, 2 })
            for (bool offAxis : { false, true })
            {
                std::vector<std::vector<double>> levels;
                for (const char* cab : shippedCabinets)
                    levels.push_back(thirdOctaveLevelsDb({ cab, mic, position, offAxis }));
                for (size_t i = 0; i < levels.size(); ++i)
                    for (size_t j = i + 1; j < levels.size(); ++j)
                    {
                        const double d = broadDifference(levels[i], levels[j]);
                        if (d < closest)
                            closest = d, closestPair = juce::String(shippedCabinets[i]) + " / " + shippedCabinets[j];
                        EXPECT_GE(d, 3.0) << shippedCabinets[i] << " and " << shippedCabinets[j] << " with " << mic
                                          << " at " << position << (offAxis ? " off axis" : " on axis");
                    }
            }
    std::printf("closest pair %s, %.2f dB RMS apart\n", closestPair.toRawUTF8(), closest);
}

// A cabinet sounds the same at every rate the host runs: its responses at 44.1 and 96 kHz
// stay within 1 dB of the 48 kHz one from 40 Hz to 10 kHz (the recordings are made at
// 48 kHz and resampled as they load).
TEST(ShippedCabinets, ResponseIsTheSameAtEverySampleRate)
{
    ASSERT_TRUE(shippedContent::installed()) << "no cabinets in " << TW_SHARED_FOLDER_DIR;
    shippedContent content;
    const auto f = bands(40.0, 10000.0);
    double worst = 0.0;
    for (const char* mic : shippedMicrophones)
        for (const char* cab : shippedCabinets)
            for (int position : { 0, 2 })
            {
                const recording r { cab, mic, position, position == 2 };
                const auto reference = responseDb(r, 48000.0, f);
                for (double rate : { 44100.0, 96000.0 })
                {
                    const auto other = responseDb(r, rate, f);
                    for (size_t i = 0; i < f.size(); ++i)
                    {
                        worst = std::max(worst, std::abs(other[i] - reference[i]));
                        EXPECT_NEAR(other[i], reference[i], 1.0) << cab << " with " << mic << " at " << position << ", "
                                                                 << rate << " Hz, at " << f[i] << " Hz";
                    }
                }
            }
    std::printf("largest departure from 48 kHz %.2f dB\n", worst);
}

// The bass cabinets carry the low end a bass needs: with every microphone, close or on the
// cone, their response between 60 and 150 Hz rises above their middle (400 Hz to 2 kHz).
TEST(ShippedCabinets, BassCabinetsHaveTheirLowEndBump)
{
    ASSERT_TRUE(shippedContent::installed()) << "no cabinets in " << TW_SHARED_FOLDER_DIR;
    shippedContent content;
    const auto low = bands(60.0, 150.0), middle = bands(400.0, 2000.0);
    for (const char* cab : { "4x10 Bass", "1x15 Bass" })
        for (const char* mic : shippedMicrophones)
            for (int position : { 0, 2 })
            {
                const recording r { cab, mic, position, false };
                const auto l = responseDb(r, 48000.0, low), m = responseDb(r, 48000.0, middle);
                double mean = 0.0;
                for (double v : m)
                    mean += v / (double) m.size();
                const double bump = *std::max_element(l.begin(), l.end()) - mean;
                EXPECT_GT(bump, 2.0) << cab << " with " << mic << " at " << position;
            }
}
}   // namespace
