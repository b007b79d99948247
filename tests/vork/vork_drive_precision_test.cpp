// The drive pedals play a quiet note (a 1 kHz sine at -50 dBFS) alike in float and double:
// the shapers' anti-aliased reads keep their digits in float too.
#include "common/circuits/circuitRegistry.h"
#include "common/vork/core/VORK_Registration.h"
#include "common/vork/drive/VORK_DriveRegistration.h"
#include "tests/vork/vork_test_support.h"
#include <gtest/gtest.h>
#include <cmath>
#include <complex>
#include <memory>
#include <tuple>

namespace drivePrecision
{
constexpr double rate = 48000.0, tone = 1000.0;
constexpr int settle = 24000, length = 24000;   // 1 kHz: 500 whole cycles

struct harmonics
{
    double h3, h5;   // dBc
};

harmonics play(bool useDouble, const char* type)
{
    std::unique_ptr<II_circuit> c(useDouble
                                      ? createCircuitDouble(type, 1, juce::ValueTree("circuit"), nullptr, nullptr)
                                      : createCircuitFloat(type, 1, juce::ValueTree("circuit"), nullptr, nullptr));
    vt::prepareLikeModule(*c, rate);
    vt::runner r(*c);
    std::vector<float> x(static_cast<std::size_t>(settle + length));
    const double amplitude = std::pow(10.0, -50.0 / 20.0);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * tone * static_cast<double>(i) / rate));
    const auto y = r.run(x).left;
    auto level = [&](int k) {
        std::complex<double> s;
        for (int i = 0; i < length; ++i)
            s += static_cast<double>(y[static_cast<std::size_t>(settle + i)])
                 * std::polar(1.0, -2.0 * M_PI * k * tone * i / rate);
        return std::abs(s) + 1e-300;
    };
    const double h1 = level(1);
    return { 20.0 * std::log10(level(3) / h1), 20.0 * std::log10(level(5) / h1) };
}

TEST(vorkDrivePrecision, AQuietSineGivesTheThirdAndFifthHarmonicsOfTheDoubleBuildInFloat)
{
    registerAllCircuitTypes();
    for (const auto& row : vorkDriveTypes())
    {
        const auto f = play(false, row.typeName), d = play(true, row.typeName);
        // within 3 dB of the double build, or both far below hearing
        for (const auto& [inFloat, inDouble, name] :
             { std::tuple { f.h3, d.h3, "H3" }, std::tuple { f.h5, d.h5, "H5" } })
            if (inDouble > -100.0 || inFloat > -100.0)
            {
                EXPECT_NEAR(inFloat, inDouble, 3.0) << row.typeName << " " << name;
            }
    }
}
}   // namespace drivePrecision
