#pragma once

// The clone container: the model payload from offset 0, the entries' data behind
// it, and a 1260-byte scrambled directory trailer at the very end of the file.
// Every field of a clone file is treated as untrusted: entries must lie between
// the payload and the trailer, and writes replace the file through a temporary
// copy, so a failed write leaves the old file whole.

#include "common/clones/memstream.h"

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace cloneformat
{
// The scrambling constants obfuscate the trailer; they protect nothing.
constexpr uint32_t wordMask = 0x5A3C96E1u;
constexpr uint8_t byteMask = 0xA7u;
constexpr char identifier[32] = "7e2b9c41d08f35a6be1c94f27d03a58";   // 31 hex digits + zero
constexpr uint32_t trailerSize = 1260;
constexpr uint32_t smallestTrailerFile = 1268;   // 1267 bytes or less never have a trailer
constexpr int entrySlots = 16;
constexpr int nameBytes = 64;
}   // namespace cloneformat

struct cloneDirectoryEntry
{
    uint32_t size = 0;
    uint32_t offset = 0;
    std::array<char, cloneformat::nameBytes> name {};

    std::string nameText() const;   // up to the first zero byte, at most 63 bytes
};

struct cloneTrailer
{
    int32_t reservedHead = 0;
    uint32_t fileSize = 0;
    int32_t status = -1;
    std::array<int32_t, 16> reserved {};
    std::array<cloneDirectoryEntry, cloneformat::entrySlots> entries {};
    std::array<char, 32> identifier = makeIdentifier();

    void toggleScramble();
    void clearEntries();

private:
    static std::array<char, 32> makeIdentifier();
};

// Status values of cloneTrailer::status.
enum cloneTrailerStatus : int32_t
{
    cloneStatusUnread = -1,
    cloneStatusOk = 0,
    cloneStatusNoTrailer = 1,
    cloneStatusOpenFailed = 2,
    cloneStatusTooSmall = 4,
    cloneStatusBadVersion = 5,
    cloneStatusSizeMismatch = 6,
};

int32_t readCloneVersion(const std::string& path);
uint32_t cloneFileSize(const std::string& path);
bool canAppendToClone(const std::string& path);

bool findCloneTrailer(const std::string& path, uint32_t& trailerPosition);
bool readCloneTrailer(const std::string& path, cloneTrailer& trailer);
bool readCloneTrailerFrom(std::istream& in, uint32_t totalSize, cloneTrailer& trailer);
// Only entries that lie wholly before the trailer are read.
bool extractCloneEntry(std::istream& in, const cloneTrailer& trailer, const std::string& suffix,
                       std::vector<uint8_t>& out);
bool readCloneContainerEntries(std::istream& in, uint32_t totalSize, std::vector<uint8_t>& picture,
                               std::vector<uint8_t>& metadata);
bool validateCloneContainer(const std::string& path, uint32_t* version = nullptr);
int countCloneEntries(const cloneTrailer& trailer);

int appendCloneEntries(const std::string& path, cloneTrailer& trailer, const std::vector<std::string>& files);
bool writeCloneTrailer(const std::string& path, cloneTrailer& trailer);
bool rewriteCloneContainer(const std::string& path, const std::vector<std::string>& files);

// The bytes of the 1260-byte disk form of a trailer (identifier scrambled); the
// record itself is left unscrambled.
std::vector<uint8_t> encodeCloneTrailer(const cloneTrailer& trailer);

struct cloneContainer
{
    std::string path;
    cloneTrailer trailer;
    int32_t entryCount = 0;
    std::vector<std::string> pendingFiles;

    bool open(const std::string& clonePath);
    bool create(const std::string& clonePath);
    bool save(bool appendPending);
};
