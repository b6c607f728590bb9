#pragma once

#include <string>

// A byte count with the unit KB, MB, GB or above, chosen by its number of decimal digits: "476,9GB",
// "0,953GB", "1,907TB".
std::string SizeUnitText(double size);
