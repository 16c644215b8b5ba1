/*
 * Checks the French sentence, date and tone derived from the outcome of verifying a signature.
 * Outcomes are built by hand, with no key or signature read, mostly by one helper that fills in
 * the same signer and date and leaves the verdict to the caller. Each test then changes just the
 * fields its sentence depends on. Dates are seconds since 1970, counted from one fixed noon so
 * that the expected days can be worked out by adding days or hours.
 */
#include "behaviour/signature_texts.hpp"

#include <gtest/gtest.h>

namespace {

using behaviour::SignatureText;
using behaviour::SignedThing;
using digest::openpgp::SignatureOutcome;
using digest::openpgp::SignatureVerdict;
using digest::openpgp::Unsupported;

constexpr std::int64_t k9November2026 = 1794225600; // 12:00 UTC

// Fills in the signer and the signing date whatever the verdict, so a row also shows which of
// these details its sentence leaves out. Expiry and revocation dates are not set here: the caller
// adds them where the verdict needs one.
SignatureOutcome Debian(SignatureVerdict verdict) {
    SignatureOutcome outcome;
    outcome.verdict = verdict;
    outcome.name = "Debian CD signing key";
    outcome.email = "debian-cd@lists.debian.org";
    outcome.fingerprint = "DF9B9C49EAA9298432589D76DA87E80D6294BE9B";
    outcome.package = "debian-keyring";
    outcome.signedAt = k9November2026;
    return outcome;
}

TEST(SignatureTexts, EachOutcomeItsSentence) {
    // The 40 digits of the fingerprint are shown in ten groups of four. The sentences that name
    // the signer share this text, except the one for a key without a package.
    const std::u16string key = u"Debian CD signing key <debian-cd@lists.debian.org>, clé DF9B "
                               u"9C49 EAA9 2984 3258 9D76 DA87 E80D 6294 BE9B (paquet debian-keyring)";
    auto expired = Debian(SignatureVerdict::ExpiredKey);
    // Eight days before the 9th is 1 November, which also tests "1er" for the first of a month.
    expired.expiredAt = k9November2026 - 8 * 86400;
    auto expiredSignature = Debian(SignatureVerdict::ExpiredSignature);
    expiredSignature.expiredAt = k9November2026 + 86400;
    auto revoked = Debian(SignatureVerdict::Revoked);
    // 22 days after 9 November is 1 December, since November has 30 days.
    revoked.revokedAt = k9November2026 + 22 * 86400;
    SignatureOutcome unknown;
    unknown.verdict = SignatureVerdict::UnknownKey;
    unknown.fingerprint = "10460DAD76165AD81FBC0CE9988021A964E6EA7D";
    SignatureOutcome unknownId;
    unknownId.verdict = SignatureVerdict::UnknownKey;
    // With no fingerprint the sentence falls back on the key id, here the last 16 digits of the
    // fingerprint above, and says "d'identifiant".
    unknownId.keyId = "988021A964E6EA7D";
    SignatureOutcome md5;
    md5.verdict = SignatureVerdict::Unsupported;
    md5.unsupported = Unsupported::Hash;
    // 1 is OpenPGP's number for MD5, which the sentence gives by name.
    md5.hashAlgorithm = 1;
    SignatureOutcome v6;
    v6.verdict = SignatureVerdict::Unsupported;
    v6.unsupported = Unsupported::Format;
    auto lineEnds = Debian(SignatureVerdict::Bad);
    lineEnds.lineEndsLikelyChanged = true;
    auto imported = Debian(SignatureVerdict::Valid);
    // Without a package the key is described as "clé importée" instead.
    imported.package.clear();

    // Bad and tampered outcomes hold a signer and a date, yet their sentences mention neither, so
    // an invalid signature is never shown beside a name. The last row is an outcome left as
    // constructed: it reads as an unreadable signature.
    const std::pair<SignatureOutcome, std::u16string> rows[] = {
        {Debian(SignatureVerdict::Valid), u"Signature valide : " + key + u", signée le 9 novembre 2026"},
        {imported, u"Signature valide : Debian CD signing key <debian-cd@lists.debian.org>, clé "
                   u"DF9B 9C49 EAA9 2984 3258 9D76 DA87 E80D 6294 BE9B (clé importée), signée le "
                   u"9 novembre 2026"},
        {Debian(SignatureVerdict::Bad),
         u"Signature INVALIDE : la liste a été modifiée depuis sa signature"},
        {lineEnds, u"Signature INVALIDE : la liste a été modifiée depuis sa signature (cause "
                   u"probable : ses fins de ligne ont été converties en CR LF)"},
        {Debian(SignatureVerdict::Tampered),
         u"Signature INVALIDE : la liste a été altérée hors de sa partie signée"},
        {unknown, u"Signature non vérifiée : clé inconnue 1046 0DAD 7616 5AD8 1FBC 0CE9 9880 21A9 "
                  u"64E6 EA7D ; importez la clé de l'éditeur après avoir comparé son empreinte "
                  u"avec celle de son site"},
        {unknownId, u"Signature non vérifiée : clé inconnue d'identifiant 9880 21A9 64E6 EA7D ; "
                    u"importez la clé de l'éditeur après avoir comparé son empreinte avec celle "
                    u"de son site"},
        {expired, u"Signature non valable : la clé avait expiré le 1er novembre 2026 quand elle a "
                  u"signé le 9 novembre 2026 : " + key},
        {expiredSignature, u"Signature expirée le 10 novembre 2026 : " + key},
        {revoked, u"Signature non valable : la clé a été révoquée le 1er décembre 2026 : " + key},
        {Debian(SignatureVerdict::WeakHash),
         u"Signature faible (SHA-1, qui ne garantit plus l'authenticité) : " + key},
        {md5, u"Signature non vérifiée : algorithme de hachage refusé (MD5)"},
        {v6, u"Signature non vérifiée : format de signature non pris en charge"},
        {SignatureOutcome{}, u"Signature illisible : le fichier de signature est endommagé ou "
                             u"n'en contient aucune"},
    };
    for (const auto& [outcome, text] : rows)
        EXPECT_EQ(SignatureText(outcome), text);
}

// Without a second argument the sentence speaks of a list, as in the rows above; File changes "la
// liste a été modifiée" to "le fichier a été modifié".
TEST(SignatureTexts, FileSignatureAndTimeZone) {
    EXPECT_EQ(SignatureText(Debian(SignatureVerdict::Bad), SignedThing::File),
              u"Signature INVALIDE : le fichier a été modifié depuis sa signature");
    // 12:00 UTC is already the next day twelve hours and a half east.
    auto late = Debian(SignatureVerdict::Valid);
    // Noon plus 11 h 59 min is 23:59 UTC, still the 9th. An offset of 3600 seconds makes it 00:59
    // on the 10th, so the day shown depends on the offset passed.
    late.signedAt = k9November2026 + 11 * 3600 + 59 * 60;
    EXPECT_NE(SignatureText(late, SignedThing::List, 0).find(u"9 novembre 2026"),
              std::u16string::npos);
    EXPECT_NE(SignatureText(late, SignedThing::List, 3600).find(u"10 novembre 2026"),
              std::u16string::npos);
}

// The years 2000 and 2100 test both century rules: 2000 has a 29 February because 400 divides it,
// while 2100 has none. Counting one there would turn the third date into 30 December.
TEST(SignatureTexts, FrenchDates) {
    EXPECT_EQ(behaviour::FrenchDate(0), u"1er janvier 1970");
    EXPECT_EQ(behaviour::FrenchDate(951782400), u"29 février 2000");
    EXPECT_EQ(behaviour::FrenchDate(4133937600), u"31 décembre 2100");
    EXPECT_EQ(behaviour::FrenchDate(1786838400), u"16 août 2026");
}

// A weak hash gives Unverified rather than Invalid: the signature does not show the list altered,
// but it doesn't prove who signed it either.
TEST(SignatureTexts, Tones) {
    EXPECT_EQ(behaviour::ToneOf(Debian(SignatureVerdict::Valid)), behaviour::SignatureTone::Authentic);
    EXPECT_EQ(behaviour::ToneOf(Debian(SignatureVerdict::Bad)), behaviour::SignatureTone::Invalid);
    EXPECT_EQ(behaviour::ToneOf(Debian(SignatureVerdict::Tampered)), behaviour::SignatureTone::Invalid);
    EXPECT_EQ(behaviour::ToneOf(Debian(SignatureVerdict::WeakHash)),
              behaviour::SignatureTone::Unverified);
}

} // namespace
