#pragma once

// Byte layout of ".sa" resource archives, shared by the reader and the writer.
// All integers are 32-bit little-endian; offsets count from the start of the file.
//
//   0      version (1..4)
//   4      entry count N
//   8      header block of zero bytes (0 / 148 / 156 / 156 bytes for versions 1..4)
//   8+H    N records: name field, reserved int, size, offset
//          (72-byte records with a 60-byte name field; 264 / 252 in version 3)
//   ...    entry data back to back

namespace jSaFormat
{
constexpr int startBytes = 8;
constexpr int writtenHeaderBlock = 156;        // versions 3 and 4
constexpr int shortRecord = 72, longRecord = 264;
constexpr int shortNameMaxBytes = 57, longNameMaxBytes = 249;   // text the writer puts in a name field
constexpr int shortVersion = 4, longVersion = 3;

// -1 for a version outside 1..4.
constexpr int headerBlockSize(int version)
{
    return version == 1 ? 0 : version == 2 ? 148 : (version == 3 || version == 4) ? 156 : -1;
}

constexpr int recordSize(int version)
{
    return version == 3 ? longRecord : shortRecord;
}

// Name field = record minus reserved, size and offset.
constexpr int nameFieldSize(int version)
{
    return recordSize(version) - 12;
}
} // namespace jSaFormat
