#pragma once
// An exact non-negative fraction kept in lowest terms, wide enough for the products of the
// game's outcome counts (128 bits).

#include <cstdint>
#include <string>

namespace velmora::math {

__extension__ typedef unsigned __int128 UInt128;

std::string ToString(UInt128 value);

class Fraction {
public:
    Fraction() = default;
    Fraction(UInt128 numerator, UInt128 denominator);

    UInt128 Numerator() const { return m_numerator; }
    UInt128 Denominator() const { return m_denominator; }
    double ToDouble() const;
    std::string ToString() const; // "numerator/denominator"

    // Products and sums reduce first; they throw std::overflow_error rather than wrap.
    friend Fraction operator*(const Fraction& a, const Fraction& b);
    friend Fraction operator+(const Fraction& a, const Fraction& b);
    friend bool operator==(const Fraction&, const Fraction&) = default;

private:
    UInt128 m_numerator = 0;
    UInt128 m_denominator = 1;
};

} // namespace velmora::math
