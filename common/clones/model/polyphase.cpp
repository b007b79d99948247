/*
 * Supplies the constants that PolyphaseResampler::prepare() asks for: a prototype row chosen by
 * kind, rate and tap count, and the level correction for each direction.
 */
#include "common/clones/model/polyphase.h"

namespace qevTQ::polyphase
{
namespace
{
// The row order is tied to the numbers tableFor() returns: rows 0 to 2 serve kind 0, rows 3 and 4
// kind 1.
const std::array<std::array<double, 8>, 5> prototypes = { {
    { 0.00326853921, 0.000213981184, -0.0213855244, -0.0492752418, -0.0378261395, 0.0525808744, 0.199867129,
      0.315592498 },
    { 0.00410636794, 0.000426828745, -0.0240016058, -0.0560082421, -0.0471365079, 0.045930136, 0.200849533,
      0.323468655 },
    { 0.00499486225, 0.00265351892, -0.0213798545, -0.0548795052, -0.0482738912, 0.0441872776, 0.201043978,
      0.326031387 },
    { -0.00543854246, -0.0137866195, -0.0146270078, 0.00493938476, 0.0507177636, 0.115269303, 0.179177582,
      0.219026268 },
    { 0.016261898, 0.0327958427, 0.0547089949, 0.0813872218, 0.1100398, 0.137261644, 0.15879865, 0.170468837 },
} };
}   // namespace

// The index is not checked, so -1 from tableFor() must be turned away before the call, as
// prepare() does.
const std::array<double, 8>& prototypeHalf(int table)
{
    return prototypes[size_t(table)];
}

int tableFor(int32_t kind, uint32_t rate, uint32_t taps)
{
    if (taps != 16)
        return -1;
    if (kind == 0)
        switch (rate)
        {
            case 44100: return 0;
            case 48000: return 1;
            case 88200:
            case 96000: return 2;
            default: return -1;
        }
    if (kind == 1)
        return rate == 44100 ? 3 : rate == 48000 ? 4 : -1;
    return -1;
}

// requestedKind is tested first, so a requested 2 gets its own pair of gains whatever kind holds.
double gainFor(bool up, int32_t requestedKind, int32_t kind, uint32_t rate)
{
    if (requestedKind == 2)
        return up ? 1.5126 : 1.53;
    if (kind == 0)
        return up ? 3.3287852112676055 : 1.6886140414696253;
    if (kind == 1)
        return rate == 44100 ? (up ? 4 * 1.4114588169746496 : 1.441614906832298) : (up ? 4.0 : 1.0);
    return up ? 1.5126 : 2.321;
}
}   // namespace qevTQ::polyphase
