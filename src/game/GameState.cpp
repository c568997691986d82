#include "game/GameState.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velmora {

std::string FormatFigure(double value)
{
    if (!std::isfinite(value) || value == 0)
        return "0";

    std::array<char, 400> buffer {};
    if (value == std::trunc(value)) {
        const int n = std::snprintf(buffer.data(), buffer.size(), "%.0f", value);
        return std::string(buffer.data(), std::size_t(n));
    }

    // Round to 15 significant digits first; the shortest fixed form of the rounded value then
    // has no trailing zeros and never switches to an exponent (a tiny percentage stays 0.0000x).
    const int n = std::snprintf(buffer.data(), buffer.size(), "%.15g", value);
    const double rounded = std::strtod(std::string(buffer.data(), std::size_t(n)).c_str(), nullptr);
    if (rounded == 0)
        return "0";
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded, std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

std::string FormatFigure(std::int64_t value) { return std::to_string(value); }

double ReadFigure(std::string_view caption)
{
    std::size_t i = 0;
    while (i < caption.size() && (caption[i] == ' ' || caption[i] == '\t'))
        ++i;

    const auto digitAt = [&](std::size_t k) { return k < caption.size() && caption[k] >= '0' && caption[k] <= '9'; };
    bool negative = false;
    if (i < caption.size() && (caption[i] == '-' || caption[i] == '+')) {
        negative = caption[i] == '-';
        ++i;
    }
    const std::size_t numberStart = i;
    bool anyDigit = false;
    while (digitAt(i)) {
        ++i;
        anyDigit = true;
    }
    if (i < caption.size() && caption[i] == '.') {
        ++i;
        while (digitAt(i)) {
            ++i;
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return 0;
    if (i < caption.size() && (caption[i] == 'e' || caption[i] == 'E')) {
        std::size_t k = i + 1;
        if (k < caption.size() && (caption[k] == '-' || caption[k] == '+'))
            ++k;
        if (digitAt(k)) {
            while (digitAt(k))
                ++k;
            i = k;
        }
    }

    double value = 0;
    const char* first = caption.data() + numberStart;
    const char* last = caption.data() + i;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0;
    return negative ? -value : value;
}

} // namespace velmora
