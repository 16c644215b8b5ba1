// empreinte: checks a file against an MD5 checksum, or computes its MD5 to be copied.
#include "window/FMain.hpp"
#include "window/desktop_settings.hpp"
#include "window/qt_translations.hpp"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv) {
    // Device-independent pixels scale the 96-dpi geometry exactly, 1.5 at 144 dpi included.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication application(argc, argv);
    ApplyDesktopSettings(application);
    LoadQtTranslations(application, QLocale::system());

    TF_Main window;
    F_Main = &window;
    window.show();
    application.exec();
    F_Main = nullptr;
    return 0;
}
