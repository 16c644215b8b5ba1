// The OpenPGP reader on hostile bytes: armour, clear-signed messages, signature files and key
// files. The first byte chooses which; the rest is the input. Signatures are checked against
// the test keys, so that mutated real signatures reach the verification itself.
#include "digest/openpgp_armour.hpp"
#include "digest/openpgp_store.hpp"
#include "digest/openpgp_verify.hpp"
#include "fuzz_check.hpp"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

using namespace digest::openpgp;

namespace {

std::string Fixture(const char* name) {
    std::ifstream in(std::string(EMPREINTE_OPENPGP_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

const Keyring& Keys() {
    static const Keyring keyring = [] {
        Keyring keys;
        for (const char* name : {"subkey.pgp", "rsa2048.pgp", "ed25519.pgp", "p256.pgp", "dsa.pgp",
                                 "expired.pgp", "revoked.pgp"})
            keys.Add(ReadKeys(Fixture(name), false), "");
        return keys;
    }();
    return keyring;
}

const std::string& SignedList() {
    static const std::string list = Fixture("SHA256SUMS");
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0: {
        for (const char* kind : {"SIGNATURE", "PUBLIC KEY BLOCK"}) {
            const auto decoded = Dearmour(input, kind);
            // Base64 shrinks what it encodes.
            FUZZ_CHECK(!decoded || decoded->size() <= input.size());
        }
        break;
    }
    case 1: {
        const auto result = VerifyClearSigned(input, Keys(), 1800000000);
        FUZZ_CHECK(result.has_value() <= LooksClearSigned(input));
        if (result) {
            // Only the signed part's bytes come back, never more than the input holds.
            FUZZ_CHECK(result->text.size() <= input.size());
        }
        break;
    }
    case 2: {
        // The same outcome whether the data comes whole or in two pieces.
        const auto whole = VerifyDetached(input, SignedList(), Keys(), 1800000000);
        SignatureVerifier pieces(input, Keys());
        const std::string_view list = SignedList();
        const std::size_t cut = input.size() % (list.size() + 1);
        pieces.Update(list.substr(0, cut));
        pieces.Update(list.substr(cut));
        const auto split = pieces.Finish(1800000000);
        FUZZ_CHECK(whole.verdict == split.verdict);
        FUZZ_CHECK(whole.fingerprint == split.fingerprint);
        FUZZ_CHECK(whole.verdict != SignatureVerdict::Valid || whole.fingerprint.size() == 40);
        break;
    }
    default: {
        const auto reading = ReadKeyBytes(input);
        FUZZ_CHECK(reading.keys.empty() == (reading.problem != KeyFileProblem::None));
        for (const auto& key : reading.keys)
            FUZZ_CHECK(key.fingerprint.size() == 40);
        break;
    }
    }
    return 0;
}
