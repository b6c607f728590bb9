#include "demo/DemoProgram.h"

#include "platform/windows/Utf16.h"

#include <string>
#include <vector>

// The arguments arrive as UTF-16, so a table named outside the ANSI code page (表.json under a
// Western locale) is found.
int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(windows::Utf8FromUtf16(argv[i]));
    return RunDemo(arguments);
}
