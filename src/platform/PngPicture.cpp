// Picture decoding and PNG writing through libpng's simplified API. A Surface pixel is
// 0xAARRGGBB in a native 32-bit word, so libpng is asked for the byte order that word has in
// memory: B, G, R, A on a little-endian machine, A, R, G, B on a big-endian one. Alpha is kept
// straight (not premultiplied), as libpng gives and takes it for 8-bit colour.

#include "platform/Picture.h"

#include <bit>
#include <cstdio>
#include <system_error>

#include <png.h>

namespace velmora {

namespace {

// Larger pictures are refused before anything is allocated: the game's largest is its 800 x 600
// screen, and a damaged header must not ask for gigabytes.
constexpr png_uint_32 kLargestSide = 16384;

constexpr png_uint_32 kSurfaceFormat = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;

Error LoadError(const std::filesystem::path& path, const std::string& why)
{
    return Error { "cannot load picture " + path.string() + ": " + why };
}

// libpng's own words for what went wrong.
std::string Why(const png_image& image)
{
    std::string message = image.message;
    return message.empty() ? "libpng gave no reason" : message;
}

// Frees libpng's reading state however the load ends.
struct ImageGuard {
    png_image& image;
    ~ImageGuard() { png_image_free(&image); }
};

} // namespace

Result<Picture> Picture::Load(const std::filesystem::path& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return LoadError(path, "it is a folder");
    if (!std::filesystem::exists(path, ec))
        return LoadError(path, "no such file");

    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    ImageGuard guard { image };
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return LoadError(path, "not a readable PNG file (" + Why(image) + ")");
    // 16-bit channels without a gamma chunk are sRGB like 8-bit ones (libpng would take them as
    // linear light and brighten them): each becomes its nearest 8-bit value. Set after the
    // header is read, which clears the flags.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    if (image.width == 0 || image.height == 0)
        return LoadError(path, "the picture has no pixels");
    if (image.width > kLargestSide || image.height > kLargestSide)
        return LoadError(path,
            "the picture is " + std::to_string(image.width) + " x " + std::to_string(image.height)
                + " pixels, larger than " + std::to_string(kLargestSide) + " on a side");

    image.format = kSurfaceFormat;
    Surface surface(int(image.width), int(image.height));
    // The surface's rows lie one after another without a gap, so the default row stride fits.
    if (!png_image_finish_read(&image, nullptr, surface.Row(0), 0, nullptr))
        return LoadError(path, "the picture data is damaged or cut short (" + Why(image) + ")");
    return Picture(std::move(surface));
}

const Surface& Picture::Pixels() const
{
    static const Surface kNoPixels;
    return m_surface ? *m_surface : kNoPixels;
}

bool SavePng(const Surface& surface, const std::filesystem::path& path)
{
    if (surface.Empty())
        return false;

    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(surface.Width());
    image.height = png_uint_32(surface.Height());
    image.format = kSurfaceFormat;

    // Written beside the target and renamed over it, so a failed write never leaves half a file.
    std::filesystem::path temporary = path;
    temporary += ".partial";
    const bool written
        = png_image_write_to_file(&image, temporary.c_str(), 0, surface.Pixels().data(), 0, nullptr) != 0;
    png_image_free(&image);
    std::error_code ec;
    if (!written) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

} // namespace velmora
