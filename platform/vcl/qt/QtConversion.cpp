#include "platform/vcl/qt/QtConversion.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

constexpr TColor SystemColorFlag = 0xFF000000;
constexpr int DefaultCharacterHeight = 12;

QPalette::ColorRole SystemColorRole(unsigned index)
{
    switch (index) {
    case 0x05:
        return QPalette::Base;
    case 0x08:
        return QPalette::WindowText;
    case 0x0F:
        return QPalette::Window;
    case 0x10:
        return QPalette::Dark;
    case 0x12:
        return QPalette::ButtonText;
    case 0x14:
        return QPalette::Light;
    default:
        return QPalette::WindowText;
    }
}

} // namespace

QColor ToQColor(TColor Color)
{
    if ((Color & SystemColorFlag) == SystemColorFlag)
        return QGuiApplication::palette().color(QPalette::Active, SystemColorRole(Color & 0xFF));
    return QColor(static_cast<int>(Color & 0xFF), static_cast<int>((Color >> 8) & 0xFF),
                  static_cast<int>((Color >> 16) & 0xFF));
}

// Qt looks for a family that is not installed through fontconfig's fallback search, several
// milliseconds for each size and style, before it tries the substitutes; naming the installed face
// at once gives the same face without the search.
namespace {

// Asking the font database is slow, and every label and paint asks.
QHash<QString, QString>& ResolvedFamilies()
{
    static QHash<QString, QString> resolved;
    return resolved;
}

} // namespace

void ForgetInstalledFontFamilies()
{
    ResolvedFamilies().clear();
}

QString InstalledFontFamily(const QString& Family)
{
    QHash<QString, QString>& resolved = ResolvedFamilies();
    if (const auto found = resolved.constFind(Family); found != resolved.cend())
        return *found;
    const QStringList installed = QFontDatabase::families();
    QString face = Family;
    if (!installed.contains(Family, Qt::CaseInsensitive)) {
        for (const QString& substitute : QFont::substitutes(Family)) {
            if (installed.contains(substitute, Qt::CaseInsensitive)) {
                face = substitute;
                break;
            }
        }
    }
    resolved.insert(Family, face);
    return face;
}

QFont ToQFont(const TFont& Font, TTextSmoothing Smoothing)
{
    QFont font;
    if (!Font.Name.empty())
        font.setFamily(InstalledFontFamily(ToQString(Font.Name)));
    int pixelSize = DefaultCharacterHeight;
    if (Font.Height < 0) {
        pixelSize = -Font.Height;
    } else if (Font.Height > 0) {
        // A cell height includes the internal leading; scale it down by the face's own proportions.
        QFont probe = font;
        probe.setPixelSize(100);
        QFontMetricsF metrics(probe);
        double cell = metrics.ascent() + metrics.descent();
        pixelSize = cell > 0 ? static_cast<int>(std::lround(Font.Height * 100.0 / cell)) : Font.Height;
    }
    font.setPixelSize(std::max(1, pixelSize));
    font.setBold(Font.Style.Contains(fsBold));
    font.setItalic(Font.Style.Contains(fsItalic));
    font.setUnderline(Font.Style.Contains(fsUnderline));
    font.setStrikeOut(Font.Style.Contains(fsStrikeOut));
    if (Smoothing == TTextSmoothing::Aliased)
        font.setStyleStrategy(QFont::NoAntialias);
    return font;
}
