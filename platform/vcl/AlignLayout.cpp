/*
 * Lays controls out by carving strips off a shrinking copy of the area, and returns the boxes in
 * the order of the controls.
 */
#include "platform/vcl/AlignLayout.h"

#include <algorithm>

std::vector<TBounds> AlignInArea(TBounds Area, const std::vector<TAlignedControl>& Controls)
{
    std::vector<TBounds> placed(Controls.size());
    // One pass per alignment gives the edges their precedence whatever the order of the list. In
    // an area 100 by 50, a top of 20 and a bottom of 10 leave the client 100 by 20 at Top 20.
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (std::size_t i = 0; i < Controls.size(); ++i) {
            const TAlignedControl& control = Controls[i];
            if (control.Align != align)
                continue;
            TBounds bounds = Area;
            switch (align) {
            case alTop:
                bounds.Height = control.Height;
                Area.Top += control.Height;
                Area.Height -= control.Height;
                break;
            case alBottom:
                bounds = {Area.Left, Area.Top + Area.Height - control.Height, Area.Width, control.Height};
                Area.Height -= control.Height;
                break;
            case alLeft:
                bounds.Width = control.Width;
                Area.Left += control.Width;
                Area.Width -= control.Width;
                break;
            case alRight:
                bounds = {Area.Left + Area.Width - control.Width, Area.Top, control.Width, Area.Height};
                Area.Width -= control.Width;
                break;
            default:
                break;
            }
            // Only the box is clamped; Area itself may go negative once the edges outgrow it, and
            // later boxes then come out with size zero.
            bounds.Width = std::max(0, bounds.Width);
            bounds.Height = std::max(0, bounds.Height);
            placed[i] = bounds;
        }
    }
    return placed;
}
