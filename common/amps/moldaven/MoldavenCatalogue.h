/*
 * Holds the constant table from which the circuit types are registered. MoldavenCircuit.cpp
 * expands the table size into one pair of creators per row and then walks the rows, so the
 * position of a row is what pairs its texts with its creators. A new row is therefore registered
 * without any other edit there, and its model id is what the core is told to select. The header
 * includes nothing and holds no state that changes.
 */
#pragma once

// The forty Moldaven amp circuit types, in registration order: type name, display name,
// description, version (YYMMDD) and the engine model the type selects.
namespace moldaven
{
// One row of the table. The braces fill the members by position, so the four strings and the
// number must keep this order; two swapped strings would still compile and land in the wrong
// fields. The pointers refer to string literals, which live as long as the program.
struct catalogueEntry
{
    // Identifies the type in its registration and also leads its search text. Each row has its own
    // type name, even where two rows share a model.
    const char* typeName;
    // Reaches the registration only as the second part of the search text, which for the first row
    // is "moldaven_plexi_variac MV Plexi-Variac".
    const char* displayName;
    const char* description;
    const char* version;
    // Goes to selectModel when a circuit is created. Ids can repeat: 11, 25 and 39 each serve two
    // rows, so an id does not identify a row.
    int modelId;
};

// clang-format off
inline constexpr catalogueEntry catalogue[] = {
    { "moldaven_plexi_variac", "MV Plexi-Variac", "Plexi-Variac Ckt", "211121", 10 },
    { "moldaven_68_plexi_50w", "MV 68 Plexi 50W", "68-Plexi-50W Ckt", "211122", 11 },
    { "moldaven_69_plexi_100w", "MV 69 Plexi 100W", "69-Plexi-100W Ckt", "211122", 12 },
    { "moldaven_68_plexi_el84mod", "MV 68 Plexi EL84 Mod", "68-Plexi-EL84Mod Ckt", "211122", 30 },
    { "moldaven_slo100_3chan", "SLO 100 3-Channel Amp", "SL0100-Cln-Crnch-Drive-Ckt", "211123", 18 },
    { "moldaven_slo100_extrange", "SLO 100 Ext Range Amp", "SL0100-Ext-Range-Ckt", "211123", 26 },
    { "moldaven_59deluxe_gainmod", "59 Deluxe Gain Mod Amp", "59Deluxe-GainMod-Ckt", "211123", 29 },
    { "moldaven_59tweed_deluxe", "59 Tweed Deluxe Amp", "59Tweed-Deluxe-Ckt", "211123", 0 },
    { "moldaven_59tweed_princeton", "59 Tweed Princeton Amp", "59Tweed-Princeton-Ckt", "211123", 33 },
    { "moldaven_59tweed_bassman", "59 Tweed Bassman Amp", "59Tweed-Bassman-Ckt", "211123", 1 },
    { "moldaven_82jcm800_100w", "82 JCM800 100W Amp", "82JCM800_100W-Ckt", "211123", 14 },
    { "moldaven_82jcm800_50w", "82 JCM800 50W Amp", "82JCM800_50W-Ckt", "211123", 39 },
    { "moldaven_64BlackLuxVib", "64 Deluxe Vibrato Amp", "64BlackLuxVib-Ckt", "211128", 2 },
    { "moldaven_64BlackLuxNorm", "64 Deluxe Normal Amp", "64BlackLuxNorm-Ckt", "211128", 3 },
    { "moldaven_64BlackVibVerb", "64 VibratroVerb Amp", "64VibVerb-Ckt", "211128", 4 },
    { "moldaven_65BlackSuperVerb", "65 Super Reverb Amp", "65SuperVerb-Ckt", "211128", 5 },
    { "moldaven_65BlackVibroChamp", "65 VibroChamp Amp", "65VibroChamp-Ckt", "211128", 6 },
    { "moldaven_65BlackPrinceton", "65 Black Princeton Amp", "65BlackPrince-Ckt", "211128", 34 },
    { "moldaven_65BlackPrincetonReverb", "65 Black Princeton Reverb Amp", "65BlackPrinceReverb-Ckt", "211128", 35 },
    { "moldaven_67BlackTwin", "67 Fender Black Twin Amp", "67BlackTwin-Ckt", "211129", 9 },
    { "moldaven_67BlackShimmer", "67 Black Shimmer Amp", "67BlackShimmer-Ckt", "211129", 28 },
    { "moldaven_65J45", "65J45 Amp", "65J45-Ckt", "211129", 7 },
    { "moldaven_66ACHiBoost", "66ACHiBoost Amp", "66ACHiBoost-Ckt", "211129", 8 },
    { "moldaven_66ACHiBoostMod", "66ACHiBoostMod Amp", "66ACHiBoostMod-Ckt", "211129", 31 },
    { "moldaven_66AmpegB15", "66AmpegB15 Amp", "66AmpegB15-Ckt", "211129", 36 },
    { "moldaven_69BlueLineBass", "69BlueLineBass Amp", "69BlueLineBass-Ckt", "211130", 13 },
    { "moldaven_69BlueLineScooop", "69BlueLineScooop Amp", "69BlueLineScooop-Ckt", "211130", 32 },
    { "moldaven_82Lead800BassMod", "82Lead800BassMod Amp", "82Lead800BassMod-Ckt", "211130", 25 },
    { "moldaven_82Lead800Bright", "82Lead800Bright Amp", "82Lead800Bright-Ckt", "211130", 27 },
    { "moldaven_82Lead800TSMod", "82Lead800TSMod Amp", "82Lead800TSMod-Ckt", "211130", 37 },
    { "moldaven_85BoogieMkIIC", "85BoogieMkIIC Amp", "85BoogieMkIIC-Ckt", "211201", 15 },
    { "moldaven_92DualRectifier", "moldaven_92DualRectifier Amp", "moldaven_92DualRectifier-Ckt", "211201", 19 },
    { "moldaven_MS30", "MS30 Amp", "MS30-Ckt", "211130", 21 },
    { "moldaven_BognerXTC3Chan", "BognerXTC3Chan Amp", "BognerXTC3Chan-Ckt", "211201", 22 },
    { "moldaven_99Ranvik3Chan", "99Ranvik3Chan Amp", "99Ranvik3Chan-Ckt", "211130", 41 },
    { "moldaven_05Tangerine30", "05Tangerine30 Amp", "05Tangerine30-Ckt", "211130", 44 },
    { "moldaven_11Kraftkugel", "11Kraftkugel Amp", "11Kraftkugel-Ckt", "211130", 46 },
    { "moldaven_plexi_3chan", "Plexi 3-Channel Amp", "Plexi-50W-100W-Variac-Ckt", "220228", 11 },
    { "moldaven_JCM800_3chan", "JCM800 3-Channel Amp", "50W-100W-TSMod-Ckt", "221104", 39 },
    { "moldaven_Lead800_2chan", "Lead800 2-Channel Amp", "BassMod-BrightMod-Ckt", "221104", 25 },
};
// clang-format on
inline constexpr int catalogueSize = static_cast<int>(sizeof(catalogue) / sizeof(catalogue[0]));
}   // namespace moldaven
