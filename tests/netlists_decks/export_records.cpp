// Throw-away: writes today's records as JSON and the golden hash listing.
#include "recordlisting.h"
#include <charconv>
#include <fstream>
#include <iostream>

namespace
{
// Gives a JSON string literal with its quotes. A null pointer becomes the bare word null, so the
// JSON keeps a missing text apart from an empty one, which becomes "".
std::string js(const char* s)
{
    if (s == nullptr)
        return "null";
    std::string out = "\"";
    // Bytes are read as unsigned: as a negative signed char, a UTF-8 byte above 0x7f would pass
    // the c < 0x20 test and be escaped. Here it goes out unchanged.
    for (const unsigned char c : std::string(s))
    {
        if (c == '"' || c == '\\')
            out += std::string("\\") + char(c);
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20)
        {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", c);
            out += b;
        }
        else
            out += char(c);
    }
    return out + "\"";
}
std::string num(double v)
{
    char b[64];
    auto r = std::to_chars(b, b + sizeof b, v);
    return "\"" + std::string(b, r.ptr) + "\"";
}
} // namespace

// Takes two output paths, the JSON first and the hash listing second; any other argument count
// returns 2 before a file is opened.
int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    std::ofstream j(argv[1]), g(argv[2]);
    j << "[\n";
    bool firstModel = true;
    for (const auto& family : allNetlistFamilies())
        for (const auto* mp : family.models)
        {
            const auto& m = *mp;
            // One "name hash" row per record, in walking order. The hash is lower-case hex without
            // leading zeros, the same form as the %llx the golden test compares with.
            g << m.typeName << " " << std::hex << listingHash(recordListing(m)) << std::dec << "\n";
            // The comma goes before every record but the first, so the array has no trailing one.
            j << (firstModel ? "" : ",\n") << "{\"family\":" << js(family.name) << ",\"typeName\":" << js(m.typeName)
              << ",\"description\":" << js(m.description) << ",\"keywords\":" << js(m.keywords)
              << ",\"category\":" << js(m.category) << ",\"version\":" << js(m.version) << ",\"kind\":" << m.kind
              << ",\"smallSignal\":" << js(m.smallSignalText) << ",\"withoutCapacitors\":" << js(m.withoutCapacitorsText)
              << ",\"dcSweep\":" << js(m.dcSweepText) << ",\"presence\":" << m.presence
              << ",\"notifyOutputImpedance\":" << (m.notifyOutputImpedance ? "true" : "false");
            firstModel = false;
            j << ",\"parts\":[";
            for (size_t i = 0; i < m.parts.size(); ++i)
                j << (i ? "," : "") << "[" << js(m.parts[i].name) << "," << num(m.parts[i].value) << ","
                  << js(m.parts[i].text) << "," << num(m.parts[i].taper) << "]";
            j << "],\"switches\":[";
            for (size_t i = 0; i < m.switches.size(); ++i)
            {
                const auto& s = m.switches[i];
                j << (i ? "," : "") << "[" << js(s.name) << "," << s.defaultPosition;
                for (auto* l : s.removeLists)
                    j << "," << js(l);
                j << "]";
            }
            // Both lambdas first close the array left open by the step before, then open their own
            // and leave it open. They therefore work only after the switches array, and the last
            // one is closed by the "]}" at the end of the record.
            const auto list = [&](const char* key, std::span<const char* const> v) {
                j << "],\"" << key << "\":[";
                for (size_t i = 0; i < v.size(); ++i)
                    j << (i ? "," : "") << js(v[i]);
            };
            const auto pairs = [&](const char* key, std::span<const netlistAliasData> v) {
                j << "],\"" << key << "\":[";
                for (size_t i = 0; i < v.size(); ++i)
                    j << (i ? "," : "") << "[" << js(v[i].first) << "," << js(v[i].second) << "]";
            };
            list("outputs", m.outputPins);
            list("inputs", m.inputPins);
            pairs("aliases", m.nodeAliases);
            list("options", m.analysisOptions);
            pairs("restrictions", m.liveUpdateRestrictions);
            j << "]}";
        }
    j << "\n]\n";
    return 0;
}
