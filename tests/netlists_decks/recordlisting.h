/*
 * Turns a netlist record into one canonical text and that text into a 64-bit number, so that
 * records can be compared by listing or against a stored hash. A caller walks allNetlistFamilies,
 * passes each record to recordListing and, for the golden table, the result to listingHash. Family
 * order, field order and the label strings are all part of the stored result: changing one of them
 * makes golden rows differ although no record has changed.
 */
#pragma once
#include "common/netlists/ampstages/ampstagedata.h"
#include "common/netlists/netlistdata.h"
#include "common/netlists/overdrivedata.h"
#include "common/netlists/pedaldata.h"
#include "common/netlists/power/powerstagedata.h"
#include "common/netlists/power/powersupply.h"
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Every netlist record the library holds, family by family, in registration order.
struct netlistFamily
{
    const char* name;
    // A view only: the array of record pointers belongs to the family's own table and must outlive
    // this struct.
    std::span<const netlistModelData* const> models;
};

// The golden test compares by row number, so a family moved or inserted here shifts the rows after
// it.
inline std::vector<netlistFamily> allNetlistFamilies()
{
    return { { "tonestacks, tube stages and tremolo", allNetlistModels() },
             { "amplifier stages", ampStageNetlistModels() },
             { "pedal stages", allPedalNetlistModels() },
             { "overdrive pedal", overdriveNetlistModels() },
             { "power stages", powerStageNetlistModels() },
             { "power supplies", powerSupplyNetlistModels() } };
}

// One record as text, every field in order with its length, so that two listings are equal
// exactly when the records are; a null text differs from an empty one; numbers by their bits.
inline std::string recordListing(const netlistModelData& m)
{
    std::string out;
    // Writes the label, the length, a colon and the text: "abc" under pin gives "pin 3:abc", an
    // empty text "pin 0:" and a null one "pin null". With the length in front, a line break or a
    // label inside a value cannot pass for the next field.
    const auto text = [&](const char* field, const char* value) {
        out += field;
        if (value == nullptr)
        {
            out += " null\n";
            return;
        }
        const std::string s(value);
        out += ' ';
        out += std::to_string(s.size());
        out += ':';
        out += s;
        out += '\n';
    };
    // Lists the 64 bits of the double as 16 hex digits, so 1.0 gives 3ff0000000000000. No rounding
    // hides a small change, and 0.0 and -0.0 count as different.
    const auto number = [&](const char* field, double value) {
        char bits[32];
        std::snprintf(bits, sizeof bits, " %016llx\n",
                      static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
        out += field;
        out += bits;
    };
    // The number of entries goes before a list, as in "parts #2", so an empty list still leaves a
    // line.
    const auto count = [&](const char* field, size_t n) {
        out += field;
        out += " #";
        out += std::to_string(n);
        out += '\n';
    };
    const auto texts = [&](const char* field, const char* item, std::span<const char* const> values) {
        count(field, values.size());
        for (const auto* value : values)
            text(item, value);
    };
    const auto pairs = [&](const char* field, const char* first, const char* second,
                           std::span<const netlistAliasData> values) {
        count(field, values.size());
        for (const auto& value : values)
        {
            text(first, value.first);
            text(second, value.second);
        }
    };

    text("typeName", m.typeName);
    text("description", m.description);
    text("keywords", m.keywords);
    text("category", m.category);
    text("version", m.version);
    // Whole numbers and the flag further down go through the same double form.
    number("kind", m.kind);
    text("smallSignalText", m.smallSignalText);
    text("withoutCapacitorsText", m.withoutCapacitorsText);
    text("dcSweepText", m.dcSweepText);
    count("parts", m.parts.size());
    for (const auto& p : m.parts)
    {
        text("part.name", p.name);
        number("part.value", p.value);
        text("part.text", p.text);
        number("part.taper", p.taper);
    }
    count("switches", m.switches.size());
    for (const auto& s : m.switches)
    {
        text("switch.name", s.name);
        number("switch.default", s.defaultPosition);
        for (const auto* list : s.removeLists)
            text("switch.remove", list);
    }
    number("presence", m.presence);
    texts("outputPins", "pin", m.outputPins);
    texts("inputPins", "pin", m.inputPins);
    pairs("nodeAliases", "alias.first", "alias.second", m.nodeAliases);
    texts("analysisOptions", "option", m.analysisOptions);
    number("notifyOutputImpedance", m.notifyOutputImpedance ? 1 : 0);
    pairs("liveUpdateRestrictions", "restriction.first", "restriction.second", m.liveUpdateRestrictions);
    return out;
}

// 64-bit FNV-1a of a listing, for the committed golden table.
inline std::uint64_t listingHash(const std::string& listing)
{
    // The FNV-1a start value, which is also the hash of an empty listing. Each byte is xored in
    // before the multiplication; the product wraps modulo 2^64, which is defined for unsigned
    // types. The single letter a gives af63dc4c8601ec8c.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : listing)
    {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}
