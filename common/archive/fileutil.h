#pragma once

// File and text plumbing shared by the archive code. Whole-file writes go to a
// temporary file in the target's folder that is renamed over the target only once
// everything was written, so a failure never leaves a half-written file behind.

#include <juce_core/juce_core.h>
#include <memory>
#include <string>

class jSafeFileWriter
{
public:
    // Creates missing parent folders and opens a temporary file beside target.
    explicit jSafeFileWriter(const juce::File& target);
    ~jSafeFileWriter();   // drops the temporary file unless committed

    bool openedOk() const { return fd >= 0; }
    bool write(const void* data, size_t numBytes);
    // Flushes and renames the temporary file over the target; false when any step failed.
    bool commit();

    jSafeFileWriter(const jSafeFileWriter&) = delete;
    jSafeFileWriter& operator=(const jSafeFileWriter&) = delete;

private:
    juce::File target;
    std::string tempPath;
    int fd = -1;
    bool failed = false, committed = false;
};

// A path as a file; relative paths are taken from the current working folder,
// an empty path gives File().
juce::File fileFromPath(const juce::String& path);

// Replaces target by a file holding exactly these bytes.
bool replaceFileWithData(const juce::File& target, const void* data, size_t numBytes);
// Replaces target by a copy of source, read and written in pieces.
bool copyFileSafely(const juce::File& source, const juce::File& target);
bool replaceFileWithText(const juce::File& target, const juce::String& text);   // UTF-8, no BOM

// Text from bytes of unknown origin: UTF-16 with a byte-order mark, else UTF-8
// (a UTF-8 byte-order mark is skipped). Never reads past numBytes.
juce::String decodeTextBytes(const void* data, size_t numBytes);
juce::String decodeTextBytes(const juce::MemoryBlock& block);

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isStrictUtf8(const char* data, size_t numBytes);

// Line feeds not already preceded by a carriage return become CR LF.
juce::String toCrLf(const juce::String& text);

// The one reader of XML and JSON for everything the programs parse (scripts/check-layers.py
// refuses other calls of the framework's parsers). XML is read by expat, whose time is linear
// in the text, into the framework's element tree; the nesting bound is kept while the tree is
// built (the tree's readers recurse once per level), and so are the counts of attributes and
// names; text that is not well-formed UTF-8 is refused, and what follows the document element
// is not read. error, when given, says why a
// parse gave nothing.
constexpr int maxXmlDepth = 256;
constexpr int maxXmlAttributes = 4096;   // on one element
constexpr int maxXmlNames = 8192;        // different element and attribute names in one text
std::unique_ptr<juce::XmlElement> parseBoundedXml(const juce::String& text, juce::String* error = nullptr);
std::unique_ptr<juce::XmlElement> parseBoundedXml(const juce::File& file, juce::String* error = nullptr);
// Bytes of unknown origin: a UTF-16 text with a byte-order mark, else strict UTF-8.
std::unique_ptr<juce::XmlElement> parseBoundedXml(const juce::MemoryBlock& bytes, juce::String* error = nullptr);

// The framework's JSON parser recurses once per level, so deeper text is refused before it is
// parsed; the scan reads as that parser does: strings in double or single quotes, and the
// character after a minus sign taken as a digit.
constexpr int maxJsonDepth = 256;
int jsonNestingDepth(const juce::String& text);   // deepest array and object nesting, outside strings
// False (result void) when the text is not JSON, too deep or not UTF-8.
bool parseBoundedJson(const juce::String& text, juce::var& result, juce::String* error = nullptr);
bool parseBoundedJson(const juce::MemoryBlock& bytes, juce::var& result, juce::String* error = nullptr);
