#pragma once

// While a paint runs, a failure is shown only after the paint has finished: an error box cannot open
// inside a paint.
class TPaintScope {
public:
    TPaintScope();
    ~TPaintScope();
    TPaintScope(const TPaintScope&) = delete;
    TPaintScope& operator=(const TPaintScope&) = delete;

    static bool Active();
};
