#include "common/spice/bridge/spicedeck.h"
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace
{
const char* const globalCards[] = {
    ".global gnd",
    // Our functions for the tube models; the simulator's own pwr() differs and must lose.
    ".func limit(x,a,b) {min(max(x, a), b)}",
    ".func pwr(x,a) {abs(x) ** a}",
    ".func pwrs(x,a) {sgn(x) * pwr(x,a)}",
};

const char* const allowedDotCards[] = {
    ".model", ".subckt", ".ends", ".param", ".func", ".global",
    ".option", ".options", ".opt", ".temp", ".ic", ".nodeset",
};

// Device letters of the simulator's device table.
constexpr const char* allowedDeviceLetters = "bcdefghijklmopqrstuvwxyz";

std::string lower(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> tokenise(const std::string& s)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size())
    {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t')
            ++j;
        if (j > i)
            out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

std::string trimmed(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t'))
        --b;
    return s.substr(a, b - a);
}

bool hasControlCharacter(const std::string& s)
{
    for (unsigned char c : s)
        if ((c < 0x20 && c != '\t') || c == 0x7f)
            return true;
    return false;
}

bool isEndCard(const std::string& t)
{
    return t == ".end" || t.rfind(".end ", 0) == 0;
}
}

const SpiceDeckDevice* SpicePreparedDeck::findDevice(const std::string& lowerName) const
{
    for (const auto& d : devices)
        if (!d.tokens.empty() && d.tokens[0] == lowerName)
            return &d;
    return nullptr;
}

void SpicePreparedDeck::ensureAcValue(const std::string& lowerName)
{
    for (auto& d : devices)
    {
        if (d.tokens.empty() || d.tokens[0] != lowerName || d.tokens.size() < 4)
            continue;
        for (const auto& t : d.tokens)
            if (t.rfind("ac=", 0) == 0)
                return;
        const std::string value = d.tokens[3];
        cards[d.cardIndex] += " ac=" + value;
        d.tokens.push_back("ac=" + value);
        return;
    }
}

bool parseSpiceNumber(const std::string& text, double& value)
{
    const std::string t = lower(text);
    const char* begin = t.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin)
        return false;
    const std::string suffix = end;
    double scale = 1.0;
    if (suffix.rfind("meg", 0) == 0) scale = 1e6;
    else if (suffix.rfind("mil", 0) == 0) scale = 25.4e-6;
    else if (!suffix.empty())
    {
        switch (suffix[0])
        {
            case 't': scale = 1e12; break;
            case 'g': scale = 1e9; break;
            case 'k': scale = 1e3; break;
            case 'm': scale = 1e-3; break;
            case 'u': scale = 1e-6; break;
            case 'n': scale = 1e-9; break;
            case 'p': scale = 1e-12; break;
            case 'f': scale = 1e-15; break;
            default: break;
        }
    }
    value = v * scale;
    return true;
}

SpicePreparedDeck prepareSpiceDeck(const std::vector<std::string>& lines, bool keepCurrents)
{
    SpicePreparedDeck deck;
    if (lines.empty())
    {
        deck.refusal = "empty netlist";
        return deck;
    }

    std::vector<SpiceJobKind> jobsInLineOrder;
    int subcircuitDepth = 0;
    bool lastWasTopDevice = false;
    for (size_t n = 0; n < lines.size(); ++n)
    {
        std::string raw = lines[n];
        if (n > 0 && (raw == "\n" || raw == "\r\n"))
            continue;
        while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r'))
            raw.pop_back();
        if (hasControlCharacter(raw))
        {
            deck.refusal = "line " + std::to_string(n + 1) + " holds a control character";
            return deck;
        }
        std::string line = trimmed(lower(raw));

        if (n == 0)
        {
            // The title is never read as a card; keep it from looking like one anyway.
            deck.cards.push_back(!line.empty() && line[0] == '.' ? "* " + line : line);
            for (const char* c : globalCards)
                deck.cards.emplace_back(c);
            if (keepCurrents)
                deck.cards.emplace_back(".options savecurrents");
            continue;
        }
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '*')
        {
            deck.cards.push_back(line);
            continue;
        }
        if (isEndCard(line))
        {
            deck.cards.push_back("*" + line);
            continue;
        }

        const std::vector<std::string> tokens = tokenise(line);
        const std::string& head = tokens[0];
        if (line[0] == '+')
        {
            deck.cards.push_back(line);
            if (lastWasTopDevice)
            {
                auto& d = deck.devices.back();
                const auto more = tokenise(line.substr(1));
                d.tokens.insert(d.tokens.end(), more.begin(), more.end());
                d.cardIndex = deck.cards.size() - 1;
            }
            continue;
        }
        lastWasTopDevice = false;

        if (line[0] == '.')
        {
            if (head == ".ac" || head == ".dc" || head == ".op" || head == ".pz")
            {
                jobsInLineOrder.push_back(head == ".ac" ? spiceJobAc : head == ".dc" ? spiceJobDc : head == ".op" ? spiceJobOp : spiceJobPz);
                continue;
            }
            bool allowed = false;
            for (const char* c : allowedDotCards)
                allowed = allowed || head == c;
            if (!allowed)
            {
                deck.refusal = "line " + std::to_string(n + 1) + ": \"" + head + "\" is not allowed in a netlist";
                return deck;
            }
            if (head == ".subckt")
                ++subcircuitDepth;
            else if (head == ".ends" && subcircuitDepth > 0)
                --subcircuitDepth;
            deck.cards.push_back(line);
            continue;
        }

        if (std::strchr(allowedDeviceLetters, line[0]) == nullptr || head == "shell")
        {
            deck.refusal = "line " + std::to_string(n + 1) + ": \"" + head + "\" is not a device";
            return deck;
        }
        deck.cards.push_back(line);
        if (subcircuitDepth == 0)
        {
            deck.devices.push_back({ tokens, deck.cards.size() - 1 });
            lastWasTopDevice = true;
        }
    }
    deck.cards.emplace_back(".end");

    for (SpiceJobKind kind : { spiceJobAc, spiceJobDc, spiceJobOp, spiceJobPz })
        for (SpiceJobKind j : jobsInLineOrder)
            if (j == kind)
                deck.jobs.push_back(j);
    return deck;
}
