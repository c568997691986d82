#pragma once
// The audit of a machine as velmora-math prints it: tables for a person, or JSON for tools. Both
// end with the verdict (consistent, or each disagreement named).

#include "game/MachineAudit.h"
#include "game/RealisedReturn.h"

#include <string>

namespace velmora::math {

struct AuditResult {
    MachineAudit audit;
    ExactReturn exact;
    RealisedReturns returns;
};

class AuditReport {
public:
    static std::string Text(const AuditResult& result);
    static std::string Json(const AuditResult& result);
    // A folder that cannot be read, for --json.
    static std::string UnreadableJson(const std::string& folder, const std::string& why);
};

} // namespace velmora::math
