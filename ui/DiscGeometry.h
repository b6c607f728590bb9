#pragma once

// How the usage disc draws the used part of its top face.
enum class TDiscFace {
    Pie,     // a wedge from the start point counterclockwise to the face's left end
    Ellipse, // the whole face: nothing is free
};

// Which parts of the rim the disc draws.
enum class TDiscRim {
    FreeOnly, // the purple front only
    WithUsed, // boundary line, purple front, then the navy part under the used wedge
};

// Everything about the disc that depends on the sizes, worked out without a canvas.
struct TDiscPlan {
    int W = 0; // half the paint box's width, truncated
    int H = 0; // half its height, truncated
    double Theta = 0.0;
    int RawStartX = 0; // the start point on the top face's ellipse, before the left-end adjustment
    int RawStartY = 0;
    int StartX = 0; // the start point the wedge and the rim use
    int StartY = 0;
    TDiscFace Face = TDiscFace::Pie;
    TDiscRim Rim = TDiscRim::FreeOnly;
};

inline constexpr double DiscTwoPi = 6.283185307179586;
inline constexpr double DiscPi = 3.141592653589793;
inline constexpr int DiscMargin = 5;
inline constexpr int RimDepth = 15;
// The top face's ellipse runs from the margin at the top down to 2·H less the rim's depth twice and
// the margin; its vertical radius is H less the rim's depth and the margin, around H - RimDepth.
inline constexpr int FaceBottomInset = 2 * RimDepth + DiscMargin;
inline constexpr int FaceRadiusInset = RimDepth + DiscMargin;

// The angle of the start point: from pi for an empty drive to 3 pi for a full one, formed with a
// 64-bit significand (TExtended) and rounded to double once at the end. A volume of no bytes counts
// as empty.
double DiscAngleOf(double usedSize, double totalSize);

TDiscPlan DiscPlanOf(int width, int height, double usedSize, double totalSize, double freeSize);
