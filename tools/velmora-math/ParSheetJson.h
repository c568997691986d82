#pragma once
// The PAR sheet as JSON for other programs: the same figures as the text, exact fractions as
// decimal strings.

#include "ParSheet.h"

#include <string>

namespace velmora::math {

class ParSheetJson {
public:
    static std::string Render(const ParSheet& sheet);
};

} // namespace velmora::math
