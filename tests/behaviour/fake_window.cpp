/*
 * Gives the fake main window its working parts: controls that store each change and then log it as
 * text, and the two helpers that let a test master its threads. PostedTasks carries work from
 * other threads to the test's own, where RunUntil runs it in the order posted. Gate works the
 * other way, holding a thread in Pass until the test opens it.
 */
#include "fake_window.hpp"

#include "digest/native_path.hpp"
#include "digest/utf.hpp"
#include "fake_list_view.hpp"

#include <atomic>

namespace fake {

std::string Name(Control control) {
    static const std::map<Control, std::string> kNames{
        {Control::F_Main, "F_Main"},
        {Control::L_Title, "L_Title"},
        {Control::RB_Check, "RB_Check"},
        {Control::RB_Calc, "RB_Calc"},
        {Control::E_Checksum, "E_Checksum"},
        {Control::L_InputCheckSum, "L_InputCheckSum"},
        {Control::E_FileName, "E_FileName"},
        {Control::B_OpenFile, "B_OpenFile"},
        {Control::L_FileName, "L_FileName"},
        {Control::B_Check, "B_Check"},
        {Control::B_Close, "B_Close"},
        {Control::I_Match, "I_Match"},
        {Control::I_NoMatch, "I_NoMatch"},
        {Control::E_FileHash, "E_FileHash"},
        {Control::L_Result, "L_Result"},
        {Control::CB_Upcase, "CB_Upcase"},
        {Control::I_NotHashMd5, "I_NotHashMd5"},
        {Control::L_NotHashMd5, "L_NotHashMd5"},
        {Control::B_Copy, "B_Copy"},
        {Control::Label3, "Label3"},
    };
    // Throws std::out_of_range for a control absent from the table, so a new Control needs its
    // entry there.
    return kNames.at(control);
}

std::string U8(const std::u16string& text) {
    return digest::MessageUtf8(text);
}

std::u16string U16(const std::string& text) {
    return digest::Utf8ToUtf16(text);
}

Controls::Controls() {
    // Creates the states from value 0 up to Label3. The setters use at(), which throws for a
    // control without a state, so one numbered after Label3 would need this bound moved.
    for (int i = 0; i <= int(Control::Label3); ++i)
        states[Control(i)] = State{};
    // As the window's definition makes them.
    states[Control::L_InputCheckSum].text = u"Entrez le checksum MD5 du fichier d'origine";
    states[Control::Label3].text = u"Empreinte MD5 du fichier";
    states[Control::CB_Upcase].text = u"Afficher l'empreinte MD5 en majuscule";
    states[Control::RB_Check].checked = true;
    states[Control::B_Copy].enabled = false;
    for (Control hidden :
         {Control::I_Match, Control::I_NoMatch, Control::I_NotHashMd5, Control::L_NotHashMd5})
        states[hidden].visible = false;
}

void Controls::SetText(Control control, const std::u16string& text) {
    states.at(control).text = text;
    Log(Name(control) + "=" + U8(text));
}

void Controls::Log(const std::string& change) {
    // Logged before the throw, and the setters store the value before calling Log: a change that
    // fails is still both made and recorded.
    log.push_back(change);
    if (change == failOn)
        throw std::runtime_error("Échec du gestionnaire");
}

void Controls::SetToolTip(Control control, const std::u16string& text) {
    states.at(control).toolTip = text;
    Log(Name(control) + " hint=" + U8(text));
}

void Controls::SetChecked(Control control, bool checked) {
    // Checking one radio button clears the other without a log entry: SetChecked(RB_Calc, true)
    // unchecks RB_Check and logs only "RB_Calc checked". Unchecking one leaves the other as it is.
    if (checked && (control == Control::RB_Check || control == Control::RB_Calc))
        states.at(control == Control::RB_Check ? Control::RB_Calc : Control::RB_Check).checked =
            false;
    states.at(control).checked = checked;
    Log(Name(control) + (checked ? " checked" : " unchecked"));
}

void Controls::SetEnabled(Control control, bool enabled) {
    states.at(control).enabled = enabled;
    Log(Name(control) + (enabled ? " enabled" : " disabled"));
}

void Controls::SetVisible(Control control, bool visible) {
    states.at(control).visible = visible;
    Log(Name(control) + (visible ? " shown" : " hidden"));
}

// Writes the states directly, so the log keeps only what the behaviour changes, not what the user
// does.
void Controls::UserSelects(Control radio) {
    states[Control::RB_Check].checked = radio == Control::RB_Check;
    states[Control::RB_Calc].checked = radio == Control::RB_Calc;
}

void Services::SetClipboardText(const std::u16string& text) {
    if (clipboardFails)
        throw std::runtime_error("Impossible d'ouvrir le Presse-papiers : Accès refusé");
    clipboard = text;
}

void ListView::SetClipboardText(const std::u16string& text) {
    if (clipboardFails)
        throw std::runtime_error("Impossible d'ouvrir le Presse-papiers : Accès refusé");
    clipboard = text;
}

void Services::ShowProgress(const behaviour::ProgressView& view) {
    progressShown = true;
    progress.push_back(view);
    // Called last, so the hook already finds this view at the end of progress.
    if (onProgress)
        onProgress(view);
}

void Services::Post(std::function<void()> task) {
    tasks_.Post(std::move(task));
}

void PostedTasks::Post(std::function<void()> task) {
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        // Counts every task ever posted; running one does not lower it.
        ++count_;
    }
    // Notified once the lock is released, so the woken thread does not at once block on it.
    posted_.notify_all();
}

std::size_t PostedTasks::count() const {
    const std::lock_guard lock(mutex_);
    return count_;
}

bool PostedTasks::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    // One deadline for all the waits together, not a fresh limit per task. A task already running
    // is not cut short.
    const auto end = std::chrono::steady_clock::now() + limit;
    // Tested before each wait: if it already holds, nothing runs, and tasks still queued stay for
    // a later call.
    while (!done()) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            if (!posted_.wait_until(lock, end, [this] { return !tasks_.empty(); }))
                return false;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Run with the mutex released, since a task may itself call Post, which locks it.
        task();
    }
    return true;
}

void Gate::Open() {
    {
        const std::lock_guard lock(mutex_);
        // Nothing closes the gate again: once open, later calls to Pass return true at once.
        open_ = true;
    }
    opened_.notify_all();
}

bool Gate::Pass(std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    // Set under the lock that wait_for gives up while it waits, so another thread cannot see it
    // true before this one is held. With the gate already open, it is never seen true.
    waiting_ = true;
    const bool passed = opened_.wait_for(lock, limit, [this] { return open_; });
    waiting_ = false;
    return passed;
}

bool Gate::Waiting() const {
    const std::lock_guard lock(mutex_);
    return waiting_;
}

} // namespace fake
