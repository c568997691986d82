#pragma once
// The PAR sheet as text for a reader: its sections in order, each a table with a line or two on
// what the figures mean.

#include "ParSheet.h"

#include <string>

namespace velmora::math {

class ParSheetText {
public:
    static std::string Render(const ParSheet& sheet);
};

} // namespace velmora::math
