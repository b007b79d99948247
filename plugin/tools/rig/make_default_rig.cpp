// Writes the default rig into a shared data folder: the amplifier modules and the
// cabinet module (below "modules"), the cabinet and microphone content (below the
// cabinet's content root) and the factory bank (in "presets_packed").
// Usage: tw_make_default_rig <shared data folder>
#include "plugin/tools/rig/rig.h"
#include <iostream>

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: tw_make_default_rig <shared data folder>\n";
        return 2;
    }
    const juce::File shared(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    const auto modules = shared.getChildFile("modules");
    for (const auto& m : rig::ampModules())
        if (! rig::writeModule(modules, m))
            return 1;
    if (! rig::writeModule(modules, rig::cabinetModule()) || ! rig::writeCabinetContent(shared.getChildFile("composite ir"))
        || ! rig::writeFactoryBank(shared.getChildFile("presets_packed"), modules))
        return 1;
    return 0;
}
