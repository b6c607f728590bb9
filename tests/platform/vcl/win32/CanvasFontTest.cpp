#include "platform/vcl/TCanvas.h"
#include "platform/vcl/win32/Win32CanvasDevice.h"
#include "platform/vcl/win32/Win32Fonts.h"
#include "platform/windows/Utf16.h"
#include "platform/windows/WindowsApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// A canvas drawing through GDI into a 32-bit bitmap in memory, whose device context a case can ask.
class Win32CanvasFonts : public testing::Test {
protected:
    ~Win32CanvasFonts() override { Release(); }

    void Draw(const std::function<void(TCanvas&)>& paint, int width = 200, int height = 120)
    {
        Release();
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        Dc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        Bitmap = CreateDIBSection(Dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_TRUE(Dc && Bitmap);
        Old = SelectObject(Dc, Bitmap);
        RECT all{0, 0, width, height};
        FillRect(Dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        {
            TCanvas canvas;
            canvas.Attach(std::make_unique<TWin32CanvasDevice>(Dc));
            paint(canvas);
            canvas.Detach();
        }
        GdiFlush();
    }

    HDC Dc = nullptr;

private:
    void Release()
    {
        if (Dc) {
            SelectObject(Dc, Old);
            DeleteObject(Bitmap);
            DeleteDC(Dc);
        }
        Dc = nullptr;
    }

    HBITMAP Bitmap = nullptr;
    HGDIOBJ Old = nullptr;
};

// The drawing probes (bars, outlines, pies, arcs, lines, text cells) are the cases every backend
// runs, in win32_vcl_tests; this one asks the system what font it chose.
// The forms' face is proportional: set in a fixed-pitch face the drive list's headings overlap. Under
// Wine the prefix maps it to a proportional Japanese face; on Windows it is the face itself.
TEST_F(Win32CanvasFonts, TheFormsFaceIsAProportionalJapaneseFace)
{
    TEXTMETRICW metrics{};
    std::wstring face(LF_FACESIZE, L'\0');
    Draw([&](TCanvas& c) {
        c.Font->Name = "ＭＳ Ｐゴシック";
        c.Font->Charset = SHIFTJIS_CHARSET;
        c.Font->SetSize(9);
        c.TextOut(0, 0, "ドライブ");
        GetTextMetricsW(Dc, &metrics);
        // The count includes the terminating null.
        face.resize(std::max(1, GetTextFaceW(Dc, LF_FACESIZE, face.data())) - 1);
    });
    SCOPED_TRACE(windows::Utf8FromUtf16(face));
    EXPECT_EQ(metrics.tmCharSet, 128) << "Shift JIS";
    // The flag's name says the opposite of its meaning: set, the pitch is variable.
    EXPECT_TRUE(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH);
    EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 12);
}

// The width of Text in Font, as the label draws it.
int TextWidthIn(const TFont& Font, const std::wstring& Text)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, win32::FontHandle(Font));
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, Text.c_str(), static_cast<int>(Text.size()), &extent);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return static_cast<int>(extent.cx);
}

// A label's text cut at the edge of what holds it ends in an ellipsis: the longest start that fits
// with it, never half a character; a text that fits is left whole.
TEST(FittedText, ACutTextEndsInAnEllipsisWithinItsRoom)
{
    TFont font;
    font.Name = "ＭＳ Ｐゴシック";
    font.Charset = SHIFTJIS_CHARSET;
    font.Height = -12;
    const std::wstring label = L"ボリュームラベルの長いドライブ𠮟ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳ";
    const int whole = TextWidthIn(font, label);
    ASSERT_GT(whole, 100);
    EXPECT_EQ(win32::FittedText(font, label, whole), label);
    EXPECT_EQ(win32::FittedText(font, L"", 0), L"");
    for (int room = 0; room < whole; room += 7) {
        SCOPED_TRACE(room);
        const std::wstring shown = win32::FittedText(font, label, room);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), L'\u2026');
        const std::wstring start = shown.substr(0, shown.size() - 1);
        EXPECT_TRUE(label.starts_with(start));
        if (!start.empty()) {
            EXPECT_LE(TextWidthIn(font, shown), room);
            EXPECT_FALSE(start.back() >= 0xD800 && start.back() <= 0xDBFF) << "half a surrogate pair";
        }
        // One more character would not have fitted.
        std::size_t next = start.size() + 1;
        if (next < label.size() && label[next] >= 0xDC00 && label[next] <= 0xDFFF)
            ++next;
        EXPECT_GT(TextWidthIn(font, label.substr(0, next) + L"\u2026"), room);
    }
}

} // namespace
