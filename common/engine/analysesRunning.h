#pragma once
#include <atomic>

// Circuit analyses (a pole/zero design) running on any thread of the process. An offline block
// waits for them as for an operation: where a design lands in a render must not depend on how
// fast the thread that runs it is.
namespace analysesRunning
{
inline std::atomic<int> count { 0 };

inline bool any() noexcept
{
    return count.load() > 0;
}

// Held for the length of one analysis, up to the commit of its result.
class scope
{
public:
    scope() noexcept { count.fetch_add(1); }
    ~scope() { count.fetch_sub(1); }
    scope(const scope&) = delete;
    scope& operator=(const scope&) = delete;
};
}   // namespace analysesRunning
