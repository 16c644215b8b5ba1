#pragma once

#include "digest/algorithm.hpp"

#include <string>
#include <string_view>

// The main window's words that name the digest it checks: MD5 in compute mode and for an MD5
// checksum (the window's own texts, unchanged), else the algorithm the checksum is a digest of;
// and the one word its open-file dialog adds.
namespace behaviour::main_texts {

// The open-file dialog's button, in compute mode, that chooses the folder it shows: a list is
// made of its files. "&" marks the access key, as both toolkits read it.
inline constexpr std::u16string_view kChooseThisFolder = u"Choisir ce &dossier";

// "MD5", "SHA-256"; two that one checksum may be: "SHA-512 ou BLAKE2b-512". MD5 for none.
std::u16string DigestName(digest::AlgorithmSet algorithms);

// L_Title: "Vérification de l'empreinte SHA-256 d'un fichier"; for two algorithms the title
// leaves out "d'un fichier", which would not fit the banner.
std::u16string VerifyTitle(digest::AlgorithmSet algorithms);
std::u16string ComputeTitle();
// L_FileName: "Fichier dont l'empreinte SHA-256 est à vérifier", "… MD5 est à calculer".
std::u16string VerifyFileLabel(digest::AlgorithmSet algorithms);
std::u16string ComputeFileLabel();
// L_InputCheckSum: "Entrez le checksum SHA-256 du fichier d'origine".
std::u16string ChecksumLabel(digest::AlgorithmSet algorithms);
// Label3, above the file's digest: "Empreinte SHA-256 du fichier".
std::u16string DigestLabel(digest::AlgorithmSet algorithms);
// CB_Upcase: "Afficher l'empreinte SHA-256 en majuscule".
std::u16string UpcaseLabel(digest::AlgorithmSet algorithms);
// The progress window's title: "Calcul de l'empreinte SHA-256", "Calcul des empreintes SHA-512
// et BLAKE2b-512" for two computed in one read.
std::u16string ProgressTitle(digest::AlgorithmSet algorithms);

// The verdicts, with the file's name part put in as it is. An MD5 verdict is the window's own
// sentence; another names the digest that matched, or every digest tried.
std::u16string MatchSentence(const std::u16string& shortName,
                             digest::Algorithm algorithm = digest::Algorithm::Md5);
std::u16string NoMatchSentence(const std::u16string& shortName,
                               digest::AlgorithmSet tried = digest::Algorithm::Md5);

// The error of a file that is no longer there when the check starts.
std::u16string FileGoneText(const std::u16string& path);

// L_Result, once a checksum came from a list or sidecar beside the file: "Checksum lu dans
// SHA256SUMS".
std::u16string ChecksumFoundText(const std::u16string& listName);
// What the verdict adds when the checksum came from a list whose signature shows it was altered.
std::u16string UnauthenticListText();
// A list that names the file with checksums that disagree: nothing filled.
std::u16string ChecksumConflictText(const std::u16string& listName);

} // namespace behaviour::main_texts
