#include "common/clonelibrary/uploaddialog.h"
#include "common/archive/sharedfolder.h"
#include "common/clones/clonefiles.h"
#include "common/engine/notifications.h"
#include <mutex>

namespace
{
const char* const uploadMessage = "upload_clone_to_cloud";

std::mutex& tokenMutex()
{
    static std::mutex m;
    return m;
}

juce::String& tokenStore()
{
    static juce::String token;
    return token;
}

juce::ThreadPool& uploads()
{
    static juce::ThreadPool pool(1);
    return pool;
}

void styleBox(juce::ComboBox& box)
{
    box.setColour(juce::ComboBox::backgroundColourId, juce::Colour(0xff393b40u));
    box.setColour(juce::ComboBox::arrowColourId, juce::Colour(0xffffffffu));
    box.setJustificationType(juce::Justification::centredLeft);
}

void fillBox(juce::ComboBox& box, const juce::StringArray& items)
{
    box.clear(juce::dontSendNotification);
    for (int i = 0; i < items.size(); ++i)
        box.addItem(items[i], i + 1);
}
}   // namespace

const juce::StringArray UploadClonePage::genreLabels {
    "Acoustic",    "Ambient",      "Black Metal", "Bluegrass",  "Blues",           "ClassicalClean", "Country",
    "Death Metal", "Deathcore",    "Dirty",       "Djent",      "Doom Metal",      "Folk",           "Folk Metal",
    "Funk",        "Goth Metal",   "Grindcore",   "Hair Metal", "Hard Rock",       "Heavy Metal",    "Jazz",
    "Metalcore",   "Modern Metal", "Nu Metal",    "Pop",        "Prog Metal",      "Punk",           "Reggae",
    "Rock",        "Rock & Roll",  "Soul",        "Surf",       "Symphonic Metal", "Thrash Metal",   "Vocal",
    "Worship"
};

UploadClonePage::InputField::InputField(const juce::String& text, int length) : maxLength(length)
{
    title.setText(text, juce::dontSendNotification);
    title.setJustificationType(juce::Justification::centredLeft);
    title.setFont(juce::Font(12.0f));
    editor.setJustification(juce::Justification::centredLeft);
    editor.setFont(juce::Font(10.0f));
    editor.setIndents(5, 0);
    editor.setInputRestrictions(maxLength);
    addAndMakeVisible(title);
    addAndMakeVisible(editor);
}

void UploadClonePage::InputField::resized()
{
    const int top = juce::jmin(getHeight(), (int) (0.425 * getHeight()));
    title.setBounds(0, 0, getWidth(), top);
    editor.setBounds(0, top, getWidth(), getHeight() - top);
}

UploadClonePage::InputComboBox::InputComboBox(const juce::String& text, const juce::StringArray& items)
    : box(std::make_unique<juce::ComboBox>())
{
    title.setText(text, juce::dontSendNotification);
    title.setJustificationType(juce::Justification::centredLeft);
    title.setFont(juce::Font(12.0f));
    fillBox(*box, items);
    addAndMakeVisible(title);
    addAndMakeVisible(*box);
}

void UploadClonePage::InputComboBox::resized()
{
    const int top = juce::jmin(getHeight(), (int) (0.425 * getHeight()));
    title.setBounds(0, 0, getWidth(), top);
    box->setBounds(0, top, getWidth(), getHeight() - top);
}

UploadClonePage::UploadClonePage(const cloneCacheContents& record, juce::KeyListener* keys,
                                 const juce::StringArray& genres)
    : clone(record), genreBox("Genre", genreLabels), cloneTypeBox("Clone Type", cloneTypeLabels),
      ampTypeBox("Amp Type", ampTypeLabels), pedalTypeBox("Pedal Type", pedalTypeLabels)
{
    for (auto* b : { &genreBox, &cloneTypeBox, &ampTypeBox, &pedalTypeBox })
        b->box->setSelectedId(1, juce::sendNotificationAsync);
    if (! genres.isEmpty())
        fillBox(*genreBox.box, genres);
    genreBox.box->setSelectedId(1, juce::sendNotificationAsync);
    for (juce::Component* c : { (juce::Component*) &nameField, (juce::Component*) &genreBox,
                                (juce::Component*) &descriptionField, (juce::Component*) &cloneTypeBox })
        addAndMakeVisible(c);
    addChildComponent(ampTypeBox);
    addChildComponent(pedalTypeBox);
    cloneTypeBox.box->onChange = [this] { showTypeBoxes(); };
    yearField.editor.setInputRestrictions(4, "0123456789");
    yearField.editor.onTextChange = [this] {
        const auto t = yearField.editor.getText();
        if (t.length() == 4 && t.getIntValue() < 1900)
            yearField.editor.setText("1900", false);
        else if (t.length() == 4 && t.getIntValue() > 2100)
            yearField.editor.setText("2100", false);
    };
    yearField.editor.setText(juce::String(juce::Time::getCurrentTime().getYear()), false);
    addAndMakeVisible(yearField);
    nameField.editor.setText(clone.cName, false);
    descriptionField.editor.setInputRestrictions(280);
    for (auto* b : { &genreBox, &cloneTypeBox, &ampTypeBox, &pedalTypeBox })
        styleBox(*b->box);
    if (clone.iDeviceType == 2)
        cloneTypeBox.box->setSelectedId(3, juce::sendNotificationAsync);
    if (clone.cType == "Super clone")
    {
        cloneTypeBox.box->addItem("RuzudErade", 4);
        cloneTypeBox.box->setSelectedId(4, juce::sendNotificationAsync);
        cloneTypeBox.box->setEnabled(false);
    }
    if (keys != nullptr)
        for (auto* f : { &nameField, &descriptionField, &yearField })
            f->editor.addKeyListener(keys);
    setSize(522, 290);
}

void UploadClonePage::showTypeBoxes()
{
    const bool pedal = cloneTypeBox.box->getSelectedId() == 3;
    ampTypeBox.setVisible(! pedal);
    pedalTypeBox.setVisible(pedal);
}

void UploadClonePage::resized()
{
    const int W = getWidth(), H = getHeight();
    const int left = (int) (0.125 * W), right = W - (int) (0.125 * W);
    const int margin = (int) (0.1 * (right - left));
    const int row = H / 6, inset = (int) (0.2 * row);
    int index = 0;
    auto place = [&](juce::Component& c, int at) {
        c.setBounds(left + margin, at * row + inset, juce::jmax(0, right - left - 2 * margin),
                    juce::jmax(0, row - 2 * inset));
    };
    place(nameField, index++);
    place(genreBox, index++);
    place(descriptionField, index++);
    place(cloneTypeBox, index++);
    place(ampTypeBox, index);
    place(pedalTypeBox, index++);
    place(yearField, index);
}

CloneUploadRequest UploadClonePage::makeRequest() const
{
    CloneUploadRequest r;
    // the boxes' items in label order: "Amp & Cab", "Amp/Pre-Amp", "Pedal", "RuzudErade"
    const char* cloneValues[] = { "AMP_CLONE_TYPE_AMP_CAB", "AMP_CLONE_TYPE_AMP", "AMP_CLONE_TYPE_STOMP",
                                  "AMP_CLONE_TYPE_RUZUDERADE" };
    // "Tube", "Solid State", "Digital", "Hybrid"; a pedal clone is a stomp
    const char* ampValues[] = { "AMP_TYPE_TUBE", "AMP_TYPE_SOLID_STATE", "AMP_TYPE_MODELLING", "AMP_TYPE_HYBRID" };
    // "Overdrive", "Distortion", "Fuzz"
    const char* stompValues[] = { "STOMP_TYPE_OVERDRIVE", "STOMP_TYPE_DISTORTION", "STOMP_TYPE_FUZZ" };
    const int c = juce::jlimit(1, 4, cloneTypeBox.box->getSelectedId());
    const int a = juce::jlimit(1, 4, ampTypeBox.box->getSelectedId());
    const int p = juce::jlimit(1, 3, pedalTypeBox.box->getSelectedId());
    r.cloneType = cloneValues[c - 1];
    r.ampType = c == 3 ? juce::String("AMP_TYPE_STOMP") : juce::String(ampValues[a - 1]);
    r.stompType = stompValues[p - 1];
    r.displayName = nameField.editor.getText();
    r.description = descriptionField.editor.getText();
    r.year = yearField.editor.getText();
    r.genre = genreBox.box->getText();
    return r;
}

void BelvotrixUploadModal::setAccessToken(const juce::String& token)
{
    const std::lock_guard<std::mutex> g(tokenMutex());
    tokenStore() = token;
}

juce::String BelvotrixUploadModal::getAccessToken()
{
    const std::lock_guard<std::mutex> g(tokenMutex());
    return tokenStore();
}

juce::String BelvotrixUploadModal::uploadStateText(int state)
{
    switch (state)
    {
        case -1: return "Clone Upload Failed: Reason; couldn't find file to upload";
        case 1:
        case 2:
        case 3: return "Clone Upload Failed: Reason; Failure during upload of Clone File";
        case 4: return "Clone Uploaded Succesfully";
        default: return "Unknown Upload State";
    }
}

bool BelvotrixUploadModal::waitForUploads(int timeoutMs)
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (uploads().getNumJobs() > 0)
    {
        if (juce::Time::getMillisecondCounter() > until)
            return false;
        juce::Thread::sleep(5);
    }
    return true;
}

BelvotrixUploadModal::BelvotrixUploadModal(juce::Component* host, genericlistener* listener, jSimpleArchive* archive,
                                           const cloneCacheContents& record, const juce::File& folder,
                                           std::shared_ptr<const cloneSharingClient> c)
    : jpseudomodaldialog(host, listener, archive, "Upload Clone to Cloud", "Upload", uploadMessage, "Cancel", {}),
      sharedFolder(folder), client(c != nullptr ? std::move(c) : std::make_shared<const cloneSharingClient>())
{
    // the genre list is one short request with its own time-outs
    page = std::make_unique<UploadClonePage>(record, this, client->fetchCloneGenres(getAccessToken()));
    addAndMakeVisible(*page);
    const float scale = getGuiScale();
    page->setTransform(juce::AffineTransform::scale(scale));
    addKeyListener(this);
    setContentSize(juce::roundToInt(522 * scale), juce::roundToInt(290 * scale));
    page->nameField.editor.onTextChange = [this] {
        setFirstButtonVisible(page->nameField.editor.getText().isNotEmpty());
    };
}

BelvotrixUploadModal::~BelvotrixUploadModal()
{
    removeKeyListener(this);
}

void BelvotrixUploadModal::resized()
{
    jpseudomodaldialog::resized();
    if (page != nullptr)
        page->setBounds(0, 0, 522, 290);
}

void BelvotrixUploadModal::aboutToSendResult(const juce::String&, juce::var v1, juce::var, juce::var)
{
    if (v1.toString() != uploadMessage || page == nullptr)
        return;
    auto request = page->makeRequest();
    const auto folder = sharedFolder != juce::File() ? sharedFolder : juce::File(getSharedFolderPath());
    const auto path = resolveClonePath(page->clone.cCompositedPath, folder);
    juce::Component::SafePointer<juce::Component> host = getHost();
    auto* archive = getArchive();
    auto service = client;
    const auto token = getAccessToken();
    // the profile request and the transfer must not hold up the message thread
    uploads().addJob([request, path, host, archive, service, token]() mutable {
        const auto artist = service->fetchArtistProfile(token);
        if (artist.displayName.isNotEmpty())
            request.creatorName = artist.displayName;
        if (artist.id.isNotEmpty())
            request.creatorId = artist.id;
        const auto result = service->uploadClone(request, path, token);
        const auto text = uploadStateText(result.getUploadState());
        juce::MessageManager::callAsync([host, archive, text] {
            showNotificationMessage(host.getComponent(), text, "Notification message", archive);
        });
    });
}
