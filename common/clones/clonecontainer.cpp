#include "common/clones/clonecontainer.h"

#include "common/archive/fileutil.h"
#include "common/clones/clonemodelreader.h"

#include <algorithm>
#include <cereal/archives/binary.hpp>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

using namespace cloneformat;

// ---------------------------------------------------------------- memory stream

namespace qevTQ
{
membuf::membuf(const char* data, size_t size) : begin(const_cast<char*>(data)), end(const_cast<char*>(data) + size)
{
    setg(begin, begin, end);
}

membuf::pos_type membuf::seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which)
{
    if (! (which & std::ios_base::in))
        return pos_type(off_type(-1));
    const off_type size = end - begin;
    off_type base = 0;
    if (dir == std::ios_base::cur)
        base = gptr() - begin;
    else if (dir == std::ios_base::end)
        base = size;
    // Clamped: a position outside the block would let later reads run off it.
    const off_type target = std::clamp<off_type>(base + off, 0, size);
    setg(begin, begin + target, end);
    return pos_type(target);
}

membuf::pos_type membuf::seekpos(pos_type pos, std::ios_base::openmode which)
{
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

imemstream::imemstream(const void* data, size_t size)
    : membuf(static_cast<const char*>(data), size), std::istream(static_cast<std::streambuf*>(this))
{
}
}   // namespace qevTQ

// ---------------------------------------------------------------- records

std::string cloneDirectoryEntry::nameText() const
{
    const auto zero = std::find(name.begin(), name.begin() + (nameBytes - 1), '\0');
    return std::string(name.begin(), zero);
}

std::array<char, 32> cloneTrailer::makeIdentifier()
{
    std::array<char, 32> id {};
    std::memcpy(id.data(), cloneformat::identifier, 32);
    return id;
}

void cloneTrailer::toggleScramble()
{
    reservedHead ^= int32_t(wordMask);
    fileSize ^= wordMask;
    status ^= int32_t(wordMask);
    for (auto& w : reserved)
        w ^= int32_t(wordMask);
    for (auto& e : entries)
    {
        for (auto& c : e.name)
            c = char(uint8_t(c) ^ byteMask);
        e.size ^= wordMask;
        e.offset ^= wordMask;
    }
}

void cloneTrailer::clearEntries()
{
    for (auto& e : entries)
    {
        e.size = 0;
        e.offset = 0;
        e.name[0] = 0;
    }
}

int countCloneEntries(const cloneTrailer& trailer)
{
    return int(std::count_if(trailer.entries.begin(), trailer.entries.end(),
                             [](const cloneDirectoryEntry& e) { return e.size != 0; }));
}

// ---------------------------------------------------------------- file utilities

namespace
{
bool identifierMatches(const char (&stored)[32])
{
    if (std::memcmp(stored, cloneformat::identifier, 32) == 0)
        return true;
    char plain[32];
    for (int i = 0; i < 32; ++i)
        plain[i] = char(uint8_t(stored[i]) ^ byteMask);
    return std::memcmp(plain, cloneformat::identifier, 32) == 0;
}

bool readIdentifier(std::istream& in)
{
    char stored[32];
    if (! in.read(stored, 32))
        return false;
    return identifierMatches(stored);
}

bool hasTrailerVersion(int32_t v)
{
    return v >= 3 && v <= 16;
}

// Writes the first keepBytes of path followed by extra through a temporary file
// renamed over path: the clone file is either the old one or the new one.
bool replaceCloneFile(const std::string& path, uint64_t keepBytes, const std::vector<uint8_t>& extra)
{
    jSafeFileWriter writer(fileFromPath(juce::String(path)));
    if (! writer.openedOk())
        return false;
    if (keepBytes > 0)
    {
        std::ifstream in(path, std::ios::binary);
        if (! in)
            return false;
        char block[65536];
        uint64_t left = keepBytes;
        while (left > 0)
        {
            const auto n = std::streamsize(std::min<uint64_t>(left, sizeof(block)));
            if (! in.read(block, n) || ! writer.write(block, size_t(n)))
                return false;
            left -= uint64_t(n);
        }
    }
    if (! extra.empty() && ! writer.write(extra.data(), extra.size()))
        return false;
    return writer.commit();
}

// The size of a clone file that the 32-bit fields can describe; false for larger
// files, which a rewrite would otherwise cut to their lowest 32 bits.
bool writableCloneSize(const std::string& path, uint32_t& size)
{
    std::error_code ec;
    if (! std::filesystem::exists(path, ec))
    {
        size = 0;
        return ! ec;
    }
    const auto full = std::filesystem::file_size(path, ec);
    if (ec || full > std::numeric_limits<uint32_t>::max())
        return false;
    size = uint32_t(full);
    return true;
}

std::string lastPathComponent(const std::string& path)
{
    const auto cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Scrambled entry data of the files, recorded in trailer slots 0 onward as lying
// at baseOffset. Returns the number of files taken; -1 for an empty path.
int collectEntries(const std::vector<std::string>& files, uint64_t baseOffset, cloneTrailer& trailer,
                   std::vector<uint8_t>& blob)
{
    trailer.clearEntries();
    int count = 0;
    for (const auto& file : files)
    {
        if (count == entrySlots)
            break;   // the directory has sixteen slots
        if (file.empty())
            return -1;
        std::vector<uint8_t> data;
        std::ifstream in(file, std::ios::binary);
        if (in)
            data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const uint64_t offset = baseOffset + blob.size();
        if (offset + data.size() > std::numeric_limits<uint32_t>::max())
            return -1;   // sizes and offsets are 32-bit
        auto& e = trailer.entries[size_t(count)];
        e.size = uint32_t(data.size());   // the bytes copied, not what the file system said
        e.offset = data.empty() ? 0 : uint32_t(offset);
        e.name.fill(0);
        const auto name = lastPathComponent(file).substr(0, nameBytes - 1);
        std::memcpy(e.name.data(), name.data(), name.size());
        for (auto b : data)
            blob.push_back(uint8_t(b ^ byteMask));
        ++count;
    }
    return count;
}
}   // namespace

int32_t readCloneVersion(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    int32_t v = -1;
    if (! in || ! in.read(reinterpret_cast<char*>(&v), 4))
        return -1;
    return v;
}

uint32_t cloneFileSize(const std::string& path)
{
    std::error_code ec;
    if (! std::filesystem::is_regular_file(path, ec))
        return 0;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : uint32_t(size);
}

bool canAppendToClone(const std::string& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    return bool(out);
}

std::vector<uint8_t> encodeCloneTrailer(const cloneTrailer& plain)
{
    cloneTrailer t = plain;
    t.toggleScramble();
    std::vector<uint8_t> bytes;
    bytes.reserve(trailerSize);
    auto put = [&bytes](const void* p, size_t n) {
        auto b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    };
    for (char c : t.identifier)
        bytes.push_back(uint8_t(c) ^ byteMask);
    put(&t.reservedHead, 4);
    put(&t.fileSize, 4);
    put(&t.status, 4);
    put(t.reserved.data(), 64);
    for (const auto& e : t.entries)
    {
        put(e.name.data(), nameBytes);
        put(&e.size, 4);
        put(&e.offset, 4);
    }
    return bytes;
}

bool readCloneTrailerFrom(std::istream& in, uint32_t totalSize, cloneTrailer& trailer)
{
    if (totalSize < smallestTrailerFile)
        return false;
    in.clear();
    in.seekg(std::streamoff(totalSize - trailerSize), std::ios::beg);
    if (! in || ! readIdentifier(in))
        return false;
    cloneTrailer read = trailer;
    try
    {
        cereal::BinaryInputArchive ar(in);
        ar(read.reservedHead, read.fileSize, read.status);
        for (auto& w : read.reserved)
            ar(w);
        for (auto& e : read.entries)
        {
            ar(cereal::binary_data(e.name.data(), nameBytes));
            ar(e.size, e.offset);
        }
    }
    catch (const cereal::Exception&)
    {
        return false;   // the stream is shorter than the size it was said to have
    }
    read.identifier = trailer.identifier;
    read.toggleScramble();
    trailer = read;
    if (trailer.fileSize == totalSize)
    {
        trailer.status = cloneStatusOk;
        return true;
    }
    trailer.status = cloneStatusSizeMismatch;
    return false;
}

bool readCloneTrailer(const std::string& path, cloneTrailer& trailer)
{
    trailer.fileSize = 0;
    trailer.status = cloneStatusUnread;
    trailer.reserved.fill(0);
    trailer.clearEntries();
    const uint32_t size = cloneFileSize(path);
    if (size < smallestTrailerFile)
    {
        trailer.status = cloneStatusTooSmall;
        return false;
    }
    const int32_t v = readCloneVersion(path);
    if (v >= 0 && v <= 2)
    {
        trailer.status = cloneStatusNoTrailer;
        return true;
    }
    if (! hasTrailerVersion(v))
    {
        trailer.status = cloneStatusBadVersion;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (! in)
    {
        trailer.status = cloneStatusOpenFailed;
        return false;
    }
    return readCloneTrailerFrom(in, size, trailer);
}

bool findCloneTrailer(const std::string& path, uint32_t& trailerPosition)
{
    trailerPosition = 0;
    const uint32_t size = cloneFileSize(path);
    if (size < smallestTrailerFile || ! hasTrailerVersion(readCloneVersion(path)))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (! in)
        return false;
    trailerPosition = size - trailerSize;
    in.seekg(std::streamoff(trailerPosition));
    return readIdentifier(in);
}

bool validateCloneContainer(const std::string& path, uint32_t* version)
{
    const uint32_t size = cloneFileSize(path);
    if (size < smallestTrailerFile)
        return false;
    const int32_t v = readCloneVersion(path);
    if (version != nullptr)
        *version = uint32_t(v);
    if (v >= 0 && v <= 2)
        return true;
    if (! hasTrailerVersion(v))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (! in)
        return false;
    in.seekg(std::streamoff(size - trailerSize));
    if (! readIdentifier(in))
        return false;
    uint32_t head = 0, storedSize = 0;
    if (! in.read(reinterpret_cast<char*>(&head), 4) || ! in.read(reinterpret_cast<char*>(&storedSize), 4))
        return false;
    return (storedSize ^ wordMask) == size;
}

bool extractCloneEntry(std::istream& in, const cloneTrailer& trailer, const std::string& suffix,
                       std::vector<uint8_t>& out)
{
    out.clear();
    const cloneDirectoryEntry* found = nullptr;
    for (const auto& e : trailer.entries)
    {
        const auto name = e.nameText();
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        {
            found = &e;
            break;
        }
    }
    if (found == nullptr || found->size == 0 || found->offset == 0)
        return false;
    // The entry must lie before the trailer: a damaged size would otherwise make us
    // allocate what the file does not hold.
    if (trailer.fileSize < smallestTrailerFile
        || uint64_t(found->offset) + found->size > uint64_t(trailer.fileSize - trailerSize))
        return false;
    in.clear();
    in.seekg(std::streamoff(found->offset), std::ios::beg);
    if (! in)
        return false;
    out.resize(found->size);
    size_t done = 0;
    while (done < out.size())
    {
        in.read(reinterpret_cast<char*>(out.data() + done), std::streamsize(std::min<size_t>(32, out.size() - done)));
        const auto got = size_t(in.gcount());
        if (got == 0)
            break;
        for (size_t i = done; i < done + got; ++i)
            out[i] ^= byteMask;
        done += got;
    }
    std::fill(out.begin() + std::ptrdiff_t(done), out.end(), uint8_t(0));
    return true;
}

bool readCloneContainerEntries(std::istream& in, uint32_t totalSize, std::vector<uint8_t>& picture,
                               std::vector<uint8_t>& metadata)
{
    cloneTrailer trailer;
    if (! readCloneTrailerFrom(in, totalSize, trailer))
        return false;
    extractCloneEntry(in, trailer, ".png", picture);
    extractCloneEntry(in, trailer, "meta.txt", metadata);
    return true;
}

// ---------------------------------------------------------------- writing

int appendCloneEntries(const std::string& path, cloneTrailer& trailer, const std::vector<std::string>& files)
{
    if (files.empty())
        return 0;
    uint32_t size = 0;
    if (! writableCloneSize(path, size))
        return 0;
    std::vector<uint8_t> blob;
    const int count = collectEntries(files, size, trailer, blob);
    if (count <= 0)
    {
        trailer.clearEntries();
        return 0;
    }
    if (! replaceCloneFile(path, size, blob))
    {
        trailer.clearEntries();
        return 0;
    }
    return count;
}

bool writeCloneTrailer(const std::string& path, cloneTrailer& trailer)
{
    uint32_t size = 0;
    if (! canAppendToClone(path) || ! writableCloneSize(path, size)
        || uint64_t(size) + trailerSize > std::numeric_limits<uint32_t>::max())
        return false;
    trailer.fileSize = size + trailerSize;
    const bool written = replaceCloneFile(path, size, encodeCloneTrailer(trailer));
    const bool ok = written && cloneFileSize(path) == trailer.fileSize;
    trailer.status = ok ? cloneStatusOk : cloneStatusSizeMismatch;
    trailer.toggleScramble();   // left scrambled, as callers expect
    return ok;
}

bool rewriteCloneContainer(const std::string& path, const std::vector<std::string>& files)
{
    uint32_t size = 0;
    if (! canAppendToClone(path) || ! writableCloneSize(path, size))
        return false;
    uint32_t trailerPosition = 0;
    const bool had = findCloneTrailer(path, trailerPosition);
    cloneTrailer trailer;
    uint64_t keep = size;
    if (had)
    {
        if (! readCloneTrailer(path, trailer))
            return false;
        keep = trailerPosition;
        if (countCloneEntries(trailer) > 0)
        {
            uint64_t cut = std::numeric_limits<uint64_t>::max();
            for (const auto& e : trailer.entries)
            {
                if (e.size == 0 || e.offset == 0 || e.offset == 0xFFFFFFFFu)
                    continue;
                // A damaged directory must not make us cut into the payload or past the trailer.
                if (e.offset < 4 || uint64_t(e.offset) + e.size > trailerPosition)
                    return false;
                cut = std::min<uint64_t>(cut, e.offset);
            }
            if (cut != std::numeric_limits<uint64_t>::max())
                keep = cut;
        }
        std::ifstream in(path, std::ios::binary);
        uint64_t payloadEnd = 0;
        if (in && qevTQ::clonePayloadEnd(in, payloadEnd) && keep < payloadEnd)
            return false;
    }
    std::vector<uint8_t> blob;
    const int count = files.empty() ? 0 : collectEntries(files, keep, trailer, blob);
    if (count < 0)
        return false;
    if (keep + blob.size() + trailerSize > std::numeric_limits<uint32_t>::max())
        return false;
    trailer.fileSize = uint32_t(keep + blob.size() + trailerSize);
    auto tail = blob;
    const auto encoded = encodeCloneTrailer(trailer);
    tail.insert(tail.end(), encoded.begin(), encoded.end());
    if (! replaceCloneFile(path, keep, tail))
        return false;
    return cloneFileSize(path) == trailer.fileSize;
}

// ---------------------------------------------------------------- container object

bool cloneContainer::open(const std::string& clonePath)
{
    path.clear();
    if (! validateCloneContainer(clonePath))
        return false;
    path = clonePath;
    if (! readCloneTrailer(path, trailer))
        return false;
    entryCount = countCloneEntries(trailer);
    return true;
}

bool cloneContainer::create(const std::string& clonePath)
{
    path.clear();
    trailer.fileSize = 0;
    trailer.status = cloneStatusUnread;
    trailer.reserved.fill(0);
    trailer.clearEntries();
    pendingFiles.clear();
    if (! canAppendToClone(clonePath))
        return false;
    path = clonePath;
    return true;
}

bool cloneContainer::save(bool appendPending)
{
    if (appendPending)
        appendCloneEntries(path, trailer, pendingFiles);
    return writeCloneTrailer(path, trailer);
}
