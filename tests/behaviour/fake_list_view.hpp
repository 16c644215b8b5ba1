#pragma once

#include "behaviour/list_view.hpp"
#include "fake_window.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fake {

// The list window's view as plain values, each change the behaviour makes recorded.
class ListView : public behaviour::ListView {
  public:
    void SetTicking(bool on) override { ticking = on; }
    void LockOwner(bool locked) override { locks.push_back(locked); }
    void ShowSignature(const std::u16string& text, behaviour::SignatureTone tone) override {
        signatures.emplace_back(text, tone);
    }
    void ShowKeyButtons(bool offerImport) override { importOffered.push_back(offerImport); }
    void ImportKey() override { ++imports; }
    void OpenTrustedKeys() override { ++keysWindows; }
    void Post(std::function<void()> task) override { tasks.Post(std::move(task)); }
    void RowsReset() override { ++resets; }
    void RowsChanged(std::size_t first, std::size_t last) override {
        changes.emplace_back(first, last);
    }
    void SetProgress(int permille) override { progress.push_back(permille); }
    void SetReading(const std::u16string& text) override { readings.push_back(text); }
    void ShowEnd(const std::u16string& text, bool offerReport) override {
        ++ends;
        summary = text;
        reportOffered = offerReport;
    }
    bool HasFocus(behaviour::ListButton button) const override { return focus == button; }
    void Focus(behaviour::ListButton button) override { focus = button; }
    void SetClipboardText(const std::u16string& text) override;
    // The title joined to the text, as the fake main window records them.
    void ShowError(const std::u16string& title, const std::u16string& text) override {
        errors.push_back(title + u" | " + text);
    }
    std::u16string ProgramPath() const override { return u"/usr/bin/empreinte"; }
    void Close() override { closed = true; }

    bool ticking = false, reportOffered = false, closed = false;
    std::vector<std::pair<std::u16string, behaviour::SignatureTone>> signatures;
    std::vector<bool> importOffered; // each time the key buttons were shown
    int imports = 0, keysWindows = 0;
    PostedTasks tasks; // run by the test, on its own thread
    bool clipboardFails = false;
    std::vector<bool> locks;
    int resets = 0, ends = 0;
    std::vector<std::pair<std::size_t, std::size_t>> changes;
    std::vector<int> progress;
    std::vector<std::u16string> readings, errors;
    std::u16string summary, clipboard;
    std::optional<behaviour::ListButton> focus; // none: the rows
};

} // namespace fake
