#!/usr/bin/env python3
"""Chi-square tests on the games of `velmora-math rng outcomes` (read from standard input).

Each line holds five start stops (1..25), the row order (1..6) and a card suit (0..3). Tested
against equal chances:
  - each reel's stops (25 cells);
  - pairs within a game: reel r's stop with reel r+1's (625 cells), the last reel's with the row
    order (150) and the row order with the card (24);
  - serial pairs across games: each reel's stop in game 2k with its stop in game 2k+1 (625 cells),
    and the same for the row order (36) and the card (24), on disjoint pairs so that every pair
    is independent of the others;
  - the row orders (6 cells) and the cards (4 cells).
Prints each statistic, its degrees of freedom, p-value (the chance of a statistic at least as
large) and a verdict as dieharder gives it: WEAK outside [0.005, 0.995], FAILED outside
[1e-6, 1 - 1e-6]. The exit status is 1 when any test FAILED, 2 on input that is not such games.
Needs nothing beyond Python's standard library.
"""

import math
import sys

STOPS = 25
ORDERS = 6
SUITS = 4
REELS = 5


def upper_gamma_regularized(a, x):
    """Q(a, x) = Gamma(a, x) / Gamma(a): the chi-square survival function at 2x with 2a degrees."""
    if x <= 0:
        return 1.0
    if x < a + 1:
        # Series for P(a, x).
        term = 1.0 / a
        total = term
        n = 1
        while abs(term) > abs(total) * 1e-16:
            term *= x / (a + n)
            total += term
            n += 1
        return max(0.0, 1.0 - total * math.exp(-x + a * math.log(x) - math.lgamma(a)))
    # Lentz's continued fraction for Q(a, x).
    tiny = 1e-300
    b = x + 1 - a
    c = 1 / tiny
    d = 1 / b
    h = d
    i = 1
    while True:
        an = -i * (i - a)
        b += 2
        d = an * d + b
        d = tiny if abs(d) < tiny else d
        c = b + an / c
        c = tiny if abs(c) < tiny else c
        d = 1 / d
        delta = d * c
        h *= delta
        i += 1
        if abs(delta - 1) < 1e-16 or i > 100000:
            break
    return math.exp(-x + a * math.log(x) - math.lgamma(a)) * h


def chi_square(counts):
    total = sum(counts)
    expected = total / len(counts)
    statistic = sum((c - expected) ** 2 for c in counts) / expected
    dof = len(counts) - 1
    return statistic, dof, upper_gamma_regularized(dof / 2, statistic / 2)


def verdict(p):
    if p < 1e-6 or p > 1 - 1e-6:
        return "FAILED"
    if p < 0.005 or p > 0.995:
        return "WEAK"
    return "PASSED"


def read_games(stream):
    games = []
    for number, line in enumerate(stream, 1):
        if line.startswith("#"):
            continue
        fields = line.split()
        values = [int(f) for f in fields] if len(fields) == REELS + 2 else None
        if (values is None or any(not 1 <= s <= STOPS for s in values[:REELS])
                or not 1 <= values[REELS] <= ORDERS or not 0 <= values[REELS + 1] < SUITS):
            sys.stderr.write(f"rng_chisquare: line {number} is not a game: {line.strip()!r}\n")
            sys.exit(2)
        games.append(values)
    return games


def main():
    games = read_games(sys.stdin)
    if len(games) < 2:
        sys.stderr.write("rng_chisquare: fewer than two games\n")
        sys.exit(2)
    results = []

    def tally(name, cells, pairs):
        counts = [0] * cells
        for index in pairs:
            counts[index] += 1
        results.append((name, *chi_square(counts)))

    for reel in range(REELS):
        tally(f"reel {reel + 1} stops", STOPS, (g[reel] - 1 for g in games))
    tally("row orders", ORDERS, (g[REELS] - 1 for g in games))
    tally("cards", SUITS, (g[REELS + 1] for g in games))
    for reel in range(REELS - 1):
        tally(f"reels {reel + 1},{reel + 2} in a game", STOPS * STOPS,
              ((g[reel] - 1) * STOPS + g[reel + 1] - 1 for g in games))
    tally("reel 5, row order", STOPS * ORDERS, ((g[4] - 1) * ORDERS + g[REELS] - 1 for g in games))
    tally("row order, card", ORDERS * SUITS, ((g[REELS] - 1) * SUITS + g[REELS + 1] for g in games))
    pairs = list(zip(games[0::2], games[1::2]))
    for reel in range(REELS):
        tally(f"reel {reel + 1}, game to game", STOPS * STOPS,
              ((a[reel] - 1) * STOPS + b[reel] - 1 for a, b in pairs))
    tally("row order, game to game", ORDERS * ORDERS,
          ((a[REELS] - 1) * ORDERS + b[REELS] - 1 for a, b in pairs))
    tally("card, game to game", SUITS * SUITS, (a[REELS + 1] * SUITS + b[REELS + 1] for a, b in pairs))

    print(f"{'test':<28} {'chi-square':>12} {'dof':>5} {'p-value':>10}  verdict")
    for name, statistic, dof, p in results:
        print(f"{name:<28} {statistic:12.2f} {dof:5d} {p:10.6f}  {verdict(p)}")
    weak = sum(verdict(p) == "WEAK" for *_, p in results)
    failed = sum(verdict(p) == "FAILED" for *_, p in results)
    print(f"chi-square: {len(games)} games, {len(results)} tests, {weak} WEAK, {failed} FAILED")
    print(f"chi-square verdict: {'FAILED' if failed else 'PASSED'}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
