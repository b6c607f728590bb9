// The floor of following the mount table: what any program that shows the mounts as they change
// must pay at the least. It waits for the kernel's mark on the table as the main window does, lets
// 250 ms pass as the window does to take a burst as one change, reads the whole table once and
// waits again; nothing is parsed, nothing asked of any file system. Runs until it is ended.
#define _GNU_SOURCE
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

int main(void)
{
    const int watch = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (watch < 0)
        return 1;
    static char chunk[65536];
    for (;;) {
        // Polling clears the mark: the next poll waits for the next change.
        struct pollfd mark = {watch, POLLPRI, 0};
        if (poll(&mark, 1, -1) < 0)
            return 1;
        const struct timespec settle = {0, 250 * 1000 * 1000};
        nanosleep(&settle, NULL);
        const int table = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        if (table < 0)
            return 1;
        while (read(table, chunk, sizeof chunk) > 0) {
        }
        close(table);
    }
}
