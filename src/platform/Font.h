#pragma once
// TrueType text. Sizes are in points at 96 dots per inch, so 13.5 pt is 18 px.

#include "platform/FontFileSearch.h"
#include "platform/Result.h"
#include "platform/Surface.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

enum class FontFamily {
    Sans,  // stands in for "MS Sans Serif"
    Arial, // Liberation Sans, the same metrics as Arial
};

enum class FontWeight { Normal, Bold };

struct FontStyle {
    FontFamily family = FontFamily::Sans;
    double pointSize = 8.25;
    FontWeight weight = FontWeight::Normal;
    bool operator==(const FontStyle&) const = default;
};

struct TextSize {
    int width = 0;
    int height = 0;
};

class Font {
public:
    ~Font();
    Font(Font&&) noexcept;
    Font& operator=(Font&&) noexcept;

    // Fails, naming the file, when it cannot be opened as a scalable font or does not draw every
    // visible ASCII character (a file cut short may open and draw nothing).
    static Result<Font> Load(const std::filesystem::path& path, double pointSize);

    TextSize Measure(std::string_view text) const;
    // Where Draw(x, y) puts the glyphs' pixels, relative to (x, y): empty for blank text.
    Rect Ink(std::string_view text) const;
    // Draws anti-aliased text with its top-left at (x, y), clipped to the surface.
    void Draw(Surface& target, int x, int y, std::string_view text, Pixel colour) const;
    int LineHeight() const;

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// Loads each font once, from the game's font folder or else the system's copy of the same file
// (FontFileSearch).
class FontCache {
public:
    explicit FontCache(std::filesystem::path fontDir,
        std::vector<std::filesystem::path> systemFontFolders = FontFileSearch::SystemFolders());
    ~FontCache();
    // Never fails: a font that cannot be loaded is reported once on stderr and text drawn with
    // it is skipped, so a missing font never stops a game in progress.
    const Font* Get(const FontStyle& fontStyle);

private:
    struct Entry;
    std::filesystem::path m_dir;
    std::vector<std::filesystem::path> m_systemFolders;
    std::vector<std::unique_ptr<Entry>> m_entries;
};

} // namespace velmora
