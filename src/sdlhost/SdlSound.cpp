#include "sdlhost/SdlSound.h"

#include "platform/Stderr.h"

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace velmora {

namespace {

using Clock = std::chrono::steady_clock;

// The device's format: every sound is converted to it when it is read, so playing is a copy.
// A buffer of 1024 frames lasts 23 ms: a sound starts within that of being asked for.
constexpr int kRate = 44100;
constexpr SDL_AudioFormat kFormat = AUDIO_S16SYS;
constexpr Uint8 kChannels = 2;
constexpr Uint16 kBufferFrames = 1024;

// Runs `open` with stderr muted: on a machine without sound hardware the ALSA library prints a
// dozen lines of its own before SDL reports the failure, which we say in one line.
template<typename Open> auto Quietly(Open open)
{
    std::fflush(stderr);
    const int savedStderr = dup(STDERR_FILENO);
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (savedStderr >= 0 && devNull >= 0)
        dup2(devNull, STDERR_FILENO);
    const auto result = open();
    if (savedStderr >= 0 && devNull >= 0)
        dup2(savedStderr, STDERR_FILENO);
    if (devNull >= 0)
        close(devNull);
    if (savedStderr >= 0)
        close(savedStderr);
    return result;
}

// The samples of a WAVE file in the device's format; empty when it cannot be read.
std::vector<Uint8> ReadSound(const std::filesystem::path& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return {};
    SDL_AudioSpec file {};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &file, &samples, &length))
        return {};
    SDL_AudioCVT convert {};
    const int needed = SDL_BuildAudioCVT(&convert, file.format, file.channels, file.freq, kFormat, kChannels, kRate);
    std::vector<Uint8> out;
    if (needed == 0) {
        out.assign(samples, samples + length);
    } else if (needed > 0) {
        std::vector<Uint8> work(std::size_t(length) * std::size_t(convert.len_mult));
        std::memcpy(work.data(), samples, length);
        convert.buf = work.data();
        convert.len = int(length);
        if (SDL_ConvertAudio(&convert) == 0) {
            work.resize(std::size_t(convert.len_cvt));
            out = std::move(work);
        }
    }
    SDL_FreeWAV(samples);
    // Whole sample frames only.
    out.resize(out.size() - out.size() % (sizeof(Sint16) * kChannels));
    return out;
}

} // namespace

struct SdlSound::Impl {
    explicit Impl(std::filesystem::path soundDir, std::chrono::milliseconds keep)
        : dir(std::move(soundDir))
        , keepOpen(keep)
    {
    }

    // Opens the device, playing; 0 when it cannot be opened (SDL_GetError says why).
    SDL_AudioDeviceID OpenDevice()
    {
        SDL_AudioSpec want {};
        want.freq = kRate;
        want.format = kFormat;
        want.channels = kChannels;
        want.samples = kBufferFrames;
        want.callback = [](void* self, Uint8* stream, int length) {
            static_cast<Impl*>(self)->Fill(stream, std::size_t(length));
        };
        want.userdata = this;
        SDL_AudioSpec have {};
        // No changes allowed: SDL converts to what the hardware takes, the sounds stay as read.
        const SDL_AudioDeviceID opened = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (opened != 0)
            SDL_PauseAudioDevice(opened, 0);
        return opened;
    }

    // SDL's audio thread: the next `length` bytes of the sound playing, silence after its end.
    void Fill(Uint8* stream, std::size_t length)
    {
        std::size_t copied = 0;
        {
            std::lock_guard lock(mutex);
            if (current) {
                copied = std::min(length, current->size() - position);
                std::memcpy(stream, current->data() + position, copied);
                position += copied;
                if (position >= current->size()) {
                    current = nullptr;
                    playingName.clear();
                    silentSince = Clock::now();
                    wake.notify_one();
                }
            }
        }
        std::memset(stream + copied, 0, length - copied); // signed 16-bit silence is zero
    }

    // The device keeper's thread: opens the device when a sound waits, closes it once nothing
    // has played for `keepOpen`.
    void Keep()
    {
        std::unique_lock lock(mutex);
        while (!stop) {
            if (current && device == 0) {
                lock.unlock();
                const SDL_AudioDeviceID opened = OpenDevice();
                const std::string why = opened ? "" : SDL_GetError();
                lock.lock();
                device = opened;
                if (!opened) {
                    // The device went away since the start: from now on the game is silent.
                    failed = true;
                    current = nullptr;
                    playingName.clear();
                    SayOnStderr(std::string("the audio device cannot be opened, playing without sound (") + why + ")");
                }
                continue;
            }
            if (!current && device != 0) {
                const auto closeAt = silentSince + keepOpen;
                if (Clock::now() >= closeAt) {
                    const SDL_AudioDeviceID closing = device;
                    device = 0;
                    lock.unlock();
                    // Waits for SDL's audio thread to end: never on the game's thread.
                    SDL_CloseAudioDevice(closing);
                    lock.lock();
                    continue;
                }
                wake.wait_until(lock, closeAt);
                continue;
            }
            wake.wait(lock);
        }
    }

    // A sound read and kept; nothing when the file is missing or cannot be read. Game thread only.
    const std::vector<Uint8>* Sound(const std::string& fileName)
    {
        if (!IsBareName(fileName))
            return nullptr;
        auto found = sounds.find(fileName);
        if (found != sounds.end())
            return &found->second;
        std::vector<Uint8> samples = ReadSound(dir / fileName);
        // A failure is not kept: the file may be put back or repaired while the game runs.
        if (samples.empty())
            return nullptr;
        return &sounds.emplace(fileName, std::move(samples)).first->second;
    }

    const std::filesystem::path dir;
    const std::chrono::milliseconds keepOpen;
    bool subsystem = false; // SDL's audio was started here
    // Read and added to on the game's thread; an entry never changes once added, so the audio
    // thread may read the one playing.
    std::map<std::string, std::vector<Uint8>> sounds;

    mutable std::mutex mutex;
    std::condition_variable wake;
    const std::vector<Uint8>* current = nullptr; // the sound playing or waiting for the device
    std::string playingName;
    std::size_t position = 0;
    Clock::time_point silentSince = Clock::now();
    SDL_AudioDeviceID device = 0;
    bool failed = false; // no device: every call is ignored
    bool stop = false;
    std::thread keeper;
};

SdlSound::SdlSound(
    std::filesystem::path soundDir, const std::vector<std::string>& preload, std::chrono::milliseconds keepOpen)
    : m_impl(std::make_unique<Impl>(std::move(soundDir), keepOpen))
{
    Impl& impl = *m_impl;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SayOnStderr(std::string("no audio device, playing without sound (") + SDL_GetError() + ")");
        impl.failed = true;
        return;
    }
    impl.subsystem = true;
    impl.device = Quietly([&] { return impl.OpenDevice(); });
    if (impl.device == 0) {
        SayOnStderr(std::string("no audio device, playing without sound (") + SDL_GetError() + ")");
        impl.failed = true;
        return;
    }
    // The caller's sounds are read now, not when a spin first asks for one.
    for (const std::string& name : preload)
        impl.Sound(name);
    impl.keeper = std::thread([&impl] { impl.Keep(); });
}

SdlSound::~SdlSound()
{
    Impl& impl = *m_impl;
    if (impl.keeper.joinable()) {
        {
            std::lock_guard lock(impl.mutex);
            impl.stop = true;
        }
        impl.wake.notify_one();
        impl.keeper.join();
    }
    if (impl.device != 0)
        SDL_CloseAudioDevice(impl.device);
    if (impl.subsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSound::HasDevice() const
{
    std::lock_guard lock(m_impl->mutex);
    return !m_impl->failed;
}

bool SdlSound::DeviceOpen() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->device != 0;
}

bool SdlSound::IsBareName(const std::string& fileName)
{
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName.find("..") != std::string::npos
        || fileName.find('\0') != std::string::npos)
        return false;
    return std::filesystem::path(fileName).filename() == fileName;
}

void SdlSound::Play(const std::string& fileName, MissingSound missing)
{
    Impl& impl = *m_impl;
    {
        std::lock_guard lock(impl.mutex);
        if (impl.failed)
            return;
    }
    std::string name = fileName;
    const std::vector<Uint8>* sound = impl.Sound(fileName);
    if (!sound && missing == MissingSound::PlayDefault) {
        name = kDefaultSound;
        sound = impl.Sound(name);
    }
    {
        // The sound playing stops, whether or not another takes its place.
        std::lock_guard lock(impl.mutex);
        impl.current = sound;
        impl.playingName = sound ? name : std::string();
        impl.position = 0;
        if (!sound)
            impl.silentSince = Clock::now();
    }
    impl.wake.notify_one();
}

std::string SdlSound::Playing() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->playingName;
}

int SdlSound::SoundsPlaying() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->current ? 1 : 0;
}

} // namespace velmora
