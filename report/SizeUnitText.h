#pragma once

#include <string>

// A byte count with the unit KB, MB or GB, chosen by its number of decimal digits: "476,9GB".
std::string SizeUnitText(double size);
