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
        return { buffer.data(), std::size_t(n) };
    }

    // Round to 15 significant digits first; the shortest fixed form of the rounded value then
    // has no trailing zeros and never switches to an exponent (a tiny percentage stays 0.0000x).
    const int n = std::snprintf(buffer.data(), buffer.size(), "%.15g", value);
    const double rounded = std::strtod(std::string(buffer.data(), std::size_t(n)).c_str(), nullptr);
    if (rounded == 0)
        return "0";
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded, std::chars_format::fixed);
    return { buffer.data(), result.ptr };
}

std::string FormatFigure(std::int64_t value) { return std::to_string(value); }

} // namespace velmora
