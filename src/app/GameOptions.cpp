/*
 * Turns the command-line words into either filled-in options or an error text, and builds the help
 * and version texts. Parsing goes over the same words three times, for help, then version, then
 * the rest, so rank and not position decides which request wins. Nothing is printed here; the
 * caller gets strings and acts on them.
 */
#include "app/GameOptions.h"

#include "paytable/PayMathTables.h"

namespace velmora {

// The program's own name must not be in the list, or it would be refused as an unexpected
// argument. An empty list gives Play, not windowed.
std::variant<GameOptions, std::string> GameOptions::Parse(const std::vector<std::string>& arguments)
{
    GameOptions options;
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            options.action = Action::Help;
            return options;
        }
    }
    // Runs only once no help word was found, so "--version --help" still gives Help.
    for (const std::string& argument : arguments) {
        if (argument == "--version") {
            options.action = Action::Version;
            return options;
        }
    }
    for (const std::string& argument : arguments) {
        // rfind with position 0 matches only at the start, making it a prefix test. "--windowed=1"
        // must be caught before the general dash test, which would call it unknown. A lone "-" or
        // an empty word falls through to "unexpected argument".
        if (argument == "--windowed")
            options.windowed = true;
        else if (argument.rfind("--windowed=", 0) == 0)
            return "option --windowed takes no value";
        else if (argument.rfind('-', 0) == 0 && argument.size() > 1)
            return "unknown option '" + argument + "'";
        else
            return "unexpected argument '" + argument + "'";
    }
    return options;
}

std::string GameOptions::Help()
{
    // A raw string: line breaks and indents come out exactly as typed, including the final
    // newline, which Version() does not add.
    return R"(velmora: a five-reel, nine-line video slot machine

Usage:
  velmora [--windowed]
  velmora --help | --version

Options:
  --windowed   Play in a normal, resizable window; the game area is scaled into it. The
               window opens at the size it was last given (never below 400 x 300).
               Without it the game covers the whole screen (the display mode is not changed).
               F11 or Alt+Enter switches between the two while the game runs.
  -h, --help   Show this help.
  --version    Show the version.

Keys (each does what its button does):
  Space, Enter  play at the lit bet
  A             Auto-Play, or stop it
  G             Double Up the win
  M             the operator menu (M or Escape closes it)
  P             the score card (P or Escape closes it)
  V             sound on or off
  R, B          in the double-up: red, black
  H, D, S, C    in the double-up: hearts, diamonds, spades, clubs
  T, Enter      in the double-up: take the win
  Left, Right   in Last Games: the newer, the older game
  Escape        close the window in front; in a question, No (Enter is Yes)
  Alt+F4        quit

The pictures and sounds are looked for in $VELMORA_ASSETS, else beside the program
(<prefix>/share/velmora), else in velmora under $XDG_DATA_HOME and $XDG_DATA_DIRS; the fonts
(DejaVu Sans, Liberation Sans) in its fonts/ folder, else the system's. Settings and
credit meters are kept in $XDG_CONFIG_HOME/velmora (~/.config/velmora).
Exit status: 0 ended by the player, 1 the game could not start, 2 bad options.
See velmora(6).
)";
}

std::string GameOptions::Version()
{
    return std::string("velmora ") + VELMORA_VERSION + ", pay tables SHA-256 "
        + PayMathTables::OfTheGame().Fingerprint();
}

} // namespace velmora
