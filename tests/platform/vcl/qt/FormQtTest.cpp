// The application's fonts, the hints and the bevels as Qt's widgets carry them.
#include "tests/platform/vcl/TestForms.h"

#include "platform/vcl/qt/QtConversion.h"
#include "platform/vcl/qt/QtHandles.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QWidget>

namespace {

using namespace testforms;

TEST_F(Forms, TheListsHintIsItsToolTip)
{
    TMainForm* form = nullptr;
    Application->CreateForm(form);
    EXPECT_EQ(QtWidget(form->FindComponent<TListBox>("ListBox1"))->toolTip(), "クリックすると詳細表示します");
}

TEST_F(Forms, FontsTheApplicationStatesAfterStartTakeEffect)
{
    // Neither the face asked for nor its first substitute is expected to exist, so the family read
    // below shows that the search goes on to the second name.
    Application->SetFontSubstitutes("Face Not Installed Here", {"No Such Face Either", "IPAPGothic"});
    Application->SetDefaultFont("Face Not Installed Here", 17);
    const QFontInfo stated(QApplication::font());
    const QString statedFamily = stated.family();
    const int statedSize = stated.pixelSize();
    // The font belongs to the whole application, so the usual one is put back before the checks;
    // otherwise later tests would inherit 17 pixels.
    Application->SetDefaultFont(TestFormFace, 12);
    EXPECT_EQ(statedFamily, "IPAPGothic");
    EXPECT_EQ(statedSize, 17);
    EXPECT_EQ(QFontInfo(QApplication::font()).pixelSize(), 12);
}

TEST_F(Forms, TheTopLineBevelIsOneSunkenLine)
{
    TTabbedDialog* dialog = nullptr;
    Application->CreateForm(dialog);
    QWidget* bevel = QtWidget(dialog->FindComponent<TBevel>("Bevel1"));
    QImage image(bevel->size(), QImage::Format_RGB32);
    image.fill(Qt::green);
    // DrawChildren alone leaves out the window background, so whatever the bevel does not paint
    // stays green: row 0 is shadow, row 1 highlight, and row 2 is already untouched.
    bevel->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixel(10, 0), ToQColor(clBtnShadow).rgb());
    EXPECT_EQ(image.pixel(10, 1), ToQColor(clBtnHighlight).rgb());
    EXPECT_EQ(image.pixel(10, 2), QColor(Qt::green).rgb());
    // Were the two colours equal, the checks above could not tell a sunken line from a raised one.
    EXPECT_NE(ToQColor(clBtnShadow), ToQColor(clBtnHighlight));
}

} // namespace
