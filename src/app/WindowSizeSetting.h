#pragma once
// The size the player gave the game's window (velmora --windowed, or a window after F11), kept
// between runs in the settings (application "Velmora", section "options", key "WindowSize",
// written "1024x768"), beside the meters and without touching them. A value that is not such a
// size is passed over with one line on stderr, and the file as it was is copied aside before a
// new size replaces it.

#include "platform/Host.h"
#include "platform/SettingsStore.h"

#include <optional>
#include <string>

namespace velmora {

inline constexpr const char* kWindowSizeKey = "WindowSize";

// "1024x768" as a size; nothing for anything else (blanks around it are allowed).
std::optional<WindowSize> ParseWindowSize(const std::string& text);
// The kept size; nothing when none was kept (or it cannot be read).
std::optional<WindowSize> ReadWindowSize(const SettingsStore& store);
// Keeps the size; false when the settings could not be written.
[[nodiscard]] bool WriteWindowSize(SettingsStore& store, WindowSize size);

} // namespace velmora
