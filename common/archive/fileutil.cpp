#include "common/archive/fileutil.h"

#include <cerrno>
// Debian's expat is built with DTD support; the define declares its entity limits.
#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>
#include <limits>
#include <type_traits>
#include <unordered_set>
#include <vector>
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

namespace
{
// Builds the framework's element tree from expat's events, as the framework's own parser
// would: text across comments is one node, a CDATA section is a node of its own, text of
// white space only is dropped, and what follows the document element is not read.
class xmlTreeBuilder
{
public:
    explicit xmlTreeBuilder(XML_Parser p) : parser(p) {}

    std::unique_ptr<juce::XmlElement> root;
    juce::String why;

    // A stopped parser may still call back (the end of an empty element): those are ignored.
    static xmlTreeBuilder* running(void* self)
    {
        auto* b = static_cast<xmlTreeBuilder*>(self);
        return b->stopped ? nullptr : b;
    }
    static void XMLCALL start(void* self, const XML_Char* name, const XML_Char** attributes)
    {
        if (auto* b = running(self))
            b->startElement(name, attributes);
    }
    static void XMLCALL end(void* self, const XML_Char*)
    {
        if (auto* b = running(self))
            b->endElement();
    }
    static void XMLCALL text(void* self, const XML_Char* s, int n)
    {
        if (auto* b = running(self))
            b->pending.append(s, static_cast<size_t>(n));
    }
    static void XMLCALL cdataStart(void* self)
    {
        if (auto* b = running(self))
            b->flushText(false);
    }
    static void XMLCALL cdataEnd(void* self)
    {
        if (auto* b = running(self))
            b->flushText(true);
    }
    static void XMLCALL instruction(void* self, const XML_Char*, const XML_Char*)
    {
        if (auto* b = running(self))
            b->flushText(false);
    }
    // expat gives each element every attribute its DTD declares (in time per element), and the
    // framework's parser never read those declarations: a few are allowed, not thousands
    static void XMLCALL attributeDeclaration(void* self, const XML_Char*, const XML_Char*, const XML_Char*,
                                             const XML_Char*, int)
    {
        if (auto* b = running(self); b != nullptr && ++b->declaredAttributes > maxDeclaredAttributes)
            b->stop("more than " + juce::String(maxDeclaredAttributes) + " attribute declarations");
    }

private:
    struct openElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    XML_Parser parser;
    std::vector<openElement> open;
    std::string pending;   // character data not yet given to a text node
    std::unordered_set<std::string> names;

    static constexpr int maxDeclaredAttributes = 64;
    bool stopped = false;
    int declaredAttributes = 0;

    void stop(const juce::String& reason)
    {
        why = reason;
        stopped = true;
        XML_StopParser(parser, XML_FALSE);
    }

    void startElement(const XML_Char* name, const XML_Char** attributes)
    {
        flushText(false);
        // the tree and its readers recurse once per level: the bound is kept while it is built
        if (open.size() >= static_cast<size_t>(maxXmlDepth))
            return stop("elements nested deeper than " + juce::String(maxXmlDepth) + " levels");
        // Only the attributes the tag gives, as before (defaults from a DTD would multiply a
        // short text). The framework's tree costs the square of both counts in time: adding an
        // attribute walks the element's list, a new name is inserted into a sorted array of all.
        const int given = XML_GetSpecifiedAttributeCount(parser) / 2;
        if (given > maxXmlAttributes)
            return stop("an element with more than " + juce::String(maxXmlAttributes) + " attributes");
        names.insert(name);
        for (int i = 0; i < given; ++i)
            names.insert(attributes[2 * i]);
        if (names.size() > static_cast<size_t>(maxXmlNames))
            return stop("more than " + juce::String(maxXmlNames) + " different element and attribute names");
        auto element = std::make_unique<juce::XmlElement>(juce::String::fromUTF8(name));
        for (int i = 0; i < given; ++i)
            element->setAttribute(juce::Identifier(juce::String::fromUTF8(attributes[2 * i])),
                                  juce::String::fromUTF8(attributes[2 * i + 1]));
        open.push_back({ std::move(element), {} });
    }

    void endElement()
    {
        flushText(false);
        auto closed = std::move(open.back());
        open.pop_back();
        // prepended from the last, each child is linked in constant time
        for (auto c = closed.children.rbegin(); c != closed.children.rend(); ++c)
            closed.element->prependChildElement(c->release());
        if (! open.empty())
            return open.back().children.push_back(std::move(closed.element));
        root = std::move(closed.element);
        stop({});   // the framework's parser ignored what follows, too
    }

    void flushText(bool cdata)
    {
        if (! open.empty())
        {
            auto t = juce::String::fromUTF8(pending.data(), static_cast<int>(pending.size()));
            if (cdata || t.containsNonWhitespaceChars())
                open.back().children.push_back(
                    std::unique_ptr<juce::XmlElement>(juce::XmlElement::createTextElement(t)));
        }
        pending.clear();
    }
};
}   // namespace

namespace
{
struct expatRun
{
    std::unique_ptr<juce::XmlElement> root;
    juce::String why;
    XML_Error code = XML_ERROR_NONE;
};

// line and column: where the text handed to expat starts in the whole text
expatRun parseWithExpat(const char* text, size_t length, int line, int column)
{
    expatRun run;
    if (length > static_cast<size_t>(std::numeric_limits<int>::max()))
    {
        run.why = "the text is too long";
        return run;
    }
    // The text is UTF-8 whatever its declaration says: it was decoded already.
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                                         &XML_ParserFree);
    if (parser == nullptr)
    {
        run.why = "out of memory";
        return run;
    }
    xmlTreeBuilder builder(parser.get());
    XML_SetUserData(parser.get(), &builder);
    XML_SetElementHandler(parser.get(), xmlTreeBuilder::start, xmlTreeBuilder::end);
    XML_SetCharacterDataHandler(parser.get(), xmlTreeBuilder::text);
    XML_SetCdataSectionHandler(parser.get(), xmlTreeBuilder::cdataStart, xmlTreeBuilder::cdataEnd);
    XML_SetProcessingInstructionHandler(parser.get(), xmlTreeBuilder::instruction);
    XML_SetAttlistDeclHandler(parser.get(), xmlTreeBuilder::attributeDeclaration);
    // entities may not grow a text much beyond its own length
    XML_SetBillionLaughsAttackProtectionActivationThreshold(parser.get(), 1 << 20);
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser.get(), 10.0f);

    const auto status = XML_Parse(parser.get(), text, static_cast<int>(length), XML_TRUE);
    run.root = std::move(builder.root);
    run.why = builder.why;
    if (run.root == nullptr && run.why.isEmpty())
    {
        run.code = status == XML_STATUS_OK ? XML_ERROR_NO_ELEMENTS : XML_GetErrorCode(parser.get());
        const auto at = static_cast<int>(XML_GetCurrentLineNumber(parser.get()));
        const auto col = static_cast<int>(XML_GetCurrentColumnNumber(parser.get())) + 1;
        run.why = juce::String(XML_ErrorString(run.code)) + " at line " + juce::String(at + line - 1) + ", column "
                  + juce::String(at == 1 ? col + column - 1 : col);
    }
    return run;
}

bool isXmlChar(juce::int64 c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// The framework's writer wrote control characters as references that XML does not allow
// (&#1;); such a file still reads, each of them as U+FFFD.
std::string withLegalCharacterReferences(const char* text, size_t length)
{
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length;)
    {
        if (text[i] == '&' && i + 2 < length && text[i + 1] == '#')
        {
            const bool hex = text[i + 2] == 'x';
            size_t j = i + (hex ? 3 : 2);
            juce::int64 value = 0;
            bool digits = false;
            for (; j < length && j < i + 16; ++j)
            {
                const int d = hex ? juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(text[j]))
                                  : (text[j] >= '0' && text[j] <= '9' ? text[j] - '0' : -1);
                if (d < 0)
                    break;
                value = value * (hex ? 16 : 10) + d;
                digits = true;
            }
            if (digits && j < length && text[j] == ';' && ! isXmlChar(value))
            {
                out += "&#xFFFD;";
                i = j + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}
}   // namespace

std::unique_ptr<juce::XmlElement> parseBoundedXml(const juce::String& text, juce::String* error)
{
    if (! isUtf8Text(text, error))
        return nullptr;
    // white space before a declaration was accepted before, and so is a byte-order mark
    auto p = text.getCharPointer();
    int line = 1, column = 1;
    while (! p.isEmpty() && (p.isWhitespace() || *p == 0xFEFF))
    {
        const bool newLine = p.getAndAdvance() == '\n';
        line += newLine ? 1 : 0;
        column = newLine ? 1 : column + 1;
    }
    const char* start = p.getAddress();
    const auto length = static_cast<size_t>(text.toRawUTF8() + text.getNumBytesAsUTF8() - start);

    auto run = parseWithExpat(start, length, line, column);
    if (run.code == XML_ERROR_BAD_CHAR_REF)
    {
        const auto mended = withLegalCharacterReferences(start, length);
        if (auto again = parseWithExpat(mended.data(), mended.size(), line, column); again.root != nullptr)
            return std::move(again.root);
    }
    if (run.root == nullptr)
        setError(error, run.why);
    return std::move(run.root);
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
    int depth = 0, deepest = 0;
    juce::juce_wchar quote = 0;   // the one that opened the string the scan is in
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (quote != 0)
        {
            if (c == '\\' && ! p.isEmpty())
                ++p;
            else if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '-')
        {
            // the parser takes the first character after a minus as a digit, whatever it is
            p.incrementToEndOfWhitespace();
            if (! p.isEmpty())
                ++p;
        }
        else if (c == '[' || c == '{')
            deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}')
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
