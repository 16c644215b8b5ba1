#pragma once

#include "window/FMain.hpp"
#include "window/error_reporter.hpp"
#include "window/picture_box.hpp"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

// A shown main window with its error box and open-file dialog answered by the test.
struct WindowFixture {
    enum class Start { Active, NeverActivated };
    explicit WindowFixture(Start start = Start::Active) {
        error_reporter::SetSink([this](const QString& title, const QString& text) {
            errorTitles << title;
            errorTexts << text;
        });
        window = std::make_unique<TF_Main>();
        F_Main = window.get();
        window->setFileChooser([this] { return dialogAnswer; });
        window->show();
        if (start == Start::NeverActivated)
            return; // the platform's activation is still queued
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the main window did not become active");
    }
    ~WindowFixture() {
        F_Main = nullptr;
        error_reporter::SetSink({});
    }

    template <typename T> T* get(const char* name) const {
        T* child = window->findChild<T*>(QString::fromLatin1(name));
        if (!child)
            qFatal("no control %s", name);
        return child;
    }
    QLineEdit* edit(const char* name) const { return get<QLineEdit>(name); }
    QLabel* label(const char* name) const { return get<QLabel>(name); }
    QWidget* widget(const char* name) const { return get<QWidget>(name); }
    QPushButton* button(const char* name) const { return get<QPushButton>(name); }
    QToolButton* speedButton(const char* name) const { return get<QToolButton>(name); }
    QRadioButton* radio(const char* name) const { return get<QRadioButton>(name); }
    QCheckBox* checkBox(const char* name) const { return get<QCheckBox>(name); }

    // Types into a field the way a user does: focus, then keys.
    void type(const char* field, const QString& text) const {
        QLineEdit* target = edit(field);
        target->setFocus();
        QTest::keyClicks(target, text);
    }
    // A click, and the check it may start run to its end: the digest runs on a worker while the
    // window's loop keeps turning.
    void click(QAbstractButton* button) const {
        QTest::mouseClick(button, Qt::LeftButton);
        waitForCheck();
    }
    // The check run to its end, and what the window reads of a file named from outside (on a
    // worker) read.
    void waitForCheck() const {
        if (!QTest::qWaitFor([this] { return !window->checkRunning() && !window->lookingUp(); },
                             60000))
            qWarning("the check did not end");
    }
    // A file named on the command line, read as the window reads it.
    void takeOutsideFile(const QString& path) const {
        window->TakeOutsideFile(path);
        waitForCheck();
    }
    // Mouse buttons as the platform delivers them, to the window: Qt's own routing then decides
    // focus, context menus and what a disabled control does with them.
    static void press(QWidget* target, Qt::MouseButton button, QPoint at = QPoint(5, 5)) {
        QWidget* top = target->window();
        QTest::mousePress(top->windowHandle(), button, {}, target->mapTo(top, at));
    }
    static void release(QWidget* target, Qt::MouseButton button, QPoint at = QPoint(5, 5)) {
        QWidget* top = target->window();
        QTest::mouseRelease(top->windowHandle(), button, {}, target->mapTo(top, at));
    }
    // Types a checksum and a file name, then presses the action button and waits for the verdict.
    void check(const QString& checksum, const QString& fileName) const {
        type("E_Checksum", checksum);
        type("E_FileName", fileName);
        click(button("B_Check"));
    }

    // Writes a picture of the window when EMPREINTE_SNAPSHOTS names a folder.
    void snapshot(const QString& name) const {
        const QString folder = qEnvironmentVariable("EMPREINTE_SNAPSHOTS");
        if (!folder.isEmpty())
            window->grab().save(QDir(folder).filePath(name + ".png"));
    }

    std::unique_ptr<TF_Main> window;
    std::optional<QString> dialogAnswer;
    QStringList errorTitles, errorTexts;
};

// Holds the next check's worker at its first look at the clock, as a read the system holds
// would: the window's loop runs meanwhile, and the test acts on the window. Let go by release(),
// or when it goes.
class HeldCheck {
  public:
    explicit HeldCheck(TF_Main& window) : gate_(std::make_shared<Gate>()) {
        window.setDigestClock([gate = gate_] {
            std::unique_lock lock(gate->mutex);
            gate->held = true;
            gate->changed.notify_all();
            gate->changed.wait_for(lock, std::chrono::seconds(30), [&] { return gate->open; });
            return std::chrono::steady_clock::now();
        });
    }
    ~HeldCheck() { release(); }
    HeldCheck(const HeldCheck&) = delete;
    HeldCheck& operator=(const HeldCheck&) = delete;

    // Whether the worker came to be held within a few seconds.
    bool waitUntilHeld() {
        std::unique_lock lock(gate_->mutex);
        return gate_->changed.wait_for(lock, std::chrono::seconds(10),
                                       [this] { return gate_->held; });
    }
    void release() {
        std::lock_guard lock(gate_->mutex);
        gate_->open = true;
        gate_->changed.notify_all();
    }

  private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool held = false, open = false;
    };
    std::shared_ptr<Gate> gate_;
};

// Small files with known digests in a temporary folder.
struct SampleFiles {
    SampleFiles() {
        abc = write("abc.txt", "abc");
        empty = write("vide.bin", "");
        QDir(dir.path()).mkdir("dossier");
        folder = dir.filePath("dossier");
    }
    QString write(const QString& name, const QByteArray& bytes) const {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }
    QTemporaryDir dir;
    QString abc, empty, folder;
    static constexpr const char* kAbcMd5 = "900150983cd24fb0d6963f7d28e17f72";
    static constexpr const char* kEmptyMd5 = "d41d8cd98f00b204e9800998ecf8427e";
};

// Makes a folder the current one for its own lifetime.
struct InFolder {
    explicit InFolder(const QString& folder) : previous(QDir::currentPath()) {
        if (!QDir::setCurrent(folder))
            qFatal("cannot enter %s", qPrintable(folder));
    }
    ~InFolder() { QDir::setCurrent(previous); }
    QString previous;
};
