/*
 * Joins the whole line in memory, then writes until it is out or stderr fails.
 */
#include "platform/Stderr.h"

#include <cerrno>
#include <string>

#include <unistd.h>

namespace velmora {

void SayOnStderr(std::string_view what)
{
    std::string line = "velmora: ";
    line.append(what);
    line.push_back('\n');
    std::string_view rest = line;
    while (!rest.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (written < 0 && errno == EINTR)
            continue;
        // Zero ends it too; retrying could loop forever.
        if (written <= 0)
            return; // nowhere to say it
        // After 10 of 25 bytes, the next pass sends 15.
        rest.remove_prefix(std::size_t(written));
    }
}

} // namespace velmora
