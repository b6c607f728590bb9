#include "BarGeometry.h"

#include "report/Extended.h"

double UsedRatioOf(bool volumeValid, double usedSize, double totalSize)
{
    if (!volumeValid)
        return 1.0;
    // A volume that can be read but holds no bytes has nothing used; dividing would give NaN.
    if (!(totalSize > 0.0))
        return 0.0;
    return usedSize / totalSize;
}

int UsedWidthOf(double usedRatio)
{
    // Anything outside 0..1 would make a bar longer than its slot, or a NaN an undefined conversion.
    if (!(usedRatio >= 0.0))
        return 0;
    if (usedRatio > 1.0)
        return BarLength;
    return static_cast<int>((TExtended::Of(static_cast<float>(BarLength)) * TExtended::Of(usedRatio)).Truncated());
}

TBarPlace BarPlaceOf(int chartLeft, int chartTop, std::uint32_t slot, double usedRatio)
{
    const auto column = static_cast<int>(slot / RowsPerColumn);
    const auto row = static_cast<int>(slot % RowsPerColumn);
    return {chartLeft + ColumnPitch * column, chartTop + RowPitch * row, UsedWidthOf(usedRatio)};
}

bool SameBar(const TDriveReport& drawn, const TDriveReport& now)
{
    if (drawn.DriveNameText != now.DriveNameText || drawn.VolumeValid != now.VolumeValid)
        return false;
    return !now.VolumeValid || (UsedWidthOf(drawn.UsedRatio) == UsedWidthOf(now.UsedRatio) &&
                                drawn.UsedUnitText == now.UsedUnitText && drawn.FreeUnitText == now.FreeUnitText);
}
