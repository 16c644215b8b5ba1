// The list and sidecar file reader: a file holding the bytes reads as the bytes parsed at once,
// and what a sidecar or a list yields is what its entries say.
#include "digest/checksum_files.hpp"
#include "digest/file_exists.hpp"
#include "digest/native_path.hpp"
#include "digest/text_rules.hpp"
#include "digest/utf.hpp"
#include "fuzz_check.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string folder;

void Write(const std::string& path, const char* bytes, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes, static_cast<long>(size));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char name[] = "/tmp/fuzz-list-file-XXXXXX";
    if (!mkdtemp(name))
        std::abort();
    folder = name;
    Write(folder + "/a.bin", "a", 1);
    Write(folder + "/b.bin", "b", 1);
    std::atexit([] { std::filesystem::remove_all(folder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = digest::ParseChecksumList(text);

    const std::string list = folder + "/a.bin.md5";
    Write(list, text.data(), text.size());
    const std::u16string listPath = digest::PathText(list);
    // A clear-signed list gives the entries of its verified signed text alone, which a text
    // parsed on its own cannot know.
    const digest::ChecksumListParser probe = [&] {
        digest::ChecksumListParser parser;
        parser.Feed(text);
        return parser;
    }();
    const auto read = digest::ReadChecksumList(listPath);
    if (!probe.clearSigned())
        FUZZ_CHECK(read == parsed);

    // The sidecar of a.bin: one MD5 checksum that every entry for the file agrees with.
    const std::u16string file = digest::PathText(folder + "/a.bin");
    const auto sidecar = digest::SidecarChecksum(file);
    bool agreed = true;
    std::optional<std::u16string> first;
    if (read) {
        for (const auto& entry : *read) {
            if (!entry.name.empty() && digest::EntryPath(file, entry.name) != file)
                continue;
            const std::u16string checksum = digest::Utf8ToUtf16(entry.checksum);
            if (!first)
                first = checksum;
            // Only MD5 checksums are the main window's: any other makes the sidecar none of it.
            agreed = agreed && entry.algorithm == digest::Algorithm::Md5 &&
                     digest::SameTextNoCase(*first, checksum);
        }
    }
    FUZZ_CHECK(sidecar == (agreed ? first : std::nullopt));
    if (sidecar)
        FUZZ_CHECK(digest::IsMd5Text(*sidecar));

    // As a list: a file it names that exists, with that entry's checksum.
    const auto listed = digest::SoleListedFile(listPath);
    if (listed) {
        FUZZ_CHECK(read && read->size() <= digest::kMaxLookedUpEntries);
        FUZZ_CHECK(digest::IsExistingFile(listed->path));
        bool named = false;
        for (const auto& entry : *read)
            named = named || (!entry.name.empty() &&
                              digest::EntryPath(listPath, entry.name) == listed->path &&
                              digest::Utf8ToUtf16(entry.checksum) == listed->checksum);
        FUZZ_CHECK(named);
    }
    return 0;
}
