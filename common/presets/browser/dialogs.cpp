/*
 * Puts the browser dialog together: a panel with the search field above a scrolling viewport, and
 * in the viewport the list of banks. The base dialog starts empty, and the constructors of the two
 * variants call build() once their own preparations are done. The search field reports straight to
 * the list, which the viewport owns.
 */
#include "common/presets/browser/presetbrowser.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/engine/jcEngine.h"

presetmanager_panel::presetmanager_panel(juce::Component* host, jcEngine* e, genericlistener* outside, int height,
                                         jSimpleArchive* archive)
    : jControlPanel(host, archive), engine(e), outsideListener(outside)
{
    const double s = getArchive() != nullptr ? getArchive()->getGuiScale() : 1.0;
    if (! loadSkinFile("presetmanager_panel.xml"))
        setSize((int) (700 * s), height);
    setLabelColour();
    const int w = getWidth();
    // The width comes from the skin, or is 700 times the scale without one; the height is the
    // caller's.
    setSize(w, height);
    search = std::make_unique<PresetSearchComponent>(archive);
    search->setBounds(5, 5, w - 10, (int) (s * 30.0));
    addAndMakeVisible(*search);
    viewport = std::make_unique<touchScreenViewport>("Presets", false, true);
    viewport->setScrollBarThickness(12);
    // At scale 1 and height 600 the search field is 30 high, so the viewport starts at 60 and gets
    // the remaining 540.
    const int top = search->getHeight() + 30;
    viewport->setBounds(0, top, w, height - top);
    addAndMakeVisible(*viewport);
}

int presetmanager::contentHeightFor(int hostScreenHeight)
{
    // A screen height of 1080 gives 810; one of 500 would give 375 and is raised to 400.
    return juce::jmax(400, (int) (0.75 * hostScreenHeight));
}

presetmanager::presetmanager(juce::Component* h, jcEngine* e, genericlistener* outside, const juce::String& title)
    : jpseudomodaldialog(h, nullptr, nullptr, title), host(h), engine(e), outsideListener(outside)
{
}

presetmanager::~presetmanager()
{
    // Takes the viewport and the list in it along, so bankList must not be used from here on.
    panel.reset();
}

void presetmanager::build(bool kyp, const juce::String& folder, const juce::String& pattern, bool passFlag)
{
    const int height = contentHeightFor(getHostHeight());
    auto* archive = getGuiArchive();
    panel = std::make_unique<presetmanager_panel>(host, engine, outsideListener, height, archive);
    // The list is made 12 narrower than the panel, the thickness of the viewport's scroll bar.
    const int w = panel->getWidth();
    std::unique_ptr<bankbackgroundpanel> list;
    if (kyp)
        list = std::make_unique<bankbackgroundpanelKYP>(host, engine, outsideListener, w - 12, height, folder, pattern,
                                                        passFlag);
    else
        list = std::make_unique<bankbackgroundpanelPRESETS>(host, engine, outsideListener, w - 12, height, folder,
                                                            pattern, false);
    list->rebuild({});
    list->setVisible(true);
    // Noted before release() below, which hands the list to the viewport for deletion. bankList
    // only refers to it.
    bankList = list.get();
    panel->getSearch().setListener(bankList);
    panel->getViewport().setViewedComponent(list.release(), true);
    bankList->setViewport(&panel->getViewport());
    addAndMakeVisible(*panel);
    setContentSize(w, height);
}

presetmanagerPRESETS::presetmanagerPRESETS(juce::Component* h, jcEngine* e, genericlistener* outside)
    : presetmanager(h, e, outside, "Preset Manager")
{
    juce::MouseCursor::showWaitCursor();
    // Before build(), which fills the list of banks from its rebuild().
    browserPresetStore().refresh();
    build(false, {}, {}, false);
    juce::MouseCursor::hideWaitCursor();
}

presetmanagerKYP::presetmanagerKYP(juce::Component* h, jcEngine* e, genericlistener* outside,
                                   const juce::String& folder, const juce::String& pattern, int routing, bool passFlag)
    : presetmanager(h, e, outside, "KYP Browser")
{
    if (outside != nullptr)
    {
        auto* o = dynamic_cast<jControlListener*>(outside);
        const auto v = o != nullptr ? o->query("jControl", "global_streaming_routing", {}, {})
                                    : outside->ask("global_streaming_routing");
        // -1 stands for no answer, and the destructor then leaves the routing alone.
        savedRouting = v.isVoid() ? -1 : (int) v;
        // The old routing has to be read before this. If it was 2 and 5 is asked for, 5 is set
        // here and 2 again on closing. A negative argument changes nothing.
        if (routing >= 0)
            outside->say("jControl", "global_streaming_routing", routing, {});
    }
    build(true, folder, pattern, passFlag);
}

presetmanagerKYP::~presetmanagerKYP()
{
    if (outsideListener != nullptr)
    {
        if (savedRouting >= 0)
            outsideListener->say("jControl", "global_streaming_routing", savedRouting, {});
        // Sent on each closing, with an empty path, whether or not a routing was saved. The
        // outside listener therefore has to outlive the dialog.
        outsideListener->say("jControl", "audition_absolute_path", juce::String(), juce::String());
    }
}
