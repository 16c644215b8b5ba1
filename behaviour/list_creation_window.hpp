#pragma once

#include "behaviour/list_creation_view.hpp"
#include "digest/list_creation.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace behaviour {

// The window's own texts. "&" marks the access key, as both toolkits read it.
namespace creation_words {
inline constexpr std::u16string_view kTitle = u"Création d'une liste de checksums";
inline constexpr std::u16string_view kAlgorithmLabel = u"&Algorithme :";
inline constexpr std::u16string_view kFormLabel = u"&Forme des lignes :";
inline constexpr std::u16string_view kLinesForm = u"Lignes sha256sum (CHECKSUM  nom)";
inline constexpr std::u16string_view kTagsForm = u"Lignes BSD (ALGO (nom) = CHECKSUM)";
inline constexpr std::u16string_view kNameLabel = u"&Nom de la liste :";
inline constexpr std::u16string_view kFolderLabel = u"&Dossier de la liste :";
inline constexpr std::u16string_view kChooseFolder = u"&Parcourir…";
inline constexpr std::u16string_view kIncludeHidden = u"Inclure les fichiers &cachés";
inline constexpr std::u16string_view kStart = u"&Créer";
inline constexpr std::u16string_view kTableName = u"Fichiers de la liste";
inline constexpr std::u16string_view kFileHeader = u"Fichier";
inline constexpr std::u16string_view kStateHeader = u"État";
inline constexpr std::u16string_view kProgressName = u"Progression de la création";
inline constexpr std::u16string_view kCancel = u"Annuler";
inline constexpr std::u16string_view kSave = u"&Enregistrer";
inline constexpr std::u16string_view kCopy = u"C&opier";
inline constexpr std::u16string_view kClose = u"&Fermer";
inline constexpr std::u16string_view kReplace = u"&Remplacer";
inline constexpr std::u16string_view kSaveWithout = u"Enregistrer &sans eux";
} // namespace creation_words

// The window that makes a checksum list of files and folders, without any toolkit: the
// settings (algorithm, form of the lines, the list's name and folder, hidden files), then the
// creation on threads of its own, whose news it takes on a tick; the rows, the bar over the
// bytes, the rate and the time left; "Annuler" and Escape; at the end the summary, and saving
// or copying the list, with the confirmations they need. A front-end draws it through a
// ListCreationView and reports what the user did.
class ListCreationWindow {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // The front-end ticks every kTickEvery; the view changes at most every kUpdateEvery,
    // whatever the pace of the creation, and the ticks between only look for its end, which
    // then shows at once.
    static constexpr std::chrono::milliseconds kTickEvery{10};
    static constexpr std::chrono::milliseconds kUpdateEvery{100};
    // The rate and the time left show once the creation has run this long.
    static constexpr std::chrono::milliseconds kRateAfter{500};
    // The most names of unreadable and left out files the summary gives one by one.
    static constexpr std::size_t kNamedInSummary = 20;

    // given: the files and folders to list. cores: UsableCores() unless a test says otherwise;
    // oneAtATime as digest::CreationSettings. Shows the settings at once.
    ListCreationWindow(ListCreationView& view, std::vector<std::u16string> given, unsigned cores,
                       std::optional<bool> oneAtATime = std::nullopt, Clock clock = {});
    ~ListCreationWindow();
    ListCreationWindow(const ListCreationWindow&) = delete;
    ListCreationWindow& operator=(const ListCreationWindow&) = delete;

    // The settings, as the user changes them.
    void ChooseAlgorithm(std::size_t index);
    void ChooseForm(std::size_t index);
    // The user's own name: the algorithm no longer changes it, unless it is its usual name.
    void EditListName(const std::u16string& name);
    void ChooseFolder(const std::u16string& folder);
    void SetIncludeHidden(bool include);
    // "Créer" (and Enter in the settings).
    void StartClick();

    void Tick();
    void CancelClick();
    // Escape stops a running creation, and closes the window otherwise.
    void EscapePress();
    void SaveClick();
    void CopyClick();
    // The user's answer to the last AskToConfirm.
    void ConfirmAnswer(bool confirmed);
    // The window is closing: a running creation is cancelled and let go; nothing is written.
    void Closing();

    bool creating() const { return creation_ && !ended_; }
    bool ended() const { return ended_; }
    digest::Algorithm algorithm() const;
    digest::ListForm form() const;
    const std::u16string& listName() const { return listName_; }
    const std::u16string& listFolder() const { return listFolder_; }
    // Where the list is written.
    std::u16string ListPath() const;

    // The rows: empty until the files are walked.
    std::size_t rowCount() const { return states_.size(); }
    const std::vector<digest::CreationState>& states() const { return states_; }
    // A row's texts: its name as the list writes it, and its state ("En attente", "En cours",
    // "Calculé", "Illisible : TEXT", "Annulé").
    std::u16string NameText(std::size_t row) const;
    std::u16string StateText(std::size_t row) const;

  private:
    void ShowProgress();
    void TakeNews();
    void Update(std::vector<std::pair<std::size_t, digest::CreationState>> changes);
    void CancelUnfinished();
    void Finish();
    void TrySave();
    std::u16string SummaryText() const;

    enum class Question { None, WithoutUnreadable, Replace };

    ListCreationView& view_;
    std::vector<std::u16string> given_;
    unsigned cores_;
    std::optional<bool> oneAtATime_;
    Clock clock_;

    std::size_t algorithmIndex_ = 0;
    std::size_t formIndex_ = 0;
    std::u16string listName_, listFolder_;
    bool nameEdited_ = false;
    bool includeHidden_ = true;

    std::unique_ptr<digest::ListCreation> creation_;
    std::shared_ptr<const digest::Walk> walk_;
    std::vector<digest::CreationState> states_;
    std::chrono::steady_clock::time_point started_;
    std::optional<std::chrono::steady_clock::time_point> lastUpdate_; // of the view, by a tick
    bool ended_ = false;
    bool cancelled_ = false;
    bool offerSave_ = false;
    Question question_ = Question::None;
    digest::SaveConfirmations confirmed_;
};

} // namespace behaviour
