#pragma once

#include "behaviour/main_window.hpp"
#include "support/temp_folder.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace fake {

using behaviour::Control;

std::string Name(Control control);
std::string U8(const std::u16string& text);
std::u16string U16(const std::string& text);

// The main window's controls as plain values, in their state at definition, with every change
// the behaviour makes written down in order ("E_FileHash=abc", "B_Copy enabled", "I_Match
// hidden"). Setters raise nothing, as the interface asks.
class Controls : public behaviour::MainControls {
  public:
    struct State {
        std::u16string text, toolTip;
        bool checked = false, enabled = true, visible = true;
    };
    Controls();

    std::u16string Text(Control control) const override { return at(control).text; }
    void SetText(Control control, const std::u16string& text) override;
    bool Checked(Control control) const override { return at(control).checked; }
    void SetChecked(Control control, bool checked) override;
    bool Enabled(Control control) const override { return at(control).enabled; }
    void SetEnabled(Control control, bool enabled) override;
    bool Visible(Control control) const override { return at(control).visible; }
    void SetVisible(Control control, bool visible) override;
    std::u16string ToolTip(Control control) const override { return at(control).toolTip; }
    void SetToolTip(Control control, const std::u16string& text) override;

    // What the user's own input does to a control before the front-end reports it.
    void UserSets(Control control, const std::u16string& text) { states[control].text = text; }
    void UserSelects(Control radio);

    const State& at(Control control) const { return states.at(control); }
    std::map<Control, State> states;
    std::vector<std::string> log;
    void Log(const std::string& change);
    // A change that fails once made, as a control whose own handler raises: its log entry.
    std::string failOn;
};

// Tasks posted from any thread, waiting until the test runs them on its own thread, which stands
// for the window's.
class PostedTasks {
  public:
    void Post(std::function<void()> task);
    // Runs posted tasks as they come until `done` holds; false when it did not within the limit.
    bool RunUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(20));
    std::size_t count() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
    std::size_t count_ = 0;
};

// The services, recorded; posted tasks wait until the test runs them on its own thread, which
// stands for the window's.
class Services : public behaviour::MainServices {
  public:
    std::optional<std::u16string> ChooseFile() override {
        ++oneFileDialogs;
        return chosen;
    }
    // Answered with chosenPaths, or with `chosen` alone when there are none.
    std::vector<std::u16string> ChooseFilesOrFolder() override {
        ++severalFilesDialogs;
        if (chosenPaths.empty() && chosen)
            return {*chosen};
        return chosenPaths;
    }
    void SetClipboardText(const std::u16string& text) override;
    void Post(std::function<void()> task) override;
    void RefuseInput(bool refused) override { refusals.push_back(refused); }
    void ShowProgress(const behaviour::ProgressView& progress) override;
    void HideProgress() override { progressShown = false; }
    void OpenListWindow(digest::ListToCheck list) override {
        lists.push_back(std::move(list.entries));
    }
    void OpenLongListWindow(const std::u16string& listPath) override {
        longLists.push_back(listPath);
    }
    void OpenCreationWindow(const std::vector<std::u16string>& paths) override {
        creations.push_back(paths);
    }
    void ImportKeyFile(const std::u16string& path) override { keyFiles.push_back(path); }
    void Announce(const std::u16string& text) override { announced.push_back(text); }
    void ShowError(const std::u16string& title, const std::u16string& text) override {
        errors.push_back(U8(title) + " | " + U8(text));
    }
    std::u16string ProgramPath() const override { return u"/usr/bin/empreinte"; }
    void CloseWindow() override { closed = true; }

    bool RunPostedUntil(const std::function<bool()>& done,
                        std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        return tasks_.RunUntil(done, limit);
    }
    std::size_t postedCount() const { return tasks_.count(); }

    std::optional<std::u16string> chosen;
    std::vector<std::u16string> chosenPaths;
    int oneFileDialogs = 0, severalFilesDialogs = 0;
    std::u16string clipboard;
    bool clipboardFails = false;
    std::vector<bool> refusals;
    std::vector<behaviour::ProgressView> progress;
    bool progressShown = false;
    std::function<void(const behaviour::ProgressView&)> onProgress;
    std::vector<std::vector<digest::ListEntry>> lists;
    std::vector<std::u16string> longLists;
    std::vector<std::vector<std::u16string>> creations;
    std::vector<std::u16string> keyFiles; // offered to the trusted keys
    std::vector<std::u16string> announced;
    std::vector<std::string> errors;
    bool closed = false;

  private:
    PostedTasks tasks_;
};

// A window: its controls, services and behaviour, shown.
struct Window {
    Window() : core(controls, services) { core.FormShow(); }
    // The user types (or pastes) a whole new text into a field.
    void Type(Control field, const std::string& text) {
        controls.UserSets(field, U16(text));
        core.AnEditChange(field);
    }
    void Select(Control radio) {
        controls.UserSelects(radio);
        core.ARB_Click(radio);
    }
    // A file named from outside, and what its reading posts, until it is over.
    bool TakeOutsideFile(const std::u16string& path) {
        core.TakeOutsideFile(path);
        return services.RunPostedUntil([this] { return !core.LookingUp(); });
    }
    // Presses B_Check and runs what the check posts until it has ended.
    bool Check() {
        core.B_CheckClick();
        return services.RunPostedUntil([this] { return !core.CheckRunning(); });
    }
    std::string Text(Control control) const { return U8(controls.Text(control)); }
    Controls controls;
    Services services;
    behaviour::MainWindow core;
};

// A fresh folder, removed with what it holds; its files named as the behaviour takes them.
class TempDir : public testing_support::TempFolder {
  public:
    std::u16string Write(const std::string& name, const std::string& bytes) const {
        return TempFolder::Write(name, bytes).u16string();
    }
    std::u16string Path(const std::string& name) const { return (path() / name).u16string(); }
};

// Lets a test hold the check's worker where it reads the clock, as a read the system holds.
class Gate {
  public:
    void Open();
    // On the worker: waits, no longer than `limit`, until opened. True when it was.
    bool Pass(std::chrono::seconds limit = std::chrono::seconds(10));
    bool Waiting() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false, waiting_ = false;
};

constexpr const char* kAbcMd5 = "900150983cd24fb0d6963f7d28e17f72";

} // namespace fake
