// Converts Debian's Inter faces (regular, bold, italic) to the framework's custom-typeface
// streams named "Inter", compresses each with zlib and writes them as a C++ source of byte
// arrays, which the look-and-feel's library compiles in.
// Usage: tw_embed_typefaces <font folder> <output .cpp>
#include "common/archive/fileutil.h"
#include "common/ui/skins/typefaceconvert.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <iostream>

namespace
{
// The inner braces matter: destroying the compressor flushes its remaining output into the memory
// stream, so reading the block before that would give truncated data.
juce::MemoryBlock zlib(const juce::MemoryBlock& data)
{
    juce::MemoryOutputStream out;
    {
        juce::GZIPCompressorOutputStream zip(out, 9);   // zlib format
        zip.write(data.getData(), data.getSize());
    }
    return out.getMemoryBlock();
}

// Emits two definitions, the array and its size, so name "bold" yields bold and boldSize. The
// explicit extern gives these const objects external linkage; without it they would be private to
// the generated source. A line break comes before bytes 0, 24, 48 and so on.
juce::String byteArray(const char* name, const juce::MemoryBlock& data)
{
    juce::String text;
    text << "extern const unsigned char " << name << "[] = {";
    const auto* bytes = static_cast<const juce::uint8*>(data.getData());
    // The cast to int prints each byte as a decimal number; the size written below is that of the
    // data passed in, here the compressed length.
    for (size_t i = 0; i < data.getSize(); ++i)
        text << (i % 24 == 0 ? "\n    " : "") << (int) bytes[i] << ",";
    text << "\n};\nextern const size_t " << name << "Size = " << (juce::int64) data.getSize() << ";\n";
    return text;
}
}   // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: tw_embed_typefaces <font folder> <output .cpp>\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI framework;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto fonts = cwd.getChildFile(argv[1]);
    juce::String source =
        "// Written by tw_embed_typefaces from the installed Inter faces.\n"
        "#include <cstddef>\nnamespace twskin::embeddedInter\n{\n";
    // Pairs a font file with the C++ identifier its bytes get, so array must be a valid and unique
    // name.
    struct face
    {
        const char *file, *array;
        bool bold, italic;
    };
    for (const auto& f :
         { face { "Inter-Regular.otf", "regular", false, false }, face { "Inter-Bold.otf", "bold", true, false },
           face { "Inter-Italic.otf", "italic", false, true } })
    {
        juce::MemoryBlock stream;
        juce::Typeface::Ptr original;
        juce::String error;
        if (! twskin::convertTypeface(fonts.getChildFile(f.file), "Inter", f.bold, f.italic, stream, original, error))
        {
            std::cerr << error << "\n";
            return 1;
        }
        // Text only accumulates in memory here, so a face that fails to convert ends the run
        // before the output file is touched.
        source << byteArray(f.array, zlib(stream));
    }
    source << "}   // namespace twskin::embeddedInter\n";
    if (! replaceFileWithText(cwd.getChildFile(argv[2]), source))
    {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
