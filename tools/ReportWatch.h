#pragma once

#include "ReportTable.h"

#include "report/FillRate.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// driveusage-report --watch: the report again and again, with how fast each drive fills.

// The time a watch goes by and its waits, apart from the system so that a test runs any number of
// rounds at once.
class WatchClock {
public:
    virtual ~WatchClock() = default;
    virtual FillClock::time_point Now() = 0;
    // Waits until the time comes; answers false at once, or as soon as it is asked, when the watch
    // is to stop (Ctrl+C).
    virtual bool SleepUntil(FillClock::time_point until) = 0;
    virtual bool StopRequested() = 0;
};

// Where the rounds go as they are made.
class WatchOutput {
public:
    virtual ~WatchOutput() = default;
    // Writes the whole text; false when it could not be written (the reader went away, a full disk).
    virtual bool Write(std::string_view text) = 0;
};

// A terminal shows each round in place of the last; anything else gets them one after another.
enum class WatchScreen { Appended, InPlace };
enum class WatchFormat { Table, JsonLines };

struct WatchSettings {
    FillClock::duration Interval = std::chrono::seconds(2);
    WatchFormat Format = WatchFormat::Table;
    WatchScreen Screen = WatchScreen::Appended;
};

// Moves the cursor home and clears the screen below it, before a round drawn in place.
inline constexpr std::string_view RedrawText = "\x1b[H\x1b[J";

enum class WatchEnd { Stopped, OutputFailed };

using DriveSource = std::function<std::vector<DriveRow>()>;

// Reports the drives of source every Interval until the clock says stop or a round cannot be
// written. Each drive name keeps its readings from round to round, so its rate shows once they
// make a steady trend. A round that a stop interrupts before it is written is dropped whole.
WatchEnd RunWatch(const WatchSettings& settings, const DriveSource& source, WatchClock& clock, WatchOutput& output);

// What the program running the report gives a watch: the system's clock, stop request and
// standard output, set up only when a watch begins.
class WatchHost {
public:
    virtual ~WatchHost() = default;
    // Catches Ctrl+C and a closed reader from here on; answers how the screen can be used.
    virtual WatchScreen Begin() = 0;
    virtual WatchClock& Clock() = 0;
    virtual WatchOutput& Output() = 0;
    // The exit status after a round could not be written, the reason said on err unless the reader
    // went away.
    virtual int FailureStatus(std::ostream& err) = 0;
};

// The interval of "--watch SECONDS": a number of seconds from 0.1 to 86400, with a decimal point
// at most; nothing when text is not one.
std::optional<FillClock::duration> WatchIntervalOf(std::string_view text);
