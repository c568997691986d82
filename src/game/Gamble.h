#pragma once
// The double-up gamble as the machine plays it: an amount staked on the colour or the suit of a
// card, up to five cards in a row. A right colour doubles the amount, a right suit makes it four
// times as much (never past the largest whole amount); a wrong guess loses it all and ends the
// gamble, and so does the fifth card. The machine settles every card with it, and a start that
// finds a gamble left open settles the recorded cards with it again, so play and recovery share
// one arithmetic.

#include "platform/Random.h"

#include <cstdint>

namespace velmora {

// Suit codes of a card; spades and clubs are black, hearts and diamonds red.
inline constexpr int kSpades = 0;
inline constexpr int kClubs = 1;
inline constexpr int kHearts = 2;
inline constexpr int kDiamonds = 3;
inline constexpr int kSuitCount = 4;
// Colour codes.
inline constexpr int kBlack = 0;
inline constexpr int kRed = 1;

constexpr int ColourOf(int suit) { return suit >= kHearts ? kRed : kBlack; }

// What the player bets the next card on.
struct GambleChoice {
    bool onSuit = false; // a suit, else a colour
    int value = 0;       // the colour code, or the suit code

    static constexpr GambleChoice Colour(int colour) { return { false, colour }; }
    static constexpr GambleChoice Suit(int suit) { return { true, suit }; }
    // A colour code 0..1 or a suit code 0..3.
    constexpr bool Valid() const { return value >= 0 && value < (onSuit ? kSuitCount : 2); }
    bool operator==(const GambleChoice&) const = default;
};

// A card of the double-up: what the player chose and the suit drawn.
struct GambleCard {
    bool onSuit = false; // a suit was chosen, else a colour
    int choice = 0;      // colour 0 black, 1 red; or the suit code 0..3 (spades, clubs, hearts, diamonds)
    int suit = 0;        // the suit drawn

    // The guess was right: the suit drawn is the one chosen, or of the colour chosen.
    bool Won() const { return onSuit ? suit == choice : ColourOf(suit) == choice; }
    bool operator==(const GambleCard&) const = default;
};

// The suit of the next card, from the machine's outcome generator: each of the four with equal
// chance, one draw per card.
int DrawCardSuit(Random& random);

class Gamble {
public:
    static constexpr int kCardsInARow = 5;

    Gamble() = default;
    explicit Gamble(std::int64_t stake);

    // What the gamble holds now: the stake, multiplied by each card won; 0 after a loss.
    std::int64_t Amount() const { return m_amount; }
    int CardsSettled() const { return m_cards; }
    bool Lost() const { return m_lost; }
    // Lost, or the fifth card settled: nothing more to draw, the amount can only be taken.
    bool Over() const { return m_lost || m_cards >= kCardsInARow; }
    // What the amount becomes if the next card is guessed right on a suit (`onSuit`) or a
    // colour; 0 once the gamble is over.
    std::int64_t AmountIfWon(bool onSuit) const;
    // Settles `card`: a right guess multiplies the amount, a wrong one loses it all. A card after
    // the gamble is over changes nothing. Returns whether the card won.
    bool Settle(const GambleCard& card);

    bool operator==(const Gamble&) const = default;

private:
    std::int64_t m_amount = 0;
    int m_cards = 0;
    bool m_lost = false;
};

// What the double-up shows after a guess: the card, whether it won, and the gamble as the card
// left it (the amount now, whether it is over).
struct CardOutcome {
    GambleCard card;
    bool won = false;
    Gamble gamble;
};

} // namespace velmora
