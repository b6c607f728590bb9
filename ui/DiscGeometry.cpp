#include "DiscGeometry.h"

#include "report/Extended.h"

double DiscAngleOf(double usedSize, double totalSize)
{
    // Without bytes there is no share to show; dividing would put NaN into the integer conversions.
    if (!(totalSize > 0.0))
        return DiscPi;
    const TExtended angle =
        TExtended::Of(usedSize) * TExtended::Of(DiscTwoPi) / TExtended::Of(totalSize) + TExtended::Of(DiscPi);
    return angle.ToDouble();
}

TDiscPlan DiscPlanOf(int width, int height, double usedSize, double totalSize, double freeSize)
{
    TDiscPlan plan;
    plan.W = width / 2;
    plan.H = height / 2;
    plan.Theta = DiscAngleOf(usedSize, totalSize);

    // The point on the face's ellipse at the double angle; cosine and sine keep 64 bits as well, so
    // that a value just short of 1 still truncates to the pixel before the edge.
    const auto onEllipse = [](TExtended unit, int radius, int centre) {
        return static_cast<int>((unit * TExtended::Of(radius) + TExtended::Of(centre)).Truncated());
    };
    plan.RawStartX = onEllipse(CosineOf(plan.Theta), plan.W - DiscMargin, plan.W);
    plan.RawStartY = onEllipse(SineOf(plan.Theta), plan.H - FaceRadiusInset, plan.H - RimDepth);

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
