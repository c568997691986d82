// Picture decoding and PNG writing through SDL_image. Every picture is converted once to
// ARGB8888, which is the layout of a Surface pixel (0xAARRGGBB in a native 32-bit word).

#include "platform/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <system_error>

namespace velmora {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Error LoadError(const std::filesystem::path& path, const std::string& why)
{
    return Error { "cannot load picture " + path.string() + ": " + why };
}

} // namespace

Result<Picture> Picture::Load(const std::filesystem::path& path)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return LoadError(path, "no such file");
    if (std::filesystem::is_directory(path, ec))
        return LoadError(path, "it is a folder");

    SurfacePtr decoded(IMG_Load(path.c_str()));
    if (!decoded)
        return LoadError(path, IMG_GetError());
    SurfacePtr argb(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb)
        return LoadError(path, SDL_GetError());
    if (argb->w <= 0 || argb->h <= 0)
        return LoadError(path, "the picture has no pixels");

    Surface surface(argb->w, argb->h);
    if (SDL_LockSurface(argb.get()) != 0)
        return LoadError(path, SDL_GetError());
    const auto* bytes = static_cast<const unsigned char*>(argb->pixels);
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(
            surface.Row(y), bytes + std::size_t(y) * std::size_t(argb->pitch), std::size_t(argb->w) * sizeof(Pixel));
    SDL_UnlockSurface(argb.get());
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
    // SDL only reads the pixels, but its API takes a non-const pointer.
    SurfacePtr view(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel*>(surface.Pixels().data()), surface.Width(),
        surface.Height(), 32, surface.Width() * int(sizeof(Pixel)), SDL_PIXELFORMAT_ARGB8888));
    if (!view)
        return false;

    // Written beside the target and renamed over it, so a failed write never leaves half a file.
    std::filesystem::path temporary = path;
    temporary += ".partial";
    if (IMG_SavePNG(view.get(), temporary.c_str()) != 0) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

} // namespace velmora
