/*
 * Turns a circuit's C source into native code inside this process and finds the functions and
 * parameter names it must provide. The source is first expanded into one text, with includes taken
 * from the module archive and some constructs refused, then compiled in a child process, and only
 * after that succeeds compiled again here. The result is relocated into a private memory block
 * whose code pages become executable while the data stays writable. Its symbols are checked
 * against the block and the host table before any program code runs. Compilations share one lock,
 * and messages from the steps gather in one list that reportText prints.
 */
#include "common/circuiteditor/tccbinding.h"
#include "common/archive/attention.h"
#include "common/archive/jSimpleArchive.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include "common/circuiteditor/tcclibrary.h"
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// One lock for all tcc_if objects, so that two circuits do not compile at the same time. As a
// function-local static it is created on first use.
juce::CriticalSection& compileLock()
{
    static juce::CriticalSection lock;
    return lock;
}

constexpr int outputMemory = 1;
std::atomic<const tccLibrary*> installedLibrary { nullptr };

// The compiler, or null after telling the user once that it is missing.
const tccLibrary* loadLibrary()
{
    // Nothing is loaded from disk here: the pointer is whatever setTccLibrary installed. The lock
    // keeps two threads from both finding told unset and showing the box twice.
    static juce::CriticalSection loaderLock;
    const juce::ScopedLock sl(loaderLock);
    static bool told = false;
    const auto* library = installedLibrary.load();
    if (library == nullptr && ! told)
    {
        told = true;
        showAttentionBox("Fatal error! Could not load 3rd party library TCC. File not found.", {});
    }
    return library;
}

// The source limit is 4194304 characters, summed over the program and its includes. The name list
// limit counts the closing zero, leaving 8191 characters of text.
constexpr int maxIncludeDepth = 8;
constexpr int maxSourceLength = 4 << 20;
constexpr int maxNameListLength = 8192;
constexpr int maxNameLength = 64;

// The logging functions do nothing, so programs that call them still link and run without output.
// hostNothing also stands in for missing process functions.
extern "C" void hostNothing(int) {}
extern "C" void hostLogline(const char*) {}
extern "C" void hostLogline1(const char*, int) {}
extern "C" void hostLoglinef32(const char*, float) {}
extern "C" void hostLoglinef64(const char*, double) {}
// std::sin and std::cos are overloaded, so plain functions with one signature give the symbol
// table an unambiguous address.
extern "C" double hostSin(double x)
{
    return std::sin(x);
}
extern "C" double hostCos(double x)
{
    return std::cos(x);
}

struct hostSymbol
{
    const char* name;
    const void* address;
};

// The table has two uses: compile offers these addresses to the compiler, and checkSymbols accepts
// an outside symbol only if name and address both match an entry. A new host function needs a row
// here and a prototype in hostPrelude.
const hostSymbol hostSymbols[] = {
    { "strcmp", reinterpret_cast<const void*>(static_cast<int (*)(const char*, const char*)>(&std::strcmp)) },
    { "malloc", reinterpret_cast<const void*>(&std::malloc) },
    { "free", reinterpret_cast<const void*>(&std::free) },
    { "sin", reinterpret_cast<const void*>(&hostSin) },
    { "cos", reinterpret_cast<const void*>(&hostCos) },
    { "logline", reinterpret_cast<const void*>(&hostLogline) },
    { "logline1", reinterpret_cast<const void*>(&hostLogline1) },
    { "loglinef32", reinterpret_cast<const void*>(&hostLoglinef32) },
    { "loglinef64", reinterpret_cast<const void*>(&hostLoglinef64) },
};

// The first datum of every program, page-aligned, so that its data starts on a page of its own.
const char* const dataStartSymbol = "__tarnwick_data_start";

// The first line defines the datum that dataStartSymbol names, so the two spellings must agree. It
// must also stay the first datum, because compile checks that no named data of the program lies
// before it.
const char* const hostPrelude =
    "char __tarnwick_data_start __attribute__((aligned(4096))) = 1;\n"
    "int strcmp(const char*, const char*);\n"
    "void* malloc(unsigned long);\n"
    "void free(void*);\n"
    "double sin(double);\n"
    "double cos(double);\n"
    "void logline(const char*);\n"
    "void logline1(const char*, int);\n"
    "void loglinef32(const char*, float);\n"
    "void loglinef64(const char*, double);\n"
    "void initProgram(void);\n"
    "void wrapupProgram(void);\n";

bool isIdentifierStart(juce::juce_wchar c)
{
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isIdentifierChar(juce::juce_wchar c)
{
    return isIdentifierStart(c) || (c >= '0' && c <= '9');
}

juce::String lineName(const juce::String& name)
{
    // Other characters become "_", so that a quote or line break in an entry name cannot end the
    // #line directive it is written into: "drum kit.c" becomes "drum_kit.c".
    juce::String out;
    for (auto c : name)
        out << (isIdentifierChar(c) || c == '.' || c == '/' || c == '-' ? juce::String::charToString(c) : "_");
    return out;
}

// An include name that stays inside the archive: relative, "/" separated, no empty, "." or ".." levels.
bool isArchiveName(const juce::String& name)
{
    if (name.isEmpty() || name.startsWithChar('/') || name.containsAnyOf("\\:\"") || name.length() > 255)
        return false;
    // Splitting at "/" gives an empty level for "a//b", which is refused along with "a/../b".
    for (const auto& level : juce::StringArray::fromTokens(name, "/", ""))
        if (level.isEmpty() || level == "." || level == "..")
            return false;
    return true;
}

// Phases 2 and 3 of the C translation as far as the checks need them: continuations
// joined (their line breaks moved after the logical line), comments blanked; the words
// outside literals that the checks refuse are collected. Works on code points (linear in the text's length).
juce::String normalise(const juce::String& text, juce::StringArray& words)
{
    std::u32string src;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        src.push_back((char32_t) p.getAndAdvance());
    std::u32string joined;
    joined.reserve(src.size());
    {
        size_t pendingBreaks = 0;
        for (size_t i = 0; i < src.size(); ++i)
        {
            const auto c = src[i];
            const auto next = i + 1 < src.size() ? src[i + 1] : 0;
            const auto afterNext = i + 2 < src.size() ? src[i + 2] : 0;
            // A backslash before a line break joins two lines, and the break is paid back after
            // the logical line ends: "ab\", "cd" becomes "abcd" followed by an extra empty line.
            // Later lines keep their numbers, and a word split over two lines is seen whole by the
            // word check.
            if (c == '\\' && (next == '\n' || (next == '\r' && afterNext == '\n')))
            {
                i += next == '\r' ? 2 : 1;
                ++pendingBreaks;
                continue;
            }
            if (c == '\r')
                continue;
            joined.push_back(c);
            if (c == '\n')
            {
                joined.append(pendingBreaks, U'\n');
                pendingBreaks = 0;
            }
        }
        joined.append(pendingBreaks, U'\n');
    }
    const size_t n = joined.size();
    auto at = [&joined, n](size_t i) -> char32_t { return i < n ? joined[i] : 0; };
    std::u32string out;
    out.reserve(n + 8);
    for (size_t i = 0; i < n; ++i)
    {
        const auto c = joined[i];
        if (c == '/' && at(i + 1) == '*')
        {
            out += U"  ";
            // Line breaks inside a comment are kept, so the line count is unchanged. A comment
            // without an end runs to the end of the text.
            for (i += 2; i < n && ! (joined[i] == '*' && at(i + 1) == '/'); ++i)
                out.push_back(joined[i] == '\n' ? U'\n' : U' ');
            ++i;
            out += U"  ";
            continue;
        }
        if (c == '/' && at(i + 1) == '/')
        {
            while (i < n && joined[i] != '\n')
                ++i;
            if (i < n)
                out.push_back(U'\n');
            continue;
        }
        if (c == '"' || c == '\'')
        {
            out.push_back(c);
            for (++i; i < n && joined[i] != c && joined[i] != '\n'; ++i)
            {
                if (joined[i] == '\\' && i + 1 < n && joined[i + 1] != '\n')
                    out.push_back(joined[i++]);
                out.push_back(joined[i]);
            }
            if (i < n)
                out.push_back(joined[i]);
            continue;
        }
        if (isIdentifierStart((juce::juce_wchar) c))
        {
            size_t j = i;
            while (j < n && isIdentifierChar((juce::juce_wchar) joined[j]))
                ++j;
            std::u32string word = joined.substr(i, j - i);
            // only the words the checks refuse are kept
            if (word == U"_Pragma" || word == U"asm" || word == U"__asm" || word == U"__asm__")
                words.addIfNotAlreadyThere(
                    juce::String(juce::CharPointer_UTF32((const juce::juce_wchar*) word.c_str())));
            out += word;
            i = j - 1;
            continue;
        }
        // Looks for "##" outside literals and comments; pasting could otherwise form a refused
        // word after this scan, as in as ## m.
        if (c == '#' && at(i + 1) == '#')
            words.addIfNotAlreadyThere("##");
        out.push_back(c);
    }
    return juce::String(juce::CharPointer_UTF32((const juce::juce_wchar*) out.c_str()));
}

struct expander
{
    const jSimpleArchive* provider;
    juce::String error;
    int errorLine = 0;
    int total = 0;

    bool fail(int line, const juce::String& why)
    {
        error = why;
        errorLine = line;
        return false;
    }

    // Appends one file to out and calls itself for each include, so the result is a single text
    // without #include lines. The first failure sets error and errorLine and ends the whole
    // recursion. Conditionals are passed on unevaluated, so an include inside #if 0 is still
    // expanded and must exist.
    bool expand(const juce::String& text, const juce::String& name, int depth, std::string& out)
    {
        // The sum runs over the whole expansion, so a file included twice counts twice.
        total += text.length();
        if (total > maxSourceLength)
            return fail(0, "The program and its includes are larger than 4 MB.");
        juce::StringArray words;
        const auto clean = normalise(text, words);
        for (const char* banned : { "_Pragma", "asm", "__asm", "__asm__", "##" })
            if (words.contains(banned, false))
                return fail(0, "\"" + juce::String(banned) + "\" is not allowed in circuit programs (" + name + ").");
        juce::StringArray lines;
        lines.addLines(clean);
        for (int i = 0; i < lines.size(); ++i)
        {
            const auto trimmed = lines[i].trimStart();
            if (! trimmed.startsWithChar('#'))
            {
                out.append(lines[i].toStdString()).push_back('\n');
                continue;
            }
            const auto rest = trimmed.substring(1).trimStart();
            const auto directive = rest.initialSectionContainingOnly("abcdefghijklmnopqrstuvwxyz_");
            const auto argument = rest.substring(directive.length()).trim();
            if (directive == "pragma" && argument != "once")
                return fail(i + 1, "#pragma is not allowed in circuit programs.");
            if (directive == "import" || directive == "include_next")
                return fail(i + 1, "#" + directive + " is not allowed in circuit programs.");
            if (directive != "include")
            {
                out.append(directive == "pragma" ? std::string() : lines[i].toStdString()).push_back('\n');
                continue;
            }
            // Only a quoted name yields an entry. <stdio.h> or a macro leaves it empty, and
            // isArchiveName refuses an empty name.
            const auto entry = argument.startsWithChar('"') && argument.endsWithChar('"') && argument.length() > 2
                                   ? argument.substring(1, argument.length() - 1)
                                   : juce::String();
            if (! isArchiveName(entry))
                return fail(i + 1, "Only #include \"name\" of an entry of the module archive is allowed: " + argument);
            // The program itself has depth 0, so a chain of eight includes is accepted and a ninth
            // is refused. This also ends a file that includes itself.
            if (depth >= maxIncludeDepth)
                return fail(i + 1, "Includes nest deeper than " + juce::String(maxIncludeDepth) + " levels.");
            juce::MemoryBlock data;
            if (provider == nullptr || ! provider->loadEntryData(entry, data))
                return fail(i + 1, "The include file \"" + entry + "\" is not in the module archive.");
            out.append(("#line 1 \"" + lineName(entry) + "\"\n").toStdString());
            if (! expand(data.toString(), entry, depth + 1, out))
                return false;
            out.append(("\n#line " + juce::String(i + 2) + " \"" + lineName(name) + "\"\n").toStdString());
        }
        return true;
    }
};

void* pageAlignedBlock(size_t size)
{
    // Mapped pages start out zeroed and on a page boundary, which mprotect needs later. The block
    // is readable and writable but not executable, and is given back by munmap with the same size.
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

size_t roundUp(size_t n, size_t step)
{
    // Rounds up to a whole number of steps: 5000 with step 4096 gives 8192, while 8192 stays as it
    // is.
    return (n + step - 1) / step * step;
}

constexpr int childSeconds = 60;
constexpr size_t maxChildOutput = 256 * 1024;

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        // write may take fewer bytes than offered or be interrupted by a signal, so the rest is
        // sent in further rounds.
        const auto n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= (size_t) n;
    }
    return true;
}

// Compiles the program in a child process (tcclibrary.h): true when it compiled there;
// otherwise the child's messages, or why it could not tell, are added to messages.
bool compilesInChildProcess(const std::string& program, std::vector<tccMessage>& messages)
{
    auto fail = [&messages](const juce::String& why) {
        messages.push_back({ true, why, 0 });
        return false;
    };
    // The program goes into a memory file that is complete before the child starts. With a pipe,
    // parent and child could block each other, one writing the source and the other its messages.
    const int input = memfd_create("tarnwick-circuit-program", MFD_CLOEXEC);
    if (input < 0)
        return fail("The compiler could not be started: " + juce::String(std::strerror(errno)) + ".");
    int output[2] = { -1, -1 };
    // The file offset is shared with the child's copy of the descriptor, so it must be back at 0
    // or the child would read nothing. The error text is taken before close, which may change
    // errno.
    if (! writeAll(input, program.data(), program.size()) || lseek(input, 0, SEEK_SET) != 0
        || pipe2(output, O_CLOEXEC) != 0)
    {
        const auto why = juce::String(std::strerror(errno));
        ::close(input);
        return fail("The compiler could not be started: " + why + ".");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The child keeps descriptors 0, 1 and 2 only. The order matters: the copies must be made
    // before their originals are closed.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    char name[] = "tarnwick-compile-check";
    char argument[64];
    std::snprintf(argument, sizeof(argument), "%s", tccCheckArgument);
    char* argv[] = { name, argument, nullptr };
    pid_t pid = -1;
    // Starts this same executable again with tccCheckArgument as its argument. posix_spawn returns
    // the error number itself, so spawned is used for the message instead of errno.
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input);
    ::close(output[1]);
    if (spawned != 0)
    {
        ::close(output[0]);
        return fail("The compiler could not be started: " + juce::String(std::strerror(spawned)) + ".");
    }

    std::string text, ending;
    bool timedOut = false;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + childSeconds * 1000.0;
    for (;;)
    {
        const auto left = deadline - juce::Time::getMillisecondCounterHiRes();
        if (left <= 0)
        {
            timedOut = true;
            break;
        }
        pollfd p { output[0], POLLIN, 0 };
        // Waits about a second at most per round, then looks at the deadline again. The extra
        // millisecond keeps a remainder below 1 from becoming a zero timeout that would spin.
        const int ready = ::poll(&p, 1, (int) juce::jmin(left, 1000.0) + 1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            break;
        if (ready == 0)
            continue;
        char buffer[4096];
        const auto n = ::read(output[0], buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // Beyond the cap the output is still read but not stored, since a full pipe would block
        // the child. The last 64 bytes are kept apart, so the closing line is found after any
        // amount of output; that line must therefore fit in 64 bytes.
        if (text.size() < maxChildOutput)
            text.append(buffer, (size_t) juce::jmin((size_t) n, maxChildOutput - text.size()));
        ending.append(buffer, (size_t) n);   // the last bytes, past the cap too
        if (ending.size() > 64)
            ending.erase(0, ending.size() - 64);
    }
    ::close(output[0]);
    if (timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    pid_t waited = -1;
    // The child is waited for even after it was killed, so that it does not remain as a zombie.
    do
        waited = ::waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    const int waitError = waited < 0 ? errno : 0;
    if (timedOut)
        return fail("The compiler did not finish within " + juce::String(childSeconds) + " seconds.");
    // With SIGCHLD ignored the status is gone (ECHILD): the child's own last line tells.
    const auto compiledLine = std::string(tccCheckCompiledLine);
    const bool saysCompiled =
        ending.size() >= compiledLine.size()
        && ending.compare(ending.size() - compiledLine.size(), compiledLine.size(), compiledLine) == 0;
    // Success needs both signs: the closing line as the very end of the output, and exit status 0
    // or a status that could not be had. The child's output is then dropped, because the
    // compilation in this process reports its warnings again.
    if (saysCompiled && (waited == pid ? WIFEXITED(status) && WEXITSTATUS(status) == 0 : waitError == ECHILD))
        return true;
    if (waited != pid)
        status = 0x100;   // read as exit status 1: the messages decide
    bool anyError = false;
    // Exit status 1 means the output holds compiler messages. If none of them is an error, or the
    // child ended in another way, a general message follows; exit status 0 without the closing
    // line also lands there.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 1)
        for (const auto& line : juce::StringArray::fromLines(juce::String::fromUTF8(text.data(), (int) text.size())))
            if (line.isNotEmpty())
            {
                messages.push_back(parseCompilerMessage(line));
                anyError = anyError || messages.back().isError;
            }
    if (anyError)
        return false;
    if (WIFSIGNALED(status))
        return fail("The compiler ended unexpectedly (signal " + juce::String(WTERMSIG(status)) + ").");
    return fail("The compiler ended unexpectedly (exit status " + juce::String(WEXITSTATUS(status)) + ").");
}

// The linker's own names, and the call stubs of host functions ("sin@plt"), which sit
// between the code and the data.
bool isLinkerSymbol(const char* name)
{
    // Names with "@" are call stubs such as "sin@plt". The array names below are compared as
    // prefixes, so "__init_array_start" counts too.
    if (std::strchr(name, '@') != nullptr)
        return true;
    for (const char* s : { "_etext", "_edata", "_end", "_GLOBAL_OFFSET_TABLE_" })
        if (std::strcmp(name, s) == 0)
            return true;
    for (const char* s : { "__preinit_array", "__init_array", "__fini_array" })
        if (std::strncmp(name, s, std::strlen(s)) == 0)
            return true;
    return false;
}

// Where the program's named data starts, as an offset from where it was relocated: the
// lowest address of a symbol past the end of the code (its functions end at _etext);
// size when there is none, 0 when the end of the code is not known.
size_t dataOffset(const tccLibrary& lib, TCCState* state, const char* at, size_t size)
{
    const auto* codeEnd = static_cast<const char*>(lib.tcc_get_symbol(state, "_etext"));
    // A missing _etext gives a null pointer, which lies below at and so returns 0. The caller then
    // refuses the program, as its code cannot have zero bytes.
    if (codeEnd < at || codeEnd > at + size)
        return 0;
    struct context
    {
        const char *at, *codeEnd;
        size_t size, first;
    } c { at, codeEnd, size, size };
    // The compiler calls back through a plain function pointer, so the lambda captures nothing and
    // gets its values through the context. If the code ends at 0x2f40 and the lowest named datum
    // is at 0x3000, the result is 0x3000.
    lib.tcc_list_symbols(state, &c, [](void* p, const char* name, const void* value) {
        auto& x = *static_cast<context*>(p);
        const auto* v = static_cast<const char*>(value);
        if (v >= x.codeEnd && v < x.at + x.size && ! isLinkerSymbol(name))
            x.first = juce::jmin(x.first, (size_t) (v - x.at));
    });
    return c.first;
}
}   // namespace

void setTccLibrary(const tccLibrary* library)
{
    installedLibrary.store(library);
}
const tccLibrary* getTccLibrary()
{
    return installedLibrary.load();
}

tccMessage parseCompilerMessage(const juce::String& message)
{
    tccMessage m;
    m.isError = message.containsIgnoreCase("error:");
    m.text = message;
    const int first = message.indexOfChar(':');
    if (first < 0)
        return m;
    const auto digits = message.substring(first + 1).initialSectionContainingOnly("0123456789");
    // At most nine digits are accepted, so the number fits in an int.
    if (digits.isEmpty() || digits.length() > 9)
        return m;
    m.line = digits.getIntValue();
    const int second = message.indexOfChar(first + 1, ':');
    m.text = second >= 0 ? message.substring(second + 1).trim() : juce::String();
    return m;
}

tcc_if::tcc_if() = default;

tcc_if::~tcc_if()
{
    release();
}

juce::String tcc_if::prelude() const
{
    return hostPrelude;
}

void tcc_if::addMessage(bool isError, const juce::String& text, int line)
{
    messages.push_back({ isError, text, line });
}

void tcc_if::errorHook(void* self, const char* message)
{
    // The compiler knows only an untyped pointer, which is the this that compile registered with
    // tcc_set_error_func.
    static_cast<tcc_if*>(self)->messages.push_back(parseCompilerMessage(juce::String::fromUTF8(message)));
}

// The order matters: wrapupProgram is code inside the block, so it has to run before the block is
// unmapped. The library must stay installed while a state exists, because tcc_delete is called
// through it. Calling this again with nothing held does no harm.
void tcc_if::release()
{
    if (state != nullptr)
    {
        if (compiled && wrapupProgram != nullptr)
            wrapupProgram();
        getTccLibrary()->tcc_delete(state);
        state = nullptr;
    }
    wrapupProgram = initProgram = nullptr;
    compiled = false;
    if (memory != nullptr)
        munmap(memory, memorySize);
    memory = nullptr;
    memorySize = 0;
    symbolStarts.clear();
}

void* tcc_if::getProgramSymbol(const char* name) const
{
    if (state == nullptr || memory == nullptr)
        return nullptr;
    auto* p = static_cast<char*>(getTccLibrary()->tcc_get_symbol(state, name));
    auto* base = static_cast<char*>(memory);
    // Addresses outside the block count as not found, so a host function or a name that is
    // declared but not defined gives null.
    return p >= base && p < base + memorySize ? p : nullptr;
}

bool tcc_if::checkSymbols()
{
    struct context
    {
        tcc_if* self;
        bool ok = true;
    } ctx { this };
    getTccLibrary()->tcc_list_symbols(state, &ctx, [](void* c, const char* name, const void* value) {
        auto& x = *static_cast<context*>(c);
        const auto* v = static_cast<const char*>(value);
        const auto* base = static_cast<const char*>(x.self->memory);
        // The upper bound is included, so a symbol just past the last byte still belongs to the
        // block. The collected addresses tell readNameList where an array must end.
        if (v >= base && v <= base + x.self->memorySize)
        {
            x.self->symbolStarts.push_back(v);
            return;
        }
        for (const auto& h : hostSymbols)
            if (std::strcmp(h.name, name) == 0 && h.address == value)
                return;
        x.ok = false;
        x.self->addMessage(true,
                           "The program uses \"" + juce::String::fromUTF8(name) + "\", which the host does not offer.");
    });
    // Sorted because readNameList searches the list with upper_bound.
    std::sort(symbolStarts.begin(), symbolStarts.end());
    return ctx.ok;
}

// Appends the names found in a zero-terminated text of the program, so "gain freq" adds two; an
// empty text adds none and succeeds. The array is not cleared here, and names added before a bad
// one remain in it.
bool tcc_if::readNameList(const char* symbol, juce::StringArray& names)
{
    const auto* p = static_cast<const char*>(getProgramSymbol(symbol));
    if (p == nullptr)
        return false;
    // The array ends where the next symbol of the program starts.
    const auto* end = static_cast<const char*>(memory) + memorySize;
    // upper_bound finds the first start strictly after p, so another symbol at the same address
    // does not cut the text to nothing. Without such a bound, a text lacking its zero would be
    // read on into the next datum.
    const auto next = std::upper_bound(symbolStarts.begin(), symbolStarts.end(), p);
    if (next != symbolStarts.end())
        end = *next;
    const size_t room = juce::jmin((size_t) maxNameListLength, (size_t) (end - p));
    const void* nul = std::memchr(p, 0, room);
    if (nul == nullptr)
    {
        addMessage(true, juce::String(symbol) + " is not a text of at most " + juce::String(maxNameListLength - 1)
                             + " characters ending in a zero byte.");
        return false;
    }
    const auto text = juce::String::fromUTF8(p, (int) (static_cast<const char*>(nul) - p));
    for (const auto& name : juce::StringArray::fromTokens(text, " \t\r\n", ""))
    {
        if (name.isEmpty())
            continue;
        bool ok = name.length() <= maxNameLength && isIdentifierStart(name[0]);
        for (auto c : name)
            ok = ok && isIdentifierChar(c);
        if (! ok)
        {
            addMessage(true, juce::String(symbol) + " holds \"" + name.substring(0, maxNameLength)
                                 + "\", which is not a parameter name (letters, digits and _, at most "
                                 + juce::String(maxNameLength) + ").");
            return false;
        }
        names.add(name);
    }
    return true;
}

bool tcc_if::compile(const juce::String& source, const jSimpleArchive* provider)
{
    compiled = false;
    if (source.isEmpty())
        return false;
    const juce::ScopedLock sl(compileLock());
    release();
    messages.clear();

    expander x;
    x.provider = provider;
    // The prelude comes before the #line directive, so the numbers in messages count from the
    // first line of the user's source.
    std::string program = (prelude() + "#line 1 \"program.c\"\n").toStdString();
    if (! x.expand(source, "program.c", 0, program))
    {
        addMessage(true, x.error, x.errorLine);
        return false;
    }

    const auto* lib = loadLibrary();
    if (lib == nullptr)
        return false;
    // A crash or endless run of the compiler on this source happens in the child first, where it
    // costs an error message instead of this process.
    if (! compilesInChildProcess(program, messages))
        return false;

    state = lib->tcc_new();
    if (state == nullptr)
        return false;
    lib->tcc_set_error_func(state, this, &errorHook);
    // Together with the options below, this keeps the compiler from finding system headers or
    // libraries; outside functions must come from added symbols.
    lib->tcc_set_lib_path(state, "/nonexistent");
    lib->tcc_set_options(state, "-nostdlib -nostdinc");
    lib->tcc_set_output_type(state, outputMemory);
    bool ok = lib->tcc_compile_string(state, program.c_str()) == 0;
    if (ok)
    {
        // Symbols have to be added before relocation, which is when references to them are
        // resolved.
        for (const auto& h : hostSymbols)
            lib->tcc_add_symbol(state, h.name, h.address);
        addSymbols();
        // With a null pointer this only returns the number of bytes needed; the second call writes
        // the code.
        const int size = lib->tcc_relocate(state, nullptr);
        ok = size > 0;
        if (ok)
        {
            const auto page = (size_t) sysconf(_SC_PAGESIZE);
            // One page more than the rounded size: 10000 bytes with pages of 4096 give 12288 +
            // 4096 = 16384.
            memorySize = roundUp((size_t) size, page) + page;
            memory = pageAlignedBlock(memorySize);
            tccExecutablePages pages;
            ok = memory != nullptr && lib->relocate_recording(state, memory, &pages) == 0;
            if (ok)
            {
                // The prelude's page-aligned first datum starts the data: the code and the
                // sections before it become read and execute, the rest stays read and write.
                const auto* base = static_cast<const char*>(memory);
                const auto* dataStart = static_cast<const char*>(lib->tcc_get_symbol(state, dataStartSymbol));
                const auto codeBytes = (size_t) (dataStart - base);
                // mprotect works on whole pages, so the split must fall on a page boundary.
                // dataOffset must give the same place, which shows that no named data lies among
                // the pages about to lose write access.
                ok = dataStart > base && dataStart < base + memorySize && codeBytes % page == 0 && ! pages.overflow
                     && dataOffset(*lib, state, base, memorySize) == codeBytes;
                // Each range recorded as executable during relocation must lie between the block's
                // start and the data, or code would be left in pages that cannot run.
                for (int i = 0; i < pages.count; ++i)
                    ok = ok && pages.begin[i] >= reinterpret_cast<uintptr_t>(base)
                         && pages.end[i] <= reinterpret_cast<uintptr_t>(dataStart);
                // After this no page of the block is both writable and executable.
                ok = ok && mprotect(memory, codeBytes, PROT_READ | PROT_EXEC) == 0;
                if (! ok)
                    addMessage(true, "The compiled program could not be laid out with its code apart from its data.");
            }
            // Comes before resolveSymbols and initProgram because readNameList needs the collected
            // addresses, and because no program code should run while a symbol is unaccounted for.
            ok = ok && checkSymbols();
        }
    }
    if (! ok)
    {
        // The program's words are not kept, nor any code that referred to the host.
        const auto kept = messages;
        release();
        messages = kept;
        return false;
    }
    // Set before resolveSymbols, which reports a missing function or a bad name list by setting it
    // back to false.
    compiled = true;
    resolveSymbols();
    if (compiled)
    {
        // Both functions are optional and stay null when the program does not define them.
        // initProgram runs once per compilation, and its pointer is dropped afterwards.
        initProgram = reinterpret_cast<void (*)()>(getProgramSymbol("initProgram"));
        wrapupProgram = reinterpret_cast<void (*)()>(getProgramSymbol("wrapupProgram"));
    }
    if (compiled && initProgram != nullptr)
    {
        initProgram();
        initProgram = nullptr;
    }
    return compiled;
}

juce::String tcc_if::reportText() const
{
    juce::String text = compiled ? "Compilation successful!" : "Compilation failed!";
    if (! messages.empty())
    {
        text << "\n\n";
        for (const auto& m : messages)
            text << (m.isError ? "Error: Line " : "Warning: Line ") << m.line << ": " << m.text << "\n";
    }
    return text;
}

// The position is the meaning: resolveSymbols casts found[0] to found[11] by these indexes, so a
// change of order here must be made there too.
const char* const tcc_circuit::requiredSymbols[12] = { "processMono",
                                                       "processStereo",
                                                       "hookUpInport",
                                                       "hookUpOutport",
                                                       "getParameterDouble",
                                                       "getParameterInt",
                                                       "setParameterDouble",
                                                       "setParameterInt",
                                                       "start",
                                                       "stop",
                                                       "g_pcAllDoubleParameters",
                                                       "g_pcAllIntParameters" };

tcc_circuit::tcc_circuit() : processMono(&hostNothing), processStereo(&hostNothing) {}

juce::String tcc_circuit::prelude() const
{
    // The prototypes make the compiler reject a definition with another signature. They must match
    // the casts in resolveSymbols, since the addresses found there carry no type.
    return tcc_if::prelude()
         + "#define tFLOAT double_huh\n"
           "void processMono(int);\n"
           "void processStereo(int);\n"
           "void hookUpInport(int, const double*);\n"
           "void hookUpOutport(int, double*);\n"
           "double getParameterDouble(int);\n"
           "int getParameterInt(int);\n"
           "void setParameterDouble(int, double);\n"
           "void setParameterInt(int, int);\n"
           "void start(double);\n"
           "void stop(void);\n"
           "extern const char g_pcAllDoubleParameters[];\n"
           "extern const char g_pcAllIntParameters[];\n";
}

void tcc_circuit::resolveSymbols()
{
    void* found[12] {};
    // The loop goes on after a missing name, so one compilation reports all of them.
    for (int i = 0; i < 12; ++i)
    {
        found[i] = getProgramSymbol(requiredSymbols[i]);
        if (found[i] == nullptr)
        {
            const juce::String text = "The required function: " + juce::String(requiredSymbols[i])
                                    + " could not be found in the C-program and it will now be disabled. Please add "
                                      "this function to your program.";
            showAttentionBox(text, {});
            addMessage(true, text);
            compiled = false;
        }
    }
    // The two process functions are replaced as a pair: if either is missing, both become the
    // function that does nothing. The other pointers can be null, so they may be used only when
    // compiled is true.
    if (found[0] == nullptr || found[1] == nullptr)
        processMono = processStereo = &hostNothing;
    else
    {
        processMono = reinterpret_cast<processFunction>(found[0]);
        processStereo = reinterpret_cast<processFunction>(found[1]);
    }
    hookUpInport = reinterpret_cast<void (*)(int, const double*)>(found[2]);
    hookUpOutport = reinterpret_cast<void (*)(int, double*)>(found[3]);
    getParameterDouble = reinterpret_cast<double (*)(int)>(found[4]);
    getParameterInt = reinterpret_cast<int (*)(int)>(found[5]);
    setParameterDouble = reinterpret_cast<void (*)(int, double)>(found[6]);
    setParameterInt = reinterpret_cast<void (*)(int, int)>(found[7]);
    start = reinterpret_cast<void (*)(double)>(found[8]);
    stop = reinterpret_cast<void (*)()>(found[9]);

    parameterNames.clear();
    doubleParameterCount = 0;
    if (found[10] != nullptr && found[11] != nullptr)
    {
        // Both lists go into one array, doubles first. "gain freq" and "mode" give three names and
        // a count of 2, so positions 0 and 1 are doubles and 2 is the first int. A bad first list
        // leaves the second unread.
        const bool ok = readNameList(requiredSymbols[10], parameterNames);
        doubleParameterCount = parameterNames.size();
        if (! ok || ! readNameList(requiredSymbols[11], parameterNames))
            compiled = false;
    }
}
