/*
 * Loads the shipped soft clipper module into a real engine, opens its tweak page in an off-screen
 * host component and works it like a user. The test finds the program circuit's panel, checks its
 * source symbol, pins and drawn pixels, then clicks the symbol and the compile button. Success is
 * read both from the report dialog and from the circuit behind the panel. The steps depend on each
 * other, so fatal assertions guard each pointer before it is used.
 */
#include "common/archive/sharedfolder.h"
#include "common/circuiteditor/programcircuit.h"
#include "common/circuiteditor/schematicworkarea.h"
#include "common/circuiteditor/sourcecodeeditor.h"
#include "common/editor/tweakpage.h"
#include "common/engine/jcEngine.h"
#include "common/engine/mindlessMessageDialog.h"
#include "tests/dialogs/dialogTestSupport.h"
#include "tests/modules/module_fixture.h"

// The C-program module the build ships, on its tweak page: the program's circuit is drawn
// as the source-code symbol, and a click on it opens the source dialog, whose "Compile..."
// makes the module play the program.
TEST(ShippedProgramModule, TweakPageShowsTheSourceSymbolWhoseClickOpensTheSourceDialog)
{
    ASSERT_TRUE(setupResourceArchive()) << "the build's shared data folder";
    archiveFileSource source;
    // Declared before the engine, which is given its address, so that it outlives the engine.
    source.file = juce::File(getSharedFolderPath()).getChildFile("modules/C Soft Clipper.sa");
    ASSERT_TRUE(source.file.existsAsFile()) << source.file.getFullPathName();
    jcEngineConfig cfg;
    cfg.startThreads = false;
    cfg.readOptionsFile = false;
    cfg.createReverb = false;
    jcEngine engine(cfg);
    engine.setSampleRate(48000.0f);
    engine.setMaximumBlockSize(256);
    ASSERT_TRUE(engine.prepareEngine());
    engine.setModuleSource(&source);
    jSimpleArchive archive(source.file.getFullPathName());
    // The module is inserted by the UUID in its own meta.xml, so the test holds no copy of that
    // identifier.
    const auto meta = archive.loadXml("meta.xml");
    ASSERT_NE(meta, nullptr);
    auto* module = engine.insertModule(nullptr, meta->getStringAttribute("UUID"), 0, 1, {}, {}, -1, false, false);
    ASSERT_NE(module, nullptr);

    juce::Component host;
    host.setSize(1000, 800);
    // The page is owned by this test through a raw pointer and is deleted at the end, while the
    // host still exists.
    auto* page = new TweakUI(&host, nullptr, module->getArchive(), module->getCircuits());
    auto* area = dynamic_cast<SchematicWorkarea*>(&page->getWorkArea());
    ASSERT_NE(area, nullptr);
    circuitpanel* panel = nullptr;
    for (const auto& [circuit, p] : area->getPanels())
        if (circuit->getTypeName() == "c_program")
            panel = p;
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->getSchematicError().isEmpty()) << panel->getSchematicError();
    const schematicElement* symbol = nullptr;
    for (const auto& e : panel->getElements())
        if (e.kind == kindSourceCode)
            symbol = &e;
    ASSERT_NE(symbol, nullptr) << "no source-code symbol";
    EXPECT_EQ(symbol->name, "m_cProgramName");
    ASSERT_FALSE(symbol->pictureRect.isEmpty()) << "the symbol's bitmap is missing";
    // its pins carry the connection curves of the module's network
    juce::Point<int> anchor, direction;
    EXPECT_TRUE(panel->pinAnchor("In", anchor, direction));
    EXPECT_TRUE(panel->pinAnchor("Out", anchor, direction));
    // Both calls above write to the same two variables, so this checks the direction of Out, the
    // pin asked for last.
    EXPECT_EQ(direction.x, 25);

    // the bitmap is drawn: dark line art inside the symbol's rectangle
    const auto shot = panel->createComponentSnapshot(panel->getLocalBounds());
    // A fully transparent pixel also has a brightness of 0, so the alpha test is needed to keep an
    // undrawn background from counting as line art.
    int dark = 0;
    const auto r = symbol->pictureRect.toNearestInt();
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            dark += shot.getPixelAt(x, y).getBrightness() < 0.5f && shot.getPixelAt(x, y).getAlpha() > 128 ? 1 : 0;
    EXPECT_GT(dark, 20);

    // a click opens the source dialog of the module's program
    const auto at = symbol->pictureRect.getCentre();
    // Press and release land on the same point, which makes this a click and not a drag.
    panel->mouseDown(mouseAt(*panel, at));
    panel->mouseUp(mouseAt(*panel, at));
    auto dialogs = dialogsOver(host);
    ASSERT_FALSE(dialogs.isEmpty());
    auto* dialog = dynamic_cast<tweak_sourcecode*>(dialogs.getLast());
    ASSERT_NE(dialog, nullptr) << "the click opened no source dialog";
    EXPECT_EQ(dialog->fileLabel.getText(), "Source code file: softclip.c");

    // "Compile..." reports success and the module's circuit now holds the compiled program
    dialog->compileButton.triggerClick();
    // The circuit exists in a float and a double form and the test does not fix which one the
    // engine made, so both casts are tried and at most one succeeds.
    auto* program = dynamic_cast<cprogramcircuit<float>*>(panel->getCircuit());
    auto* programDouble = dynamic_cast<cprogramcircuit<double>*>(panel->getCircuit());
    ASSERT_TRUE(program != nullptr || programDouble != nullptr);
    mindlessMessageDialog* report = nullptr;
    // Polls for the report and gives up after 500 rounds with 10 ms of sleep each, about 5 seconds
    // plus the time spent on messages.
    for (int i = 0; i < 500 && report == nullptr; ++i)
    {
        pumpDialogMessages();
        for (auto* d : dialogsOver(host))
            if (auto* m = dynamic_cast<mindlessMessageDialog*>(d))
                report = m;
        if (report == nullptr)
            juce::Thread::sleep(10);
    }
    ASSERT_NE(report, nullptr) << "no report";
    EXPECT_EQ(report->getText(), "Compilation successful!");
    EXPECT_TRUE(program != nullptr ? program->hasProgram() : programDouble->hasProgram());
    EXPECT_EQ(panel->getCircuit()->getParameterInternalName(0).toString(), "fDrive");

    // Leftover dialogs are removed through their overlays. The page can be in this list too and is
    // skipped, because it is deleted by itself just below.
    for (auto* d : dialogsOver(host))
        if (d != page)
            delete d->getOverlay();
    delete page;
}
