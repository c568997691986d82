#pragma once
// What the game says on stderr for whoever runs it (the operator, a log): one line per call,
// "velmora: <what>", written whole in one write so lines of two copies of the game never mix.
// Every message of the game goes through here; tests read it back by capturing stderr.

#include <string_view>

namespace velmora {

void SayOnStderr(std::string_view what);

} // namespace velmora
