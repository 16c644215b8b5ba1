#pragma once

#include "digest/openpgp_store.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the windows say of the keys the user trusts: the trusted keys' window, the import's and
// the removal's questions. "&" marks the access key, as both toolkits read it.
namespace behaviour::key_texts {

inline constexpr std::u16string_view kKeysTitle = u"Clés de confiance";
inline constexpr std::u16string_view kKeysButton = u"&Clés de confiance…";
inline constexpr std::u16string_view kImportKey = u"&Importer une clé…";
inline constexpr std::u16string_view kRemoveKey = u"&Retirer la clé";
inline constexpr std::u16string_view kClose = u"&Fermer";
// The list of kept keys: its name for assistive tools.
inline constexpr std::u16string_view kKeysListName = u"Clés importées";

// The question box's buttons; "Non" is its default and Escape's answer.
inline constexpr std::u16string_view kYes = u"&Oui";
inline constexpr std::u16string_view kNo = u"&Non";
inline constexpr std::u16string_view kImportTitle = u"Importer une clé";
inline constexpr std::u16string_view kRemoveTitle = u"Retirer une clé";

// The open-file dialog's filters: key files (their name, and their patterns: "*.asc"…), and any
// file.
inline constexpr std::u16string_view kKeyFilesFilter = u"Clés OpenPGP";
inline constexpr std::u16string_view kAnyFileFilter = u"Tous les fichiers";
std::vector<std::u16string> KeyFilePatterns();

// Above the kept keys: "Clés importées :", or that there are none.
std::u16string KeysCaption(std::size_t keptKeys);

// Asked before keys read from a file are kept: each key by its name and whole fingerprint, those
// kept already said so (keeping one again takes its new expiry or identities).
std::u16string ImportQuestion(const std::vector<digest::openpgp::KeyDescription>& keys,
                              const std::vector<bool>& keptAlready);

// Asked before a kept key is removed.
std::u16string RemoveQuestion(const digest::openpgp::KeyDescription& key);

// The line under the kept keys: the distributions' keyrings are trusted too, where installed.
// Empty where the system has none (Windows).
std::u16string SystemKeyringsText(std::span<const std::string> packages);

} // namespace behaviour::key_texts
