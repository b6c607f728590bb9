#pragma once

#include <cstdio>
#include <iosfwd>
#include <string_view>

// Writes the whole text to a stream and closes it, then answers the exit status: status when every
// byte arrived, else 1. A failed write or close (a full disk, an I/O error) is said on err in one
// line, "driveusage-report: write error: <reason>"; a reader that went away (a closed pipe) ends the
// run quietly, as it does for other terminal programs.
int WriteAndClose(std::FILE* stream, std::string_view text, int status, std::ostream& err);

// Says a write failure of standard output on err, unless the reader went away (EPIPE), and answers
// the failing exit status.
int WriteFailure(int problem, std::ostream& err);
