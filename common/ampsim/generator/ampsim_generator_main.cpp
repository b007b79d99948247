// Writes the derived engine data: tw_ampsim_generator --tone-stacks FILE | --stage-curves FILE
// [--helper PATH] (the stage curves need the simulator helper program).
#include "common/ampsim/generator/AmpSimGenerator.h"
#include "common/spice/bridge/spicebridge.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

// Both outputs may be requested in one run; the tone fits go first and need no simulator. Exit
// code 2 means bad arguments, 1 a curve the simulator did not answer.
int main(int argc, char** argv)
{
    std::string toneFile, curveFile, helper;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp(argv[i], "--tone-stacks") == 0)
            toneFile = argv[i + 1];
        else if (std::strcmp(argv[i], "--stage-curves") == 0)
            curveFile = argv[i + 1];
        else if (std::strcmp(argv[i], "--helper") == 0)
            helper = argv[i + 1];
        else
        {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (toneFile.empty() && curveFile.empty())
    {
        std::fprintf(stderr, "usage: %s --tone-stacks FILE | --stage-curves FILE [--helper PATH]\n", argv[0]);
        return 2;
    }
    if (! toneFile.empty())
    {
        const auto fits = ampsim::generator::fitToneStacks();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the rename.
        std::ofstream(toneFile + ".tmp") << ampsim::generator::toneFittedText(fits);
        std::rename((toneFile + ".tmp").c_str(), toneFile.c_str());
        for (const auto& f : fits)
            std::printf("kind %d: largest miss %.2f dB\n", f.kind, f.worstErrorDb);
    }
    if (! curveFile.empty())
    {
        // Must come before stageCurveText, which runs the sweeps.
        if (! helper.empty())
            setSimulatorHelperPath(helper.c_str());
        std::string problems;
        // 65 knots give 64 equal intervals: a grid sweep from -3 to 12 V is sampled every 15/64,
        // about 0.234 V.
        const std::string text = ampsim::generator::stageCurveText(65, &problems);
        if (! problems.empty())
        {
            std::fprintf(stderr, "%s", problems.c_str());
            return 1;
        }
        std::ofstream(curveFile + ".tmp") << text;
        std::rename((curveFile + ".tmp").c_str(), curveFile.c_str());
    }
    return 0;
}
