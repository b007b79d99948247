#pragma once

#include "common/ampsim/AmpSimBlocks.h"

namespace ampsim
{
// Gain stage of the last four models: nine analogue prototypes (with the triode's Miller
// roll-off) chosen by the family and the bright and bottom switches.
class DriveSectionWithMillerRolloff
{
public:
    DriveSectionWithMillerRolloff();
    virtual ~DriveSectionWithMillerRolloff() = default;

    void setSampleRate(double rate) { sampleRate = rate; }
    void setSmoothing(double factor) { section.setSmoothing(factor); }
    bool smoothCoefficients() { return section.smoothCoefficients(); }
    // family 0 (model 46), 4 (model 47) or 8 (models 48, 49; switches ignored)
    void design(double gainPosition, int family, bool bright, bool bottom);
    // The prototype of the last design (ascending powers of s), for tests.
    static int prototype(double gainPosition, int family, bool bright, bool bottom, double numerator[5],
                         double denominator[5]);

    double sampleRate = 44100.0;
    AmpSimIirSection<4> section;
    int variantOrder = 0;
};
}   // namespace ampsim
