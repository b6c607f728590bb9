#include "tests/support/PrivateMountNamespace.h"

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

std::string EnterPrivateMountNamespace()
{
    if (::geteuid() != 0)
        return "needs root to mount file systems in a private mount namespace";
    if (::unshare(CLONE_NEWNS) != 0)
        return std::string("cannot enter a private mount namespace: ") + std::strerror(errno);
    // Without this, mounts made inside would still propagate to the machine's shared mounts.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("cannot make the mounts private: ") + std::strerror(errno);
    return {};
}

} // namespace testsupport
