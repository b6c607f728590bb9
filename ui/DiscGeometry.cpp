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

    // A readable volume of no bytes is drawn as an empty drive with room left.
    const bool hasFree = freeSize > 0.0 || !(totalSize > 0.0);
    const int faceMiddle = plan.H - RimDepth;

    plan.StartX = plan.RawStartX;
    plan.StartY = plan.RawStartY;
    plan.Face = hasFree ? TDiscFace::Pie : TDiscFace::Ellipse;
    if (plan.StartX == DiscMargin) {
        // A start point on the left end itself would give the pie no width to tell its two rays apart;
        // one pixel right and up makes an empty drive's wedge thin instead of the whole face.
        plan.StartX = DiscMargin + 1;
        plan.StartY -= 1;
        // Deliberate: a nearly full drive is drawn nearly full. Lifted onto or above the face's axis,
        // the start point of a drive with less than a sliver free would put the wedge's start above its
        // end, so the pie came out as thin as an empty drive's and the rim's front stayed purple.
        const bool startsOnTheFront = hasFree && usedSize * 2.0 > totalSize;
        if (startsOnTheFront && plan.StartY <= faceMiddle) {
            if (plan.RawStartY > faceMiddle) {
                plan.StartY = plan.RawStartY; // a pixel of room is left: the start stays below the axis
            } else {
                plan.StartY = faceMiddle - 1; // less than a pixel free: drawn as a full drive
                plan.Face = TDiscFace::Ellipse;
            }
        }
    }
    const bool usedReachesTheFront = plan.StartY > faceMiddle || plan.Face == TDiscFace::Ellipse;
    plan.Rim = usedReachesTheFront ? TDiscRim::WithUsed : TDiscRim::FreeOnly;
    return plan;
}
