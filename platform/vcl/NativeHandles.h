#pragma once

// The backend's own objects, opaque to everything above it: the forms hand them on and never look
// inside, so no header of the library names a toolkit type. Only the backend converts them.
struct TNativeWidget;
struct TNativePainter;
struct TNativeEventLoop;
