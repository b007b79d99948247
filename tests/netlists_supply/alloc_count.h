#pragma once

// Counts heap allocations of the calling thread while a scope is alive.
namespace supplyAllocations
{
class scope
{
public:
    scope();
    ~scope();
    long count() const;
};
} // namespace supplyAllocations
