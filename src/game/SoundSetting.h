#pragma once
// Whether the game makes sound: on or off, chosen in the operator menu or with the sound key and
// kept between runs in the settings (application "Velmora", section "options", key "Sound", "on"
// or "off"), beside the meters and without touching them.
//
// A value that is neither (any case, blanks around it allowed) reads as on, with one line on
// stderr; the file as it was is copied aside before the next choice overwrites it.

#include "platform/EventLoop.h"
#include "platform/SettingsStore.h"

#include <functional>

namespace velmora {

inline constexpr const char* kOptionsSection = "options";
inline constexpr const char* kSoundKey = "Sound";

// The kept choice; on when none was ever made.
bool ReadSoundOn(const SettingsStore& store);
// Keeps the choice; false when the settings could not be written (the choice then holds for this
// run only).
[[nodiscard]] bool WriteSoundOn(SettingsStore& store, bool on);

// The switch the player and the operator use: the event loop's sound, set from the kept choice
// when made, and every change kept.
class SoundSwitch {
public:
    SoundSwitch(EventLoop& loop, SettingsStore& store);
    bool On() const { return m_loop.SoundOn(); }
    void Set(bool on);
    void Toggle() { Set(!On()); }

    // Runs after every change, whoever made it, so that each place showing the switch follows.
    std::function<void()> onChanged;

private:
    EventLoop& m_loop;
    SettingsStore& m_store;
};

} // namespace velmora
