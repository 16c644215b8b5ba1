// The fixed-size window against requests to make it large: it stays at its size and goes on
// working. Run offscreen, and on a Wayland compositor by wayland/run-on-weston.sh, where a
// surface that does not fill the maximized state it was given ends the program; there with
// --x11 too, where the compositor's own bindings make the window large.
#include "window_fixture.hpp"

#include <QGuiApplication>
#include <QProcess>
#include <QWindow>
#include <optional>

namespace {

bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// A picture of the window each time it is made larger than its own size.
class LargeWatch : public QObject {
  public:
    LargeWatch(QWidget* window, QSize size) : window_(window), size_(size) {
        window->installEventFilter(this);
    }
    QImage picture;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Resize &&
            window_->width() > size_.width() && window_->height() > size_.height())
            picture = window_->grab().toImage();
        return false;
    }

  private:
    QWidget* window_;
    QSize size_;
};

// Where the pointer last was over the window, in its own coordinates.
class PointerWatch : public QObject {
  public:
    explicit PointerWatch(QWidget* window) : window_(window) { window->installEventFilter(this); }
    std::optional<QPoint> at;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ &&
            (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove))
            at = static_cast<QSinglePointEvent*>(event)->position().toPoint();
        return false;
    }

  private:
    QWidget* window_;
};

bool Xdotool(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Clicks a bare part of the window through Weston, which gives its keyboard to the window
// clicked, and returns where the window's top left corner is on the output. A Wayland client is
// never told where its window is: the pointer is moved over Weston's output until the window feels
// it, and where it then stands tells the window's place.
std::optional<QPoint> ClickBarePart(QWidget* window) {
    window->setMouseTracking(true);
    PointerWatch watch(window);
    for (int y = 60; y < 640 && !watch.at; y += 90) {
        for (int x = 60; x < 1024 && !watch.at; x += 90) {
            if (!Xdotool({"mousemove", QString::number(x), QString::number(y)}))
                return std::nullopt;
            QTest::qWait(40);
        }
    }
    if (!watch.at)
        return std::nullopt;
    QProcess where;
    where.start(QStringLiteral("xdotool"), {"getmouselocation", "--shell"});
    if (!where.waitForFinished(5000))
        return std::nullopt;
    QPoint pointer;
    for (const QByteArray& line : where.readAllStandardOutput().split('\n')) {
        if (line.startsWith("X="))
            pointer.setX(line.mid(2).toInt());
        if (line.startsWith("Y="))
            pointer.setY(line.mid(2).toInt());
    }
    const QPoint origin = pointer - *watch.at;
    const QPoint bare = origin + QPoint(300, 150); // below the checksum field
    if (!Xdotool({"mousemove", QString::number(bare.x()), QString::number(bare.y()), "click", "1"}))
        return std::nullopt;
    return origin;
}

} // namespace

class WindowStateTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { qInfo("platform: %s", qPrintable(QGuiApplication::platformName())); }

    void largeStatesAreRefused_data() {
        QTest::addColumn<QString>("how");
        // What a title bar drawn by Qt itself does with its maximize button.
        QTest::newRow("title bar maximize") << "window maximized";
        QTest::newRow("window full screen") << "window full screen";
        QTest::newRow("widget maximized") << "widget maximized";
        QTest::newRow("widget full screen") << "widget full screen";
    }
    void largeStatesAreRefused() {
        QFETCH(QString, how);
        SampleFiles files;
        WindowFixture f;
        const QSize size(587, 464);
        QCOMPARE(f.window->size(), size);
        // On Wayland the compositor's large state is applied before the program hears of it:
        // a maximum size would make the surface smaller than the state it was given.
        const QSize maximum = OnWayland() ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : size;
        QCOMPARE(f.window->maximumSize(), maximum);
        if (how == "window maximized")
            f.window->windowHandle()->setWindowStates(Qt::WindowMaximized);
        else if (how == "window full screen")
            f.window->windowHandle()->setWindowStates(Qt::WindowFullScreen);
        else if (how == "widget maximized")
            f.window->showMaximized();
        else
            f.window->showFullScreen();
        // Back to normal, at its size and with its size fixed again.
        QTRY_VERIFY_WITH_TIMEOUT(
            !(f.window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
                f.window->size() == size && f.window->maximumSize() == maximum,
            5000);
        // Nothing later takes it large again.
        QTest::qWait(300);
        QCOMPARE(f.window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen),
                 Qt::WindowStates());
        QCOMPARE(f.window->size(), size);
        QVERIFY(f.window->isVisible());

        // The texts are set, not typed: a headless compositor has no keyboard, and Qt's
        // Wayland input method fails on a key without one.
        f.edit("E_Checksum")->setText(SampleFiles::kAbcMd5);
        f.edit("E_FileName")->setText(files.abc);
        f.click(f.button("B_Check"));
        QCOMPARE(f.label("L_Result")->text(),
                 QString("L'empreinte du fichier abc.txt, correspond bien au CheckSum entré."));
        QVERIFY(f.errorTexts.isEmpty());
    }

    // Weston's own bindings, keys and buttons sent to the window it shows its output in: the
    // compositor makes the window large, or resizes it, without the program asking. The window
    // takes the size it is given (else Weston ends the program), its content unchanged and the
    // rest in the window's colour, and is then normal again, at its own size.
    void compositorsOwnBindings_data() {
        QTest::addColumn<QString>("keys");
        QTest::newRow("Super+Shift+M, maximize") << "super+shift+m";
        QTest::newRow("Super+Shift+F, full screen") << "super+shift+f";
        QTest::newRow("Super and a right-button drag, resize") << "drag";
    }
    void compositorsOwnBindings() {
        if (!OnWayland() || qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs Weston showing its output on an X display: run-on-weston.sh --x11");
        QFETCH(QString, keys);
        SampleFiles files;
        WindowFixture f;
        const QSize size(587, 464);
        const std::optional<QPoint> origin = ClickBarePart(f.window.get());
        QVERIFY(origin);
        QVERIFY(f.errorTexts.isEmpty());
        const QImage normal = f.window->grab().toImage();
        LargeWatch watch(f.window.get(), size);
        if (keys == "drag") {
            // Weston's own way of resizing any window, by the edges nearest the pointer: from a
            // bare part near the bottom right corner, right of the pictures' place.
            const QPoint from = *origin + QPoint(560, 380);
            const QPoint to = from + QPoint(150, 100);
            QVERIFY(Xdotool({"mousemove", QString::number(from.x()), QString::number(from.y())}));
            QVERIFY(Xdotool({"keydown", "super", "mousedown", "3", "mousemove", "--sync",
                             QString::number(to.x()), QString::number(to.y())}));
            // Held until the compositor has made the window larger, however long a busy machine
            // takes to; released in any case.
            const bool large = QTest::qWaitFor([&watch] { return !watch.picture.isNull(); }, 5000);
            QVERIFY(Xdotool({"mouseup", "3", "keyup", "super"}));
            QVERIFY(large);
        } else {
            QVERIFY(Xdotool({"key", keys}));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!watch.picture.isNull(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(
            !(f.window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
                f.window->size() == size,
            5000);

        const QImage& large = watch.picture;
        qInfo("made %dx%d by the compositor", large.width(), large.height());
        QCOMPARE(large.copy(QRect(QPoint(0, 0), size * large.devicePixelRatio())), normal);
        const QColor window = f.window->palette().color(QPalette::Window);
        for (const QPoint at : {QPoint(large.width() - 1, 0), QPoint(0, large.height() - 1),
                                QPoint(large.width() - 1, large.height() - 1)})
            QCOMPARE(large.pixelColor(at), window);

        QTest::qWait(300);
        QCOMPARE(f.window->size(), size);
        QVERIFY(f.window->isVisible());
        f.edit("E_Checksum")->setText(SampleFiles::kAbcMd5);
        f.edit("E_FileName")->setText(files.abc);
        f.click(f.button("B_Check"));
        QCOMPARE(f.label("L_Result")->text(),
                 QString("L'empreinte du fichier abc.txt, correspond bien au CheckSum entré."));
        QVERIFY(f.errorTexts.isEmpty());
    }

    // Where the platform takes the hint, there is no maximize button to begin with.
    void noMaximizeButtonIsAskedFor() {
        WindowFixture f;
        QVERIFY(!(f.window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(f.window->windowFlags() & Qt::WindowFullscreenButtonHint));
        QVERIFY(f.window->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(f.window->windowFlags() & Qt::WindowCloseButtonHint);
    }
};

QTEST_MAIN(WindowStateTest)
#include "tst_window_state.moc"
