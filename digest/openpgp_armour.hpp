#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The ASCII armour of OpenPGP and the clear-signed message framework.
namespace digest::openpgp {

// The CRC-24 of the armour's checksum line.
std::uint32_t Crc24(std::string_view bytes);

// Whether the bytes begin, after blanks, with an armour line ("-----BEGIN PGP").
bool LooksArmoured(std::string_view bytes);

// The binary content of every armour block of the given kind ("SIGNATURE", "PUBLIC KEY BLOCK")
// in the text, one after the other. Nothing when a block is broken: bad base64, no end line, a
// checksum that does not match, too many headers. Text between blocks is ignored.
std::optional<std::string> Dearmour(std::string_view text, std::string_view kind);

// A clear-signed message taken apart. Only the signed part's lines reach text.
struct ClearSigned {
    // The signed text as the file holds it, dash-escapes removed: each line with its own line
    // end (LF or CR LF), the last line without the line end that precedes the signature. It
    // stops before a line that starts with "-" unescaped (then tampered).
    std::string text;
    // The canonical form the signature covers: trailing blanks (spaces and tabs) removed from
    // each line, lines joined by CR LF, no line end after the last.
    std::string canonical;
    // The hash names of the "Hash:" headers, as written ("SHA256"); empty when there are none.
    std::vector<std::string> hashHeaders;
    // The signature's packets (the armour block after the text), decoded.
    std::string signaturePackets;
    // The framing was altered: a line outside the message, a header other than "Hash:", a line
    // starting with "-" that is not dash-escaped (a second message), or a broken signature block.
    // The text is still the signed part, and the signature must then fail.
    bool tampered = false;
};

// Whether the bytes hold a clear-signed message: one of their lines is
// "-----BEGIN PGP SIGNED MESSAGE-----" (text before it makes the message tampered).
bool LooksClearSigned(std::string_view bytes);

// Takes a clear-signed message apart; nothing when it is none (no begin line, no signature
// block at all). A message over kMaxClearSignedBytes gives no text and is tampered.
std::optional<ClearSigned> ReadClearSigned(std::string_view bytes);

} // namespace digest::openpgp
