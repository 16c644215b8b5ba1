#pragma once

#include "digest/digest_error.hpp"
#include "digest/openpgp_keyring.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The keys the user chose to trust, kept in the user's data folder, and the whole set of
// trusted keys (the system's and the user's). A key found beside a list or inside what is
// verified is never added by itself: only an import the user asked for adds one.
namespace digest::openpgp {

// The folder of the program's data: $XDG_DATA_HOME/empreinte (default ~/.local/share/empreinte);
// %APPDATA%\empreinte on Windows. Its keys are in its "keys" folder, one file each.
std::u16string DataFolder();

// A key as the user is shown it before and after keeping it.
struct KeyDescription {
    std::string fingerprint; // 40 hexadecimal digits, capitals
    std::string userId;      // the primary user id, UTF-8
    std::string name;
    std::string email;
    std::int64_t created = 0;
    std::string packets; // the key's packets, as they are kept
};

enum class KeyFileProblem {
    None,
    Unreadable,  // neither armoured nor binary OpenPGP, or broken
    NoKey,       // no public key in it at all
    Unsupported, // only keys of another version (5, 6, 3), or whose algorithm is refused
    NotBound,    // no user id signed by the key itself
};

struct KeyFileReading {
    KeyFileProblem problem = KeyFileProblem::None;
    std::vector<KeyDescription> keys; // when problem is None
};

// The keys of a key file (armoured or binary), read but not kept. Raises FileOpenError or
// FileReadError when the file cannot be read.
KeyFileReading ReadKeyFile(const std::u16string& path);
// The same, of bytes already read.
KeyFileReading ReadKeyBytes(std::string_view bytes);

// The store could not be written or changed.
class KeyStoreError : public FileError {
  public:
    KeyStoreError(const std::u16string& path, int errorNumber);
};

// Keeps the key in the store (replacing the same fingerprint's). Raises KeyStoreError.
// Keeping or removing a key makes SharedTrustedKeys read them again.
void KeepKey(const KeyDescription& key);
// The kept keys, by fingerprint.
std::vector<KeyDescription> KeptKeys();
// Removes a kept key; false when there was none of that fingerprint. Raises KeyStoreError.
bool RemoveKey(const std::string& fingerprint);

// Every trusted key: the system's keyrings and the user's kept keys.
Keyring TrustedKeys();

// TrustedKeys read once, by the first reading of a signed list (never the window's thread: the
// distributions' keyrings take a while), then shared by every later one.
std::shared_ptr<const Keyring> SharedTrustedKeys();
// The next SharedTrustedKeys reads them again: a key was kept or removed.
void ForgetSharedTrustedKeys();

} // namespace digest::openpgp
