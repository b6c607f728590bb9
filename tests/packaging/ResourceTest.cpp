#include "packaging/windows/ResourceIds.h"
#include "platform/windows/Utf16.h"
#include "platform/windows/WindowsApi.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cwctype>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int Size = 32;
constexpr std::uint32_t Paper = 0xFFFFFF;

// The picture the icon must show: the XPM the icon is made from, every transparent pixel on paper.
std::vector<std::uint32_t> ExpectedPicture()
{
    std::ifstream file(ICON_XPM);
    std::vector<std::string> quoted;
    for (std::string line; std::getline(file, line);) {
        auto open = line.find('"');
        auto close = line.rfind('"');
        if (open != std::string::npos && close > open)
            quoted.push_back(line.substr(open + 1, close - open - 1));
    }
    if (quoted.empty())
        return {};
    int width = 0, height = 0, colours = 0;
    std::istringstream(quoted[0]) >> width >> height >> colours;
    std::map<char, std::uint32_t> palette;
    for (int i = 1; i <= colours; ++i) {
        const std::string& entry = quoted[i];
        auto value = entry.substr(entry.find(" c ") + 3);
        palette[entry[0]] = value == "None" ? Paper : std::stoul(value.substr(1), nullptr, 16);
    }
    std::vector<std::uint32_t> picture;
    for (int y = 0; y < height; ++y)
        for (char c : quoted[1 + colours + y])
            picture.push_back(palette.at(c));
    return picture;
}

// The icon drawn at its own size on a white 32-bit bitmap, as 0xRRGGBB values row by row.
std::optional<std::vector<std::uint32_t>> DrawnIcon(HICON icon)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = Size;
    info.bmiHeader.biHeight = -Size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dc || !bitmap)
        return std::nullopt;
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, Size, Size};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    bool drawn = DrawIconEx(dc, 0, 0, icon, Size, Size, 0, nullptr, DI_NORMAL);
    GdiFlush();
    std::vector<std::uint32_t> pixels(static_cast<const std::uint32_t*>(bits),
                                      static_cast<const std::uint32_t*>(bits) + Size * Size);
    for (auto& pixel : pixels)
        pixel &= 0xFFFFFF;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    if (!drawn)
        return std::nullopt;
    return pixels;
}

TEST(ProgramResources, TheIconShowsTheProgramsPictureWithATransparentSurround)
{
    HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(DRIVEUSAGE_ICON), IMAGE_ICON, Size, Size, 0));
    ASSERT_NE(icon, nullptr) << GetLastError();
    auto drawn = DrawnIcon(icon);
    DestroyIcon(icon);
    ASSERT_TRUE(drawn);
    auto expected = ExpectedPicture();
    ASSERT_EQ(expected.size(), drawn->size());
    int wrong = 0;
    for (int i = 0; i < Size * Size; ++i)
        if ((*drawn)[i] != expected[i] && ++wrong <= 5)
            ADD_FAILURE() << "pixel " << i % Size << "," << i / Size << ": " << std::hex << (*drawn)[i]
                          << " instead of " << expected[i];
    EXPECT_EQ(wrong, 0);
}

// The small icons of the title bar and the lists are drawn for their size: the system takes them
// from the icon as they are, so every pixel is either transparent or wholly one colour, none of
// them blended from the 32-pixel drawing.
TEST(ProgramResources, TheSmallIconsHaveNoPartlyTransparentPixel)
{
    for (const int size : {16, 24}) {
        SCOPED_TRACE(size);
        HICON icon = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(DRIVEUSAGE_ICON), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << GetLastError();
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof(format.bmiHeader);
        format.bmiHeader.biWidth = size;
        format.bmiHeader.biHeight = -size;
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size * size));
        HDC dc = GetDC(nullptr);
        const int rows =
            info.hbmColor ? GetDIBits(dc, info.hbmColor, 0, size, pixels.data(), &format, DIB_RGB_COLORS) : 0;
        ReleaseDC(nullptr, dc);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
        ASSERT_EQ(rows, size) << "the icon's colour bitmap of " << size << " pixels";
        int opaque = 0, blended = 0;
        for (std::uint32_t pixel : pixels) {
            const std::uint32_t alpha = pixel >> 24;
            opaque += alpha == 0xFF;
            blended += alpha != 0 && alpha != 0xFF;
        }
        EXPECT_EQ(blended, 0) << "partly transparent pixels";
        EXPECT_GT(opaque, size * size / 3) << "the picture itself";
    }
}

// The value of one of the manifest's settings as the system's loader read it; empty when it has none.
std::wstring Setting(const wchar_t* Namespace, const wchar_t* Name)
{
    std::array<wchar_t, 64> value{};
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, nullptr, Namespace, Name, value.data(), value.size(), &written))
        return {};
    return value.data();
}

TEST(ProgramResources, TheManifestMakesUtf8TheCodePageAndBringsCommonControls6)
{
    EXPECT_EQ(GetACP(), 65001u);

    // Without the dependency the loader hands out the system folder's version 5 of the library.
    HMODULE controls = LoadLibraryW(L"comctl32.dll");
    ASSERT_NE(controls, nullptr);
    std::array<wchar_t, MAX_PATH> path{};
    GetModuleFileNameW(controls, path.data(), path.size());
    FreeLibrary(controls);
    std::wstring loaded = path.data();
    for (auto& c : loaded)
        c = towlower(c);
    EXPECT_NE(loaded.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6.0."), std::wstring::npos)
        << windows::Utf8FromUtf16(loaded);
}

// Wine scales nothing, so only the settings themselves can be checked here: a setting in the wrong
// namespace is silently ignored by Windows, and the program would then draw at 96 dpi on any screen.
TEST(ProgramResources, TheProgramAsksForGdiScalingInsteadOfBeingDpiAware)
{
    EXPECT_EQ(Setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"), L"false");
    EXPECT_EQ(Setting(L"http://schemas.microsoft.com/SMI/2017/WindowsSettings", L"gdiScaling"), L"true");
    EXPECT_EQ(Setting(L"http://schemas.microsoft.com/SMI/2019/WindowsSettings", L"activeCodePage"), L"UTF-8");
}

} // namespace
