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
        std::cerr << "usage: tw_skinviewer ARCHIVE SKIN OUTPUT.png [SCALE]\n";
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

    std::unique_ptr<jSimpleArchive> archive;
    if (juce::File(archivePath).isDirectory())
        archive = std::make_unique<jSimpleArchiveDirectory>(archivePath);
    else
        archive = std::make_unique<jSimpleArchive>(archivePath);
    if (! archive->isValid())
    {
        std::cerr << "cannot open the archive " << archivePath << "\n";
        return 1;
    }
    archive->setGuiScale(scale);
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
