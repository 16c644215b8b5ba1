#pragma once

#include "digest/openpgp_key.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The keys a signature may be trusted from, each with where it came from.
namespace digest::openpgp {

class Keyring {
  public:
    struct Entry {
        KeyBlock block;
        // The distribution's package that installed the key ("debian-keyring"); empty for a
        // key the user imported.
        std::string package;
    };
    // A key of an entry that a signature names as its issuer.
    struct Match {
        const Entry* entry = nullptr;
        int subkey = -1; // -1: the primary key
    };

    void Add(std::vector<KeyBlock> blocks, const std::string& package);
    // The keys whose key id (or fingerprint, when the signature gives it) is the issuer's.
    std::vector<Match> Find(const Signature& signature) const;
    std::size_t size() const { return entries_.size(); }
    const std::vector<Entry>& entries() const { return entries_; }

  private:
    std::vector<Entry> entries_;
    // key id: (entry, subkey) pairs
    std::unordered_multimap<std::uint64_t, std::pair<std::size_t, int>> byKeyId_;
};

// A system keyring: a file and the package that installs it.
struct SystemKeyringFile {
    std::u16string path;
    std::string package;
    std::u16string revokedList; // fingerprints to leave out, one a line; empty when none
};

// The distributions' keyrings this reader trusts where they are installed: the Debian CD
// signing keys (debian-keyring's role keys) and Arch Linux's keys.
const std::vector<SystemKeyringFile>& SystemKeyringFiles();

// The keys of those files that exist; a missing or unreadable file adds none.
void AddSystemKeys(Keyring& keyring, const std::vector<SystemKeyringFile>& files);

} // namespace digest::openpgp
