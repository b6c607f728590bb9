#include "DiscGeometry.h"

#include <cfloat>
#include <cmath>

static_assert(LDBL_MANT_DIG == 64, "the disc's angle and truncations need the 80-bit extended type");

double DiscAngleOf(double usedSize, double totalSize)
{
    // Without bytes there is no share to show; dividing would put NaN into the integer conversions.
    if (!(totalSize > 0.0))
        return DiscPi;
    const long double angle = static_cast<long double>(usedSize) * static_cast<long double>(DiscTwoPi) /
                                  static_cast<long double>(totalSize) +
                              static_cast<long double>(DiscPi);
    return static_cast<double>(angle);
}

TDiscPlan DiscPlanOf(int width, int height, double usedSize, double totalSize, double freeSize)
{
    TDiscPlan plan;
    plan.W = width / 2;
    plan.H = height / 2;
    plan.Theta = DiscAngleOf(usedSize, totalSize);

    const long double theta = plan.Theta;
    plan.RawStartX = static_cast<int>(std::cos(theta) * static_cast<long double>(plan.W - DiscMargin) +
                                      static_cast<long double>(plan.W));
    plan.RawStartY = static_cast<int>(std::sin(theta) * static_cast<long double>(plan.H - 20) +
                                      static_cast<long double>(plan.H - RimDepth));

    plan.StartX = plan.RawStartX;
    plan.StartY = plan.RawStartY;
    if (plan.StartX == DiscMargin) {
        plan.StartX = DiscMargin + 1;
        plan.StartY -= 1;
    }

    // A readable volume of no bytes is drawn as an empty drive with room left.
    const bool hasFree = freeSize > 0.0 || !(totalSize > 0.0);
    plan.Face = hasFree ? TDiscFace::Pie : TDiscFace::Ellipse;
    plan.Rim = (plan.StartY > plan.H - RimDepth || !hasFree) ? TDiscRim::WithUsed : TDiscRim::FreeOnly;
    return plan;
}
