/*
 * Plays one sound at a time from a single folder through SDL_mixer. The constructor starts SDL
 * audio and then the mixer, and sets m_open only once both are up; playback and the status queries
 * do nothing useful without it. Play takes decoded chunks from a cache keyed by file name, and
 * Playing searches that cache by pointer to name what is on the channel.
 */
#include "platform/SdlSound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

namespace velmora {

namespace {

constexpr int kChannel = 0;

// Opens the mixer with stderr muted: on a machine without sound hardware the ALSA library
// prints a dozen lines of its own before SDL reports the failure, which we say in one line.
bool OpenQuietly()
{
    std::fflush(stderr);
    const int savedStderr = dup(STDERR_FILENO);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Muted only when both descriptors exist, since without the saved copy stderr could not be
    // restored.
    if (savedStderr >= 0 && devNull >= 0)
        dup2(devNull, STDERR_FILENO);
    const bool opened = Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
    if (savedStderr >= 0 && devNull >= 0)
        dup2(savedStderr, STDERR_FILENO);
    if (devNull >= 0)
        close(devNull);
    if (savedStderr >= 0)
        close(savedStderr);
    return opened;
}

} // namespace

void SdlSound::ChunkDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

SdlSound::SdlSound(std::filesystem::path soundDir) : m_dir(std::move(soundDir))
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::cerr << "velmora: no audio device, playing without sound (" << SDL_GetError() << ")\n";
        return;
    }
    if (!OpenQuietly()) {
        std::cerr << "velmora: no audio device, playing without sound (" << Mix_GetError() << ")\n";
        // The destructor skips its cleanup when m_open is not set, so the subsystem is released
        // here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(1);
    m_open = true;
}

SdlSound::~SdlSound()
{
    if (!m_open)
        return;
    Mix_HaltChannel(-1);
    // Chunks are freed while the mixer is still open; left to member destruction, they would
    // outlive it.
    m_chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSound::IsBareName(const std::string& fileName)
{
    // Two dots are refused anywhere, so "a..b.wav" fails too. An embedded NUL would cut the path
    // short at c_str().
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName.find("..") != std::string::npos
        || fileName.find('\0') != std::string::npos)
        return false;
    return std::filesystem::path(fileName).filename() == fileName;
}

// The cache keeps ownership of the returned chunk, so callers must not free it.
Mix_Chunk* SdlSound::Chunk(const std::string& fileName)
{
    if (!IsBareName(fileName))
        return nullptr;
    auto found = m_chunks.find(fileName);
    if (found != m_chunks.end())
        return found->second.get();
    const std::filesystem::path path = m_dir / fileName;
    std::error_code ec;
    Mix_Chunk* chunk = std::filesystem::is_regular_file(path, ec) ? Mix_LoadWAV(path.c_str()) : nullptr;
    // A failure is not kept: the file may be put back or repaired while the game runs.
    if (chunk)
        m_chunks.emplace(fileName, std::unique_ptr<Mix_Chunk, ChunkDeleter>(chunk));
    return chunk;
}

void SdlSound::Play(const std::string& fileName, MissingSound missing)
{
    if (!m_open)
        return;
    Mix_Chunk* chunk = Chunk(fileName);
    if (!chunk && missing == MissingSound::PlayDefault)
        chunk = Chunk(kDefaultSound);
    // Halts even when no chunk was found, so a missing sound still silences the previous one.
    Mix_HaltChannel(kChannel);
    if (chunk)
        Mix_PlayChannel(kChannel, chunk, 0);
}

std::string SdlSound::Playing() const
{
    // Checked first because the mixer can still report a channel's last chunk after it has
    // finished.
    if (!m_open || Mix_Playing(kChannel) == 0)
        return {};
    const Mix_Chunk* onChannel = Mix_GetChunk(kChannel);
    for (const auto& [name, chunk] : m_chunks) {
        if (chunk.get() == onChannel)
            return name;
    }
    return {};
}

int SdlSound::SoundsPlaying() const { return m_open ? Mix_Playing(-1) : 0; }

} // namespace velmora
