// GUI asset lookup by scale: extension probing, GUIx variants, filmstrips and
// skin XML geometry.

#include "common/archive/jSimpleArchive.h"
#include "test_support.h"

using namespace twtest;

namespace
{
// All three are opaque, so premultiplying leaves them unchanged; pixelBytes lists blue first, and
// red therefore reads as 0, 0, 255, 255.
const juce::Colour red(0xffff0000), green(0xff00ff00), blue(0xff0000ff);

// Builds an archive from the entries, writes it into tmp and opens it from there. Two archives in
// one folder need different file names, as in the chain test, or the second would overwrite the
// first.
std::unique_ptr<jSimpleArchive> packed(const TempFolder& tmp, const std::vector<RawEntry>& entries,
                                       const juce::String& file = "assets.sa")
{
    const auto bytes = buildRawArchive(4, entries);
    writeBytes(tmp / file, bytes.data(), bytes.size());
    return std::make_unique<jSimpleArchive>((tmp / file).getFullPathName());
}

std::string filmstrip(int w, int h, int count, const juce::Image& picture)
{
    // A strip starts with three single bytes, the frame width, frame height and frame count, and
    // the PNG follows directly. Nothing compares the header with the picture, so a test can build
    // a strip whose header is unusable.
    std::string s;
    s += (char) w;
    s += (char) h;
    s += (char) count;
    return s + pngBytes(picture);
}
}   // namespace

TEST(GuiAssetImages, NamesAreCompletedByProbingExtensions)
{
    TempFolder tmp;
    // The pictures differ in size, so the width alone tells which entry was loaded.
    auto a = packed(tmp, { { "knob.png", pngBytes(solidImage(4, 4, red)) },
                           { "knob.jpg", jpegBytes(solidImage(6, 6, blue)) },
                           { "Upper.PNG", pngBytes(solidImage(3, 3, green)) },
                           { "images/only.png", pngBytes(solidImage(5, 5, green)) } });
    EXPECT_EQ(a->loadImage("knob").getWidth(), 6);   // .jpg is tried first
    EXPECT_EQ(a->loadImage("knob.png").getWidth(), 4);
    EXPECT_EQ(a->loadImage("\\images\\only").getWidth(), 5);   // backslashes and one leading slash
    EXPECT_EQ(a->loadImage("Upper.PNG").getWidth(), 3);        // not completed, loaded as named
    // Probing for an extension does not reach an entry that ends in upper-case PNG; the full name
    // above does.
    EXPECT_FALSE(a->loadImage("Upper").isValid());
    EXPECT_FALSE(a->loadImage("").isValid());
    EXPECT_FALSE(a->loadImage("missing").isValid());

    const auto img = a->loadImage("knob.png");
    EXPECT_EQ(img.getFormat(), juce::Image::ARGB);
    // The check on the stored bytes makes sure that the conversion to ARGB keeps both the colour
    // and the full alpha.
    EXPECT_EQ(pixelBytes(img, 1, 1), (std::array<int, 4> { 0, 0, 255, 255 }));
}

TEST(GuiAssetImages, VariantChosenByEffectiveScale)
{
    // The plain picture is 40 wide throughout and a GUIxN entry is N times that. The expected size
    // is 40 x archiveScale x requested, whichever entry is picked: 40 x 2.0 x 1.0 = 80, whether it
    // comes from an 80 picture as is, a 160 picture halved or the 40 picture enlarged. A raw load
    // ignores the scale and stays at 40.
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, int>> stored;   // name, square size
        double archiveScale;
        float requested;
        bool raw;
        int expectedSize;
    };
    const std::vector<Case> cases = {
        { "x2 variant at scale 2 kept as is", { { "knob.png", 40 }, { "GUIx2 knob.png", 80 } }, 2.0, 1.0f, false, 80 },
        { "only x4 at scale 2 is halved", { { "knob.png", 40 }, { "GUIx4 knob.png", 160 } }, 2.0, 1.0f, false, 80 },
        { "no variant is enlarged", { { "knob.png", 40 } }, 2.0, 1.0f, false, 80 },
        { "x2 preferred over x3",
          { { "knob.png", 40 }, { "GUIx3 knob.png", 120 }, { "GUIx2 knob.png", 80 } },
          3.0,
          1.0f,
          false,
          120 },
        { "scale 0.5 reduces even with variants",
          { { "knob.png", 40 }, { "GUIx2 knob.png", 80 } },
          0.5,
          1.0f,
          false,
          20 },
        { "raw never uses variants", { { "knob.png", 40 }, { "GUIx2 knob.png", 80 } }, 2.0, 1.0f, true, 40 },
        { "requested scale multiplies", { { "knob.png", 40 }, { "GUIx2 knob.png", 80 } }, 1.0, 2.0f, false, 80 },
        { "scale 1 returns the stored image", { { "knob.png", 40 }, { "GUIx2 knob.png", 80 } }, 1.0, 1.0f, false, 40 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        std::vector<RawEntry> entries;
        for (const auto& [name, size] : c.stored)
            entries.push_back({ name, pngBytes(solidImage(size, size, red)) });
        auto a = packed(tmp, entries);
        a->setGuiScale(c.archiveScale);
        // The name is given without an extension, so completing the name and choosing a variant
        // have to work together.
        const auto img = a->loadImage("knob", c.raw, c.requested);
        ASSERT_TRUE(img.isValid());
        EXPECT_EQ(img.getWidth(), c.expectedSize);
        EXPECT_EQ(img.getHeight(), c.expectedSize);
    }
}

TEST(GuiAssetImages, LookupFollowsTheChainWithTheViewsScale)
{
    TempFolder tmp;
    // The chain runs from view to product to shared through plain pointers. The locals are
    // destroyed in reverse order, so view goes first and no archive outlives the one it falls back
    // to.
    auto shared = packed(tmp,
                         { { "GUIx2 amp_skin_unknown.png", pngBytes(solidImage(20, 10, green)) },
                           { "amp_skin_unknown.png", pngBytes(solidImage(10, 5, green)) } },
                         "shared.sa");
    auto product = packed(tmp, { { "other.png", pngBytes(solidImage(1, 1, red)) } }, "product.sa");
    product->setFallbackArchive(shared.get(), false);
    // The view has no entries of its own; it contributes the scale and the start of the chain.
    jSimpleArchive view;
    view.setFallbackArchive(product.get(), false);
    view.setGuiScale(2.0);
    const auto img = view.loadImage("amp_skin_unknown.png");
    // 10 x 5 at the view's scale of 2. Neither product nor shared was given a scale, so the one
    // from the start of the chain has to travel with the lookup.
    EXPECT_EQ(img.getWidth(), 20);
    EXPECT_EQ(img.getHeight(), 10);
}

TEST(GuiAssetImages, SvgIsDrawnAtTheEffectiveScale)
{
    TempFolder tmp;
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="20" viewBox="0 0 30 20">)"
                            R"(<rect x="0" y="0" width="30" height="20" fill="#ff0000"/></svg>)";
    auto a = packed(tmp, { { "icon.svg", svg }, { "bad.svg", "<html/>" } });
    // The drawing has its own size of 30 x 20, which at scale 2 makes an image of 60 x 40. The
    // second entry parses as XML but its root is not svg, so it gives no image.
    a->setGuiScale(2.0);
    const auto img = a->loadImage("icon");
    ASSERT_TRUE(img.isValid());
    EXPECT_EQ(img.getWidth(), 60);
    EXPECT_EQ(img.getHeight(), 40);
    // The middle of the 60 x 40 image; a drawing left at its original size in the top left corner
    // would not cover it.
    EXPECT_EQ(pixelBytes(img, 30, 20), (std::array<int, 4> { 0, 0, 255, 255 }));
    EXPECT_FALSE(a->loadImage("bad.svg").isValid());
}

TEST(GuiAssetFilmstrips, FramesFollowScaleAndRequestedWidth)
{
    struct Case
    {
        const char* what;
        int pictureHeight;
        double scale;
        int requestedWidth;
        // Frame sizes are cut to whole pixels first and the image is built from them. A requested
        // width of 50 for a 64 x 48 frame gives a height of 50 x 48 / 64 = 37.5, cut to 37, and
        // ten frames make 370 rather than 375. The requested width replaces the scale, so 1.5 has
        // no effect in that case. A picture of 960 holds 20 frames of 48, so at 1.5 it is 20 x 72
        // = 1440 high while the count stays at the header's 10.
        int frameW, frameH, imageW, imageH;
    };
    const std::vector<Case> cases = {
        { "scale 1 as stored", 480, 1.0, 0, 64, 48, 64, 480 },
        { "scale 1.5", 480, 1.5, 0, 96, 72, 96, 720 },
        { "requested width at 1.5", 480, 1.5, 50, 50, 37, 50, 370 },
        { "two sets of frames", 960, 1.5, 0, 96, 72, 96, 1440 },
        { "requested width at scale 1", 480, 1.0, 32, 32, 24, 32, 240 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        auto a = packed(tmp, { { "knob.r.filmstrip", filmstrip(64, 48, 10, solidImage(64, c.pictureHeight, red)) } });
        // Start values that no strip can give, so that a match below shows the outputs were
        // written.
        int count = -1, fw = -1, fh = -1;
        const auto img = a->loadFilmstrip("knob.r.filmstrip", count, fw, fh, c.scale, c.requestedWidth);
        ASSERT_TRUE(img.isValid());
        EXPECT_EQ(count, 10);
        EXPECT_EQ(fw, c.frameW);
        EXPECT_EQ(fh, c.frameH);
        EXPECT_EQ(img.getWidth(), c.imageW);
        EXPECT_EQ(img.getHeight(), c.imageH);
    }
}

TEST(GuiAssetFilmstrips, VariantIsUsedAboveScaleOne)
{
    TempFolder tmp;
    // The variant carries its own header with frames of 20 x 20, and the frame size reported must
    // come from that header. The colours differ so that the pixel check can tell the variant from
    // an enlarged plain strip.
    auto a = packed(tmp, { { "k.h.filmstrip", filmstrip(10, 10, 2, solidImage(10, 20, red)) },
                           { "GUIx2 k.h.filmstrip", filmstrip(20, 20, 2, solidImage(20, 40, blue)) } });
    a->setGuiScale(2.0);
    int count = 0, fw = 0, fh = 0;
    // No scale is passed, so the archive's own 2.0 decides.
    const auto img = a->loadFilmstrip("k.h.filmstrip", count, fw, fh);
    ASSERT_TRUE(img.isValid());
    EXPECT_EQ(fw, 20);
    EXPECT_EQ(img.getHeight(), 40);
    EXPECT_EQ(pixelBytes(img, 5, 5)[0], 255);   // the blue variant, unchanged
}

TEST(GuiAssetFilmstrips, UnusableStripsGiveNullAndZeroOutputs)
{
    struct Case
    {
        const char* what;
        // The raw entry, header included. The zero sizes and counts matter because the scaling
        // divides by them or multiplies up from them; a picture that decodes well does not rescue
        // such a header.
        std::string bytes;
        double scale;
        int requestedWidth;
    };
    const auto pic = solidImage(8, 8, red);
    const std::vector<Case> cases = {
        { "shorter than 4 bytes", std::string("\x08\x08\x01", 3), 1.0, 0 },
        { "zero frame width with a requested width", filmstrip(0, 8, 1, pic), 1.0, 16 },
        { "zero frame height at another scale", filmstrip(8, 0, 1, pic), 2.0, 0 },
        { "zero frame width at another scale", filmstrip(0, 8, 1, pic), 1.5, 0 },
        { "frames shrink to nothing", filmstrip(8, 8, 1, pic), 0.01, 10 },
        { "picture does not decode", std::string("\x08\x08\x01garbage", 10), 1.5, 0 },
        { "no frames", filmstrip(8, 8, 0, pic), 2.0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        auto a = packed(tmp, { { "s.b.filmstrip", c.bytes } });
        // The outputs start at 7 so that the zeros below must have been written by the failed
        // call. A caller can then loop over the count without looking at the image first.
        int count = 7, fw = 7, fh = 7;
        EXPECT_FALSE(a->loadFilmstrip("s.b.filmstrip", count, fw, fh, c.scale, c.requestedWidth).isValid());
        EXPECT_EQ(count, 0);
        EXPECT_EQ(fw, 0);
        EXPECT_EQ(fh, 0);
    }
    TempFolder tmp;
    auto a = packed(tmp, { { "x", "" } });
    int count = 7, fw = 7, fh = 7;
    // An absent entry clears the outputs just as a damaged one does.
    EXPECT_FALSE(a->loadFilmstrip("missing", count, fw, fh).isValid());
    EXPECT_EQ(count + fw + fh, 0);
}

TEST(GuiAssetSkinXml, GeometryIsScaledAndShifted)
{
    TempFolder tmp;
    // The skin covers the different treatments: a plain element, a text named CLONENAME, an
    // element nested in that text, and an attribute that is not geometry.
    const std::string skin = R"(<panel x="0" y="0">)"
                             R"(<knob x="10" y="20" cx="30" other="10"/>)"
                             R"(<text MapName="CLONENAME" x="10" y="20"><inner x="2"/></text>)"
                             R"(</panel>)";
    auto a = packed(tmp, { { "skins/gui_pedal.xml", skin }, { "broken.xml", "<panel><unclosed></panel>" } });
    a->setGuiScale(1.5);

    // The x offset of 4 is added before scaling by 1.5, so the knob's x is (10 + 4) x 1.5 = 21,
    // while y with offset 0 is 20 x 1.5 = 30. The path is written with a backslash and still finds
    // the entry stored with a slash.
    auto xml = a->loadXml("skins\\gui_pedal.xml", false, 4.0, 0.0);
    ASSERT_NE(xml, nullptr);
    const auto* knob = xml->getChildByName("knob");
    EXPECT_DOUBLE_EQ(knob->getDoubleAttribute("x"), 21.0);
    EXPECT_DOUBLE_EQ(knob->getDoubleAttribute("y"), 30.0);
    // A size is scaled but not shifted: 30 x 1.5 = 45.
    EXPECT_DOUBLE_EQ(knob->getDoubleAttribute("cx"), 45.0);
    // Geometry that the skin leaves out is not added with a default value.
    EXPECT_FALSE(knob->hasAttribute("cy"));
    EXPECT_EQ(knob->getStringAttribute("other"), "10");
    const auto* text = xml->getChildByName("text");
    // The CLONENAME text is scaled without the offset: 10 x 1.5 = 15, not 21.
    EXPECT_DOUBLE_EQ(text->getDoubleAttribute("x"), 15.0);
    EXPECT_DOUBLE_EQ(text->getChildByName("inner")->getDoubleAttribute("x"), 3.0);   // below it: not shifted
    // The root takes part as well: (0 + 4) x 1.5 = 6.
    EXPECT_DOUBLE_EQ(xml->getDoubleAttribute("x"), 6.0);

    // A raw load returns the attributes as written, even though offsets are passed and the archive
    // has a scale.
    auto raw = a->loadXml("skins/gui_pedal.xml", true, 4.0, 0.0);
    EXPECT_EQ(raw->getChildByName("knob")->getStringAttribute("x"), "10");
    EXPECT_EQ(a->loadXml("broken.xml"), nullptr);
    EXPECT_EQ(a->loadXml("missing.xml"), nullptr);
}

TEST(GuiAssetSkinXml, ScaleOneWithoutOffsetsLeavesTheTreeAsParsed)
{
    juce::XmlElement e("knob");
    // The trailing zeros would be lost if the value were read as a number and written back, so
    // they show that the attribute was not touched.
    e.setAttribute("x", "10.25000");
    // The element is changed in place and the same pointer comes back, so there is no second tree
    // to free.
    auto* same = scaleSkinXmlGeometry(nullptr, 1.0, &e, 0.0, 0.0);
    EXPECT_EQ(same, &e);
    EXPECT_EQ(e.getStringAttribute("x"), "10.25000");
    EXPECT_EQ(scaleSkinXmlGeometry(nullptr, 2.0, nullptr, 1.0, 1.0), nullptr);
}

TEST(GuiAssetImages, ADamagedPictureIsToldOnceNamingItsFile)
{
    TempFolder tmp;
    const auto png = pngBytes(solidImage(8, 8, red));
    auto flipped = png;
    flipped[1] = (char) (flipped[1] ^ 0x20);   // the signature: not a picture any more
    ASSERT_TRUE((tmp / "gui").createDirectory().wasOk());
    writeText(tmp / "gui/good.png", png);
    // A third of the file keeps the PNG signature intact, so this fails while the picture is being
    // decoded and not at the first look.
    writeText(tmp / "gui/truncated.png", png.substr(0, png.size() / 3));
    writeText(tmp / "gui/flipped.png", flipped);
    writeText(tmp / "gui/empty.png", "");
    auto crc = png;
    // A PNG ends with a 12-byte IEND chunk, and the 4 bytes before it are the checksum of the
    // picture data. The byte 20 from the end is therefore still data, and changing it leaves the
    // structure of the file whole.
    crc[crc.size() - 20] = (char) (crc[crc.size() - 20] ^ 0x01);   // in the picture data: its checksum fails
    writeText(tmp / "gui/checksum.png", crc);
    const auto jpeg = jpegBytes(solidImage(16, 16, blue));
    writeText(tmp / "gui/cut.jpg", jpeg.substr(0, 30));
    writeText(tmp / "gui/whole.jpg", jpeg);
    jSimpleArchiveDirectory folder((tmp / "gui").getFullPathName());
    auto archive = packed(tmp, { { "cut.png", png.substr(0, 20) } });

    // What has been reported is remembered across the whole run. Without this reset an earlier
    // test could have used up the one box, and without the second reset below this test would
    // silence later ones.
    resetSharedFileProblems();
    AttentionRecorder rec;
    // Has to start before the first load, since each report is written while the load runs.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(folder.loadImage("good").isValid());
    EXPECT_EQ(folder.loadImage("good").getPixelAt(3, 3), red);
    EXPECT_EQ(folder.loadImage("whole.jpg").getWidth(), 16);
    // The second round repeats the same failures; they must return invalid images again but add no
    // message.
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_FALSE(folder.loadImage("checksum.png").isValid());
        EXPECT_FALSE(folder.loadImage("cut.jpg").isValid());
        EXPECT_FALSE(folder.loadImage("truncated").isValid());
        EXPECT_FALSE(folder.loadImage("flipped.png").isValid());
        EXPECT_FALSE(folder.loadImage("empty.png").isValid());
        EXPECT_FALSE(archive->loadImage("cut.png").isValid());
    }
    EXPECT_FALSE(folder.loadImage("missing.png").isValid());   // absent is not damaged
    // Ends the capture before the checks, so that their own output goes to the real stderr.
    const juce::String said = testing::internal::GetCapturedStderr();
    resetSharedFileProblems();

    ASSERT_EQ(rec.requests.size(), 1u) << "one box for the run";
    // The box names checksum.png because it is the first damaged picture loaded; the other files
    // appear on stderr alone.
    EXPECT_TRUE(rec.requests[0].message.contains((tmp / "gui/checksum.png").getFullPathName()))
        << rec.requests[0].message;
    for (const auto& name :
         { "gui/truncated.png", "gui/flipped.png", "gui/empty.png", "gui/checksum.png", "gui/cut.jpg" })
    {
        const auto path = (tmp / name).getFullPathName();
        // Equal first and last positions rule out a second mention, but they are also equal when
        // the path is absent, so the next line checks that it is there.
        EXPECT_EQ(said.indexOf(path), said.lastIndexOf(path)) << "once: " << name;
        EXPECT_TRUE(said.contains(path + " could not be read")) << said;
    }
    // A picture inside an archive has no path of its own, so the report names the entry in
    // addition.
    EXPECT_TRUE(said.contains("(its entry cut.png) could not be read")) << said;
    EXPECT_FALSE(said.contains("good.png")) << said;
    EXPECT_FALSE(said.contains("whole.jpg")) << said;
    EXPECT_FALSE(said.contains("missing.png")) << said;
}

// A skin layout cut short (a truncated titlegui.xml) leaves its panel empty: the user hears
// which file it was, once, as for a damaged picture.
TEST(GuiAssetImages, ADamagedLayoutIsToldOnceNamingItsFile)
{
    TempFolder tmp;
    const std::string layout = "<panel><button x=\"1\" y=\"2\" MapName=\"Save\"/><button x=\"3\" y=\"4\"/></panel>";
    ASSERT_TRUE((tmp / "gui").createDirectory().wasOk());
    writeText(tmp / "gui/good.xml", layout);
    // Half of the text leaves the panel open, so it cannot parse; the reader returns null rather
    // than the part it has read.
    writeText(tmp / "gui/titlegui.xml", layout.substr(0, layout.size() / 2));
    writeText(tmp / "gui/empty.xml", "");
    writeText(tmp / "gui/text.xml", "not a layout at all");
    jSimpleArchiveDirectory folder((tmp / "gui").getFullPathName());
    auto archive = packed(tmp, { { "cut.xml", layout.substr(0, 30) } });

    // Layouts and pictures share the same memory of reported files, so the pictures reported by
    // the test above must be forgotten first.
    resetSharedFileProblems();
    AttentionRecorder rec;
    testing::internal::CaptureStderr();
    EXPECT_NE(folder.loadXml("good.xml"), nullptr);
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(folder.loadXml("titlegui.xml"), nullptr);
        // A raw load skips the scaling but still reports the damage.
        EXPECT_EQ(folder.loadXml("empty.xml", true), nullptr);
        EXPECT_EQ(folder.loadXml("text.xml"), nullptr);
        EXPECT_EQ(archive->loadXml("cut.xml"), nullptr);
    }
    EXPECT_EQ(folder.loadXml("missing.xml"), nullptr);   // absent is not damaged
    const juce::String said = testing::internal::GetCapturedStderr();
    resetSharedFileProblems();

    // Four damaged layouts, loaded twice each, make one box, and it names titlegui.xml because
    // that one was loaded first.
    ASSERT_EQ(rec.requests.size(), 1u) << "one box for the run";
    EXPECT_TRUE(rec.requests[0].message.contains((tmp / "gui/titlegui.xml").getFullPathName()))
        << rec.requests[0].message;
    for (const auto& name : { "gui/titlegui.xml", "gui/empty.xml", "gui/text.xml" })
    {
        const auto path = (tmp / name).getFullPathName();
        EXPECT_EQ(said.indexOf(path), said.lastIndexOf(path)) << "once: " << name;
        EXPECT_TRUE(said.contains(path + " could not be read")) << said;
    }
    EXPECT_TRUE(said.contains("(its entry cut.xml) could not be read")) << said;
    EXPECT_FALSE(said.contains("good.xml")) << said;
    EXPECT_FALSE(said.contains("missing.xml")) << said;
}
