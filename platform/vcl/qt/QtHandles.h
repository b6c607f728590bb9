#pragma once

#include "platform/vcl/NativeHandles.h"
#include "platform/vcl/TControl.h"
#include "platform/vcl/TWinControl.h"

class QEventLoop;
class QPainter;
class QWidget;

// The opaque handles of the neutral headers are Qt's objects themselves; these are the only places
// that say so.
inline QWidget* ToQt(TNativeWidget* Widget)
{
    return reinterpret_cast<QWidget*>(Widget);
}

inline TNativeWidget* ToNative(QWidget* Widget)
{
    return reinterpret_cast<TNativeWidget*>(Widget);
}

inline QPainter* ToQt(TNativePainter* Painter)
{
    return reinterpret_cast<QPainter*>(Painter);
}

inline TNativePainter* ToNative(QPainter* Painter)
{
    return reinterpret_cast<TNativePainter*>(Painter);
}

inline QEventLoop* ToQt(TNativeEventLoop* Loop)
{
    return reinterpret_cast<QEventLoop*>(Loop);
}

inline TNativeEventLoop* ToNative(QEventLoop* Loop)
{
    return reinterpret_cast<TNativeEventLoop*>(Loop);
}

// The widget behind a control, and the one its children are placed in.
inline QWidget* QtWidget(const TControl* Control)
{
    return ToQt(Control->Widget());
}

inline QWidget* QtClientWidget(const TWinControl* Control)
{
    return ToQt(Control->ClientWidget());
}
