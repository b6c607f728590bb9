// The version resources of the three programs as the system reads them (GetFileVersionInfoW), that
// is, what Explorer's Details tab, Task Manager and the installed programs show of each.

#include "platform/windows/Utf16.h"
#include "platform/windows/WindowsApi.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What the build says of one program, all in UTF-8. FileName must come back as OriginalFilename
// and, without its ending, as InternalName; Description must come back as FileDescription.
struct Program {
    std::string Path;
    std::string FileName;
    std::string Description;
};

// The build's programs, from the Unix paths CMake knows them by: Wine's Z: is the Unix root.
std::wstring WindowsPath(const std::string& UnixPath)
{
    // The UTF-8 path is widened first, then each slash is turned round: /build/a.exe becomes
    // Z:\build\a.exe.
    std::wstring path = L"Z:" + windows::Utf16FromUtf8(UnixPath);
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

// Reads the whole version resource into memory of its own, or gives nothing when the program has
// none or it can't be read. VerQueryValueW hands out pointers into this block, so it must outlive
// whatever is looked up in it.
std::optional<std::vector<char>> VersionBlock(const std::wstring& Path)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(Path.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<char> block(size);
    if (!GetFileVersionInfoW(Path.c_str(), 0, size, block.data()))
        return std::nullopt;
    return block;
}

// Looks up one string by its path in the block, such as \StringFileInfo\041104b0\FileVersion, and
// copies it out as UTF-8. A name the resource lacks gives nothing, which differs from a string
// that is there but empty.
std::optional<std::string> StringValue(std::vector<char>& Block, const std::wstring& Language, const std::wstring& Name)
{
    void* value = nullptr;
    UINT length = 0;
    const std::wstring query = L"\\StringFileInfo\\" + Language + L"\\" + Name;
    if (!VerQueryValueW(Block.data(), query.c_str(), &value, &length) || !value)
        return std::nullopt;
    return windows::Utf8FromUtf16(static_cast<const wchar_t*>(value));
}

TEST(VersionResources, EveryProgramSaysWhatItIsByWhomAndInWhichVersion)
{
    const std::vector<Program> programs{
        {DRIVEUSAGE_EXE, "driveusage.exe", "ドライブ使用状況"},
        {DRIVEUSAGE_DEMO_EXE, "driveusage-demo.exe", "ドライブ使用状況 (ドライブ表のデモ)"},
        {DRIVEUSAGE_REPORT_EXE, "driveusage-report.exe", "ドライブ使用状況の報告 (コンソール)"},
    };
    // A version 1.2.3 fills these with 1, 2 and 3; dot only swallows the separators, and a part
    // that isn't given stays 0.
    unsigned major = 0, minor = 0, patch = 0;
    char dot = 0;
    std::istringstream(PROJECT_VERSION) >> major >> dot >> minor >> dot >> patch;
    for (const Program& program : programs) {
        SCOPED_TRACE(program.FileName);
        auto block = VersionBlock(WindowsPath(program.Path));
        ASSERT_TRUE(block) << "no version resource: " << GetLastError();

        // Points into block, so it is valid only within this round of the loop.
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueW(block->data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
        ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
        // Each 32-bit half packs two 16-bit parts, the higher one first: 1.2 is 0x00010002, and a
        // patch of 3 is 0x00030000 with the fourth part zero.
        EXPECT_EQ(fixed->dwFileVersionMS, major << 16 | minor);
        EXPECT_EQ(fixed->dwFileVersionLS, patch << 16);
        EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
        EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
        EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
        // Only the flags whose bit is set in the mask mean anything, so the others are left out.
        EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "no debug, pre-release or patched build";

        // The language the strings are in, as Explorer finds it: the first translation.
        struct Translation {
            // The resource stores a translation as two 16-bit words in this order, which lets the
            // pointer lie directly over them.
            WORD Language;
            WORD CodePage;
        }* translation = nullptr;
        ASSERT_TRUE(VerQueryValueW(block->data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                                   &length));
        ASSERT_GE(length, sizeof(Translation));
        EXPECT_EQ(translation->Language, 0x0411) << "Japanese";
        EXPECT_EQ(translation->CodePage, 1200) << "UTF-16";
        wchar_t language[16];
        // The string table is named by both numbers as four hex digits each: 0x0411 and 1200
        // (0x04b0) give 041104b0, eight characters and a nul.
        swprintf(language, 16, L"%04x%04x", translation->Language, translation->CodePage);

        // InternalName drops the four characters of .exe, so driveusage-demo.exe must be called
        // driveusage-demo.
        const std::map<std::wstring, std::string> wanted{
            {L"CompanyName", "the driveusage authors"},
            {L"FileDescription", program.Description},
            {L"FileVersion", PROJECT_VERSION},
            {L"InternalName", program.FileName.substr(0, program.FileName.size() - 4)},
            {L"LegalCopyright", "Copyright (c) 2026 the driveusage authors (MIT)"},
            {L"OriginalFilename", program.FileName},
            {L"ProductName", "driveusage"},
            {L"ProductVersion", PROJECT_VERSION},
        };
        // A missing string compares unequal to the wanted text, so it fails under its own name and
        // the rest are still checked.
        for (const auto& [name, value] : wanted)
            EXPECT_EQ(StringValue(*block, language, name), value) << windows::Utf8FromUtf16(name);
    }
}

} // namespace
