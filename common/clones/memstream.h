#pragma once

// A read-only stream over a block of memory that it does not own. Seeks are
// clamped to the block, so a stream position never points outside it.

#include <cstddef>
#include <istream>
#include <streambuf>

namespace qevTQ
{
class membuf : public std::streambuf
{
public:
    membuf(const char* data, size_t size);

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

private:
    char* begin;
    char* end;
};

class imemstream : private membuf, public std::istream
{
public:
    imemstream(const void* data, size_t size);
};
}   // namespace qevTQ
