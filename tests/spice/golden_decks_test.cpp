/*
 * Compares whole decks of four overdrive stages, line by line and in order, with texts kept in
 * this file. Each row names a stage and a set of request flags; the checker builds a fresh circuit
 * for it, asks for that deck and compares the stored text, its hash and its line count. The same
 * table serves the double and the float circuit, which must write identical text. A last test
 * sends several requests to one model to show that each result has its own place.
 */
#include "netlisttesthelpers.h"
#include "overdrivefixtures.h"

// Decks of the four overdrive stages, written out by hand from their texts and parts.
namespace
{
// The 1N914 line as a deck carries it, with the tab after the name and without the words that the
// table's line ends in. It stands directly before every D line that uses it, so the clipping decks
// hold it twice, once for D2 and once for D1.
const char* const diode = ".model 1N914 \tD(Is=2.52n Rs=.568 N=1.752 Cjo=4p M=.4 tt=20n Iave=200m Vpk=75)";

// One expected deck. The flags are bits that combine: 0x04 adds the .ac line, 0x08 the .pz line,
// 0x10 asks for the .dc sweep, 0x40 for .op, and 0x20 adds the Rout_OUTZ load. 0x02 turns to the
// second input, which is why 0x0E is 0x0C with InA grounded.
struct goldenDeck
{
    const char* model;
    int flags;
    // Order counts, since the lines are compared as one text. The title comes first and the
    // analysis lines last, except that Rout_OUTZ follows the .ac line.
    std::vector<std::string> lines;
};

// Puts a line break between lines but none after the last, so the result matches a deck text that
// ends without one. No lines give an empty string.
std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (size_t i = 0; i < lines.size(); ++i)
        s += (i > 0 ? "\n" : "") + lines[i];
    return s;
}

// The expected decks, built once on first use and then shared by reference between the two
// precision tests. To add a row for a new stage, give builderOf a branch for its name as well.
const std::vector<goldenDeck>& goldenDecks()
{
    // What differs between the decks of a stage is the point of the table. In the 0x10 decks VA
    // and the supplies V2 and V3 are gone and VDCINPUT drives dcinput instead. The clipping stage
    // also loses C3 there, and C6 becomes a short: N002 disappears and its parts sit on N003. The
    // 0x40 decks hold no capacitors, yet N002 and N003 stay separate. Pot halves fit one extra ohm
    // each: 201 and 19801 are 200 + 1 and 19800 + 1, and a pot at its end keeps 1 ohm, as in
    // R2.XRPOT.
    static const std::vector<goldenDeck> decks = {
        // ---------------------------------------------------------------- ts_input
        { "ts_input",
          0x08,
          { "* Circuit name: ts_input", "VA InA 0 0 AC 1", "Q1 v90 N002 OutA 0 NPN", "C2 N001 InA 2e-08",
            "R1 N002 N001 10000", "R2 OutA 0 10000", "R3 N002 v45 510000", "V2 v45 0 4.5", "V3 v90 0 9.0",
            ".model NPN NPN", ".model PNP PNP", ".pz 0 0 0 0 vol pz" } },
        { "ts_input",
          0x0C,
          { "* Circuit name: ts_input", "VA InA 0 0 AC 1", "Q1 v90 N002 OutA 0 NPN", "C2 N001 InA 2e-08",
            "R1 N002 N001 10000", "R2 OutA 0 10000", "R3 N002 v45 510000", "V2 v45 0 4.5", "V3 v90 0 9.0",
            ".model NPN NPN", ".model PNP PNP", ".ac lin 3 250 750", ".pz 0 0 0 0 vol pz" } },
        { "ts_input",
          0x0E,
          { "* Circuit name: ts_input", "VA 0 0 0 AC 1", "Q1 v90 N002 OutA 0 NPN", "C2 N001 0 2e-08",
            "R1 N002 N001 10000", "R2 OutA 0 10000", "R3 N002 v45 510000", "V2 v45 0 4.5", "V3 v90 0 9.0",
            ".model NPN NPN", ".model PNP PNP", ".ac lin 3 250 750", ".pz 0 0 0 0 vol pz" } },
        { "ts_input",
          0x10,
          { "* Circuit name: ts_input", "Q1 v90 N002 OutA 0 NPN", "C2 N001 InA 2e-08", "R1 N002 N001 10000",
            "R2 OutA 0 10000", "R3 N002 v45 510000", ".model NPN NPN", ".model PNP PNP", "VDCINPUT dcinput 0 0",
            ".dc VDCINPUT 0 1 0.1" } },
        { "ts_input",
          0x40,
          { "* Circuit name: ts_input", "VA InA 0 0 AC 1", "Q1 v90 N002 OutA 0 NPN", "R1 N002 N001 10000",
            "R2 OutA 0 10000", "R3 N002 v45 510000", "V2 v45 0 4.5", "V3 v90 0 9.0", ".model NPN NPN", ".model PNP PNP",
            ".op" } },
        { "ts_input",
          0x24,
          { "* Circuit name: ts_input", "VA InA 0 0 AC 1", "Q1 v90 N002 OutA 0 NPN", "C2 N001 InA 2e-08",
            "R1 N002 N001 10000", "R2 OutA 0 10000", "R3 N002 v45 510000", "V2 v45 0 4.5", "V3 v90 0 9.0",
            ".model NPN NPN", ".model PNP PNP", ".ac lin 3 250 750", "Rout_OUTZ 0 OutA 100meg" } },

        // ---------------------------------------------------------------- ts_clipping
        { "ts_clipping",
          0x08,
          { "* Circuit name: ts_clipping", "C3 dcinput InA 1e-06", "R7 0 dcinput 10000", "C6 N002 N003 4.7e-08",
            "R8 N003 0 4700", "R9 N001 N002 51000", "VA InA 0 0 AC 1", diode, "D2 N002 OutA 1N914", diode,
            "D1 OutA N002 1N914", "C5 OutA N002 5.1e-11", ".model D D", "R1.XU2 OutA N001 510001",
            "G1.U1 0 OutA dcinput N002 100000", ".pz 0 0 0 0 vol pz" } },
        { "ts_clipping",
          0x0C,
          { "* Circuit name: ts_clipping", "C3 dcinput InA 1e-06", "R7 0 dcinput 10000", "C6 N002 N003 4.7e-08",
            "R8 N003 0 4700", "R9 N001 N002 51000", "VA InA 0 0 AC 1", diode, "D2 N002 OutA 1N914", diode,
            "D1 OutA N002 1N914", "C5 OutA N002 5.1e-11", ".model D D", "R1.XU2 OutA N001 510001",
            "G1.U1 0 OutA dcinput N002 100000", ".ac lin 3 250 750", ".pz 0 0 0 0 vol pz" } },
        { "ts_clipping",
          0x0E,
          { "* Circuit name: ts_clipping", "C3 dcinput 0 1e-06", "R7 0 dcinput 10000", "C6 N002 N003 4.7e-08",
            "R8 N003 0 4700", "R9 N001 N002 51000", "VA 0 0 0 AC 1", diode, "D2 N002 OutA 1N914", diode,
            "D1 OutA N002 1N914", "C5 OutA N002 5.1e-11", ".model D D", "R1.XU2 OutA N001 510001",
            "G1.U1 0 OutA dcinput N002 100000", ".ac lin 3 250 750", ".pz 0 0 0 0 vol pz" } },
        { "ts_clipping",
          0x10,
          { "* Circuit name: ts_clipping", "R7 0 dcinput 10000", "R8 N003 0 4700", "R9 N001 N003 51000", diode,
            "D2 N003 OutA 1N914", diode, "D1 OutA N003 1N914", "C5 OutA N003 5.1e-11", ".model D D",
            "R1.XU2 OutA N001 510001", "G1.U1 0 OutA dcinput N003 100000", "VDCINPUT dcinput 0 0",
            ".dc VDCINPUT 0 1 0.1" } },
        { "ts_clipping",
          0x40,
          { "* Circuit name: ts_clipping", "R7 0 dcinput 10000", "R8 N003 0 4700", "R9 N001 N002 51000",
            "VA InA 0 0 AC 1", diode, "D2 N002 OutA 1N914", diode, "D1 OutA N002 1N914", ".model D D",
            "R1.XU2 OutA N001 510001", "G1.U1 0 OutA dcinput N002 100000", ".op" } },
        { "ts_clipping",
          0x24,
          { "* Circuit name: ts_clipping", "C3 dcinput InA 1e-06", "R7 0 dcinput 10000", "C6 N002 N003 4.7e-08",
            "R8 N003 0 4700", "R9 N001 N002 51000", "VA InA 0 0 AC 1", diode, "D2 N002 OutA 1N914", diode,
            "D1 OutA N002 1N914", "C5 OutA N002 5.1e-11", ".model D D", "R1.XU2 OutA N001 510001",
            "G1.U1 0 OutA dcinput N002 100000", ".ac lin 3 250 750", "Rout_OUTZ 0 OutA 100meg" } },

        // ---------------------------------------------------------------- ts_filter
        { "ts_filter",
          0x08,
          { "* Circuit name: ts_filter", "R11 N004 InA 1000", "C7 N004 0 2.2e-07", "R12 N004 v45 10000",
            "R13 OutA N001 1000", "R14 N003 0 220", "C8 N002 N003 2.2e-07", "VA InA 0 0 AC 1", "V2 v45 0 4.5",
            "R1.XU2 N004 N002 201", "R2.XU2 N001 N002 19801", "G1.U1 0 OutA N004 N001 100000", ".pz 0 0 0 0 vol pz" } },
        { "ts_filter",
          0x0C,
          { "* Circuit name: ts_filter", "R11 N004 InA 1000", "C7 N004 0 2.2e-07", "R12 N004 v45 10000",
            "R13 OutA N001 1000", "R14 N003 0 220", "C8 N002 N003 2.2e-07", "VA InA 0 0 AC 1", "V2 v45 0 4.5",
            "R1.XU2 N004 N002 201", "R2.XU2 N001 N002 19801", "G1.U1 0 OutA N004 N001 100000", ".ac lin 3 250 750",
            ".pz 0 0 0 0 vol pz" } },
        { "ts_filter",
          0x0E,
          { "* Circuit name: ts_filter", "R11 N004 0 1000", "C7 N004 0 2.2e-07", "R12 N004 v45 10000",
            "R13 OutA N001 1000", "R14 N003 0 220", "C8 N002 N003 2.2e-07", "VA 0 0 0 AC 1", "V2 v45 0 4.5",
            "R1.XU2 N004 N002 201", "R2.XU2 N001 N002 19801", "G1.U1 0 OutA N004 N001 100000", ".ac lin 3 250 750",
            ".pz 0 0 0 0 vol pz" } },
        { "ts_filter",
          0x10,
          { "* Circuit name: ts_filter", "R11 N004 InA 1000", "C7 N004 0 2.2e-07", "R12 N004 v45 10000",
            "R13 OutA N001 1000", "R14 N003 0 220", "C8 N002 N003 2.2e-07", "R1.XU2 N004 N002 201",
            "R2.XU2 N001 N002 19801", "G1.U1 0 OutA N004 N001 100000", "VDCINPUT dcinput 0 0",
            ".dc VDCINPUT 0 1 0.1" } },
        { "ts_filter",
          0x40,
          { "* Circuit name: ts_filter", "R11 N004 InA 1000", "R12 N004 v45 10000", "R13 OutA N001 1000",
            "R14 N003 0 220", "VA InA 0 0 AC 1", "V2 v45 0 4.5", "R1.XU2 N004 N002 201", "R2.XU2 N001 N002 19801",
            "G1.U1 0 OutA N004 N001 100000", ".op" } },
        { "ts_filter",
          0x24,
          { "* Circuit name: ts_filter", "R11 N004 InA 1000", "C7 N004 0 2.2e-07", "R12 N004 v45 10000",
            "R13 OutA N001 1000", "R14 N003 0 220", "C8 N002 N003 2.2e-07", "VA InA 0 0 AC 1", "V2 v45 0 4.5",
            "R1.XU2 N004 N002 201", "R2.XU2 N001 N002 19801", "G1.U1 0 OutA N004 N001 100000", ".ac lin 3 250 750",
            "Rout_OUTZ 0 OutA 100meg" } },

        // ---------------------------------------------------------------- ts_output
        { "ts_output",
          0x08,
          { "* Circuit name: ts_output", "C9 N003 InA 1e-06", "R15 N004 N003 1000", "C10 N002 N001 1e-07",
            "R17 v45 N001 510000", "R18 v45 N002 510000", "Q2 v90 N002 N005 0 NPN", "R19 N005 0 10000",
            "C11 OutA N006 1e-05", "R20 N006 N005 470", "R21 0 OutA 100000", "VA InA 0 0 AC 1", "V2 v45 0 4.5",
            "V3 v90 0 9.0", ".model NPN NPN", ".model PNP PNP", "R1.XRPOT v45 N001 100001", "R2.XRPOT N004 N001 1",
            ".pz 0 0 0 0 vol pz" } },
        { "ts_output",
          0x0C,
          { "* Circuit name: ts_output",
            "C9 N003 InA 1e-06",
            "R15 N004 N003 1000",
            "C10 N002 N001 1e-07",
            "R17 v45 N001 510000",
            "R18 v45 N002 510000",
            "Q2 v90 N002 N005 0 NPN",
            "R19 N005 0 10000",
            "C11 OutA N006 1e-05",
            "R20 N006 N005 470",
            "R21 0 OutA 100000",
            "VA InA 0 0 AC 1",
            "V2 v45 0 4.5",
            "V3 v90 0 9.0",
            ".model NPN NPN",
            ".model PNP PNP",
            "R1.XRPOT v45 N001 100001",
            "R2.XRPOT N004 N001 1",
            ".ac lin 3 250 750",
            ".pz 0 0 0 0 vol pz" } },
        { "ts_output",
          0x0E,
          { "* Circuit name: ts_output",
            "C9 N003 0 1e-06",
            "R15 N004 N003 1000",
            "C10 N002 N001 1e-07",
            "R17 v45 N001 510000",
            "R18 v45 N002 510000",
            "Q2 v90 N002 N005 0 NPN",
            "R19 N005 0 10000",
            "C11 OutA N006 1e-05",
            "R20 N006 N005 470",
            "R21 0 OutA 100000",
            "VA 0 0 0 AC 1",
            "V2 v45 0 4.5",
            "V3 v90 0 9.0",
            ".model NPN NPN",
            ".model PNP PNP",
            "R1.XRPOT v45 N001 100001",
            "R2.XRPOT N004 N001 1",
            ".ac lin 3 250 750",
            ".pz 0 0 0 0 vol pz" } },
        { "ts_output",
          0x10,
          { "* Circuit name: ts_output", "C9 N003 InA 1e-06", "R15 N004 N003 1000", "C10 N002 N001 1e-07",
            "R17 v45 N001 510000", "R18 v45 N002 510000", "Q2 v90 N002 N005 0 NPN", "R19 N005 0 10000",
            "C11 OutA N006 1e-05", "R20 N006 N005 470", "R21 0 OutA 100000", ".model NPN NPN", ".model PNP PNP",
            "R1.XRPOT v45 N001 100001", "R2.XRPOT N004 N001 1", "VDCINPUT dcinput 0 0", ".dc VDCINPUT 0 1 0.1" } },
        { "ts_output",
          0x40,
          { "* Circuit name: ts_output", "R15 N004 N003 1000", "R17 v45 N001 510000", "R18 v45 N002 510000",
            "Q2 v90 N002 N005 0 NPN", "R19 N005 0 10000", "R20 N006 N005 470", "R21 0 OutA 100000", "VA InA 0 0 AC 1",
            "V2 v45 0 4.5", "V3 v90 0 9.0", ".model NPN NPN", ".model PNP PNP", "R1.XRPOT v45 N001 100001",
            "R2.XRPOT N004 N001 1", ".op" } },
        { "ts_output",
          0x24,
          { "* Circuit name: ts_output",
            "C9 N003 InA 1e-06",
            "R15 N004 N003 1000",
            "C10 N002 N001 1e-07",
            "R17 v45 N001 510000",
            "R18 v45 N002 510000",
            "Q2 v90 N002 N005 0 NPN",
            "R19 N005 0 10000",
            "C11 OutA N006 1e-05",
            "R20 N006 N005 470",
            "R21 0 OutA 100000",
            "VA InA 0 0 AC 1",
            "V2 v45 0 4.5",
            "V3 v90 0 9.0",
            ".model NPN NPN",
            ".model PNP PNP",
            "R1.XRPOT v45 N001 100001",
            "R2.XRPOT N004 N001 1",
            ".ac lin 3 250 750",
            "Rout_OUTZ 0 OutA 100meg" } },
    };
    return decks;
}

// Gives the function that fills in a stage's definition, not the definition itself, so every row
// can start from a new circuit.
definitionBuilder builderOf(const std::string& model)
{
    if (model == "ts_input")
        return overdrive::input;
    if (model == "ts_clipping")
        return overdrive::clipping;
    if (model == "ts_filter")
        return overdrive::filter;
    // Any name not matched above ends up here, so a misspelt stage name is built as the output
    // stage and shows up as a deck mismatch.
    return overdrive::output;
}

// Runs every row for one sample type. It returns void because the ASSERT macros leave the function
// with a plain return; a failed ASSERT therefore ends the remaining rows of this precision too.
template <typename T>
void checkGoldenDecks()
{
    for (const auto& g : goldenDecks())
    {
        // Names the row in any failure below. The flags are printed in decimal, so 0x24 reads as
        // 36 and 0x0E as 14.
        SCOPED_TRACE(std::string(g.model) + " flags " + std::to_string(g.flags));
        // Made before the circuit, so that reports raised while the model is being made are caught
        // as well.
        capturedMessages messages;
        // A new circuit for each row keeps texts, parameters and the last hash of one row from
        // reaching the next.
        auto c = makeModel<T>(g.model, builderOf(g.model));
        // The last argument is the hash the caller already has. 0 stands for none, so the deck has
        // to count as changed; a wrong result here makes the checks below pointless.
        ASSERT_EQ(c->buildDeck(c->m_model, g.flags, 0), netlistBuild::changed);

        const auto expected = joined(g.lines);
        // Points at the text inside the model that belongs to these flags, so it must be fetched
        // for the same flags that were built and read while c is alive.
        const auto* text = spicecircuit<T>::targetText(c->m_model, g.flags);
        EXPECT_EQ(text->toStdString(), expected);
        // The stored hash must be that of exactly this text, since later requests compare against
        // it to decide whether the simulator has to run again.
        EXPECT_EQ(c->m_model.m_lastHash, referenceHash(expected));
        // The deck is kept both as one text and as separate lines. The count catches a line that
        // was split or merged in the second form only.
        EXPECT_EQ(spicecircuit<T>::targetLines(c->m_model, g.flags)->size(), (int) g.lines.size());
        // A correct deck is not enough: building a stage with its default parts must not report
        // anything to the user.
        EXPECT_EQ(messages.count(), 0) << messages.messages().joinIntoString("\n");
    }
}
}   // namespace

TEST(GoldenDecks, OverdriveStagesInDoublePrecision)
{
    checkGoldenDecks<double>();
}

// Part values pass through number formatting on their way into the deck, so a value held in float
// could show as extra digits. The same expected text for both types rules that out.
TEST(GoldenDecks, OverdriveStagesInFloatPrecisionAreTheSame)
{
    checkGoldenDecks<float>();
}

// Five requests go to one model, and the checks wait until all have run. A request that wrote into
// another's text would then be seen, which a check after each build would miss.
TEST(GoldenDecks, EachRequestWritesItsOwnTarget)
{
    auto c = makeModel("ts_clipping", overdrive::clipping);
    auto& m = c->m_model;
    c->buildNetlist(m, 0x10, 0);
    c->buildNetlist(m, 0x40, 0);
    c->buildNetlist(m, 0x24, 0);
    c->buildNetlist(m, 0x0C, 0);
    // Differs from the request before only by bit 0x02, yet goes to the B text and must leave the
    // A text as it was.
    c->buildNetlist(m, 0x0E, 0);
    EXPECT_TRUE(m.m_dcText.endsWith(".dc VDCINPUT 0 1 0.1"));
    EXPECT_TRUE(m.m_opText.endsWith(".op"));
    EXPECT_TRUE(m.m_outzText.endsWith("Rout_OUTZ 0 OutA 100meg"));
    // C3 shows which input each deck was written for: its second node is InA in the A text and
    // ground in the B text.
    EXPECT_TRUE(m.m_poleZeroTextA.contains("C3 dcinput InA 1e-06"));
    EXPECT_TRUE(m.m_poleZeroTextB.contains("C3 dcinput 0 1e-06"));
    EXPECT_EQ(m.m_poleZeroLinesB.joinIntoString("\n"), m.m_poleZeroTextB);
    // the alternative model is left alone
    EXPECT_TRUE(c->m_altModel.m_dcText.isEmpty());
}
