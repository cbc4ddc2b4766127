/*
 * Checks that CodePageNumber maps encoding names to Windows code page numbers in any letter case,
 * with CP and WINDOWS- prefixes accepted. It returns nullopt for unknown names, a bare prefix, an
 * out-of-range or non-numeric number, and the empty string.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/win/CodePageNames.h"

namespace {

TEST(CodePageNames, IconvNamesToWindowsCodePages) {
    struct Case {
        const char* name;
        std::optional<unsigned> codePage;
    };
    const Case cases[] = {
        {"GBK", 936u},
        {"gbk", 936u},
        {"CP936", 936u},
        {"WINDOWS-936", 936u},
        {"GB18030", 54936u},
        {"UTF-8", 65001u},
        {"utf8", 65001u},
        {"ISO-8859-1", 28591u},
        {"CP1252", 1252u},
        {"windows-1252", 1252u},
        {"UTF-16LE", 1200u},
        {"BIG5", 950u},
        {"NO-SUCH-ENCODING", std::nullopt},
        {"CP", std::nullopt},
        {"CP99999999", std::nullopt},
        {"CP12x", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CodePageNumber(c.name), c.codePage) << c.name;
}

}  // namespace
