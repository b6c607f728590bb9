#pragma once

#include <sstream>
#include <string>
#include <vector>

// The report's output line by line, so a test can look for one whole line wherever it stands.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}
