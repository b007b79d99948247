#pragma once

struct TCCState;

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
};

// Installed by the object library that links the compiler; null where none is linked.
void setTccLibrary(const tccLibrary* library);
const tccLibrary* getTccLibrary();
