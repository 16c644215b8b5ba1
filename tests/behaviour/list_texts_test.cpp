// The words of a list's check, without a toolkit: the summary and the report.
#include "behaviour/list_texts.hpp"

#include <gtest/gtest.h>

using namespace digest;
namespace words = behaviour::list_texts;

TEST(ListTexts, TheSummaryCountsTheCancelledOnlyWhenThereAreAny) {
    using O = EntryOutcome;
    // The second field, left empty here, holds the reason shown for an unreadable entry.
    const auto state = [](O outcome) { return EntryState{outcome, {}}; };
    // Four states give 2, 1, 1 and 0: a zero count is still written for these four outcomes, while
    // the cancelled part is absent altogether.
    EXPECT_EQ(words::SummaryText(words::TallyOf(
                  {state(O::Match), state(O::Match), state(O::Mismatch), state(O::Missing)})),
              u"Correspondent : 2 · Ne correspondent pas : 1 · Absents : 1 · Illisibles : 0");
    // Two cancelled entries add the fifth part at the end, and the zero counts before it stay.
    EXPECT_EQ(words::SummaryText(words::TallyOf({state(O::Match), state(O::Unreadable),
                                                 state(O::Cancelled), state(O::Cancelled)})),
              u"Correspondent : 1 · Ne correspondent pas : 0 · Absents : 0 · Illisibles : 1 · "
              u"Annulés : 2");
}

TEST(ListTexts, TheReportIsOneLineAnEntryThenTheSummary) {
    // The second name is in its escaped form, with a backslash and an n, while its path holds a
    // real line break. The report must print the name: the path would split the entry over two
    // lines.
    const std::vector<ListEntry> entries = {
        {u"un.bin", u"/l/un.bin", u""},
        {u"\\deux\\nlignes.bin", u"/l/deux\nlignes.bin", u""},
        {u"trois.bin", u"/l/trois.bin", u""},
        {u"quatre.bin", u"/l/quatre.bin", u""},
    };
    // States match entries by position, so both vectors need the same order and length.
    const std::vector<EntryState> states = {{EntryOutcome::Match, {}},
                                            {EntryOutcome::Unreadable, u"Erreur d'E/S"},
                                            {EntryOutcome::Missing, {}},
                                            {EntryOutcome::Cancelled, {}}};
    // Only the unreadable entry carries a reason, in parentheses after its result. The summary
    // closes the text with the same words as SummaryText, cancelled part included, and ends with a
    // line break like every other line.
    EXPECT_EQ(words::ReportText(entries, states),
              u"un.bin : correspond\n"
              u"\\deux\\nlignes.bin : illisible (Erreur d'E/S)\n"
              u"trois.bin : absent\n"
              u"quatre.bin : annulé\n"
              u"Correspondent : 1 · Ne correspondent pas : 0 · Absents : 1 · Illisibles : 1 · "
              u"Annulés : 1\n");
}

TEST(ListTexts, EachProblemOfAListHasItsSentence) {
    using Kind = ListProblem::Kind;
    // A default problem means there is nothing to say, hence the empty text.
    EXPECT_EQ(words::ListProblemText({}), u"");
    // The second field is the number of the offending line, used by this kind.
    EXPECT_EQ(words::ListProblemText({Kind::Broken, 12, 0, {}}),
              u"Ce fichier commence comme une liste de checksums, mais sa ligne 12 n'est pas une "
              u"ligne de liste : il n'est pas vérifié comme une liste.");
    // The third field is the size limit in bytes: 256 << 20 is 268435456, which the sentence gives
    // back as 256 Mio.
    EXPECT_EQ(words::ListProblemText({Kind::TooLarge, 0, std::uint64_t{256} << 20, {}}),
              u"Ce fichier est une liste de checksums trop grande pour être lue (plus de 256 Mio) "
              u": il n'est pas vérifié comme une liste.");
    EXPECT_EQ(words::ListProblemText({Kind::Unreadable, 0, 0, {}}),
              u"Cette liste de checksums n'a pas pu être lue jusqu'au bout : elle n'est pas "
              u"vérifiée.");
    // This kind has no sentence of its own: the text carried by the problem is returned unchanged.
    EXPECT_EQ(words::ListProblemText({Kind::NotChecked, 0, 0, u"Ressource indisponible"}),
              u"Ressource indisponible");
}
