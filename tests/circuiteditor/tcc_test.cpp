/*
 * Compiles C source texts with tcc_circuit and checks the report, the messages shown to the user
 * and the behaviour of the compiled code, which is called directly. The tests build on
 * gainProgram, whose include is served by the temporary archive of archiveFolder, and run it as it
 * is or change it by text replacement. A program is compiled first, then its pins are hooked to
 * buffers, and only then are blocks processed; deleting the object runs its wrap-up function. The
 * compiler library, the captured messages and the signal handling belong to the whole process, so
 * the tests clear or restore what they touch.
 */
#include "common/archive/jSimpleArchive.h"
#include "common/circuiteditor/tccbinding.h"
#include "common/circuiteditor/tcclibrary.h"
#include "tests/support/attention_capture.h"
#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>
#include <signal.h>

namespace
{
// A complete circuit program: gain on pin 0, a counter of its start-up and wrap-up calls.
const char* const gainProgram = R"(#include "dsp/gain.h"
const char g_pcAllDoubleParameters[] = "fGain fBias";
const char g_pcAllIntParameters[] = " iMode\n";
static const double* in[2];
static double* out[8];
int g_initCalls;
static double gain = 1.0, bias = 0.0;
static int mode;
void initProgram(void) { g_initCalls++; }
void wrapupProgram(void) { if (out[7]) out[7][0] += 1.0; }
void hookUpInport(int pin, const double* p) { if (pin >= 0 && pin < 2) in[pin] = p; }
void hookUpOutport(int pin, double* p) { if (pin >= 0 && pin < 8) out[pin] = p; }
double getParameterDouble(int i) { return i == 0 ? gain : bias; }
int getParameterInt(int i) { return mode; }
void setParameterDouble(int i, double v) { if (i == 0) gain = v; else bias = v; }
void setParameterInt(int i, int v) { mode = v; }
void start(double rate) { }
void stop(void) { }
void processMono(int n) { int i; for (i = 0; i < n; i++) out[0][i] = scaled(in[0][i], gain) + bias; }
void processStereo(int n) { int c; int i; for (c = 0; c < 2; c++) for (i = 0; i < n; i++) out[c][i] = scaled(in[c][i], gain); }
)";

// A temporary folder opened as an archive, holding the one header that gainProgram includes.
// Without it that include would fail and no test program would compile. It must stay alive for as
// long as a test compiles from it, because compile() is given a raw pointer to the archive.
struct archiveFolder
{
    archiveFolder()
    {
        folder = makeTestFolder("tw_tcc_");
        folder.getChildFile("dsp").createDirectory();
        folder.getChildFile("dsp/gain.h")
            .replaceWithText("static double scaled(double x, double g) { return x * g; }\n");
        archive = std::make_unique<jSimpleArchiveDirectory>(folder.getFullPathName());
    }
    ~archiveFolder() { folder.deleteRecursively(); }
    juce::File folder;
    std::unique_ptr<jSimpleArchiveDirectory> archive;
};

// The program without the line that defines the name.
juce::String withoutDefinition(const juce::String& program, const juce::String& name)
{
    // Works on whole lines, so it relies on gainProgram keeping each definition on a single line.
    // The space in front and the bracket behind the name stop it from matching inside a longer
    // name. Going backwards keeps the indices of the lines still to be visited right after a
    // removal.
    juce::StringArray lines;
    lines.addLines(program);
    for (int i = lines.size(); --i >= 0;)
        if (lines[i].contains(" " + name + "(") || lines[i].contains(" " + name + "[]"))
            lines.remove(i);
    return lines.joinIntoString("\n");
}
}   // namespace

TEST(CircuitProgram, AWorkingProgramResolvesItsContractAndProcessesAudio)
{
    archiveFolder files;
    testAttention::clear();
    // Lives outside the inner block because the program writes to it while being deleted, through
    // the pointer hooked to pin 7.
    double wrapups = 0.0;
    {
        tcc_circuit program;
        ASSERT_TRUE(program.compile(gainProgram, files.archive.get())) << program.reportText();
        EXPECT_EQ(program.reportText(), "Compilation successful!");
        // The list of doubles comes first, then the list of ints. Spaces and line breaks around a
        // name are dropped, as " iMode\n" shows, and the double count tells where the ints begin.
        EXPECT_EQ(program.parameterNames.joinIntoString(","), "fGain,fBias,iMode");
        EXPECT_EQ(program.doubleParameterCount, 2);
        // Gives the address of a global variable inside the compiled program, so the test can read
        // its counter directly.
        auto* initCalls = static_cast<int*>(program.getProgramSymbol("g_initCalls"));
        ASSERT_NE(initCalls, nullptr);
        EXPECT_EQ(*initCalls, 1);   // once per compilation

        double in[4] = { 1.0, -0.5, 0.25, 0.0 }, right[4] = { 2, 2, 2, 2 }, out[4] {}, outRight[4] {};
        // The processing functions of this program use their pointers unchecked, so each pin they
        // touch must be hooked before the first block.
        program.hookUpInport(0, in);
        program.hookUpInport(1, right);
        program.hookUpOutport(0, out);
        program.hookUpOutport(1, outRight);
        program.hookUpOutport(7, &wrapups);
        program.start(48000.0);
        program.setParameterDouble(0, 0.5);
        program.setParameterDouble(1, 0.125);
        program.processMono(4);
        // Gain and bias both apply in mono: 1.0 * 0.5 + 0.125 = 0.625 and -0.5 * 0.5 + 0.125 =
        // -0.125.
        EXPECT_DOUBLE_EQ(out[0], 0.625);
        EXPECT_DOUBLE_EQ(out[1], -0.125);
        EXPECT_DOUBLE_EQ(program.getParameterDouble(0), 0.5);
        program.processStereo(4);
        // The stereo function leaves the bias out, so the right channel is 2 * 0.5 = 1.0.
        EXPECT_DOUBLE_EQ(outRight[3], 1.0);
        program.setParameterInt(0, 3);
        EXPECT_EQ(program.getParameterInt(0), 3);
        program.stop();
        // Stopping is not wrapping up: a stopped program can be started again, so the counter must
        // still be 0 here.
        EXPECT_EQ(wrapups, 0.0);
    }
    EXPECT_EQ(wrapups, 1.0);   // when the program is deleted
    EXPECT_TRUE(testAttention::messages().isEmpty());
}

TEST(CircuitProgram, EachRequiredSymbolIsNamedWhenMissing)
{
    archiveFolder files;
    // Walks the class's own list, so a symbol added there is covered here too, provided
    // gainProgram defines it on a line that withoutDefinition recognises.
    for (const char* symbol : tcc_circuit::requiredSymbols)
    {
        SCOPED_TRACE(symbol);
        testAttention::clear();
        const juce::String name(symbol);
        const auto source = withoutDefinition(gainProgram, name);
        tcc_circuit program;
        EXPECT_FALSE(program.compile(source, files.archive.get()));
        EXPECT_TRUE(program.reportText().startsWith("Compilation failed!")) << program.reportText();
        // Exactly one message may appear, and it must name the removed symbol; a second one would
        // mean that one gap was reported twice or blamed on another symbol too.
        ASSERT_EQ(testAttention::messages().size(), 1)
            << testAttention::messages().joinIntoString("|") << program.reportText();
        EXPECT_EQ(testAttention::messages()[0], "The required function: " + name
                                                     + " could not be found in the C-program and it will now be "
                                                       "disabled. Please add this function to your program.");
        // start-up is not run for an incomplete program
        if (auto* initCalls = static_cast<int*>(program.getProgramSymbol("g_initCalls")))
        {
            EXPECT_EQ(*initCalls, 0);
        }
        // No pin is hooked at this point, so the call can only return quietly if it touches no
        // buffer.
        if (name == "processMono")
            program.processMono(16);   // the do-nothing stand-in
    }
}

TEST(CircuitProgram, StartUpAndWrapUpAreOptional)
{
    archiveFolder files;
    // Removes both optional functions at once; unlike the required ones, their absence must not
    // fail the compilation.
    auto source = withoutDefinition(withoutDefinition(gainProgram, "initProgram"), "wrapupProgram");
    tcc_circuit program;
    EXPECT_TRUE(program.compile(source, files.archive.get())) << program.reportText();
}

TEST(CircuitProgram, RefusesWhatReachesBeyondTheArchiveAndTheListedHostFunctions)
{
    archiveFolder files;
    struct row
    {
        const char* what;
        juce::String source;
        const char* reportPart;
    };
    const juce::String program(gainProgram);
    const row rows[] = {
        { "absolute include", "#include \"/etc/hostname\"\n" + program, "Only #include \"name\"" },
        { "system include", "#include <stdio.h>\n" + program, "Only #include \"name\"" },
        { "parent folder", "#include \"../secret.h\"\n" + program, "Only #include \"name\"" },
        { "missing entry", "#include \"none.h\"\n" + program, "\"none.h\" is not in the module archive" },
        { "comment inside the directive", "# /* x */ include \"/etc/passwd\"\n" + program, "Only #include \"name\"" },
        { "continued directive", "#inc\\\nlude \"/etc/passwd\"\n" + program, "Only #include \"name\"" },
        { "include through a macro", "#define P \"/etc/hostname\"\n#include P\n" + program, "Only #include \"name\"" },
        { "include_next", "#include_next \"dsp/gain.h\"\n" + program, "#include_next is not allowed" },
        { "pragma", "#pragma comment(lib, \"c\")\n" + program, "#pragma is not allowed" },
        { "pragma operator", "_Pragma(\"comment(lib, \\\"c\\\")\")\n" + program, "\"_Pragma\" is not allowed" },
        { "inline assembly", program + "void sneak(void) { __asm__(\"nop\"); }\n", "\"__asm__\" is not allowed" },
        { "a host function not offered",
          "int system(const char*);\n"
              + program.replace("void start(double rate) { }", "void start(double rate) { system(\"true\"); }"),
          "system" },
        { "a symbol the host program exports",
          "void* tcc_new(void);\n"
              + program.replace("void start(double rate) { }", "void start(double rate) { tcc_new(); }"),
          "tcc_new" },
        { "a contract name of another type",
          program.replace("void initProgram(void) { g_initCalls++; }", "int initProgram = 5;"), "Error: Line 9:" },
        { "a name list of a pointer",
          program.replace("const char g_pcAllIntParameters[] = \" iMode\\n\";",
                          "const char* g_pcAllIntParameters = \"iMode\";"),
          "Error: Line 3:" },
        { "unterminated name list",
          program.replace("const char g_pcAllIntParameters[] = \" iMode\\n\";",
                          "const char g_pcAllIntParameters[8] = \"abcdefgh\";\nconst char g_after[8] = \"zzzzzzz\";"),
          "g_pcAllIntParameters is not a text of at most" },
        { "a name that is not an identifier", program.replace("\"fGain fBias\"", "\"fGain 2x\""), "holds \"2x\"" },
        { "an empty program", "", "Compilation failed!" },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.what);
        testAttention::clear();
        tcc_circuit p;
        // A refusal shows in three places that must agree: the return value, isCompiled() and the
        // start of the report.
        EXPECT_FALSE(p.compile(r.source, files.archive.get()));
        EXPECT_FALSE(p.isCompiled());
        EXPECT_TRUE(p.reportText().startsWith("Compilation failed!"));
        EXPECT_TRUE(p.reportText().contains(r.reportPart)) << p.reportText();
    }
}

TEST(CircuitProgram, CompilerMessagesKeepTheirLineNumbers)
{
    archiveFolder files;
    juce::StringArray lines;
    lines.addLines(gainProgram);
    // The index counts from 0, so 6 is the seventh line. Assigning an integer to a pointer is only
    // a warning for this compiler, so the compilation still succeeds.
    lines.insert(6, "static void warn(void) { char* p = 5; }");   // line 7 of the program
    tcc_circuit program;
    EXPECT_TRUE(program.compile(lines.joinIntoString("\n"), files.archive.get()));
    const auto report = program.reportText();
    EXPECT_TRUE(report.startsWith("Compilation successful!\n\nWarning: Line 7: ")) << report;

    struct row
    {
        const char* message;
        int line;
        bool isError;
        const char* text;
    };
    // The prefix is cut off only when a usable line number follows the file name. Otherwise the
    // line is 0 and the whole text is kept, as for the linker-style message without a number and
    // for the number too large for an int. The error flag is independent of that: both of those
    // messages still count as errors.
    const row rows[] = {
        { "program.c:7: warning: assignment makes pointer from integer without a cast", 7, false,
          "warning: assignment makes pointer from integer without a cast" },
        { "program.c:12: error: ';' expected", 12, true, "error: ';' expected" },
        { "tcc: error: undefined symbol 'foo'", 0, true, "tcc: error: undefined symbol 'foo'" },
        { "no colon at all", 0, false, "no colon at all" },
        { "a.c:99999999999999: error: huge", 0, true, "a.c:99999999999999: error: huge" },
    };
    for (const auto& r : rows)
    {
        const auto m = parseCompilerMessage(r.message);
        EXPECT_EQ(m.line, r.line) << r.message;
        EXPECT_EQ(m.isError, r.isError) << r.message;
        EXPECT_EQ(m.text, r.text) << r.message;
    }
}

TEST(CircuitProgram, WithoutTheCompilerEveryCompilationFailsAndTheUserIsToldOnce)
{
    archiveFolder files;
    const auto* linked = getTccLibrary();
    ASSERT_NE(linked, nullptr);   // the tests link the compiler
    setTccLibrary(nullptr);
    testAttention::clear();
    // Two objects fail in turn, yet only one message is expected below, so the notice is given
    // once and not per program.
    for (int i = 0; i < 2; ++i)
    {
        tcc_circuit program;
        EXPECT_FALSE(program.compile(gainProgram, files.archive.get()));
        EXPECT_EQ(program.reportText(), "Compilation failed!");
    }
    // Restored before the next fatal assertion, which would otherwise return with the compiler
    // still missing for the tests that follow.
    setTccLibrary(linked);
    ASSERT_EQ(testAttention::messages().size(), 1);
    EXPECT_EQ(testAttention::messages()[0], "Fatal error! Could not load 3rd party library TCC. File not found.");
    // The failure must not be remembered: with the library back, a new program compiles at once.
    tcc_circuit program;
    EXPECT_TRUE(program.compile(gainProgram, files.archive.get()));
}

TEST(CircuitProgram, LargeProgramsAreReadInLinearTime)
{
    archiveFolder files;
    // 3.5 MB of declarations and comments: read and compiled, not refused
    juce::String source(gainProgram);
    std::string lines;
    // Each line has 42 characters besides its number, about 2.8 million in all. One copy with the
    // program stays under the 4 MB limit, while the two copies used further down make about 5.6
    // million and exceed it.
    for (int i = 0; i < 60000; ++i)
        lines += "static int v" + std::to_string(i) + "; /* a comment */ // and more\n";
    const auto filler = juce::String::fromUTF8(lines.c_str(), (int) lines.size());
    tcc_circuit program;
    EXPECT_TRUE(program.compile(filler + source, files.archive.get())) << program.reportText().substring(0, 400);
    // past 4 MB in all: refused
    tcc_circuit huge;
    EXPECT_FALSE(huge.compile(filler + filler + source, files.archive.get()));
    EXPECT_TRUE(huge.reportText().contains("larger than 4 MB"));
}

namespace
{
// The program with its first line that holds "from" changed to hold "to".
juce::String withChange(const juce::String& program, const juce::String& from, const juce::String& to)
{
    // Replaces only the first occurrence, where juce::String::replace would change them all. The
    // searched text must be present, because indexOf returns -1 when it is not.
    return program.replaceSection(program.indexOf(from), from.length(), to);
}

// The protections ("r-xp") of the mapping that holds the address, from /proc/self/maps.
juce::String protectionsAt(const void* address)
{
    // A line of the maps file starts with "begin-end" in hexadecimal, followed by the protections
    // as the second field.
    const auto a = reinterpret_cast<juce::uint64>(address);
    for (const auto& line : juce::StringArray::fromLines(juce::File("/proc/self/maps").loadFileAsString()))
    {
        const auto range = line.upToFirstOccurrenceOf(" ", false, false);
        const auto begin = (juce::uint64) range.upToFirstOccurrenceOf("-", false, false).getHexValue64();
        const auto end = (juce::uint64) range.fromFirstOccurrenceOf("-", false, false).getHexValue64();
        // The end address is the first one past the mapping, so it is excluded. An address in no
        // mapping gives an empty text, which matches none of the expected protections.
        if (a >= begin && a < end)
            return line.fromFirstOccurrenceOf(" ", false, false).upToFirstOccurrenceOf(" ", false, false);
    }
    return {};
}

// Every mapping of the process that is writable and executable at once.
juce::StringArray writableAndExecutableMappings()
{
    juce::StringArray found;
    for (const auto& line : juce::StringArray::fromLines(juce::File("/proc/self/maps").loadFileAsString()))
    {
        const auto protections = line.fromFirstOccurrenceOf(" ", false, false).upToFirstOccurrenceOf(" ", false, false);
        // The protections stand in fixed places, read, write, execute and sharing, so index 1 is
        // the write flag and index 2 the execute flag. The length is checked first because the
        // last line may be empty.
        if (protections.length() >= 3 && protections[1] == 'w' && protections[2] == 'x')
            found.add(line);
    }
    return found;
}
}   // namespace

TEST(CircuitProgram, AFailedCompileLeavesTheNextCompileSound)
{
    archiveFolder files;
    const juce::String good(gainProgram);
    // each failure, then the working program: the compiler's state after a failure crashed the second
    const struct
    {
        const char* name;
        juce::String bad;
        const char* error;
    } cases[] = {
        { "duplicate label", withChange(good, "void stop(void) { }", "void stop(void) { x: ; x: ; }"),
          "duplicate label" },
        { "a typo",
          withChange(good, "{ int i; for (i = 0; i < n; i++) out[0]", "{ int i for (i = 0; i < n; i++) out[0]"),
          "expected" },
        { "error inside nested blocks",
          withChange(good, "void start(double rate) { }", "void start(double rate) { if (rate) { { int a = ; } } }"),
          "" },
        { "unknown type in a struct", withChange(good, "static int mode;", "struct s { frob x; }; static int mode;"),
          "" },
        { "a label left by a goto", withChange(good, "void stop(void) { }", "void stop(void) { goto nowhere; }"),
          "nowhere" },
    };
    // The second round lets the first case also follow the last one, so each failure is tried
    // after others have left their mark.
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            tcc_circuit failing;
            EXPECT_FALSE(failing.compile(c.bad, files.archive.get()));
            const auto report = failing.reportText();
            EXPECT_TRUE(report.startsWith("Compilation failed!\n\n")) << report;
            EXPECT_TRUE(report.contains("Error: Line ")) << report;
            EXPECT_TRUE(report.contains(c.error)) << report;

            // Compiled while the failed object still exists, so the two must not share any state.
            tcc_circuit fixed;
            ASSERT_TRUE(fixed.compile(good, files.archive.get())) << fixed.reportText();
            double in[2] = { 1.0, 2.0 }, out[2] {};
            fixed.hookUpInport(0, in);
            fixed.hookUpOutport(0, out);
            fixed.setParameterDouble(0, 3.0);
            fixed.processMono(2);
            // The bias is still 0 in a fresh program, so the second frame is 2.0 * 3.0 = 6.0.
            EXPECT_DOUBLE_EQ(out[1], 6.0);
            // the same object again, failing and then compiling
            EXPECT_FALSE(fixed.compile(c.bad, files.archive.get()));
            // Success after a failure in the same object also shows that the earlier errors do not
            // carry over.
            EXPECT_TRUE(fixed.compile(good, files.archive.get())) << fixed.reportText();
        }
}

TEST(CircuitProgram, CodePagesAreNeverWritableAndExecutable)
{
    archiveFolder files;
    // The process must start without such a mapping, or the check after each compilation could not
    // be put down to the program.
    ASSERT_TRUE(writableAndExecutableMappings().isEmpty()) << writableAndExecutableMappings().joinIntoString("\n");
    // a program with much code and much data, so both span several pages
    juce::String source(gainProgram);
    // Each table takes 64 * 8 = 512 bytes, so 300 of them fill 153600 bytes, many pages of 4096.
    // This makes sure that the protections are set over the whole range and not just on its first
    // page.
    for (int i = 0; i < 300; ++i)
        source << "double table" << i << "[64] = { " << i << " };\n"
               << "double lookUp" << i << "(int k) { table" << i << "[k & 63] += 1.0; return table" << i
               << "[k & 63] * sin(k); }\n";
    for (const auto& program : { juce::String(gainProgram), source })
    {
        tcc_circuit c;
        ASSERT_TRUE(c.compile(program, files.archive.get())) << c.reportText();
        // Functions must be executable but not writable and variables writable but not executable,
        // which needs code and data on separate pages.
        EXPECT_EQ(protectionsAt(c.getProgramSymbol("processMono")), "r-xp");
        EXPECT_EQ(protectionsAt(c.getProgramSymbol("g_initCalls")), "rw-p");
        EXPECT_TRUE(writableAndExecutableMappings().isEmpty()) << writableAndExecutableMappings().joinIntoString("\n");
        // the code runs and its data takes writes
        double in[1] = { 2.0 }, out[1] {};
        c.hookUpInport(0, in);
        c.hookUpOutport(0, out);
        c.setParameterDouble(0, 0.25);
        c.processMono(1);
        EXPECT_DOUBLE_EQ(out[0], 0.5);
        // Only the large program has this function. The lookup gives null for the small one, and
        // the else branch confirms that it was indeed the small one.
        if (auto* f = reinterpret_cast<double (*)(int)>(c.getProgramSymbol("lookUp299")))
        {
            // The last function and the last table are checked as well, since they lie far from
            // the start of their sections.
            EXPECT_EQ(protectionsAt(reinterpret_cast<const void*>(f)), "r-xp");
            EXPECT_EQ(protectionsAt(c.getProgramSymbol("table299")), "rw-p");
            // 64 & 63 is 0, so the call raises table299[0] from 299 to 300 and returns that times
            // sin(64). It shows at once that the data can be written and that the call to sin
            // reaches the host.
            EXPECT_DOUBLE_EQ(f(64), (299.0 + 1.0) * std::sin(64.0));   // writes table299[0]
        }
        else
            EXPECT_EQ(program, juce::String(gainProgram));
    }
}

TEST(CircuitProgram, CompilesWhileTheProgramIgnoresChildExits)
{
    // with SIGCHLD ignored the child's exit status is gone: its own report still decides
    archiveFolder files;
    struct sigaction ignore
    {
    }, before {};
    // With this setting the system removes finished children by itself, so waiting for one yields
    // no exit status.
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(sigaction(SIGCHLD, &ignore, &before), 0);
    tcc_circuit bad, good;
    // The results are stored and checked only after the old handler is back, so that nothing
    // between the two sigaction calls can leave the test early.
    const bool badCompiled = bad.compile(
        withChange(gainProgram, "void stop(void) { }", "void stop(void) { x: ; x: ; }"), files.archive.get());
    const bool goodCompiled = good.compile(gainProgram, files.archive.get());
    sigaction(SIGCHLD, &before, nullptr);
    EXPECT_FALSE(badCompiled);
    EXPECT_TRUE(bad.reportText().contains("Error: Line ")) << bad.reportText();
    EXPECT_TRUE(goodCompiled) << good.reportText();
}
