#pragma once

#include "ui/Unit1.h"
#include "ui/Unit2.h"

#include "report/DriveReport.h"

#include "platform/drives/FixedDriveServices.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TCanvasOperation.h"
#include "platform/vcl/TTimer.h"
#include "tests/platform/vcl/FormDriver.h"
#include "ui/FormFonts.h"
#include "ui/MainLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

inline drives::FixedDrive ReadableDrive(std::uint64_t totalBytes, std::uint64_t freeBytes,
                                        const std::string& fileSystem = "NTFS", const std::string& label = "DATA")
{
    drives::FixedDrive drive;
    drive.Volume = drives::DriveVolume{.Label = label, .Serial = 0x1234ABCD, .FileSystem = fileSystem};
    drive.Geometry = drives::DriveGeometry{.SectorsPerCluster = 8,
                                           .BytesPerSector = 512,
                                           .FreeClusters = 0,
                                           .TotalClusters = static_cast<std::uint32_t>(totalBytes / 4096)};
    drive.Space = drives::DriveSpace{freeBytes, totalBytes, freeBytes};
    return drive;
}

// A drive letter whose volume cannot be read, as a card reader without a card.
inline drives::FixedDrive UnreadableDrive()
{
    drives::FixedDrive drive;
    drive.Type = drives::DRIVE_REMOVABLE;
    return drive;
}

// A readable drive mounted at mountPoint ("" where the system gives none).
inline drives::FixedDrive PlacedDrive(std::string mountPoint)
{
    drives::FixedDrive drive = ReadableDrive(1000, 500);
    drive.MountPoint = std::move(mountPoint);
    return drive;
}

// count readable drives from the given letter on (C: by default), each a quarter used.
inline drives::DriveTable ReadableDrives(int count, int firstLetter = 2)
{
    drives::DriveTable table;
    for (int i = 0; i < count; ++i)
        table[static_cast<std::size_t>(firstLetter + i)] = ReadableDrive(1000ull * (i + 1), 750ull * (i + 1));
    return table;
}

// Both forms built over a fixed drive table, the error box replaced by a list of what it would show.
class FormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseFormFonts();
        Application->Initialize();
        // The refresh and the mount watch's delay tick only when a case moves the clock.
        TTimer::UseManualClock(true);
        Application->SetExceptionPresenter(
            [this](const std::string&, const std::string& message) { Shown.push_back(message); });
        NameStyle = TFontStyles{};
        DriveCount = ChartLeft = ChartTop = BarLeft = BarTop = UsedWidth = 0;
    }

    void TearDown() override
    {
        Application->ReleaseForms();
        Form1 = nullptr;
        Form2 = nullptr;
        Application->SetExceptionPresenter({});
        drives::UseDriveServices(nullptr);
        TTimer::UseManualClock(false);
    }

    void Start(drives::DriveTable table)
    {
        drives::UseDriveServices(std::make_unique<drives::FixedDriveServices>(std::move(table)));
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
    }

    // Runs after the current event has been handled, as a user's next action would.
    static void Later(std::function<void()> action) { formdriver::Post(std::move(action)); }

    template <class Condition>
    static bool RunUntil(Condition condition)
    {
        return formdriver::RunUntil(condition);
    }

    // Selects the item as the user would and runs the click; what the open dialog should do is
    // given as inDialog, which runs once the dialog is up and must close it.
    void ClickDrive(int index, std::function<void()> inDialog = {})
    {
        if (inDialog)
            Later([inDialog] {
                ASSERT_EQ(Application->ModalForm(), Form2);
                inDialog();
            });
        Form1->ListBox1->SetItemIndex(index);
        Form1->ListBox1Click(Form1->ListBox1);
    }

    static std::vector<TCanvasOperation> RecordPaint(TPaintBox* paintBox, const std::function<void()>& paint)
    {
        paintBox->Canvas()->StartRecording();
        paint();
        return paintBox->Canvas()->TakeRecording();
    }

    std::vector<std::string> Shown;
};
