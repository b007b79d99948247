#pragma once

// One model slot of the clone player: the payload it plays and whether it holds
// a clone. A failed read resets the slot so that what stays behind is a model
// that passes audio through, never a half-read clone.

#include "common/clones/clonemodelreader.h"
#include "common/clones/memstream.h"

namespace qevTQ
{
template <typename T>
struct CloneModelSlot : IMorphingComponent<T>
{
    ClonePayload<T> payload;
    T sampleRate = 48000;
    bool loaded = false;

    bool load(const void* bytes, size_t size, std::string* error = nullptr)
    {
        imemstream in(bytes, size);
        if (readClonePayload(in, payload, sampleRate, *this, error))
        {
            loaded = true;
            return true;
        }
        this->detachMorphPoints();
        payload = ClonePayload<T>();
        loaded = false;
        return false;
    }
};
}   // namespace qevTQ
