#pragma once

#include "digest/checksum_list.hpp"
#include "digest/openpgp_keyring.hpp"
#include "digest/openpgp_verify.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace digest {

// The signature of a checksum list, verified in the same read as the list: a clear-signed
// list's own, or else a detached one beside it (openpgp::SignatureBeside). It is given the
// list's bytes as its parser takes them; nothing is verified, and no key is read, for a file
// that turns out no list.
class ListSignature {
  public:
    explicit ListSignature(std::u16string listPath);
    ~ListSignature();
    ListSignature(const ListSignature&) = delete;
    ListSignature& operator=(const ListSignature&) = delete;

    // The next bytes of the list, after the parser has been fed them.
    void Take(std::string_view bytes, const ChecksumListParser& parser);

    struct Verified {
        openpgp::SignatureOutcome outcome;
        // A clear-signed list: exactly its signed text, the only text that may give entries.
        std::optional<std::string> signedText;
    };
    // After the last bytes, of a text the parser found a list: its signature's outcome, or
    // nothing when it has none.
    std::optional<Verified> Finish(const ChecksumListParser& parser);

  private:
    void StartDetached();

    const std::u16string listPath_;
    std::string held_; // the bytes taken before the text was judged, or the clear-signed message
    bool judged_ = false, clearSigned_ = false, tooLarge_ = false;
    std::shared_ptr<const openpgp::Keyring> keys_;
    std::optional<openpgp::SignatureVerifier> detached_;
    bool unreadableSignature_ = false;
};

} // namespace digest
