#pragma once

#include <string>
#include <vector>

// The windows of driveusage on a drive table instead of this machine's drives: the table file named
// by the one argument, or the built-in sample machine without one. The program's name is not among
// the arguments. Returns the program's exit status.
int RunDemo(const std::vector<std::string>& arguments);
