/*
 * Turns stored number text into 64-bit integers and back, and reads the games counter through the
 * store. ReadMeterText and ReadCountText both skip leading blanks and hand the rest to
 * ParseNumber; they differ in what they make of text left after the number. Neither reports
 * failure by stopping: a caller gets a usable value plus the damaged mark, which it must check
 * before overwriting the text.
 */
#include "game/PersistentSettings.h"

#include <limits>
#include <optional>

namespace velmora {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Returns text.size() when only blanks remain, which the readers use to test for empty text and
// for nothing left over.
std::size_t SkipBlanks(std::string_view text, std::size_t at)
{
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    return at;
}

struct LeadingNumber {
    std::int64_t value = 0;
    bool outOfRange = false;
    std::size_t end = 0; // index just after the number
};

// [sign] digits [. digits] or [sign] . digits, starting at `at`; rounded to a whole number,
// a half to the even neighbour.
std::optional<LeadingNumber> ParseNumber(std::string_view text, std::size_t at)
{
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    std::uint64_t magnitude = 0;
    bool overflow = false;
    int digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        auto d = unsigned(text[at] - '0');
        // Tests before multiplying, since unsigned arithmetic would wrap unnoticed. Once overflow
        // is set the magnitude means nothing, but the loop still runs so that `end` lands after
        // the last digit.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + d;
        ++digits;
        ++at;
    }
    int firstFraction = -1;
    bool restNonZero = false;
    if (at < text.size() && text[at] == '.') {
        // A point after digits is consumed even with no digit behind it, so "12." reads as 12 with
        // nothing left over.
        std::size_t dot = at++;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            int d = text[at] - '0';
            if (firstFraction < 0)
                firstFraction = d;
            else if (d != 0)
                restNonZero = true;
            ++digits;
            ++at;
        }
        if (firstFraction < 0 && digits == 0)
            at = dot; // a lone "." is no number
    }
    if (digits == 0)
        return std::nullopt;

    // Works on the magnitude, before the sign: 12.5 stays 12, 12.51 becomes 13 through
    // restNonZero, and -13.5 becomes -14.
    bool roundUp = firstFraction > 5 || (firstFraction == 5 && (restNonZero || magnitude % 2 == 1));
    if (roundUp && !overflow) {
        if (magnitude == std::numeric_limits<std::uint64_t>::max())
            overflow = true;
        else
            ++magnitude;
    }

    LeadingNumber result;
    result.end = at;
    constexpr auto kMaxMagnitude = std::uint64_t(kMax);
    if (negative) {
        // The negative side reaches one further than the positive. That last magnitude gets kMin
        // directly, because it has no positive std::int64_t to negate.
        if (overflow || magnitude > kMaxMagnitude + 1) {
            result.value = kMin;
            result.outOfRange = true;
        } else {
            result.value = magnitude == kMaxMagnitude + 1 ? kMin : -std::int64_t(magnitude);
        }
    } else {
        if (overflow || magnitude > kMaxMagnitude) {
            result.value = kMax;
            result.outOfRange = true;
        } else {
            result.value = std::int64_t(magnitude);
        }
    }
    return result;
}

} // namespace

StoredNumber ReadMeterText(std::string_view text)
{
    std::size_t start = SkipBlanks(text, 0);
    if (start == text.size())
        return {};
    auto number = ParseNumber(text, start);
    // Trailing text discards the number here: "12x" reads 0, while ReadCountText keeps the 12 and
    // marks it damaged.
    if (!number || SkipBlanks(text, number->end) != text.size())
        return { 0, true };
    return { number->value, number->outOfRange };
}

StoredNumber ReadCountText(std::string_view text)
{
    std::size_t start = SkipBlanks(text, 0);
    if (start == text.size())
        return {};
    auto number = ParseNumber(text, start);
    if (!number)
        return { 0, true };
    return { number->value, number->outOfRange || SkipBlanks(text, number->end) != text.size() };
}

std::string FormatCount(std::int64_t count) { return " " + std::to_string(count); }

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    // A sum can overflow only when both operands have the same sign, so the sign of b alone tells
    // which limit was passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? kMax : kMin;
    return sum;
}

std::string DamagedNumberReason(const std::string& key, const std::string& text, const StoredNumber& read)
{
    return "the value of " + key + " (\"" + Excerpt(text) + "\") was not a clean number and is read as "
        + std::to_string(read.value);
}

const SettingsName& GamesSectionName()
{
    static const SettingsName kName { kGamesSection };
    return kName;
}

const SettingsName& GamesKeyName()
{
    static const SettingsName kName { kGamesKey };
    return kName;
}

std::int64_t ReadGamesPlayed(const SettingsStore& store)
{
    // Returns the value without the damaged mark, so "42x" and " 42" both give 42 here.
    return ReadCountText(store.Read(kGamesApplication, GamesSectionName(), GamesKeyName(), "0")).value;
}

} // namespace velmora
