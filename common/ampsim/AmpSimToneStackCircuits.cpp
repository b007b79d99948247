/*
 * Joins constant tables of component values and control mappings into ready-to-solve networks and
 * kind definitions. The first access builds everything into one static Tables object, indexed by
 * kind number, and the accessors then hand out references and pointers to constant data.
 * buildToneNetwork wires one set of component values into an element list according to its shape
 * letter. A definition's network index equals its kind, or stays -1 when the kind has no circuit.
 */
#include "common/ampsim/AmpSimToneStackCircuits.h"

namespace ampsim
{
namespace
{
struct KindCircuit
{
    int kind;
    // Filled by position: shape, RT, RB, RM, RSL, CT, CB, CM, RSRC, RSER, RLD, then CLD, RZ, CZ
    // and RBOT, which default to 0 when left out. Kind 19 ends with CLD = 0.06 nF.
    ToneCircuitValues values;
};

// Component values of the kinds whose circuits are given.
const KindCircuit kGivenCircuits[] = {
    { 1, { 'A', 250, 1000, 25, 47, 0.47, 20, 20, 0.618, 500, 350 } },
    { 13, { 'A', 250, 1000, 25, 100, 0.3, 100, 24, 0.618, 0.001, 1000 } },
    { 14, { 'A', 250, 1000, 25, 56, 0.25, 20, 20, 0.618, 0.001, 1000 } },
    { 16, { 'A', 250, 1000, 25, 33, 0.5, 22, 22, 0.618, 0.001, 1000 } },
    { 20, { 'A', 250, 1000, 25, 33, 0.47, 22, 22, 0.618, 500, 350 } },
    { 21, { 'A', 220, 1000, 22, 33, 0.47, 22, 22, 0.618, 500, 350 } },
    { 23, { 'A', 1000, 1000, 25, 100, 0.05, 22, 22, 0.618, 0.001, 400 } },
    { 28, { 'A', 250, 1000, 25, 33, 0.47, 22, 22, 12, 0.001, 400 } },
    { 36, { 'A', 250, 1000, 20, 100, 0.25, 22, 21.8, 0, 330, 250 } },
    { 37, { 'A', 250, 1000, 20, 82.45614, 0.37, 22, 15, 0, 330, 250 } },
    { 38, { 'A', 250, 1000, 20, 100, 0.22, 22, 22, 0, 440, 93.75 } },
    { 42, { 'A', 250, 1000, 20, 100, 0.22, 22, 22, 0, 440, 93.75 } },
    { 19, { 'F', 250, 1000, 25, 33, 0.5, 22, 22, 0.618, 0.001, 2200, 0.06 } },
    { 2, { 'B', 250, 250, 10, 100, 0.25, 100, 47, 38, 0, 1000 } },
    { 3, { 'B', 250, 250, 10, 100, 0.25, 100, 47, 38, 0, 1000 } },
    { 5, { 'B', 250, 250, 10, 100, 0.25, 100, 47, 38, 0, 1000 } },
    { 7, { 'B', 250, 250, 10, 100, 0.25, 100, 47, 38, 0, 1000 } },
    { 30, { 'B', 250, 250, 10, 100, 0.25, 100, 47, 38, 0, 1000 } },
    { 8, { 'B', 250, 250, 10, 100, 0.25, 100, 22, 38, 0, 1000 } },
    { 9, { 'B', 250, 250, 10, 100, 0.25, 100, 33, 38, 0, 1000 } },
    { 27, { 'B', 250, 250, 10, 100, 1, 100, 47, 38, 0, 1000 } },
    { 34, { 'B', 240, 240, 24.9, 91, 0.15, 22, 22, 0, 0, 1000 } },
    { 24, { 'C', 220, 1000, 25, 47, 0.5, 20, 20, 0.618, 0, 1000, 0, 33, 3 } },
    { 25, { 'C', 220, 1000, 25, 47, 0.5, 20, 20, 0.618, 0, 1000, 0, 33, 3 } },
};

// Each TW_TONE_FITTED line of the included list becomes one entry here. The empty entry for 44 has
// shape 0, which the Tables constructor skips.
const KindCircuit kFittedCircuits[] = {
#define TW_TONE_FITTED(kind, ...) { kind, __VA_ARGS__ },
#include "common/ampsim/AmpSimToneFitted.inc"
#undef TW_TONE_FITTED
    // 42's partners share its routine
    { 44, {} },
};

// kind, order, gain, fifth, treble/mid/bass tapers, mid scale, mid offset, presence offset
struct KindRow
{
    int kind, order;
    // Linear factor on the numerator. For kind 1 it roughly offsets the divider formed by RSER and
    // RLD: 350 / (500 + 350) = 0.41, times 2.4 is 0.99.
    double gain;
    bool fifth;
    int trebleTaper, midTaper, bassTaper;
    // Scale and offset count only while midTaper is 0. A scale of 0 pins the mid whatever the
    // control says: kind 5 works at 0.68, which is 6.8 kOhm of its 10 kOhm RM.
    double midScale, midOffset, presenceOffset;
    // Takes no part in building the networks; toneResponseColumn hands it out.
    double response[4];
};

const double kGain1dB = 1.1220184564590454;
// This is 1.5 dB, 10^(1.5 / 20), not 15 dB.
const double kGain15dB = 1.1885022274370185;

const KindRow kKindRows[] = {
    { 1, 3, 2.4, false, 0, 0, 9, 1, 0, 0, { -5.7, -10.6, -9.5, -5.9 } },
    { 2, 3, 1, false, 8, 0, 61, 1, 0, 0, { -16.1, -25.6, -21.5, -14.9 } },
    { 3, 3, 1, false, 8, 0, 61, 5, 1, 0, { -11.7, -14.0, -13.0, -10.0 } },
    { 5, 3, 1, false, 8, 0, 61, 0, 0.68, 0, { -15.7, -23.9, -20.6, -14.5 } },
    { 7, 3, 1, false, 8, 0, 61, 0, 1.5, 0, { -14.3, -19.3, -17.4, -12.7 } },
    { 8, 3, 1, false, 11, 0, 61, 1, 0, 0, { -13.3, -20.6, -23.7, -18.7 } },
    { 9, 3, 1, false, 8, 0, 11, 1, 0, 0, { -15.1, -24.0, -21.8, -15.0 } },
    { 10, 2, 1, false, 13, 0, 0, 1, 0, 0, { -12.1, -18.4, -19.1, -19.4 } },
    { 13, 3, 1, false, 0, 0, 9, 1, 0, 0, { -8.8, -17.1, -13.3, -7.3 } },
    { 14, 3, 1, false, 0, 0, 9, 1, 0, 0, { -6.1, -12.0, -12.5, -7.4 } },
    { 16, 3, 1, false, 0, 0, 9, 1, 0, 0, { -4.2, -8.7, -8.1, -5.2 } },
    { 19, 4, 1, false, 8, 0, 11, 1, 0, 0, { -2.8, -8.2, -8.6, -6.7 } },
    { 20, 3, 2.4, false, 0, 0, 12, 1, 0, 0, { -5.4, -8.8, -8.4, -5.5 } },
    { 21, 3, 2.4, false, 0, 0, 9, 1, 0, 0, { -4.5, -9.3, -9.3, -5.8 } },
    // the mid control is not read: a fixed 10 kOhm (position 1 of the mid pot) to ground
    { 22, 3, 4.0, false, 28, 0, 27, 0, 1, 0, { -6.6, -15.8, -17.9, -12.0 } },
    { 23, 3, 2.0, false, 11, 0, 11, 1, 0, 0, { -5.0, -13.0, -14.8, -11.0 } },
    { 24, 4, 1, false, 0, 0, 9, 1, 0, 0, { -6.2, -15.1, -16.8, -14.6 } },
    { 25, 4, 1, false, 0, 0, 9, 1, 0, 0, { -6.2, -15.1, -16.8, -14.6 } },
    { 26, 4, 1, false, 0, 0, 9, 1, 0, 0.5, { -6.2, -14.4, -14.6, -12.1 } },
    { 27, 3, 1, false, 9, 0, 12, 1, 0, 0, { -19.1, -20.4, -19.6, -18.9 } },
    { 28, 3, 1, false, 11, 0, 10, 1, 0, 0, { -5.7, -10.5, -11.8, -10.9 } },
    { 29, 4, 1, false, 11, 0, 10, 1, 0, 0, { -5.6, -11.0, -12.4, -11.5 } },
    { 30, 3, 1, false, 11, 0, 10, 2.5, 0, 0, { -15.5, -20.0, -19.4, -15.7 } },
    { 31, 4, 1, false, 28, 0, 27, 0, 1, 0, { -20.1, -17.9, -16.9, -16.6 } },
    { 32, 3, 1, false, 118, 118, 119, 1, 0, 0, { -6.7, -9.8, -9.5, -7.2 } },
    { 33, 3, 1, false, 118, 118, 119, 1, 0, 0, { -5.1, -8.1, -9.1, -7.5 } },
    { 34, 3, 2.0, false, 0, 0, 118, 1, 0, 0, { -4.4, -9.5, -10.4, -4.3 } },
    { 35, 3, 2.0, false, 0, 0, 118, 1, 0, 0, { -2.7, -6.2, -6.1, -1.1 } },
    { 36, 3, 1, false, 0, 0, 121, 1, 0, 0, { -17.0, -25.5, -23.0, -16.0 } },
    { 37, 3, 1, false, 0, 0, 121, 1, 0, 0, { -14.9, -21.8, -20.3, -14.7 } },
    { 38, 3, 1, true, 120, 0, 121, 1, 0, 0, { -23.7, -31.3, -33.5, -31.2 } },
    { 39, 4, kGain15dB, true, 120, 0, 121, 1, 0, 0, { -21.8, -30.6, -33.9, -32.2 } },
    { 40, 4, kGain1dB, true, 120, 0, 121, 1, 0, 0, { -21.6, -27.9, -30.6, -30.0 } },
    { 41, 5, kGain1dB, true, 120, 0, 121, 1, 0, 0, { -21.6, -29.1, -32.5, -32.4 } },
    { 42, 3, 1, true, 120, 0, 121, 1, 0, 0, { -23.7, -31.3, -33.5, -31.2 } },
    { 43, 4, kGain15dB, true, 120, 0, 121, 1, 0, 0, { -22.5, -31.1, -34.1, -32.2 } },
    { 44, 4, kGain1dB, true, 120, 0, 121, 1, 0, 0, { -21.6, -27.9, -30.6, -30.0 } },
    { 45, 5, kGain1dB, true, 120, 0, 121, 1, 0, 0, { -22.3, -29.5, -32.7, -32.4 } },
};

constexpr int kKindRowCount = (int) (sizeof(kKindRows) / sizeof(kKindRows[0]));

// Slots are indexed by kind, 0..45, so the order of the table rows does not matter. A kind without
// a row keeps order 0, and its network keeps 0 nodes.
struct Tables
{
    ToneKindDef defs[46];
    ToneNetwork networks[46];
    // Points into the constant arrays above, which live as long as the program.
    const ToneCircuitValues* values[46] = {};

    Tables()
    {
        for (const auto& c : kGivenCircuits)
            values[c.kind] = &c.values;
        for (const auto& c : kFittedCircuits)
            if (c.values.shape != 0)
                values[c.kind] = &c.values;
        // Has to come before the row loop, which builds network 44 from this pointer.
        values[44] = values[40];
        for (const KindRow& r : kKindRows)
        {
            ToneKindDef& d = defs[r.kind];
            d.kind = r.kind;
            d.order = r.order;
            d.gain = r.gain;
            d.fifthOrder = r.fifth;
            d.trebleTaper = r.trebleTaper;
            d.midTaper = r.midTaper;
            d.bassTaper = r.bassTaper;
            d.midScale = r.midScale;
            d.midOffset = r.midOffset;
            d.presenceOffset = r.presenceOffset;
            // Kind 10 has a row but no circuit, so its network stays -1; runToneStackRoutine
            // handles that kind before it looks at the definition.
            if (values[r.kind] != nullptr)
            {
                networks[r.kind] = buildToneNetwork(*values[r.kind]);
                d.network = r.kind;
            }
        }
    }
};

const Tables& tables()
{
    // Built on the first call, once even with several threads; references into it stay valid
    // afterwards.
    static const Tables t;
    return t;
}

// gnd and src must stay 0 and 1, because solveNetwork treats those numbers as ground and the 1 V
// source. nodeCount is 11, which leaves 9 unknown voltages.
enum Node : int8_t
{
    gnd = 0,
    src,
    in,
    top,
    out,
    bt,
    jn,
    mw,
    mt,
    ld,
    zn,
    nodeCount
};

void add(ToneNetwork& n, char type, int a, int b, ToneControl c, double value)
{
    // An element beyond the limit is dropped without notice. The fullest shape, J, uses 16 of the
    // 20 places.
    if (n.elementCount < kToneMaxElements)
        n.elements[n.elementCount++] = { type, (int8_t) a, (int8_t) b, c, value };
}
}   // namespace

const int kFittedToneKinds[] = { 22, 26, 29, 31, 32, 33, 35, 39, 40, 41, 43, 45 };
const int kFittedToneKindCount = (int) (sizeof(kFittedToneKinds) / sizeof(kFittedToneKinds[0]));

ToneNetwork buildToneNetwork(const ToneCircuitValues& v)
{
    ToneNetwork n;
    // Each shape declares all 11 nodes even if it leaves some unconnected: A never touches zn. The
    // solver's small leak keeps those rows from being singular.
    n.nodes = nodeCount;
    if (v.shape == 'M')
    {
        // passive Baxandall: in, bass upper a=top, wiper w=out(bass), lower b=bt, treble
        // top tt=jn, treble bottom tb=mw, output ld
        add(n, 'R', src, in, toneFixed, v.RSRC);
        add(n, 'R', in, top, toneFixed, v.RSL);
        add(n, 'R', top, out, toneBassRest, v.RB);
        add(n, 'R', out, bt, toneBass, v.RB);
        add(n, 'C', top, out, toneFixed, v.CB);
        add(n, 'C', out, bt, toneFixed, v.CM);
        add(n, 'R', bt, gnd, toneFixed, v.RM);
        add(n, 'R', out, ld, toneFixed, v.RSER);
        add(n, 'C', in, jn, toneFixed, v.CT);
        add(n, 'R', jn, ld, toneTrebleRest, v.RT);
        add(n, 'R', ld, mw, toneTreble, v.RT);
        add(n, 'C', mw, gnd, toneFixed, v.CLD);
        add(n, 'R', ld, gnd, toneFixed, v.RLD);
        n.output = ld;
        return n;
    }
    add(n, 'R', src, in, toneFixed, v.RSRC);
    add(n, 'C', in, top, toneFixed, v.CT);
    // The two parts of the treble pot always add up to RT: at T = 0.7 and 250 kOhm, 75 kOhm lie
    // between the treble capacitor and the wiper, and 175 kOhm below it.
    add(n, 'R', top, out, toneTrebleRest, v.RT);
    add(n, 'R', out, bt, toneTreble, v.RT);
    add(n, 'R', in, jn, toneFixed, v.RSL);
    add(n, 'C', jn, bt, toneFixed, v.CB);
    if (v.shape == 'B')
    {
        add(n, 'C', jn, mt, toneFixed, v.CM);
        add(n, 'R', bt, mt, toneBass, v.RB);
        // A single variable resistance with no complementary part, so M may exceed 1: M = 3.5 with
        // 10 kOhm gives 35 kOhm.
        add(n, 'R', mt, gnd, toneMid, v.RM);
        add(n, 'R', out, ld, toneFixed, v.RSER);
    }
    else
    {
        add(n, 'C', jn, mw, toneFixed, v.CM);
        add(n, 'R', bt, mt, toneBass, v.RB);
        // The mid pot is split at its wiper mw, where CM arrives: 25 kOhm at M = 0.4 gives 15 kOhm
        // above and 10 kOhm below. At M = 0 the wiper is shorted to ground.
        add(n, 'R', mt, mw, toneMidRest, v.RM);
        add(n, 'R', mw, gnd, toneMid, v.RM);
        add(n, 'R', out, ld, toneFixed, v.RSER);
    }
    add(n, 'R', ld, gnd, toneFixed, v.RLD);
    // The remaining parts are additions to the A or B wiring. A letter with no branch of its own
    // ends up as plain A.
    if (v.shape == 'F' || v.shape == 'I' || v.shape == 'J')
        add(n, 'C', ld, gnd, toneFixed, v.CLD);
    if (v.shape == 'I' || v.shape == 'J')
        add(n, 'R', jn, bt, toneFixed, v.RBOT);
    if (v.shape == 'C' || v.shape == 'J')
    {
        add(n, 'R', ld, zn, toneFixed, v.RZ);
        add(n, 'C', zn, gnd, toneFixed, v.CZ);
    }
    if (v.shape == 'G')
    {
        // The working presence scales RZ, so P = 0 leaves CZ directly across the load.
        add(n, 'R', ld, zn, tonePresence, v.RZ);
        add(n, 'C', zn, gnd, toneFixed, v.CZ);
    }
    n.output = ld;
    return n;
}

const ToneKindDef* toneKindDef(int kind)
{
    if (kind < 0 || kind > 45)
        return nullptr;
    const ToneKindDef& d = tables().defs[kind];
    // An order of 0 marks a kind without a row, such as 4, and is reported like a number out of
    // range.
    return d.order == 0 ? nullptr : &d;
}

const ToneNetwork& toneNetwork(int index)
{
    // Has 0 nodes, so solveNetwork refuses it instead of reading a wrong slot.
    static const ToneNetwork empty;
    if (index < 0 || index > 45)
        return empty;
    return tables().networks[index];
}

int toneNetworkCount()
{
    // Counts slots, including the empty ones of kinds without a circuit.
    return 46;
}

const ToneCircuitValues* toneCircuitValues(int kind)
{
    if (kind < 0 || kind > 45)
        return nullptr;
    return tables().values[kind];
}

bool toneResponseColumn(int kind, double out[4])
{
    // Leaves out untouched when the kind has no row.
    for (const KindRow& r : kKindRows)
        if (r.kind == kind)
        {
            for (int i = 0; i < 4; ++i)
                out[i] = r.response[i];
            return true;
        }
    return false;
}
}   // namespace ampsim
