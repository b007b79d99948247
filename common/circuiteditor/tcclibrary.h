#pragma once
#include <cstddef>
#include <cstdint>

struct TCCState;

// The pages libtcc asked to make executable during one relocation: it is kept from doing
// so (they stay as mapped, never writable and executable at once) and the binding maps
// them read-and-execute itself.
struct tccExecutablePages
{
    static constexpr int capacity = 16;
    uintptr_t begin[capacity] {}, end[capacity] {};
    int count = 0;
    bool overflow = false;
};

// A compile in a child process (the same program, started with posix_spawn): libtcc keeps
// global state that a failed compile leaves broken, so only a program that compiled there
// is compiled in this process. The child reads the program on its standard input, writes
// one compiler message per line on its standard output, and exits with 0 when it compiled.
constexpr const char* tccCheckArgument = "--tarnwick-tcc-compile-check";
// The child's last line when the program compiled (no compiler message looks like it).
constexpr const char* tccCheckCompiledLine = "=compiled\n";

// The compiler functions the binding uses, looked up once. Debian's libtcc is a static,
// non-relocatable archive: it links into programs (tcclibrary.cpp, an object library
// linked into the standalone program and the tests) but not into the plug-ins, where
// compilation reports that the compiler is missing.
struct tccLibrary
{
    TCCState* (*tcc_new)();
    void (*tcc_delete)(TCCState*);
    int (*tcc_set_output_type)(TCCState*, int);
    void (*tcc_set_error_func)(TCCState*, void*, void (*)(void*, const char*));
    int (*tcc_compile_string)(TCCState*, const char*);
    int (*tcc_add_symbol)(TCCState*, const char*, const void*);
    void* (*tcc_get_symbol)(TCCState*, const char*);
    int (*tcc_relocate)(TCCState*, void*);
    void (*tcc_define_symbol)(TCCState*, const char*, const char*);
    void (*tcc_set_options)(TCCState*, const char*);
    void (*tcc_set_lib_path)(TCCState*, const char*);
    void (*tcc_list_symbols)(TCCState*, void*, void (*)(void*, const char*, const void*));
    // tcc_relocate into memory the caller mapped read-write; the pages libtcc would have made
    // executable are recorded instead. 0 when relocated.
    int (*relocate_recording)(TCCState*, void* memory, tccExecutablePages* pages);
};

// Installed by the object library that links the compiler; null where none is linked.
void setTccLibrary(const tccLibrary* library);
const tccLibrary* getTccLibrary();
