// Linked into both start-up programs, so that both stop at the same point: once the first paint of
// a window has been handled completely, every window is closed and the program ends as it would
// when the user closes it. DRIVEUSAGE_BENCH_VERBOSE=1 lists what was painted, to check that the
// first paint of the main window covered its whole content.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

class FirstPaintProbe final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        ++painted_[watched->metaObject()->className() + std::string(" ") + watched->objectName().toStdString()];
        if (!scheduled_) {
            scheduled_ = true;
            // A window's paint sends every child its paint event before the event loop runs again,
            // so this runs once the whole first paint is done.
            QTimer::singleShot(0, [this] { Finish(); });
        }
        return false;
    }

private:
    void Finish()
    {
        if (std::getenv("DRIVEUSAGE_BENCH_VERBOSE")) {
            for (const auto& [name, count] : painted_)
                std::fprintf(stderr, "painted %dx %s\n", count, name.c_str());
        }
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    }

    std::map<std::string, int> painted_;
    bool scheduled_ = false;
};

void InstallFirstPaintProbe()
{
    qApp->installEventFilter(new FirstPaintProbe);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaintProbe)
