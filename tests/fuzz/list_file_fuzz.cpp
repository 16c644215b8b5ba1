// The list and sidecar file reader: a file holding the bytes reads as the bytes parsed at once,
// and what a sidecar or a list yields is what its entries say.
#include "digest/checksum_files.hpp"
#include "digest/file_exists.hpp"
#include "digest/list_opening.hpp"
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

    // The sidecar of a.bin: a checksum one of its entries for the file gives; the one they all
    // give when they agree.
    const std::u16string file = digest::PathText(folder + "/a.bin");
    const auto sidecar = digest::SidecarChecksum(file);
    bool agreed = true, given = false;
    std::optional<std::u16string> first;
    if (read) {
        for (const auto& entry : *read) {
            if (!entry.name.empty() && digest::EntryPath(file, entry.name) != file)
                continue;
            const std::u16string checksum = digest::Utf8ToUtf16(entry.checksum);
            if (!first)
                first = checksum;
            agreed = agreed && digest::SameTextNoCase(*first, checksum);
            given = given || (sidecar && digest::SameTextNoCase(*sidecar, checksum));
        }
    }
    if (sidecar)
        FUZZ_CHECK(given);
    if (first && agreed)
        FUZZ_CHECK(sidecar && digest::SameTextNoCase(*sidecar, *first));

    // As a file named from outside: a list of one entry brings that entry, its file and its
    // checksum as the list gives them; every entry of a whole list is one of the list's.
    const digest::OutsideFileUse use = digest::UseOfOutsideFile(listPath);
    using Kind = digest::OutsideFileUse::Kind;
    if (use.kind == Kind::OneEntry)
        FUZZ_CHECK(use.list.entries.size() == 1);
    if (use.kind == Kind::OneEntry || use.kind == Kind::WholeList) {
        FUZZ_CHECK(read && use.list.entries.size() <= read->size());
        for (const digest::ListEntry& listed : use.list.entries) {
            bool named = false;
            for (const auto& entry : *read)
                named = named || digest::Utf8ToUtf16(entry.checksum) == listed.checksum;
            FUZZ_CHECK(named);
        }
    }
    return 0;
}
