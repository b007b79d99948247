#pragma once

// Host-automation side of the engine: gestures and user changes of the processor's
// automation parameters.
class automationlistener
{
public:
    virtual ~automationlistener() = default;
    virtual void beginGesture(int parameterIndex) = 0;
    virtual void valueChangedByUser(int parameterIndex, float value) = 0;
    virtual void endGesture(int parameterIndex) = 0;
    virtual bool isPlugin() = 0;
};
