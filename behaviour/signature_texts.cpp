/*
 * Turns the outcome of an OpenPGP verification, a key or a key file's problem into the French text
 * shown to the user. SignatureText picks the sentence by verdict and fills it from the helpers for
 * signer, key, origin and dates, while ToneOf sorts the same verdicts into three tones.
 * LocalSignatureText takes the offset from LocalUtcOffset at the signing time and passes it on to
 * SignatureText. Nothing is kept between calls, but LocalUtcOffset reads the C library's shared
 * time buffers, which ties it to a single thread.
 */
#include "behaviour/signature_texts.hpp"

#include "digest/utf.hpp"

#include <ctime>

namespace behaviour {

namespace {

using digest::openpgp::SignatureOutcome;
using digest::openpgp::SignatureVerdict;
using digest::openpgp::Unsupported;

// Widens byte by byte, which is right for ASCII alone; names and emails, which may hold accents,
// go through Utf8ToUtf16 in Signer.
std::u16string Ascii(std::string_view text) { return {text.begin(), text.end()}; }

// "Name <email>", either part alone when the other is missing.
std::u16string Signer(const std::string& name, const std::string& email) {
    std::u16string text = digest::Utf8ToUtf16(name);
    // The space goes only between two parts. With neither part the text is empty, which
    // SignerAndKey and KeyText test before adding their comma.
    if (!email.empty()) {
        if (!text.empty())
            text += u' ';
        text += u'<' + digest::Utf8ToUtf16(email) + u'>';
    }
    return text;
}

std::u16string Origin(const SignatureOutcome& outcome) {
    if (outcome.package.empty())
        return u"(clé importée)";
    return u"(paquet " + Ascii(outcome.package) + u")";
}

// "Name <email>, clé XXXX … (paquet …)"
std::u16string SignerAndKey(const SignatureOutcome& outcome) {
    std::u16string text = Signer(outcome.name, outcome.email);
    if (!text.empty())
        text += u", ";
    return text + u"clé " + GroupedFingerprint(outcome.fingerprint) + u' ' + Origin(outcome);
}

std::u16string HashName(int hashAlgorithm) {
    switch (hashAlgorithm) {
    case digest::openpgp::kMd5: return u"MD5";
    case digest::openpgp::kRipemd160: return u"RIPEMD-160";
    // An algorithm without a name here is shown by its number, 99 as "n° 99", so the refusal still
    // says what was refused.
    default: return u"n° " + Ascii(std::to_string(hashAlgorithm));
    }
}

} // namespace

SignatureTone ToneOf(const SignatureOutcome& outcome) {
    switch (outcome.verdict) {
    case SignatureVerdict::Valid: return SignatureTone::Authentic;
    case SignatureVerdict::Bad:
    case SignatureVerdict::Tampered: return SignatureTone::Invalid;
    // Expired, revoked, weak, unknown and unreadable all land here, as would a verdict added
    // later: only Valid is drawn as authentic.
    default: return SignatureTone::Unverified;
    }
}

std::u16string GroupedFingerprint(const std::string& hex) {
    std::u16string text;
    for (std::size_t i = 0; i < hex.size(); ++i) {
        // Groups are counted from the left, so a short group comes last: "DF9B9C49EA" gives "DF9B
        // 9C49 EA".
        if (i > 0 && i % 4 == 0)
            text += u' ';
        text += static_cast<char16_t>(hex[i]);
    }
    return text;
}

std::u16string FrenchDate(std::int64_t secondsSince1970) {
    static const char16_t* const months[] = {u"janvier", u"février", u"mars",      u"avril",
                                             u"mai",     u"juin",    u"juillet",   u"août",
                                             u"septembre", u"octobre", u"novembre", u"décembre"};
    // Days to a civil date (proleptic Gregorian calendar), without the C library's time zones.
    std::int64_t days = secondsSince1970 / 86400;
    // Division truncates toward zero, so a time before 1970 that is not a whole day needs one day
    // less: -1 gives 0 days with remainder -1, corrected to day -1, 31 December 1969.
    if (secondsSince1970 % 86400 < 0)
        --days;
    // Moves the origin to 1 March of year 0. Years that begin in March have their leap day last,
    // so one formula gives the month all year round.
    days += 719468;
    // Rounds down for negative days too, which keeps dayOfEra between 0 and 146096 within a cycle
    // of 400 years.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // For 1 January 1970, days is 719468, era 4, dayOfEra 135080, yearOfEra 369 and dayOfYear 306,
    // so shiftedMonth is 10 and day 1. Month 10 counted from March is January, which belongs to
    // the next civil year: 369 + 1600 + 1 = 1970.
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const std::int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    const std::u16string dayText = day == 1 ? u"1er" : Ascii(std::to_string(day));
    return dayText + u' ' + months[month - 1] + u' ' + Ascii(std::to_string(year));
}

std::u16string SignatureText(const SignatureOutcome& outcome, SignedThing thing,
                             std::int64_t utcOffsetSeconds) {
    // The offset is added before the time is cut to a day: 84600 (23:30 on 1 January 1970) with an
    // offset of 3600 becomes 2 January.
    const auto date = [&](std::int64_t time) { return FrenchDate(time + utcOffsetSeconds); };
    const bool list = thing == SignedThing::List;
    switch (outcome.verdict) {
    case SignatureVerdict::Valid:
        return u"Signature valide : " + SignerAndKey(outcome) + u", signée le " +
               date(outcome.signedAt);
    case SignatureVerdict::Bad: {
        std::u16string text = list ? u"Signature INVALIDE : la liste a été modifiée depuis sa signature"
                                   : u"Signature INVALIDE : le fichier a été modifié depuis sa signature";
        if (outcome.lineEndsLikelyChanged)
            text += u" (cause probable : ses fins de ligne ont été converties en CR LF)";
        return text;
    }
    case SignatureVerdict::Tampered:
        return u"Signature INVALIDE : la liste a été altérée hors de sa partie signée";
    case SignatureVerdict::UnknownKey: {
        // The most precise identification at hand is shown: the fingerprint, else the key id, else
        // neither.
        const std::u16string key =
            !outcome.fingerprint.empty() ? u"clé inconnue " + GroupedFingerprint(outcome.fingerprint)
            : !outcome.keyId.empty()     ? u"clé inconnue d'identifiant " + GroupedFingerprint(outcome.keyId)
                                         : u"clé inconnue";
        return u"Signature non vérifiée : " + key +
               u" ; importez la clé de l'éditeur après avoir comparé son empreinte avec celle de "
               u"son site";
    }
    case SignatureVerdict::ExpiredKey:
        return u"Signature non valable : la clé avait expiré le " + date(outcome.expiredAt) +
               u" quand elle a signé le " + date(outcome.signedAt) + u" : " + SignerAndKey(outcome);
    case SignatureVerdict::ExpiredSignature:
        return u"Signature expirée le " + date(outcome.expiredAt) + u" : " + SignerAndKey(outcome);
    case SignatureVerdict::Revoked:
        return u"Signature non valable : la clé a été révoquée le " + date(outcome.revokedAt) +
               u" : " + SignerAndKey(outcome);
    case SignatureVerdict::WeakHash:
        return u"Signature faible (SHA-1, qui ne garantit plus l'authenticité) : " +
               SignerAndKey(outcome);
    case SignatureVerdict::Unsupported:
        switch (outcome.unsupported) {
        case Unsupported::Hash:
            return u"Signature non vérifiée : algorithme de hachage refusé (" +
                   HashName(outcome.hashAlgorithm) + u")";
        case Unsupported::KeyAlgorithm:
            return u"Signature non vérifiée : type ou taille de clé non pris en charge : " +
                   SignerAndKey(outcome);
        case Unsupported::Signature:
            return u"Signature non vérifiée : signature d'un genre non pris en charge";
        default:
            return u"Signature non vérifiée : format de signature non pris en charge";
        }
    case SignatureVerdict::Unreadable:
        break;
    }
    return u"Signature illisible : le fichier de signature est endommagé ou n'en contient aucune";
}

std::int64_t LocalUtcOffset(std::int64_t secondsSince1970) {
    const std::time_t time = static_cast<std::time_t>(secondsSince1970);
    // On the window's thread alone: the C library's own copies are not shared with another.
    const std::tm* localPart = std::localtime(&time);
    if (!localPart)
        return 0;
    // Copied before gmtime is called, since both functions may return the same static buffer.
    const std::tm local = *localPart;
    const std::tm* utcPart = std::gmtime(&time);
    if (!utcPart)
        return 0;
    const std::tm utc = *utcPart;
    std::int64_t days = local.tm_yday - utc.tm_yday;
    // tm_yday restarts at New Year: local 00:30 on 1 January against UTC 23:30 on 31 December
    // gives 0 - 364, replaced by 1. The result is then (24 + 0 - 23) * 60 + 30 - 30 = 60 minutes,
    // or 3600 seconds.
    if (local.tm_year != utc.tm_year)
        days = local.tm_year > utc.tm_year ? 1 : -1;
    return ((days * 24 + local.tm_hour - utc.tm_hour) * 60 + local.tm_min - utc.tm_min) * 60;
}

std::u16string LocalSignatureText(const SignatureOutcome& outcome, SignedThing thing) {
    return SignatureText(outcome, thing, LocalUtcOffset(outcome.signedAt));
}

std::u16string KeyText(const digest::openpgp::KeyDescription& key) {
    std::u16string text = Signer(key.name, key.email);
    if (!text.empty())
        text += u", ";
    return text + u"clé " + GroupedFingerprint(key.fingerprint);
}

std::u16string KeyFileProblemText(digest::openpgp::KeyFileProblem problem) {
    using digest::openpgp::KeyFileProblem;
    switch (problem) {
    // An empty text means there is no problem to show.
    case KeyFileProblem::None: return {};
    case KeyFileProblem::NoKey: return u"Ce fichier ne contient aucune clé publique";
    case KeyFileProblem::Unsupported: return u"Clé d'un format ou d'un type non pris en charge";
    case KeyFileProblem::NotBound: return u"Clé sans identité signée par elle-même";
    case KeyFileProblem::Unreadable: break;
    }
    return u"Ce fichier n'est pas une clé OpenPGP lisible";
}

} // namespace behaviour
