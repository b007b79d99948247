#pragma once
// The JACK client is named after the running program, up to the first space of its application name
// ("Tarnwick", "Belvotrix"); without an application object (the plug-in, tests) it is "Tarnwick".
// JUCE's own default is a placeholder that users see in their patch bays.
#define JUCE_JACK_CLIENT_NAME                                                                                          \
    (juce::JUCEApplicationBase::getInstance() != nullptr                                                               \
         ? juce::JUCEApplicationBase::getInstance()->getApplicationName().upToFirstOccurrenceOf(" ", false, false)     \
         : juce::String("Tarnwick"))                                                                                   \
        .toRawUTF8()
