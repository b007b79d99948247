#include "common/archive/fileutil.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

jSafeFileWriter::jSafeFileWriter(const juce::File& t) : target(t)
{
    const auto folder = target.getParentDirectory();
    if (target == juce::File() || ! folder.createDirectory())
        return;

    // Same folder as the target, so the final rename never crosses file systems.
    // O_EXCL: a name another writer picked at the same moment is never shared.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        const auto name = "." + target.getFileName() + ".tmp"
                          + juce::String::toHexString(juce::Random::getSystemRandom().nextInt());
        tempPath = folder.getChildFile(name).getFullPathName().toStdString();
        fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
}

jSafeFileWriter::~jSafeFileWriter()
{
    if (fd >= 0)
        ::close(fd);
    if (! committed && ! tempPath.empty())
        ::unlink(tempPath.c_str());
}

bool jSafeFileWriter::write(const void* data, size_t numBytes)
{
    if (fd < 0 || failed)
        return false;
    const auto* p = static_cast<const char*>(data);
    while (numBytes > 0)
    {
        const auto n = ::write(fd, p, numBytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            failed = true;
            return false;
        }
        p += n;
        numBytes -= (size_t) n;
    }
    return true;
}

bool jSafeFileWriter::commit()
{
    if (fd < 0 || failed || committed)
        return false;

    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    fd = -1;
    if (! synced || ! closed)
        return false;

    // rename() replaces the target in one step; JUCE's moveFileTo deletes it first.
    if (std::rename(tempPath.c_str(), target.getFullPathName().toRawUTF8()) != 0)
        return false;
    committed = true;
    return true;
}

juce::File fileFromPath(const juce::String& path)
{
    if (path.isEmpty())
        return {};
    if (juce::File::isAbsolutePath(path))
        return juce::File(path);
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

bool replaceFileWithData(const juce::File& target, const void* data, size_t numBytes)
{
    jSafeFileWriter w(target);
    return w.openedOk() && w.write(data, numBytes) && w.commit();
}

bool copyFileSafely(const juce::File& source, const juce::File& target)
{
    juce::FileInputStream in(source);
    if (! in.openedOk())
        return false;
    jSafeFileWriter w(target);
    if (! w.openedOk())
        return false;
    juce::HeapBlock<char> buffer(1 << 16);
    for (;;)
    {
        const int n = in.read(buffer.get(), 1 << 16);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (! w.write(buffer.get(), static_cast<size_t>(n)))
            return false;
    }
    return ! in.getStatus().failed() && w.commit();
}

bool replaceFileWithText(const juce::File& target, const juce::String& text)
{
    const char* utf8 = text.toRawUTF8();
    return replaceFileWithData(target, utf8, text.getNumBytesAsUTF8());
}

juce::String decodeTextBytes(const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || numBytes > (size_t) std::numeric_limits<int>::max() - 8)
        return {};

    // JUCE's UTF-8 decoder may look up to three bytes past a cut-off sequence;
    // zero padding stops it inside our own buffer.
    juce::HeapBlock<char> padded(numBytes + 4, true);
    memcpy(padded.get(), data, numBytes);
    return juce::String::createStringFromData(padded.get(), (int) numBytes);
}

juce::String decodeTextBytes(const juce::MemoryBlock& block)
{
    return decodeTextBytes(block.getData(), block.getSize());
}

bool isStrictUtf8(const char* data, size_t numBytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    size_t i = 0;
    while (i < numBytes)
    {
        const unsigned c = p[i];
        int extra = 0;
        uint32_t cp = 0, min = 0;
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0)
        {
            extra = 1;
            cp = c & 0x1F;
            min = 0x80;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            extra = 2;
            cp = c & 0x0F;
            min = 0x800;
        }
        else if ((c & 0xF8) == 0xF0)
        {
            extra = 3;
            cp = c & 0x07;
            min = 0x10000;
        }
        else
        {
            return false;
        }
        if (i + (size_t) extra >= numBytes)
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            const unsigned b = p[i + (size_t) k];
            if ((b & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += (size_t) extra + 1;
    }
    return true;
}

juce::String toCrLf(const juce::String& text)
{
    juce::String out;
    out.preallocateBytes(text.getNumBytesAsUTF8() + 16);
    juce::juce_wchar prev = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '\n' && prev != '\r')
            out << "\r\n";
        else
            out += juce::String::charToString(c);
        prev = c;
    }
    return out;
}

int xmlNestingDepth(const juce::String& text)
{
    const char* p = text.toRawUTF8();
    const char* const end = p + text.getNumBytesAsUTF8();
    auto skipPast = [&](const char* marker) {
        const auto* found = std::strstr(p, marker);
        p = found != nullptr ? found + std::strlen(marker) : end;
    };
    int depth = 0, deepest = 0;
    while (p < end)
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }
        if (std::strncmp(p, "<!--", 4) == 0)
            skipPast("-->");
        else if (std::strncmp(p, "<![CDATA[", 9) == 0)
            skipPast("]]>");
        else if (p[1] == '?')
            skipPast("?>");
        else if (p[1] == '!')
        {
            // declarations may hold a bracketed internal subset
            int brackets = 0;
            for (++p; p < end && (*p != '>' || brackets > 0); ++p)
                brackets += *p == '[' ? 1 : (*p == ']' ? -1 : 0);
            ++p;
        }
        else if (p[1] == '/')
        {
            depth = std::max(0, depth - 1);
            skipPast(">");
        }
        else
        {
            // a start tag: quoted attribute values may hold '>' and "/>"
            char quote = 0, last = 0;
            for (++p; p < end; ++p)
            {
                if (quote != 0)
                {
                    if (*p == quote)
                        quote = 0;
                }
                else if (*p == '"' || *p == '\'')
                    quote = *p;
                else if (*p == '>')
                    break;
                if (! juce::CharacterFunctions::isWhitespace(*p))
                    last = *p;
            }
            ++p;
            // an empty element is one level deep without opening one
            deepest = std::max(deepest, last == '/' ? depth + 1 : ++depth);
        }
    }
    return deepest;
}

namespace
{
bool setError(juce::String* error, const juce::String& why)
{
    if (error != nullptr)
        *error = why;
    return false;
}

bool isUtf8Text(const juce::String& text, juce::String* error)
{
    return isStrictUtf8(text.toRawUTF8(), text.getNumBytesAsUTF8())
           || setError(error, "the text is not well-formed UTF-8");
}

// The bytes as text: UTF-16 with a byte-order mark, else they must be strict UTF-8.
bool textOfBytes(const juce::MemoryBlock& bytes, juce::String& text, juce::String* error)
{
    const auto* b = static_cast<const unsigned char*>(bytes.getData());
    const auto n = bytes.getSize();
    const bool utf16 = n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF));
    if (! utf16 && ! isStrictUtf8(static_cast<const char*>(bytes.getData()), n))
        return setError(error, "the text is not well-formed UTF-8");
    text = decodeTextBytes(bytes);
    return true;
}
}   // namespace

std::unique_ptr<juce::XmlElement> parseBoundedXml(const juce::String& text, juce::String* error)
{
    if (! isUtf8Text(text, error))
        return nullptr;
    if (xmlNestingDepth(text) > maxXmlDepth)
    {
        setError(error, "elements nested deeper than " + juce::String(maxXmlDepth) + " levels");
        return nullptr;
    }
    juce::XmlDocument document(text);
    auto root = document.getDocumentElement();
    if (root == nullptr && error != nullptr)
        *error = document.getLastParseError();
    return root;
}

std::unique_ptr<juce::XmlElement> parseBoundedXml(const juce::File& file, juce::String* error)
{
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData(bytes))
    {
        setError(error, "cannot read " + file.getFullPathName());
        return nullptr;
    }
    return parseBoundedXml(bytes, error);
}

std::unique_ptr<juce::XmlElement> parseBoundedXml(const juce::MemoryBlock& bytes, juce::String* error)
{
    juce::String text;
    return textOfBytes(bytes, text, error) ? parseBoundedXml(text, error) : nullptr;
}

int jsonNestingDepth(const juce::String& text)
{
    const char* p = text.toRawUTF8();
    const char* const end = p + text.getNumBytesAsUTF8();
    int depth = 0, deepest = 0;
    bool inString = false;
    for (; p < end; ++p)
    {
        if (inString)
        {
            if (*p == '\\')
                ++p;
            else if (*p == '"')
                inString = false;
        }
        else if (*p == '"')
            inString = true;
        else if (*p == '[' || *p == '{')
            deepest = std::max(deepest, ++depth);
        else if (*p == ']' || *p == '}')
            depth = std::max(0, depth - 1);
    }
    return deepest;
}

bool parseBoundedJson(const juce::String& text, juce::var& result, juce::String* error)
{
    result = juce::var();
    if (! isUtf8Text(text, error))
        return false;
    if (jsonNestingDepth(text) > maxJsonDepth)
        return setError(error, "arrays and objects nested deeper than " + juce::String(maxJsonDepth) + " levels");
    const auto r = juce::JSON::parse(text, result);
    if (r.failed())
    {
        result = juce::var();
        return setError(error, r.getErrorMessage());
    }
    return true;
}

bool parseBoundedJson(const juce::MemoryBlock& bytes, juce::var& result, juce::String* error)
{
    juce::String text;
    result = juce::var();
    return textOfBytes(bytes, text, error) && parseBoundedJson(text, result, error);
}
