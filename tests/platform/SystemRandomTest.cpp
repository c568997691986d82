// The outcome generator's reads from the operating system: interrupted and short reads are
// completed, a failing generator stops the draw with a message, never with a made-up word.

#include "platform/SystemRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace velmora {
namespace {

// One scripted answer of the read: `bytes` bytes of the counting pattern, or -1 with `error`.
struct ReadAnswer {
    ssize_t bytes = 0;
    int error = 0;
};

// A read that answers from a script and fills with bytes 1, 2, 3, ... across calls, so the word
// shows which bytes went where.
class ScriptedRead {
public:
    explicit ScriptedRead(std::vector<ReadAnswer> script) : m_script(std::move(script)) { }

    ssize_t operator()(void* buffer, std::size_t length)
    {
        requests.push_back(length);
        const ReadAnswer answer = m_script.at(m_next++);
        if (answer.bytes < 0) {
            errno = answer.error;
            return -1;
        }
        // Never past the buffer: an answer of more bytes than asked is a bad count, not a write.
        auto* out = static_cast<unsigned char*>(buffer);
        for (std::size_t i = 0; i < std::min(std::size_t(answer.bytes), length); ++i)
            out[i] = m_pattern++;
        return answer.bytes;
    }

    std::vector<std::size_t> requests;

private:
    std::vector<ReadAnswer> m_script;
    std::size_t m_next = 0;
    unsigned char m_pattern = 1;
};

constexpr std::uint64_t kBytesOneToEight = 0x0807060504030201ull; // bytes 1..8, first byte lowest

TEST(SystemRandom, CompletesInterruptedAndShortReads)
{
    struct Case {
        const char* name;
        std::vector<ReadAnswer> script;
        std::vector<std::size_t> requests; // what each read was asked for
    };
    const std::vector<Case> cases {
        { "one read", { { 8 } }, { 8 } },
        { "interrupted by a signal first", { { -1, EINTR }, { -1, EINTR }, { 8 } }, { 8, 8, 8 } },
        { "a short read, then the rest", { { 3 }, { 5 } }, { 8, 5 } },
        { "a byte at a time, interrupted between", { { 1 }, { -1, EINTR }, { 1 }, { 2 }, { 4 } }, { 8, 7, 7, 6, 4 } },
    };
    for (const Case& c : cases) {
        auto read = std::make_shared<ScriptedRead>(c.script);
        SystemRandom random([read](void* buffer, std::size_t length) { return (*read)(buffer, length); });
        EXPECT_EQ(random.NextBits(), kBytesOneToEight) << c.name;
        EXPECT_EQ(read->requests, c.requests) << c.name;
    }
}

TEST(SystemRandom, AFailingGeneratorStopsTheDrawWithAMessage)
{
    struct Case {
        const char* name;
        std::vector<ReadAnswer> script;
        const char* said;
    };
    const std::vector<Case> cases {
        { "no such call", { { -1, ENOSYS } }, std::strerror(ENOSYS) },
        { "a bad buffer after a short read", { { 4 }, { -1, EFAULT } }, std::strerror(EFAULT) },
        { "would block", { { -1, EAGAIN } }, std::strerror(EAGAIN) },
        { "nothing read", { { 0 } }, "returned 0 bytes for 8" },
        { "more than asked", { { 2 }, { 9 } }, "returned 9 bytes for 6" },
    };
    for (const Case& c : cases) {
        auto read = std::make_shared<ScriptedRead>(c.script);
        SystemRandom random([read](void* buffer, std::size_t length) { return (*read)(buffer, length); });
        try {
            const std::uint64_t word = random.NextBits();
            ADD_FAILURE() << c.name << ": drew " << word << " from a failing generator";
        } catch (const RandomFailure& failure) {
            const std::string message = failure.what();
            EXPECT_NE(message.find("random generator"), std::string::npos) << message;
            EXPECT_NE(message.find(c.said), std::string::npos) << c.name << ": " << message;
        }
        EXPECT_EQ(read->requests.size(), c.script.size()) << c.name << ": read again after the failure";
    }
}

// The operating system's generator itself: words that differ (a repeat of 64 bits has a chance of
// 2^-64), and choices that fill their range.
TEST(SystemRandom, DrawsFromTheOperatingSystem)
{
    SystemRandom first;
    SystemRandom second;
    std::vector<std::uint64_t> words;
    for (int i = 0; i < 16; ++i) {
        words.push_back(first.NextBits());
        words.push_back(second.NextBits());
    }
    std::sort(words.begin(), words.end());
    EXPECT_EQ(std::adjacent_find(words.begin(), words.end()), words.end()) << "a word came twice";

    std::vector<int> seen(26, 0);
    for (int i = 0; i < 2000; ++i)
        ++seen.at(std::size_t(first.Choose(25)));
    EXPECT_EQ(seen[0], 0);
    for (int stop = 1; stop <= 25; ++stop)
        EXPECT_GT(seen[std::size_t(stop)], 0) << stop; // each misses 2000 draws with chance 1e-35
}

} // namespace
} // namespace velmora
