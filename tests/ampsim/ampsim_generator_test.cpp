/*
 * Checks generated amp-simulator data against the copies held in the source tree. The tone-stack
 * test runs the fit again, compares its part values with the built-in table within a tolerance,
 * then compares the text it would write with the committed include file. The stage-curve test
 * measures three curves again, formats each as a table line and searches the committed data for
 * it. Both read their files through one helper, which resolves paths against TW_SOURCE_DIR, or the
 * working directory when that is unset.
 */
#include "common/ampsim/AmpSimToneStackCircuits.h"
#include "common/ampsim/generator/AmpSimGenerator.h"
#include "tests/support/simulator_helper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using namespace ampsim;

namespace
{
// A file that can't be opened gives an empty string, not an error, so callers must check for it or
// compare against non-empty text.
std::string sourceFile(const char* relative)
{
    const char* root = std::getenv("TW_SOURCE_DIR");
    std::ifstream in(std::string(root != nullptr ? root : ".") + "/" + relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}   // namespace

// The committed tone-stack circuits are what the fit gives from its seeds.
TEST(AmpSimGenerator, ToneStackFitReproducesTheCommittedCircuits)
{
    const auto fits = generator::fitToneStacks();
    ASSERT_EQ((int) fits.size(), kFittedToneKindCount);
    for (const auto& f : fits)
    {
        const ToneCircuitValues* committed = toneCircuitValues(f.kind);
        ASSERT_NE(committed, nullptr) << f.kind;
        const double got[] = { f.values.RSL,  f.values.CT,  f.values.CB, f.values.CM, f.values.RSER,
                               f.values.RLD,  f.values.CLD, f.values.RZ, f.values.CZ, f.values.RBOT,
                               f.values.RSRC, f.values.RT,  f.values.RB, f.values.RM };
        const double want[] = { committed->RSL,  committed->CT,  committed->CB, committed->CM, committed->RSER,
                                committed->RLD,  committed->CLD, committed->RZ, committed->CZ, committed->RBOT,
                                committed->RSRC, committed->RT,  committed->RB, committed->RM };
        // The tolerance is absolute near zero and relative for large values: a part of 99 may
        // differ by 1e-5 * 100 = 0.001.
        for (int i = 0; i < 14; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-5 * (1.0 + std::fabs(want[i]))) << "kind " << f.kind << " part " << i;
        EXPECT_LT(f.worstErrorDb, 1.6) << f.kind;
    }
    // Unlike the tolerance above, this is an exact match, so number formatting and the order of
    // the fits count too.
    EXPECT_EQ(generator::toneFittedText(fits), sourceFile("common/ampsim/AmpSimToneFitted.inc"));
}

// Three stage curves (a preamp stage, a driver and a clipper into a cathode follower)
// measured again through the simulator bridge give the committed lines.
TEST(AmpSimGenerator, StageCurveSweepsReproduceACommittedSample)
{
    useSimulatorHelper();
    const std::string committed = sourceFile("common/ampsim/AmpSimStageCurveData.inc");
    ASSERT_FALSE(committed.empty());
    for (int curve : { 3, 4, 35 })
    {
        const generator::StageCurveBasis* basis = nullptr;
        for (const auto& b : generator::stageCurveBases())
            if (b.curve == curve)
                basis = &b;
        ASSERT_NE(basis, nullptr);
        const auto v = generator::measureStageCurve(*basis, 65);
        ASSERT_EQ(v.size(), 65u) << "no answer from the simulator for curve " << curve;
        std::string line = "TW_STAGE_CURVE(" + std::to_string(curve) + ", 65, { ";
        char buf[32];
        for (size_t i = 0; i < v.size(); ++i)
        {
            // Five significant digits, as the search below is textual: 0.1234567 becomes 0.12346.
            std::snprintf(buf, sizeof buf, "%s%.5g", i ? ", " : "", v[i]);
            line += buf;
        }
        line += " })";
        EXPECT_NE(committed.find(line), std::string::npos) << "curve " << curve << " measures\n" << line;
    }
}
