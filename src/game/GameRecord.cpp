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
        const std::size_t end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (word.empty())
            continue;
        const std::size_t equals = word.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        if (!words.emplace(std::string(word.substr(0, equals)), std::string(word.substr(equals + 1))).second)
            return std::nullopt;
    }
    return words;
}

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

// A record's text, written into one string as it grows: the string is sized ahead and written
// through a pointer, so a word or a figure costs a copy of its bytes and no more. (Each write
// works on a copy of the pointer: bytes written through a char pointer could be the pointer's own,
// as far as the compiler knows, and it would read it again after every byte.)
class RecordText {
public:
    RecordText() { Grow(0); }
    RecordText& operator<<(std::string_view words)
    {
        Room(words.size());
        std::memcpy(m_at, words.data(), words.size());
        m_at += words.size();
        return *this;
    }
    RecordText& operator<<(char letter)
    {
        Room(1);
        *m_at++ = letter;
        return *this;
    }
    // A word written in the code: its length is known where it is written.
    template<std::size_t N> RecordText& operator<<(const char (&words)[N])
    {
        Room(N - 1);
        std::memcpy(m_at, words, N - 1);
        m_at += N - 1;
        return *this;
    }
    RecordText& operator<<(std::int64_t number)
    {
        Room(kMostDigits);
        char* at = m_at;
        // Most figures of a record (stops, lines, bets, the row order) have one or two digits.
        if (number >= 0 && number < 100) {
            const auto digits = unsigned(number);
            if (digits >= 10)
                *at++ = char('0' + digits / 10);
            *at++ = char('0' + digits % 10);
        } else {
            at = std::to_chars(at, at + kMostDigits, number).ptr;
        }
        m_at = at;
        return *this;
    }
    RecordText& operator<<(int number) { return *this << std::int64_t(number); }
    // Figures with commas between them.
    template<typename Container> RecordText& Joined(const Container& values)
    {
        bool first = true;
        for (const auto value : values) {
            if (!first)
                *this << ',';
            *this << value;
            first = false;
        }
        return *this;
    }
    std::string Take()
    {
        m_text.resize(std::size_t(m_at - m_text.data()));
        return std::move(m_text);
    }

private:
    static constexpr std::size_t kMostDigits = 20; // "-9223372036854775808"

    [[gnu::always_inline]] void Room(std::size_t bytes)
    {
        if (std::size_t(m_end - m_at) < bytes) [[unlikely]]
            Grow(bytes);
    }
    [[gnu::noinline]] void Grow(std::size_t bytes)
    {
        const std::size_t used = m_text.empty() ? 0 : std::size_t(m_at - m_text.data());
        m_text.resize(std::max<std::size_t>(256, 2 * (used + bytes)));
        m_at = m_text.data() + used;
        m_end = m_text.data() + m_text.size();
    }

    std::string m_text;
    char* m_at = nullptr;
    char* m_end = nullptr;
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
// `stopsKey` and the row order.
void WritePlayed(
    RecordText& text, const GamePlayed& game, const char* stopsKey, const std::array<int, kReelCount>& stops)
{
    text << "time=" << game.time << " type=" << (game.gameType == GameType::Percent ? "percent" : "credits")
         << " free=" << (game.freeGame ? "1" : "0") << " lines=" << game.linesPlayed << " bet=" << game.betPerLine
         << " stake=" << game.stake << " " << stopsKey << "=";
    text.Joined(stops) << " order=" << game.rowOrder;
}

void WriteCard(RecordText& text, const GambleCard& card)
{
    text << (card.onSuit ? "S" : "C") << card.choice << ":" << card.suit;
}

std::optional<GambleCard> ParseCard(std::string_view text)
{
    if (text.size() != 4 || (text[0] != 'S' && text[0] != 'C') || text[2] != ':')
        return std::nullopt;
    GambleCard card;
    card.onSuit = text[0] == 'S';
    card.choice = text[1] - '0';
    card.suit = text[3] - '0';
    if (card.choice < 0 || card.choice > (card.onSuit ? 3 : 1) || card.suit < 0 || card.suit > 3)
        return std::nullopt;
    return card;
}

} // namespace

std::string LastGameKey(int n) { return "Game" + std::to_string(n); }

std::array<int, kReelCount> GameInProgress::StopStops() const
{
    std::array<int, kReelCount> stops {};
    for (std::size_t reel = 0; reel < stops.size(); ++reel)
        stops[reel] = WrapStop(startStops[reel] + kSymbolsToAnimate[reel]);
    return stops;
}

std::string FormatGameInProgress(const GameInProgress& game)
{
    RecordText text;
    WritePlayed(text, game, "starts", game.startStops);
    text << " counted=" << game.gamesCountAfter;
    return text.Take();
}

std::optional<GameInProgress> ParseGameInProgress(std::string_view text)
{
    const auto words = Words(text);
    if (!words)
        return std::nullopt;
    GameInProgress game;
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
    RecordText text;
    WritePlayed(text, game, "stops", game.stopStops);
    const auto playedLines = std::span(game.lineWins).first(std::size_t(std::clamp(game.linesPlayed, 1, kLineCount)));
    text << " linewins=";
    text.Joined(playedLines) << " scatter=" << game.scatterPay << " win=" << game.win << " cards=";
    if (game.cards.empty())
        text << "-";
    for (std::size_t i = 0; i < game.cards.size(); ++i) {
        if (i > 0)
            text << ",";
        WriteCard(text, game.cards[i]);
    }
    text << " result=";
    if (game.gambleResult)
        text << *game.gambleResult;
    else
        text << "-";
    text << " recovered=" << (game.recovered ? "1" : "0");
    return text.Take();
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
