/*
 * Reads a key file, keeps its keys one after another, and turns success or failure into the text
 * and exit code that main prints and returns.
 */
#include "app/command_line.hpp"

#include "behaviour/signature_texts.hpp"
#include "digest/digest_error.hpp"
#include "digest/openpgp_store.hpp"
#include "digest/utf.hpp"

KeyImportAnswer ImportKeyFile(const std::u16string& path) {
    namespace pgp = digest::openpgp;
    const auto line = [](const std::u16string& text) { return digest::MessageUtf8(text) + "\n"; };
    try {
        const pgp::KeyFileReading reading = pgp::ReadKeyFile(path);
        if (reading.problem != pgp::KeyFileProblem::None)
            return {line(behaviour::KeyFileProblemText(reading.problem)), 1};
        std::string text;
        for (const pgp::KeyDescription& key : reading.keys) {
            pgp::KeepKey(key);
            text += line(u"Clé conservée : " + behaviour::KeyText(key));
        }
        // Reached only when every key was kept; an error thrown midway replaces the lines gathered
        // so far with its own message and code 1.
        return {text, 0};
    } catch (const digest::Error& error) {
        return {line(error.message()), 1};
    }
}
