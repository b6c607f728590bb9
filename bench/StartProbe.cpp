// Linked into both start-up programs, so that both stop at the same point: once the first paint of
// a window has been handled completely, every window is closed and the program ends as it would
// when the user closes it. DRIVEUSAGE_BENCH_VERBOSE=1 lists what was painted, to check that the
// first paint of the main window covered its whole content.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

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
            PrintResidentByMapping();
        }
        QApplication::closeAllWindows();
        QCoreApplication::quit();
    }

    // Where the resident set lies at this moment, by mapped file (heap and anonymous memory as such).
    static void PrintResidentByMapping()
    {
        std::ifstream smaps("/proc/self/smaps");
        std::map<std::string, long> residentKb;
        std::string line;
        std::string current;
        while (std::getline(smaps, line)) {
            if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16) {
                const auto path = line.find_first_of('/', 20);
                const auto bracket = line.find('[', 20);
                current = path != std::string::npos      ? line.substr(path)
                          : bracket != std::string::npos ? line.substr(bracket)
                                                         : "[anonymous]";
            } else if (line.rfind("Rss:", 0) == 0) {
                residentKb[current] += std::stol(line.substr(4));
            }
        }
        std::vector<std::pair<long, std::string>> sorted;
        for (const auto& [name, kb] : residentKb)
            sorted.emplace_back(kb, name);
        std::sort(sorted.rbegin(), sorted.rend());
        for (std::size_t i = 0; i < sorted.size() && i < 15; ++i)
            std::fprintf(stderr, "%8ld kB  %s\n", sorted[i].first, sorted[i].second.c_str());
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
