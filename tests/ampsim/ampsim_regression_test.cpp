#include "tests/ampsim/ampsim_test_support.h"

#include <gtest/gtest.h>

#include <complex>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace ampsim;

namespace
{
constexpr int kRate = 48000;
constexpr int kLength = 4800 + 1200;   // analyse the last 4800 samples (10 Hz bins)
constexpr int kSkip = 1200;
const double kToneFreqs[5] = { 100, 300, 1000, 3000, 8000 };

double amplitudeAt(const std::vector<float>& x, double f)
{
    std::complex<double> acc = 0.0;
    for (size_t n = kSkip; n < x.size(); ++n)
        acc += (double) x[n] * std::polar(1.0, -2.0 * M_PI * f * (double) n / kRate);
    return 2.0 * std::abs(acc) / (double) (x.size() - kSkip);
}

double dB(double x)
{
    return x > 1e-12 ? 20.0 * std::log10(x) : -240.0;
}

// One row: the small-signal response at five frequencies (a -50 dBFS multitone) and the
// output level (RMS, dBFS) of a 1 kHz sine at -20 and 0 dBFS.
std::vector<double> measureRow(int model)
{
    std::vector<double> row;
    {
        auto e = makeEngine(model, kRate);
        const double peak = std::pow(10.0, -50.0 / 20.0);
        std::vector<float> in(kLength), out(kLength);
        for (int n = 0; n < kLength; ++n)
        {
            double v = 0.0;
            for (double f : kToneFreqs)
                v += peak * std::sin(2.0 * M_PI * f * n / kRate);
            in[(size_t) n] = (float) v;
        }
        for (int n = 0; n < kLength; ++n)
            e->processBlock(&in[(size_t) n], &out[(size_t) n]);
        for (double f : kToneFreqs)
            row.push_back(dB(amplitudeAt(out, f) / peak));
    }
    for (double level : { -20.0, 0.0 })
    {
        auto e = makeEngine(model, kRate);
        const auto out = playSine(*e, 1000.0, std::pow(10.0, level / 20.0), kLength);
        row.push_back(dB(rmsOf(out, kSkip)));
    }
    return row;
}

std::string goldenPath()
{
    const char* root = std::getenv("TW_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/tests/ampsim/ampsim_regression.golden";
}
}   // namespace

// The regression table of every model in use: responses and levels as the committed golden
// file holds them (TW_AMPSIM_WRITE_GOLDEN=1 rewrites it after an intended change).
TEST(AmpSimRegression, EveryModelMatchesItsGoldenRow)
{
    std::ostringstream table;
    table << "# model | response dB at 100 300 1k 3k 8 kHz (-50 dBFS) | RMS dBFS at 1 kHz -20 dBFS, 0 dBFS\n";
    std::map<int, std::vector<double>> measured;
    for (int model = 0; model < kAmpSimModelsInUse; ++model)
    {
        measured[model] = measureRow(model);
        table << model;
        char buf[32];
        for (double v : measured[model])
        {
            std::snprintf(buf, sizeof buf, " %.2f", v);
            table << buf;
        }
        table << "\n";
    }
    if (const char* w = std::getenv("TW_AMPSIM_WRITE_GOLDEN"); w != nullptr && std::string(w) == "1")
    {
        std::ofstream(goldenPath()) << table.str();
        GTEST_SKIP() << "golden table written";
    }
    std::ifstream in(goldenPath());
    ASSERT_TRUE(in.good()) << "no golden table; measured:\n" << table.str();
    std::string line;
    int rows = 0;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream ls(line);
        int model = -1;
        ls >> model;
        ASSERT_TRUE(measured.count(model)) << line;
        const auto& got = measured[model];
        for (size_t i = 0; i < got.size(); ++i)
        {
            double want = 0.0;
            ls >> want;
            EXPECT_NEAR(got[i], want, 0.05) << "model " << model << " column " << i;
        }
        ++rows;
    }
    EXPECT_EQ(rows, kAmpSimModelsInUse);
    // every model plays (no silent row) and a full-scale input is not far quieter than
    // -20 dBFS (saturated rows compress, the supply sag may take a little more)
    for (const auto& [model, row] : measured)
    {
        EXPECT_GT(row[5], -100.0) << model;
        EXPECT_GT(row[6], row[5] - 3.0) << model;
    }
}
