#pragma once
// The check that every text on the screen shows whole. For each line of text that a control of a
// shown window draws, it finds whether the line lies inside the room its control gives it (a
// label's box, a button's face inside its edge, a title bar), inside what the control's
// containers and the screen show of it, and not partly under anything its window paints after
// it (a text hidden whole, as captions stacked to take turns are, shows nothing: not a cut).
// A line's extent is the pixels its glyphs cover.
// Windows in front of others may cover them: that is what windows do, and is not a fault.

#include "platform/EventLoop.h"

#include <string>
#include <vector>

namespace velmora {

// One line per text that does not show whole, naming its window, the text and what is wrong;
// empty when every text shows whole.
std::vector<std::string> TextsNotShownWhole(EventLoop& loop);

} // namespace velmora
