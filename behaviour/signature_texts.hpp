#pragma once

#include "digest/openpgp_store.hpp"
#include "digest/openpgp_verify.hpp"

#include <cstdint>
#include <string>

namespace behaviour {

// What the signature covers, as the sentence names it.
enum class SignedThing { List, File };

// How the line is drawn: its picture and colour.
enum class SignatureTone {
    Authentic,  // valid
    Invalid,    // the data or the message's framing was changed: red
    Unverified, // anything else: no authenticity either way
};

SignatureTone ToneOf(const digest::openpgp::SignatureOutcome& outcome);

// The one-line French sentence of a verification's outcome, read by the user and a screen
// reader. Dates are days of the signer's clock shifted by utcOffsetSeconds (the user's time
// zone at that date).
std::u16string SignatureText(const digest::openpgp::SignatureOutcome& outcome,
                             SignedThing thing = SignedThing::List,
                             std::int64_t utcOffsetSeconds = 0);

// The same, dates in the user's own time zone.
std::u16string LocalSignatureText(const digest::openpgp::SignatureOutcome& outcome,
                                  SignedThing thing = SignedThing::List);
// How far the user's time zone is ahead of UTC at that time, in seconds.
std::int64_t LocalUtcOffset(std::int64_t secondsSince1970);

// A key as it is shown before it is kept and in the list of kept keys:
// "Debian CD signing key <debian-cd@lists.debian.org>, clé DF9B 9C49 … BE9B".
std::u16string KeyText(const digest::openpgp::KeyDescription& key);

// Why a key file gave no key to keep.
std::u16string KeyFileProblemText(digest::openpgp::KeyFileProblem problem);

// A fingerprint or key id in groups of four: "DF9B 9C49 EAA9 …".
std::u16string GroupedFingerprint(const std::string& hex);

// "9 novembre 2026", "1er mai 2027".
std::u16string FrenchDate(std::int64_t secondsSince1970);

} // namespace behaviour
