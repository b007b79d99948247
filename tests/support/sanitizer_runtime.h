#pragma once

// True when the program runs on the AddressSanitizer runtime. The sanitizer build links most test
// programs with the Release build's objects of their own files, so no macro of the test's file
// can tell; the runtime's entry point, weakly referenced, is there only when it is linked in.
extern "C" void __asan_init() __attribute__((weak));

inline bool runsOnAddressSanitizer() noexcept
{
    return &__asan_init != nullptr;
}
