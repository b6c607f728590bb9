#pragma once

#include "platform/vcl/Exception.h"

// No display can be opened, so no window can be shown. The message is one line that says which
// display and what to do.
class EDisplayUnavailable : public Exception {
public:
    using Exception::Exception;
};
