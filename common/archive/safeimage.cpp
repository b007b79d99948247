/*
 * Turns picture bytes into a software ARGB image, choosing the decoder from the leading bytes and
 * not from a file name. PNG and JPEG are decoded to straight BGRA rows, which one shared step
 * premultiplies into the image; GIF goes through the framework and is converted afterwards.
 * Failure at any stage comes back as an invalid image, so callers test isValid().
 */
#include "common/archive/safeimage.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>

namespace
{
// Larger than any skin or screenshot; a damaged header does not make a huge allocation.
constexpr size_t largestPixelCount = size_t(1) << 26;

// As much of the signatures as the framework's readers look at: what they would claim comes here.
bool isPng(const uint8_t* d, size_t n)
{
    return n >= 4 && d[0] == 0x89 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G';
}

bool isJpeg(const uint8_t* d, size_t n)
{
    return n >= 2 && d[0] == 0xff && d[1] == 0xd8;
}

// Expects width * height * 4 tightly packed bytes; with width 10, pixel (2, 1) starts at (10 + 2)
// * 4 = 48. ARGB images hold premultiplied colour, so a red of 255 at half alpha is stored as
// about 128. The image starts uncleared because the loops write every pixel.
juce::Image fromStraightBgra(const std::vector<uint8_t>& pixels, int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData out(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            juce::PixelARGB c(p[3], p[2], p[1], p[0]);
            c.premultiply();
            *reinterpret_cast<juce::PixelARGB*>(out.getPixelPointer(x, y)) = c;
        }
    return image;
}

juce::Image decodePng(const uint8_t* data, size_t size)
{
    // libpng's simplified reader keeps its errors to itself and answers 0
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, data, size) == 0)
        return {};
    // This must come before PNG_IMAGE_SIZE, which computes in 32 bits. 65536 x 1024 is exactly
    // 2^26 pixels and passes, needing 2^28 bytes; one more row is refused.
    if (png.width == 0 || png.height == 0 || png.width > 65536 || png.height > 65536
        || size_t(png.width) * size_t(png.height) > largestPixelCount)
    {
        png_image_free(&png);
        return {};
    }
    png.format = PNG_FORMAT_BGRA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means tightly packed rows, the layout fromStraightBgra indexes. No
    // background colour is needed because the format keeps alpha.
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0)
    {
        png_image_free(&png);
        return {};
    }
    return fromStraightBgra(pixels, int(png.width), int(png.height));
}

struct jpegFailure
{
    // Must stay the first member: info.err points here, and jpegErrorExit casts that pointer back
    // to the whole struct to reach jump.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

extern "C" void jpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<jpegFailure*>(info->err)->jump, 1);
}

// Warnings arrive here as text and are dropped; they do not stop decoding, unlike errors, which go
// through error_exit.
extern "C" void jpegQuiet(j_common_ptr) {}

juce::Image decodeJpeg(const uint8_t* data, size_t size)
{
    jpeg_decompress_struct info;
    jpegFailure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jpegErrorExit;
    failure.manager.output_message = jpegQuiet;
    // everything the jump crosses lives outside this frame's locals that change after setjmp
    std::vector<uint8_t>* pixels = new std::vector<uint8_t>();
    // Set before the first libjpeg call that can fail. It returns 0 now and 1 when jpegErrorExit
    // jumps back, and this branch then frees what the normal path would have freed.
    if (setjmp(failure.jump) != 0)
    {
        jpeg_destroy_decompress(&info);
        delete pixels;
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, (unsigned long) size);
    jpeg_read_header(&info, TRUE);
    // Has to follow jpeg_read_header, which sets the default output colour space, and precede
    // jpeg_start_decompress, which fixes it. BGRA gives the 4 components checked below.
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    const size_t width = info.output_width, height = info.output_height;
    if (width == 0 || height == 0 || width * height > largestPixelCount || info.output_components != 4)
    {
        jpeg_destroy_decompress(&info);
        delete pixels;
        return {};
    }
    pixels->assign(width * height * 4, 0);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = pixels->data() + size_t(info.output_scanline) * width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // opaque: the alpha the library wrote is 255 throughout
    auto image = fromStraightBgra(*pixels, int(width), int(height));
    delete pixels;
    return image;
}
}   // namespace

juce::Image decodeImageBytes(const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};
    const auto* d = static_cast<const uint8_t*>(data);
    if (isPng(d, size))
        return decodePng(d, size);
    if (isJpeg(d, size))
        return decodeJpeg(d, size);
    // GIF is the framework's own code; no other reader of it may see the bytes
    juce::MemoryInputStream in(data, size, false);
    juce::GIFImageFormat gif;
    // canUnderstand reads from the stream, hence the rewind before decoding.
    if (! gif.canUnderstand(in))
        return {};
    in.setPosition(0);
    auto image = gif.decodeImage(in);
    if (! image.isValid())
        return {};
    if (image.getFormat() != juce::Image::ARGB)
        image = image.convertedToFormat(juce::Image::ARGB);
    return juce::SoftwareImageType().convert(image);
}

juce::Image decodeImageFile(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! file.existsAsFile() || ! file.loadFileAsData(bytes))
        return {};
    return decodeImageBytes(bytes.getData(), bytes.getSize());
}
