/*
 * Writes an operation as one line: its kind, then its arguments in parentheses. Pen, brush and
 * font are left out, so two unequal operations can read the same.
 */
#include "platform/vcl/TCanvasOperation.h"

namespace {

const char* KindName(TCanvasOperationKind kind)
{
    switch (kind) {
    case TCanvasOperationKind::Rectangle:
        return "Rectangle";
    case TCanvasOperationKind::TextOut:
        return "TextOut";
    case TCanvasOperationKind::Ellipse:
        return "Ellipse";
    case TCanvasOperationKind::Arc:
        return "Arc";
    case TCanvasOperationKind::Pie:
        return "Pie";
    case TCanvasOperationKind::MoveTo:
        return "MoveTo";
    case TCanvasOperationKind::LineTo:
        return "LineTo";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

} // namespace

std::string ToString(const TCanvasOperation& Operation)
{
    std::string text = KindName(Operation.Kind);
    text += '(';
    for (std::size_t i = 0; i < Operation.Args.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += std::to_string(Operation.Args[i]);
    }
    // Arguments 5 and 7 with the text Hi give TextOut(5, 7, "Hi"); quotes within the text are not
    // escaped.
    if (Operation.Kind == TCanvasOperationKind::TextOut)
        text += ", \"" + Operation.Text + '"';
    text += ')';
    return text;
}
