#pragma once
// `velmora-math audit [FOLDER]`: audits the machine in a settings folder and prints the report.
// Exit status 0 when all is consistent, 1 when anything disagrees, 2 when the folder cannot be read.

#include "CommandLine.h"

namespace velmora::math {

int RunAudit(const CommandOptions& options);

} // namespace velmora::math
