#pragma once

// The clones of a RuzudErade that is being assembled or played: at most ten entries,
// each a clone file with a display name and a position. It reads no file.

#include "common/clones/clonerecords.h"

#include <cstdint>
#include <vector>

namespace qevTQ
{
template <typename T>
class MorphCloneManager
{
public:
    static constexpr size_t capacity = 10;
    static constexpr uint32_t refused = 0xffffffffu;

    size_t size() const { return entries.size(); }
    void clear() { entries.clear(); }
    // The new entry's position, or refused for an empty path or a full list.
    uint32_t addClone(MorphPoint<T> point);
    // Moves one entry keeping the order of the others; false for a position outside the list.
    bool moveClone(uint64_t from, uint64_t to);

    std::vector<MorphPoint<T>> entries;
};

// The display name of a clone file: its file name without the three-character extension,
// or "clone_" and the number when nothing is left.
std::string morphPointName(const std::string& path, size_t count);
}   // namespace qevTQ
