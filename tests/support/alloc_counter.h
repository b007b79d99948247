#pragma once

// Counts the allocations made on the calling thread while a scope is open.
namespace allocCounter
{
struct scope
{
    scope();
    ~scope();
    long allocations() const;
};
} // namespace allocCounter
