/*
 * Reads a file into memory in blocks of up to 64 KiB, telling a missing file from one that cannot
 * be opened.
 */
#include "digest/openpgp_file.hpp"

#include "digest/digest_error.hpp"
#include "digest/native_file.hpp"
#include "digest/openpgp_packets.hpp"

namespace digest::openpgp {

std::optional<std::string> ReadSmallFile(const std::u16string& path, std::size_t limit) {
    NativeFile file = NativeFile::Open(path);
    if (!file.isOpen()) {
        try {
            NativeFile::OpenForDigest(path); // raises the error with the system's reason
        } catch (const FileOpenError& error) {
            if (IsMissingFileError(error.errorNumber()))
                return std::nullopt;
            throw;
        }
        return std::nullopt;
    }
    std::string bytes;
    unsigned char buffer[65536];
    while (true) {
        const auto got = file.Read(buffer, sizeof buffer);
        if (!got)
            throw FileReadError(path, 0);
        if (*got == 0)
            break;
        // The size never exceeds limit, so the subtraction cannot wrap. With a limit of 100000 and
        // 65536 bytes held, a further read of more than 34464 raises.
        if (*got > limit - bytes.size())
            throw Malformed("file too large");
        bytes.append(reinterpret_cast<const char*>(buffer), *got);
    }
    return bytes;
}

} // namespace digest::openpgp
