#pragma once

// Free functions on JUCE images for preparing skin pictures. Images made here are
// software ARGB, cleared, at least 1 x 1. A pixel's stored bytes are premultiplied
// blue, green, red, alpha. "Byte" operations compute on the stored bytes and cut
// each result to 0..255; "colour" operations read un-premultiplied colours and
// write them back through JUCE. In-place operations change only ARGB images.
// Rectangles are x, y, width, height; a negative width or height runs to the
// image's edge, and every rectangle is clipped to all images involved.

#include <juce_graphics/juce_graphics.h>

namespace juce
{
class Component;
}

// Loading, saving, copying.
juce::Image loadImageFileAsSoftwareARGB(const juce::String& path);   // transparent 1 x 1 when unusable
// PNG for ".png", JPEG for ".jpg" (any case); other endings leave an empty file.
// False when nothing (or an empty file) was written.
bool saveImageToFile(const juce::Image& image, const juce::String& path);
juce::Image copyImageHandle(const juce::Image& image);
juce::Image cloneImage(const juce::Image& image);
void copyImagePixels(juce::Image& destination, const juce::Image& source);   // same size only

// Whole image, colour.
void multiplyImageBrightness(juce::Image& image, float k);
void multiplyImageSaturation(juce::Image& image, float k);
void exposeImage(juce::Image& image, float k);
void scaleImageRGB(juce::Image& image, float k);
void lightenImage(juce::Image& image, float k);
void setImageHue(juce::Image& image, juce::Colour colour);

// Whole image, bytes.
void fillImageWithColour(juce::Image& image, juce::Colour colour);   // stored as is, not premultiplied
void fillImageWithPremultipliedColour(juce::Image& image, juce::Colour colour);
void tintImageByAlpha(juce::Image& image, juce::Colour colour);

// One image, a rectangle.
void blendImageHSBTowardsColour(juce::Image& image, int x, int y, int width, int height, juce::Colour colour,
                                float kh, float ks, float kb);
void renderShadedImageEffect(juce::Image& image, int x, int y, int width, int height, juce::Colour colour,
                             float hueMix, float saturationScale, float saturatedBrightness, float gain,
                             float alphaGamma);
void clearImageRegion(juce::Image& image, int x, int y, int width, int height);

// Destination and source. With a source position (sx, sy) the source rectangle
// from there is placed at (x, y); without one the source's origin is at (x, y).
void copyImageRegion(juce::Image& dst, const juce::Image& src, int x, int y, int width, int height);
void copyImageRegionScaled(juce::Image& dst, const juce::Image& src, float amount, int x, int y, int width, int height);
void copyImageRows(juce::Image& dst, const juce::Image& src, int x, int y);
void blendImageRegionA(juce::Image& dst, const juce::Image& src, float amount, int x, int y, int width, int height,
                       int sx, int sy);
void blendImageRegionB(juce::Image& dst, const juce::Image& src, float amount, int x, int y, int width, int height,
                       int sx, int sy);
void blendImageOver(juce::Image& dst, const juce::Image& src, float k, int x, int y, int width, int height, int sx, int sy);
void blendImageOverlay(juce::Image& dst, const juce::Image& src, int x);
void compositePremultipliedImage(juce::Image& dst, const juce::Image& src, int x, int y, int width, int height);
void compositeImageOver(juce::Image& dst, const juce::Image& src, int x, int y, int width, int height, int sx, int sy);
void compositeImageScaled(juce::Image& dst, const juce::Image& src, int x, int y, int width, int height, int sx, int sy,
                          float amount);
void drawCrossfadedImagesOver(juce::Image& dst, const juce::Image& a, const juce::Image& b, float k, int x, int y,
                              int width, int height, int ax, int ay, int bx, int by);

// Geometry; each returns a new image.
juce::Image resampleImageToSize(const juce::Image& source, int width, int height);
juce::Image scaleImageByFactor(const juce::Image& source, double k, bool nullWhenEmpty = true);
juce::Image scaleImageToFit(const juce::Image& source, int width, int height);
juce::Image makeHalfHeightImage(const juce::Image& image, juce::Colour tint);
juce::Image trimTransparentBorders(const juce::Image& image, float threshold);
float getColumnMaxAlpha(const juce::Image& image, int column);
float getRowMaxAlpha(const juce::Image& image, int row);
// Symbol orientations R90, R180, R270, M0, M90, M180, M270.
juce::Image orientImageCode5(const juce::Image& image);    // quarter turn clockwise
juce::Image orientImageCode6(const juce::Image& image);    // half turn
juce::Image orientImageCode7(const juce::Image& image);    // quarter turn anticlockwise
juce::Image orientImageCode8(const juce::Image& image);    // mirrored left-right
juce::Image orientImageCode9(const juce::Image& image);    // mirrored across the anti-diagonal
juce::Image orientImageCode10(const juce::Image& image);   // mirrored top-bottom
juce::Image orientImageCode11(const juce::Image& image);   // mirrored across the main diagonal

// Drawing. A bevel position at or below -50 places the bevel from the control's
// height in its parent.
constexpr float bevelPositionAutomatic = -100.0f;
void drawBevelledButton(juce::Graphics& g, juce::Component* control, int x, int width, int height, bool flat,
                        bool pressed, float gloss, float bevelPosition, float outlineLevel);
void renderBevelledButtonImage(juce::Component* control, juce::Image& cache, int width, int height, float gloss,
                               float outlineLevel);
void renderBevelledButtonImageAt(juce::Image& dst, juce::Component* control, juce::Image& cache, int x, int y,
                                 int width, int height, float gloss, float outlineLevel);
void renderGlossImage(juce::Image& cache, juce::Colour base, int width, int height, float referenceHeight,
                      float lineAmount, float level);
