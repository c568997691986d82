/*
 * Exact arithmetic on non-negative fractions held in 128-bit parts. Products and sums cancel
 * common factors first, multiply through a checked helper, and hand the parts to the constructor,
 * which brings them to lowest terms. That single form is what lets equality compare the parts
 * directly.
 */
#include "Fraction.h"

#include <algorithm>
#include <stdexcept>

namespace velmora::math {

namespace {

// Euclid's algorithm. If one argument is 0 the other comes back, so 0/7 is reduced by 7 and stored
// as 0/1.
UInt128 Gcd(UInt128 a, UInt128 b)
{
    while (b != 0) {
        const UInt128 rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

UInt128 CheckedProduct(UInt128 a, UInt128 b)
{
    UInt128 product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        throw std::overflow_error("fraction exceeds 128 bits");
    return product;
}

} // namespace

std::string ToString(UInt128 value)
{
    if (value == 0)
        return "0";
    // Digits come out lowest first: 120 is gathered as "021" and then reversed.
    std::string digits;
    while (value != 0) {
        digits.push_back(char('0' + int(value % 10)));
        value /= 10;
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
}

Fraction::Fraction(UInt128 numerator, UInt128 denominator)
{
    if (denominator == 0)
        throw std::invalid_argument("fraction with denominator 0");
    const UInt128 divisor = Gcd(numerator, denominator);
    m_numerator = numerator / divisor;
    m_denominator = denominator / divisor;
}

double Fraction::ToDouble() const
{
    // Whole part and remainder apart, so that large numerators keep their precision.
    const UInt128 whole = m_numerator / m_denominator;
    const UInt128 rest = m_numerator % m_denominator;
    return double(whole) + double(rest) / double(m_denominator);
}

std::string Fraction::ToString() const { return math::ToString(m_numerator) + "/" + math::ToString(m_denominator); }

Fraction operator*(const Fraction& a, const Fraction& b)
{
    // Cancelling crosswise keeps the factors small: for 2/3 x 3/4, g1 is 2 and g2 is 3, which
    // leaves 1/2 without forming 6/12.
    const UInt128 g1 = Gcd(a.m_numerator, b.m_denominator);
    const UInt128 g2 = Gcd(b.m_numerator, a.m_denominator);
    const UInt128 safe1 = g1 == 0 ? 1 : g1;
    const UInt128 safe2 = g2 == 0 ? 1 : g2;
    return Fraction(CheckedProduct(a.m_numerator / safe1, b.m_numerator / safe2),
        CheckedProduct(a.m_denominator / safe2, b.m_denominator / safe1));
}

Fraction operator+(const Fraction& a, const Fraction& b)
{
    // For 1/6 + 1/4 the common factor 2 gives scales 2 and 3, so the sum is 5/12 rather than
    // 10/24.
    const UInt128 common = Gcd(a.m_denominator, b.m_denominator);
    const UInt128 scaleA = b.m_denominator / common;
    const UInt128 scaleB = a.m_denominator / common;
    UInt128 numerator = 0;
    if (__builtin_add_overflow(
            CheckedProduct(a.m_numerator, scaleA), CheckedProduct(b.m_numerator, scaleB), &numerator))
        throw std::overflow_error("fraction exceeds 128 bits");
    return Fraction(numerator, CheckedProduct(a.m_denominator, scaleA));
}

} // namespace velmora::math
