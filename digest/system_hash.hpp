#pragma once

#include "digest/digest_error.hpp"
#include "digest/hash_context.hpp"

namespace digest {

// SHA-1, SHA-2 and BLAKE2b-512 from the system's cryptographic library: libcrypto's EVP
// interface, which takes the processor's SHA instructions where there are any, or on Windows CNG
// (BCrypt), with BLAKE2b-512 from libgcrypt there (CNG has none). Raises Error when the library
// cannot give that algorithm (CNG has no SHA-224).
std::unique_ptr<HashContext> NewSystemHash(Algorithm algorithm);

// The error that says so.
Error UnavailableHash(Algorithm algorithm);

} // namespace digest
