/*
 * Builds the French captions and sentences the main window shows, around the digest or file they
 * concern. DigestName turns a set of algorithms into words, and With puts those words, or a file
 * or list name, into a sentence's "%s". An empty set reads as MD5 throughout, so a caller without
 * a valid checksum still gets a complete sentence. Nothing is kept between calls: the result
 * depends on the arguments alone.
 */
#include "behaviour/main_texts.hpp"

namespace behaviour::main_texts {

namespace {

// The sentence with its "%s" replaced by the text, which is put in as it is.
std::u16string With(std::u16string sentence, const std::u16string& text) {
    // Only the first "%s" is replaced, and the sentence must hold one: without it find gives npos
    // and replace throws std::out_of_range.
    const auto at = sentence.find(u"%s");
    return sentence.replace(at, 2, text);
}

// The empty set counts as MD5 here as in DigestName, so verdicts and labels agree.
bool IsMd5(digest::AlgorithmSet algorithms) {
    return algorithms.empty() || algorithms == digest::AlgorithmSet(digest::Algorithm::Md5);
}

} // namespace

std::u16string DigestName(digest::AlgorithmSet algorithms) {
    if (algorithms.empty())
        return u"MD5";
    std::u16string name;
    // The separator goes before each name but the first: SHA-512 then BLAKE2b-512 gives "SHA-512
    // ou BLAKE2b-512".
    for (const digest::Algorithm algorithm : algorithms.List())
        name += (name.empty() ? u"" : u" ou ") + digest::AlgorithmName(algorithm);
    return name;
}

std::u16string VerifyTitle(digest::AlgorithmSet algorithms) {
    if (algorithms.size() > 1)
        return u"Vérification de l'empreinte " + DigestName(algorithms);
    return With(u"Vérification de l'empreinte %s d'un fichier", DigestName(algorithms));
}

std::u16string ComputeTitle() {
    return u"Calcul de l'empreinte MD5 d'un fichier";
}

std::u16string VerifyFileLabel(digest::AlgorithmSet algorithms) {
    return With(u"Fichier dont l'empreinte %s est à vérifier", DigestName(algorithms));
}

std::u16string ComputeFileLabel() {
    return u"Fichier dont l'empreinte MD5 est à calculer";
}

std::u16string ChecksumLabel(digest::AlgorithmSet algorithms) {
    return With(u"Entrez le checksum %s du fichier d'origine", DigestName(algorithms));
}

std::u16string DigestLabel(digest::AlgorithmSet algorithms) {
    return With(u"Empreinte %s du fichier", DigestName(algorithms));
}

std::u16string UpcaseLabel(digest::AlgorithmSet algorithms) {
    return With(u"Afficher l'empreinte %s en majuscule", DigestName(algorithms));
}

std::u16string ProgressTitle(digest::AlgorithmSet algorithms) {
    // "et" and the plural, since both digests are computed, where DigestName's "ou" says the
    // checksum is one of them. Only the first and last names are used, so a third algorithm would
    // go unnamed.
    if (algorithms.size() > 1) {
        const auto list = algorithms.List();
        return u"Calcul des empreintes " + digest::AlgorithmName(list.front()) + u" et " +
               digest::AlgorithmName(list.back());
    }
    return u"Calcul de l'empreinte " + DigestName(algorithms);
}

std::u16string MatchSentence(const std::u16string& shortName, digest::Algorithm algorithm) {
    if (algorithm == digest::Algorithm::Md5)
        return With(u"L'empreinte du fichier %s, correspond bien au CheckSum entré.", shortName);
    // The inner call fills the first "%s" with the algorithm, the outer one the second with the
    // file name. The file name goes in last, so a "%s" inside it is never taken for a placeholder.
    return With(With(u"L'empreinte %s du fichier %s, correspond bien au CheckSum entré.",
                     digest::AlgorithmName(algorithm)),
                shortName);
}

std::u16string NoMatchSentence(const std::u16string& shortName, digest::AlgorithmSet tried) {
    if (IsMd5(tried))
        return With(u"L'empreinte du fichier %s, ne correspond pas au CheckSum entré !",
                    shortName);
    if (tried.size() > 1) {
        const auto list = tried.List();
        return With(u"Les empreintes " + digest::AlgorithmName(list.front()) + u" et " +
                        digest::AlgorithmName(list.back()) +
                        u" du fichier %s, ne correspondent pas au CheckSum entré !",
                    shortName);
    }
    // One algorithm other than MD5 is left here, so DigestName gives a single name.
    return With(With(u"L'empreinte %s du fichier %s, ne correspond pas au CheckSum entré !",
                     DigestName(tried)),
                shortName);
}

std::u16string FileGoneText(const std::u16string& path) {
    return With(u"Le fichier \"%s\" n'existe plus : il a été supprimé, renommé ou déplacé, ou "
                u"son disque a été retiré.",
                path);
}

std::u16string ChecksumFoundText(const std::u16string& listName) {
    return u"Checksum lu dans " + listName;
}

std::u16string UnauthenticListText() {
    // Carries no line break of its own: ShowVerdict adds one before appending it to the verdict.
    return u"Attention : ce checksum vient d'une liste non authentique, dont la signature est "
           u"INVALIDE.";
}

std::u16string ChecksumConflictText(const std::u16string& listName) {
    return With(u"%s donne plusieurs checksums différents pour ce fichier : aucun n'est retenu.",
                listName);
}

} // namespace behaviour::main_texts
