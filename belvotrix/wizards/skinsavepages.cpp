/*
 * Lets the user choose a skin picture and save the finished clone with its details. The two pages
 * share one ClonerWizardState, through which the skin picked on the first reaches the metadata
 * written by the second. Entering the skin page builds a grid of skinPiece tiles from the
 * customizations folder, with pictures from skinPreviewCache; a click on a tile stores its name
 * and sends the change message that enables Next. Saving has the engine write the clone under a
 * temporary name, moves it to its final name and adds the metadata, and the wizard moves on only
 * if save returns true.
 */
#include "belvotrix/wizards/clonerpages.h"
#include "common/archive/safeimage.h"
#include "common/archive/attention.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/sharedfolder.h"
#include "common/clones/clonefiles.h"
#include <algorithm>

namespace
{
// Skin names are paths relative to this folder: tqWizSkin::enter makes them with
// getRelativePathFrom, and skinPreviewCache::get resolves them against the same place, so the two
// must stay in step.
juce::File customizationsFolder(const ClonerWizardState* s)
{
    return s->sharedDataFolder().getChildFile("presets").getChildFile("customizations");
}

// Tells the files that accompany a skin from the skins themselves, ignoring case. With "Blue.png"
// and "thumbnail Blue.png" in one folder the grid shows one tile, and skinPreviewCache::get finds
// the thumbnail by its prefix.
bool isPreviewOnly(const juce::String& fileName)
{
    return fileName.startsWithIgnoreCase("GUIx2 ") || fileName.startsWithIgnoreCase("thumbnail ")
           || fileName.endsWithIgnoreCase(".txt");
}

// Metadata is stored as "key = value" lines: a line break in a value would start a key of its own.
juce::String metadataText(const juce::String& text)
{
    juce::String out;
    // Trimming comes after this loop, so text made only of line breaks ends up empty, and save
    // refuses it as a name.
    for (auto c : text)
        out += c < 0x20 || c == 0x7f ? juce::juce_wchar(' ') : c;
    return out.trim();
}
}   // namespace

//==============================================================================
juce::Image skinPreviewCache::get(const juce::String& skinName, int width, int height, const juce::File& shared,
                                  jSimpleArchive* archive)
{
    // The key is the name alone: width and height count only when a skin is first loaded, and
    // later callers get that same size.
    if (auto it = images.find(skinName); it != images.end())
        return it->second;
    juce::Image source;
    // These two names are looked up in the archive, not on disk; with no archive the image stays
    // null.
    if (skinName.equalsIgnoreCase("amp_skin_unknown.png") || skinName.equalsIgnoreCase("stomp_skin_unknown.png"))
    {
        if (archive != nullptr)
            source = archive->loadImage(skinName, false, 1.0f);
    }
    else
    {
        const auto folder = shared.getChildFile("presets").getChildFile("customizations");
        // Names stored on Windows hold backslashes, which other systems would take as part of a
        // file name.
        const auto skin = folder.getChildFile(skinName.replaceCharacter('\\', '/'));
        // a stored skin name must not lead out of the customizations folder
        if (skin.isAChildOf(folder))
        {
            const auto thumb = skin.getSiblingFile("thumbnail " + skin.getFileName());
            source = decodeImageFile(thumb.existsAsFile() ? thumb : skin);
        }
    }
    auto image = source.isValid() ? scaleImageToFit(source, width, height) : juce::Image();
    // A failed load is stored too, as a null image, so the disk is not read again for it;
    // skinPiece then draws its plate.
    images[skinName] = image;
    return image;
}

//==============================================================================
skinPiece::skinPiece(const juce::String& n, const juce::Image& i, ClonerWizardState* s) : name(n), image(i), state(s)
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

// The selection is read from the shared state at each paint, so a tile keeps no flag of its own
// for it, and the selected look wins over the hover look.
void skinPiece::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto area = getLocalBounds().toFloat();
    if (state->skinName == name)
    {
        g.setColour(selectedFill);
        g.fillRoundedRectangle(area, 4.0f);
        g.setColour(selectedOutline);
        g.drawRoundedRectangle(area, 4.0f, 1.0f);
    }
    else if (hover)
    {
        g.setColour(hoverFill);
        g.fillRoundedRectangle(area, 4.0f);
    }
    const bool pedal = state->cloneType == 2;
    // Amp pictures are inset by 17 on each side, pedal pictures reach 3 beyond the tile. A 230 by
    // 115 amp tile gives a box of 196 by 81 at 17, 17; a 91 by 172 pedal tile gives 97 by 178 at
    // -3, -3. The jmax calls keep tiny tiles from giving negative sizes.
    const auto box = pedal ? juce::Rectangle<float>(-3.0f, -3.0f, (float) (juce::jmax(0, w - 4) + 10),
                                                    (float) (juce::jmax(0, h - 4) + 10))
                           : juce::Rectangle<float>(17.0f, 17.0f, (float) juce::jmax(0, juce::jmax(0, w - 4) - 30),
                                                    (float) juce::jmax(0, juce::jmax(0, h - 4) - 30));
    if (image.isValid())
    {
        // Images are drawn with the opacity of the current colour, so a translucent highlight
        // colour set above would otherwise fade the picture as well.
        g.setOpacity(1.0f);
        g.drawImage(image, box, juce::RectanglePlacement::centred);
        return;
    }
    // no picture to show: a plain plate with the skin's name
    const auto plate = box.reduced(pedal ? 8.0f : 0.0f).toNearestInt();
    g.setColour(juce::Colour(0xFF30303E));
    g.fillRoundedRectangle(plate.toFloat(), 4.0f);
    g.setColour(juce::Colours::white.withAlpha(0.8f));
    g.setFont(12.0f);
    g.drawFittedText(
        juce::File::createFileWithoutCheckingPath(name.replaceCharacter('\\', '/')).getFileNameWithoutExtension(),
        plate.reduced(4), juce::Justification::centred, 3, 0.8f);
}

// Repaints the whole grid and not just this tile: a click must also clear the highlight of the
// tile selected before, which gets no event itself.
void skinPiece::repaintContent()
{
    if (auto* p = getParentComponent())
        p->repaint();
    else
        repaint();
}

void skinPiece::mouseEnter(const juce::MouseEvent&)
{
    // repaint only marks the area and painting follows later from the message loop, so it sees the
    // new hover value although the flag is set afterwards.
    if (! hover)
        repaintContent();
    hover = true;
}

void skinPiece::mouseExit(const juce::MouseEvent&)
{
    if (hover)
        repaintContent();
    hover = false;
}

void skinPiece::mouseDown(const juce::MouseEvent&)
{
    // Set before the message goes out, because the page's callback reads the state and not the
    // sender.
    state->skinName = name;
    repaintContent();
    sendChangeMessage();
}

//==============================================================================
tqWizSkin::tqWizSkin(float scale, ClonerWizardState* s) : genWizardPage(scale), state(s)
{
    back.setBounds(40, 530, 100, 24);
    next.setBounds(602, 530, 100, 24);
    for (auto* b : { &back, &next })
    {
        addAndMakeVisible(*b);
        b->addListener(this);
    }
    // With false the viewport does not own content, which is a member of this page and would
    // otherwise be deleted twice.
    viewport.setViewedComponent(&content, false);
    viewport.setScrollBarsShown(true, false);
    viewport.setScrollBarThickness(10);
    addAndMakeVisible(viewport);
    setBackgroundImage("wiz_skin.svg", clonerPageArchive(state));
    // This first change of size calls resized, which gives the viewport the width that enter
    // divides into columns.
    setSize(pageWidth, pageHeight);
}

tqWizSkin::~tqWizSkin()
{
    clearPieces();
    back.removeListener(this);
    next.removeListener(this);
}

void tqWizSkin::resized()
{
    viewport.setBounds(25, 120, 700, 360);
}

// The tiles are owned by pieces, while content only shows them, so each one is detached from its
// listener and its parent before it is destroyed.
void tqWizSkin::clearPieces()
{
    for (auto& p : pieces)
    {
        p->removeChangeListener(this);
        content.removeChildComponent(p.get());
    }
    pieces.clear();
}

// Reads the folder again on each entry, so skins added or removed since the last visit are picked
// up. The selection survives the rebuild because it lives in the state as a name.
void tqWizSkin::enter()
{
    if (state->cloning != nullptr)
        state->cloning->setMode(4);
    const bool pedal = state->cloneType == 2;
    const int columns = pedal ? 5 : 3;
    // The 10 is the scroll bar's thickness. From a viewport width of 700 this leaves 690: amps get
    // three cells of 230 with tiles of 230 by 115, pedals five cells of 138 with tiles of 91 by
    // 172, fractions cut off.
    const int cellW = (viewport.getWidth() - 10) / columns;
    const int cellH = pedal ? (int) ((float) cellW * 1.25f) : cellW;
    const auto folder = customizationsFolder(state);
    auto files = folder.getChildFile(pedal ? "tq_stomps" : "tq_amps").findChildFiles(juce::File::findFiles, true, "*");
    // directory order differs between file systems: the grid is shown in name order
    std::sort(files.begin(), files.end(), [](const juce::File& a, const juce::File& b) {
        return a.getFullPathName().compareNatural(b.getFullPathName()) < 0;
    });
    clearPieces();
    const int pieceW = pedal ? (int) ((float) cellW * 0.66f) : cellW;
    const int pieceH = pedal ? cellH : (int) ((float) cellH * 0.5f);
    int column = 0, row = 0, right = 0, bottom = 0;
    for (const auto& f : files)
    {
        if (isPreviewOnly(f.getFileName()))
            continue;
        const auto name = f.getRelativePathFrom(folder);
        // Asked for at guiScale times the cell size, since the wizard enlarges the page by that
        // scale and a picture at page size would look coarse.
        const auto image = previews.get(name, (int) ((float) cellW * guiScale), (int) ((float) cellH * guiScale),
                                        state->sharedDataFolder(), clonerPageArchive(state));
        auto piece = std::make_unique<skinPiece>(name, image, state);
        piece->addChangeListener(this);
        const int x = column * cellW, y = row * pieceH;
        piece->setBounds(x, y, pieceW, pieceH);
        content.addAndMakeVisible(*piece);
        pieces.push_back(std::move(piece));
        right = juce::jmax(right, x + pieceW);
        // Grows only with tiles really placed, so a full last row adds no blank one below it.
        // Seven amps fill rows 0 to 2 and give a height of 3 * 115 = 345.
        bottom = juce::jmax(bottom, (row + 1) * pieceH);
        if (++column == columns)
        {
            column = 0;
            ++row;
        }
    }
    content.setSize(right, bottom);
    next.setEnabled(state->skinName.isNotEmpty());
}

void tqWizSkin::changeListenerCallback(juce::ChangeBroadcaster*)
{
    next.setEnabled(state->skinName.isNotEmpty());
}

void tqWizSkin::buttonClicked(juce::Button* b)
{
    goToNeighbourPage(*this, b == &next ? 1 : -1);
}

//==============================================================================
tqWizSave::tqWizSave(float scale, ClonerWizardState* s) : genWizardPage(scale), state(s)
{
    back.setBounds(40, 530, 100, 24);
    saveButton.setBounds(602, 530, 100, 24);
    for (auto* b : { &back, &saveButton })
    {
        addAndMakeVisible(*b);
        b->addListener(this);
    }
    struct labelSpec
    {
        juce::Label* label;
        const char* text;
        int y;
    };
    for (const auto& l :
         { labelSpec { &nameLabel, "CLONE NAME", 138 }, labelSpec { &ampLabel, "CAPTURED AMP", 211 },
           labelSpec { &cabLabel, "CAPTURED CABINET", 285 }, labelSpec { &stompLabel, "CAPTURED PEDAL", 358 },
           labelSpec { &typeLabel, "SELECT TYPE", 432 } })
    {
        l.label->setText(l.text, juce::dontSendNotification);
        l.label->setFont(juce::Font(15.0f, juce::Font::plain));
        l.label->setJustificationType(juce::Justification::centredLeft);
        l.label->setEditable(false);
        l.label->setBounds(240, l.y, 150, 24);
        addAndMakeVisible(*l.label);
    }
    const std::pair<juce::TextEditor*, int> editors[] = {
        { &name, 170 }, { &amp, 243 }, { &cab, 317 }, { &stomp, 390 }
    };
    for (const auto& [e, y] : editors)
    {
        e->setFont(juce::Font(16.0f));
        e->setMultiLine(false);
        e->setIndents(5, 5);
        e->setCaretVisible(true);
        e->setReadOnly(false);
        e->setBounds(240, y, 270, 28);
        addAndMakeVisible(*e);
    }
    name.onTextChange = [this] { updateSaveButton(); };
    const std::pair<juce::ToggleButton*, juce::Rectangle<int>> toggles[] = {
        { &clean, { 240, 458, 88, 24 } },
        { &crunch, { 337, 458, 85, 24 } },
        { &hiGain, { 432, 458, 104, 24 } },
        { &bassType, { 546, 458, 80, 24 } },
    };
    for (const auto& [t, r] : toggles)
    {
        // One radio group: turning one on turns the others off. reset can still clear all four,
        // and categoryText then returns an empty string.
        t->setRadioGroupId(1);
        t->setMouseCursor(juce::MouseCursor::PointingHandCursor);
        t->setBounds(r);
        addAndMakeVisible(*t);
    }
    updateSaveButton();
    setBackgroundImage("wiz_save.svg", clonerPageArchive(state));
    setSize(pageWidth, pageHeight);
}

tqWizSave::~tqWizSave()
{
    back.removeListener(this);
    saveButton.removeListener(this);
}

void tqWizSave::updateSaveButton()
{
    // a name of blanks only would give a file of no name
    saveButton.setEnabled(name.getText().trim().isNotEmpty());
}

// Fits the form to the clone type: 0 shows amp, cabinet and pedal, 1 drops the cabinet, and 2
// keeps just the name and the pedal.
void tqWizSave::enter()
{
    if (state->cloning != nullptr)
        state->cloning->setMode(4);
    const int type = state->cloneType;
    ampLabel.setVisible(type != 2);
    amp.setVisible(type != 2);
    cabLabel.setVisible(type == 0);
    cab.setVisible(type == 0);
    // The pedal field moves up into the first slot left free: the cabinet's at 285 for type 1, the
    // amp's at 211 for type 2. Its text box sits 32 below the label, as with 358 and 390.
    const int stompY = type == 0 ? 358 : type == 1 ? 285 : 211;
    stompLabel.setTopLeftPosition(240, stompY);
    stomp.setTopLeftPosition(240, stompY + 32);
    const int d = type == 0 ? 437 : type == 1 ? 360 : 287;
    for (auto* c : { (juce::Component*) &typeLabel, (juce::Component*) &clean, (juce::Component*) &crunch,
                     (juce::Component*) &hiGain, (juce::Component*) &bassType })
        c->setVisible(type != 2);
    typeLabel.setTopLeftPosition(240, d);
    clean.setTopLeftPosition(240, d + 32);
    crunch.setTopLeftPosition(337, d + 32);
    hiGain.setTopLeftPosition(432, d + 32);
    bassType.setTopLeftPosition(546, d + 32);   // in the row: below it is the panel's edge
    updateSaveButton();
}

void tqWizSave::reset()
{
    for (auto* e : { &name, &amp, &cab, &stomp })
        e->clear();
    for (auto* t : { &clean, &crunch, &hiGain, &bassType })
        t->setToggleState(false, juce::dontSendNotification);
    updateSaveButton();
}

void tqWizSave::buttonClicked(juce::Button* b)
{
    if (b == &back)
        goToNeighbourPage(*this, -1);
    else if (b == &saveButton && save())
        goToNeighbourPage(*this, 1);
}

// Characters are paired by position, so both strings must keep the same length: "A.B/C" becomes
// "A_B_C". With dots replaced, the ".tq" added later is the only extension, and fail can swap it
// for "sc".
juce::String tqWizSave::fileBaseFor(const juce::String& text)
{
    return text.replaceCharacters("\\/?*.\"", "______");
}

juce::String tqWizSave::categoryText() const
{
    // Decided before the toggles are looked at: they are hidden for a pedal and may still hold a
    // choice made for another type.
    if (state->cloneType == 2)
        return "Pedal";
    if (clean.getToggleState())
        return "Clean";
    if (hiGain.getToggleState())
        return "Hi-Gain";
    if (crunch.getToggleState())
        return "Crunch";
    if (bassType.getToggleState())
        return "Bass";
    return {};
}

// Returns false so that save can leave through it in one statement. An empty File means there is
// nothing to delete yet. Deleting a file that does not exist does no harm, so both extensions are
// simply tried.
bool tqWizSave::fail(const juce::File& written, const juce::String& reason)
{
    // nothing half-written stays in the clone library; the engine may have chosen ".sc"
    if (written != juce::File())
        for (const auto& f : { written, written.withFileExtension("sc") })
            f.deleteFile();
    state->clonePath = {};
    showAttentionBox(reason, {});
    return false;
}

bool tqWizSave::save()
{
    const auto cloneName = metadataText(name.getText());
    if (cloneName.isEmpty())
        return false;
    const auto shared = state->sharedDataFolder();
    const auto clones = shared.getChildFile("clones");
    if (! clones.isDirectory() && ! clones.createDirectory())
        return fail({},
                    "The clone could not be saved: the folder \"" + clones.getFullPathName() + "\" could not be made.");
    // A random name does not clash with clones already there, and a file inside the clones folder
    // needs only a rename later.
    const auto temporary = clones.getChildFile(juce::Uuid().toString().toLowerCase() + ".tq");
    state->clonePath = temporary.getFullPathName();
    // the engine reports whether it wrote the file; a file that is not there did not get written
    if (state->cloning == nullptr || ! state->cloning->saveClone(state->clonePath) || ! temporary.existsAsFile())
        return fail(temporary, "The clone could not be saved.");

    CloneMetadata md;
    md.clonePath = temporary.getFullPathName();
    md.readOnly = false;
    const int type = state->cloneType;
    // A pedal clone gets "stomp" even when the field is blank; the other types get it only if
    // something was typed, and "cab" is written for type 0 alone.
    if (type == 2)
        md.meta["stomp"] = metadataText(stomp.getText());
    else
    {
        md.meta["amp"] = metadataText(amp.getText());
        if (type == 0)
            md.meta["cab"] = metadataText(cab.getText());
        if (auto pedal = metadataText(stomp.getText()); pedal.isNotEmpty())
            md.meta["stomp"] = pedal;
    }
    md.meta["name"] = cloneName;
    md.meta["type"] = categoryText();
    md.meta["device"] = juce::String(type);
    md.meta["skin"] = metadataText(state->skinName);

    // the first free "name.tq", "name (2).tq" ... in the clones folder; an existing clone is never replaced
    const auto base = fileBaseFor(cloneName);
    for (int i = 1; i <= 999; ++i)
    {
        const auto candidate = clones.getChildFile(base + (i >= 2 ? " (" + juce::String(i) + ")" : "") + ".tq");
        // getChildFile takes text that reads as an absolute path as it stands, such as a name
        // starting with "~" outside Windows or with "C:" on it, so the result could lie outside
        // the clones folder.
        if (candidate.getParentDirectory() != clones)
            return fail(temporary, "The clone cannot be saved under the name \"" + cloneName + "\".");
        if (candidate.exists())
            continue;
        // md.clonePath changes only once the move has worked, so the details below go to the path
        // where the clone really is.
        if (temporary.moveFileTo(candidate))
            md.clonePath = candidate.getFullPathName();
        break;
    }
    // Keeps the path from before writeToClone, because md.clonePath is read again after it. On
    // failure the file at md.clonePath is removed if there is one, otherwise the one at written.
    const juce::File written(md.clonePath);
    if (! md.writeToClone(true, shared) || ! juce::File(md.clonePath).existsAsFile())
        return fail(juce::File(md.clonePath).existsAsFile() ? juce::File(md.clonePath) : written,
                    "The clone's details could not be written; the clone was not saved.");
    state->clonePath = md.clonePath;
    if (state->cloning != nullptr)
        state->cloning->setMode(4);
    // Reached only on success, so a failed save leaves the flag as it was.
    getClonerWizardFlags().cloneInProgress = false;
    return true;
}
