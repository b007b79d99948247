/*
 * Feeds short netlists to prepareSpiceDeck and compares the cards, jobs, refusal text and device
 * lookups it gives back; no simulator runs. The first line passed in is the title, and an empty
 * refusal means the deck was accepted. Fixed indexes rest on the prefix of five cards, so a deck's
 * own cards start at 5, or at 6 when currents are kept. Changing that prefix means changing these
 * indexes and cardsAfterGlobals together.
 */
#include "common/spice/bridge/spicedeck.h"
#include <gtest/gtest.h>

namespace
{
std::vector<std::string> cardsAfterGlobals(const SpicePreparedDeck& d)
{
    // title, .global gnd and three .func cards come first
    return std::vector<std::string>(d.cards.begin() + 5, d.cards.end());
}
}   // namespace

TEST(SpiceDeck, TitleThenGlobalsThenLowerCaseCardsThenEnd)
{
    const auto d = prepareSpiceDeck({ "* Circuit name: TS_Input", "R1 InA OutA 10K", "C1 OutA 0 22N" }, false);
    ASSERT_TRUE(d.refusal.empty());
    // Five prefix cards, title included, then the resistor, the capacitor and .end: 5 + 2 + 1 = 8.
    ASSERT_EQ(d.cards.size(), 8u);
    EXPECT_EQ(d.cards[0], "* circuit name: ts_input");
    EXPECT_EQ(d.cards[1], ".global gnd");
    EXPECT_EQ(d.cards[2], ".func limit(x,a,b) {min(max(x, a), b)}");
    EXPECT_EQ(d.cards[3], ".func pwr(x,a) {abs(x) ** a}");
    EXPECT_EQ(d.cards[4], ".func pwrs(x,a) {sgn(x) * pwr(x,a)}");
    EXPECT_EQ(d.cards[5], "r1 ina outa 10k");
    EXPECT_EQ(d.cards[6], "c1 outa 0 22n");
    EXPECT_EQ(d.cards[7], ".end");
}

TEST(SpiceDeck, BlankLinesDroppedAndEndCardsBecomeComments)
{
    const auto d =
        prepareSpiceDeck({ "title", "\n", "r1 a 0 1k", "\r\n", "", ".END", ".end of deck", "r2 a 0 1k\r\n" }, false);
    ASSERT_TRUE(d.refusal.empty());
    // A .end in the middle would finish the deck before r2, so it is turned into a comment, as is
    // any text after it on that line. Line endings alone count as blank, and the one after r2's
    // value is stripped.
    const std::vector<std::string> expected { "r1 a 0 1k", "*.end", "*.end of deck", "r2 a 0 1k", ".end" };
    EXPECT_EQ(cardsAfterGlobals(d), expected);
}

TEST(SpiceDeck, AnalysisLinesBecomeJobsInKindOrder)
{
    const auto d = prepareSpiceDeck({ "t", "v1 a 0 1", ".pz 0 0 0 0 vol pz", ".op", ".ac lin 3 250 750",
                                      ".dc vdcinput 0 1 0.1", ".pz 0 0 0 0 vol pz" },
                                    false);
    ASSERT_TRUE(d.refusal.empty());
    // The order is by kind, not as written: .pz comes first in the deck but last here. The
    // repeated .pz stays as a second job.
    const std::vector<SpiceJobKind> expected { spiceJobAc, spiceJobDc, spiceJobOp, spiceJobPz, spiceJobPz };
    EXPECT_EQ(d.jobs, expected);
    // Cards without a leading dot are compared as an empty string, which can never equal ".pz".
    for (const auto& c : d.cards)
        EXPECT_NE(c[0] == '.' ? c.substr(0, 3) : std::string(), ".pz");
}

TEST(SpiceDeck, CurrentsKeptOnlyWhenAsked)
{
    EXPECT_EQ(prepareSpiceDeck({ "t", "r1 a 0 1" }, true).cards[5], ".options savecurrents");
    EXPECT_EQ(prepareSpiceDeck({ "t", "r1 a 0 1" }, false).cards[5], "r1 a 0 1");
}

TEST(SpiceDeck, RefusesLinesThatCouldRunCommandsOrReadFiles)
{
    // Two entries are about characters, not words: one holds a newline, which would become a
    // second card if passed on, and one holds a control byte. The space after \x01 ends the hex
    // escape there.
    const char* const bad[] = {
        ".control",
        ".endc",
        ".include /etc/passwd",
        ".inc models.lib",
        ".lib models.lib tt",
        "shell rm -rf /tmp/x",
        "SHELL touch x",
        ".exec",
        "a1 in out filesrc",
        ".save all",
        "$ comment",
        "r1 a 0 1k\nshell ls",
        "r1 a 0\x01 1k",
    };
    for (const char* line : bad)
    {
        // The title and r0 are acceptable by themselves, so a refusal can only come from the line
        // under test.
        const auto d = prepareSpiceDeck({ "title", "r0 a 0 1k", line }, false);
        EXPECT_FALSE(d.refusal.empty()) << line;
    }
    EXPECT_FALSE(prepareSpiceDeck({}, false).refusal.empty());
}

TEST(SpiceDeck, AcceptsTheNetlistDialect)
{
    const auto d =
        prepareSpiceDeck({ "* t", "VA InA 0 SINE(0 1 1000) AC 1", ".subckt tube a g k", "B1 a k I=pwr(v(g,k),1.5)",
                           ".ends", "X1 OutA InA cathode tube", ".model D1N914 D(IS=2.5n)", ".param rv=1k",
                           ".options itl1=200", "E1 n 0 a 0 2", "+ more", "; directive comment", "K1 L1 L2 0.99" },
                         false);
    EXPECT_TRUE(d.refusal.empty()) << d.refusal;
    // Devices inside the subcircuit are not top-level devices.
    EXPECT_EQ(d.findDevice("b1"), nullptr);
    ASSERT_NE(d.findDevice("x1"), nullptr);
    ASSERT_NE(d.findDevice("e1"), nullptr);
    // The + line is joined to E1, so its word becomes the last token of that device.
    EXPECT_EQ(d.findDevice("e1")->tokens.back(), "more");
}

TEST(SpiceDeck, TitleCannotPassAsACard)
{
    const auto d = prepareSpiceDeck({ ".control", "r1 a 0 1" }, false);
    ASSERT_TRUE(d.refusal.empty());
    // The added star makes the title a comment to the simulator. A title that already starts with
    // one gets no second star, as the first test shows.
    EXPECT_EQ(d.cards[0], "* .control");
}

TEST(SpiceDeck, AcValueAddedOnceForAlteredLoads)
{
    auto d = prepareSpiceDeck({ "t", "Rout_OUTZ 0 OutA 100meg", "RALLPASSVARIABLE a b 10k ac=5k" }, false);
    d.ensureAcValue("rout_outz");
    // The repeated call must change nothing: the card ends with one ac=100meg, copied from its own
    // resistance. A card that already has an ac value, such as ac=5k, keeps it.
    d.ensureAcValue("rout_outz");
    d.ensureAcValue("rallpassvariable");
    EXPECT_EQ(d.cards[5], "rout_outz 0 outa 100meg ac=100meg");
    EXPECT_EQ(d.cards[6], "rallpassvariable a b 10k ac=5k");
}

TEST(SpiceDeck, SpiceNumbers)
{
    struct
    {
        const char* text;
        // Suffixes ignore case, and meg must be tried before m: 100meg is 100 * 1e6 = 1e8, while
        // 1m is 1e-3. Letters after the suffix are ignored, so 10kohm is 10 * 1e3.
        double value;
    } cases[] = {
        { "4.7k", 4700.0 }, { "100meg", 1e8 }, { "100MEG", 1e8 }, { "2.2u", 2.2e-6 },
        { "10n", 1e-8 },    { "3p", 3e-12 },   { "1m", 1e-3 },    { "1e3", 1000.0 },
        { "5", 5.0 },       { "1g", 1e9 },     { "2f", 2e-15 },   { "10kohm", 1e4 },
    };
    for (const auto& c : cases)
    {
        double v = 0;
        ASSERT_TRUE(parseSpiceNumber(c.text, v)) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
    double v = 0;
    // An expression in braces has no value until the simulator evaluates it, so parsing reports
    // failure.
    EXPECT_FALSE(parseSpiceNumber("{rv}", v));
    EXPECT_FALSE(parseSpiceNumber("", v));
}

TEST(SpiceDeck, SeriesResistanceOfASourceBecomesAResistor)
{
    struct row
    {
        std::vector<std::string> lines;
        std::vector<std::string> cards;
    };
    // The source's first node moves to a new one named after the source, and a resistor joins the
    // old node to it: VB drives vb#rser, and 8 ohms lead from there to inb. The resistor card
    // follows its source directly, which keeps it inside the subcircuit in the last row.
    const row rows[] = {
        { { "VB InB 0 AC 1 Rser=8" }, { "vb vb#rser 0 ac 1", "rvb#rser inb vb#rser 8" } },
        { { "V1 a b DC 2 AC 1 0 RSER = 1k" }, { "v1 v1#rser b dc 2 ac 1 0", "rv1#rser a v1#rser 1k" } },
        { { "V1 a 0 DC 2", "+ Rser=1k AC 1" }, { "v1 v1#rser 0 dc 2 ac 1", "rv1#rser a v1#rser 1k" } },
        { { "V1 a 0 DC 2 Rser=0" }, { "v1 a 0 dc 2" } },   // no resistance: no resistor
        { { "VA InA 0 AC 1" }, { "va ina 0 ac 1" } },
        { { "R1 a 0 rser=8" }, { "r1 a 0 rser=8" } },   // only sources have one
        { { ".subckt s p n", "V1 p x 1 rser=2", ".ends" },
          { ".subckt s p n", "v1 v1#rser x 1", "rv1#rser p v1#rser 2", ".ends" } },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.lines[0]);
        std::vector<std::string> lines { "title" };
        lines.insert(lines.end(), r.lines.begin(), r.lines.end());
        const auto d = prepareSpiceDeck(lines, false);
        ASSERT_TRUE(d.refusal.empty()) << d.refusal;
        auto cards = cardsAfterGlobals(d);
        cards.pop_back();   // .end
        EXPECT_EQ(cards, r.cards);
    }

    // The source keeps its name and its card for the analyses that alter it.
    auto d = prepareSpiceDeck({ "t", "Vdcinput dcinput 0 0 Rser=100", "R1 dcinput 0 1k", "Rout_OUTZ 0 dcinput 100meg" },
                              false);
    ASSERT_NE(d.findDevice("vdcinput"), nullptr);
    EXPECT_EQ(d.cards[d.findDevice("vdcinput")->cardIndex], "vdcinput vdcinput#rser 0 0");
    d.ensureAcValue("rout_outz");
    // The inserted resistor card moves Rout_OUTZ from index 7 to 8. Its cardIndex has to count
    // that card, or ensureAcValue would change the wrong one.
    EXPECT_EQ(d.cards[d.findDevice("rout_outz")->cardIndex], "rout_outz 0 dcinput 100meg ac=100meg");
}

TEST(SpiceDeck, ModelCardsLoseWordValuedParametersOnly)
{
    struct row
    {
        const char* line;
        const char* card;
    };
    // A parameter is dropped when its value starts with a letter, as in mfg=OnSemi. Values that
    // start with a digit, sign, point or brace stay, even with letters behind them, as in 27deg.
    const row rows[] = {
        { ".model 1N914 \tD(Is=2.52n Rs=.568 N=1.752 Cjo=4p M=.4 tt=20n Iave=200m Vpk=75 mfg=OnSemi type=silicon)",
          ".model 1n914 \td(is=2.52n rs=.568 n=1.752 cjo=4p m=.4 tt=20n iave=200m vpk=75)" },
        { ".model 2N4126 PNP(mfg=Fairchild Is=1.41f Vceo=25 Icrating=200m)",
          ".model 2n4126 pnp( is=1.41f vceo=25 icrating=200m)" },
        { ".model q1 NPN BF=400 MFG = Philips VAF=80", ".model q1 npn bf=400 vaf=80" },
        { ".model dled D(Is=1.0e-12 Tnom=27deg N={nled} Eg=-.5 x=+2)",
          ".model dled d(is=1.0e-12 tnom=27deg n={nled} eg=-.5 x=+2)" },
        { ".model D D", ".model d d" },
        { ".model dbad D(IS=)", ".model dbad d(is=)" },   // no word to leave out: the simulator judges it
    };
    for (const auto& r : rows)
    {
        // The empty continuation adds nothing, so each expected card must come out without
        // trailing text.
        const auto d = prepareSpiceDeck({ "title", r.line, "+ " }, false);
        ASSERT_TRUE(d.refusal.empty()) << d.refusal;
        EXPECT_EQ(cardsAfterGlobals(d)[0], r.card) << r.line;
    }
    // A continuation is part of the card it continues.
    const auto d =
        prepareSpiceDeck({ "title", ".model q1 NPN(BF=400", "* a comment between", "+ mfg=Philips VAF=80)" }, false);
    // The comment line does not break the continuation, and the word-valued parameter is removed
    // after joining, with the closing bracket kept.
    EXPECT_EQ(cardsAfterGlobals(d)[0], ".model q1 npn(bf=400 vaf=80)");
}

TEST(SpiceDeck, ContinuationNeedsACard)
{
    // The title does not count as a card to continue, so the + line has nothing to attach to.
    EXPECT_FALSE(prepareSpiceDeck({ "title", "+ r1 a 0 1k" }, false).refusal.empty());
    // The continuation of an analysis line goes with it.
    const auto d = prepareSpiceDeck({ "title", "r1 a 0 1k", ".ac lin 3", "+ 250 750" }, false);
    ASSERT_TRUE(d.refusal.empty());
    // Had "+ 250 750" stayed behind when the .ac line was taken out, it would have continued r1.
    EXPECT_EQ(cardsAfterGlobals(d), (std::vector<std::string> { "r1 a 0 1k", ".end" }));
    EXPECT_EQ(d.jobs, (std::vector<SpiceJobKind> { spiceJobAc }));
}
