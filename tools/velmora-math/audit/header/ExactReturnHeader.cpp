// velmora-exact-return OUTPUT: writes the header the game's operator menu takes its exact return
// from, worked out at build time from the exact count of every outcome of the pay tables (the
// count velmora-math par and audit make), so that no figure of it is ever typed in.

#include "ExactReturnFigures.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: velmora-exact-return OUTPUT\n";
        return 2;
    }
    std::string error;
    const velmora::ExactReturn exact
        = velmora::math::ExactReturnOfGame(int(std::max(1U, std::thread::hardware_concurrency())), error);
    if (!error.empty()) {
        std::cerr << "velmora-exact-return: " << error << "\n";
        return 1;
    }
    char figures[256];
    std::snprintf(figures, sizeof figures, ".rtp = %.17g, .sdPerStake = %.17g, .rootMeanSquarePerStake = %.17g",
        exact.rtp, exact.sdPerStake, exact.rootMeanSquarePerStake);
    const std::filesystem::path output = argv[1];
    const std::filesystem::path temporary = output.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << "#pragma once\n"
                "// Written at build time by velmora-exact-return from the exact count of every outcome of the\n"
                "// pay tables. Not to be edited: it is written again whenever the tables change.\n\n"
                "#include \"game/RealisedReturn.h\"\n\n"
                "namespace velmora {\n\n"
                "inline constexpr ExactReturn kGameExactReturn { "
             << figures << " };\n\n} // namespace velmora\n";
        if (!file) {
            std::cerr << "velmora-exact-return: cannot write " << temporary << "\n";
            return 1;
        }
    }
    std::error_code renameError;
    std::filesystem::rename(temporary, output, renameError);
    if (renameError) {
        std::cerr << "velmora-exact-return: cannot write " << output << ": " << renameError.message() << "\n";
        return 1;
    }
    return 0;
}
