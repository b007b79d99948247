# Floating point must stay IEEE: the denormal guard (y + 0.1) - 0.1 and the
# filter arithmetic rely on it. No fast-math, no contraction into FMA.
add_compile_options(-ffp-contract=off -fno-fast-math -Wall -Wextra -Wno-unused-parameter)
# SSE arithmetic only on x86-64 (no x87 excess precision).
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
  add_compile_options(-msse2 -mfpmath=sse)
endif()

# gold (part of binutils, beside the default linker) links the programs in a third of the time.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=gold TW_LINKER_GOLD)
if(TW_LINKER_GOLD)
  add_link_options(-fuse-ld=gold)
endif()

if(TW_SANITIZE)
  # The pointer checks AddressSanitizer already makes at the access (null, pointer-overflow,
  # object-size) and the dynamic-type check (vptr) are left out: they doubled the compile time
  # of template-heavy files; the arithmetic and value checks stay.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=null,pointer-overflow,object-size,vptr
                      -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Line tables are all a report needs; full debug information costs a quarter of the
  # build's compile time and changes no code.
  add_compile_options(-g1)
endif()

# The circuit kernel parts (common/spice/kernels) are the longest units to compile. A sanitizer
# build may compile them at another level (scripts/test.sh: -Og, a quarter of the time at -O2): the
# sanitizers check the same code, the tests that play them ran no slower, and without fast-math or
# contraction every level gives the same results.
set(TW_KERNEL_OPTIMIZE "" CACHE STRING "Optimization flag for the circuit kernel parts (empty: the build type's)")

# The hot per-sample and block code has a copy compiled for AVX, taken where the processor has it
# (common/circuits/dsp/avxcopies.h). Off, the programs take the copies without everywhere, and
# only the tests that compare the two run the AVX ones: the sanitizer build (scripts/test.sh) checks
# the copies the Release build's tests do not take, and may link the Release build's AVX kernel
# parts (common/spice/CMakeLists.txt).
option(TW_TAKE_AVX_COPIES "Take the copies compiled for AVX where the processor has it" ON)
