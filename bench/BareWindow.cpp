// The yardstick for the start of driveusage: a Qt Widgets program with one window of the main
// window's size that paints a bar and a line of text once, then ends (see StartProbe.cpp).
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class BareWindow final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(10, 10, 200, 20, Qt::blue);
        painter.drawText(10, 50, QStringLiteral("C: 47,70GB"));
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    BareWindow window;
    window.resize(640, 480);
    window.setWindowTitle(QStringLiteral("bare"));
    window.show();
    return application.exec();
}
