/*
 * Turns the form library's fonts into GDI fonts and shortens text to a width in pixels. A face
 * name is resolved once against the installed faces and its substitutes, and the answer is kept,
 * as are the handles FontHandle gives out. ForgetFonts empties both caches but only retires the
 * handles, so those given out earlier stay valid until ReleaseFonts deletes them. The tables have
 * no lock, so calls from several threads must not overlap.
 */
#include "platform/vcl/win32/Win32Fonts.h"

#include "platform/windows/Utf16.h"
#include "platform/windows/WindowsApi.h"

#include <algorithm>
#include <map>
#include <utility>

namespace win32 {

namespace {

// The font character sets by value: the names are the form library's own.
constexpr BYTE AnyCharset = 1;
constexpr BYTE ShiftJisCharset = 128;

std::string DefaultFace;
std::vector<std::pair<std::string, std::vector<std::string>>> FaceSubstitutes;
std::map<std::string, std::wstring> ResolvedFaces;
std::map<std::pair<std::vector<unsigned char>, int>, HFONT> Fonts;
std::vector<HFONT> RetiredFonts;

bool Installed(const std::wstring& Face)
{
    // An empty name would make the enumeration match any face. LF_FACESIZE counts the terminator,
    // so 31 characters is the longest name.
    if (Face.empty() || Face.size() >= LF_FACESIZE)
        return false;
    LOGFONTW wanted{};
    wanted.lfCharSet = AnyCharset;
    std::copy(Face.begin(), Face.end(), wanted.lfFaceName);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM Found) -> int {
            *reinterpret_cast<bool*>(Found) = true;
            // Zero ends the enumeration, as one match is enough.
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// The face as asked where it is installed (or the system maps it itself), else the first installed
// substitute; else the face as asked, which GDI then maps to what it has for the character set.
const std::wstring& ResolvedFace(const std::string& Name)
{
    const std::string& name = Name.empty() ? DefaultFace : Name;
    if (auto found = ResolvedFaces.find(name); found != ResolvedFaces.end())
        return found->second;
    std::wstring face = windows::Utf16FromUtf8(name);
    if (!Installed(face)) {
        // Names are compared exactly, letter case included; the substitutes are then tried in
        // their listed order.
        auto entry = std::find_if(FaceSubstitutes.begin(), FaceSubstitutes.end(),
                                  [&](const auto& substitute) { return substitute.first == name; });
        if (entry != FaceSubstitutes.end()) {
            for (const std::string& substitute : entry->second) {
                std::wstring candidate = windows::Utf16FromUtf8(substitute);
                if (Installed(candidate)) {
                    face = candidate;
                    break;
                }
            }
        }
    }
    // The reference points into the map: later insertions leave it valid, ForgetFonts does not.
    return ResolvedFaces.emplace(name, face).first->second;
}

// A font's identity for the cache: every member that changes the GDI font.
std::vector<unsigned char> KeyOf(const TFont& Font)
{
    std::vector<unsigned char> key(Font.Name.begin(), Font.Name.end());
    key.push_back(0);
    key.push_back(static_cast<unsigned char>(Font.Charset));
    key.push_back(Font.Style.Bits());
    // Low byte first, through unsigned so that negative heights shift cleanly: -13 gives F3 FF FF
    // FF.
    for (int shift = 0; shift < 32; shift += 8)
        key.push_back(static_cast<unsigned char>((static_cast<unsigned>(Font.Height) >> shift) & 0xFF));
    return key;
}

} // namespace

void SetFontFaces(const std::string& DefaultName,
                  const std::vector<std::pair<std::string, std::vector<std::string>>>& Substitutes)
{
    DefaultFace = DefaultName;
    FaceSubstitutes = Substitutes;
    // Must follow the new lists, or names resolved under the old ones would stay in use.
    ForgetFonts();
}

// The caller owns the font and deletes it; FontHandle instead keeps what it makes here in the
// cache.
HFONT CreateFontFor(const TFont& Font, TFontQuality Quality)
{
    LOGFONTW logical{};
    // GDI reads a negative height as that of the characters and a positive one as that of the
    // whole cell, so -13 and 13 give different sizes.
    logical.lfHeight = Font.Height;
    logical.lfWeight = Font.Style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    logical.lfItalic = Font.Style.Contains(fsItalic);
    logical.lfUnderline = Font.Style.Contains(fsUnderline);
    logical.lfStrikeOut = Font.Style.Contains(fsStrikeOut);
    logical.lfCharSet = Font.Charset == SHIFTJIS_CHARSET ? ShiftJisCharset : AnyCharset;
    logical.lfOutPrecision = OUT_DEFAULT_PRECIS;
    logical.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    logical.lfQuality = Quality == TFontQuality::Aliased ? NONANTIALIASED_QUALITY : DEFAULT_QUALITY;
    logical.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    const std::wstring& face = ResolvedFace(Font.Name);
    // A longer name is cut, and the last element stays zero as the terminator.
    std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), logical.lfFaceName);
    return CreateFontIndirectW(&logical);
}

HFONT FontHandle(const TFont& Font)
{
    auto key = std::make_pair(KeyOf(Font), 0);
    if (auto found = Fonts.find(key); found != Fonts.end())
        return found->second;
    // The quality is the same for all cached fonts, so the key leaves it out.
    HFONT font = CreateFontFor(Font, TFontQuality::Default);
    Fonts.emplace(std::move(key), font);
    return font;
}

void ForgetFonts()
{
    ResolvedFaces.clear();
    for (auto& [key, font] : Fonts)
        RetiredFonts.push_back(font);
    Fonts.clear();
}

void ReleaseFonts()
{
    // Retires the cached handles first, so one pass deletes old and current ones. None may still
    // be selected or in use by then.
    ForgetFonts();
    for (HFONT font : RetiredFonts)
        DeleteObject(font);
    RetiredFonts.clear();
}

} // namespace win32

namespace win32 {

std::wstring FittedText(const TFont& Font, const std::wstring& Text, int Room)
{
    static HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, FontHandle(Font));
    const auto width = [](const std::wstring& text) {
        SIZE extent{0, 0};
        if (!text.empty())
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        return static_cast<int>(extent.cx);
    };
    std::wstring shown = Text;
    if (width(Text) > Room) {
        const std::wstring ellipsis = L"\u2026";
        // Zero leaves the ellipsis alone, even where Room is too narrow for it. With letters 7 and
        // the ellipsis 10 pixels wide, eight letters (56) in a Room of 50 keep five: 45 fits, 52
        // does not.
        std::size_t fits = 0;
        // Each longer start measured whole: kerning and the face's own spacing count as drawn.
        for (std::size_t end = 1; end <= Text.size(); ++end) {
            if (end < Text.size() && Text[end] >= 0xDC00 && Text[end] <= 0xDFFF)
                continue; // never between the halves of a surrogate pair
            if (width(Text.substr(0, end) + ellipsis) > Room)
                break;
            fits = end;
        }
        shown = Text.substr(0, fits) + ellipsis;
    }
    // The context outlives this call, and a font left selected in it could not be deleted by
    // ReleaseFonts.
    SelectObject(dc, previous);
    return shown;
}

} // namespace win32
