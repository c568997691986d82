#pragma once
// Sound output for SdlHost through SDL's own audio device: one voice, so a new sound stops the
// one playing. Sounds are bare file names in one folder, WAVE files read once and converted to
// the device's format; the sounds the caller names are read when the sound opens. A file that is
// missing or cannot be read is not remembered: its next play looks again, so a file put back
// while the game runs is picked up. Without an audio device every call is silently ignored.
//
// The device is open only while it is needed: SDL's audio thread wakes for every buffer even
// when it plays silence, so a thread of this class's own closes the device once nothing has
// played for a while and opens it again for the next sound. Neither ever waits on the game's
// thread.

#include "platform/Host.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

class SdlSound {
public:
    static constexpr const char* kDefaultSound = "default.wav";
    // How long the device stays open after the last sound has ended.
    // Long enough to stay open across one spin's reel stops; short enough that the game sits
    // without an audio thread soon after its last sound.
    static constexpr std::chrono::milliseconds kKeepOpen { 1000 };

    // Opens the audio device and reads `preload` (bare file names in `soundDir`) at once; when
    // there is no device, says so once on stderr and stays silent.
    explicit SdlSound(std::filesystem::path soundDir, const std::vector<std::string>& preload = {},
        std::chrono::milliseconds keepOpen = kKeepOpen);
    ~SdlSound();
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    // Whether there is an audio device to play on (it may be closed for now, while silent).
    bool HasDevice() const;
    // Whether the audio device is open at this moment.
    bool DeviceOpen() const;
    // Starts the sound and returns at once. A file that cannot be played is not reported: the
    // default sound plays instead, or nothing with MissingSound::Silent.
    void Play(const std::string& fileName, MissingSound missing);
    // The file name of the sound playing now (the default sound's name when it stands in for
    // another); empty when nothing plays or there is no device.
    std::string Playing() const;
    // How many sounds play now: never more than one.
    int SoundsPlaying() const;

    // Whether `fileName` names a file directly inside the sound folder (no folders, no "..").
    static bool IsBareName(const std::string& fileName);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace velmora
