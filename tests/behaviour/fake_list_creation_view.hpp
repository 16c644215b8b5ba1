/*
 * Stands in for the window that creates a list, holding what the behaviour shows as members a test
 * can read. Where the current state is enough, the latest value replaces the former; where order
 * or repetition matters, each call adds an entry. Setters do not call back into the behaviour.
 */
#pragma once

#include "behaviour/list_creation_view.hpp"
#include "fake_window.hpp"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fake {

// The creation window's view as plain values, each change the behaviour makes recorded.
class ListCreationView : public behaviour::ListCreationView {
  public:
    void SetTicking(bool on) override { ticking = on; }
    void ShowSettings(const behaviour::CreationSettingsShown& shown) override {
        settings = shown;
        ++settingsShown;
    }
    // Writes into the settings that ShowSettings replaces whole, so the later of the two calls
    // decides the name; settingsShown does not move.
    void SetListName(const std::u16string& name) override { settings.listName = name; }
    void LockSettings(bool locked) override { locks.push_back(locked); }
    void RowsReset() override { ++resets; }
    void RowsChanged(std::size_t first, std::size_t last) override {
        // Ranges are kept as given, not merged: (0, 3) then (4, 7) leaves two entries.
        changes.emplace_back(first, last);
    }
    void SetProgress(int permille) override { progress.push_back(permille); }
    void SetRate(const std::u16string& text) override { rates.push_back(text); }
    void SetTimeLeft(const std::u16string& text) override { timesLeft.push_back(text); }
    void ShowEnd(const std::u16string& text, bool offer) override {
        ++ends;
        summary = text;
        saveOffered = offer;
    }
    void AskToConfirm(const std::u16string& question, const std::u16string& label) override {
        questions.push_back(question);
        confirmLabels.push_back(label);
    }
    void ShowSaved(const std::u16string& text) override { saved.push_back(text); }
    void SetClipboardText(const std::u16string& text) override {
        // Thrown before the assignment, so the clipboard keeps its former text when the copy
        // fails.
        if (clipboardFails)
            throw std::runtime_error("Impossible d'ouvrir le Presse-papiers : Accès refusé");
        clipboard = text;
    }
    // The title is dropped: errors holds the text alone, without the "TITLE | TEXT" form of the
    // key views.
    void ShowError(const std::u16string&, const std::u16string& text) override {
        errors.push_back(text);
    }
    std::u16string ProgramPath() const override { return u"/usr/bin/empreinte"; }
    void Close() override { closed = true; }

    behaviour::CreationSettingsShown settings;
    int settingsShown = 0, resets = 0, ends = 0;
    bool ticking = false, saveOffered = false, closed = false, clipboardFails = false;
    std::vector<bool> locks;
    std::vector<std::pair<std::size_t, std::size_t>> changes;
    std::vector<int> progress;
    std::vector<std::u16string> rates, timesLeft, questions, confirmLabels, saved, errors;
    std::u16string summary, clipboard;
};

} // namespace fake
