// Writes the default rig into a shared data folder: the amplifier modules and the
// cabinet module (below "modules"), the cabinet and microphone content (below the
// cabinet's content root) and the factory bank (in "presets_packed").
// Usage: tw_make_default_rig <shared data folder> [--stamp <file>]
// With a stamp the build runs the tool every time: it writes nothing while the stamp lists
// every file of the rig as present and is newer than the tool and than every module
// archive the bank reads; otherwise it writes the rig and then the stamp. Either way it
// then writes the first-start files that are missing (the live preset, the KYP tuning).
#include "common/archive/fileutil.h"
#include "plugin/tools/rig/rig.h"
#include <iostream>

namespace
{
juce::String relative(const juce::File& f, const juce::File& shared)
{
    return f.getRelativePathFrom(shared);
}

bool upToDate(const juce::File& stamp, const juce::File& shared, const juce::File& tool)
{
    if (! stamp.existsAsFile())
        return false;
    const auto made = stamp.getLastModificationTime();
    if (tool.existsAsFile() && tool.getLastModificationTime() > made)
        return false;
    for (const auto& f : shared.getChildFile("modules").findChildFiles(juce::File::findFiles, true))
        if (f.getLastModificationTime() > made)
            return false;
    juce::StringArray listed;
    listed.addLines(stamp.loadFileAsString());
    listed.removeEmptyStrings();
    if (listed.isEmpty())
        return false;
    for (const auto& name : listed)
        if (! shared.getChildFile(name).existsAsFile())
            return false;
    return true;
}
}   // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && ! (argc == 4 && juce::String(argv[2]) == "--stamp"))
    {
        std::cerr << "usage: tw_make_default_rig <shared data folder> [--stamp <file>]\n";
        return 2;
    }
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const juce::File shared(cwd.getChildFile(argv[1]));
    const juce::File stamp = argc == 4 ? cwd.getChildFile(argv[3]) : juce::File();
    const auto tool = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    const auto modules = shared.getChildFile("modules");
    // the program's own settings prefix: Tarnwick's files
    if (stamp != juce::File() && upToDate(stamp, shared, tool))
        return rig::writeStartFiles(shared, modules, "Q6") ? 0 : 1;

    const auto content = shared.getChildFile("composite ir");
    const auto banks = shared.getChildFile("presets_packed");
    juce::StringArray written;
    for (const auto& m : rig::ampModules())
    {
        if (! rig::writeModule(modules, m))
            return 1;
        written.add(relative(modules.getChildFile(m.file), shared));
    }
    const auto cabinet = rig::cabinetModule();
    if (! rig::writeModule(modules, cabinet) || ! rig::writeCabinetContent(content)
        || ! rig::writeFactoryBank(banks, modules))
        return 1;
    written.add(relative(modules.getChildFile(cabinet.file), shared));
    for (const auto& f : content.findChildFiles(juce::File::findFiles, true))
        written.add(relative(f, shared));
    written.add(relative(banks.getChildFile("Factory.sa"), shared));

    if (stamp != juce::File() && ! replaceFileWithText(stamp, written.joinIntoString("\n") + "\n"))
    {
        std::cerr << "cannot write " << stamp.getFullPathName() << "\n";
        return 1;
    }
    return rig::writeStartFiles(shared, modules, "Q6") ? 0 : 1;
}
