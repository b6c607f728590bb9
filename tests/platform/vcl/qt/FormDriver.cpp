#include "tests/platform/vcl/FormDriver.h"

#include "platform/vcl/TListBox.h"
#include "platform/vcl/TPaintBox.h"
#include "platform/vcl/qt/QtHandles.h"

#include <QCoreApplication>
#include <QImage>
#include <QListWidget>
#include <QTest>

namespace formdriver {

void ProcessMessages()
{
    QCoreApplication::processEvents();
}

bool RunUntil(const std::function<bool()>& Condition)
{
    return QTest::qWaitFor(Condition, 5000);
}

void ClickListRow(TListBox* ListBox, int Row)
{
    auto* list = static_cast<QListWidget*>(QtWidget(ListBox));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(Row)).center());
}

void PressKey(TWinControl* Control, TKey Key)
{
    static constexpr Qt::Key QtKeys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape,
                                         Qt::Key_Space,  Qt::Key_Up,    Qt::Key_Down};
    const Qt::KeyboardModifiers modifiers = Key == TKey::Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(QtWidget(Control), QtKeys[static_cast<int>(Key)], modifiers);
}

TPixels PaintBoxPixels(TPaintBox* PaintBox)
{
    const QImage image = QtWidget(PaintBox)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    TPixels pixels{image.width(), image.height(), {}};
    pixels.Rgb.reserve(static_cast<std::size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            pixels.Rgb.push_back(image.pixel(x, y) & 0xFFFFFFu);
    return pixels;
}

}
