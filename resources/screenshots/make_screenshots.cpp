// Takes the pictures that software centres show: the real main window in two states, drawn
// offscreen. Run by scripts/screenshots.sh, which writes them into resources/screenshots.
#include "window/FMain.hpp"
#include "window/desktop_settings.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

template <typename T> T* Control(const TF_Main& window, const char* name) {
    T* control = window.findChild<T*>(QString::fromLatin1(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}

bool Save(TF_Main& window, const QDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    if (!window.grab().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The check's digest runs on a worker: `then` runs on the application's loop once the verdict
// is shown.
void AfterCheck(const TF_Main& window, std::function<void()> then) {
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, poll, [&window, poll, then = std::move(then)] {
        if (window.checkRunning())
            return;
        poll->stop();
        poll->deleteLater();
        then();
    });
    poll->start(10);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication application(argc, argv);
    ApplyDesktopSettings(application);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-screenshots FOLDER\n");
        return 2;
    }
    const QDir folder(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());

    // A download as a user would check it, named without the temporary folder's random name
    // so that the pictures come out the same at every run.
    QTemporaryDir downloads;
    if (!downloads.isValid() || !QDir::setCurrent(downloads.path()))
        return 1;
    const QByteArray bytes = QByteArray("empreinte").repeated(4096);
    QFile image(QStringLiteral("image-disque-1.0-amd64.iso"));
    if (!image.open(QIODevice::WriteOnly) || image.write(bytes) != bytes.size())
        return 1;
    image.close();
    const QString checksum =
        QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());

    TF_Main window;
    F_Main = &window;
    window.show();
    Control<QLineEdit>(window, "E_Checksum")->setText(checksum);
    Control<QLineEdit>(window, "E_FileName")->setText(image.fileName());
    Control<QAbstractButton>(window, "B_Check")->click();
    bool saved = false;
    AfterCheck(window, [&] {
        saved = Save(window, folder, QStringLiteral("verification.png"));
        Control<QRadioButton>(window, "RB_Calc")->setChecked(true);
        Control<QAbstractButton>(window, "CB_Upcase")->setChecked(true);
        Control<QAbstractButton>(window, "B_Check")->click();
        AfterCheck(window, [&] {
            saved = Save(window, folder, QStringLiteral("calcul.png")) && saved;
            QCoreApplication::quit();
        });
    });
    application.exec();
    F_Main = nullptr;
    return saved ? 0 : 1;
}
