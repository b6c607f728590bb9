#include "platform/vcl/TApplication.h"

#include "platform/vcl/Backend.h"
#include "platform/vcl/EDisplayUnavailable.h"
#include "platform/vcl/EventBoundary.h"
#include "platform/vcl/ScreenFit.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/qt/DisplayChoice.h"
#include "platform/vcl/qt/DisplayProbe.h"
#include "platform/vcl/qt/PlatformPlugin.h"
#include "platform/vcl/qt/QtAccessibility.h"
#include "platform/vcl/qt/QtConversion.h"
#include "platform/vcl/qt/QtHandles.h"
#include "platform/vcl/qt/TWindowFrame.h"

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QMessageBox>
#include <QMetaObject>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>

namespace {

QApplication* TheQApplication = nullptr;

// On a scaled desktop Qt multiplies every size by the desktop's factor; made whole, so that every
// edge of the forms stays on a device pixel. Qt rounds the factor it finds itself; those the user
// gives it in its variables are rounded here.
void UseWholeScaleFactors(std::optional<double> desktopDpi)
{
    qunsetenv("QT_ENABLE_HIGHDPI_SCALING");
    if (auto dpi = FontDpiToFix(desktopDpi))
        qputenv("QT_FONT_DPI", QByteArray::number(*dpi));
    else
        qunsetenv("QT_FONT_DPI");
    // Texts keep the forms' pixel sizes whatever the rounding did to the factor.
    qputenv("QT_DPI_ADJUSTMENT_POLICY", "DontAdjustDpi");
    // Qt takes a rounding policy inherited from the environment over the one set here, and a factor
    // of 1.5 or 1.75 it lets through draws borders of one and two pixels side by side.
    // Deliberate: QT_SCALE_FACTOR_ROUNDING_POLICY is not followed.
    qunsetenv("QT_SCALE_FACTOR_ROUNDING_POLICY");
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        bool number = false;
        const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&number);
        if (number)
            qputenv("QT_SCALE_FACTOR", QByteArray::number(WholeScaleFactor(factor)));
        else
            qunsetenv("QT_SCALE_FACTOR");
    }
    if (qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS")) {
        const std::string factors =
            WholeScreenScaleFactors(qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS").toStdString());
        if (factors.empty())
            qunsetenv("QT_SCREEN_SCALE_FACTORS");
        else
            qputenv("QT_SCREEN_SCALE_FACTORS", QByteArray::fromStdString(factors));
    }
}

// A desktop scaled so far that the largest window would not fit its work area is drawn at the
// highest whole factor at which it does; Qt is then given that factor alone, with the fonts' 96 dpi.
void FitScaleToWorkArea(const TDisplayAnswer& answer, int largestWidth, int largestHeight)
{
    if (!answer.WorkArea || largestWidth <= 0 || largestHeight <= 0)
        return;
    const int wanted = WholeDesktopFactor(answer.DesktopDpi, qEnvironmentVariable("QT_SCALE_FACTOR").toStdString(),
                                          qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS").toStdString());
    const int fitting = FittingScaleFactor(wanted, {0, 0, largestWidth, largestHeight}, *answer.WorkArea);
    if (fitting == wanted)
        return;
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(fitting));
    qputenv("QT_FONT_DPI", "96");
}

// The forms are designed on a light face: their fixed text colours (blue names, black sizes, navy
// list) are only readable there. Fusion's standard palette follows a dark desktop theme since Qt
// 6.4, so the light one is built here from its colours, every role of every group set, and no theme
// can turn the face dark under those texts.
// Deliberate: a dark desktop theme leaves the windows light.
QPalette LightPalette()
{
    const QColor windowText(Qt::black);
    const QColor face(239, 239, 239);
    const QColor light = face.lighter(150);
    const QColor mid = face.darker(130);
    const QColor dark = face.darker(150);
    const QColor shadow = dark.darker(135);
    const QColor disabledText(190, 190, 190);
    QColor placeholder = windowText;
    placeholder.setAlpha(128);

    QPalette palette;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        palette.setColor(group, QPalette::WindowText, disabled ? disabledText : windowText);
        palette.setColor(group, QPalette::Window, face);
        palette.setColor(group, QPalette::Button, face);
        palette.setColor(group, QPalette::Light, light);
        palette.setColor(group, QPalette::Midlight, mid.lighter(110));
        palette.setColor(group, QPalette::Mid, mid);
        palette.setColor(group, QPalette::Dark, disabled ? QColor(209, 209, 209).darker(110) : dark);
        palette.setColor(group, QPalette::Shadow, disabled ? shadow.lighter(150) : shadow);
        palette.setColor(group, QPalette::Text, disabled ? disabledText : windowText);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::ButtonText, disabled ? disabledText : windowText);
        palette.setColor(group, QPalette::Base, disabled ? face : QColor(Qt::white));
        palette.setColor(group, QPalette::AlternateBase, QColor(246, 246, 246));
        palette.setColor(group, QPalette::Highlight, disabled ? QColor(145, 145, 145) : QColor(48, 140, 198));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, Qt::blue);
        palette.setColor(group, QPalette::LinkVisited, Qt::magenta);
        palette.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 220));
        palette.setColor(group, QPalette::ToolTipText, Qt::black);
        palette.setColor(group, QPalette::PlaceholderText, placeholder);
    }
    return palette;
}

} // namespace

// Never destroyed: after main has returned, Qt's own statics may already be gone, and destroying a
// window then could crash the process on its way out. Finalize releases everything while it is safe.
TApplication* Application = new TApplication(nullptr);

bool PostToEventLoop(std::function<void()> Action)
{
    if (!QCoreApplication::instance())
        return false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(Action), Qt::QueuedConnection);
    return true;
}

std::optional<std::string> TApplication::NoDisplayReason()
{
    return ::NoDisplayReason(TDisplayEnvironment::OfProcess());
}

void TApplication::Initialize()
{
    if (TheQApplication)
        return;
    const TDisplayEnvironment environment = TDisplayEnvironment::OfProcess();
    if (auto reason = ::NoDisplayReason(environment))
        throw EDisplayUnavailable("no display available (" + *reason +
                                  "); run it in a desktop session, under Xvfb, or with QT_QPA_PLATFORM=offscreen");
    // Qt ends the process when its platform cannot connect, so the connection is tried here first.
    const std::vector<TPlatformCandidate> candidates = PlatformCandidates(environment);
    std::optional<TDisplayAnswer> answer;
    auto usable = std::find_if(candidates.begin(), candidates.end(), [&](const TPlatformCandidate& candidate) {
        answer = TryDisplay(environment, candidate);
        return answer->Opened;
    });
    if (usable == candidates.end())
        throw EDisplayUnavailable(CannotOpenMessage(environment, candidates.front()));
    // Qt also ends the process when it cannot load the platform's plugin (a package left out).
    if (!PlatformPluginLoads(usable->Name))
        throw EDisplayUnavailable(MissingPluginMessage(*usable));
    if (environment.QpaPlatform.empty())
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(usable->Name));

    UseWholeScaleFactors(answer->DesktopDpi);
    FitScaleToWorkArea(*answer, FLargestFormWidth, FLargestFormHeight);
    static int argc = 1;
    static char* argv[] = {program_invocation_name, nullptr};
    TheQApplication = new QApplication(argc, argv);
    // Qt is connected now and keeps the X server from starting over.
    answer.reset();

    QApplication::setQuitOnLastWindowClosed(false);
    if (QStyle* style = QStyleFactory::create("Fusion")) {
        QApplication::setStyle(style);
        QApplication::setPalette(LightPalette());
    }
    ApplyFonts();
    TWindowFrame::Watch();
    InstallAccessibility();
}

void TApplication::ApplyFonts()
{
    if (!TheQApplication)
        return;
    for (const auto& [family, substitutes] : FFontSubstitutes) {
        QStringList faces;
        for (const std::string& face : substitutes)
            faces.append(ToQString(face));
        QFont::removeSubstitutions(ToQString(family));
        QFont::insertSubstitutions(ToQString(family), faces);
    }
    ForgetInstalledFontFamilies();
    // The default face is resolved after the substitutes, which may be what makes it installed.
    if (!FDefaultFontName.empty()) {
        QFont defaultFont(InstalledFontFamily(ToQString(FDefaultFontName)));
        defaultFont.setPixelSize(FDefaultFontHeight);
        QApplication::setFont(defaultFont);
    }
}

bool TApplication::Initialized() const
{
    return TheQApplication != nullptr;
}

void TApplication::Run()
{
    if (!FMainForm)
        return;
    FTerminated = false;
    if (!FMainForm->Visible())
        FMainForm->Show();
    if (!FTerminated) {
        QEventLoop loop;
        FRunLoop = ToNative(&loop);
        loop.exec();
        FRunLoop = nullptr;
    }
}

void TApplication::Terminate()
{
    FTerminated = true;
    if (FRunLoop)
        ToQt(FRunLoop)->quit();
}

void TApplication::ShowErrorBox(const Exception& E)
{
    QMessageBox box(QMessageBox::Critical, ToQString(Title()), ToQString(E.Message()), QMessageBox::Ok);
    box.exec();
}

std::string TApplication::Title() const
{
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && !executable.filename().empty())
        return executable.filename().string();
    return program_invocation_short_name;
}

void TApplication::Finalize()
{
    ReleaseForms();
    delete TheQApplication;
    TheQApplication = nullptr;
}
