// What the notifier hands to the notification area: Wine's tray may show no balloon to read back,
// so the call is recorded instead of made.

#include "platform/vcl/TApplication.h"
#include "platform/vcl/TNotifier.h"
#include "platform/vcl/win32/Win32Notifications.h"

#include "platform/windows/Utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TCall {
    DWORD Message;
    NOTIFYICONDATAW Data;
};

// Record is a plain function with no context argument, so it shares its log and its answer with
// the tests through these two globals; SetUp resets both.
std::vector<TCall> Calls;
BOOL Answer = TRUE;

BOOL WINAPI Record(DWORD Message, PNOTIFYICONDATAW Data)
{
    // Copies the structure, since the caller's may be gone by the time a test looks at it.
    Calls.push_back({Message, *Data});
    return Answer;
}

class NotifierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Calls.clear();
        Answer = TRUE;
        Saved = ShellNotifyIcon;
        ShellNotifyIcon = &Record;
    }
    // Runs after the test body's locals are destroyed, so a notifier's closing NIM_DELETE still
    // reaches Record and not the real tray.
    void TearDown() override { ShellNotifyIcon = Saved; }

    TShellNotifyIcon Saved = nullptr;
};

TEST_F(NotifierTest, TheIconComesWithTheFirstBalloonAndGoesWithTheNotifierAndAClickOpensTheLastKey)
{
    std::vector<std::string> opened;
    {
        TNotifier notifier(nullptr);
        notifier.AppName = "driveusage";
        notifier.OnOpen = [&opened](TObject*, const std::string& key) { opened.push_back(key); };
        EXPECT_TRUE(Calls.empty()) << "nothing before the first notification";

        notifier.Notify(
            {.Key = "E:", .Title = "ドライブ E: の空き領域が残りわずかです", .Body = "空き領域 40,0MB (3%)"});
        notifier.Notify(
            {.Key = "F:", .Title = "ドライブ F: の空き領域が残りわずかです", .Body = "空き領域 1,00MB (0%)"});
        // Two notifications make three calls: one NIM_ADD for the icon, then one NIM_MODIFY for
        // each balloon. A fatal check, because the indices 0 to 2 are read below.
        ASSERT_EQ(Calls.size(), 3u);
        // Refers into Calls, as the balloons' Call members do, so these are good only until
        // another call is recorded, which may move the vector's elements.
        const NOTIFYICONDATAW& added = Calls[0].Data;
        EXPECT_EQ(Calls[0].Message, static_cast<DWORD>(NIM_ADD));
        EXPECT_EQ(added.uFlags, static_cast<UINT>(NIF_ICON | NIF_TIP | NIF_MESSAGE));
        EXPECT_NE(added.hIcon, nullptr);
        EXPECT_EQ(added.uCallbackMessage, NotifyIconMessage);
        EXPECT_EQ(std::wstring(added.szTip), L"driveusage");
        const struct {
            const TCall& Call;
            const char* Title;
            const char* Body;
        } balloons[] = {
            {Calls[1], "ドライブ E: の空き領域が残りわずかです", "空き領域 40,0MB (3%)"},
            {Calls[2], "ドライブ F: の空き領域が残りわずかです", "空き領域 1,00MB (0%)"},
        };
        for (const auto& balloon : balloons) {
            EXPECT_EQ(balloon.Call.Message, static_cast<DWORD>(NIM_MODIFY));
            EXPECT_EQ(balloon.Call.Data.uFlags, static_cast<UINT>(NIF_INFO));
            EXPECT_EQ(balloon.Call.Data.hWnd, added.hWnd);
            EXPECT_EQ(balloon.Call.Data.uID, added.uID);
            EXPECT_EQ(balloon.Call.Data.dwInfoFlags, static_cast<DWORD>(NIIF_WARNING));
            EXPECT_EQ(windows::Utf8FromUtf16(balloon.Call.Data.szInfoTitle), balloon.Title);
            EXPECT_EQ(windows::Utf8FromUtf16(balloon.Call.Data.szInfo), balloon.Body);
        }

        // The event comes in the last argument. The click must open "F:", the later of the two
        // keys, and the mouse move must open nothing, so exactly one entry is expected.
        SendMessageW(added.hWnd, NotifyIconMessage, added.uID, NIN_BALLOONUSERCLICK);
        SendMessageW(added.hWnd, NotifyIconMessage, added.uID, WM_MOUSEMOVE);
        EXPECT_EQ(opened, std::vector<std::string>{"F:"});
        // Keeps only the NIM_ADD record, which added still refers to, so the call made by the
        // notifier's destructor lands at index 1.
        Calls.erase(Calls.begin() + 1, Calls.end());
    }
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[1].Message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(Calls[1].Data.hWnd, Calls[0].Data.hWnd);
    EXPECT_EQ(Calls[1].Data.uID, Calls[0].Data.uID);
}

TEST_F(NotifierTest, TextsLongerThanTheFieldsAreCutWithoutSplittingACharacterAndNoAreaMeansNoBalloon)
{
    TNotifier notifier(nullptr);
    // 254 characters of one UTF-16 unit, then one of two: the pair would not fit whole in 255.
    std::string body;
    for (int i = 0; i < 254; ++i)
        body += "あ";
    body += "😀い";
    notifier.Notify({.Key = "E:", .Title = std::string(70, 'T'), .Body = body});
    ASSERT_EQ(Calls.size(), 2u);
    // The title field has room for 64 units with its terminator, so 70 letters are cut to 63.
    EXPECT_EQ(std::wstring(Calls[1].Data.szInfoTitle), std::wstring(63, L'T'));
    const std::wstring info = Calls[1].Data.szInfo;
    // A size of 255 would mean that half of the emoji's surrogate pair had been kept.
    EXPECT_EQ(info.size(), 254u);
    EXPECT_EQ(info.back(), L'あ');

    // A fresh notifier is needed: the first has its icon already and would not send NIM_ADD again.
    TNotifier noArea(nullptr);
    Calls.clear();
    Answer = FALSE;
    noArea.Notify({.Key = "E:", .Title = "t", .Body = "b"});
    // With the add refused, the notification ends there: no NIM_MODIFY follows for a balloon that
    // has no icon to belong to.
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Message, static_cast<DWORD>(NIM_ADD));
}

} // namespace
