#pragma once

#include "digest/checksum_files.hpp"
#include "digest/entry_state.hpp"
#include "digest/list_check.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the check of a whole list says, in words, whatever draws it: the rows' results, the
// summary, the report put on the clipboard, the window's labels and its messages.
namespace behaviour::list_texts {

using digest::EntryOutcome;
using digest::EntryState;
using digest::ListEntry;

// The window's own texts. "&" marks the access key, as both toolkits read it.
inline constexpr std::u16string_view kTitle = u"Vérification d'une liste de checksums";
inline constexpr std::u16string_view kTableName = u"Fichiers de la liste";
inline constexpr std::u16string_view kFileHeader = u"Fichier";
inline constexpr std::u16string_view kResultHeader = u"Résultat";
inline constexpr std::u16string_view kProgressName = u"Progression de la vérification";
inline constexpr std::u16string_view kCancel = u"Annuler";
inline constexpr std::u16string_view kCopyReport = u"Copier le &rapport";
inline constexpr std::u16string_view kClose = u"&Fermer";
inline constexpr std::u16string_view kReadingList = u"Lecture de la liste…";
// Ends the summary of a list whose signature is invalid.
inline constexpr std::u16string_view kNotAuthentic = u" · liste non authentique";

// A row's result: "Correspond", "Illisible : TEXT"…
std::u16string ResultText(const EntryState& state);

// One line of the report, without its line end: "NAME : correspond" and the like.
std::u16string ReportLine(std::u16string_view name, const EntryState& state);

// How many entries ended each way.
struct Tally {
    std::size_t matching = 0, mismatching = 0, missing = 0, unreadable = 0, cancelled = 0;
    void Add(EntryOutcome outcome);
};
Tally TallyOf(const digest::EntryStates& states);

// "Correspondent : A · Ne correspondent pas : B · Absents : C · Illisibles : D", then
// " · Annulés : E" when some were cancelled, then kNotAuthentic when the list is not authentic.
std::u16string SummaryText(const Tally& tally, bool authentic = true);

// The whole report: the list's signature's line when it has one, one line an entry, in the
// list's order, then the summary; each line ends with "\n".
std::u16string ReportText(const std::vector<ListEntry>& entries, const digest::EntryStates& states,
                          std::u16string_view signatureLine = {}, bool authentic = true);

// The files being read now: "Lecture : NAME · NAME", or nothing.
std::u16string ReadingText(const std::vector<std::u16string_view>& names);

// Why a file that starts as a checksum list is not checked as one.
std::u16string ListProblemText(const digest::ListProblem& problem);
std::u16string BrokenListText(std::uint64_t line);
std::u16string TooLargeListText(std::uint64_t maxBytes);
std::u16string UnreadableListText();

} // namespace behaviour::list_texts
