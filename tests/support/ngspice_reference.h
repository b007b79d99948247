#pragma once
#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>
#include <complex>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The stock ngspice command-line program in batch mode, as an independent reference for
// the decks the bridge runs.
namespace ngspiceReference
{
// The program on the search path, or an empty file; looked for once, at the first call.
inline const juce::File& programPath()
{
    static const juce::File found = [] {
        for (const auto& folder :
             juce::StringArray::fromTokens(juce::SystemStats::getEnvironmentVariable("PATH", {}), ":", {}))
            if (const auto f =
                    juce::File::isAbsolutePath(folder) ? juce::File(folder).getChildFile("ngspice") : juce::File();
                f.existsAsFile() && f.hasReadAccess())
                return f;
        return juce::File();
    }();
    return found;
}

inline bool available()
{
    return programPath() != juce::File();
}

// Runs "ngspice -b deck.cir" in the folder (its HOME too, so no start-up file is read),
// its standard output into out.txt; no shell between. True when it ran and ended.
inline bool runBatch(const juce::File& dir)
{
    const auto& program = programPath();
    if (program == juce::File())
        return false;
    const std::string folder = dir.getFullPathName().toStdString();
    const std::string out = dir.getChildFile("out.txt").getFullPathName().toStdString();
    const std::string exe = program.getFullPathName().toStdString(), home = "HOME=" + folder;
    std::vector<char*> argv { const_cast<char*>(exe.c_str()), const_cast<char*>("-b"), const_cast<char*>("deck.cir"),
                              nullptr };
    std::vector<std::string> env { home };
    for (char** e = environ; e != nullptr && *e != nullptr; ++e)
        if (std::strncmp(*e, "HOME=", 5) != 0)
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED(status);
}

// Where the program's answer to a deck is kept, when TW_NGSPICE_REFERENCE_CACHE names a folder
// (scripts/test.sh: the same deck on the same program prints the same, so the sanitizer build's
// tests read what the Release build's runs printed); an empty file otherwise.
inline juce::File answerFileFor(const juce::String& deckText)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable("TW_NGSPICE_REFERENCE_CACHE", {});
    const auto& program = programPath();
    if (folder.isEmpty() || ! juce::File::isAbsolutePath(folder) || program == juce::File())
        return {};
    const auto key = program.getFullPathName() + "\n" + juce::String(program.getSize()) + "\n"
                     + juce::String(program.getLastModificationTime().toMilliseconds()) + "\n" + deckText;
    return juce::File(folder).getChildFile(juce::SHA256(key.toUTF8()).toHexString() + ".txt");
}

// Runs the deck's elements and models with the control lines (in a fresh folder, so no
// start-up file is read); returns the printed "name = value" pairs in their order.
inline std::vector<std::pair<std::string, double>> runInOrder(const juce::StringArray& deck,
                                                              const juce::StringArray& control)
{
    std::vector<std::pair<std::string, double>> values;
    // a folder of its own, made atomically: runs on several threads at once must not share one
    std::string pattern = juce::File::getSpecialLocation(juce::File::tempDirectory)
                              .getChildFile("tw_ngspice_ref_XXXXXX")
                              .getFullPathName()
                              .toStdString();
    if (::mkdtemp(pattern.data()) == nullptr)
        return values;
    const juce::File dir(pattern);
    juce::StringArray text;
    text.add(deck[0]);
    for (int i = 1; i < deck.size(); ++i)
    {
        const auto& l = deck[i];
        // the deck's own analyses are left out; models and functions stay
        if (l.startsWithChar('.') && ! (l.startsWithIgnoreCase(".model") || l.startsWithIgnoreCase(".func")
                                        || l.startsWithIgnoreCase(".param") || l.startsWithIgnoreCase(".subckt")
                                        || l.startsWithIgnoreCase(".ends")))
            continue;
        text.add(l);
    }
    text.add(".control");
    text.add("set numdgt=15");
    text.addArray(control);
    text.add(".endc");
    text.add(".end");
    const auto deckText = text.joinIntoString("\n") + "\n";
    dir.getChildFile("deck.cir").replaceWithText(deckText);
    const auto answer = answerFileFor(deckText);
    juce::StringArray lines;
    bool ran = answer.existsAsFile();
    if (ran)
        answer.readLines(lines);
    else if (runBatch(dir))
    {
        ran = true;
        const auto out = dir.getChildFile("out.txt");
        out.readLines(lines);
        if (answer != juce::File() && answer.getParentDirectory().createDirectory())
        {
            // whole or not at all: runs in other processes read the folder meanwhile
            juce::TemporaryFile kept(answer);
            if (out.copyFileTo(kept.getFile()))
                kept.overwriteTargetFileWithTemporary();
        }
    }
    if (ran)
    {
        for (const auto& line : lines)
        {
            const juce::String l = line.trim();
            if (l.contains(" = "))
                values.emplace_back(l.upToFirstOccurrenceOf(" = ", false, false).trim().toStdString(),
                                    l.fromFirstOccurrenceOf(" = ", false, false).trim().getDoubleValue());
        }
    }
    dir.deleteRecursively();
    return values;
}

// The same, the last value printed under each name.
inline std::map<std::string, double> run(const juce::StringArray& deck, const juce::StringArray& control)
{
    std::map<std::string, double> values;
    for (const auto& [name, value] : runInOrder(deck, control))
        values[name] = value;
    return values;
}

// The DC value of a node with the named voltage source set to each of the values in turn.
inline std::vector<double> dcValues(const juce::StringArray& deck, const juce::String& source, const juce::String& node,
                                    const std::vector<double>& settings)
{
    juce::StringArray control;
    for (double v : settings)
    {
        control.add("alter " + source.toLowerCase() + " dc = " + juce::String(v, 12));
        control.add("op");
        control.add("print v(" + node.toLowerCase() + ")");
    }
    const std::string wanted = ("v(" + node.toLowerCase() + ")").toStdString();
    std::vector<double> out;
    for (const auto& [name, value] : runInOrder(deck, control))
        if (name == wanted)
            out.push_back(value);
    return out.size() == settings.size() ? out : std::vector<double> {};
}

// AC responses V(out) of a deck whose driving source has AC 1, at each frequency; an
// empty list when the program gave no answer.
inline std::vector<std::complex<double>> acResponses(const juce::StringArray& deck, const juce::String& outNode,
                                                     const std::vector<double>& hz)
{
    juce::StringArray control;
    for (size_t i = 0; i < hz.size(); ++i)
    {
        const juce::String k(static_cast<int>(i));
        control.add("ac lin 1 " + juce::String(hz[i], 6) + " " + juce::String(hz[i], 6));
        control.add("let re" + k + " = real(v(" + outNode.toLowerCase() + "))");
        control.add("let im" + k + " = imag(v(" + outNode.toLowerCase() + "))");
        control.add("print re" + k + " im" + k);
    }
    const auto values = run(deck, control);
    std::vector<std::complex<double>> out;
    for (size_t i = 0; i < hz.size(); ++i)
    {
        const auto re = values.find("re" + std::to_string(i)), im = values.find("im" + std::to_string(i));
        if (re == values.end() || im == values.end())
            return {};
        out.emplace_back(re->second, im->second);
    }
    return out;
}
} // namespace ngspiceReference
