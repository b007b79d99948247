// The standalone program's application object, in place of the framework's holder.
#include "common/standalone/app.h"

juce::JUCEApplicationBase* juce_CreateApplication();

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new theApp();
}
