#pragma once
// Sound output for SdlHost through SDL_mixer: one channel, halted before every play, so a new
// sound stops the one playing. Sounds are bare file names in one folder, decoded once and kept.
// A file that is missing or cannot be decoded is not remembered: its next play looks again, so
// a file put back while the game runs is picked up. Without an audio device every call is
// silently ignored.

#include "platform/Host.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

struct Mix_Chunk;

namespace velmora {

class SdlSound {
public:
    static constexpr const char* kDefaultSound = "default.wav";

    // Opens the audio device; when there is none, says so once on stderr and stays silent.
    explicit SdlSound(std::filesystem::path soundDir);
    ~SdlSound();
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    bool HasDevice() const { return m_open; }
    // Starts the sound and returns at once. A file that cannot be played is not reported: the
    // default sound plays instead, or nothing with MissingSound::Silent.
    void Play(const std::string& fileName, MissingSound missing);
    // The file name of the sound on the channel now (the default sound's name when it stands in
    // for another); empty when nothing plays or there is no device.
    std::string Playing() const;
    // How many sounds the mixer plays now, on any channel: never more than one.
    int SoundsPlaying() const;

    // Whether `fileName` names a file directly inside the sound folder (no folders, no "..").
    static bool IsBareName(const std::string& fileName);

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    // Nothing when the file is missing or cannot be decoded; only decoded files are kept.
    Mix_Chunk* Chunk(const std::string& fileName);

    std::filesystem::path m_dir;
    bool m_open = false;
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> m_chunks;
};

} // namespace velmora
