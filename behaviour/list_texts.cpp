/*
 * Turns entry states, tallies and list problems into the French sentences shown to the user.
 * Nothing is kept between calls, so a text depends only on the arguments given. ReportText is
 * built from the smaller pieces: ReportLine for each entry, then TallyOf over the states and
 * SummaryText over that tally. ResultText and ReportLine each hold their own wording of the same
 * outcomes, so a new outcome has to be added to both, and to Tally::Add.
 */
#include "behaviour/list_texts.hpp"

namespace behaviour::list_texts {

using digest::EntryOutcome;
using digest::EntryState;
using digest::ListEntry;

namespace {

// The digits are plain ASCII, so widening them one by one gives valid UTF-16. No thousands
// separator is put in: 12345 gives "12345".
std::u16string Number(std::uint64_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// " (BLAKE2b-512)": which digest matched, where the entry may have been several.
std::u16string MatchedBy(const EntryState& state) {
    return state.matchedBy ? u" (" + digest::AlgorithmName(*state.matchedBy) + u")" : u"";
}

// Takes the place of the state's own reason when the path turned out to be a folder.
const std::u16string kFolder = u"c'est un dossier, pas un fichier";

} // namespace

std::u16string ResultText(const EntryState& state) {
    switch (state.outcome) {
    case EntryOutcome::Waiting:
        return u"En attente";
    case EntryOutcome::Reading:
        return u"En cours";
    case EntryOutcome::Match:
        return u"Correspond" + MatchedBy(state);
    case EntryOutcome::Mismatch:
        return u"Ne correspond pas";
    case EntryOutcome::Missing:
        return u"Absent";
    case EntryOutcome::Unreadable:
        return u"Illisible : " + (state.folder ? kFolder : state.reason);
    case EntryOutcome::Cancelled:
        return u"Annulé";
    }
    // Reached only by a value outside the enumerators. With no default case, the compiler can warn
    // when a new outcome is left out.
    return {};
}

std::u16string ReportLine(std::u16string_view name, const EntryState& state) {
    std::u16string line(name);
    line += u" : ";
    switch (state.outcome) {
    case EntryOutcome::Match:
        return line + u"correspond" + MatchedBy(state);
    case EntryOutcome::Mismatch:
        return line + u"ne correspond pas";
    case EntryOutcome::Missing:
        return line + u"absent";
    case EntryOutcome::Unreadable:
        return line + u"illisible (" + (state.folder ? kFolder : state.reason) + u")";
    case EntryOutcome::Cancelled:
        return line + u"annulé";
    case EntryOutcome::Waiting:
    case EntryOutcome::Reading:
        // Both unfinished outcomes leave the switch for the shared "en attente" below, so a report
        // copied during the check doesn't tell them apart, unlike ResultText.
        break;
    }
    return line + u"en attente";
}

void Tally::Add(EntryOutcome outcome) {
    switch (outcome) {
    case EntryOutcome::Match:
        ++matching;
        break;
    case EntryOutcome::Mismatch:
        ++mismatching;
        break;
    case EntryOutcome::Missing:
        ++missing;
        break;
    case EntryOutcome::Unreadable:
        ++unreadable;
        break;
    case EntryOutcome::Cancelled:
        ++cancelled;
        break;
    // Unfinished entries are counted nowhere, so the counts may add up to less than the number of
    // rows: Match, Match, Missing, Reading gives 2 matching, 1 missing and nothing for the fourth.
    case EntryOutcome::Waiting:
    case EntryOutcome::Reading:
        break;
    }
}

Tally TallyOf(const digest::EntryStates& states) {
    Tally tally;
    for (std::size_t i = 0; i < states.size(); ++i)
        tally.Add(states.outcome(i));
    return tally;
}

std::u16string SummaryText(const Tally& tally, bool authentic) {
    std::u16string summary = u"Correspondent : " + Number(tally.matching) +
                             u" · Ne correspondent pas : " + Number(tally.mismatching) +
                             u" · Absents : " + Number(tally.missing) + u" · Illisibles : " +
                             Number(tally.unreadable);
    // The four counts before this one appear even at zero; this one only when an entry was
    // cancelled.
    if (tally.cancelled > 0)
        summary += u" · Annulés : " + Number(tally.cancelled);
    if (!authentic)
        summary += kNotAuthentic;
    return summary;
}

std::u16string ReportText(const std::vector<ListEntry>& entries,
                          const digest::EntryStates& states, std::u16string_view signatureLine,
                          bool authentic) {
    // A pasted report of a forged list must not read as a clean check: its signature comes first.
    std::u16string report;
    if (!signatureLine.empty())
        report.append(signatureLine).append(u"\n");
    // Stops at the shorter of the two, so neither is indexed past its end. With no entries, the
    // report still ends with its summary.
    for (std::size_t i = 0; i < entries.size() && i < states.size(); ++i)
        report += ReportLine(entries[i].name, states[i]) + u'\n';
    return report + SummaryText(TallyOf(states), authentic) + u'\n';
}

std::u16string ReadingText(const std::vector<std::u16string_view>& names) {
    if (names.empty())
        return {};
    std::u16string text = u"Lecture : ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The separator goes before every name but the first, so none trails.
        if (i > 0)
            text += u" · ";
        text += names[i];
    }
    return text;
}

std::u16string ListProblemText(const digest::ListProblem& problem) {
    switch (problem.kind) {
    case digest::ListProblem::Kind::None:
        return {};
    case digest::ListProblem::Kind::Broken:
        return BrokenListText(problem.line);
    case digest::ListProblem::Kind::TooLarge:
        return TooLargeListText(problem.maxBytes);
    case digest::ListProblem::Kind::Unreadable:
        return UnreadableListText();
    case digest::ListProblem::Kind::NotChecked:
        return problem.reason;
    }
    return {};
}

std::u16string BrokenListText(std::uint64_t line) {
    return u"Ce fichier commence comme une liste de checksums, mais sa ligne " + Number(line) +
           u" n'est pas une ligne de liste : il n'est pas vérifié comme une liste.";
}

std::u16string TooLargeListText(std::uint64_t maxBytes) {
    // The shift divides by 1,048,576 and rounds down: 67,108,864 bytes shows as 64, and a limit
    // under one Mio would show as 0.
    return u"Ce fichier est une liste de checksums trop grande pour être lue (plus de " +
           Number(maxBytes >> 20) + u" Mio) : il n'est pas vérifié comme une liste.";
}

std::u16string UnreadableListText() {
    return u"Cette liste de checksums n'a pas pu être lue jusqu'au bout : elle n'est pas "
           u"vérifiée.";
}

} // namespace behaviour::list_texts
