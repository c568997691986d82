#pragma once
// Small pieces for writing JSON by hand, shared by the reports: quoted strings, numbers, exact
// fractions (their parts as decimal strings, since they can exceed what a JSON reader keeps
// exactly), and objects and arrays of members already written.

#include "Fraction.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velmora::math::json {

std::string Quote(const std::string& text);
std::string Number(double value); // null when not finite
std::string Number(std::uint64_t value);
std::string Number(int value);
std::string Exact(const Fraction& fraction);
std::string Object(const std::vector<std::pair<std::string, std::string>>& members, const std::string& indent = "");
std::string Array(const std::vector<std::string>& items, const std::string& indent = "");

} // namespace velmora::math::json
