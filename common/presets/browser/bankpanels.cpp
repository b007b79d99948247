/*
 * Builds the preset browser's list: a background panel stacks one panel per bank, and a bank panel
 * stacks its header strip, its preset rows and the details of the one unfolded preset. Commands
 * travel upwards through say by name: a bank panel handles those about its own rows and passes
 * others to its parent, which acts on the engine, rebuilds, or asks an outside listener.
 * Rebuilding destroys rows or whole panels, so the async commands post a message and do it later.
 * During a drag the panels share one drop target, which is cleared, offered to each panel, and
 * read again on the drop.
 */
#include "common/presets/browser/presetbrowser.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/archive/fileutil.h"
#include "common/engine/jcEngine.h"

#include <utility>

namespace
{
// Gives the text that the search looks through besides the name. A preset bank carries it in the
// item's own meta data. In other banks it is the bank's description followed by the archive entry
// named after the item, so \"a.wav\" reads \"a.wav.txt\"; without an open archive the result is
// empty.
juce::String descriptionOf(const bankinfo& bank, const presetinfo& item, jSimpleArchive* library)
{
    if (bank.isPresetBank)
        return item.meta["description"].toString();
    if (library == nullptr)
        return {};
    juce::String text;
    if (auto xml = parseBoundedXml(bank.metaXmlText))
        text = xml->getStringAttribute("description");
    return text + library->loadText(item.id + ".txt");
}

// The union of the visible children; the children are moved so that it starts at
// origin. Empty when nothing is visible.
juce::Rectangle<int> gatherChildrenAt(juce::Component& parent, juce::Point<int> origin)
{
    juce::Rectangle<int> u;
    bool any = false;
    for (auto* c : parent.getChildren())
        if (c->isVisible())
        {
            u = any ? u.getUnion(c->getBounds()) : c->getBounds();
            any = true;
        }
    if (! any)
        return {};
    // Hidden children are shifted as well, so the distances between all of them stay the same.
    // With the union at (5, 40) and the origin at (5, 5), each child moves up by 35.
    if (u.getPosition() != origin)
        for (auto* c : parent.getChildren())
            c->setTopLeftPosition(c->getPosition() + origin - u.getPosition());
    return u.withPosition(origin);
}
}   // namespace

// ---------------------------------------------------------------- bankwithpresetspanel

bankwithpresetspanel::bankwithpresetspanel(const bankinfo& b, genericlistener* p, jcEngine* e, jSimpleArchive* a, int w,
                                           bool newBank, bool lo, const juce::String& search, juce::Component* h, bool,
                                           bool profile, genericlistener* outside)
    : bank(b), width(w), parent(p), outsideListener(outside), engine(e), isNewBankPanel(newBank), loadOnly(lo),
      searchText(search), host(h), isProfileLibrary(profile), archive(a)
{
    // The new-bank strip reports straight to the parent, while an ordinary strip reports to this
    // panel, which handles the folding and dragging of its own bank.
    if (isNewBankPanel)
        bankStrip = std::make_unique<newbankstrip>(width, parent, host, archive);
    else
        bankStrip = std::make_unique<bankstrip>(bank, width, this, loadOnly, searchText.isNotEmpty(), host, archive,
                                                holdsCurrentBank());
    // The parent lays its panels out at its own width less 10, and the rows built here have to
    // match: 400 becomes 390.
    width -= 10;
    bankStrip->setBounds(0, 0, width, bankStrip->getHeight());
    addAndMakeVisible(*bankStrip);
    rebuildStrips({});
}

bankwithpresetspanel::~bankwithpresetspanel()
{
    // The details, rows and header hold this panel as their listener, so they are destroyed while
    // it is still whole. The bubble belongs to the shared drop target and would otherwise stay on
    // screen after the panel.
    metaInfo.reset();
    presetStrips.clear();
    bankStrip.reset();
    dismissBubbleMessage(dropTarget().bubble.getComponent());
}

bool bankwithpresetspanel::holdsCurrentBank()
{
    if (engine == nullptr)
        return false;
    if (isProfileLibrary)
    {
        // For a profile library the current item is a file path: its folder name is compared with
        // the bank id, and rebuildStrips uses its file name as the preset id.
        const juce::File current(engine->getEngineValue("pickupprofilefilename").toString());
        return current.getParentDirectory().getFileName().equalsIgnoreCase(bank.getId());
    }
    juce::String bankId, presetId;
    engine->getCurrentPresetUuids(bankId, presetId);
    return bankId.equalsIgnoreCase(bank.getId());
}

// Throws away the rows and the details and creates them again from the store or the archive. The
// row whose id equals editorPresetId opens with its name editor. Rows passed around before this
// call are dangling after it.
void bankwithpresetspanel::rebuildStrips(const juce::String& editorPresetId)
{
    if (isNewBankPanel)
    {
        sizeToChildren();
        return;
    }
    for (auto& s : presetStrips)
        s.reset();
    presetStrips.clear();
    metaInfo.reset();
    // A folded bank has no rows and forgets which preset was unfolded. During a search the rows
    // are built even when the bank is folded, so that hits show.
    if (! bankStrip->isUnfolded() && searchText.isEmpty())
    {
        unfoldedPresetId.clear();
        sizeToChildren();
        return;
    }
    std::vector<presetinfo> items;
    // Declared outside the branch because the search below still reads descriptions from the
    // archive once the names are collected.
    std::unique_ptr<jSimpleArchive> library;
    if (bank.isPresetBank)
        items = browserPresetStore().getPresets(getBankId());
    else if (bank.isPacked)
    {
        library = openResourceArchive(bank.location.getFullPathName(), nullptr);
        if (library != nullptr)
            for (const auto* pattern : { "*.ogg", "*.wav", "*.opus" })
            {
                juce::StringArray names;
                // Items come grouped by pattern, not sorted as one list. The id keeps the full
                // entry name, and the display name stops at the first dot: \"Clean.v2.wav\" is
                // shown as \"Clean\".
                library->findEntries(pattern, names, true);
                for (const auto& n : names)
                    items.push_back({ n, n.upToFirstOccurrenceOf(".", false, false), {}, true, {} });
            }
    }

    int y = bankStrip->getHeight();
    // Takes ownership of a row and puts it at the running y, which then points just below it. The
    // order of the place calls is therefore the order on screen.
    auto place = [&](std::unique_ptr<presetstrip> row) {
        row->setBounds(0, y, width, row->getHeight());
        y += row->getHeight();
        addAndMakeVisible(*row);
        presetStrips.push_back(std::move(row));
    };
    // The row for adding a preset appears only when the full list is shown and editing is allowed.
    if (searchText.isEmpty() && ! loadOnly)
    {
        if (isReadOnlyLocation(bank.location))
            place(std::make_unique<newpresetstrip_read_only>(bank, this, host, archive));
        else
            place(std::make_unique<newpresetstrip>(bank, width, this, host, archive));
    }
    juce::String currentBank, currentPreset;
    if (engine != nullptr)
    {
        if (isProfileLibrary)
        {
            const juce::File f(engine->getEngineValue("pickupprofilefilename").toString());
            currentBank = f.getParentDirectory().getFileName();
            currentPreset = f.getFileName();
        }
        else
            engine->getCurrentPresetUuids(currentBank, currentPreset);
    }
    for (const auto& item : items)
    {
        // The name is tested first, so the description, which may have to be read from the
        // archive, is fetched only for items whose name does not match.
        if (searchText.isNotEmpty() && ! item.getDisplayName().containsIgnoreCase(searchText)
            && ! descriptionOf(bank, item, library.get()).containsIgnoreCase(searchText))
            continue;
        const bool current =
            engine != nullptr && currentBank.equalsIgnoreCase(getBankId()) && currentPreset.equalsIgnoreCase(item.id);
        const bool unfolded = item.id.equalsIgnoreCase(unfoldedPresetId);
        auto row = std::make_unique<presetstrip>(bank, item, width, this, loadOnly, unfolded, host, archive, current);
        // Moving row into place leaves the unique_ptr empty, so the plain pointer is taken
        // beforehand for beginRename.
        auto* raw = row.get();
        place(std::move(row));
        if (item.id.equalsIgnoreCase(editorPresetId) && editorPresetId.isNotEmpty())
            raw->beginRename();
        if (unfolded)
        {
            if (bank.isPresetBank)
                metaInfo = std::make_unique<preset_metainfo_PRESET>(bank, item, width, this, host, archive);
            else
                metaInfo = std::make_unique<preset_metainfo_KYP>(bank, item, width, this, host, archive);
            // The details go directly under their row and push the later rows down. With y at 54
            // and details 100 high, the next row starts at 154.
            metaInfo->setTopLeftPosition(0, y);
            y += metaInfo->getHeight();
            addAndMakeVisible(*metaInfo);
        }
    }
    sizeToChildren();
    // A bank without a hit shrinks to height 0 and takes no room in the parent's stack. The
    // new-preset row is never built during a search, so an empty vector does mean no hit.
    if (searchText.isNotEmpty() && presetStrips.empty())
        setSize(getWidth(), 0);
}

void bankwithpresetspanel::sizeToChildren()
{
    const auto u = gatherChildrenAt(*this, {});
    setSize(juce::jmax(0, u.getWidth()), juce::jmax(0, u.getHeight()));
}

juce::var bankwithpresetspanel::query(const juce::String& name, const juce::var& a, const juce::var& b,
                                      const juce::var& c)
{
    // The parent is known only as a plain listener; one that cannot answer queries, or no parent
    // at all, gives a void result.
    auto* p = dynamic_cast<jControlListener*>(parent);
    if (p == nullptr)
        return {};
    if (name.equalsIgnoreCase("new preset"))
        return p->query("new preset", a.toString(), {}, {});
    return p->query(name, a, b, c);
}

void bankwithpresetspanel::handleCommandMessage(int id)
{
    // The exchange empties the pending id while passing it on, so a later refresh does not open
    // the same name editor again.
    if (id == 1)
        say("refreshstrip", std::exchange(pendingEditorPresetId, {}), {}, {});
}

// Dispatches a command by name, ignoring case, and returns a void value for what it handles
// itself. Names not listed go to the parent unchanged.
juce::var bankwithpresetspanel::say(const juce::String& name, const juce::var& a, const juce::var& b,
                                    const juce::var& c)
{
    auto up = [this](const juce::String& n, const juce::var& x = {}, const juce::var& y = {}, const juce::var& z = {}) {
        if (parent != nullptr)
            parent->say(n, x, y, z);
    };
    if (name.equalsIgnoreCase("refreshfoldupbank"))
    {
        // The rebuild changes this panel's height, so the parent has to stack all the banks again
        // afterwards.
        rebuildStrips({});
        up("unfoldbanks");
    }
    else if (name.equalsIgnoreCase("cancel all editors"))
        up("cancel all editors");
    else if (name.equalsIgnoreCase("refreshstrip async"))
    {
        // A request without an id leaves an earlier one in place, so a general refresh does not
        // cancel a rename that is still waiting.
        if (! a.isVoid() && a.toString().isNotEmpty())
            pendingEditorPresetId = a.toString();
        postCommandMessage(1);
    }
    else if (name.equalsIgnoreCase("refreshstrip"))
    {
        rebuildStrips(a.isVoid() ? juce::String() : a.toString());
        up("unfoldbanks");
    }
    else if (name.equalsIgnoreCase("unfold preset"))
        unfoldedPresetId = a.toString() == unfoldedPresetId ? juce::String() : a.toString();
    else if (name.equalsIgnoreCase("dnd_clear_stuff"))
        setDragSource(true, {});
    else if (name.equalsIgnoreCase("dnd_preset_begin"))
        setDragSource(true, a.toString());
    else if (name.equalsIgnoreCase("dnd_bank_begin"))
        setDragSource(false, a.toString());
    else if (name.equalsIgnoreCase("dnd_preset_drag") || name.equalsIgnoreCase("dnd_bank_drag"))
    {
        dragging = true;
        // The parent compares names exactly, hence the lower case. It answers by sending a hover
        // command to every bank panel, this one included.
        up(name.toLowerCase());
        repaint();
    }
    else if (name.equalsIgnoreCase("dnd_preset_hover"))
        presetHover((int) a, (int) b, (int) c == 1);
    else if (name.equalsIgnoreCase("dnd_bank_hover"))
        bankHover((int) a, (int) b, (int) c == 1);
    else if (name.equalsIgnoreCase("dnd_preset_execute"))
    {
        auto& drop = dropTarget();
        dismissBubbleMessage(drop.bubble.getComponent());
        // The source id must be copied before setDragSource clears it.
        const auto source = dragSourceId, targetBank = drop.targetBankId, targetPreset = drop.targetPresetId;
        const bool copyIt = drop.copy;
        setDragSource(true, {});
        if (drop.dropAllowed)
        {
            // The last argument asks for a move, so it is the opposite of the copy flag. A target
            // preset of \"last\" means that the pointer was over the bank's header.
            browserPresetStore().copyOrMovePreset(getBankId(), source, targetBank, targetPreset, ! copyIt);
            // Both the source and the target bank may show different rows now, so all panels
            // refresh. The second command also removes the hover marks, which setDragSource above
            // cleared in this panel only.
            up("refresh_banks_async");
            up("dnd_banks_clear_stuff");
        }
    }
    else if (name.equalsIgnoreCase("dnd_bank_execute"))
    {
        auto& drop = dropTarget();
        dismissBubbleMessage(drop.bubble.getComponent());
        const auto source = dragSourceId, target = drop.targetBankId;
        setDragSource(false, {});
        // A drop that found no target since the drag began moves nothing.
        if (drop.dropAllowed && target.isNotEmpty())
            browserPresetStore().moveBank(source, target);
        // Rebuilding the banks destroys this very panel, so it may only be posted from here.
        up("recreatebanks async");
    }
    else if (name.equalsIgnoreCase("load preset"))
    {
        // An outside listener takes over the load entirely; the engine is not touched and no strip
        // is refreshed.
        if (outsideListener != nullptr)
            return outsideListener->say(name, a, b, c);
        juce::MouseCursor::showWaitCursor();
        if (engine != nullptr && engine->getPresetManager() != nullptr)
            presetOperations::loadPreset(*engine, *engine->getPresetManager(), a.toString(), b.toString());
        up("refresh_unfolded_strips async");
        juce::MouseCursor::hideWaitCursor();
    }
    else if (name.equalsIgnoreCase("quick compute"))
    {
        up(name, a, b, c);
        up("refresh_unfolded_strips async", a, b);
    }
    else if (parent != nullptr)
        return parent->say(name, a, b, c);
    return {};
}

// Starts a drag from this panel, or ends one when the id is empty. An empty dragSourceId also
// tells the hover methods that the drag began in another panel. The marked area covers the row
// together with its details when that preset is unfolded.
void bankwithpresetspanel::setDragSource(bool isPreset, const juce::String& id)
{
    dragIsPreset = isPreset;
    dragSourceId = id;
    dragSourceArea = {};
    dragging = hoverActive = copy = false;
    if (id.isNotEmpty())
    {
        if (isPreset)
        {
            for (const auto& s : presetStrips)
                if (s->getPresetId() == id)
                    dragSourceArea =
                        dragSourceArea.isEmpty() ? s->getBounds() : dragSourceArea.getUnion(s->getBounds());
            if (metaInfo != nullptr && unfoldedPresetId == id)
                dragSourceArea = dragSourceArea.getUnion(metaInfo->getBounds());
        }
        else if (bankStrip->getBankId() == id)
            dragSourceArea = bankStrip->getBounds();
    }
    repaint();
}

// Registers this panel as the place where a drop would land. beginHover must have run before,
// since the pointer position and copy flag are read from the members it sets. The bubble's y is in
// the top-level component's coordinates: pointer at 140 with offset 20 gives 120.
void bankwithpresetspanel::publish(const juce::String& presetTarget, int bubbleOffset)
{
    auto& drop = dropTarget();
    drop.targetFound = drop.dropAllowed = true;
    auto* top = getTopLevelComponent();
    drop.bubbleY = top->getLocalPoint(this, juce::Point<int>(hoverX, hoverY)).y - bubbleOffset;
    drop.targetBankId = getBankId();
    drop.targetPresetId = presetTarget;
    drop.copy = copy;
}

// Runs for each panel at every drag step, so a panel that the pointer has left drops its highlight
// here. The new-bank panel refuses, and so never becomes a target. On success the previous target
// is wiped before the caller looks for a new one.
bool bankwithpresetspanel::beginHover(int x, int y, bool copyFlag)
{
    hoverX = x;
    hoverY = y;
    if (! getLocalBounds().contains(x, y) || isNewBankPanel)
    {
        hoverActive = false;
        repaint();
        return false;
    }
    hoverActive = true;
    overBankStrip = bankStrip->getBounds().contains(x, y);
    hoverTargetId.clear();
    hoverTargetArea = {};
    copy = copyFlag;
    return true;
}

void bankwithpresetspanel::presetHover(int x, int y, bool copyFlag)
{
    if (! beginHover(x, y, copyFlag))
        return;
    if (! overBankStrip)
    {
        for (const auto& s : presetStrips)
            if (s->getBounds().contains(x, y))
            {
                // The dragged row is no target for itself. A row without an id gets no target
                // either, as publish needs an id to insert at.
                if (s->getPresetId() != dragSourceId)
                {
                    hoverTargetId = s->getPresetId();
                    // Only the upper third is marked, since the line drawn at its top shows the
                    // insertion point: a row 30 high gives a band of 9.
                    hoverTargetArea = s->getBounds().withHeight((int) (s->getHeight() * 0.33));
                    if (hoverTargetId.isNotEmpty())
                        publish(hoverTargetId, 20);
                }
                break;
            }
        repaint();
        return;
    }
    hoverTargetArea = bankStrip->getBounds();
    // Only a preset from another bank can be dropped on the header.
    if (dragSourceId.isEmpty())
        publish("last", 20);
    repaint();
}

void bankwithpresetspanel::bankHover(int x, int y, bool copyFlag)
{
    if (! beginHover(x, y, copyFlag))
        return;
    // A bank can be dropped only on the header of a different bank; over the rows nothing is
    // published.
    if (overBankStrip && dragSourceId.isEmpty())
    {
        hoverTargetArea = bankStrip->getBounds();
        publish("last", 0);
    }
    repaint();
}

void bankwithpresetspanel::paint(juce::Graphics& g)
{
    if (dragSourceArea.getWidth() > 0 && dragSourceArea.getHeight() > 0)
    {
        // While the drag moves, the source gets a slightly stronger fill, 0.084 instead of 0.07,
        // and a thicker but fainter outline.
        g.setColour(juce::Colours::white.withAlpha(0.07f * (dragging ? 1.2f : 1.0f)));
        g.fillRect(dragSourceArea);
        g.setColour(juce::Colours::white.withAlpha(dragging ? 0.5f : 1.0f));
        g.drawRect(dragSourceArea, dragging ? 2 : 1);
    }
    if (! hoverActive)
        return;
    const auto line = juce::Colours::white.withAlpha(0.66f);
    if (! dragIsPreset)
    {
        g.setColour(line);
        g.drawHorizontalLine(hoverTargetArea.getY(), (float) hoverTargetArea.getX(),
                             (float) hoverTargetArea.getRight());
        return;
    }
    if (! overBankStrip && hoverTargetId.isEmpty())
        return;
    auto c = line;
    if (copy)
        c = c.interpolatedWith(findColour(juce::ComboBox::textColourId), 0.25f)
                .withMultipliedAlpha(0.85f)
                .withMultipliedBrightness(1.5f);
    const auto area = hoverTargetArea.toFloat();
    if (overBankStrip)
    {
        g.setGradientFill(juce::ColourGradient(c.withMultipliedAlpha(0.5f), 0, area.getY(),
                                               c.withMultipliedAlpha(0.75f), 0, area.getBottom(), false));
        g.fillRect(area);
        return;
    }
    const float h = area.getHeight();
    // Two gradients fade away from the insertion line, one below and one above it. For an area at
    // y 100 with height 9 the glow runs from 91 to 109, reaching into the row above.
    g.setGradientFill(juce::ColourGradient(c.withMultipliedAlpha(0.5f), 0, area.getY(), c.withAlpha(0.0f), 0,
                                           area.getY() + h, false));
    g.fillRect(area.getX(), area.getY(), area.getWidth(), h);
    g.setGradientFill(juce::ColourGradient(c.withMultipliedAlpha(0.5f), 0, area.getY(), c.withAlpha(0.0f), 0,
                                           area.getY() - h, false));
    g.fillRect(area.getX(), area.getY() - h, area.getWidth(), h);
    g.setColour(line);
    g.drawHorizontalLine(hoverTargetArea.getY(), area.getX(), area.getRight());
}

// ---------------------------------------------------------------- bankbackgroundpanel

bankbackgroundpanel::bankbackgroundpanel(juce::Component* h, jcEngine* e, genericlistener* outside, int w, int vh,
                                         const juce::String& f, const juce::String& p, bool pass)
    : engine(e), outsideListener(outside), host(h), width(w), viewHeight(vh),
      loadOnly(outside != nullptr || f.isNotEmpty()), folder(f), pattern(p), passFlag(pass)
{
}

bankbackgroundpanel::~bankbackgroundpanel()
{
    // The bank panels keep a pointer to this object as their parent, so they go before the members
    // they may still use.
    bankPanels.clear();
}

jSimpleArchive* bankbackgroundpanel::archiveForRows() const
{
    return getGuiArchive();
}

bankwithpresetspanel* bankbackgroundpanel::findPanel(const juce::String& bankId) const
{
    for (const auto& p : bankPanels)
        if (! p->isNewBank() && p->getBankId() == bankId)
            return p.get();
    return nullptr;
}

// Destroys and recreates every bank panel, then opens the name field of the bank given in select
// and scrolls to it. A call that comes from inside a bank panel has to go through \"recreatebanks
// async\".
void bankbackgroundpanel::rebuild(const juce::String& select)
{
    bankPanels.clear();
    std::vector<bankinfo> banks;
    listBanks(banks);
    auto* archive = archiveForRows();
    if (filter.isEmpty() && ! loadOnly)
        bankPanels.push_back(std::make_unique<bankwithpresetspanel>(
            bankinfo(), this, engine, archive, width, true, loadOnly, filter, host, passFlag, false, outsideListener));
    bankwithpresetspanel* selected = nullptr;
    for (const auto& b : banks)
    {
        // Each bank that is not a preset bank is treated as a profile library, which decides how
        // the current item is looked up.
        bankPanels.push_back(std::make_unique<bankwithpresetspanel>(b, this, engine, archive, width, false, loadOnly,
                                                                    filter, host, passFlag, ! b.isPresetBank,
                                                                    outsideListener));
        if (select.isNotEmpty() && b.getId() == select)
        {
            selected = bankPanels.back().get();
            selected->getBankStrip()->startRename();
        }
    }
    for (auto& p : bankPanels)
        addAndMakeVisible(*p);
    layoutBanks();
    if (selected != nullptr && viewport != nullptr)
    {
        const int y = selected->getY(), h = selected->getHeight();
        const auto visible = viewport->getViewArea();
        // Scrolls only when the bank touches or crosses an edge of the view, and puts its top in
        // the middle: at y 600 with a view height of 400 the view starts at 400. layoutBanks must
        // have run, or y would be stale.
        if (y + h >= visible.getBottom() || y <= visible.getY())
            viewport->setViewPosition(0, y - viewHeight / 2);
    }
}

void bankbackgroundpanel::layoutBanks()
{
    int y = 0;
    for (auto& p : bankPanels)
    {
        p->setBounds(5, y, width - 10, p->getHeight());
        y += p->getHeight();
    }
    // Shifting the stack to (5, 5) adds the top margin, and the 10 below covers top and bottom.
    const auto u = gatherChildrenAt(*this, { 5, 5 });
    const int height = u.getHeight() + 10;
    // The content stays at least one pixel taller than the view, so there is always something to
    // scroll: 310 in a view of 400 becomes 401.
    setSize(width, juce::jmax(height, viewHeight + 1));
}

// Walks the live panels and rows, so whatever a closing editor triggers must not rebuild them at
// once; the async commands exist for that.
void bankbackgroundpanel::closeAllEditors()
{
    for (auto& p : bankPanels)
    {
        if (auto* strip = p->getBankStrip(); strip != nullptr && strip->hasRenameField())
            strip->closeRename(true);
        for (const auto& row : p->getPresetStrips())
            if (row->hasNameEditor())
                row->commitRename();
    }
}

juce::var bankbackgroundpanel::query(const juce::String& name, const juce::var& a, const juce::var& b,
                                     const juce::var& c)
{
    if (name == "new preset")
    {
        // Without an engine or preset manager the answer is an empty string, not a void value.
        if (engine == nullptr || engine->getPresetManager() == nullptr)
            return juce::String();
        return presetOperations::savePresetToBank(*engine, *engine->getPresetManager(), a.toString(),
                                                  "Preset with no name", true);
    }
    if (auto* o = dynamic_cast<jControlListener*>(outsideListener))
        return o->query(name, a, b, c);
    return {};
}

void bankbackgroundpanel::handleCommandMessage(int id)
{
    if (id == 1)
        say("recreatebanks", std::exchange(pendingSelect, {}), {}, {});
    else if (id == jpseudomodaldialog::refreshCommand)
        say("refresh_unfolded_strips", std::exchange(pendingRefreshTarget, {}), {}, {});
}

juce::var bankbackgroundpanel::say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c)
{
    // A manager that is not null implies an engine, so the branches below test only the manager
    // before they dereference both.
    auto* manager = engine != nullptr ? engine->getPresetManager() : nullptr;
    if (name == "show preset name")
    {
        if (engine != nullptr)
            engine->getPresetOriginText();
    }
    else if (name == "recreatebanks")
        rebuild(a.isVoid() ? juce::String() : a.toString());
    else if (name == "refresh_unfolded_strips async")
    {
        // The latest request wins here, even with an empty target. The pending selection of
        // \"recreatebanks async\" behaves differently: an empty request leaves it as it was.
        pendingRefreshTarget = a.isVoid() ? juce::String() : a.toString();
        postCommandMessage(jpseudomodaldialog::refreshCommand);
    }
    else if (name == "refresh_unfolded_strips")
    {
        juce::String target = a.isVoid() ? juce::String() : a.toString();
        // An empty target stands for the bank of the engine's current preset.
        if (target.isEmpty() && engine != nullptr)
        {
            juce::String presetId;
            engine->getCurrentPresetUuids(target, presetId);
        }
        for (auto& p : bankPanels)
        {
            if (p->isNewBank())
                continue;
            p->getBankStrip()->setCurrent(target.isNotEmpty() && p->getBankId() == target);
            // Folded banks have no rows to refresh unless a search is on. rebuildStrips is called
            // directly, not through say, so the stack is laid out once at the end and not once per
            // bank.
            if (p->getBankStrip()->isUnfolded() || filter.isNotEmpty())
                p->rebuildStrips({});
        }
        layoutBanks();
    }
    else if (name == "refresh_banks_async")
    {
        for (auto& p : bankPanels)
            p->say("refreshstrip async", {}, {}, {});
    }
    else if (name == "dnd_banks_clear_stuff")
    {
        for (auto& p : bankPanels)
            p->say("dnd_clear_stuff", {}, {}, {});
    }
    else if (name == "unfoldbanks")
        layoutBanks();
    else if (name == "cancel all editors")
        closeAllEditors();
    else if (name == "delete preset")
    {
        if (manager != nullptr)
            presetOperations::deletePresetLocked(*engine, *manager, a.toString(), b.toString());
    }
    else if (name == "export_preset")
    {
        if (manager != nullptr)
            presetOperations::exportPresetsLocked(*engine, *manager, a.toString(), b.toString(), c.toString());
    }
    else if (name == "import_preset")
    {
        if (manager != nullptr)
            presetOperations::importPresetLocked(*engine, *manager, a.toString(), b.toString());
        // A new preset changes only rows, so the panels can stay; an imported bank needs the whole
        // list rebuilt.
        say("refresh_banks_async", {}, {}, {});
    }
    else if (name == "export_bank")
    {
        if (manager != nullptr)
            presetOperations::exportBankLocked(*engine, *manager, a.toString(), b.toString());
    }
    else if (name == "import_bank")
    {
        if (manager != nullptr)
            presetOperations::importBankLocked(*engine, *manager, a.toString());
        say("recreatebanks async", {}, {}, {});
    }
    else if (name == "recreatebanks async")
    {
        if (! a.isVoid() && a.toString().isNotEmpty())
            pendingSelect = a.toString();
        postCommandMessage(1);
    }
    else if (name == "searchfilter")
    {
        filter = a.toString();
        // Panels receive the search text only when they are constructed, so a new filter needs new
        // panels.
        rebuild({});
    }
    else if (name == "dnd_preset_drag")
        dragFeedback(true);
    else if (name == "dnd_bank_drag")
        dragFeedback(false);
    else if (outsideListener != nullptr)
        return outsideListener->say(name, a, b, c);
    return {};
}

// Runs for each drag step. It clears the shared target, lets every panel claim it through publish,
// then shows or hides the bubble according to the outcome.
void bankbackgroundpanel::dragFeedback(bool preset)
{
    const auto where =
        pointerSource
            ? pointerSource()
            : dragPointer { juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt(),
                            juce::ModifierKeys::getCurrentModifiersRealtime().isCtrlDown() };
    const auto pointer = where.screenPosition;
    // Ctrl turns a preset move into a copy; banks are only ever moved.
    const bool copyIt = preset && where.ctrlDown;
    auto& drop = dropTarget();
    // Must come before the loop, or a target from the previous step would remain valid after the
    // pointer has left it.
    drop.targetFound = drop.dropAllowed = false;
    for (auto& p : bankPanels)
    {
        // A null source component means screen coordinates, so each panel gets the pointer in its
        // own space.
        const auto local = p->getLocalPoint(nullptr, pointer);
        p->say(preset ? "dnd_preset_hover" : "dnd_bank_hover", local.x, local.y, copyIt ? 1 : 0);
    }
    if (drop.targetFound)
    {
        const auto text = preset ? (copyIt ? "Copy preset here" : "Move preset here") : "Move bank here";
        auto* top = getTopLevelComponent();
        const int x = preset ? top->getWidth() : pointer.x + 20;
        // A bubble that is still open is updated in place, which avoids creating a new one at
        // every step.
        if (auto* bubble = drop.bubble.getComponent())
            bubble->showText(text, x, drop.bubbleY, 1);
        else
            drop.bubble = showBubbleMessage(text, x, drop.bubbleY, findTopLevelPanel(this), true);
    }
    else
    {
        dismissBubbleMessage(drop.bubble.getComponent());
        drop.bubble = nullptr;
    }
    if (viewport != nullptr)
    {
        const auto inViewport = viewport->getLocalPoint(nullptr, pointer);
        // Scrolling starts within 20 pixels of an edge and moves at most 10 pixels per call, so it
        // goes on only while drag commands keep coming.
        viewport->autoScroll(inViewport.x, inViewport.y, 20, 10);
    }
}

void bankbackgroundpanelPRESETS::listBanks(std::vector<bankinfo>& banks)
{
    banks = browserPresetStore().getBanks();
}

void bankbackgroundpanelKYP::listBanks(std::vector<bankinfo>& banks)
{
    banks.clear();
    const auto dir = juce::File(getSharedFolderPath()).getChildFile(folder);
    // Packed files come before folders in the list, and subfolders are not searched.
    juce::Array<juce::File> candidates = dir.findChildFiles(juce::File::findFiles, false, "*.sa");
    candidates.addArray(dir.findChildFiles(juce::File::findDirectories, false));
    for (const auto& c : candidates)
    {
        auto archive = openResourceArchive(c.getFullPathName(), nullptr);
        // A candidate that does not open, or has no text in meta.xml, is left out, so unrelated
        // files and folders do not show up as banks.
        if (archive == nullptr)
            continue;
        bankinfo b;
        b.location = c;
        b.displayName = c.getFileName();
        b.metaXmlText = archive->loadText("meta.xml");
        b.isPacked = c.existsAsFile();
        if (b.metaXmlText.isNotEmpty())
            banks.push_back(std::move(b));
    }
}
