// Entry point of the scanner program Rorurozov.
#include "common/archive/sharedfolder.h"
#include "common/jlog/jlog.h"
#include "win/qev_plugin_scanner/qev_plugin_scanner.h"
#include <csignal>

int main(int argc, char* argv[])
{
    // A launcher that stopped reading must not kill the scan (and blacklist an
    // innocent plug-in): a failed write is noticed and ends the scan instead.
    std::signal(SIGPIPE, SIG_IGN);
    scanner::takeProtocolOutput();
    int code = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        juce::StringArray args;
        for (int i = 1; i < argc; ++i)
            args.add(juce::String::fromUTF8(argv[i]));
        // The results live in the shared data folder that "sharedfolder.txt" beside
        // the program names; without one, beside the program itself.
        const auto programFolder = jSharedResources::getProgramFolder();
        const jSharedResources shared(programFolder, jRegistryStandIn());
        const auto sharedPath = shared.locateSharedFolder();
        code = scanner::mainWork(args.joinIntoString(" "),
                                 sharedPath.isNotEmpty() ? juce::File(sharedPath) : programFolder);
        jlogShutdown();
    }
    return code;
}
