/*
 * Turns the raw lines of a netlist into a card list ready for the simulator, and refuses cards
 * outside a fixed set. prepareSpiceDeck works in two passes: the first classifies the lines, pulls
 * out the analysis lines as jobs and joins continuations; the second rewrites model and voltage
 * source cards. The cardIndex of a device points into the card list, so it has to be remapped when
 * the second pass inserts cards. findDevice and ensureAcValue then work on the finished deck. Text
 * is lower case from the first pass on, and the comparisons depend on that.
 */
#include "common/spice/bridge/spicedeck.h"
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace
{
// These go in straight after the title, ahead of the netlist's own cards. pwrs calls pwr and puts
// the sign back: pwrs(-4,1.5) gives -8 where pwr(-4,1.5) gives 8.
const char* const globalCards[] = {
    ".global gnd",
    // Our functions for the tube models; the simulator's own pwr() differs and must lose.
    ".func limit(x,a,b) {min(max(x, a), b)}",
    ".func pwr(x,a) {abs(x) ** a}",
    ".func pwrs(x,a) {sgn(x) * pwr(x,a)}",
};

// Compared with the whole first token, so a prefix is not enough: ".include", ".lib" and
// ".control" match no entry and make prepareSpiceDeck refuse the deck.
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
    // The blank after ".end" keeps ".ends" out, which closes a subcircuit and has to stay in the
    // deck.
    return t == ".end" || t.rfind(".end ", 0) == 0;
}

// "a = b" and "a =b" become "a=b", so that every assignment is one token.
std::string joinAssignments(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == '=')
        {
            while (!out.empty() && (out.back() == ' ' || out.back() == '\t'))
                out.pop_back();
            out += '=';
            while (i + 1 < s.size() && (s[i + 1] == ' ' || s[i + 1] == '\t'))
                ++i;
            continue;
        }
        out += s[i];
    }
    return out;
}

// A voltage source with a series resistance ("v1 a b ac 1 rser=8"): the simulator knows
// no such parameter, so the source moves behind an internal node and a resistor joins that
// node to the source's positive node. Both names carry "#", so neither shows up among the
// circuit's nodes and resistors. Empty when the card names no series resistance.
std::vector<std::string> splitSeriesResistance(const std::string& card)
{
    const std::vector<std::string> tokens = tokenise(joinAssignments(card));
    std::string value;
    std::vector<std::string> kept;
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        if (i >= 3 && tokens[i].rfind("rser=", 0) == 0)
            value = tokens[i].substr(5);
        else
            kept.push_back(tokens[i]);
    }
    if (kept.size() == tokens.size())
        return {};
    auto joined = [&] {
        std::string out;
        for (const auto& t : kept)
            out += (out.empty() ? "" : " ") + t;
        return out;
    };
    double r = 0.0;
    // An empty value or one that reads as zero needs no resistor. A value that is no plain number,
    // such as "{rs}", goes into the resistor card as it stands.
    if (value.empty() || (parseSpiceNumber(value, r) && r == 0.0))
        return { joined() };    // no resistance: the source as it is, without the parameter
    // Example: "v1 a b ac 1 rser=8" gives "v1 v1#rser b ac 1" and "rv1#rser a v1#rser 8". The
    // positive node is saved before kept[1] is overwritten, and the source comes first because
    // prepareSpiceDeck points the device at the first card.
    const std::string inner = kept[0] + "#rser";
    const std::string positive = kept[1];
    kept[1] = inner;
    return { joined(), "r" + inner + " " + positive + " " + inner + " " + value };
}
}

std::string simulatorModelCard(const std::string& card)
{
    // The simulator stops for good on a model parameter whose value is a word
    // ("mfg=onsemi", "type=silicon"): leave such assignments out, keep everything else.
    const std::string line = joinAssignments(card);
    auto separator = [](char c) { return c == ' ' || c == '\t' || c == '(' || c == ')' || c == ','; };
    std::string out;
    size_t i = 0;
    while (i < line.size())
    {
        if (separator(line[i]))
        {
            out += line[i++];
            continue;
        }
        size_t end = i;
        while (end < line.size() && !separator(line[end]))
            ++end;
        const std::string token = line.substr(i, end - i);
        const size_t eq = token.find('=');
        const std::string value = eq == std::string::npos ? std::string() : token.substr(eq + 1);
        // A value counts as a word when it starts with a letter or underscore, so "1n" and "{x}"
        // stay. ".model d1 d(is=1n mfg=onsemi)" becomes ".model d1 d(is=1n)".
        const bool word = eq != std::string::npos && eq > 0 && !value.empty()
                          && (std::isalpha(static_cast<unsigned char>(value[0])) != 0 || value[0] == '_');
        if (word)
        {
            while (!out.empty() && (out.back() == ' ' || out.back() == '\t'))
                out.pop_back();
        }
        else
            out += token;
        i = end;
    }
    return out;
}

// The comparison is exact, so the caller passes the name in lower case. The pointer goes into the
// devices vector and lasts only until that vector changes; nullptr means no top-level device has
// the name.
const SpiceDeckDevice* SpicePreparedDeck::findDevice(const std::string& lowerName) const
{
    for (const auto& d : devices)
        if (!d.tokens.empty() && d.tokens[0] == lowerName)
            return &d;
    return nullptr;
}

// Appends to the card and to the tokens alike, so a second call finds "ac=" and changes nothing.
// "r1 a b 4.7k" becomes "r1 a b 4.7k ac=4.7k": the value is the fourth token, and a device with
// fewer tokens is left alone.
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

// strtod takes the number and the rest is the suffix. Letters after the scale are ignored, so
// "10uf" is 10e-6 and "5v" is 5. On failure value stays untouched.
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
    // "meg" and "mil" must be tested before the single letters, or "100meg" would come out as 0.1
    // instead of 1e8.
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
    enum { continuesNothing, continuesCard, continuesAnalysis } lastCard = continuesNothing;
    // Kept apart from the end of the list, because a comment may be pushed between a card and its
    // continuation.
    size_t lastCardIndex = 0;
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

        // The simulator runs a comment "*#..." as a command, and a deck whose title is
        // "*ng_script" as a script.
        if (line.rfind("*#", 0) == 0 || (n == 0 && line.rfind("*ng_script", 0) == 0))
        {
            deck.refusal = "line " + std::to_string(n + 1) + " is a comment that the simulator runs as a command";
            return deck;
        }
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
            // An end card in the middle becomes a comment. The real ".end" is appended after the
            // rewriting, so cards behind this line stay in the deck.
            deck.cards.push_back("*" + line);
            continue;
        }

        const std::vector<std::string> tokens = tokenise(line);
        const std::string& head = tokens[0];
        if (line[0] == '+')
        {
            // A continuation joins the card it continues, so that each card is whole
            // when it is rewritten below.
            const std::string more = trimmed(line.substr(1));
            if (lastCard == continuesAnalysis)
                continue;
            if (lastCard == continuesNothing)
            {
                deck.refusal = "line " + std::to_string(n + 1) + " continues no card";
                return deck;
            }
            if (!more.empty())
                deck.cards[lastCardIndex] += " " + more;
            if (lastWasTopDevice)
            {
                // The token list must follow the card text, since ensureAcValue looks there for
                // the value and for "ac=".
                auto& d = deck.devices.back();
                const auto moreTokens = tokenise(more);
                d.tokens.insert(d.tokens.end(), moreTokens.begin(), moreTokens.end());
            }
            continue;
        }
        lastWasTopDevice = false;
        lastCard = continuesCard;

        if (line[0] == '.')
        {
            if (head == ".ac" || head == ".dc" || head == ".op" || head == ".pz")
            {
                lastCard = continuesAnalysis;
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
            lastCardIndex = deck.cards.size() - 1;
            continue;
        }

        // "shell" begins with an accepted letter, so it needs its own test.
        if (std::strchr(allowedDeviceLetters, line[0]) == nullptr || head == "shell")
        {
            deck.refusal = "line " + std::to_string(n + 1) + ": \"" + head + "\" is not a device";
            return deck;
        }
        deck.cards.push_back(line);
        lastCardIndex = deck.cards.size() - 1;
        if (subcircuitDepth == 0)
        {
            deck.devices.push_back({ tokens, deck.cards.size() - 1 });
            lastWasTopDevice = true;
        }
    }

    // Cards the simulator would refuse although the netlist dialect has them.
    std::vector<std::string> rewritten;
    // Maps the index of a card before the rewriting to its index after, as one source card can
    // turn into two.
    std::vector<size_t> newIndex(deck.cards.size(), 0);
    rewritten.reserve(deck.cards.size() + 4);
    for (size_t i = 0; i < deck.cards.size(); ++i)
    {
        const std::string& card = deck.cards[i];
        newIndex[i] = rewritten.size();
        // The title is copied as it is: one such as "vibrato" starts with v but is no source.
        if (i == 0)
            rewritten.push_back(card);
        else if (card.rfind(".model", 0) == 0)
            rewritten.push_back(simulatorModelCard(card));
        else if (card[0] == 'v')
        {
            auto split = splitSeriesResistance(card);
            if (split.empty())
                rewritten.push_back(card);
            else
            {
                rewritten.insert(rewritten.end(), split.begin(), split.end());
                // Points at the source, the first of the new cards, and not at the resistor, so
                // that ensureAcValue extends the right one.
                newIndex[i] = rewritten.size() - split.size();
            }
        }
        else
            rewritten.push_back(card);
    }
    deck.cards = std::move(rewritten);
    // Without this step a device behind a split source would point at an earlier card.
    for (auto& d : deck.devices)
        d.cardIndex = newIndex[d.cardIndex];
    deck.cards.emplace_back(".end");

    // One sweep per kind groups the jobs and keeps line order within a kind: .op, .ac, .dc, .ac
    // runs as .ac, .ac, .dc, .op.
    for (SpiceJobKind kind : { spiceJobAc, spiceJobDc, spiceJobOp, spiceJobPz })
        for (SpiceJobKind j : jobsInLineOrder)
            if (j == kind)
                deck.jobs.push_back(j);
    return deck;
}
