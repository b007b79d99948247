/*
 * Checks serialised ValueTree bytes in a dry run before the framework's reader sees them. The
 * walker moves one position forward through the data, recursing through properties, array values
 * and child trees, and builds nothing. Each step returns false at the first misfit, which ends the
 * whole walk, so readFromData is reached only after a complete pass.
 */
#include "common/archive/safevaluetree.h"

namespace
{
// Walks the framework's binary ValueTree form exactly as its reader does.
class treeWalker
{
public:
    treeWalker(const juce::uint8* d, size_t n) noexcept : data(d), size(n) {}

    bool tree(int depth)
    {
        // The root is at depth 0, and property values and children count one deeper than their
        // tree. Values nested in arrays share the same limit, which bounds the recursion and so
        // the stack used.
        if (depth > maxTreeDepth)
            return false;
        size_t typeLength = 0;
        if (! string(typeLength) || typeLength == 0)
            return false;
        int numProps = 0;
        // Each property takes more than one byte, so a count above the bytes left cannot be honest
        // and is refused before looping.
        if (! compressedInt(numProps) || numProps < 0 || static_cast<size_t>(numProps) > left())
            return false;
        for (int i = 0; i < numProps; ++i)
        {
            size_t nameLength = 0;
            if (! string(nameLength) || nameLength == 0 || ! var(depth + 1))
                return false;
        }
        int numChildren = 0;
        if (! compressedInt(numChildren) || numChildren < 0 || static_cast<size_t>(numChildren) > left())
            return false;
        for (int i = 0; i < numChildren; ++i)
            if (! tree(depth + 1))
                return false;
        return true;
    }

private:
    size_t left() const noexcept { return size - pos; }

    bool skip(size_t n) noexcept
    {
        if (n > left())
            return false;
        pos += n;
        return true;
    }

    bool compressedInt(int& out) noexcept
    {
        if (left() < 1)
            return false;
        const juce::uint8 sizeByte = data[pos++];
        out = 0;
        if (sizeByte == 0)
            return true;
        // The low seven bits give the number of value bytes, little-endian, and the top bit the
        // sign: 02 2C 01 reads as 300, 81 05 as -5.
        const int n = sizeByte & 0x7f;
        if (n > 4 || static_cast<size_t>(n) > left())
            return false;
        juce::uint32 v = 0;
        for (int i = 0; i < n; ++i)
            v |= static_cast<juce::uint32>(data[pos + static_cast<size_t>(i)]) << (8 * i);
        pos += static_cast<size_t>(n);
        // Keeps the cast to int and the negation below within range.
        if (v > 0x7fffffffu)
            return false;
        out = (sizeByte & 0x80) != 0 ? -static_cast<int>(v) : static_cast<int>(v);
        return true;
    }

    // Bytes up to a terminating zero, which must be present.
    bool string(size_t& length) noexcept
    {
        for (size_t i = pos; i < size; ++i)
            if (data[i] == 0)
            {
                length = i - pos;
                pos = i + 1;
                return true;
            }
        return false;
    }

    bool var(int depth)
    {
        if (depth > maxTreeDepth)
            return false;
        int numBytes = 0;
        if (! compressedInt(numBytes))
            return false;
        if (numBytes <= 0)
            return true;
        if (left() < 1)
            return false;
        const juce::uint8 marker = data[pos++];
        // numBytes includes the marker, so a string stored with numBytes 6 has 5 bytes after it.
        // Markers 1 to 4 ignore body and advance by the type's own size, as the reader does.
        const size_t body = static_cast<size_t>(numBytes) - 1;
        switch (marker)
        {
            case 1: return skip(4);      // int
            case 6: return skip(8);      // int64
            case 2: case 3: return true; // bool
            case 4: return skip(8);      // double
            case 5: case 8: return skip(body);   // string, binary
            case 7:                      // array
            {
                int count = 0;
                if (! compressedInt(count))
                    return false;
                // Even an empty element takes one byte, its zero size, so count cannot exceed what
                // is left.
                if (count > 0 && static_cast<size_t>(count) > left())
                    return false;
                for (int i = 0; i < count; ++i)
                    if (! var(depth + 1))
                        return false;
                return true;
            }
            default: return skip(body);
        }
    }

    const juce::uint8* data;
    size_t size;
    size_t pos = 0;
};
} // namespace

bool isWellFormedTree(const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return false;
    treeWalker walker(static_cast<const juce::uint8*>(data), size);
    return walker.tree(0);
}

juce::ValueTree readCheckedValueTree(const void* data, size_t size)
{
    if (! isWellFormedTree(data, size))
        return {};
    return juce::ValueTree::readFromData(data, size);
}
