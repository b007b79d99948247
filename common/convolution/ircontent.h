#pragma once
#include "common/circuits/dsp/genfilter.h"
#include "common/circuits/dsp/alignedbuffer.h"

#include <juce_core/juce_core.h>
#include <memory>

class jSimpleArchive;

// Where impulse-response content is found and how its names are read. Content and
// presets made on Windows must load here: stored names may use "\" and any letter
// case, so every lookup falls back to a match that ignores case.
namespace ircontent
{
// The shared data folder the content lives under; setContentFolder points it
// elsewhere (tools, tests), an empty path returns to the shared data folder.
juce::String getContentFolder();
void setContentFolder(const juce::String& path);

// "\" separators become "/".
juce::String normaliseSeparators(const juce::String& name);
// Leading (and, with bothEnds, trailing) "/" and "\" removed, separators normalised.
juce::String trimSlashes(const juce::String& name, bool bothEnds);

// The existing file or folder base/relative, each path level matched exactly
// or else ignoring case; an entry inside a packed archive level is kept as
// "<archive path>/<entry name>" with the entry's own spelling. Without a match
// the plain joined path is returned. A relative path whose ".." levels climb
// above base gives an empty path.
juce::String resolvePath(const juce::String& base, const juce::String& relative);

// True when resolvePath refused name (path empty for a non-empty name); the user
// is told which file was refused.
bool refusedOutsideContent(const juce::String& name, const juce::String& path);

// An item (folder, else packed "<path>.sa", else a valid packed file): exactly,
// then with its last levels matched ignoring case. Null when missing.
std::unique_ptr<jSimpleArchive> openItem(const juce::String& path);

// The spelling of an entry in the archive: the name itself when it exists, else
// the first entry equal to it ignoring case; empty when none.
juce::String findEntry(const jSimpleArchive& archive, const juce::String& name);

// The legacy-name rewrites of cabinet and microphone paths.
juce::String rewriteLegacyCabinet(const juce::String& path);
juce::String rewriteLegacyMicrophone(const juce::String& path);

// "t=", "f=", "q=", "db=" of one descriptor (keys ignoring case) into the filter.
template <typename T>
void setFromDescriptor(genfilter<T>& f, double sampleRate, const juce::String& descriptor, double gainScale);
// Type "none", 1000 Hz, Q 0.5, 0 dB (-999 dB muted), rate 44100, designed.
template <typename T>
void resetToNone(genfilter<T>& f, bool muted = false);

// Recording distance in inches of a "pos" text such as "50, 50" (offset from the
// centre mapped through the distance table).
double distanceFromPos(const juce::String& pos);

// Every file directly in the folder (no folders), in listing order.
juce::Array<juce::File> listFiles(const juce::File& folder);
} // namespace ircontent

// 8.656 ln(x), the lowest float for x <= 0.
double gainToDb(double x) noexcept;
// exp(dB x 0.1155268) in single precision; 0 for the lowest float.
float dbToGainF(float db) noexcept;

// Six-point resampling of one channel from rate a to rate b; keepEnergy scales by a / b.
// Between different rates the output holds everything the kernel makes of the response:
// it starts resampleLead(a, b) samples before the source's first sample (source sample i
// sits at output lead + i b / a) and ends where the kernel leaves the last one.
int resampleLead(float a, float b) noexcept;
void resampleImpulseBuffer(const alignedbuffer<float>& src, float a, alignedbuffer<float>& dst, float b,
                           bool keepEnergy);
