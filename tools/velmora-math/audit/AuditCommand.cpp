/*
 * Reads the settings folder, then gets the exact return, and only when both succeed weighs the
 * realised return against it and prints one report. A failure of either step ends with the same
 * status, 2.
 */
#include "AuditCommand.h"

#include "AuditReport.h"
#include "ExactReturnFigures.h"
#include "platform/SettingsStore.h"

#include <iostream>

namespace velmora::math {

int RunAudit(const CommandOptions& options)
{
    constexpr int kConsistent = 0;
    constexpr int kDisagrees = 1;
    constexpr int kUnreadable = 2;
    const std::filesystem::path folder
        = options.auditFolder.empty() ? SettingsStore::DefaultFolder() : std::filesystem::path(options.auditFolder);
    FolderAudit folderAudit = AuditSettingsFolder(folder);
    if (!folderAudit.audit) {
        // Under the JSON option standard output still gets an object here, while the message goes
        // to standard error in both modes.
        if (options.json)
            std::cout << AuditReport::UnreadableJson(folder.string(), folderAudit.unreadable);
        std::cerr << "velmora-math: audit: " << folderAudit.unreadable << "\n";
        return kUnreadable;
    }
    std::string error;
    AuditResult result;
    result.exact = ExactReturnOfGame(options.threads, error);
    if (!error.empty()) {
        std::cerr << "velmora-math: audit: " << error << "\n";
        return kUnreadable;
    }
    // The audit is moved out, so folderAudit.audit must not be used from here on.
    result.audit = std::move(*folderAudit.audit);
    result.returns = RealisedReturnsOf(result.audit.forReturn, result.exact);
    std::cout << (options.json ? AuditReport::Json(result) : AuditReport::Text(result)) << std::flush;
    return result.audit.Consistent() ? kConsistent : kDisagrees;
}

} // namespace velmora::math
