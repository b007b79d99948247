#include "common/circuiteditor/tcclibrary.h"
#include <libtcc.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

// The programs that link the compiler link with --wrap=mprotect (CMakeLists.txt): libtcc's
// own mprotect calls come here, so that a relocation records the pages it would make
// writable and executable instead of doing it. Every other call passes through.
extern "C" int __real_mprotect(void* address, size_t length, int protection);

namespace
{
thread_local tccExecutablePages* recording = nullptr;

int relocateRecording(TCCState* state, void* memory, tccExecutablePages* pages)
{
    recording = pages;
    const int result = tcc_relocate(state, memory);
    recording = nullptr;
    return result;
}

const tccLibrary staticLibrary = {
    &tcc_new,          &tcc_delete,       &tcc_set_output_type, &tcc_set_error_func, &tcc_compile_string,
    &tcc_add_symbol,   &tcc_get_symbol,   &tcc_relocate,        &tcc_define_symbol,  &tcc_set_options,
    &tcc_set_lib_path, &tcc_list_symbols, &relocateRecording
};

// An object library: linking it is what installs the compiler.
[[maybe_unused]] const bool installed = (setTccLibrary(&staticLibrary), true);

void writeAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const auto n = ::write(fd, data, size);
        if (n <= 0)
            return;
        data += n;
        size -= (size_t) n;
    }
}

void childMessage(void*, const char* message)
{
    // one message per line: a line break inside one would split it
    std::string line(message);
    for (auto& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    line.push_back('\n');
    writeAll(1, line.data(), line.size());
}

// The child's whole work: compile standard input, report, exit. Before main, so that
// nothing else of the program starts.
[[noreturn]] void compileCheck()
{
    std::string program;
    char buffer[1 << 16];
    for (;;)
    {
        const auto n = ::read(0, buffer, sizeof(buffer));
        if (n < 0)
            _exit(3);
        if (n == 0)
            break;
        program.append(buffer, (size_t) n);
        if (program.size() > (64u << 20))
            _exit(3);
    }
    TCCState* state = tcc_new();
    if (state == nullptr)
        _exit(3);
    tcc_set_error_func(state, nullptr, &childMessage);
    tcc_set_lib_path(state, "/nonexistent");
    tcc_set_options(state, "-nostdlib -nostdinc");
    tcc_set_output_type(state, TCC_OUTPUT_MEMORY);
    const bool ok = tcc_compile_string(state, program.c_str()) == 0;
    if (ok)
        writeAll(1, tccCheckCompiledLine, std::strlen(tccCheckCompiledLine));
    _exit(ok ? 0 : 1);
}

__attribute__((constructor(101))) void startAsCompileCheck()
{
    // argv of this process, without relying on main's
    char command[512];
    const int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    const auto n = ::read(fd, command, sizeof(command) - 1);
    ::close(fd);
    if (n <= 0)
        return;
    command[n] = 0;
    const char* second = command + std::strlen(command) + 1;
    if (second < command + n && std::strcmp(second, tccCheckArgument) == 0)
        compileCheck();
}
}   // namespace

extern "C" int __wrap_mprotect(void* address, size_t length, int protection)
{
    if (recording != nullptr && (protection & PROT_EXEC) != 0)
    {
        auto& pages = *recording;
        if (pages.count == tccExecutablePages::capacity)
            pages.overflow = true;
        else
        {
            pages.begin[pages.count] = reinterpret_cast<uintptr_t>(address);
            pages.end[pages.count] = reinterpret_cast<uintptr_t>(address) + length;
            ++pages.count;
        }
        return 0;
    }
    return __real_mprotect(address, length, protection);
}
