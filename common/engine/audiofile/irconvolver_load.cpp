// irconvolver's file loading lives with the audio-file loader it reads through.
#include "common/convolution/irconvolver.h"
#include "common/engine/audiofile/audiofileloader.h"

// Decodes the file into float buffers and passes them to loadFromBuffers; a failed or empty read
// clears the convolver.
bool irconvolver::loadImpulse(const juce::String& path, double sampleRate, bool mono, int maxLengthMs,
                              juce::Component* parent, int tailBlock, bool normalise)
{
    alignedbuffer<float> left, right;
    const int n = loadAudioFile(path, left, right, sampleRate, mono, maxLengthMs, parent, true, true);
    if (n <= 0 || left.size <= 0)
    {
        clear();
        return false;
    }
    // A right buffer of another length, such as an empty one, is dropped and left is used alone.
    const bool stereo = right.size == left.size;
    return loadFromBuffers(left, stereo ? &right : nullptr, sampleRate, mono, tailBlock, normalise, true);
}
