// The yardstick for the start of driveusage: a Qt Widgets program with one window of the main
// window's size that paints a bar and a line of text once, then ends (see StartProbe.cpp).
// With --japanese the text is Japanese in the Gothic face the forms use, so that the font the
// program cannot do without is not counted as its overhead.
#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QWidget>

#include <cstring>

namespace {

class BareWindow final : public QWidget {
public:
    explicit BareWindow(bool japanese) : japanese_(japanese) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(10, 10, 200, 20, Qt::blue);
        if (japanese_) {
            painter.setFont(QFont(QStringLiteral("IPAPGothic"), 12));
            painter.drawText(10, 50, QStringLiteral("ドライブ使用状況　C: 47,70GB"));
        } else {
            painter.drawText(10, 50, QStringLiteral("C: 47,70GB"));
        }
    }

private:
    bool japanese_;
};

} // namespace

int main(int argc, char** argv)
{
    const bool japanese = argc > 1 && std::strcmp(argv[1], "--japanese") == 0;
    QApplication application(argc, argv);
    BareWindow window(japanese);
    window.resize(640, 480);
    window.setWindowTitle(QStringLiteral("bare"));
    window.show();
    return application.exec();
}
