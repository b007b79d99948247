// tw_skinviewer ARCHIVE SKIN OUTPUT.png [SCALE]
// Builds the control panel of a skin XML from a resource archive (a ".sa" file or
// a folder) at a GUI scale (1 to 4, default 1) and writes what it draws as a PNG.
// Prints the controls that were created, one per line.
#include "common/archive/guiscale.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/ui/controls/controls.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::cerr << "usage: tw_skinviewer ARCHIVE SKIN OUTPUT.png [SCALE [FALLBACK...]]\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::String archivePath = juce::CharPointer_UTF8(argv[1]);
    const juce::String skin = juce::CharPointer_UTF8(argv[2]);
    const juce::String output = juce::CharPointer_UTF8(argv[3]);
    const double scale = argc > 4 ? juce::String(argv[4]).getDoubleValue() : 1.0;
    if (scale < 1.0 || scale > 4.0)
    {
        std::cerr << "the scale must lie between 1 and 4\n";
        return 2;
    }

    // The skin's archive, then the archives behind it (a module's skin reads the GUI archives).
    std::vector<std::unique_ptr<jSimpleArchive>> chain;
    for (int i = 1; i < argc; i = i == 1 ? 5 : i + 1)
    {
        const juce::String path = juce::CharPointer_UTF8(argv[i]);
        if (juce::File(path).isDirectory())
            chain.push_back(std::make_unique<jSimpleArchiveDirectory>(path));
        else
            chain.push_back(std::make_unique<jSimpleArchive>(path));
        if (! chain.back()->isValid())
        {
            std::cerr << "cannot open the archive " << path << "\n";
            return 1;
        }
        chain.back()->setGuiScale(scale);
        if (chain.size() > 1)
            jSimpleArchive::appendFallbackArchive(chain.front().get(), chain.back().get(), false);
    }
    auto& archive = chain.front();
    auto root = archive->loadXml(skin);
    if (root == nullptr || ! root->hasTagName("jControlPanel"))
    {
        std::cerr << "no skin named " << skin << " (or its root is not jControlPanel)\n";
        return 1;
    }

    // A command-line tool: notices (a missing typeface, say) go to the error output.
    setNotificationShower(
        [](juce::Component*, jSimpleArchive*, const juce::String& text) { std::cerr << "notice: " << text << "\n"; });
    juce::Component host;
    setGuiScaling(&host, scale);
    jControlPanel panel(&host, archive.get());
    host.addAndMakeVisible(panel);
    panel.buildFromElement(*root, {}, {}, {});
    if (panel.getWidth() < 1 || panel.getHeight() < 1)
    {
        std::cerr << "the skin has no size and no controls\n";
        return 1;
    }
    host.setSize(panel.getWidth(), panel.getHeight());
    for (auto* c : panel.getControls())
        std::cout << c->getAttributes().className << " " << c->getMapName(0) << " " << c->getBounds().toString()
                  << "\n";
    const auto image = panel.createComponentSnapshot(panel.getLocalBounds(), true, 1.0f);
    if (! saveImageToFile(image, output))
    {
        std::cerr << "cannot write " << output << "\n";
        return 1;
    }
    return 0;
}
