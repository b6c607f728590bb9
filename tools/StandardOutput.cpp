#include "StandardOutput.h"

#include <cerrno>
#include <cstring>
#include <ostream>

int WriteAndClose(std::FILE* stream, std::string_view text, int status, std::ostream& err)
{
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
    int problem = written ? 0 : errno;
    // A file system may only find out at close that the data has nowhere to go (NFS, quotas).
    errno = 0;
    if (std::fclose(stream) != 0 && problem == 0)
        problem = errno != 0 ? errno : EIO;
    if (written && problem == 0)
        return status;
    return WriteFailure(problem, err);
}

int WriteFailure(int problem, std::ostream& err)
{
    if (problem == 0)
        problem = EIO;
    if (problem != EPIPE)
        err << "driveusage-report: write error: " << std::strerror(problem) << "\n" << std::flush;
    return 1;
}
