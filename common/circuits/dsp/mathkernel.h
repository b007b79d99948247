#pragma once
#include <juce_graphics/juce_graphics.h>
#include <vector>

// One picture of a numeric kernel for the circuit editor, with two caption texts.
struct mathkernelImage
{
    juce::Image image;
    juce::String text1;
    juce::String text2;
};

// Numeric kernels the circuit editor can draw. Kernels are held by value inside
// their owners, so there is no virtual destructor.
class mathkernel
{
public:
    virtual void renderImage(juce::Array<mathkernelImage>& images, int width, int height) = 0;
    // Plotted x range and the sampled curve (emptied first).
    virtual void getCurve(double& from, double& to, std::vector<double>& values) = 0;

protected:
    ~mathkernel() = default;
};
