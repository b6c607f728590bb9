#include "FormsFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <numbers>
#include <sstream>

namespace {

// 0xRRGGBB, as the pixels are read back.
constexpr std::uint32_t Blue = 0x0000FF;
constexpr std::uint32_t Fuchsia = 0xFF00FF;
constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t Purple = 0x800080;
constexpr std::uint32_t Navy = 0x000080;
constexpr std::uint32_t Backdrop = 0x0AC80A; // in no form's palette, so anything drawn stands out

// One paint of the box over the backdrop, on the platform's own drawing device.
formdriver::TPixels Render(TPaintBox* paintBox)
{
    return formdriver::PaintBoxPixelsOver(paintBox, Backdrop);
}

bool AnyPixelIs(const formdriver::TPixels& image, formdriver::TRect area, std::uint32_t colour)
{
    for (int y = area.Top; y < area.Top + area.Height; ++y)
        for (int x = area.Left; x < area.Left + area.Width; ++x)
            if (image.At(x, y) == colour)
                return true;
    return false;
}

using PixelTest = FormsTest;

struct Probe {
    int X, Y;
    std::uint32_t Colour;
};

TEST_F(PixelTest, BarOfAQuarterUsedDrive)
{
    drives::DriveTable table;
    table[2] = ReadableDrive(1000, 750);
    Start(table);
    const formdriver::TPixels image = Render(Form1->PaintBox1);

    const Probe probes[] = {
        {40, 34, Blue},      // inside the used part, 28 to 77
        {150, 34, Fuchsia},  // inside the free part, 78 to 227
        {28, 34, Black},     // left outline
        {227, 34, Black},    // the free part's outline is its last column
        {150, 24, Black},    // top outline
        {150, 43, Black},    // bottom outline, row 43
        {150, 44, Backdrop}, // the bar ends above row 44
        {232, 34, Backdrop}, // the gap before the used size
        {150, 10, Backdrop}, // the chart paints no background
    };
    for (const auto& p : probes)
        EXPECT_EQ(image.At(p.X, p.Y), p.Colour) << p.X << "," << p.Y;

    const formdriver::TRect nameCells{8, 24, 8, 16}; // the first character cell of "C:"
    EXPECT_TRUE(AnyPixelIs(image, nameCells, Blue)) << "the name is blue";
    EXPECT_FALSE(AnyPixelIs(image, nameCells, Backdrop)) << "the name stands on the window's colour";
    EXPECT_TRUE(AnyPixelIs(image, {238, 24, 30, 12}, Black)) << "the used size is black";

    // The window shows that same paint, with the form's colour where the paint leaves the backdrop.
    const formdriver::TPixels screen = formdriver::PaintBoxPixels(Form1->PaintBox1);
    ASSERT_EQ(screen.Width, image.Width);
    ASSERT_EQ(screen.Height, image.Height);
    const std::uint32_t formColour = formdriver::ShownRgb(Form1->Color());
    int differing = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            const std::uint32_t painted = image.At(x, y);
            if (screen.At(x, y) != (painted == Backdrop ? formColour : painted) && ++differing <= 5)
                ADD_FAILURE() << "on screen at " << x << "," << y << ": " << std::hex << screen.At(x, y)
                              << " where the paint gave " << painted;
        }
}

struct DiscProbeCase {
    double UsedShare;
    std::vector<Probe> Probes;
};

TEST_F(PixelTest, DiscTopFaceAndRim)
{
    Start(ReadableDrives(1));
    const DiscProbeCase cases[] = {
        {0.25,
         {{50, 25, Blue},
          {130, 50, Fuchsia},
          {50, 52, Fuchsia},
          {130, 78, Purple},
          {45, 78, Purple},
          {87, 100, Backdrop}}},
        {0.75,
         {{50, 25, Blue}, {130, 50, Blue}, {50, 52, Fuchsia}, {130, 78, Navy}, {45, 78, Purple}, {87, 100, Backdrop}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.UsedShare);
        DriveReport.TotalSize = 10'000'000'000.0;
        DriveReport.UsedSize = DriveReport.TotalSize * c.UsedShare;
        DriveReport.FreeSize = DriveReport.TotalSize - DriveReport.UsedSize;
        Form2->FormActivate(Form2); // the disc draws the sizes the dialog takes when it is shown
        const formdriver::TPixels image = Render(Form2->PaintBox1);
        for (const auto& p : c.Probes)
            EXPECT_EQ(image.At(p.X, p.Y), p.Colour) << p.X << "," << p.Y;
    }
}

// The disc's top face and rim as the paint box's rectangle gives them, in the canvas's continuous
// coordinates: a pixel (x, y) covers [x, x + 1) x [y, y + 1), so its centre is half a pixel in.
struct DiscShape {
    double Cx, Cy, A, B;

    static DiscShape Of(int width, int height)
    {
        const int w = width / 2;
        const int h = height / 2;
        return {double(w), double(h - 15), double(w - 5), double(h - 20)};
    }
    // Clockwise on the screen from the face's left end, in the ellipse's own angle, from 0 to 2 pi:
    // the used wedge of share s covers exactly the angles up to s times 2 pi.
    double TurnFromLeftEnd(double x, double y) const
    {
        const double turn = std::atan2((y - Cy) / B, (x - Cx) / A) - std::numbers::pi;
        return turn < 0 ? turn + 2 * std::numbers::pi : turn;
    }
    double EdgeX(double share) const { return Cx - A * std::cos(2 * std::numbers::pi * share); }
    double EdgeY(double share) const { return Cy - B * std::sin(2 * std::numbers::pi * share); }
};

double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax;
    const double dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Where a drawn boundary may stand off the exact one: a pixel of placement, and the half pixel
// between a pixel's centre and its edge.
constexpr double BoundarySlack = 1.5;

// Every pixel of the face inside its outline is blue where the exact used wedge covers it and
// fuchsia where it does not, except within the slack of the wedge's two radii (drawn in black).
std::string FaceFaults(const formdriver::TPixels& image, const DiscShape& disc, double share)
{
    std::ostringstream faults;
    int coloured = 0, inside = 0, wrong = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            const double u = (cx - disc.Cx) / (disc.A - BoundarySlack);
            const double v = (cy - disc.Cy) / (disc.B - BoundarySlack);
            if (u * u + v * v > 1)
                continue;
            ++inside;
            const std::uint32_t colour = image.At(x, y);
            if (colour == Black)
                continue;
            ++coloured;
            const bool used = disc.TurnFromLeftEnd(cx, cy) <= share * 2 * std::numbers::pi;
            if (colour == (used ? Blue : Fuchsia))
                continue;
            const double nearEdge = DistanceToSegment(cx, cy, disc.Cx, disc.Cy, disc.EdgeX(share), disc.EdgeY(share));
            const double nearLeftEnd = DistanceToSegment(cx, cy, disc.Cx, disc.Cy, disc.Cx - disc.A, disc.Cy);
            if ((colour == Blue || colour == Fuchsia) && std::min(nearEdge, nearLeftEnd) <= BoundarySlack)
                continue;
            if (++wrong <= 3)
                faults << " face " << x << "," << y << " is " << std::hex << colour << std::dec
                       << (used ? " under the used wedge;" : " under the free part;");
        }
    if (coloured * 10 < inside * 9)
        faults << " only " << coloured << " of the face's " << inside << " pixels are blue or fuchsia;";
    if (wrong > 3)
        faults << " and " << wrong - 3 << " more;";
    return faults.str();
}

// Halfway down the rim's front, each column is navy under the used wedge and purple under the free
// part; the boundary line (black) and either colour may stand within the slack of the exact start.
std::string RimFaults(const formdriver::TPixels& image, const DiscShape& disc, double share)
{
    std::ostringstream faults;
    const bool frontUsed = share > 0.5;
    const double startX = disc.EdgeX(share);
    int wrong = 0;
    for (int x = int(disc.Cx - disc.A) + 3; x <= int(disc.Cx + disc.A) - 4; ++x) {
        const double cx = x + 0.5;
        const double u = (cx - disc.Cx) / disc.A;
        const int y = int(disc.Cy + disc.B * std::sqrt(1 - u * u) + 7);
        const std::uint32_t colour = image.At(x, y);
        const bool used = frontUsed && (share >= 1 || cx > startX);
        if (colour == (used ? Navy : Purple))
            continue;
        const bool nearStart = frontUsed && std::abs(cx - startX) <= BoundarySlack;
        if (nearStart && (colour == Navy || colour == Purple || colour == Black))
            continue;
        if (++wrong <= 3)
            faults << " rim " << x << "," << y << " is " << std::hex << colour << std::dec
                   << (used ? " under the used wedge;" : " under the free part;");
    }
    if (wrong > 3)
        faults << " and " << wrong - 3 << " more columns;";
    return faults.str();
}

TEST_F(PixelTest, DiscShowsTheUsedShareAtEveryShare)
{
    Start(ReadableDrives(1));
    constexpr double Total = 1'000'000'000'000.0;
    const double usedBytes[] = {
        0.0,          1.0,           Total * 0.001, Total * 0.25,  Total * 0.5,      Total * 0.75, Total * 0.98,
        Total * 0.99, Total * 0.995, Total * 0.996, Total * 0.999, Total * 0.999999, Total - 1.0,  Total};
    // The dialog's own box, the same at twice the size, and one of odd sides that lose a pixel each.
    const int boxes[][2] = {{175, 110}, {350, 220}, {263, 165}};
    for (const auto& box : boxes) {
        Form2->PaintBox1->SetWidth(box[0]);
        Form2->PaintBox1->SetHeight(box[1]);
        const DiscShape disc = DiscShape::Of(box[0], box[1]);
        for (const double used : usedBytes) {
            DriveReport.TotalSize = Total;
            DriveReport.UsedSize = used;
            DriveReport.FreeSize = Total - used;
            Form2->FormActivate(Form2); // the disc draws the sizes the dialog takes when it is shown
            const formdriver::TPixels image = Render(Form2->PaintBox1);
            const double share = used / Total;
            EXPECT_EQ(FaceFaults(image, disc, share) + RimFaults(image, disc, share), "")
                << box[0] << "x" << box[1] << ", used share " << std::setprecision(17) << share;
        }
    }
}

} // namespace
