/*
 * Writes the French wording shown about OpenPGP keys: the open-file dialog's patterns, a caption,
 * the questions asked before keys are kept or removed, and a line about the system's keyrings.
 * Each function builds its text from its arguments or from KeyFileSuffixes and keeps no state, so
 * the order of calls does not matter. The wording turns on counts, with one form for a single key
 * or package and another for several.
 */
#include "behaviour/key_texts.hpp"

#include "behaviour/key_import.hpp"
#include "behaviour/signature_texts.hpp"

namespace behaviour::key_texts {

namespace {

// Widens byte by byte, which is right for ASCII only: digits and package names pass, while a UTF-8
// "é" would come out as two wrong characters.
std::u16string Ascii(std::string_view text) {
    return {text.begin(), text.end()};
}

} // namespace

// Built from the suffix table itself, so a suffix added there reaches the dialog with no change
// here: ".asc" gives "*.asc".
std::vector<std::u16string> KeyFilePatterns() {
    std::vector<std::u16string> patterns;
    for (const std::u16string_view suffix : KeyFileSuffixes())
        patterns.push_back(u"*" + std::u16string(suffix));
    return patterns;
}

std::u16string KeysCaption(std::size_t keptKeys) {
    return keptKeys == 0 ? u"Aucune clé importée" : u"Clés importées :";
}

std::u16string ImportQuestion(const std::vector<digest::openpgp::KeyDescription>& keys,
                              const std::vector<bool>& keptAlready) {
    std::u16string text = keys.size() == 1 ? std::u16string(u"Faire confiance à cette clé ?")
                                           : u"Faire confiance à ces " +
                                                 Ascii(std::to_string(keys.size())) + u" clés ?";
    text += u"\n";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        text += u"\n" + KeyText(keys[i]);
        // A keptAlready shorter than keys is accepted: a key with no entry there is shown as not
        // yet imported.
        if (i < keptAlready.size() && keptAlready[i])
            text += u" (déjà importée)";
    }
    text += keys.size() == 1
                ? u"\n\nComparez son empreinte avec celle que publie le site de l'éditeur : les "
                  u"listes signées par cette clé seront dites authentiques."
                : u"\n\nComparez leurs empreintes avec celles que publie le site de l'éditeur : "
                  u"les listes signées par ces clés seront dites authentiques.";
    return text;
}

std::u16string RemoveQuestion(const digest::openpgp::KeyDescription& key) {
    return u"Ne plus faire confiance à cette clé ?\n\n" + KeyText(key) +
           u"\n\nLes listes qu'elle signe ne seront plus dites authentiques.";
}

std::u16string SystemKeyringsText(std::span<const std::string> packages) {
    if (packages.empty())
        return {};
    std::u16string names;
    for (std::size_t i = 0; i < packages.size(); ++i) {
        // The last name is joined by "et", those before it by commas: three packages read "a, b et
        // c", two read "a et b".
        if (i > 0)
            names += i + 1 == packages.size() ? u" et " : u", ";
        names += Ascii(packages[i]);
    }
    return packages.size() == 1
               ? u"Les clés du paquet " + names + u" sont aussi de confiance, s'il est installé."
               : u"Les clés des paquets " + names +
                     u" sont aussi de confiance, s'ils sont installés.";
}

} // namespace behaviour::key_texts
