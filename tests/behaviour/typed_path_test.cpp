// Paths as people paste them into the file field.
#include "behaviour/typed_path.hpp"

#include <gtest/gtest.h>

using behaviour::TypedPath;

namespace {

// A file address's path as the system writes it: on Windows with backslashes.
std::u16string Native(std::u16string path) {
#ifdef _WIN32
    // The path is the function's own copy, so it can be rewritten in place.
    for (char16_t& c : path)
        if (c == u'/')
            c = u'\\';
#endif
    return path;
}

struct Case {
    const char* label;
    std::u16string text, path;
};

// Quotes are removed only when they enclose the whole text and none is left inside; blanks outside
// them then go too, whereas an unquoted plain path keeps its blanks. The quotes come off before
// the address is read, so a quoted address works as well.
TEST(TypedPath, QuotesAndFileAddresses) {
    // Escapes are decoded once: "a%20b%25" gives "a b%", and a percent without two hex digits
    // after it stays as it is. An address that can't be turned into a path comes back unchanged.
    // Outside Windows, a byte that is not valid UTF-8 is kept as a lone surrogate, 0xDC00 plus the
    // byte, so %FF becomes 0xDCFF.
    const Case cases[] = {
        {"a plain path stays as typed", u"/home/x/image.iso", u"/home/x/image.iso"},
        {"blanks around a plain path stay too", u" /home/x/a.iso ", u" /home/x/a.iso "},
        {"in double quotes", u"\"/home/x/image.iso\"", u"/home/x/image.iso"},
        {"quotes with blanks and a line end around", u"  \"/home/x/a b.iso\"\r\n",
         u"/home/x/a b.iso"},
        {"blanks inside the quotes are the name's", u"\" a.iso\"", u" a.iso"},
        {"a quote inside is no quoting", u"\"a\"b.iso\"", u"\"a\"b.iso\""},
        {"one quote alone", u"\"", u"\""},
        {"file address", u"file:///home/x/image.iso", Native(u"/home/x/image.iso")},
        {"percent-escapes", u"file:///home/x/a%20b%25.iso", Native(u"/home/x/a b%.iso")},
        {"escaped UTF-8", u"file:///home/x/%C3%A9t%C3%A9.iso", Native(u"/home/x/\u00e9t\u00e9.iso")},
        {"localhost", u"file://localhost/home/x/a.iso", Native(u"/home/x/a.iso")},
        {"LOCALHOST and FILE", u"FILE://LOCALHOST/home/x/a.iso", Native(u"/home/x/a.iso")},
        {"a line end after it, as the clipboard gives it", u"file:///home/x/a.iso\r\n",
         Native(u"/home/x/a.iso")},
        {"a file address in quotes", u"\"file:///home/x/a.iso\"", Native(u"/home/x/a.iso")},
        {"a lone percent stays", u"file:///home/x/100%.iso", Native(u"/home/x/100%.iso")},
        {"a percent before one digit stays", u"file:///home/x/a%2", Native(u"/home/x/a%2")},
        {"another scheme is no file", u"https://example.org/a.iso", u"https://example.org/a.iso"},
        {"no slash after the host", u"file://image.iso", u"file://image.iso"},
#ifdef _WIN32
        {"Windows' copy as path", u"\"C:\\Users\\x\\T\u00e9l\u00e9chargements\\image.iso\"",
         u"C:\\Users\\x\\T\u00e9l\u00e9chargements\\image.iso"},
        {"a drive's address", u"file:///C:/Users/x/a%20b.iso", u"C:\\Users\\x\\a b.iso"},
        {"a share's address", u"file://server/share/a.iso", u"\\\\server\\share\\a.iso"},
#else
        {"another machine's address is no path here", u"file://server/share/a.iso",
         u"file://server/share/a.iso"},
        {"escaped bytes that are no UTF-8 are the name's bytes", u"file:///tmp/%FF.iso",
         u"/tmp/\xDCFF.iso"},
#endif
    };
    // EXPECT_TRUE doesn't print the two paths, so the label is what tells which row failed; the
    // later rows still run.
    for (const Case& c : cases)
        EXPECT_TRUE(TypedPath(c.text) == c.path) << c.label;
}

} // namespace
