/*
 * Builds a searchable list of catalogue modules and closes with a message about the one picked.
 * loadModules() creates one moduleunit per listed catalogue entry, and filterModules() lays the
 * same units out again for each search text or fold change, so images are loaded only once.
 * entries owns the units, while headers and the list hold them as children, which is why headers
 * must be cleared before entries. A press travels from moduleunit::touchDown() through
 * moduleunitcallback to modulePicked(), which chooses the closing message from the target set
 * beforehand.
 */
#include "common/editor/modulepicker.h"
#include "common/archive/fileutil.h"
#include "common/archive/guiscale.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"

// ---- moduleunit

moduleunit::moduleunit(moduleunitcallback* cb, jSimpleArchive* moduleArchive, jSimpleArchive* dialogArchive,
                       const juce::String& n, int k)
    : callback(cb), archive(moduleArchive), kind(k), name(n)
{
    u = dialogArchive != nullptr ? (float) dialogArchive->getGuiScale() : 1.0f;
    if (archive != nullptr)
    {
        if (auto meta = parseBoundedXml(archive->loadText("meta.xml")); meta != nullptr && meta->hasTagName("module"))
            description = meta->getStringAttribute("description");
        if (kind == 0)
            thumbnail = trimTransparentBorders(archive->loadImage("pedal_thumb.png", false, 1.0f), 0.1f);
        else
            thumbnail = archive->loadImage("rack_thumb.png", false, 1.0f);
        // A missing image, or one at most a pixel wide, falls back to the micro thumbnail. If that
        // is no larger than 1 by 1 either, the image is cleared, so the other methods need only
        // test isValid().
        if (! thumbnail.isValid() || thumbnail.getWidth() <= 1)
            thumbnail = archive->loadImage("select_micro_thumb.png", false, 1.0f);
        if (thumbnail.isValid() && thumbnail.getWidth() <= 1 && thumbnail.getHeight() <= 1)
            thumbnail = {};
    }
    setTooltip(name);
}

// Defined here because the header only forward-declares jSimpleArchive, and the unique_ptr needs
// the full type to delete it.
moduleunit::~moduleunit() = default;

// Units without an image get a low text-only row, and stomps with one a fixed height. Other kinds
// follow the image, drawn 40% of the row wide: a 500 by 200 image in a 626 wide row gives 200 *
// 626 * 0.4 / 500 = 100, and at scale 1 anything under 75 becomes 75. The first return also keeps
// a null image's zero width out of the division.
int moduleunit::preferredHeight(int width) const
{
    if (! thumbnail.isValid())
        return (int) (u * 42.0f);
    if (kind == 0)
        return (int) (u * 100.0f);
    return (int) juce::jmax(u * 75.0f,
                            (float) thumbnail.getHeight() * (float) width * 0.4f / (float) thumbnail.getWidth());
}

void moduleunit::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int a = (int) (w * 0.4);
    g.fillAll(juce::Colour(hover ? 0xFF000000u : 0xFF111111u));
    const int textX = a + 14, textW = juce::jmax(0, w - a - 28);
    const int nameH = juce::jmin(h, (int) (h * 0.3));
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(u * 17.0f, juce::Font::bold));
    g.drawFittedText(name, textX, 0, textW, nameH, juce::Justification::centredLeft, 1, 1.0f);
    g.setColour(juce::Colours::white.withMultipliedAlpha(0.75f));
    g.setFont(juce::Font(u * 14.0f).withHorizontalScale(0.9f));
    g.drawFittedText(description, textX, nameH, textW, h - nameH, juce::Justification::topLeft, 3, 1.0f);
    if (hover)
    {
        g.setColour(findColour(0x1005400).withMultipliedAlpha(0.75f));
        g.drawRect(getLocalBounds(), 1);
    }
    else
    {
        g.setColour(juce::LookAndFeel_V4().findColour(0x1000281).withMultipliedAlpha(0.25f));
        g.fillRect(0, 0, w, 1);
        g.fillRect(0, h - 1, w, 1);
    }
    if (! thumbnail.isValid())
        return;
    auto column = juce::Rectangle<float>(0, 0, (float) juce::jmin(w, a), (float) h);
    // The rack inset follows the image's proportions so that the column keeps them: at scale 1 a
    // 250 by 100 column with a 500 by 200 image loses 20 on each side and 8 at top and bottom,
    // leaving 210 by 84.
    if (kind == 0)
        column = column.reduced((float) (int) (u * 5.0f));
    else
        column = column.reduced((float) (int) (u * 20.0f),
                                u * 20.0f * (float) thumbnail.getHeight() / (float) thumbnail.getWidth());
    if (column.getWidth() > 0 && column.getHeight() > 0)
        g.drawImage(thumbnail, column, juce::RectanglePlacement::centred);
}

void moduleunit::mouseEnter(const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void moduleunit::mouseExit(const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void moduleunit::touchDown(const juce::MouseEvent&)
{
    if (callback != nullptr)
        callback->modulePicked(name, archive != nullptr ? archive->getPath() : juce::String());
}

// ---- search field

ModuleSearchTextEditor::EditorLookAndFeel::EditorLookAndFeel(jSimpleArchive* archive)
{
    if (archive == nullptr)
        return;
    if (auto svg = parseBoundedXml(archive->loadText("ImageButton/ImageButton_SearchIcon.svg"));
        svg != nullptr && svg->hasTagName("svg"))
    {
        // The icon turns from black to grey because the field behind it is filled black. Without
        // an archive or a usable SVG, icon stays null and only the pill is drawn.
        icon = juce::Drawable::createFromSVG(*svg);
        if (icon != nullptr)
            icon->replaceColour(juce::Colour(0xFF000000u), juce::Colour(0xFF808080u));
    }
}

void ModuleSearchTextEditor::EditorLookAndFeel::fillTextEditorBackground(juce::Graphics& g, int w, int h,
                                                                         juce::TextEditor&)
{
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(0, 0, (float) w, (float) h, (float) h / 2.0f);
    if (icon == nullptr)
        return;
    // The icon is half the field's height and centred in the left tenth of its width: at 320 by 29
    // the box is 14.5 wide and starts at x = 8.75.
    const float side = (float) h / 2.0f;
    const juce::Rectangle<float> box((0.1f * (float) w - side) / 2.0f, (float) h / 4.0f, side, side);
    icon->drawWithin(g, box, juce::RectanglePlacement::centred, 1.0f);
}

ModuleSearchTextEditor::ModuleSearchTextEditor(jSimpleArchive* archive) : juce::TextEditor({}, 0), lookAndFeel(archive)
{
    const float s = archive != nullptr ? (float) archive->getGuiScale() : 1.0f;
    setTextToShowWhenEmpty("Search", juce::Colour(0xFFB7B7B7u));
    setFont(juce::Font(s * 14.0f));
    setIndents((int) (s * 26.0f), (int) (s * 6.5f));
    lookAndFeel.setColour(juce::TextEditor::textColourId, juce::Colour(0xFF08D8B0u));
    lookAndFeel.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    lookAndFeel.setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    lookAndFeel.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    setInputRestrictions(maximumLength);
    clear.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    if (archive != nullptr)
    {
        auto image = [archive](const char* n) {
            auto d = std::make_unique<juce::DrawableImage>();
            d->setImage(archive->loadImage(n, false, 1.0f));
            return d;
        };
        const auto normal = image("ImageButton/ImageButton_Cancel.png");
        const auto over = image("ImageButton/ImageButton_Cancel_Hover.png");
        const auto down = image("ImageButton/ImageButton_Cancel_Focused.png");
        // The button makes its own copies of the drawables, so the three local ones may go at the
        // end of this block. The disabled states reuse the normal image.
        clear.setImages(normal.get(), over.get(), down.get(), normal.get(), normal.get(), over.get(), down.get(),
                        normal.get());
    }
    addAndMakeVisible(clear);
    // Passing true sends the change notification, so clearing the text also refills the list
    // through onTextChange.
    clear.onClick = [this] { setText({}, true); };
    setLookAndFeel(&lookAndFeel);
}

ModuleSearchTextEditor::~ModuleSearchTextEditor()
{
    // The look-and-feel is a member and is destroyed before the TextEditor base, so it must be
    // detached first.
    setLookAndFeel(nullptr);
}

void ModuleSearchTextEditor::resized()
{
    juce::TextEditor::resized();
    // The cross is half the field's height but at least 12, centred in the right tenth. At 320 by
    // 29 it is 14 wide and strip is 32, so x = 288 + (32 - 14) / 2 = 297. A width of zero leaves
    // no strip and takes the other branch.
    int c = getHeight() / 2;
    if (c < 13)
        c = 12;
    const int w = getWidth();
    const int ninety = (int) (w * 0.9);
    const int strip = w - ninety;
    const int x = strip > 0 ? ninety + (strip - c) / 2 : ninety - c / 2;
    clear.setBounds(x, (getHeight() - c) / 2, c, c);
}

ModuleSearchComponent::ModuleSearchComponent(jSimpleArchive* archive, std::function<void(const juce::String&)> onChange)
    : editor(archive)
{
    addAndMakeVisible(editor);
    editor.setFont(juce::Font((archive != nullptr ? (float) archive->getGuiScale() : 1.0f) * 14.0f));
    editor.onTextChange = [this, onChange] {
        if (onChange)
            onChange(editor.getText());
    };
}

void ModuleSearchComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    // The pill takes the middle half of the width: 638 by 39 gives margins of 159 and 5 and an
    // editor of 320 by 29.
    const int dx = (int) (w * 0.25), dy = (int) (h * 0.15);
    editor.setBounds(dx, dy, juce::jmax(0, w - 2 * dx), juce::jmax(0, h - 2 * dy));
}

// ---- group header

void TypeSeparator::ButtonLAF::drawToggleButton(juce::Graphics& g, juce::ToggleButton& b, bool highlighted, bool down)
{
    auto colour = findColour(0x1000281);
    if (! highlighted && ! down)
        colour = colour.darker(0.4f);
    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    juce::Path p;
    if (b.getToggleState())
    {
        const float top = h * 0.2f, bottom = h * 0.8f;
        p.startNewSubPath(0, top);
        p.lineTo(w / 2, bottom);
        p.lineTo(w, top);
    }
    else
    {
        const float left = w * 0.2f, right = w * 0.8f;
        p.startNewSubPath(left, 0);
        p.lineTo(right, h / 2);
        p.lineTo(left, h);
    }
    g.setColour(colour);
    g.strokePath(p, juce::PathStrokeType(2.0f * (float) getGuiScaling(&b), juce::PathStrokeType::curved,
                                         juce::PathStrokeType::rounded));
}

TypeSeparator::TypeSeparator(const juce::String& n) : name(n)
{
    fold.setLookAndFeel(&buttonLook);
    fold.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    // The type name doubles as the key under which buttonClicked() saves the fold state.
    fold.setComponentID(n);
    addAndMakeVisible(fold);
}

TypeSeparator::~TypeSeparator()
{
    fold.setLookAndFeel(nullptr);
    // The units belong to the picker's entries and live on after the header, so they are only
    // taken out. The pointers are still used here, so the units must not be deleted first.
    for (auto* unit : units)
        removeChildComponent(unit);
}

int TypeSeparator::preferredHeight() const
{
    const int strip = (int) (getGuiScaling(const_cast<TypeSeparator*>(this)) * 30.0);
    int h = strip;
    if (fold.getToggleState())
        for (auto* unit : units)
            h += unit->getHeight();
    return h;
}

void TypeSeparator::resized()
{
    const int d = (int) (getGuiScaling(this) * 30.0);
    const int strip = juce::jmin(getHeight(), d);
    const int e = (int) (d * 0.35);
    const int side = juce::jmax(0, juce::jmin(strip, d) - 2 * e);
    fold.setBounds(e, e, side, side);
    int y = strip;
    // Heights come from the units themselves and are cut to the space left, so the header must be
    // given the strip plus the full height of its units. Folding takes the units out of the
    // header, which shownUnits() relies on.
    for (auto* unit : units)
    {
        if (fold.getToggleState())
        {
            addAndMakeVisible(unit);
            const int h = juce::jmin(unit->getHeight(), juce::jmax(0, getHeight() - y));
            unit->setBounds(0, y, getWidth(), h);
            y += h;
        }
        else
            removeChildComponent(unit);
    }
}

void TypeSeparator::paint(juce::Graphics& g)
{
    const double s = getGuiScaling(this);
    g.fillAll(juce::Colour(0xFF232227u));
    g.setColour(getLookAndFeel().findColour(0x1000281));
    g.setFont(juce::Font((float) (s * 16.0), juce::Font::bold));
    const int x = (int) (getWidth() * 0.05);
    g.drawFittedText(name, x, 0, juce::jmax(0, getWidth() - x), juce::jmin(getHeight(), (int) (s * 30.0)),
                     juce::Justification::centredLeft, 1);
}

// ---- picker

juce::File moduleselect::collapsedStateFile(const juce::String& folder)
{
    return juce::File(folder).getChildFile("pedal_type_collapsed_info.settings");
}

bool moduleselect::matches(const juce::String& text, const juce::String& name, const juce::String& description)
{
    // An empty text matches everything, so clearing the search brings back the full list.
    return text.isEmpty() || name.containsIgnoreCase(text) || description.containsIgnoreCase(text);
}

moduleselect::moduleselect(juce::Component* host, genericlistener* listener, jSimpleArchive* archive, int k,
                           bool direct, int replace)
    : jpseudomodaldialog(host, listener, archive, "Module select"), kind(k), insertDirectly(direct),
      replaceIndex(replace)
{
    scale = archive != nullptr ? (float) archive->getGuiScale() : 1.0f;
    const auto folder = getSharedFolderPath();
    // Without a shared folder, settings stays null: groups are then laid out open and no fold
    // state is saved.
    if (folder.isNotEmpty())
    {
        juce::PropertiesFile::Options o;
        o.applicationName = "pedal_type_collapsed_info";
        o.filenameSuffix = "settings";
        o.storageFormat = juce::PropertiesFile::storeAsXML;
        settings = std::make_unique<juce::PropertiesFile>(collapsedStateFile(folder), o);
    }
    // Runs last because it reads scale and, through filterModules(), settings.
    loadModules();
}

moduleselect::~moduleselect()
{
    // Headers touch their units when destroyed, so they go before entries. The viewport owns list
    // and deletes it.
    headers.clear();
    entries.clear();
    viewport.reset();
    search.reset();
    settings.reset();
}

// Changes only what modulePicked() will send, so an existing picker can serve another slot without
// loading its modules again.
void moduleselect::setTarget(int replace, bool direct)
{
    replaceIndex = replace;
    insertDirectly = direct;
}

void moduleselect::loadModules()
{
    headers.clear();
    entries.clear();
    const int W = contentWidth();
    search = std::make_unique<ModuleSearchComponent>(getArchive(),
                                                     [this](const juce::String& text) { filterModules(text); });
    search->setBounds(0, 0, W - 12, (int) (scale * 39.5f));
    addAndMakeVisible(*search);
    auto owned = std::make_unique<coloredComponent>(juce::Colour(0xFF000000u));
    // list is a plain pointer kept for access; ownership passes to the viewport at
    // setViewedComponent() below.
    list = owned.get();
    list->setVisible(true);
    for (int i = 0;; ++i)
    {
        const auto* e = moduleCatalogue::getByIndex(i);
        if (e == nullptr)
            break;
        if (e->name.containsIgnoreCase("[1]") || e->name.containsIgnoreCase("[2]")
            || e->name.containsIgnoreCase("[no modulepicker]") || e->archivePath.isEmpty() || e->name.isEmpty())
            continue;
        auto unit = std::make_unique<moduleunit>(this, new jSimpleArchive(e->archivePath), getArchive(), e->name, kind);
        // Later layouts read this height back from the unit, so it must be set before
        // filterModules() runs.
        unit->setSize(W - 24, unit->preferredHeight(W - 24));
        // The search looks in this catalogue description, while the unit paints the one from its
        // meta.xml, so the two can differ.
        entries.push_back({ std::move(unit), e->name, e->description, e->type, e->categories });
    }
    static const char* titles[] = { "Select a pedal", "Select an amp, cabinet or utility", "Select a studio effect" };
    categoryList = kind == 0   ? juce::StringArray { "Pedals" }
                   : kind == 1 ? juce::StringArray { "Speakers", "Amps" }
                               : juce::StringArray { "Effects" };
    setTitle(titles[juce::jlimit(0, 2, kind)]);
    viewport = std::make_unique<touchScreenViewport>("Modules", false, true);
    viewport->setScrollBarsShown(true, false, false, false);
    viewport->setViewedComponent(owned.release(), true);
    viewport->setScrollBarThickness(12);
    viewport->setBounds(1, search->getHeight(), W - 12, 100);
    addAndMakeVisible(*viewport);
    setVisible(true);
    fitToChildren(true, false);
    filterModules({});
}

void moduleselect::filterModules(const juce::String& text)
{
    // This detaches the old headers and units without deleting them. The headers are deleted next,
    // while the units live on in entries.
    list->removeAllChildren();
    headers.clear();
    std::map<juce::String, std::vector<entry*>> groups;   // ordered by code point
    std::vector<moduleunit*> taken;
    for (const auto& category : categoryList)
    {
        const bool amps = category.equalsIgnoreCase("Amps");
        // Amps take two passes: entries with a single category come first, those with further
        // categories after them. An entry in both Speakers and Amps was already taken in the
        // Speakers round.
        for (int pass = 0; pass < (amps ? 2 : 1); ++pass)
            for (auto& e : entries)
            {
                if (! e.categories.contains(category, true) || ! matches(text, e.name, e.description))
                    continue;
                if (amps && (pass == 0) != (e.categories.size() == 1))
                    continue;
                // A unit can sit in one place only: an entry of two listed categories keeps its first.
                if (std::find(taken.begin(), taken.end(), e.unit.get()) != taken.end())
                    continue;
                taken.push_back(e.unit.get());
                groups[e.type.isEmpty() ? juce::String("Uncategorized") : e.type].push_back(&e);
            }
    }
    int y = 0;
    const double sHeader = getGuiScaling(this);
    for (auto& [type, members] : groups)
    {
        if (kind == 0)
        {
            auto header = std::make_unique<TypeSeparator>(type);
            const bool open = settings == nullptr || settings->getBoolValue(type, true);
            // The toggle state and the units must be in place before setBounds(), because
            // TypeSeparator::resized() reads both.
            header->fold.setToggleState(open, juce::dontSendNotification);
            header->fold.addListener(this);
            for (auto* m : members)
                header->units.push_back(m->unit.get());
            int h = (int) (sHeader * 30.0);
            if (open)
                for (auto* m : members)
                    h += m->unit->getHeight();
            list->addAndMakeVisible(*header);
            header->setBounds(0, y, getWidth(), h);
            y += h;
            headers.push_back(std::move(header));
        }
        else
            for (auto* m : members)
            {
                list->addAndMakeVisible(*m->unit);
                m->unit->setTopLeftPosition(0, y);
                y += m->unit->getHeight();
            }
    }
    noMatch.reset();
    if (groups.empty() && text.isNotEmpty())
    {
        // an empty list says why rather than showing nothing
        noMatch = std::make_unique<juce::Label>("no match", "No module matches \"" + text.trim() + "\"");
        noMatch->setFont(juce::Font(15.0f * scale));
        noMatch->setColour(juce::Label::textColourId, juce::Colour(0xFFB7B7B7u));
        noMatch->setJustificationType(juce::Justification::centred);
        noMatch->setBounds(0, 0, getWidth() - 24, (int) (40.0f * scale));
        list->addAndMakeVisible(*noMatch);
    }
    // Finds the area the visible children cover and, if it does not start at 0, 0, shifts the
    // children there, so that the list's size matches its content.
    juce::Rectangle<int> box;
    for (auto* c : list->getChildren())
        if (c->isVisible())
            box = box.isEmpty() ? c->getBounds() : box.getUnion(c->getBounds());
    if (box.getPosition() != juce::Point<int>())
        for (auto* c : list->getChildren())
            c->setTopLeftPosition(c->getPosition() - box.getPosition());
    list->setSize(juce::jmax(0, box.getWidth()), juce::jmax(0, box.getHeight()));
    // A host 900 high at scale 1 gives a viewport of 700; a host of 200 or less gives 0.
    viewport->setSize(viewport->getWidth(), juce::jmax(0, (int) (getHostHeight() - scale * 200.0f)));
    fitToChildren(false, false);
}

std::vector<std::pair<juce::String, moduleunit*>> moduleselect::shownUnits() const
{
    std::vector<std::pair<juce::String, moduleunit*>> shown;
    // The units of a folded group are no longer children of their header, so the parent test
    // leaves them out. In the other pickers the cast drops the no-match label.
    if (kind == 0)
    {
        for (const auto& h : headers)
            for (auto* u : h->units)
                if (u->getParentComponent() == h.get() && u->isVisible())
                    shown.emplace_back(h->name, u);
        return shown;
    }
    for (auto* c : list->getChildren())
        if (auto* u = dynamic_cast<moduleunit*>(c))
            shown.emplace_back(juce::String(), u);
    return shown;
}

void moduleselect::buttonClicked(juce::Button* b)
{
    if (settings != nullptr)
    {
        // Saved before the refill, because filterModules() reads the fold state from settings.
        settings->setValue(b->getComponentID(), b->getToggleState());
        settings->saveIfNeeded();
    }
    // The click may come from a header that the refill deletes: refill after it returns.
    const auto text = search->getEditor().getText();
    // The picker may be gone by the time the message runs; the SafePointer is null then and
    // nothing happens. The text is the one at the time of the click.
    juce::Component::SafePointer<moduleselect> self(this);
    juce::MessageManager::callAsync([self, text] {
        if (self != nullptr)
            self->filterModules(text);
    });
}

void moduleselect::modulePicked(const juce::String& name, const juce::String&)
{
    // insertDirectly wins over replaceIndex: after setTarget(3, true) the UUID is sent with -1,
    // after setTarget(3, false) the name goes out with index 3, and after setTarget(-1, false) the
    // name goes alone. The archive path is not used.
    if (insertDirectly)
        closeWithMessage("Insert UUID", moduleCatalogue::getUuidByName(name), -1, {});
    else if (replaceIndex < 0)
        closeWithMessage("Select a module", name, {}, {});
    else
        closeWithMessage("Replace module", name, replaceIndex, {});
}
