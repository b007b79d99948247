#pragma once

// Writer of the clone-model payload (format version 16), field for field what
// readClonePayload reads: a written payload read back and written again gives the
// same bytes.

#include "common/clones/clonemodelreader.h"

#include <ostream>
#include <string>
#include <vector>

namespace qevTQ
{
// Writes version 16 with every field; throws cereal's exception when the stream fails.
template <typename T>
void writeClonePayload(std::ostream& out, const ClonePayload<T>& p);

// The path with its file extension replaced (or appended when it has none).
std::string withCloneExtension(const std::string& path, const char* extension);
}   // namespace qevTQ
