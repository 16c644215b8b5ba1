// The fixed-size window against requests to make it large: it stays at its size and goes on
// working. Run offscreen, and on a Wayland compositor by wayland/run-on-weston.sh, where a
// surface that does not fill the maximized state it was given ends the program.
#include "window_fixture.hpp"

#include <QGuiApplication>
#include <QWindow>

class WindowStateTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        qInfo("platform: %s", qPrintable(QGuiApplication::platformName()));
    }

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
        QCOMPARE(f.window->maximumSize(), size);
        if (how == "window maximized")
            f.window->windowHandle()->setWindowStates(Qt::WindowMaximized);
        else if (how == "window full screen")
            f.window->windowHandle()->setWindowStates(Qt::WindowFullScreen);
        else if (how == "widget maximized")
            f.window->showMaximized();
        else
            f.window->showFullScreen();
        // Back to normal, at its size and with its size fixed again.
        QTRY_VERIFY_WITH_TIMEOUT(!(f.window->windowState() &
                                   (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
                                     f.window->size() == size && f.window->maximumSize() == size,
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
