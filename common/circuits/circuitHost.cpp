#include "common/circuits/circuitHost.h"
#include <atomic>

namespace
{
std::atomic<circuitHost::moduleCast> installedCast { nullptr };
}

circuitHost* circuitHost::of(jcModule* module) noexcept
{
    if (module == nullptr)
        return nullptr;
    const auto cast = installedCast.load(std::memory_order_acquire);
    // a module exists only once the engine has installed the cast
    jassert(cast != nullptr);
    return cast != nullptr ? cast(module) : nullptr;
}

void circuitHost::installModuleCast(moduleCast cast) noexcept
{
    installedCast.store(cast, std::memory_order_release);
}
