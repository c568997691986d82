#pragma once
// The whole game enumerated once per test program, for every test that reads it.

#include "Enumeration.h"
#include "ExactAnalysis.h"
#include "GameModel.h"

namespace velmora::math::test {

inline const Enumeration& FullVelmoraEnumeration()
{
    static const Enumeration kEnumeration = [] {
        EnumerationOptions options;
        options.threads = 2;
        return ExactAnalysis(GameModel::Velmora()).Run(options);
    }();
    return kEnumeration;
}

} // namespace velmora::math::test
