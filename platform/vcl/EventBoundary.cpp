/*
 * Stops exceptions at the edge of event handlers, and puts off showing one raised during a paint
 * by posting it to the event loop.
 */
#include "platform/vcl/EventBoundary.h"

#include "platform/vcl/Backend.h"
#include "platform/vcl/TApplication.h"

#include <exception>
#include <utility>

namespace {

// A count, not a flag, so the end of an inner scope leaves the outer paint active.
int PaintNesting = 0;

void PresentDeferred(std::exception_ptr failure)
{
    // Rethrowing makes the failure current again, which HandleException relies on.
    try {
        std::rethrow_exception(std::move(failure));
    } catch (...) {
        try {
            Application->HandleException(nullptr);
        } catch (...) {
        }
    }
}

} // namespace

TPaintScope::TPaintScope()
{
    ++PaintNesting;
}

TPaintScope::~TPaintScope()
{
    --PaintNesting;
}

bool TPaintScope::Active()
{
    return PaintNesting > 0;
}

void CallHandler(TObject* Sender, const std::function<void()>& Handler) noexcept
{
    try {
        if (Handler)
            Handler();
    } catch (...) {
        try {
            // When posting returns false, the failure is handled at once, even inside a paint.
            if (TPaintScope::Active() &&
                PostToEventLoop([failure = std::current_exception()] { PresentDeferred(failure); }))
                return;
            Application->HandleException(Sender);
        } catch (...) {
        }
    }
}
