/*
 * Fills a spicedefinition with one stage's three decks, its part list and its pins. Each builder
 * writes the deck texts and the parts, then calls pins for the settings the four have in common.
 * Names in braces tie a deck to the part list: {R1} refers to the part called R1. Deck 0 is the
 * full circuit driven by VA, deck 1 drops VA and the supply sources and sweeps VDCINPUT instead,
 * and deck 2 is driven by VA with the capacitors taken out.
 */
#pragma once
#include "common/spice/spicetypes.h"

// The four stages of the op-amp overdrive pedal, defined as their model builders do.
namespace overdrive
{
// Appends to the pin lists instead of replacing them, so a definition passed through here twice
// would list InA and OutA twice. m_nonlinear is not touched.
inline void pins(spicedefinition& d, int kind)
{
    d.m_kind = kind;
    d.m_hasInA = true;
    d.m_hasOutA = true;
    d.m_inputPins.add("InA");
    d.m_outputPins.add("OutA");
    d.m_jitterAlways = false;
}

inline void input(spicedefinition& d)
{
    // The adjacent literals join into one string, so only the \n after each element keeps it apart
    // from the next. The comment line comes first because SPICE takes the first line of a deck as
    // its title, not as an element.
    d.m_netlists[0].m_text =
        "* Circuit name: ts_input\nVA InA 0 0 AC 1\nQ1 v90 N002 OutA 0 NPN\nC2 N001 InA {C2}\nR1 N002 N001 {R1}\n"
        "R2 OutA 0 {R2}\nR3 N002 v45 {R3}\nV2 v45 0 4.5\nV3 v90 0 9.0\n.model NPN NPN\n.model PNP PNP\n";
    d.m_netlists[1].m_text =
        "* Circuit name: ts_input\nQ1 v90 N002 OutA 0 NPN\nC2 N001 InA {C2}\nR1 N002 N001 {R1}\nR2 OutA 0 {R2}\n"
        "R3 N002 v45 {R3}\n.model NPN NPN\n.model PNP PNP\nVDCINPUT dcinput 0 0\n.dc VDCINPUT 0 1 0.1\n";
    // Without C2 the node N001 hangs on R1 alone, so VA no longer reaches the base of Q1.
    d.m_netlists[2].m_text =
        "* Circuit name: ts_input\nVA InA 0 0 AC 1\nQ1 v90 N002 OutA 0 NPN\nR1 N002 N001 {R1}\nR2 OutA 0 {R2}\n"
        "R3 N002 v45 {R3}\nV2 v45 0 4.5\nV3 v90 0 9.0\n.model NPN NPN\n.model PNP PNP\n";
    // The fields are name, value, text and taper, with values in ohms and farads: 2e-8 is 20 nF.
    d.m_parts = { { "C2", 2e-8, "", 0 }, { "R1", 10000, "", 0 }, { "R2", 10000, "", 0 }, { "R3", 510000, "", 0 } };
    pins(d, SPICE_KIND_LINEAR);
}

inline void clipping(spicedefinition& d)
{
    // D1 and D2 lie antiparallel across the feedback path and limit how far OutA can move from
    // N002. For small signals the feedback is 51000 + 500000 * 1.0 + 1 = 551001 ohms, so the gain
    // is about 1 + 551001 / 4700 = 118 well above the 720 Hz corner of R8 and C6, leaving C5
    // aside.
    d.m_netlists[0].m_text =
        "* Circuit name: ts_clipping\nC3 dcinput InA {C3}\nR7 0 dcinput {R7}\nC6 N002 N003 {C6}\nR8 N003 0 {R8}\n"
        "R9 N001 N002 {R9}\nVA InA 0 0 AC 1\nD2 N002 OutA {D2}\nD1 OutA N002 {D1}\nC5 OutA N002 {C5}\n.model D D\n"
        ";dc va -4.5 4.5 0.0001\nR1.XU2 OutA N001 {RPOT*POSITION_RPOT+1}\nXU1 N002 dcinput OutA ideal_opamp\n";
    // C6 is a short here: N002 and N003 are one node, so R9, the diodes, C5 and the op-amp input
    // sit on N003. The sweep then shows the gain that R8 sets, which an open C6 would hide at DC.
    d.m_netlists[1].m_text =
        "* Circuit name: ts_clipping\nR7 0 dcinput {R7}\nR8 N003 0 {R8}\nR9 N001 N003 {R9}\nD2 N003 OutA {D2}\n"
        "D1 OutA N003 {D1}\nC5 OutA N003 {C5}\n.model D D\n;dc va -4.5 4.5 0.0001\n"
        "R1.XU2 OutA N001 {RPOT*POSITION_RPOT+1}\nXU1 N003 dcinput OutA ideal_opamp\nVDCINPUT dcinput 0 0\n"
        ".dc VDCINPUT 0 1 0.1\n";
    d.m_netlists[2].m_text =
        "* Circuit name: ts_clipping\nR7 0 dcinput {R7}\nR8 N003 0 {R8}\nR9 N001 N002 {R9}\nVA InA 0 0 AC 1\n"
        "D2 N002 OutA {D2}\nD1 OutA N002 {D1}\n.model D D\n;dc va -4.5 4.5 0.0001\n"
        "R1.XU2 OutA N001 {RPOT*POSITION_RPOT+1}\nXU1 N002 dcinput OutA ideal_opamp\n";
    // The diodes and the op-amp have a value of 0 and name their model in the text field instead.
    d.m_parts = { { "C3", 1e-6, "", 0 },   { "R7", 10000, "", 0 },  { "C6", 4.7e-8, "", 0 },
                  { "R8", 4700, "", 0 },   { "R9", 51000, "", 0 },  { "C5", 5.1e-11, "", 0 },
                  { "RPOT", 500000, "", 15 }, { "POSITION_RPOT", 1.0, "", 0 }, { "D1", 0, "1N914", 0 },
                  { "D2", 0, "1N914", 0 }, { "U1", 0, "ideal_opamp", 0 } };
    pins(d, SPICE_KIND_CLIPPER);
    d.m_nonlinear = true;
}

inline void filter(spicedefinition& d)
{
    // Both halves of the pot follow one position: at 0.1 they are 20000 * 0.1 + 1 = 2001 and 20000
    // * 0.9 + 1 = 18001 ohms. The added ohm keeps a half from becoming a zero resistance at the
    // end of its travel.
    d.m_netlists[0].m_text =
        "* Circuit name: ts_filter\nR11 N004 InA {R11}\nC7 N004 0 {C7}\nR12 N004 v45 {R12}\nR13 OutA N001 {R13}\n"
        "R14 N003 0 {R14}\nC8 N002 N003 {C8}\nVA InA 0 0 AC 1\nV2 v45 0 4.5\nR1.XU2 N004 N002 {RPOT*POSITION_RPOT+1}\n"
        "R2.XU2 N001 N002 {RPOT*(1-POSITION_RPOT)+1}\nXU1 N001 N004 OutA ideal_opamp\n";
    d.m_netlists[1].m_text =
        "* Circuit name: ts_filter\nR11 N004 InA {R11}\nC7 N004 0 {C7}\nR12 N004 v45 {R12}\nR13 OutA N001 {R13}\n"
        "R14 N003 0 {R14}\nC8 N002 N003 {C8}\nR1.XU2 N004 N002 {RPOT*POSITION_RPOT+1}\n"
        "R2.XU2 N001 N002 {RPOT*(1-POSITION_RPOT)+1}\nXU1 N001 N004 OutA ideal_opamp\nVDCINPUT dcinput 0 0\n"
        ".dc VDCINPUT 0 1 0.1\n";
    d.m_netlists[2].m_text =
        "* Circuit name: ts_filter\nR11 N004 InA {R11}\nR12 N004 v45 {R12}\nR13 OutA N001 {R13}\nR14 N003 0 {R14}\n"
        "VA InA 0 0 AC 1\nV2 v45 0 4.5\nR1.XU2 N004 N002 {RPOT*POSITION_RPOT+1}\n"
        "R2.XU2 N001 N002 {RPOT*(1-POSITION_RPOT)+1}\nXU1 N001 N004 OutA ideal_opamp\n";
    d.m_parts = { { "R11", 1000, "", 0 }, { "C7", 2.2e-7, "", 0 },  { "R12", 10000, "", 0 },
                  { "R13", 1000, "", 0 }, { "R14", 220, "", 0 },    { "C8", 2.2e-7, "", 0 },
                  { "RPOT", 20000, "", 16 }, { "POSITION_RPOT", 0.1, "", 0 }, { "U1", 0, "ideal_opamp", 0 } };
    pins(d, SPICE_KIND_OPAMP);
}

inline void output(spicedefinition& d)
{
    // At position 1.0 the pot puts 100001 ohms from N001 to v45 and 1 ohm from N001 to N004. The
    // fourth node of Q2, tied to 0, is its substrate.
    d.m_netlists[0].m_text =
        "* Circuit name: ts_output\nC9 N003 InA {C9}\nR15 N004 N003 {R15}\nC10 N002 N001 {C10}\nR17 v45 N001 {R17}\n"
        "R18 v45 N002 {R18}\nQ2 v90 N002 N005 0 NPN\nR19 N005 0 {R19}\nC11 OutA N006 {C11}\nR20 N006 N005 {R20}\n"
        "R21 0 OutA {R21}\nVA InA 0 0 AC 1\nV2 v45 0 4.5\nV3 v90 0 9.0\n.model NPN NPN\n.model PNP PNP\n"
        "R1.XRPOT v45 N001 {RPOT*POSITION_RPOT+1}\nR2.XRPOT N004 N001 {RPOT*(1-POSITION_RPOT)+1}\n";
    d.m_netlists[1].m_text =
        "* Circuit name: ts_output\nC9 N003 InA {C9}\nR15 N004 N003 {R15}\nC10 N002 N001 {C10}\nR17 v45 N001 {R17}\n"
        "R18 v45 N002 {R18}\nQ2 v90 N002 N005 0 NPN\nR19 N005 0 {R19}\nC11 OutA N006 {C11}\nR20 N006 N005 {R20}\n"
        "R21 0 OutA {R21}\n.model NPN NPN\n.model PNP PNP\nR1.XRPOT v45 N001 {RPOT*POSITION_RPOT+1}\n"
        "R2.XRPOT N004 N001 {RPOT*(1-POSITION_RPOT)+1}\nVDCINPUT dcinput 0 0\n.dc VDCINPUT 0 1 0.1\n";
    d.m_netlists[2].m_text =
        "* Circuit name: ts_output\nR15 N004 N003 {R15}\nR17 v45 N001 {R17}\nR18 v45 N002 {R18}\n"
        "Q2 v90 N002 N005 0 NPN\nR19 N005 0 {R19}\nR20 N006 N005 {R20}\nR21 0 OutA {R21}\nVA InA 0 0 AC 1\n"
        "V2 v45 0 4.5\nV3 v90 0 9.0\n.model NPN NPN\n.model PNP PNP\nR1.XRPOT v45 N001 {RPOT*POSITION_RPOT+1}\n"
        "R2.XRPOT N004 N001 {RPOT*(1-POSITION_RPOT)+1}\n";
    d.m_parts = { { "C9", 1e-6, "", 0 },     { "R15", 1000, "", 0 },   { "C10", 1e-7, "", 0 },
                  { "R17", 510000, "", 0 },  { "R18", 510000, "", 0 }, { "R19", 10000, "", 0 },
                  { "C11", 1e-5, "", 0 },    { "R20", 470, "", 0 },    { "R21", 100000, "", 0 },
                  { "RPOT", 100000, "", 15 }, { "POSITION_RPOT", 1.0, "", 0 } };
    pins(d, SPICE_KIND_LINEAR);
}
} // namespace overdrive
