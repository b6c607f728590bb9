#pragma once

#include "platform/vcl/TColor.h"
#include "platform/vcl/TFont.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <string>

// The conversions from the library's values to Qt's, kept in one place.

// System colours come from the application palette, so clBtnFace is the window background.
QColor ToQColor(TColor Color);

// The family itself where it is installed, else its first installed substitute (QFont::substitutes),
// else the family as asked.
QString InstalledFontFamily(const QString& Family);
// After a change of the substitutes: families are resolved again.
void ForgetInstalledFontFamilies();

enum class TTextSmoothing { Smooth, Aliased };
// Negative heights are character heights and become Qt pixel sizes; positive heights are cell heights.
QFont ToQFont(const TFont& Font, TTextSmoothing Smoothing = TTextSmoothing::Smooth);

inline QString ToQString(const std::string& Text)
{
    return QString::fromStdString(Text);
}
