/*
 * Runs a five-page wizard that joins at least two clones into one saved set. The pages share one
 * RuzudEradeWizardState: Welcome clears it, Assemble writes the member paths and device type,
 * Volume and Skin each add a choice, and Save adds the texts and starts a thread that calls
 * saveRuzudErade. That function builds the set in an engine of its own, writes it under a free
 * name and then attaches its metadata. A timer on the Save page waits for the thread and either
 * moves the wizard on or reports the error. Pages move through goBy, so their order in
 * buildRuzudEradeWizard matters.
 */
#include "belvotrix/wizards/ruzuderadewizard.h"
#include "common/archive/safeimage.h"
#include "belvotrix/capture/engine.h"
#include "belvotrix/wizards/wizardsettings.h"
#include "common/archive/jSimpleArchive.h"
#include "common/clones/clonefiles.h"
#include "common/engine/jcEngine.h"
#include "common/engine/notifications.h"
#include <set>

// Clears the user's choices but not the archive, parent and engine pointers, which
// buildRuzudEradeWizard sets once per wizard. The -1 values mark a device type and cab option as
// not chosen yet.
void RuzudEradeWizardState::resetForStart()
{
    ruzudErade = cloneCacheContents {};
    ruzudErade.iDeviceType = -1;
    ruzudErade.iCabOptions = -1;
    ruzudErade.iTime = 0;
    memberPaths.clear();
}

juce::File RuzudEradeWizardState::shared() const
{
    // A default File means no folder was set, so the common clone folder is used.
    return sharedFolder != juce::File() ? sharedFolder : cloneSharedFolder();
}

// A single static object, so the state pointers held by the pages stay valid however long a wizard
// frame lives.
RuzudEradeWizardState& getRuzudEradeWizardState()
{
    static RuzudEradeWizardState state;
    return state;
}

namespace
{
// Without an engine the wizard still runs and the routing is left alone. The mode is 2 while the
// wizard is open, except on the Assemble page, where previews need 0, and it returns to 0 when the
// wizard is hidden.
void setRouting(jcEngine* engine, int mode)
{
    if (engine != nullptr)
        engine->setEngineValue("global_streaming_routing", mode, true, true);
}

// Moves relative to the current page: from index 3, a step of -1 leads to 2. pendingPageIndex must
// be set before goToPendingPage acts on it.
void goBy(genWizard* wizard, int step)
{
    if (wizard != nullptr)
    {
        wizard->pendingPageIndex = wizard->currentPageIndex + step;
        wizard->goToPendingPage();
    }
}

// Registers one listener for both buttons, so each page's buttonClicked has to tell Back from Next
// itself.
void placeBackNext(juce::Component& page, juce::Button& back, juce::Button& next, juce::Button::Listener* listener)
{
    back.setBounds(45, 530, 100, 24);
    next.setBounds(602, 530, 100, 24);
    for (auto* b : { &back, &next })
    {
        b->addListener(listener);
        page.addAndMakeVisible(*b);
    }
}

juce::String sanitisedName(const juce::String& name)
{
    // Replaces characters one for one, so both strings must keep the same length. Full stops go
    // too: "Lead 1.5" becomes "Lead 1_5", and the only dot in the file name is the one before sc.
    return name.replaceCharacters("\\/?*.\"", "______");
}

// Sends one command through the engine as an audio block. The 256 floats are split into four runs
// of 64, two for input and two for output, so buffers must hold at least 4 * 64 values. The block
// is returned because the engine reports its status and path in it.
qevTQ::CloningBlock engineCommand(qevTQ::TQEngine& engine, std::vector<float>& buffers, int32_t command,
                                  const juce::String& path, int32_t value)
{
    qevTQ::CloningBlock b;
    b.in0 = buffers.data();
    b.in1 = buffers.data() + 64;
    b.out0 = buffers.data() + 128;
    b.out1 = buffers.data() + 192;
    b.command = command;
    b.path = path.toStdString();
    b.value = value;
    engine.processNow(b);
    return b;
}
}   // namespace

// Works in three steps, each of which can fail with a text in error: find a target file, have the
// engine build and save the set, write the metadata. savedFile is filled only on success.
bool saveRuzudErade(const juce::StringArray& members, const cloneCacheContents& meta, bool overwrite,
                    const juce::File& shared, juce::String& savedFile, juce::String& error)
{
    // A separate engine from the live one, so building a set on the save thread does not disturb
    // what is playing.
    qevTQ::TQEngine engine(true);
    engine.prepare(48000.0f);
    juce::StringArray resolved;
    for (const auto& m : members)
        resolved.add(resolveClonePath(m, shared));
    const auto folder = shared.getChildFile("clones");
    const juce::String name = meta.cName.isNotEmpty() ? meta.cName : juce::String("Super clone");
    juce::File target;
    // Overwriting goes to the file named in meta. Otherwise the first free name is taken:
    // "Lead.sc", then "Lead (2).sc", and so on up to "Lead (999).sc"; if all of them exist, target
    // stays empty and the save fails.
    if (overwrite)
        target = folder.getChildFile(meta.cCompositedPath);
    else
        for (int i = 1; i <= 999 && target == juce::File(); ++i)
        {
            const auto candidate =
                folder.getChildFile(sanitisedName(name) + (i >= 2 ? " (" + juce::String(i) + ")" : "") + ".sc");
            if (! candidate.exists())
                target = candidate;
        }
    if (target == juce::File())
    {
        error = "Every file name for \"" + name + "\" is taken in the clones folder.";
        return false;
    }
    folder.createDirectory();
    std::vector<float> buffers(4 * 64, 0.0f);
    const auto built = engineCommand(engine, buffers, 24, resolved.joinIntoString(","), meta.bVolumeToggle ? 2 : 0);
    // Both tests are needed before saving: the status of the command, and that the engine's model
    // really is a morphing one.
    if (built.status != qevTQ::statusMorphBuilt || ! engine.model->isMorphing())
    {
        error = "The chosen clones could not be read.";
        return false;
    }
    // Must be read before the save command creates the file. It tells the clean-up further down
    // whether the file is new or was there before.
    const bool existed = target.exists();
    const auto saved = engineCommand(engine, buffers, 21, target.getFullPathName(), 0);
    // Taken from the path the engine reports back, not from target, so the metadata goes to the
    // file that was really written.
    const juce::File written(juce::String::fromUTF8(saved.path.c_str()));
    if (saved.status != qevTQ::statusCloneSaved)
    {
        error = "The RuzudErade could not be written to " + written.getFullPathName() + ".";
        return false;
    }
    CloneMetadata data;
    // Stored relative to the clones folder; resolveClonePath makes it a full path again for
    // savedFile at the end.
    data.clonePath = written.getRelativePathFrom(folder);
    // A device type still at -1 counts as 0. The type then decides which texts are kept: 0 keeps
    // amp and cabinet, 1 the amp, 2 the pedal, and text typed into the other fields is not
    // written.
    const int device = juce::jmax(0, meta.iDeviceType);
    if (device == 0)
    {
        data.meta["amp"] = meta.cAmp;
        data.meta["cab"] = meta.cCab;
    }
    else if (device == 1)
        data.meta["amp"] = meta.cAmp;
    else if (device == 2)
        data.meta["stomp"] = meta.cStomp;
    data.meta["name"] = name;
    data.meta["type"] = "Super clone";
    data.meta["device"] = juce::String(device);
    data.meta["skin"] = meta.cSkin;
    data.meta["caboptions"] = juce::String(meta.iCabOptions);
    if (! data.writeToClone(true, shared))
    {
        // a set without its metadata is not left behind as if it were saved
        if (! existed)
            written.deleteFile();
        error = "The RuzudErade's details could not be written.";
        return false;
    }
    savedFile = resolveClonePath(data.clonePath, shared);
    return true;
}

void RuzudEradeWizardDefaultBehaviour::onStart()
{
    setRouting(state->engine, 2);
}

void RuzudEradeWizardDefaultBehaviour::onHidden()
{
    setRouting(state->engine, 0);
}

scAssemblerWizWelcome::scAssemblerWizWelcome(float scale, RuzudEradeWizardState* s) : genWizardPage(scale), state(s)
{
    setBackgroundImage("wiz_sc_assembler_welcome.svg", state->archive);
    start.addListener(this);
    addAndMakeVisible(start);
    setSize(pageWidth, pageHeight);
}

// Runs on each visit, so going back to this page also drops the skin and volume choices. The
// Assemble page's lists are separate and are emptied by its reset.
void scAssemblerWizWelcome::enter()
{
    state->resetForStart();
}

void scAssemblerWizWelcome::buttonClicked(juce::Button*)
{
    goBy(wizard, 1);
}

scAssemblerWizAssemble::scAssemblerWizAssemble(float scale, RuzudEradeWizardState* s)
    : genWizardPage(scale), assembler(s->parent, s->archive, s->engine, s->library), state(s)
{
    setBackgroundImage("wiz_sc_assembler_assemble.svg", state->archive);
    assembler.setBounds(43, 80, 662, 435);
    assembler.addChangeListener(this);
    addAndMakeVisible(assembler);
    placeBackNext(*this, back, next, this);
    warning.setText("Mixing clone types may result in unusual behaviour", juce::dontSendNotification);
    warning.setFont(getEmbeddedFont("Roboto Medium", 15.0f));
    warning.setJustificationType(juce::Justification::centred);
    warning.setColour(juce::Label::textColourId, juce::Colour(0xFFFFD455));
    warning.setColour(juce::Label::backgroundColourId, juce::Colour(0x00000000));
    warning.setEditable(false);
    warning.setBounds(166, 530, 414, 24);
    // Added hidden; update shows it when the chosen clones differ in type.
    addChildComponent(warning);
    setSize(pageWidth, pageHeight);
    update();
}

scAssemblerWizAssemble::~scAssemblerWizAssemble()
{
    assembler.removeChangeListener(this);
}

// Called for each change message from the assembler. A set needs two clones, and the types are
// gathered in a std::set, so two amps count as one type while an amp and a pedal count as two and
// bring up the warning.
void scAssemblerWizAssemble::update()
{
    const auto chosen = assembler.getChosenClones();
    next.setEnabled(chosen.size() >= 2);
    std::set<int> types;
    for (const auto& c : chosen)
        types.insert(c.iDeviceType);
    warning.setVisible(types.size() > 1);
}

void scAssemblerWizAssemble::enter()
{
    update();
    setRouting(state->engine, 0);
}

// The preview is ended before the routing changes, so the player has its own clone back by the
// time mode 2 returns.
void scAssemblerWizAssemble::leave(bool)
{
    assembler.stopPreview();
    setRouting(state->engine, 2);
}

void scAssemblerWizAssemble::reset()
{
    assembler.resetLists();
    update();
}

void scAssemblerWizAssemble::buttonClicked(juce::Button* b)
{
    if (b == &next)
    {
        // Read again here because moving a clone up or down sends no change message, and the order
        // matters for the set.
        const auto chosen = assembler.getChosenClones();
        // Without this, going back and pressing Next again would append the members a second time.
        state->memberPaths.clear();
        std::set<int> types;
        for (const auto& c : chosen)
        {
            state->memberPaths.add(c.cCompositedPath);
            types.insert(c.iDeviceType);
        }
        auto& r = state->ruzudErade;
        // A set of one type takes that type; a mixed one counts as 0. The cab option is 0 for
        // stacks only, 1 for amps only and otherwise 2: two amps give 1 and 1, an amp with a pedal
        // gives 0 and 2, and two pedals give 2 and 2.
        r.iDeviceType = types.size() == 1 && ! chosen.isEmpty() ? chosen[0].iDeviceType : 0;
        r.bIsRuzudErade = true;
        r.iCabOptions = types == std::set<int> { 0 } ? 0 : types == std::set<int> { 1 } ? 1 : 2;
    }
    goBy(wizard, b == &next ? 1 : -1);
}

// Draws a pill with a round mark at its right end. For a 100 by 32 button, side is 32 and inset
// 7.68, so the circle starts at 75.68 and is 16.64 across; the text starts at 16 and has 52 pixels
// before the circle's square.
void scAssemblerWizVolume::LookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& b, const juce::Colour&,
                                                             bool, bool)
{
    const bool on = b.getToggleState();
    const auto area = b.getLocalBounds().toFloat();
    g.setColour(juce::Colour(on ? 0xFF08D8B0 : 0xFF30303E));
    g.fillRoundedRectangle(area, area.getHeight() / 2.0f);
    const float side = juce::jmin(area.getWidth(), area.getHeight()), inset = 0.24f * area.getHeight();
    const auto circle = juce::Rectangle<float>(area.getRight() - side, 0.0f, side, side).reduced(inset);
    g.setColour(on ? juce::Colours::black : juce::Colours::white);
    if (on)
    {
        g.fillEllipse(circle);
        juce::Path tick;
        tick.startNewSubPath(circle.getX() + circle.getWidth() * 0.25f, circle.getCentreY());
        tick.lineTo(circle.getX() + circle.getWidth() * 0.45f, circle.getY() + circle.getHeight() * 0.7f);
        tick.lineTo(circle.getX() + circle.getWidth() * 0.75f, circle.getY() + circle.getHeight() * 0.3f);
        g.setColour(juce::Colour(0xFF08D8B0));
        g.strokePath(tick, juce::PathStrokeType(2.0f));
    }
    else
        g.drawEllipse(circle, 2.0f);
    g.setColour(on ? juce::Colours::black : juce::Colours::white);
    g.setFont(juce::Font(14.0f, juce::Font::bold));
    const float h = area.getHeight();
    g.drawText(b.getButtonText(), juce::Rectangle<float>(h / 2.0f, 0.0f, area.getWidth() - side - h / 2.0f, h),
               juce::Justification::centredLeft, true);
}

scAssemblerWizVolume::scAssemblerWizVolume(float scale, RuzudEradeWizardState* s) : genWizardPage(scale), state(s)
{
    setBackgroundImage("wiz_sc_assembler_volume.svg", state->archive);
    placeBackNext(*this, back, next, this);
    no.setComponentID("volumeToggleNoButton");
    no.setName("volumeToggleNoButton");
    yes.setName("volumeToggleYesButton");
    no.setBounds(260, 429, 100, 32);
    yes.setBounds(392, 429, 100, 32);
    for (auto* t : { &no, &yes })
    {
        // JUCE groups radio buttons among siblings, so the same ID on the assembler's tabs does
        // not interfere.
        t->setRadioGroupId(1);
        t->setClickingTogglesState(true);
        t->setMouseCursor(juce::MouseCursor::PointingHandCursor);
        t->setLookAndFeel(&look);
        t->addListener(this);
        addAndMakeVisible(*t);
    }
    setSize(pageWidth, pageHeight);
}

scAssemblerWizVolume::~scAssemblerWizVolume()
{
    // look is a member of the page, so the buttons drop their pointers before it goes.
    for (auto* t : { &no, &yes })
        t->setLookAndFeel(nullptr);
}

// Takes the choice from the state, so it survives leaving and coming back. No notification is
// sent, which keeps buttonClicked from writing to the state here.
void scAssemblerWizVolume::enter()
{
    no.setToggleState(! state->ruzudErade.bVolumeToggle, juce::dontSendNotification);
    yes.setToggleState(state->ruzudErade.bVolumeToggle, juce::dontSendNotification);
}

void scAssemblerWizVolume::buttonClicked(juce::Button* b)
{
    if (b == &no || b == &yes)
    {
        // The button that goes off reports a click too. Writing only for the one that is on keeps
        // the result independent of which call comes first.
        if (b->getToggleState())
            state->ruzudErade.bVolumeToggle = b == &yes;
        return;
    }
    goBy(wizard, b == &next ? 1 : -1);
}

skinPieceTQ::skinPieceTQ(const juce::String& name, RuzudEradeWizardState* s, juce::Image picture, bool isPedal)
    : skinName(name), state(s), pedal(isPedal), thumbnail(std::move(picture))
{
}

void skinPieceTQ::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    // Selection is read from the shared state and not held by the piece, so at most the pieces
    // with the chosen name are highlighted. It also wins over hover.
    if (skinName == state->ruzudErade.cSkin)
    {
        g.setColour(juce::Colour(0xFF767B85));
        g.fillRoundedRectangle(area, 4.0f);
        g.setColour(juce::Colour(0xFF08D8B0));
        g.drawRoundedRectangle(area, 4.0f, 1.0f);
    }
    else if (hover)
    {
        g.setColour(juce::Colour(0xFF222226));
        g.fillRoundedRectangle(area, 4.0f);
    }
    if (! thumbnail.isValid())
        return;
    const int w = getWidth(), h = getHeight();
    // Amp pictures are inset and pedal pictures overhang: a 230 by 115 amp piece leaves 17 pixels
    // on each side, while a 91 by 172 pedal piece reaches 3 pixels past each edge, where it is
    // clipped.
    const auto place = pedal ? juce::Rectangle<int>(-3, -3, juce::jmax(0, w - 4 + 10), juce::jmax(0, h - 4 + 10))
                             : juce::Rectangle<int>(17, 17, juce::jmax(0, w - 4 - 30), juce::jmax(0, h - 4 - 30));
    g.setOpacity(1.0f);
    g.drawImage(thumbnail, place.toFloat(), juce::RectanglePlacement::centred);
}

void skinPieceTQ::mouseDown(const juce::MouseEvent&)
{
    state->ruzudErade.cSkin = skinName;
    // The parent is repainted, not just this piece, so that the piece chosen before loses its
    // highlight.
    if (auto* p = getParentComponent())
        p->repaint();
    sendChangeMessage();
}

void skinPieceTQ::mouseEnter(const juce::MouseEvent&)
{
    hover = true;
    if (auto* p = getParentComponent())
        p->repaint();
}

void skinPieceTQ::mouseExit(const juce::MouseEvent&)
{
    hover = false;
    if (auto* p = getParentComponent())
        p->repaint();
}

scAssemblerWizSkin::scAssemblerWizSkin(float scale, RuzudEradeWizardState* s) : genWizardPage(scale), state(s)
{
    setBackgroundImage("wiz_sc_assembler_skin.svg", state->archive);
    placeBackNext(*this, back, next, this);
    viewport.setBounds(25, 120, 700, 360);
    viewport.setScrollBarsShown(true, false);
    viewport.setScrollBarThickness(10);
    // The false leaves ownership of content with the page, so the viewport does not delete it.
    viewport.setViewedComponent(&content, false);
    addAndMakeVisible(viewport);
    setSize(pageWidth, pageHeight);
}

// Rebuilds the grid on each visit, since the device type may have changed on the Assemble page.
void scAssemblerWizSkin::enter()
{
    const bool pedal = state->ruzudErade.iDeviceType == 2;
    const int n = pedal ? 5 : 3;
    // From the 700 wide viewport, 10 goes to the scroll bar and 690 is shared out. Three amps per
    // row give w 230 and pieces of 230 by 115; five pedals give w 138 and pieces of 91 by 172.
    const int w = (viewport.getWidth() - 10) / n;
    const int pieceW = pedal ? int(0.66 * w) : w, pieceH = pedal ? int(1.25 * w) : int(0.5 * w);
    const int cellH = pedal ? int(1.25 * w) : w;
    const auto customizations = state->shared().getChildFile("presets/customizations");
    const auto folder = customizations.getChildFile(pedal ? "tq_stomps" : "tq_amps");
    // The pieces are taken out of content before they are deleted by the clear that follows.
    content.removeAllChildren();
    pieces.clear();
    int column = 0, row = 0, right = 0, bottom = 0;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, true, "*"))
    {
        const auto fileName = file.getFileName();
        // These files are passed over so that they do not appear as skins of their own.
        if (fileName.startsWithIgnoreCase("GUIx2 ") || fileName.startsWithIgnoreCase("thumbnail ")
            || fileName.endsWith(".txt"))
            continue;
        // A file that cannot be decoded still gets a piece, which paint leaves without a picture
        // but which can be selected.
        auto picture = decodeImageFile(file);
        if (picture.isValid())
        {
            // fitted into the cell, keeping its proportions
            const double fit = juce::jmin(w * guiScale / picture.getWidth(), cellH * guiScale / picture.getHeight());
            picture = picture.rescaled(juce::jmax(1, int(picture.getWidth() * fit)),
                                       juce::jmax(1, int(picture.getHeight() * fit)));
        }
        // The name is relative to the customizations folder and uses forward slashes on every
        // platform, as in "tq_amps/name.png". It is what cSkin is compared with and what the
        // metadata stores.
        auto* piece = pieces.add(new skinPieceTQ(file.getRelativePathFrom(customizations).replaceCharacter('\\', '/'),
                                                 state, picture, pedal));
        piece->setBounds(w * column, pieceH * row, pieceW, pieceH);
        piece->addChangeListener(this);
        content.addAndMakeVisible(piece);
        right = juce::jmax(right, piece->getRight());
        bottom = juce::jmax(bottom, piece->getBottom());
        // Wraps after n pieces: with three per row, the seventh piece goes to column 0 of row 2.
        if (++column == n)
        {
            column = 0;
            ++row;
        }
    }
    // The content must span all pieces for the viewport to scroll to them; four amps make it 690
    // by 230.
    content.setSize(right, bottom);
    next.setEnabled(state->ruzudErade.cSkin.isNotEmpty());
}

void scAssemblerWizSkin::changeListenerCallback(juce::ChangeBroadcaster*)
{
    next.setEnabled(state->ruzudErade.cSkin.isNotEmpty());
}

void scAssemblerWizSkin::buttonClicked(juce::Button* b)
{
    goBy(wizard, b == &next ? 1 : -1);
}

// Runs on the save thread. The page reads succeeded, savedFile and error only once the thread has
// ended, so they are not shared while being written. Overwrite is false, so a new file name is
// used.
void saveRuzudEradeThread::run()
{
    succeeded = saveRuzudErade(members, meta, false, shared, savedFile, error);
}

scAssemblerWizSave::scAssemblerWizSave(float scale, RuzudEradeWizardState* s)
    : genWizardPage(scale), busy(s->archive), state(s)
{
    setBackgroundImage("wiz_sc_assembler_save.svg", state->archive);
    placeBackNext(*this, back, save, this);
    const char* texts[] = { "CLONE NAME", "CAPTURED AMP", "CAPTURED CABINET", "CAPTURED PEDAL" };
    const int tops[] = { 146, 219, 293, 367 };
    for (size_t i = 0; i < labels.size(); ++i)
    {
        labels[i].setText(texts[i], juce::dontSendNotification);
        labels[i].setFont(getEmbeddedFont("Roboto Regular", 15.0f));
        labels[i].setJustificationType(juce::Justification::centredLeft);
        labels[i].setColour(juce::Label::backgroundColourId, juce::Colour(0x00000000));
        labels[i].setEditable(false);
        labels[i].setBounds(240, tops[i], 150, 24);
        editors[i].setFont(juce::Font(16.0f));
        editors[i].setMultiLine(false);
        editors[i].setBounds(240, tops[i] + 32, 270, 28);
        addAndMakeVisible(labels[i]);
        addAndMakeVisible(editors[i]);
    }
    // A name is required to save; the other three texts may stay empty.
    editors[0].onTextChange = [this] { save.setEnabled(editors[0].getText().isNotEmpty()); };
    busy.setText("Saving RuzudErade", 12.0f, juce::Colour(0x6C000000));
    addChildComponent(busy);
    save.setEnabled(false);
    setSize(pageWidth, pageHeight);
}

scAssemblerWizSave::~scAssemblerWizSave()
{
    // The thread must not outlive the page that owns it.
    stopThread();
}

void scAssemblerWizSave::setInputsEnabled(bool enabled)
{
    back.setEnabled(enabled);
    for (size_t i = 0; i < labels.size(); ++i)
        for (juce::Component* c : { (juce::Component*) &labels[i], (juce::Component*) &editors[i] })
        {
            c->setAlpha(enabled ? 1.0f : 0.5f);
            c->setEnabled(enabled);
        }
}

void scAssemblerWizSave::enter()
{
    busy.setBounds(310, 228, 250, 250);
    busy.setVisible(false);
    setInputsEnabled(true);
    save.setEnabled(editors[0].getText().isNotEmpty());
    // This timer picks up the end of a save, as the thread itself calls nothing on the page.
    startTimer(100);
}

void scAssemblerWizSave::leave(bool)
{
    stopThread();
    busy.setVisible(false);
    setInputsEnabled(true);
}

void scAssemblerWizSave::reset()
{
    // a restart while saving ends that save first, so it cannot move the restarted wizard on
    stopThread();
    busy.stopTimer();
    busy.setVisible(false);
    setInputsEnabled(true);
    for (auto& e : editors)
        e.clear();
}

// Ends and deletes the save thread, if there is one, and takes back the wait cursor. run has no
// exit check, so this waits for the save to finish, up to 30 seconds. Results must be read before
// the call.
void scAssemblerWizSave::stopThread()
{
    if (thread == nullptr)
        return;
    juce::MouseCursor::hideWaitCursor();
    thread->stopThread(30000);
    thread.reset();
}

void scAssemblerWizSave::buttonClicked(juce::Button* b)
{
    if (b == &back)
    {
        goBy(wizard, -1);
        return;
    }
    // Disabled at once so that a second click cannot start another save; timerCallback enables it
    // again after a failure.
    save.setEnabled(false);
    stopThread();
    auto& r = state->ruzudErade;
    // The texts go into the state first, because the thread is made from that state.
    r.cName = editors[0].getText();
    r.cAmp = editors[1].getText();
    r.cCab = editors[2].getText();
    r.cStomp = editors[3].getText();
    lastError = {};
    thread = std::make_unique<saveRuzudEradeThread>(state);
    thread->startThread();
    juce::MouseCursor::showWaitCursor();
}

// Follows a save in three phases: the first tick that finds the thread running shows the busy
// display and locks the inputs, later ticks just wait, and the first tick after its end reports
// the result. A save that ends before the first tick goes straight to the last phase.
void scAssemblerWizSave::timerCallback()
{
    if (thread != nullptr && thread->isThreadRunning() && ! busy.isVisible())
    {
        busy.startTimer(16);
        busy.setVisible(true);
        setInputsEnabled(false);
        return;
    }
    if (thread != nullptr && thread->isThreadRunning())
        return;
    // Results are copied out here because stopThread deletes the thread object.
    const bool ended = thread != nullptr;
    const bool succeeded = ended && thread->succeeded;
    if (ended)
    {
        lastSavedFile = thread->savedFile;
        lastError = thread->error;
    }
    stopThread();
    // With no save under way and no busy display, the tick has nothing to do.
    if (! ended && ! busy.isVisible())
        return;
    busy.stopTimer();
    busy.setVisible(false);
    setInputsEnabled(true);
    if (! succeeded)
    {
        // the user is told and stays on the page to try again
        save.setEnabled(editors[0].getText().isNotEmpty());
        showNotificationMessage(state->parent, "The RuzudErade was not saved. " + lastError, "Save failed",
                                state->archive);
        return;
    }
    goBy(wizard, 1);
}

virOrazizuz* buildRuzudEradeWizard(juce::Component* parent, jSimpleArchive* archive, jcEngine* engine, int x, int y,
                                   int width, int height, float guiScale)
{
    auto* frame = new virOrazizuz(parent, x, y, width, height, guiScale, archive);
    frame->backgroundOpacity = 0.5f;
    auto& state = getRuzudEradeWizardState();
    // The pointers are set before the pages are made, because the page constructors read the
    // archive, parent and engine from the state.
    state.archive = archive;
    state.parent = parent;
    state.engine = engine;
    // The order of these calls is the order in which goBy steps through the pages.
    frame->addPage("Welcome", new scAssemblerWizWelcome(guiScale, &state));
    frame->addPage("Assemble", new scAssemblerWizAssemble(guiScale, &state));
    frame->addPage("Volume", new scAssemblerWizVolume(guiScale, &state));
    frame->addPage("Skin", new scAssemblerWizSkin(guiScale, &state));
    frame->addPage("Save", new scAssemblerWizSave(guiScale, &state));
    frame->setBehaviour(std::make_unique<RuzudEradeWizardDefaultBehaviour>(&state));
    return frame;
}
