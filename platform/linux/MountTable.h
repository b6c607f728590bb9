#pragma once

namespace mounttable {

// The process's mount table as the kernel writes it: every mount of its mount namespace, one line each.
inline constexpr const char* MountTablePath = "/proc/self/mountinfo";

// A descriptor of the mount table that tells when the table changes. The kernel marks such a
// descriptor (POLLPRI) at the first change of the table after it was opened, and clears the mark
// when it is polled: whoever holds one learns of a mount that came, went or changed without
// reading the table again. What is read through the descriptor is the table as it is at that
// reading. A plain file (a test's table) is never marked; a table that could not be opened counts
// as changed from the start, so that nothing trusts it.
class MountTableWatch {
public:
    explicit MountTableWatch(const char* path = MountTablePath);
    ~MountTableWatch();
    MountTableWatch(const MountTableWatch&) = delete;
    MountTableWatch& operator=(const MountTableWatch&) = delete;

    // -1 where the table could not be opened. For an event loop to wait on (as an exceptional
    // condition) or for reading the table through.
    int Descriptor() const { return fd_; }

    // Whether the table has changed since the descriptor was opened. The kernel tells a change once
    // per descriptor (polling clears the mark), so a change seen is remembered here.
    bool Changed();

    // Whether a change has been seen already, without asking the kernel.
    bool ChangeSeen() const { return changed_; }

private:
    int fd_;
    bool changed_;
};

} // namespace mounttable
