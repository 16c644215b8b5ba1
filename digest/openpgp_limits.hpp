#pragma once

#include <cstddef>

// Bounds on what the OpenPGP reader accepts: far above any real key or signature, low enough
// that a hostile file costs little memory and time.
namespace digest::openpgp {

inline constexpr std::size_t kMaxKeyFileBytes = 32u << 20;      // a distribution's keyring
inline constexpr std::size_t kMaxSignatureFileBytes = 1u << 20; // a detached signature
inline constexpr std::size_t kMaxClearSignedBytes = 64u << 20;  // a clear-signed list
inline constexpr std::size_t kMaxPacketBytes = 8u << 20;        // one packet's body
inline constexpr std::size_t kMaxPackets = 200000;              // in one keyring
inline constexpr std::size_t kMaxPartialChunks = 4096;          // of one packet
inline constexpr std::size_t kMaxSubpackets = 512;              // in one area of a signature
inline constexpr std::size_t kMaxSignaturesVerified = 16;       // in one signature file
inline constexpr std::size_t kMaxArmourHeaders = 64;
inline constexpr unsigned kMaxMpiBits = 16384;

} // namespace digest::openpgp
