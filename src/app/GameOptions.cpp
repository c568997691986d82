#include "app/GameOptions.h"

namespace velmora {

std::variant<GameOptions, std::string> GameOptions::Parse(const std::vector<std::string>& arguments)
{
    GameOptions options;
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            options.action = Action::Help;
            return options;
        }
    }
    for (const std::string& argument : arguments) {
        if (argument == "--version") {
            options.action = Action::Version;
            return options;
        }
    }
    for (const std::string& argument : arguments) {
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

The pictures, fonts and sounds are looked for in $VELMORA_ASSETS, else beside the program
(<prefix>/share/velmora), else in velmora under $XDG_DATA_HOME and $XDG_DATA_DIRS. Settings and
credit meters are kept in $XDG_CONFIG_HOME/velmora (~/.config/velmora).
Exit status: 0 ended by the player, 1 the game could not start, 2 bad options.
See velmora(6).
)";
}

std::string GameOptions::Version() { return std::string("velmora ") + VELMORA_VERSION; }

} // namespace velmora
