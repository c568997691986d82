#pragma once
// The game's command line: velmora [--windowed] | --help | --version.

#include <string>
#include <variant>
#include <vector>

namespace velmora {

struct GameOptions {
    enum class Action { Play, Help, Version };
    Action action = Action::Play;
    // A normal, resizable window instead of the whole screen.
    bool windowed = false;

    // The options, or a one-line message naming what is wrong with them. A request for help or
    // the version is answered even beside options that are wrong.
    static std::variant<GameOptions, std::string> Parse(const std::vector<std::string>& arguments);
    static std::string Help();
    // One line, "velmora <version>, pay tables SHA-256 <64 hex digits>": the fingerprint of the
    // strips and pay tables this build plays, as velmora-math par prints it.
    static std::string Version();
};

} // namespace velmora
