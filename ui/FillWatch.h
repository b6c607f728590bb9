#pragma once

#include "LowSpaceAlarm.h"

#include "report/DriveReport.h"
#include "report/FillRate.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The main window's view of how its drives fill: one history per drive name, fed with the figures
// the refresh already asks for, the words each drive's estimate reads as, and the notices due.
class TFillWatch {
public:
    struct TNotice {
        std::string DriveName;
        TLowSpaceNotice Notice;
    };

    // Where the readings' time comes from; tests move it themselves.
    std::function<FillClock::time_point()> Now = [] { return FillClock::now(); };

    // One reading of a drive, as a query left it in the report.
    void Note(const TDriveReport& report);
    // The round of readings is over: the drives not read in it are forgotten. Returns the notices
    // the round raised, and whether any drive's words changed.
    std::vector<TNotice> EndRound();
    bool WordsChanged() const { return FWordsChanged; }

    // "毎秒 120MB 減少中・約 13 分で満杯", or nothing while the drive has no estimate.
    std::string WordsOf(const std::string& driveName) const;

private:
    struct TDrive {
        FillHistory History;
        TLowSpaceAlarm Alarm;
        std::string Words;
        bool Read = false;
    };
    std::map<std::string, TDrive, std::less<>> FDrives;
    std::vector<TNotice> FNotices;
    bool FWordsChanged = false;
    bool FInRound = false;
};
