#pragma once
// Sound output for SdlHost through SDL_mixer: one channel, so a new sound stops the one
// playing. Sounds are bare file names in one folder, decoded once and kept. Without an audio
// device every call is silently ignored.

#include "app/platform/Host.h"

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
    // Starts the sound and returns at once.
    void Play(const std::string& fileName, MissingSound missing);

    // Whether `fileName` names a file directly inside the sound folder (no folders, no "..").
    static bool IsBareName(const std::string& fileName);

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    // Nothing when the file is missing or cannot be decoded (remembered, so it is tried once).
    Mix_Chunk* Chunk(const std::string& fileName);

    std::filesystem::path m_dir;
    bool m_open = false;
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> m_chunks;
};

} // namespace velmora
