/*
 * Holds a descriptor of the mount table and remembers the first change that polling it reports.
 */
#include "MountTable.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace mounttable {

MountTableWatch::MountTableWatch(const char* path) : fd_(::open(path, O_RDONLY | O_CLOEXEC)), changed_(fd_ < 0) {}

MountTableWatch::~MountTableWatch()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool MountTableWatch::Changed()
{
    if (!changed_) {
        // The zero timeout makes poll return at once; a failed poll counts as a change.
        pollfd mark{fd_, POLLPRI, 0};
        const int ready = ::poll(&mark, 1, 0);
        changed_ = ready < 0 || (ready > 0 && (mark.revents & (POLLPRI | POLLERR | POLLNVAL)) != 0);
    }
    return changed_;
}

} // namespace mounttable
