/*
 * Builds JSON as plain strings from the inside out: scalars are formatted first, then objects and
 * arrays join the finished texts without checking or escaping them again.
 */
#include "JsonText.h"

#include <cmath>
#include <cstdio>

namespace velmora::math::json {

std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string Number(double value)
{
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(value))
        return "null";
    char buffer[40];
    // Seventeen significant digits are enough to read back the same double, at the price of texts
    // such as 0.10000000000000001 for 0.1.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

std::string Number(std::uint64_t value) { return std::to_string(value); }
std::string Number(int value) { return std::to_string(value); }

std::string Exact(const Fraction& fraction)
{
    return "{\"numerator\": " + Quote(ToString(fraction.Numerator())) + ", \"denominator\": "
        + Quote(ToString(fraction.Denominator())) + ", \"value\": " + Number(fraction.ToDouble()) + "}";
}

// Joins "key": value pairs (already written) into an object.
std::string Object(const std::vector<std::pair<std::string, std::string>>& members, const std::string& indent)
{
    // The indent is that of the closing brace; members sit two spaces deeper, so a nested value
    // must be written with that deeper indent already.
    std::string out = "{";
    for (std::size_t i = 0; i < members.size(); ++i) {
        out.append(i ? ",\n" : "\n")
            .append(indent)
            .append("  ")
            .append(Quote(members[i].first))
            .append(": ")
            .append(members[i].second);
    }
    return out + "\n" + indent + "}";
}

std::string Array(const std::vector<std::string>& items, const std::string& indent)
{
    if (items.empty())
        return "[]";
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        out.append(i ? ",\n" : "\n").append(indent).append("  ").append(items[i]);
    return out + "\n" + indent + "]";
}

} // namespace velmora::math::json
