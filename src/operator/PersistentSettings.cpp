/*
 * Turns stored text into whole numbers and writes numbers back over stored values. Both text
 * readers use ParseNumber and differ only in how they treat characters left after the number; each
 * reports doubtful input through the damaged flag of StoredNumber. WriteOverStoredNumber acts on
 * that flag by having the settings file copied aside before the value is replaced. The games
 * counter runs the whole chain: read, add one without wrapping, format, write.
 */
#include "operator/PersistentSettings.h"

#include <chrono>
#include <ctime>
#include <iostream>
#include <limits>
#include <optional>
#include <system_error>

namespace velmora {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Returns text.size() when nothing but blanks is left; the readers use that to detect empty text
// and a clean end.
std::size_t SkipBlanks(std::string_view text, std::size_t at)
{
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    return at;
}

struct LeadingNumber {
    // Holds the nearest limit, kMax or kMin, when outOfRange is set.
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
        unsigned d = unsigned(text[at] - '0');
        // True exactly when magnitude * 10 + d would no longer fit, tested before multiplying
        // because unsigned arithmetic would wrap unnoticed. Once set, overflow stays set and the
        // magnitude no longer matters, but the loop still runs on so that `end` lands after the
        // last digit.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + d;
        ++digits;
        ++at;
    }
    // Rounding needs only the first decimal and whether a non-zero digit follows it, so a fraction
    // of any length is read without being stored. -1 means no decimal was seen.
    int firstFraction = -1;
    bool restNonZero = false;
    if (at < text.size() && text[at] == '.') {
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

    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, while 2.51 gives 3 because
    // restNonZero breaks the tie. The sign is applied later, so -3.5 gives -4.
    bool roundUp = firstFraction > 5 || (firstFraction == 5 && (restNonZero || magnitude % 2 == 1));
    if (roundUp && !overflow) {
        if (magnitude == std::numeric_limits<std::uint64_t>::max())
            overflow = true;
        else
            ++magnitude;
    }

    LeadingNumber result;
    result.end = at;
    constexpr std::uint64_t kMaxMagnitude = std::uint64_t(kMax);
    if (negative) {
        // The negative side reaches one further than the positive. That last magnitude,
        // kMaxMagnitude + 1, does not fit a positive int64, so it is mapped straight to kMin
        // instead of being negated.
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

// The file's last write time in UTC, such as 20240131-235959, or "unknown" when it cannot be read
// or converted.
std::string FileStamp(const std::filesystem::path& file)
{
    std::error_code error;
    auto written = std::filesystem::last_write_time(file, error);
    if (error)
        return "unknown";
    auto seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(written)));
    std::tm parts {};
    if (!gmtime_r(&seconds, &parts))
        return "unknown";
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

} // namespace

// Strict reading: "12 " gives 12, but "12x" gives 0 and damaged. Blank text is not damage and
// gives a default StoredNumber.
StoredNumber ReadMeterText(std::string_view text)
{
    std::size_t start = SkipBlanks(text, 0);
    if (start == text.size())
        return {};
    auto number = ParseNumber(text, start);
    if (!number || SkipBlanks(text, number->end) != text.size())
        return { 0, true };
    return { number->value, number->outOfRange };
}

// Lenient reading: "12x" keeps the 12 yet is marked damaged, so the count survives while the odd
// text is still reported.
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

// The leading blank is skipped again by the readers, so the text reads back to the same count.
std::string FormatCount(std::int64_t count) { return " " + std::to_string(count); }

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    // A sum can only overflow when both operands have the same sign, so the sign of b alone tells
    // which limit was passed.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? kMax : kMin;
    return sum;
}

Result<std::filesystem::path> CopyAsideDamaged(const SettingsStore& store, const std::string& application)
{
    const std::filesystem::path file = store.FileFor(application);
    const std::string base = file.string() + ".damaged-" + FileStamp(file);
    for (int attempt = 1; attempt < 1000; ++attempt) {
        // The first try uses the plain name, later ones add "-2", "-3" and so on up to "-999".
        std::filesystem::path target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        std::error_code error;
        // copy_options::none refuses to replace an existing file, so an earlier copy is never lost.
        if (std::filesystem::copy_file(file, target, std::filesystem::copy_options::none, error))
            return target;
        // A target that already exists moves the loop on to the next name; another failure with no
        // target in place ends it at once.
        if (error != std::errc::file_exists && !std::filesystem::exists(target))
            return Error { "cannot copy " + file.string() + " to " + target.string() + ": " + error.message() };
    }
    return Error { "cannot copy " + file.string() + " aside: too many earlier copies" };
}

bool WriteOverStoredNumber(SettingsStore& store, const std::string& application, const std::string& section,
    const std::string& key, const StoredNumber& old, const std::string& text)
{
    // The copy has to come before the write, since the write replaces the very text being kept. If
    // the copy fails, nothing is written and the old value stays.
    if (old.damaged) {
        auto copy = CopyAsideDamaged(store, application);
        if (!copy) {
            std::cerr << "velmora: the value of " << key << " in " << store.FileFor(application).string()
                      << " is not a number and could not be kept (" << copy.ErrorMessage()
                      << "); it is left as it is\n";
            return false;
        }
        std::cerr << "velmora: the value of " << key << " in " << store.FileFor(application).string()
                  << " was not a clean number (read as " << old.value << "); the file is kept as "
                  << copy.Value().string() << "\n";
    }
    if (!store.Write(application, section, key, text)) {
        std::cerr << "velmora: cannot write " << key << " to " << store.FileFor(application).string() << "\n";
        return false;
    }
    return true;
}

void CountGamePlayed(SettingsStore& store)
{
    // A stored "12x" is counted on to 13 after the file was copied aside; a count already at kMax
    // stays there.
    StoredNumber count = ReadCountText(store.Read(kGamesApplication, kGamesSection, kGamesKey, "0"));
    WriteOverStoredNumber(store, kGamesApplication, kGamesSection, kGamesKey, count,
        FormatCount(SaturatingAdd(count.value, 1)));
}

std::int64_t ReadGamesPlayed(const SettingsStore& store)
{
    return ReadCountText(store.Read(kGamesApplication, kGamesSection, kGamesKey, "0")).value;
}

} // namespace velmora
