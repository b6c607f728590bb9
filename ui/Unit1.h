#pragma once

#include "BarGeometry.h"
#include "FillWatch.h"

#include "report/ReportOutput.h"

#include "platform/vcl/TDriveWatch.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TFormDescription.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TListBox.h"
#include "platform/vcl/TNotifier.h"
#include "platform/vcl/TPaintBox.h"
#include "platform/vcl/TTimer.h"

#include <cstdint>
#include <string>
#include <vector>

// The main window: the drive list and the free-space bar chart. It is also where a drive query
// sends the texts meant for the details dialog.
class TForm1 : public TForm, public ReportOutput {
public:
    explicit TForm1(TComponent* Owner);

    TPaintBox* PaintBox1;
    TListBox* ListBox1;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    // Deliberate: the drives are followed live, not only scanned once at creation.
    TDriveWatch* DriveWatch;
    TTimer* RefreshTimer;
    // Deliberate: how fast each drive fills, and a notification before one is full.
    TNotifier* Notifier;
    TFillWatch FillWatch;

    void FormCreate(TObject* Sender);
    void PaintBox1Paint(TObject* Sender);
    void FormActivate(TObject* Sender);
    void ListBox1KeyPress(TObject* Sender, char32_t& Key);
    void ListBox1Click(TObject* Sender);
    void ListBox1ItemHint(TObject* Sender, int Index, std::string& HintStr);
    void ShowDetails();
    void DriveWatchChange(TObject* Sender);
    void RefreshTimerTimer(TObject* Sender);
    void NotifierOpen(TObject* Sender, const std::string& DriveName);
    // Brings the list, the width of the window and the chart up to the drives the services answer
    // now; true when the list changed.
    bool FollowDrives();

    void PlaceBar(std::uint32_t slot);
    void DrawBar(int x, int y, int w);

    void ShowDriveType(const std::string& text) override;
    void ShowUsedBytes(const std::string& text) override;
    void ShowFreeBytes(const std::string& text) override;
    void ShowTotalBytes(const std::string& text) override;
    void ShowDriveCaption(const std::string& text) override;
    void FocusDriveList() override;

private:
    // The main window's place and size, and the layout its drive count asks for.
    void PutWindowBack();
    // The reports the chart would draw now, asked of every drive without touching what the windows
    // hold, each with its drive's used ratio.
    std::vector<TDriveReport> ChartPicture();
    std::vector<TDriveReport> FPaintedBars; // what the last paint drew
};

extern const TFormDescription TFORM1;
extern TForm1* Form1;

// Main-window state, read by the chart.
extern std::int32_t DriveCount;
extern std::int32_t ChartLeft;
extern std::int32_t ChartTop;

// Where the last bar went; every PlaceBar overwrites all three.
extern std::int32_t BarLeft;
extern std::int32_t BarTop;
extern std::int32_t UsedWidth;

// The drive names' style; every bar adds bold to it.
extern TFontStyles NameStyle;
