// A knob that moves must not buzz: the filter sections that follow a redesigned partner
// (the pitch delay's cuts, the chord whammy's feedback low-pass, the crusher's
// reconstruction filters) keep their history when they take the new coefficients.
#include "common/vork/drive/VORK_EightBitCrush.h"
#include "common/vork/pitch/VORK_ChordWhammy.h"
#include "common/vork/pitch/VORK_PitchDelay.h"
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace movingKnobs
{
constexpr double rate = 48000.0;

// Energy above 12 kHz: four cascaded Butterworth high-pass sections at 12 kHz.
double energyAbove12k(const std::vector<float>& x)
{
    const double w = 2.0 * M_PI * 12000.0 / rate, alpha = std::sin(w) / (2.0 * std::sqrt(0.5));
    const double a0 = 1.0 + alpha, c = std::cos(w);
    const double b0 = (1.0 + c) / 2.0 / a0, b1 = -(1.0 + c) / a0, b2 = b0;
    const double a1 = -2.0 * c / a0, a2 = (1.0 - alpha) / a0;
    std::vector<double> y(x.begin(), x.end());
    for (int stage = 0; stage < 4; ++stage)
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (auto& v : y)
        {
            const double out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = out;
            v = out;
        }
    }
    double e = 1e-30;
    for (std::size_t i = y.size() / 4; i < y.size(); ++i)   // past the start-up
        e += y[i] * y[i];
    return e;
}

struct movingKnobCase
{
    const char* model;
    std::function<std::unique_ptr<DigitalFXCore<float>>()> make;
    std::vector<std::pair<const char*, float>> settings;
    const char* knob;
    float a, b;   // the knob steps between these every 50 ms
    // what is heard for the fault: the left output unless given
    std::function<float(DigitalFXCore<float>&, float, float)> probe = nullptr;
};

// Two seconds of a 220 Hz sine at -20 dBFS; the probed signal.
std::vector<float> play(const movingKnobCase& k, bool moving)
{
    auto core = k.make();
    for (const auto& [name, value] : k.settings)
        core->setParameter(name, value);
    core->setParameter(k.knob, k.a);
    core->prepare(static_cast<float>(rate));
    const int n = static_cast<int>(2.0 * rate), step = static_cast<int>(0.05 * rate);
    std::vector<float> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        if (moving && i > 0 && i % step == 0)
            core->setParameter(k.knob, (i / step) % 2 != 0 ? k.b : k.a);
        float l = 0.1f * static_cast<float>(std::sin(2.0 * M_PI * 220.0 * i / rate)), r = l;
        core->processStereo(l, r);
        out[static_cast<std::size_t>(i)] = k.probe != nullptr ? k.probe(*core, l, r) : l;
    }
    return out;
}

TEST(vorkMovingKnobs, AStepEvery50msAddsLessThan10dBAbove12kHz)
{
    const movingKnobCase cases[] = {
        { "pitch delay", [] { return std::make_unique<VORK_PitchDelay<float>>(); }, {}, "fFdbk", 0.5f, 0.6f },
        { "chord whammy",
          [] { return std::make_unique<VORK_ChordWhammy<float>>(); },
          { { "iMode", 1.0f }, { "fDelay", 100.0f }, { "fMix", 0.5f } },
          "fFdbk",
          0.5f,
          0.6f,
          // the feedback path, which the shifter's own low-passes hide from the output
          [](DigitalFXCore<float>& c, float, float) {
              return static_cast<float>(static_cast<VORK_ChordWhammy<float>&>(c).channels[0].feedbackSignal);
          } },
        { "8-bit crusher", [] { return std::make_unique<VORK_EightBitCrush>(); }, {}, "fAntiAlias", 0.5f, 0.6f },
    };
    const movingKnobCase right[] = {
        { "pitch delay, right",
          [] { return std::make_unique<VORK_PitchDelay<float>>(); },
          {},
          "fFdbk",
          0.5f,
          0.6f,
          [](DigitalFXCore<float>&, float, float r) { return r; } },
        { "chord whammy, right",
          [] { return std::make_unique<VORK_ChordWhammy<float>>(); },
          { { "iMode", 1.0f }, { "fDelay", 100.0f }, { "fMix", 0.5f } },
          "fFdbk",
          0.5f,
          0.6f,
          [](DigitalFXCore<float>& c, float, float) {
              return static_cast<float>(static_cast<VORK_ChordWhammy<float>&>(c).channels[1].feedbackSignal);
          } },
    };
    for (const auto& k : right)
    {
        const double held = energyAbove12k(play(k, false)), moving = energyAbove12k(play(k, true));
        EXPECT_LT(10.0 * std::log10(moving / held), 10.0) << k.model;
    }
    for (const auto& k : cases)
    {
        const double held = energyAbove12k(play(k, false)), moving = energyAbove12k(play(k, true));
        EXPECT_LT(10.0 * std::log10(moving / held), 10.0) << k.model;
    }
}
}   // namespace movingKnobs
