/*
 * GoogleTest finds these overloads by argument-dependent lookup, so they must stay in the
 * namespace of the types they print.
 */
#pragma once
#include <juce_core/juce_core.h>
#include <ostream>

// Readable GoogleTest messages for JUCE types.
namespace juce
{
inline void PrintTo(const String& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// An empty array prints as {}.
inline void PrintTo(const StringArray& a, std::ostream* os)
{
    *os << '{';
    for (int i = 0; i < a.size(); ++i)
        *os << (i ? ", \"" : "\"") << a[i].toStdString() << '"';
    *os << '}';
}
inline void PrintTo(const var& v, std::ostream* os) { *os << v.toString().toStdString(); }
} // namespace juce
