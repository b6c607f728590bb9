#include "tools/ReportCommand.h"
#include "tools/StandardOutput.h"
#include "tools/windows/ConsoleWatchHost.h"
#include "tools/windows/StandardStreamBuffer.h"

#include "platform/windows/Utf16.h"

#include "platform/windows/WindowsApi.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// The arguments arrive as UTF-16, so a file name outside the ANSI code page (表.json under a
// Western locale) reaches the report whole, as UTF-8 like every other text.
int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(windows::Utf8FromUtf16(argv[i]));

    // JSON is UTF-8 wherever it goes; what people read follows the console's code page.
    StandardStreamBuffer outBuffer(GetStdHandle(STD_OUTPUT_HANDLE), OutputKindOf(arguments) == ReportOutputKind::Json
                                                                        ? StreamText::Utf8
                                                                        : StreamText::ForPeople);
    StandardStreamBuffer errBuffer(GetStdHandle(STD_ERROR_HANDLE));
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    // As std::cerr: a message is out before anything else happens.
    err.setf(std::ios::unitbuf);
    // Written in one piece after the report is complete, as on Linux, so that a failed write ends
    // with a failing status instead of a cut-off report behind a success.
    std::ostringstream text;
    // A drive table on standard input ("--drives -") is read as the bytes it is, as a file is.
    _setmode(_fileno(stdin), _O_BINARY);
    // A watch writes each round whole as it is made.
    ConsoleWatchHost watch(out, GetStdHandle(STD_OUTPUT_HANDLE));
    const int status = RunReportCommand(arguments, std::cin, text, err, &watch);
    // A watch wrote its rounds itself, and said already why it could not.
    if (text.view().empty())
        return status;
    errno = 0;
    out << text.view() << std::flush;
    if (out)
        return status;
    return WriteFailure(errno, err);
}
