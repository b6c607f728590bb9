#include "MainLayout.h"

#include <cfloat>

static_assert(LDBL_MANT_DIG == 64, "the widened width needs the 80-bit extended type");

int WidenedWidthOf(int width)
{
    return static_cast<int>(static_cast<long double>(width) * static_cast<long double>(1.88));
}

std::vector<std::string> DriveNamesOf(std::uint32_t mask)
{
    std::vector<std::string> names;
    for (int letter = 0; letter < 26; ++letter) {
        if ((mask >> letter) & 1u) {
            std::string name = "_:";
            name[0] = static_cast<char>('A' + letter);
            names.push_back(name);
        }
    }
    return names;
}
