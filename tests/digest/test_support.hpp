#pragma once

#include "digest/algorithm.hpp"
#include "support/temp_folder.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace testing_support {

using TempDir = TempFolder;

std::u16string U16(const std::string& utf8);
// Bytes that look random, the same for the same seed.
std::string RandomBytes(std::size_t size, unsigned seed = 1321);
std::string U8(const std::u16string& utf16);

// The test suite of RFC 1321: messages and their digests.
inline const std::pair<std::string, std::string> kRfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
     "0",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// The digest of the file's bytes by an independent oracle: the system's md5sum, or on Windows
// libgcrypt's MD5.
std::string Md5sumOf(const std::filesystem::path& file);

// The same by the system's tool of that algorithm (sha256sum and the like), or on Windows by
// libgcrypt.
std::string ToolDigestOf(const std::filesystem::path& file, digest::Algorithm algorithm);

// The path as the digest core takes it: UTF-16 straight from the system's name.
std::u16string PathOf(const std::filesystem::path& path);

#ifndef _WIN32
// A Unix socket bound at path; the caller closes the descriptor.
int BindSocket(const std::filesystem::path& path);

// Runs body in a forked child and returns what it returned, or nothing when the child had not
// ended within limit (it is killed then): a call that waits for ever fails the test instead
// of hanging it. asNobody: the child first drops root's rights to those of "nobody", so that
// refusals of access are met.
std::optional<std::string> InChild(const std::function<std::string()>& body, bool asNobody,
                                   std::chrono::seconds limit = std::chrono::seconds(60));
#endif

} // namespace testing_support
