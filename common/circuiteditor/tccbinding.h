#pragma once
#include <juce_core/juce_core.h>
#include <vector>

class jSimpleArchive;
struct TCCState;

// Circuit programs written in C, compiled in memory with the Tiny C Compiler (Debian's
// static libtcc). The source comes inside module archives, so it is treated as outside
// input: no system headers or libraries, includes only from the module's archive, only
// the host functions listed below, every symbol of the relocated program checked, and the
// published name lists read bounded. Each program is compiled in a child process first (a
// failed compile breaks the compiler's global state); its code is mapped read-and-execute,
// its data read-write, never a page both. Compiled code still runs in this process with the
// user's rights: it is code, not data.

struct tccMessage
{
    bool isError = false;
    juce::String text;
    int line = 0;
};

// Splits one compiler message "<file>:<line>: error: <text>" into a record; a message
// without a line number gets line 0 and its whole text.
tccMessage parseCompilerMessage(const juce::String& message);

// One compiler state and one compilation. Message thread; compilations are exclusive
// process-wide.
class tcc_if
{
public:
    tcc_if();
    virtual ~tcc_if();

    // Compiles, relocates and resolves; includes are entries of the provider (may be null).
    bool compile(const juce::String& source, const jSimpleArchive* provider);
    // "Compilation successful!" or "Compilation failed!", then one line per message.
    juce::String reportText() const;
    const std::vector<tccMessage>& getMessages() const noexcept { return messages; }
    bool isCompiled() const noexcept { return compiled; }
    // Address of a symbol the program itself defines; null otherwise.
    void* getProgramSymbol(const char* name) const;

    tcc_if(const tcc_if&) = delete;
    tcc_if& operator=(const tcc_if&) = delete;

protected:
    virtual void resolveSymbols() {}
    virtual void addSymbols() {}
    // Declarations compiled ahead of the program, so that a definition of another type
    // under a contract name is a compile error.
    virtual juce::String prelude() const;

    void addMessage(bool isError, const juce::String& text, int line = 0);
    // A bounded, NUL-terminated, identifier-only name list of the program; false (with a
    // message) when the array is unterminated or holds anything else.
    bool readNameList(const char* symbol, juce::StringArray& names);

    TCCState* state = nullptr;
    bool compiled = false;

private:
    void release();
    bool checkSymbols();
    static void errorHook(void* self, const char* message);

    std::vector<tccMessage> messages;
    void (*initProgram)() = nullptr;
    void (*wrapupProgram)() = nullptr;
    void* memory = nullptr;
    size_t memorySize = 0;
    std::vector<const char*> symbolStarts;   // sorted addresses of the program's symbols
};

// The contract of a circuit program: twelve entry points and two parameter-name lists.
class tcc_circuit : public tcc_if
{
public:
    using processFunction = void (*)(int);
    static const char* const requiredSymbols[12];

    juce::StringArray parameterNames;   // the double parameters, then the integer ones
    int doubleParameterCount = 0;
    processFunction processMono = nullptr, processStereo = nullptr;
    void (*hookUpInport)(int, const double*) = nullptr;
    void (*hookUpOutport)(int, double*) = nullptr;
    double (*getParameterDouble)(int) = nullptr;
    int (*getParameterInt)(int) = nullptr;
    void (*setParameterDouble)(int, double) = nullptr;
    void (*setParameterInt)(int, int) = nullptr;
    void (*start)(double) = nullptr;
    void (*stop)() = nullptr;

    tcc_circuit();

protected:
    void resolveSymbols() override;
    juce::String prelude() const override;
};
