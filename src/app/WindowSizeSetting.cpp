/*
 * Turns the window size into settings text and back. Reading and writing judge stored text by the
 * same parser, so a value that reading passes over with a message is also one that writing asks
 * the store to keep aside.
 */
#include "app/WindowSizeSetting.h"

#include "game/PersistentSettings.h"
#include "game/SoundSetting.h"
#include "platform/Stderr.h"

#include <cctype>
#include <charconv>

namespace velmora {

namespace {

// Larger than any screen; a figure above it is not a size the game gave.
constexpr int kLargestSide = 100'000;

// The whole text must be one number from 1 to kLargestSide: "768px" fails because parsing stops at
// the p, and a number too large for an int fails through the error code.
std::optional<int> Side(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kLargestSide)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<WindowSize> ParseWindowSize(const std::string& text)
{
    std::string_view view = text;
    // The cast matters because isspace is undefined for a negative char other than EOF.
    while (!view.empty() && std::isspace(static_cast<unsigned char>(view.front())))
        view.remove_prefix(1);
    while (!view.empty() && std::isspace(static_cast<unsigned char>(view.back())))
        view.remove_suffix(1);
    // Splitting at the first x makes "1024x768x2" fail, since "768x2" is left as the height.
    // Blanks beside the x fail too.
    const std::size_t by = view.find('x');
    if (by == std::string_view::npos)
        return std::nullopt;
    const auto width = Side(view.substr(0, by));
    const auto height = Side(view.substr(by + 1));
    if (!width || !height)
        return std::nullopt;
    return WindowSize { *width, *height };
}

std::optional<WindowSize> ReadWindowSize(const SettingsStore& store)
{
    const std::string text = store.Read(kMeterApplication, kOptionsSection, kWindowSizeKey, "");
    if (text.empty())
        return std::nullopt;
    const auto size = ParseWindowSize(text);
    if (!size)
        SayOnStderr("the window size \"" + text + "\" is not a size; the window gets its first size");
    return size;
}

bool WriteWindowSize(SettingsStore& store, WindowSize size)
{
    const std::string text = std::to_string(size.width) + "x" + std::to_string(size.height);
    return store.Update(kMeterApplication, kOptionsSection, kWindowSizeKey, "", [&](const std::string& current) {
        SettingsChange change { text, {} };
        // Judges the text the store hands over during the update, so a valid old size is replaced
        // without being kept aside.
        if (!current.empty() && !ParseWindowSize(current))
            change.keepAsideBecause = "the window size \"" + current + "\" was not a size";
        return change;
    });
}

} // namespace velmora
