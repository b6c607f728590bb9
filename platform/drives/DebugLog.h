#pragma once

#include <string>
#include <string_view>

namespace drives {

// The lines DRIVEUSAGE_DEBUG asks for: why the drive services left a mount out, which call on a
// drive failed and with which error, which bounded wait ran out, and which provider was chosen.
// Without the variable nothing is written and nothing is formatted.
class DebugSink {
public:
    virtual ~DebugSink() = default;
    // One line, without its newline. Called from any thread, probes' workers included.
    virtual void Line(std::string_view line) = 0;
};

// Whether a value of DRIVEUSAGE_DEBUG asks for the lines: set, and neither empty nor "0".
bool DebugWanted(const char* value);

// Where the lines go: standard error where DRIVEUSAGE_DEBUG asked for them when it was first read
// (once per process), nowhere otherwise; or the sink a test put in place.
DebugSink* DebugLogSink();

// The sink that writes each line to standard error, after "driveusage debug: ".
DebugSink& StandardErrorDebugSink();

// Writes the line describe returns, only where lines are wanted: describe is not called otherwise.
template <class Describe>
void DebugLog(Describe&& describe)
{
    if (DebugSink* sink = DebugLogSink())
        sink->Line(describe());
}

// The system's text for an errno value ("No such file or directory").
std::string ErrorText(int error);

// The text of the exception being handled, for a line written inside a catch (...).
std::string CurrentExceptionText();

// Puts sink in the environment's place (null: no lines) until this goes. For tests.
class ScopedDebugSink {
public:
    explicit ScopedDebugSink(DebugSink* sink);
    ~ScopedDebugSink();
    ScopedDebugSink(const ScopedDebugSink&) = delete;
    ScopedDebugSink& operator=(const ScopedDebugSink&) = delete;

private:
    DebugSink* previous_;
    bool previousInPlace_;
};

} // namespace drives
