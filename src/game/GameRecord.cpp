#include "game/GameRecord.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <span>

namespace velmora {

namespace {

// "key=value" words, one blank apart. Nothing when a word has no "=" or a key comes twice.
std::optional<std::map<std::string, std::string, std::less<>>> Words(std::string_view text)
{
    std::map<std::string, std::string, std::less<>> words;
    while (!text.empty()) {
        // For the last word, find returns npos. Capping it at the size keeps end + 1 below from
        // wrapping to 0, which would remove nothing and loop for good; the second cap keeps
        // remove_prefix within the text.
        const std::size_t end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // Leading, trailing and doubled blanks give empty words, which are skipped.
        if (word.empty())
            continue;
        // The first "=" splits the word, and an empty value passes here; the field's own check has
        // to refuse it.
        const std::size_t equals = word.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        // emplace leaves an existing key alone and reports false, which is how a repeated key is
        // noticed.
        if (!words.emplace(std::string(word.substr(0, equals)), std::string(word.substr(equals + 1))).second)
            return std::nullopt;
    }
    return words;
}

// The whole text must be one decimal number within 64 bits: "", "+5", " 5" and "12x" are refused.
// "-5" is accepted, so callers check the sign where it matters.
std::optional<std::int64_t> Number(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// Comma-separated whole numbers; nothing unless there are exactly `count` of them.
std::optional<std::vector<std::int64_t>> Numbers(std::string_view text, std::size_t count)
{
    std::vector<std::int64_t> values;
    while (true) {
        // The last piece has no comma, and substr with npos takes all the rest. A trailing comma,
        // as in "1,2,", leaves an empty piece that Number refuses.
        const std::size_t comma = text.find(',');
        const auto value = Number(text.substr(0, comma));
        if (!value)
            return std::nullopt;
        values.push_back(*value);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    if (values.size() != count)
        return std::nullopt;
    return values;
}

// A record's text is written at a pointer that each write moves on and hands back: a local the
// compiler keeps in a register (a pointer kept in an object would be stored and read again around
// every byte written, as far as the compiler knows the bytes could be the pointer's own). The
// room a record can need is worked out before it is written (RecordBuffer).
template<std::size_t N> [[gnu::always_inline]] inline char* Put(char* at, const char (&words)[N])
{
    std::memcpy(at, words, N - 1);
    return at + N - 1;
}

[[gnu::always_inline]] inline char* Put(char* at, std::string_view words)
{
    std::memcpy(at, words.data(), words.size());
    return at + words.size();
}

[[gnu::always_inline]] inline char* Put(char* at, char letter)
{
    *at = letter;
    return at + 1;
}

// The most bytes a figure takes ("-9223372036854775808").
constexpr std::size_t kMostDigits = 20;

// The digits of 0..99, two by two.
constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs {};
    for (std::size_t n = 0; n < 100; ++n) {
        pairs[2 * n] = char('0' + n / 10);
        pairs[2 * n + 1] = char('0' + n % 10);
    }
    return pairs;
}();

// A figure of up to 19 digits, from the last two digits to the first.
char* PutDigits(char* at, std::uint64_t number)
{
    // How many digits: the powers of ten it reaches (compared, not divided).
    std::size_t count = 1;
    for (std::uint64_t power = 10; count < 20 && number >= power; power *= 10)
        ++count;
    char* end = at + count;
    char* next = end;
    while (number >= 100) {
        next -= 2;
        std::memcpy(next, &kDigitPairs[2 * std::size_t(number % 100)], 2);
        number /= 100;
    }
    if (number >= 10)
        std::memcpy(next - 2, &kDigitPairs[2 * std::size_t(number)], 2);
    else
        *(next - 1) = char('0' + number);
    return end;
}

[[gnu::always_inline]] inline char* Put(char* at, std::int64_t number)
{
    // Most figures of a record (stops, lines, bets, the row order) have one or two digits.
    if (number >= 0 && number < 100) {
        const auto digits = unsigned(number);
        if (digits >= 10)
            *at++ = char('0' + digits / 10);
        *at++ = char('0' + digits % 10);
        return at;
    }
    if (number < 0) {
        *at++ = '-';
        // The magnitude of the lowest figure is one more than the highest: taken unsigned.
        return PutDigits(at, 0 - std::uint64_t(number));
    }
    return PutDigits(at, std::uint64_t(number));
}

[[gnu::always_inline]] inline char* Put(char* at, int number) { return Put(at, std::int64_t(number)); }

// Figures with commas between them.
template<typename Container> [[gnu::always_inline]] inline char* PutJoined(char* at, const Container& values)
{
    bool first = true;
    for (const auto value : values) {
        if (!first)
            at = Put(at, ',');
        at = Put(at, value);
        first = false;
    }
    return at;
}

// Where a record is written: on the stack when it fits (every record but one of a very long
// gamble), in a string of its own otherwise; its text is then taken whole.
class RecordBuffer {
public:
    explicit RecordBuffer(std::size_t most)
    {
        if (most > m_stack.size())
            m_heap.resize(most);
    }
    RecordBuffer(const RecordBuffer&) = delete;
    RecordBuffer& operator=(const RecordBuffer&) = delete;
    char* Begin() { return m_heap.empty() ? m_stack.data() : m_heap.data(); }
    std::string Text(const char* end) { return { Begin(), std::size_t(end - Begin()) }; }

private:
    std::array<char, 1024> m_stack;
    std::string m_heap;
};

bool Contains(const auto& choices, int value)
{
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}

// The fields every record shares, the reels' positions under `stopsKey`, into `game` and
// `stops`; false when one is missing or out of range.
template<typename Map>
bool ReadPlayed(const Map& words, const char* stopsKey, GamePlayed& game, std::array<int, kReelCount>& stops)
{
    const auto field = [&](const char* key) -> const std::string* {
        const auto it = words.find(key);
        return it == words.end() ? nullptr : &it->second;
    };
    const std::string* type = field("type");
    const std::string* free = field("free");
    const std::string* time = field("time");
    const std::string* lines = field("lines");
    const std::string* bet = field("bet");
    const std::string* stake = field("stake");
    const std::string* stopsText = field(stopsKey);
    const std::string* order = field("order");
    if (!type || !free || !time || !lines || !bet || !stake || !stopsText || !order)
        return false;
    if (*type != "credits" && *type != "percent")
        return false;
    game.gameType = *type == "percent" ? GameType::Percent : GameType::Credits;
    if (*free != "0" && *free != "1")
        return false;
    game.freeGame = *free == "1";
    const auto timeValue = Number(*time);
    const auto linesValue = Number(*lines);
    const auto betValue = Number(*bet);
    const auto stakeValue = Number(*stake);
    const auto orderValue = Number(*order);
    const auto stopValues = Numbers(*stopsText, kReelCount);
    if (!timeValue || !linesValue || !betValue || !stakeValue || !orderValue || !stopValues)
        return false;
    if (!Contains(kLineChoices, int(*linesValue)) || !Contains(kBetsPerLine, int(*betValue)) || *stakeValue < 0
        || *orderValue < 1 || *orderValue > kRowOrderCount)
        return false;
    for (std::size_t reel = 0; reel < stops.size(); ++reel) {
        const std::int64_t stop = (*stopValues)[reel];
        if (stop < 1 || stop > kStopsPerReel)
            return false;
        stops[reel] = int(stop);
    }
    game.time = *timeValue;
    game.linesPlayed = int(*linesValue);
    game.betPerLine = int(*betValue);
    game.stake = *stakeValue;
    game.rowOrder = int(*orderValue);
    return true;
}

// The fields every record shares as the text begins: the wager, then the reels' positions under
// `stopsKey` and the row order. At most kMostPlayed bytes with a key of up to six letters.
constexpr std::size_t kMostPlayed = 80 + 10 * kMostDigits;
char* WritePlayed(char* at, const GamePlayed& game, std::string_view stopsKey, const std::array<int, kReelCount>& stops)
{
    at = Put(at, "time=");
    at = Put(at, game.time);
    at = game.gameType == GameType::Percent ? Put(at, " type=percent") : Put(at, " type=credits");
    at = game.freeGame ? Put(at, " free=1") : Put(at, " free=0");
    at = Put(at, " lines=");
    at = Put(at, game.linesPlayed);
    at = Put(at, " bet=");
    at = Put(at, game.betPerLine);
    at = Put(at, " stake=");
    at = Put(at, game.stake);
    at = Put(at, ' ');
    at = Put(at, stopsKey);
    at = Put(at, '=');
    at = PutJoined(at, stops);
    at = Put(at, " order=");
    return Put(at, game.rowOrder);
}

// One card: at most kMostCard bytes (its figures are one digit each in a card the game drew; the
// room is that of any figure, so that no card, however made, writes beyond it).
constexpr std::size_t kMostCard = 2 + 2 * kMostDigits;
char* WriteCard(char* at, const GambleCard& card)
{
    at = Put(at, card.onSuit ? 'S' : 'C');
    at = Put(at, card.choice);
    at = Put(at, ':');
    return Put(at, card.suit);
}

std::optional<GambleCard> ParseCard(std::string_view text)
{
    // The length is tested first, so the fixed positions can be indexed after it.
    if (text.size() != 4 || (text[0] != 'S' && text[0] != 'C') || text[2] != ':')
        return std::nullopt;
    GambleCard card;
    card.onSuit = text[0] == 'S';
    card.choice = text[1] - '0';
    card.suit = text[3] - '0';
    // A character that is no digit lands outside 0 to 9 after subtracting '0', so this range check
    // refuses it too. A colour goes up to 1, a suit up to 3.
    if (card.choice < 0 || card.choice > (card.onSuit ? 3 : 1) || card.suit < 0 || card.suit > 3)
        return std::nullopt;
    return card;
}

} // namespace

std::string LastGameKey(int n) { return "Game" + std::to_string(n); }

// Each reel moves a fixed number of symbols per spin, so the start positions alone settle where it
// stops, and an unfinished game can be completed from its record without spinning.
std::array<int, kReelCount> GameInProgress::StopStops() const
{
    std::array<int, kReelCount> stops {};
    for (std::size_t reel = 0; reel < stops.size(); ++reel)
        stops[reel] = WrapStop(startStops[reel] + kSymbolsToAnimate[reel]);
    return stops;
}

std::string FormatGameInProgress(const GameInProgress& game)
{
    RecordBuffer buffer(kMostPlayed + 10 + kMostDigits);
    char* at = WritePlayed(buffer.Begin(), game, "starts", game.startStops);
    at = Put(at, " counted=");
    at = Put(at, game.gamesCountAfter);
    return buffer.Text(at);
}

std::optional<GameInProgress> ParseGameInProgress(std::string_view text)
{
    const auto words = Words(text);
    if (!words)
        return std::nullopt;
    GameInProgress game;
    // Nine words are the eight shared ones and "counted". As keys cannot repeat and all nine are
    // required, the exact size rules out any unknown word.
    const auto counted = words->find("counted");
    if (!ReadPlayed(*words, "starts", game, game.startStops) || counted == words->end() || words->size() != 9)
        return std::nullopt;
    const auto countedValue = Number(counted->second);
    if (!countedValue || *countedValue < 0)
        return std::nullopt;
    game.gamesCountAfter = *countedValue;
    return game;
}

RecalledGame RecallOf(const GameInProgress& game, GameEnding ending)
{
    return RecallOf(game, ending, ScoreStops(game.StopStops(), game.rowOrder));
}

RecalledGame RecallOf(const GameInProgress& game, GameEnding ending, const SpinScore& score)
{
    const GamePlayed& played = game;
    RecalledGame recalled;
    static_cast<GamePlayed&>(recalled) = played;
    recalled.stopStops = game.StopStops();
    for (int line = 1; line <= game.linesPlayed && line <= kLineCount; ++line)
        recalled.lineWins[std::size_t(line - 1)] = score.lineWins[std::size_t(line - 1)];
    recalled.scatterPay = score.scatterPay;
    recalled.win = SpinCredits(score, game.linesPlayed, game.betPerLine);
    recalled.recovered = ending == GameEnding::CompletedAtStart;
    return recalled;
}

std::string FormatRecalledGame(const RecalledGame& game)
{
    // The played lines' wins and commas, the scatter, the win, the result and their words.
    constexpr std::size_t kMostAfterPlayed = 80 + (kLineCount + 3) * (kMostDigits + 1);
    RecordBuffer buffer(kMostPlayed + kMostAfterPlayed + (kMostCard + 1) * game.cards.size());
    char* at = WritePlayed(buffer.Begin(), game, "stops", game.stopStops);
    const auto playedLines = std::span(game.lineWins).first(std::size_t(std::clamp(game.linesPlayed, 1, kLineCount)));
    at = Put(at, " linewins=");
    at = PutJoined(at, playedLines);
    at = Put(at, " scatter=");
    at = Put(at, game.scatterPay);
    at = Put(at, " win=");
    at = Put(at, game.win);
    at = Put(at, " cards=");
    if (game.cards.empty())
        at = Put(at, '-');
    for (std::size_t i = 0; i < game.cards.size(); ++i) {
        if (i > 0)
            at = Put(at, ',');
        at = WriteCard(at, game.cards[i]);
    }
    at = Put(at, " result=");
    at = game.gambleResult ? Put(at, *game.gambleResult) : Put(at, '-');
    at = game.recovered ? Put(at, " recovered=1") : Put(at, " recovered=0");
    return buffer.Text(at);
}

std::optional<RecalledGame> ParseRecalledGame(std::string_view text)
{
    const auto words = Words(text);
    RecalledGame game;
    if (!words || words->size() != 14 || !ReadPlayed(*words, "stops", game, game.stopStops))
        return std::nullopt;
    const auto at = [&](const char* key) -> std::string_view {
        const auto it = words->find(key);
        return it == words->end() ? std::string_view() : std::string_view(it->second);
    };
    // The played lines' wins; an older record holds all nine, of which the played ones are read.
    auto lineWins = Numbers(at("linewins"), std::size_t(game.linesPlayed));
    if (!lineWins && game.linesPlayed != kLineCount)
        lineWins = Numbers(at("linewins"), kLineCount);
    const auto scatter = Number(at("scatter"));
    const auto win = Number(at("win"));
    const std::string_view recovered = at("recovered");
    if (!lineWins || !scatter || !win || *win < 0 || (recovered != "0" && recovered != "1"))
        return std::nullopt;

    for (std::size_t line = 0; line < std::size_t(game.linesPlayed); ++line)
        game.lineWins[line] = int((*lineWins)[line]);
    game.scatterPay = int(*scatter);
    game.win = *win;
    game.recovered = recovered == "1";

    std::string_view cards = at("cards");
    if (cards != "-") {
        while (true) {
            const std::size_t comma = cards.find(',');
            const auto card = ParseCard(cards.substr(0, comma));
            if (!card)
                return std::nullopt;
            game.cards.push_back(*card);
            if (comma == std::string_view::npos)
                break;
            cards.remove_prefix(comma + 1);
        }
    }
    const std::string_view result = at("result");
    if (result != "-") {
        const auto value = Number(result);
        if (!value || *value < 0)
            return std::nullopt;
        game.gambleResult = *value;
    }
    return game;
}

std::int64_t AmountAfterCards(const RecalledGame& game)
{
    Gamble gamble(game.win);
    for (const GambleCard& card : game.cards)
        gamble.Settle(card);
    return gamble.Amount();
}

std::vector<std::string> WinDisagreements(const RecalledGame& game)
{
    std::vector<std::string> found;
    const auto differs = [&](const std::string& what, std::int64_t recorded, std::int64_t scored) {
        if (recorded != scored)
            found.push_back(
                what + " is recorded as " + std::to_string(recorded) + " but the reels pay " + std::to_string(scored));
    };
    const SpinScore score = ScoreStops(game.stopStops, game.rowOrder);
    for (int line = 1; line <= game.linesPlayed; ++line) {
        const auto at = std::size_t(line - 1);
        differs("line " + std::to_string(line) + "'s win", game.lineWins[at], score.lineWins[at]);
    }
    differs("the scatter pay", game.scatterPay, score.scatterPay);
    differs("the win", game.win, SpinCredits(score, game.linesPlayed, game.betPerLine));
    return found;
}

std::vector<std::string> RecordDisagreements(const RecalledGame& game)
{
    std::vector<std::string> found = WinDisagreements(game);
    const std::int64_t wager = std::int64_t(game.linesPlayed) * game.betPerLine;
    if (game.stake != (game.freeGame ? 0 : wager))
        found.push_back("the stake " + std::to_string(game.stake) + " is not what " + std::to_string(game.linesPlayed)
            + " lines at " + std::to_string(game.betPerLine) + " stake");
    if (!game.cards.empty() && game.win == 0)
        found.emplace_back("it won nothing, yet cards of a gamble are recorded");
    Gamble gamble(game.win);
    for (std::size_t card = 0; card < game.cards.size(); ++card) {
        if (gamble.Over()) {
            found.push_back("card " + std::to_string(card + 1) + " is recorded after the gamble was over");
            break;
        }
        gamble.Settle(game.cards[card]);
    }
    if (game.gambleResult && *game.gambleResult != gamble.Amount())
        found.push_back("the gamble is recorded as ending with " + std::to_string(*game.gambleResult)
            + " but its cards settle " + std::to_string(gamble.Amount()));
    return found;
}

} // namespace velmora
