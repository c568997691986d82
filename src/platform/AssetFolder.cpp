#include "platform/AssetFolder.h"

#include <cstdlib>

namespace velmora {

std::filesystem::path FindAssetFolder()
{
    const char* fromEnvironment = std::getenv("VELMORA_ASSETS");
    if (fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path dir = exe.parent_path();
        for (const auto& candidate : { dir / "assets", dir.parent_path() / "assets" }) {
            if (std::filesystem::is_directory(candidate, ec))
                return candidate;
        }
    }
    return VELMORA_ASSET_DIR;
}

} // namespace velmora
