/*
 * Holds key blocks with the package they came from and finds the keys that may have issued a
 * signature. Add indexes primary keys and subkeys by key id, and Find narrows the hits by
 * fingerprint when the signature names one. AddSystemKeys fills a keyring from installed files,
 * dropping keys listed as revoked before they are added. Find checks no signature and no expiry;
 * it returns candidates only.
 */
#include "digest/openpgp_keyring.hpp"

#include "digest/digest_error.hpp"
#include "digest/openpgp_file.hpp"
#include "digest/openpgp_limits.hpp"

#include <algorithm>
#include <set>

namespace digest::openpgp {

void Keyring::Add(std::vector<KeyBlock> blocks, const std::string& package) {
    for (KeyBlock& block : blocks) {
        const std::size_t index = entries_.size();
        // The index is the position the block takes at the push_back below, and -1 marks the
        // primary key. A third block with two subkeys is entered as (2, -1), (2, 0) and (2, 1).
        byKeyId_.emplace(block.primary.keyId, std::make_pair(index, -1));
        for (std::size_t i = 0; i < block.subkeys.size(); ++i)
            byKeyId_.emplace(block.subkeys[i].key.keyId, std::make_pair(index, static_cast<int>(i)));
        entries_.push_back({std::move(block), package});
    }
}

std::vector<Keyring::Match> Keyring::Find(const Signature& signature) const {
    std::uint64_t keyId = 0;
    if (signature.issuerFingerprint.size() == 20) {
        for (std::size_t i = 12; i < 20; ++i)
            keyId = (keyId << 8) | static_cast<unsigned char>(signature.issuerFingerprint[i]);
    } else if (signature.issuerKeyId) {
        keyId = *signature.issuerKeyId;
    } else {
        return {};
    }
    std::vector<Match> matches;
    const auto [first, last] = byKeyId_.equal_range(keyId);
    for (auto it = first; it != last; ++it) {
        const Entry& entry = entries_[it->second.first];
        const PublicKey& key = it->second.second < 0
                                   ? entry.block.primary
                                   : entry.block.subkeys[static_cast<std::size_t>(it->second.second)].key;
        // Different keys can share a key id, so the full fingerprint decides whenever the
        // signature has one.
        if (!signature.issuerFingerprint.empty() && key.fingerprint != signature.issuerFingerprint)
            continue;
        matches.push_back({&entry, it->second.second});
    }
    return matches;
}

const std::vector<SystemKeyringFile>& SystemKeyringFiles() {
#ifdef _WIN32
    static const std::vector<SystemKeyringFile> files;
#else
    static const std::vector<SystemKeyringFile> files = {
        {u"/usr/share/keyrings/debian-role-keys.gpg", "debian-keyring", u""},
        {u"/usr/share/keyrings/archlinux.gpg", "archlinux-keyring",
         u"/usr/share/keyrings/archlinux-revoked"},
    };
#endif
    return files;
}

void AddSystemKeys(Keyring& keyring, const std::vector<SystemKeyringFile>& files) {
    for (const SystemKeyringFile& file : files) {
        // Each file stands alone: one that fails is passed over and the rest are still read. A
        // revoked list that exists but cannot be read throws before Add, so none of that file's
        // keys are taken.
        try {
            auto bytes = ReadSmallFile(file.path, kMaxKeyFileBytes);
            if (!bytes)
                continue;
            auto blocks = ReadKeys(*bytes, false);
            std::set<std::string> revoked;
            if (!file.revokedList.empty()) {
                if (auto list = ReadSmallFile(file.revokedList, 1u << 20)) {
                    std::size_t start = 0;
                    while (start < list->size()) {
                        std::size_t end = list->find('\n', start);
                        if (end == std::string::npos)
                            end = list->size();
                        std::string line = list->substr(start, end - start);
                        // Keeps what precedes the first colon, or the whole line without one. It
                        // must match the capitals of HexFingerprint exactly.
                        line = line.substr(0, line.find(':'));
                        revoked.insert(line);
                        start = end + 1;
                    }
                }
            }
            std::erase_if(blocks, [&](const KeyBlock& block) {
                return revoked.count(HexFingerprint(block.primary.fingerprint)) != 0;
            });
            keyring.Add(std::move(blocks), file.package);
        } catch (const Malformed&) {
        } catch (const Error&) {
        }
    }
}

} // namespace digest::openpgp
