// The clone metadata editor: the category it opens with, its two layouts, and what Save,
// Return and Escape write into the clone file.
#include "common/clonelibrary/metadataeditor.h"
#include "common/clones/clonefiles.h"
#include "tests/clones/clone_fixture.h"
#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>

namespace juce
{
// Declared by hand so that pump() can take messages one at a time without starting a dispatch
// loop. The parameter list has to match juce's own function, or the test won't link.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace
{
// Delivers what is queued and stops as soon as the queue is empty. The bound of 100 keeps a
// component that goes on posting messages from hanging the test.
void pump()
{
    for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

struct MetadataEditor : ::testing::Test
{
    juce::File shared = makeTestFolder("clone-metadata");
    juce::Component host;
    void SetUp() override { host.setBounds(0, 0, 1200, 900); }
    void TearDown() override { shared.deleteRecursively(); }

    // Goes through the real library so that the editor gets the record a scan of the folder would
    // give, not one filled in by hand. A failed lookup is reported, but the record is returned all
    // the same.
    cloneCacheContents put(const juce::String& name, const std::string& meta)
    {
        // The iterators of a std::string leave out its terminator, so the closing zero byte of the
        // section is added separately.
        clonefixture::Bytes text(meta.begin(), meta.end());
        text.push_back(0);
        const auto bytes = clonefixture::container(clonefixture::payload({}), { { "meta.txt", text } });
        const auto f = shared.getChildFile("clones/" + name);
        f.getParentDirectory().createDirectory();
        f.replaceWithData(bytes.data(), bytes.size());
        // The library is built after the file is on disk, and a new one for each call, so nothing
        // found earlier can answer the lookup.
        cloneLibrary library(shared);
        cloneCacheContents e;
        EXPECT_TRUE(library.findClone(name, e));
        return e;
    }
    // Reads the metadata back from disk, not from the dialog or the record. A clone that can't be
    // loaded gives an empty map.
    cloneMetaMap metaOf(const juce::String& name)
    {
        juce::MemoryBlock bytes;
        juce::Image picture;
        juce::MemoryBlock pictureBytes;
        cloneMetaMap meta;
        if (loadCloneData(name, bytes, shared))
            readCloneInfo(bytes, picture, pictureBytes, meta);
        return meta;
    }
    // Joins the captions of all lit buttons in page order: none gives an empty string, and two
    // would show up as two names with a comma between them.
    static juce::String onButtons(EditMetadataPage& page)
    {
        juce::StringArray on;
        for (auto& b : page.typeButtons)
            if (b->getToggleState())
                on.add(b->getButtonText());
        return on.joinIntoString(",");
    }
};
}   // namespace

TEST_F(MetadataEditor, TheCategoryButtonOfTheClonesTypeIsOn)
{
    // The type has to match a caption exactly: "crunch" lights nothing because of its small c, and
    // "Super clone" has no button at all.
    const struct
    {
        const char* type;
        const char* on;
    } cases[] = { { "Crunch", "Crunch" }, { "crunch", "" }, { "Super clone", "" }, { "Bass", "Bass" } };
    int n = 0;
    for (const auto& c : cases)
    {
        // a file of its own each time: a rewrite within the same second keeps the cached stamp
        const auto file = "Amp" + juce::String(++n) + ".tq";
        auto record = put(file, std::string("name = Amp\ndevice = 0\ntype = ") + c.type);
        // The SafePointer turns null when the dialog is deleted, which is how the tests see that
        // it closed.
        juce::Component::SafePointer<BelvotrixEditMetadataModal> dialog =
            new BelvotrixEditMetadataModal(&host, nullptr, nullptr, record, shared);
        EXPECT_EQ(onButtons(dialog->getPage()), c.on) << c.type;
        EXPECT_EQ(dialog->getPage().typeButtons.size(), 4u);
        EXPECT_TRUE(dialog->getPage().typeLabel.isVisible());
        EXPECT_EQ(dialog->getPage().nameField.editor.getText(), "Amp");
        // saving without a choice keeps the type as it was
        dialog->getButtonRow()->getButton(0)->triggerClick();
        // triggerClick only posts a message, so the click takes effect here.
        pump();
        EXPECT_EQ(dialog, nullptr);
        // "crunch" lit no button, yet it must come back as "crunch" and not as an empty type.
        EXPECT_EQ(metaOf(file)["type"], c.type);
    }
}

TEST_F(MetadataEditor, ARuzudEradeHasNoCategoriesAndItsFieldsSitInTheMiddle)
{
    // The clone has the type Clean, so the missing buttons come from the kind of clone and not
    // from an empty type.
    auto record = put("Rig.sc", "name = Rig\ndevice = 0\ntype = Clean");
    ASSERT_TRUE(record.bIsRuzudErade);
    juce::Component::SafePointer<BelvotrixEditMetadataModal> dialog =
        new BelvotrixEditMetadataModal(&host, nullptr, nullptr, record, shared);
    auto& page = dialog->getPage();
    EXPECT_TRUE(page.typeButtons.empty());
    EXPECT_FALSE(page.typeLabel.isVisible());
    // middle three fifths of 522, less a tenth of that column on each side; rows of 72, inset 14
    EXPECT_EQ(page.nameField.getBounds(), juce::Rectangle<int>(104 + 31, 14, 313 - 62, 44));
    // Rows count from zero: cab is row 2, at 144 + 14 = 158, and stomp is row 3, at 216 + 14 =
    // 230.
    EXPECT_EQ(page.cabField.getY(), 72 * 2 + 14);   // the cab row before the stomp row
    EXPECT_EQ(page.stompField.getY(), 72 * 3 + 14);
    // No key or button closed this dialog, so the test deletes it while the host still exists.
    delete dialog.getComponent();
}

TEST_F(MetadataEditor, SaveAndReturnWriteTheSevenKeysEscapeWritesNothing)
{
    // The device has to survive the save, while "extra" is a key the editor doesn't know and must
    // not write back.
    auto record = put("Amp.tq", "name = Amp\ndevice = 2\ntype = Clean\nextra = dropped");
    {
        juce::Component::SafePointer<BelvotrixEditMetadataModal> dialog =
            new BelvotrixEditMetadataModal(&host, nullptr, nullptr, record, shared);
        auto& page = dialog->getPage();
        page.typeButtons[0]->setToggleState(true, juce::sendNotification);
        page.typeButtons[2]->setToggleState(true, juce::sendNotification);
        EXPECT_EQ(onButtons(page), "Hi-Gain");   // one radio group
        page.ampField.editor.setText("Blue", false);
        // The key goes straight to the dialog with the field's editor as its origin, as if typed
        // while that field had the focus.
        dialog->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey), &page.ampField.editor);
        pump();
        EXPECT_EQ(dialog, nullptr);
        EXPECT_EQ(metaOf("Amp.tq")["type"], "Clean");   // nothing written
    }
    // Escape wrote nothing, so the same record still describes the file and can open a second
    // dialog.
    juce::Component::SafePointer<BelvotrixEditMetadataModal> dialog =
        new BelvotrixEditMetadataModal(&host, nullptr, nullptr, record, shared);
    auto& page = dialog->getPage();
    page.typeButtons[2]->setToggleState(true, juce::sendNotification);
    page.ampField.editor.setText("Blue", false);
    page.cabField.editor.setText("4x12", false);
    page.nameField.editor.setText("Blue Amp", false);
    dialog->keyPressed(juce::KeyPress(juce::KeyPress::returnKey), &page.nameField.editor);
    pump();
    EXPECT_EQ(dialog, nullptr);
    // the new name renamed the file
    EXPECT_FALSE(shared.getChildFile("clones/Amp.tq").exists());
    const auto meta = metaOf("Blue Amp.tq");
    // The keys are sorted, so the check doesn't depend on the order of the map. Skin and stomp
    // must be there although neither the old file nor this test gave them a value.
    juce::StringArray keys;
    for (const auto& [k, v] : meta)
        keys.add(k);
    keys.sort(false);
    EXPECT_EQ(keys.joinIntoString(" "), "amp cab device name skin stomp type");
    EXPECT_EQ(meta.at("type"), "Hi-Gain");
    EXPECT_EQ(meta.at("amp"), "Blue");
    EXPECT_EQ(meta.at("cab"), "4x12");
    EXPECT_EQ(meta.at("device"), "2");
    EXPECT_EQ(meta.at("skin"), "stomp_skin_unknown.png");
}
