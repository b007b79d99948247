/*
 * Builds the bytes of a profile in memory and then replaces the target file with them in one go.
 * save adds the overwrite question in front of write, and write gets its bytes from build.
 */
#include "common/engine/audiofile/kypprofilefile.h"
#include "common/archive/attention.h"
#include "common/archive/fileutil.h"
#include "common/archive/sharedfolder.h"
#include <juce_data_structures/juce_data_structures.h>

namespace kypProfileFile
{
// An empty File means that there is no shared folder; write refuses such a file.
juce::File defaultLocation(const juce::String& optionsName, const juce::String& name)
{
    const auto shared = getSharedFolderPath();
    if (shared.isEmpty())
        return {};
    return juce::File(shared).getChildFile("profiles").getChildFile(optionsName).getChildFile(name + ".kypprofile");
}

juce::MemoryBlock build(double sampleRate, const float* spectrum, int count)
{
    juce::ValueTree tree("kypprofile");
    tree.setProperty("samplerate", sampleRate, nullptr);
    tree.setProperty("creationmethod", 1, nullptr);
    // The tree is serialised on its own first, because its byte length has to be written ahead of
    // it.
    juce::MemoryOutputStream treeBytes;
    tree.writeToStream(treeBytes);

    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    out.writeInt(static_cast<int>(treeMagic));
    out.writeInt(static_cast<int>(treeBytes.getDataSize()));
    out.write(treeBytes.getData(), treeBytes.getDataSize());
    out.writeInt(static_cast<int>(spectrumMagic));
    const int n = spectrum != nullptr ? std::max(0, count) : 0;
    // The length counts bytes, not bins: 8192 bins give 32768. A null spectrum or a negative count
    // gives a block of length 0.
    out.writeInt(n * 4);
    for (int i = 0; i < n; ++i)
        out.writeFloat(spectrum[i]);
    out.flush();
    return block;
}

bool write(const juce::File& file, double sampleRate, const float* spectrum, int count)
{
    if (file == juce::File() || ! file.getParentDirectory().createDirectory())
        return false;
    const auto bytes = build(sampleRate, spectrum, count);
    return replaceFileWithData(file, bytes.getData(), bytes.getSize());
}

void save(const juce::File& file, const juce::String& name, double sampleRate, std::vector<float> spectrum,
          std::function<void(bool)> done)
{
    // Holds its own copies of the file, spectrum and callback, since the answer to the question
    // may come after save has returned.
    auto finish = [file, sampleRate, spectrum = std::move(spectrum), done](bool go) {
        const bool ok = go && write(file, sampleRate, spectrum.data(), static_cast<int>(spectrum.size()));
        if (done)
            done(ok);
    };
    if (! file.exists())
    {
        finish(true);
        return;
    }
    showAttentionQuestion("The KYP profile \"" + name + "\" already exist.", "Overwrite", "Cancel", getProductName(),
                          finish);
}
} // namespace kypProfileFile
