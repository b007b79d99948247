// Fuzz targets of the readers of outside text: the options file, the live-devices profile,
// the clone service's and the update check's answers, a module's meta.xml in the picker,
// skins, schematics, and the circuit-program compiler's sequence of a bad and a good program.
#include "tests/fuzz/fuzz_driver.h"

#include "belvotrix/wizards/clonerconnect.h"
#include "belvotrix/wizards/clonestore.h"
#include "common/archive/fileutil.h"
#include "common/archive/jSimpleArchive.h"
#include "common/circuiteditor/schematicfile.h"
#include "common/circuiteditor/tccbinding.h"
#include "common/clonelibrary/clonesharing.h"
#include "common/editor/modulepicker.h"
#include "common/editor/options.h"
#include "common/editor/updatecheck.h"
#include "common/ui/controls/jControlPanel.h"
#include "common/ui/skins/skinstyle.h"
#include "tests/support/c_gain_program.h"

#include <cstring>
#include <string>
#include <unistd.h>

namespace
{
// Gives the UTF-8 bytes without the terminating zero, so "abc" becomes three bytes. The pointer
// belongs to s, so the vector has to be filled here, before s can go out of scope.
fuzzBytes bytesOf(const juce::String& s)
{
    const auto* p = reinterpret_cast<const uint8_t*>(s.toRawUTF8());
    return fuzzBytes(p, p + s.getNumBytesAsUTF8());
}

juce::MemoryBlock blockOf(const uint8_t* data, size_t size)
{
    return juce::MemoryBlock(data, size);
}

// A folder of this run for the readers that take files, removed at exit.
juce::File scratchFolder()
{
    // Made once, on the first call. The process id in the name keeps two runs at the same time
    // apart. std::atexit takes a plain function pointer, so its lambda cannot capture f and builds
    // the path again; the two name expressions must stay the same or the folder is left behind.
    static const juce::File folder = [] {
        auto f = juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("tw_fuzz_readers_" + juce::String(static_cast<int>(::getpid())));
        f.createDirectory();
        std::atexit([] {
            juce::File::getSpecialLocation(juce::File::tempDirectory)
                .getChildFile("tw_fuzz_readers_" + juce::String(static_cast<int>(::getpid())))
                .deleteRecursively();
        });
        return f;
    }();
    return folder;
}

// The name is reused from input to input, so the file holds only the latest data.
juce::File writeScratch(const juce::String& name, const uint8_t* data, size_t size)
{
    const auto f = scratchFolder().getChildFile(name);
    f.replaceWithData(data, size);
    return f;
}

// Opens tags and closes none: deep("options", 2) gives "<options><a><a>". The root is one level
// more than the levels asked for.
juce::String deep(const char* root, int levels)
{
    return "<" + juce::String(root) + ">" + juce::String::repeatedString("<a>", levels);
}

// ---- the options file
std::vector<fuzzBytes> optionsSeeds()
{
    const auto file = scratchFolder().getChildFile("seed_options.xml");
    // Starts from no file, so that the seed holds only what the update below sets and nothing from
    // an earlier call.
    file.deleteFile();
    optionsFile::update(file, [](juce::XmlElement& e) {
        e.setAttribute("gui_scaling", 1.25);
        e.setAttribute("sSkin", "Dark");
        e.setAttribute("sCloneServiceAddress", "https://api.example.test");
    });
    juce::MemoryBlock written;
    file.loadFileAsData(written);
    const auto* p = static_cast<const uint8_t*>(written.getData());
    // The second seed is the smallest text with the root the reader asks for.
    return { fuzzBytes(p, p + written.getSize()), bytesOf(juce::String("<options/>")) };
}

void feedOptions(const uint8_t* data, size_t size)
{
    const auto file = writeScratch("Q6_options.xml", data, size);
    // A null result is a refusal and no fault; only a document handed out with another root is
    // one.
    if (const auto xml = optionsFile::read(file); xml != nullptr && ! xml->hasTagName("options"))
        fuzzFail("the options reader gave another root");
    // a change always leaves a readable file
    if (! optionsFile::update(file, [](juce::XmlElement& e) { e.setAttribute("fuzz", 1); }))
        fuzzFail("the options file could not be rewritten");
    // By now the update has replaced the input, whatever it was, even plain garbage. The attribute
    // must come back as 1, so the reader runs once on the raw input and once on the writer's
    // output.
    const auto again = optionsFile::read(file);
    if (again == nullptr || again->getIntAttribute("fuzz") != 1)
        fuzzFail("a rewritten options file does not read back");
}

// ---- the live-devices profile
std::vector<fuzzBytes> liveDevicesSeeds()
{
    liveDevicesProfile p;
    // Holds repeated names, brackets, quotes, an ampersand and angle brackets, so the seed already
    // exercises duplicates and the characters that XML has to escape.
    p.texts = { "ALSA", "Card", "Card", "[IN] 1", "[IN] 2", "[OUT] 1", "[OUT] 2", "[OUT] 2 \"q\" & <x>" };
    const auto file = scratchFolder().getChildFile("seed_livedevices.xml");
    p.write(file);
    juce::MemoryBlock written;
    file.loadFileAsData(written);
    const auto* b = static_cast<const uint8_t*>(written.getData());
    return { fuzzBytes(b, b + written.getSize()) };
}

void feedLiveDevices(const uint8_t* data, size_t size)
{
    liveDevicesProfile p;
    const auto file = writeScratch(liveDevicesProfile::fileName, data, size);
    if (p.read(file))
    {
        // what was read writes and reads back the same
        liveDevicesProfile again;
        const auto copy = scratchFolder().getChildFile("livedevices_copy.xml");
        // The order of the tests matters: the copy is read only after this write succeeded, so a
        // copy left by an earlier input is never compared with p.
        if (! p.write(copy) || ! again.read(copy) || again.texts != p.texts)
            fuzzFail("a profile that reads does not write and read back the same");
    }
}

// ---- the clone service's answers (genres, artist, clone details)
std::vector<fuzzBytes> cloneAnswerSeeds()
{
    // One seed for each shape of answer. The genres include an entry with an id and no name, so
    // the case of a missing field is there before any mutation.
    return { bytesOf(R"({"genres":{"guitar":[{"name":"Rock"},{"id":3},{"name":"Blues"}],"bass":[{"name":"Funk"}]}})"),
             bytesOf(R"({"artist":{"display_name":"Ann","id":"a-7"}})"),
             bytesOf(R"({"amp_clone":{"binary_url":"https://x.test/files/a.tq?sig=1","display_name":"Fat Plexi"}})") };
}

void feedCloneAnswer(const uint8_t* data, size_t size)
{
    const auto block = blockOf(data, size);
    juce::var answer;
    // The result is not looked at: after a refusal the readers below run on whatever answer holds
    // then, which starts out as a void var. They must cope with a value of any type, not only with
    // the objects of the seeds.
    parseBoundedJson(block, answer);
    cloneSharingClient::genresOfAnswer(answer);
    const auto artist = cloneSharingClient::artistOfAnswer(answer);
    // An artist marked as not found must leave both texts empty, so that a caller who reads them
    // without looking at found gets nothing half filled.
    if (! artist.found && (artist.id.isNotEmpty() || artist.displayName.isNotEmpty()))
        fuzzFail("an artist that was not found has a name");
    // Takes the raw block and not the parsed answer, so the same input also goes through this
    // function's own way in.
    const auto details = cloneStoreDownloader::detailsOfAnswer(block);
    if (details.downloadUrl.isNotEmpty())
        cloneStoreRules::fileNameFromDownloadUrl(details.downloadUrl);
}

// ---- the update check's answer
std::vector<fuzzBytes> updateAnswerSeeds()
{
    // The address has a blank on purpose: the feed function fails if an offer carries one, so the
    // seed leads straight to that rule.
    return { bytesOf(
        juce::String("<latest><linux-x86_64 builddate=\"250601\" url=\"https://example.test/get it\" "
                     "message=\"5.2.0\"/><win64 builddate=\"1\"/></latest>")) };
}

void feedUpdateAnswer(const uint8_t* data, size_t size)
{
    updateCheck check;
    updateCheck::result r;
    const bool usable = check.readAnswer(blockOf(data, size), r);
    // Only an offer is judged. With r.available false, an unusable answer or an address with a
    // blank passes, since nothing is then offered.
    if (r.available && (! usable || r.url.containsChar(' ')))
        fuzzFail("an offer from an unusable answer, or an address with a blank");
}

// ---- a module's meta.xml in the module picker
std::vector<fuzzBytes> moduleMetaSeeds()
{
    return { bytesOf(
        juce::String("<module UUID=\"F00D\" name=\"Fuzz\" description=\"A &amp; B\" "
                     "categories=\"Amps|Boost\" sort=\"2\"/>")) };
}

void feedModuleMeta(const uint8_t* data, size_t size)
{
    const auto folder = scratchFolder().getChildFile("module");
    folder.createDirectory();
    folder.getChildFile("meta.xml").replaceWithData(data, size);
    moduleunit unit(nullptr, new jSimpleArchiveDirectory(folder.getFullPathName()), nullptr, "Fuzz", 0);
    // The height is asked for at the width that is then set, so both calls work on the same 120
    // pixels.
    unit.setSize(120, unit.preferredHeight(120));
}

// ---- skins
std::vector<fuzzBytes> skinSeeds()
{
    // One control of each of four kinds. The cabinet and the readout give no range, so their
    // remaining fields keep their defaults, and both skin writers get the same list.
    const std::vector<twskin::skinControl> controls = {
        { "Gain", twskin::skinControl::knob, 0.0, 10.0, 5.0 },
        { "Bright", twskin::skinControl::toggle, 0.0, 1.0, 0.0 },
        { "Cab", twskin::skinControl::cabinet },
        { "Level", twskin::skinControl::readout },
    };
    return { bytesOf(twskin::pedalSkin("Fuzz", controls)), bytesOf(twskin::rackSkin("Fuzz", controls)) };
}

// Sends one input down two paths: as a file found through the archive, and as text given directly
// to a panel. The rack seed is also stored as gui_pedal.xml, because that is the name asked for
// below.
void feedSkin(const uint8_t* data, size_t size)
{
    const auto folder = scratchFolder().getChildFile("skin");
    folder.createDirectory();
    folder.getChildFile("gui_pedal.xml").replaceWithData(data, size);
    // Declared before both panels, which hold its address, so it is destroyed after them.
    jSimpleArchiveDirectory archive(folder.getFullPathName());
    jControlPanel panel(nullptr, &archive);
    panel.buildFromXml(&archive, "gui_pedal.xml", {}, {}, {}, 0, 0);
    // A second, empty panel, so that the text path does not depend on the controls the first path
    // made.
    jControlPanel single(nullptr, &archive);
    single.addControlFromXmlText(juce::String::createStringFromData(data, (int) size));
}

// ---- schematics
std::vector<fuzzBytes> schematicSeeds()
{
    // Mixes wires, flags, a pin, a drawing line, rotated and mirrored symbols and their
    // attributes. In the SpiceModel value the doubled backslash puts a backslash and the letter n
    // into the text, not a line break.
    return { bytesOf(
        juce::String("Version 4\nSHEET 1 880 680\nRECTANGLE Normal 0 0 400 300\nWIRE 16 96 64 96\n"
                     "FLAG 16 96 In\nIOPIN 16 96 In\nFLAG 64 160 0\nSYMBOL res 48 80 R90\n"
                     "SYMATTR InstName R1\nSYMBOL cap 96 96 M0\nSYMATTR InstName C1\n"
                     "SYMATTR SpiceModel a\\nb|c\nSYMBOL triode 160 64 R0\nSYMATTR Value2 12AX7 x\n"
                     "LINE Normal 0 0 10 10\nSYMBOL exposed_float 200 40 R270\n")) };
}

void feedSchematic(const uint8_t* data, size_t size)
{
    designatorCounters counters;
    auto read = readSchematic(juce::String::createStringFromData(data, (int) size), nullptr, &counters);
    if (read.elements.size() > 20000)
        fuzzFail("more elements than the limit");
    // The callback answers with a fixed point, 32 by 64 from kindResistor upwards and zero below,
    // so the layout's result depends on the input alone.
    const auto panel = layoutSchematic(read.elements, [](const schematicElement& e) {
        return e.kind >= kindResistor ? juce::Point<float>(32, 64) : juce::Point<float>();
    });
    if (panel.x < 0 || panel.y < 0 || panel.x > 1000000 || panel.y > 1000000)
        fuzzFail("a panel size outside the coordinate limits");
}

// ---- the compiler: any program, then a good one, which must compile and run
std::vector<fuzzBytes> compilerSeeds()
{
    // A good program, one with the label x defined twice and one without a semicolon. The
    // replacements need their search text to stand in halfGainProgram exactly: String::replace
    // returns the text unchanged when it finds nothing, and the seed would then be a second good
    // program. readerFuzzRegressions picks the bad two by index, so the order counts as well.
    return { bytesOf(juce::String(halfGainProgram)),
             bytesOf(juce::String(halfGainProgram).replace("void stop(void) { }", "void stop(void) { x: ; x: ; }")),
             bytesOf(juce::String(halfGainProgram).replace("int i;", "int i")) };
}

void feedCompiler(const uint8_t* data, size_t size)
{
    const auto source = juce::String::createStringFromData(data, (int) size);
    // a program that compiles runs its start-up and wrap-up functions: none of those here
    if (source.contains("Program"))
        return;
    {
        // The result is ignored, as most inputs are expected to be refused. The inner scope
        // destroys this circuit before the good one is made, so what is tested is whatever a
        // compile and its clean-up leave behind.
        tcc_circuit any;
        any.compile(source, nullptr);
    }
    tcc_circuit good;
    if (! good.compile(halfGainProgram, nullptr))
        fuzzFail("a good program does not compile after another compile");
    // Halving 1.0 and -2.0 gives 0.5 and -1.0, which a double holds exactly, so the results can be
    // compared with no tolerance. The arrays are hooked up by address and must live until
    // processMono has run.
    double in[2] = { 1.0, -2.0 }, out[2] {};
    good.hookUpInport(0, in);
    good.hookUpOutport(0, out);
    good.processMono(2);
    if (out[0] != 0.5 || out[1] != -1.0)
        fuzzFail("the good program computes a wrong result");
}
}   // namespace

std::vector<std::pair<std::string, fuzzBytes>> xmlReaderFaults(const std::string& root)
{
    // A quote the depth scan took as running to the end, the framework's parser then nesting
    // 60,000 levels; and two short texts that parser looped on for ever (a processing
    // instruction between runs of text).
    const auto u = juce::String::charToString(0x1EF);
    // The character u takes two bytes in UTF-8, so the loop texts are 3+2+3+2+3+2+1 = 16 and
    // 3+2+3+2+3+2+3+2 = 20 bytes long, as their names say. Only the first text uses root; the
    // other two are the same for any reader.
    return { { "quote_past_the_scan.bin",
               bytesOf("<" + juce::String(root) + "><b x\" a>" + juce::String::repeatedString("<a>", 60000)) },
             { "loop_16_bytes.bin", bytesOf("<a>" + u + "<?>" + u + "<?>" + u + "<") },
             { "loop_20_bytes.bin", bytesOf("<a>" + u + "<?>" + u + "<?>" + u + "<?>" + u) } };
}

// Only stores the functions; no seed is made here. The names are also the keys
// readerFuzzRegressions compares with, so a renamed target must be renamed there too or it loses
// its reproducers.
std::vector<fuzzTarget> readerFuzzTargets()
{
    return {
        { "options_file", optionsSeeds, feedOptions },
        { "live_devices", liveDevicesSeeds, feedLiveDevices },
        { "clone_service_answer", cloneAnswerSeeds, feedCloneAnswer },
        { "update_answer", updateAnswerSeeds, feedUpdateAnswer },
        { "module_meta", moduleMetaSeeds, feedModuleMeta },
        { "skin", skinSeeds, feedSkin },
        { "schematic", schematicSeeds, feedSchematic },
        { "compiler_sequence", compilerSeeds, feedCompiler },
    };
}

std::vector<std::pair<std::string, fuzzBytes>> readerFuzzRegressions(const std::string& target)
{
    // Adds the shared XML faults to a target's own list. The list comes by value and the loop
    // walks a fresh temporary, so entries can be moved out of it.
    auto with = [](std::vector<std::pair<std::string, fuzzBytes>> kept, const std::string& root) {
        for (auto& k : xmlReaderFaults(root))
            kept.push_back(std::move(k));
        return kept;
    };
    if (target == "options_file")
        return with({ { "deep_options.bin", bytesOf(deep("options", 20000)) } }, "options");
    if (target == "live_devices")
        return with({ { "deep_profile.bin", bytesOf(deep("livedevices", 20000)) } }, "livedevices");
    if (target == "clone_service_answer")
    {
        // a quote of the other kind, and a minus taking the next character: the depth scan
        // read both as a string to the end, the framework's parser nested 60,000 levels
        const auto nested = juce::String::repeatedString("[", 60000);
        return { { "deep_array.bin", bytesOf(juce::String::repeatedString("[", 20000)) },
                 { "single_quote.bin", bytesOf("['\"', " + nested) },
                 { "minus_quote.bin", bytesOf("[-\", " + nested) } };
    }
    if (target == "update_answer")
    {
        // The bytes FF and FE never occur in UTF-8, and C0 AF is an overlong form. The end is
        // given as a pointer because the zero byte in the middle would end the text for a
        // constructor that looks for a terminator.
        const char raw[] = "<a>\xff\xfe\x00<b>\xc0\xaf</a>";
        return with({ { "not_utf8.bin", fuzzBytes(raw, raw + 13) } }, "latest");
    }
    if (target == "module_meta")
        return with({ { "deep_meta.bin", bytesOf(deep("module", 20000)) } }, "module");
    if (target == "skin")
        return with({ { "deep_skin.bin", bytesOf(deep("panel", 20000)) } }, "panel");
    // Lines that stop early: a wire with three numbers where the seed has four, a symbol without
    // its second coordinate, a flag with nothing, an attribute without a value.
    if (target == "schematic")
        return { { "short_lines.bin",
                   bytesOf(juce::String("WIRE 0 0 64\nSYMBOL res 16\nFLAG\nSYMATTR SpiceModel\n")) } };
    if (target == "compiler_sequence")
        return { { "duplicate_label.bin", compilerSeeds()[1] }, { "typo.bin", compilerSeeds()[2] } };
    // An empty list tells fuzzRegressions that the target is not one of these, and it goes on to
    // its own.
    return {};
}
