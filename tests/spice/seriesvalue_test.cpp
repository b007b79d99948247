/*
 * Checks the packed code that stands for a component value, made of a series, an index into its
 * table, a decade, a trim and a taper. The tests turn ohms or farads into codes and decode them
 * again, reading single fields through unpackSeriesCode. Codes that no value would lead to, such
 * as an index past the table, are built with fields and packSeriesCode.
 */
#include <gtest/gtest.h>
#include "common/spice/seriesvalue.h"
#include <limits>

namespace
{
seriesValueFields fields(int series, int index, int decade, int trim = 0, int taper = 0)
{
    seriesValueFields f;
    f.series = series;
    f.index = index;
    f.decade = decade;
    f.trim = trim;
    f.taper = taper;
    return f;
}
}   // namespace

TEST(SeriesValue, ResistorValuesSnapToTheNearestE24Value)
{
    struct row
    {
        double ohms;
        int index;
        int decade;
        double decoded;
    };
    // Index 24 lies past the 24 entries 0 to 23 and means 10.0, so two codes can decode to 10000:
    // index 24 with decade 3 for 9500, and index 0 with decade 4 for 10000 itself.
    const row rows[] = {
        { 500000, 17, 5, 510000 },   // 5.0 is nearer 5.1 than 4.7
        { 250000, 9, 5, 240000 },    // 2.5 is nearer 2.4 than 2.7
        { 9500, 24, 3, 10000 },      // above 9.1: the 10.0 entry
        { 0.5, 0, 0, 1 },            // below one ohm
        { 4700, 16, 3, 4700 },     { 150, 4, 2, 150 },  { 10000, 0, 4, 10000 },
        { 20000, 7, 4, 20000 },    { 1.05, 1, 0, 1.1 },   // a tie keeps the upper value
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.ohms);
        const auto code = resistorCodeFor(r.ohms, 0);
        const auto f = unpackSeriesCode(code);
        EXPECT_EQ(f.series, SERIES_E24);
        EXPECT_EQ(f.index, r.index);
        EXPECT_EQ(f.decade, r.decade);
        EXPECT_EQ(f.trim, 0);
        EXPECT_NEAR(decodeResistorCode(code), r.decoded, r.decoded * 1e-12);
    }
}

TEST(SeriesValue, ResistorCodeCarriesThePotTaperInByteFour)
{
    const auto code = resistorCodeFor(500000, 15);
    EXPECT_EQ((code >> 32) & 0xff, 15);
    EXPECT_EQ(code >> 40, 0);
    // The low four bytes hold the value: 2 is the E24 series, 17 the entry 5.1 and 5 the decade.
    // The taper lies above them and leaves the decoded ohms unchanged.
    EXPECT_EQ(code & 0xffffffff, (2 | (17 << 8) | (5 << 16)));
    EXPECT_NEAR(decodeResistorCode(code), 510000, 1e-6);
}

TEST(SeriesValue, CapacitorCodesCountPicofarads)
{
    // 4.7e-8 F is 47000 pF, hence mantissa 4.7 and decade 4. Index 16 is the place of 4.7 in E24
    // even though the series byte is 0.
    const int code = capacitorCodeFor(4.7e-8);
    const auto f = unpackSeriesCode(code);
    EXPECT_EQ(f.series, 0);
    EXPECT_EQ(f.index, 16);
    EXPECT_EQ(f.decade, 4);
    EXPECT_NEAR(decodeCapacitorCode(code), 4.7e-8, 1e-20);
    // the series byte is not read for capacitors
    EXPECT_NEAR(decodeCapacitorCode(code | 3), 4.7e-8, 1e-20);
    EXPECT_NEAR(decodeCapacitorCode(capacitorCodeFor(2.2e-7)), 2.2e-7, 1e-19);
    EXPECT_NEAR(decodeCapacitorCode(capacitorCodeFor(1e-6)), 1e-6, 1e-18);
}

TEST(SeriesValue, DecodingOfEverySeriesWithTrim)
{
    struct row
    {
        seriesValueFields f;
        double ohms;
    };
    // What a trim step is worth depends on the series: -10 in series 2 takes off 0.5 %, or 0.05 %
    // a step, while 5 in series 3 adds 0.1 %, or 0.02 % a step.
    const row rows[] = {
        { fields(2, 16, 3), 4700 },  { fields(2, 16, 3, -10), 4700 * 0.995 },
        { fields(0, 4, 5), 470000 }, { fields(3, 47, 2, 5), 953 * 1.001 },
        { fields(1, 11, 1), 82 },    { fields(0, 6, 0), 10 },   // the entry past the table
        { fields(4, 3, 3), 1.0 },                               // unknown series
    };
    for (const auto& r : rows)
        EXPECT_NEAR(decodeResistorCode(packSeriesCode(r.f)), r.ohms, r.ohms * 1e-12) << r.ohms;
}

TEST(SeriesValue, IndexPastTheTableReadsItsLastEntry)
{
    EXPECT_DOUBLE_EQ(decodeResistorCode(packSeriesCode(fields(0, 200, 0))), 10.0);
    EXPECT_DOUBLE_EQ(seriesMantissa(SERIES_E24, 255), 10.0);
}

TEST(SeriesValue, ToSeriesValueCodeOfEachKindOfValue)
{
    auto f = unpackSeriesCode(toSeriesValueCode(0.5));
    EXPECT_EQ(f.index, 0);
    EXPECT_EQ(f.decade, 0);
    f = unpackSeriesCode(toSeriesValueCode(9500.0));
    EXPECT_EQ(f.index, 24);
    EXPECT_EQ(f.decade, 3);
    f = unpackSeriesCode(toSeriesValueCode(150.0));
    EXPECT_EQ(f.index, 4);
    EXPECT_EQ(f.decade, 2);
    // Text is not read as a number, even when it starts with digits: like an empty var it falls
    // back to 1000 ohms. A 64-bit integer counts as a finished code and comes back unchanged,
    // taper included.
    EXPECT_DOUBLE_EQ(decodeResistorCode(toSeriesValueCode("12AX7")), 1000.0);
    EXPECT_DOUBLE_EQ(decodeResistorCode(toSeriesValueCode(juce::var())), 1000.0);
    const juce::int64 code = resistorCodeFor(47000, 13);
    EXPECT_EQ(toSeriesValueCode(juce::var(code)), code);
}

TEST(SeriesValue, ValuesThatCannotBeCountedStillGiveACode)
{
    // an infinite value would never fall below ten
    const auto inf = unpackSeriesCode(resistorCodeFor(std::numeric_limits<double>::infinity(), 0));
    EXPECT_EQ(inf.index, 0);
    EXPECT_EQ(inf.decade, 0);
    const auto nan = unpackSeriesCode(resistorCodeFor(std::nan(""), 0));
    EXPECT_EQ(nan.index, 0);
    // The decade stops at 255, the most its byte can hold, instead of wrapping 300 round to 44.
    EXPECT_EQ(unpackSeriesCode(resistorCodeFor(1e300, 0)).decade, 255);
}
