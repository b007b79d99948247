#pragma once

// Shared pieces of the archive tests: a private temporary folder per test, a
// recorder for message boxes, and a raw ".sa" builder that is independent of the
// writer under test.

#include "common/archive/attention.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace twtest
{
// A fresh folder below the system's temporary folder, removed again at the end.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    const juce::File& get() const { return folder; }
    juce::File operator/(const juce::String& rel) const { return folder.getChildFile(rel); }
    juce::String path() const { return folder.getFullPathName(); }

private:
    juce::File folder;
};

inline juce::File operator/(const juce::File& f, const juce::String& rel)
{
    return f.getChildFile(rel);
}

// Records every box while alive; questions get `answer` unless `defer` is set,
// in which case the answer functions are kept for the test to call.
class AttentionRecorder
{
public:
    explicit AttentionRecorder(bool answer = false, bool defer = false);
    ~AttentionRecorder();

    std::vector<jAttentionRequest> requests;
    std::vector<std::function<void(bool)>> pendingAnswers;
    bool answer;
    bool defer;

    int countMessagesStartingWith(const juce::String& start) const;
};

// Installs the test environment's default hook (answers "no", records nothing).
void installDefaultAttentionHook();

void writeBytes(const juce::File& f, const void* data, size_t size);
void writeText(const juce::File& f, const std::string& text);
std::vector<uint8_t> readBytes(const juce::File& f);
int32_t le32(const std::vector<uint8_t>& bytes, size_t offset);

struct RawEntry
{
    std::string name;
    std::string data;
};

// A ".sa" file of any version, entries listed in the given order, data back to back.
std::vector<uint8_t> buildRawArchive(int version, const std::vector<RawEntry>& entries);
void putLE32(std::vector<uint8_t>& bytes, size_t offset, int32_t value);

// Encoded pictures for archive entries.
juce::Image solidImage(int w, int h, juce::Colour c);
std::string pngBytes(const juce::Image& image);
std::string jpegBytes(const juce::Image& image);

// The stored (premultiplied) bytes of one pixel as B, G, R, A.
std::array<int, 4> pixelBytes(const juce::Image& image, int x, int y);
void setPixelBytes(juce::Image& image, int x, int y, int r, int g, int b, int a);
} // namespace twtest
