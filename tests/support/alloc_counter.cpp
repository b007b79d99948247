/*
 * Replaces the global operator new and delete and, outside sanitizer builds, malloc, calloc and
 * realloc, so that a scope can count its thread's allocations. Opening a scope zeroes a
 * thread-local count and switches counting on; requests then add one each before going to the C
 * allocator. Frees subtract nothing, so the figure is requests made, not memory still held.
 */
#include "tests/support/alloc_counter.h"
#include <cstdlib>
#include <new>

namespace
{
thread_local bool counting = false;
thread_local long counted = 0;

void* allocate(std::size_t n)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(TW_ASAN_RUNTIME)
    if (counting)
        ++counted;   // elsewhere malloc counts it
#endif
    // malloc(0) may return null, which would look like a failure here and throw.
    if (void* p = std::malloc(n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t n, std::align_val_t a)
{
    // Counted in every build, since aligned_alloc is not among the functions replaced below.
    if (counting)
        ++counted;
    const std::size_t al = static_cast<std::size_t>(a);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at 64 become
    // 163 / 64 * 64 = 128.
    const std::size_t size = (n + al - 1) / al * al;
    if (void* p = std::aligned_alloc(al, size == 0 ? al : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace allocCounter
{
// Scopes do not nest: an inner one restarts the count, and its end stops counting for the outer
// one too.
scope::scope()
{
    counted = 0;
    counting = true;
}
scope::~scope() { counting = false; }
long scope::allocations() const { return counted; }
} // namespace allocCounter

// JUCE's containers allocate through malloc and realloc, not operator new: count those
// too (glibc's own entry points underneath; sanitizer builds keep their own allocator and
// count operator new only).
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__) && ! defined(TW_ASAN_RUNTIME)
extern "C"
{
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);

void* malloc(std::size_t n)
{
    if (counting)
        ++counted;
    // Calling malloc here would recurse into this function.
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size)
{
    if (counting)
        ++counted;
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n)
{
    if (counting)
        ++counted;
    return __libc_realloc(p, n);
}
}
#endif

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    try { return allocate(n); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    try { return allocate(n); } catch (...) { return nullptr; }
}
void* operator new(std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
// free suits every form of delete, as both allocate functions take their memory from the malloc
// family.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
