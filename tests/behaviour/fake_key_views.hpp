/*
 * Stands in for the windows of a key import and of the trusted keys, so that tests can drive the
 * real behaviour without a screen. Texts pushed to these views are turned into UTF-8 and kept, to
 * be compared with ordinary strings. Questions go through one shared helper, which answers inside
 * the call or keeps the callback for later. Posted tasks wait in a queue until the test runs them.
 */
#pragma once

#include "behaviour/key_import.hpp"
#include "behaviour/trusted_keys_view.hpp"
#include "fake_window.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fake {

// Question boxes answered as the test says, at once; or left open, to be answered later.
struct Questions {
    void Ask(const std::u16string& title, const std::u16string& text,
             std::function<void(bool)> answered) {
        asked.push_back(U8(title) + " | " + U8(text));
        // Tests whether an answer was set, not its value: an answer of false still calls
        // answered(false), as "Non" would.
        if (answer)
            answered(*answer);
        else
            open = std::move(answered);
    }
    std::optional<bool> answer;     // nothing: the box stays open
    std::vector<std::string> asked; // "TITLE | TEXT"
    // Keeps the latest unanswered question; a second one left open replaces it. Empty until then,
    // so a test can wait for it to be set.
    std::function<void(bool)> open;
};

// An import's window: its dialog, its boxes and its posted tasks, recorded.
class KeyImportView : public behaviour::KeyImportView {
  public:
    void Post(std::function<void()> task) override { tasks.Post(std::move(task)); }
    std::optional<std::u16string> ChooseKeyFile() override { return chosen; }
    void Ask(const std::u16string& title, const std::u16string& text,
             std::function<void(bool)> answered) override {
        questions.Ask(title, text, std::move(answered));
    }
    void Finished() override { ++finished; }
    void ShowError(const std::u16string& title, const std::u16string& text) override {
        errors.push_back(U8(title) + " | " + U8(text));
    }
    std::u16string ProgramPath() const override { return u"/usr/bin/empreinte"; }

    // Nothing here plays a cancelled dialog.
    std::optional<std::u16string> chosen;
    Questions questions;
    std::vector<std::string> errors;
    // A count, so that a test can tell one end from two.
    int finished = 0;
    PostedTasks tasks;
};

// The trusted keys' window as plain values, each change recorded.
class TrustedKeysView : public behaviour::TrustedKeysView {
  public:
    void Post(std::function<void()> task) override { tasks.Post(std::move(task)); }
    void ShowKeys(const std::u16string& text, const std::vector<std::u16string>& shown,
                  std::optional<std::size_t> row) override {
        caption = U8(text);
        rows.clear();
        for (const std::u16string& line : shown)
            rows.push_back(U8(line));
        // SelectedRow reads this same member back, so a test sets it to play a click on a row.
        selected = row;
        ++shows;
    }
    std::optional<std::size_t> SelectedRow() const override { return selected; }
    void SetRemoveEnabled(bool enabled) override { removeEnabled = enabled; }
    void ShowSystemKeyrings(const std::u16string& text) override { keyrings = U8(text); }
    void ImportKey() override { ++imports; }
    void Close() override { closed = true; }
    void Ask(const std::u16string& title, const std::u16string& text,
             std::function<void(bool)> answered) override {
        questions.Ask(title, text, std::move(answered));
    }
    void ShowError(const std::u16string& title, const std::u16string& text) override {
        errors.push_back(U8(title) + " | " + U8(text));
    }
    std::u16string ProgramPath() const override { return u"/usr/bin/empreinte"; }

    std::string caption, keyrings;
    std::vector<std::string> rows;
    std::optional<std::size_t> selected;
    // Starts true, so that reading false proves the behaviour disabled the button.
    bool removeEnabled = true, closed = false;
    int shows = 0, imports = 0;
    Questions questions;
    std::vector<std::string> errors;
    PostedTasks tasks;
};

} // namespace fake
