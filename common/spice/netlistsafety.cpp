/*
 * Checks a simulator deck line by line against lists of what is allowed, so an unknown command or
 * element is refused by default. checkDeck stops at the first refusal and adds the line to the
 * reason.
 */
#include "common/spice/netlistsafety.h"

namespace
{
const char* const allowedDotCommands[] = { ".model", ".func", ".param", ".dc", ".ac", ".pz", ".op",
                                            ".global", ".options", ".option", ".end" };

// Resistors, capacitors, inductors and their coupling, sources, diodes, transistors,
// controlled and behavioural sources.
const char* const allowedElementLetters = "rclkvidqjmgefhb";

juce::String firstToken(const juce::String& line)
{
    const auto trimmed = line.trimStart();
    int end = 0;
    while (end < trimmed.length() && ! juce::CharacterFunctions::isWhitespace(trimmed[end]))
        ++end;
    return trimmed.substring(0, end);
}
} // namespace

juce::String checkDeckLine(const juce::String& line)
{
    // Runs before the blank and comment exits, so a line break hidden inside a comment is refused
    // too.
    for (auto p = line.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 32 && *p != '\t')
            return "control character in a line";

    const auto token = firstToken(line).toLowerCase();
    if (token.isEmpty())
        return {};
    // Tests the original line, since firstToken has trimmed the blanks; a wholly blank line has
    // already passed.
    if (line[0] == ' ' || line[0] == '\t')
        return "a line that begins with a blank";

    if (token[0] == '*')
    {
        // "*#" lines are run as commands, "*ng_script" turns a deck into a script
        if (line.startsWith("*#") || line.startsWithIgnoreCase("*ng_script"))
            return "a comment that the simulator runs as a command";
        return {};
    }
    if (token[0] == '.')
    {
        // The whole token must match: ".options" passes, ".optionsx" does not.
        for (auto* allowed : allowedDotCommands)
            if (token == allowed)
                return {};
        return "the control line " + token;
    }
    // Only the first letter decides, in lower case, so "R12" passes as "r".
    if (juce::String(allowedElementLetters).containsChar(token[0]))
        return {};
    return "the line " + token.quoted() + " that is no circuit element";
}

juce::String checkDeck(const juce::StringArray& lines)
{
    for (const auto& l : lines)
    {
        const auto reason = checkDeckLine(l);
        if (reason.isNotEmpty())
            return reason + ": \"" + l + "\"";
    }
    return {};
}
