/*
 * Passes the command line to RunDemo unconverted and returns its status.
 */
#include "demo/DemoProgram.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Starting past argv[0] leaves an empty list when argc is 1.
    return RunDemo(std::vector<std::string>(argv + 1, argv + argc));
}
