// file-md5 PATH...: prints, one line per path, the digest text of the file or the error message.
// Exit code 0 when every path was digested, 1 otherwise.
#include "digest/digest_error.hpp"
#include "digest/file_md5.hpp"
#include "digest/utf.hpp"

#include <clocale>
#include <cstdio>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::u16string text;
        try {
            text = digest::FileMd5(digest::Utf8ToUtf16(argv[i]));
        } catch (const digest::Error& error) {
            text = error.message();
            status = 1;
        }
        const auto line = digest::Utf16ToUtf8(text).value_or("?");
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
    return status;
}
