#pragma once
// A decoded picture, shared rather than copied: assigning a picture to another control
// shares the same pixels.

#include "platform/Result.h"
#include "platform/Surface.h"

#include <filesystem>
#include <memory>

namespace velmora {

class Picture {
public:
    Picture() = default;
    explicit Picture(Surface surface) : m_surface(std::make_shared<const Surface>(std::move(surface))) { }

    // Decodes a PNG (or any format the image library reads). The error names the file.
    static Result<Picture> Load(const std::filesystem::path& path);

    bool Empty() const { return !m_surface || m_surface->Empty(); }
    int Width() const { return m_surface ? m_surface->Width() : 0; }
    int Height() const { return m_surface ? m_surface->Height() : 0; }
    const Surface& Pixels() const;
    bool SameAs(const Picture& other) const { return m_surface == other.m_surface; }

private:
    std::shared_ptr<const Surface> m_surface;
};

// Writes a surface as a PNG file; false (and nothing half-written left behind) on failure.
bool SavePng(const Surface& surface, const std::filesystem::path& path);

} // namespace velmora
