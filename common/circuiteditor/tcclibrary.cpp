#include "common/circuiteditor/tcclibrary.h"
#include <libtcc.h>

namespace
{
const tccLibrary staticLibrary = {
    &tcc_new,        &tcc_delete,   &tcc_set_output_type, &tcc_set_error_func, &tcc_compile_string, &tcc_add_symbol,
    &tcc_get_symbol, &tcc_relocate, &tcc_define_symbol,   &tcc_set_options,    &tcc_set_lib_path,   &tcc_list_symbols
};

// An object library: linking it is what installs the compiler.
[[maybe_unused]] const bool installed = (setTccLibrary(&staticLibrary), true);
}   // namespace
