#pragma once

class jInvisibleComponent;

// The process-wide list of open dialogs, by overlay (internal to the dialogs).
namespace jdialogs
{
void addOpenDialog(jInvisibleComponent* overlay);
void removeOpenDialog(jInvisibleComponent* overlay);
} // namespace jdialogs
