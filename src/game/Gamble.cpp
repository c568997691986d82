/*
 * Carries a staked amount from card to card, multiplying it on a right guess and dropping it to 0
 * on a wrong one.
 */
#include "game/Gamble.h"

#include <limits>

namespace velmora {

namespace {

// What a right guess multiplies the amount by.
constexpr int FactorOf(bool onSuit) { return onSuit ? 4 : 2; }

std::int64_t SaturatingTimes(std::int64_t amount, int factor)
{
    // The test divides because the product itself could overflow: at factor 4, amounts above a
    // quarter of the limit become the limit.
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
    return amount > kLargest / factor ? kLargest : amount * factor;
}

} // namespace

int DrawCardSuit(Random& random) { return random.Choose(kSuitCount) - 1; }

Gamble::Gamble(std::int64_t stake) : m_amount(stake < 0 ? 0 : stake) { }

std::int64_t Gamble::AmountIfWon(bool onSuit) const { return Over() ? 0 : SaturatingTimes(m_amount, FactorOf(onSuit)); }

bool Gamble::Settle(const GambleCard& card)
{
    // False here does not mean a wrong guess: even a right card is refused once the gamble is
    // over.
    if (Over())
        return false;
    ++m_cards;
    const bool won = card.Won();
    if (won) {
        m_amount = SaturatingTimes(m_amount, FactorOf(card.onSuit));
    } else {
        m_amount = 0;
        m_lost = true;
    }
    return won;
}

} // namespace velmora
