/*
 * Keeps the user's chosen keys as one .pgp file per fingerprint and builds the keyring for
 * verification from them and the system keyrings. Key bytes pass through ReadKeyBytes both on
 * import and on each later read of the store, so a kept file is judged again every time. KeepKey
 * and RemoveKey change the folder, then drop the cached keyring, which SharedTrustedKeys rebuilds
 * on its next call. The mutex guards only that cache, not the files.
 */
#include "digest/openpgp_store.hpp"

#include "digest/openpgp_file.hpp"
#include "digest/openpgp_limits.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

namespace digest::openpgp {

namespace {

namespace fs = std::filesystem;

fs::path KeysFolder() { return fs::path(DataFolder()) / "keys"; }

std::u16string Text(const fs::path& path) { return path.u16string(); }

// Fingerprints become file names here, so this also keeps separators and dots out of the path.
// Lower case is refused, which leaves one spelling, and so one file name, per key.
bool IsFingerprint(const std::string& text) {
    return text.size() == 40 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
           });
}

} // namespace

KeyStoreError::KeyStoreError(const std::u16string& path, int errorNumber)
    : FileError(u"Impossible d'enregistrer la clé dans", path, errorNumber) {}

KeyFileReading ReadKeyBytes(std::string_view bytes) {
    KeyFileReading reading;
    std::vector<KeyBlock> blocks;
    std::size_t skipped = 0;
    try {
        blocks = ReadKeys(bytes, true, &skipped);
    } catch (const Malformed&) {
        reading.problem = KeyFileProblem::Unreadable;
        return reading;
    }
    if (blocks.empty()) {
        reading.problem = skipped ? KeyFileProblem::Unsupported : KeyFileProblem::NoKey;
        return reading;
    }
    bool anyUsable = false;
    for (const KeyBlock& block : blocks) {
        if (!KeyUsable(block.primary.material))
            continue;
        anyUsable = true;
        const EvaluatedKey key = Evaluate(block);
        // An unbound key is dropped without an error as long as another in the file is good; the
        // problem is set only when none is left.
        if (!key.primary.bound)
            continue;
        reading.keys.push_back({HexFingerprint(block.primary.fingerprint), key.userId, key.name,
                                key.email, block.primary.created, block.packets});
    }
    if (reading.keys.empty())
        reading.problem = anyUsable ? KeyFileProblem::NotBound : KeyFileProblem::Unsupported;
    return reading;
}

KeyFileReading ReadKeyFile(const std::u16string& path) {
    std::optional<std::string> bytes;
    try {
        bytes = ReadSmallFile(path, kMaxKeyFileBytes);
    } catch (const Malformed&) {
        return {KeyFileProblem::Unreadable, {}};
    }
    if (!bytes)
        throw FileOpenError(path, 2); // ENOENT, and on Windows ERROR_FILE_NOT_FOUND
    return ReadKeyBytes(*bytes);
}

void KeepKey(const KeyDescription& key) {
    if (!IsFingerprint(key.fingerprint))
        throw KeyStoreError(Text(KeysFolder()), 22);
    const fs::path folder = KeysFolder();
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw KeyStoreError(Text(folder), error.value());
    const fs::path file = folder / (key.fingerprint + ".pgp");
    // Written under another name and then renamed, so a write cut short never leaves a partial
    // .pgp file. KeptKeys passes over the temporary: its extension is .new.
    const fs::path temporary = folder / (key.fingerprint + ".pgp.new");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(key.packets.data(), static_cast<std::streamsize>(key.packets.size()));
        // Closing flushes, so a full disk may show in the stream state only after it.
        out.close();
        if (!out)
            throw KeyStoreError(Text(temporary), 5); // EIO, ERROR_ACCESS_DENIED
    }
    fs::rename(temporary, file, error);
    if (error) {
        fs::remove(temporary, error);
        throw KeyStoreError(Text(file), error.value());
    }
    ForgetSharedTrustedKeys();
}

std::vector<KeyDescription> KeptKeys() {
    std::vector<KeyDescription> keys;
    std::error_code error;
    const fs::path folder = KeysFolder();
    // No folder yet means no kept keys, not a failure.
    if (!fs::is_directory(folder, error))
        return keys;
    for (const auto& item : fs::directory_iterator(folder, error)) {
        const fs::path path = item.path();
        if (path.extension() != ".pgp" || !IsFingerprint(path.stem().string()))
            continue;
        try {
            auto bytes = ReadSmallFile(Text(path), kMaxKeyFileBytes);
            if (!bytes)
                continue;
            auto reading = ReadKeyBytes(*bytes);
            // The key must match the file's name, so a renamed file or a second key inside one
            // adds nothing.
            for (auto& key : reading.keys)
                if (key.fingerprint == path.stem().string())
                    keys.push_back(std::move(key));
        } catch (const std::exception&) {
            // A damaged file in the store trusts nothing.
        }
    }
    // Directory order is unspecified; sorting gives a stable list.
    std::sort(keys.begin(), keys.end(),
              [](const auto& a, const auto& b) { return a.fingerprint < b.fingerprint; });
    return keys;
}

bool RemoveKey(const std::string& fingerprint) {
    if (!IsFingerprint(fingerprint))
        return false;
    std::error_code error;
    const fs::path file = KeysFolder() / (fingerprint + ".pgp");
    const bool removed = fs::remove(file, error);
    if (error)
        throw KeyStoreError(Text(file), error.value());
    ForgetSharedTrustedKeys();
    return removed;
}

Keyring TrustedKeys() {
    Keyring keyring;
    AddSystemKeys(keyring, SystemKeyringFiles());
    for (const KeyDescription& key : KeptKeys()) {
        try {
            auto blocks = ReadKeys(key.packets, false);
            std::erase_if(blocks, [&](const KeyBlock& block) {
                return HexFingerprint(block.primary.fingerprint) != key.fingerprint;
            });
            keyring.Add(std::move(blocks), "");
        } catch (const Malformed&) {
        }
    }
    return keyring;
}

namespace {

std::mutex sharedKeysMutex;
std::shared_ptr<const Keyring> sharedKeys; // guarded by sharedKeysMutex

} // namespace

std::shared_ptr<const Keyring> SharedTrustedKeys() {
    // Held while they are read: a second list read meanwhile waits for them, not reads them too.
    const std::lock_guard lock(sharedKeysMutex);
    // TrustedKeys runs under this lock, so nothing it calls may call ForgetSharedTrustedKeys: the
    // mutex is not recursive. If it throws, sharedKeys stays null and the next call tries again.
    if (!sharedKeys)
        sharedKeys = std::make_shared<const Keyring>(TrustedKeys());
    return sharedKeys;
}

void ForgetSharedTrustedKeys() {
    const std::lock_guard lock(sharedKeysMutex);
    // Holders of the old keyring keep it alive through their own pointer; only later calls see the
    // new one. A load in progress finishes first and is then dropped, so a key changed during it
    // is not missed.
    sharedKeys.reset();
}

} // namespace digest::openpgp
