/*
 * Decides where debug lines go and writes them. DebugLogSink first asks whether a ScopedDebugSink
 * is in force and otherwise uses the choice read from DRIVEUSAGE_DEBUG. That override is a flag
 * and a pointer, because a null pointer is a valid choice meaning no lines, so the flag has to say
 * whether the pointer counts.
 */
#include "DebugLog.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <system_error>

namespace drives {

namespace {

class StandardErrorSink final : public DebugSink {
public:
    // One write per line (standard error is unbuffered), so lines of several threads do not mix.
    void Line(std::string_view line) override
    {
        std::string text = "driveusage debug: ";
        text.append(line);
        text.push_back('\n');
        std::fwrite(text.data(), 1, text.size(), stderr);
    }
};

DebugSink* SinkOfEnvironment()
{
    // Initialised once, even when several threads arrive together; a later change to the variable
    // has no effect.
    static DebugSink* const sink = DebugWanted(std::getenv("DRIVEUSAGE_DEBUG")) ? &StandardErrorDebugSink() : nullptr;
    return sink;
}

std::atomic<bool> testSinkInPlace{false};
std::atomic<DebugSink*> testSink{nullptr};

} // namespace

DebugSink& StandardErrorDebugSink()
{
    static StandardErrorSink sink;
    return sink;
}

bool DebugWanted(const char* value)
{
    return value && *value && std::strcmp(value, "0") != 0;
}

DebugSink* DebugLogSink()
{
    if (testSinkInPlace.load(std::memory_order_acquire))
        return testSink.load(std::memory_order_acquire);
    return SinkOfEnvironment();
}

std::string ErrorText(int error)
{
    // std::strerror may share one buffer between threads; the category's message does not.
    return std::generic_category().message(error);
}

std::string CurrentExceptionText()
{
    try {
        // Rethrows the exception being handled to learn its type. With none being handled this
        // would end the program, so call it only from a catch block.
        throw;
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "an exception that is no std::exception";
    }
}

ScopedDebugSink::ScopedDebugSink(DebugSink* sink) : previous_(testSink.load()), previousInPlace_(testSinkInPlace.load())
{
    // The pointer goes in before the flag, so a thread that sees the flag set also sees this sink.
    testSink.store(sink, std::memory_order_release);
    testSinkInPlace.store(true, std::memory_order_release);
}

ScopedDebugSink::~ScopedDebugSink()
{
    testSink.store(previous_, std::memory_order_release);
    testSinkInPlace.store(previousInPlace_, std::memory_order_release);
}

} // namespace drives
