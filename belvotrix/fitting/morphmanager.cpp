/*
 * Keeps an ordered list of at most ten clone entries in which the index of an entry equals its
 * position. Adding appends at the end, and moving renumbers the list.
 */
#include "belvotrix/fitting/morphmanager.h"

#include <string>

namespace qevTQ
{
std::string morphPointName(const std::string& path, size_t count)
{
    const size_t cut = path.find_last_of("/\\");
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    // The three characters include the dot, so "lead.xy" becomes "lead"; a name of three
    // characters or fewer leaves nothing.
    name = name.size() > 3 ? name.substr(0, name.size() - 3) : std::string();
    return name.empty() ? "clone_" + std::to_string(count) : name;
}

template <typename T>
uint32_t MorphCloneManager<T>::addClone(MorphPoint<T> point)
{
    if (point.path.empty() || entries.size() >= capacity)
        return refused;
    if (point.name.empty())
        point.name = morphPointName(point.path, entries.size());
    point.index = int32_t(entries.size());
    entries.push_back(std::move(point));
    return uint32_t(entries.size() - 1);
}

template <typename T>
bool MorphCloneManager<T>::moveClone(uint64_t from, uint64_t to)
{
    // Positions at or past the number of entries are refused, so the list stays intact.
    if (from >= capacity || to >= capacity || from >= entries.size() || to >= entries.size())
        return false;
    if (from == to)
        return true;
    MorphPoint<T> moved = std::move(entries[size_t(from)]);
    entries.erase(entries.begin() + std::ptrdiff_t(from));
    // After the erase, to is already the final position: moving 0 to 2 in A, B, C leaves B, C and
    // then gives B, C, A.
    entries.insert(entries.begin() + std::ptrdiff_t(to), std::move(moved));
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].index = int32_t(i);
    return true;
}

template class MorphCloneManager<float>;
}   // namespace qevTQ
