// What reaches the log when a message quotes the bytes of a damaged file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
}
void sink(eng::LogLevel, const std::string& m) {
    lines().push_back(m);
}

std::string logged(const std::string& msg) {
    lines().clear();
    eng::setLogSink(sink);
    eng::logError(msg);
    eng::setLogSink(nullptr);
    return lines().empty() ? std::string("<nothing>") : lines().back();
}

struct Case {
    const char* name;
    std::string in;
    std::string out;
};

class LogText : public ::testing::TestWithParam<Case> {};

TEST_P(LogText, IsOneReadableLine) {
    EXPECT_EQ(logged(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, LogText,
    ::testing::Values(
        Case{"PlainTextIsUntouched", "map.tmx: layer 'ground' is empty", "map.tmx: layer 'ground' is empty"},
        Case{"AccentedNamesStay", "hero \xE1\xBA\xA1 D\xC6\xB0\xC6\xA1ng Qu\xC3\xA1 \xF0\x9F\x99\x82",
             "hero \xE1\xBA\xA1 D\xC6\xB0\xC6\xA1ng Qu\xC3\xA1 \xF0\x9F\x99\x82"},
        Case{"TerminalEscapesAreShownNotSent", "got '\x1b[2J\x07'", "got '\\x1b[2J\\x07'"},
        Case{"LineBreaksStayOnOneLine", "a\nb\r\tc", "a\\nb\\r\\tc"},
        Case{"NulBytesDoNotEndTheMessage", std::string("got '\0x'", 8), "got '\\x00x'"},
        Case{"StrayBytesAreEscaped", "got '\xff\xfe\x80'", "got '\\xff\\xfe\\x80'"},
        Case{"CutShortSequencesAreEscaped", "end \xE1\xBA", "end \\xe1\\xba"},
        Case{"OverlongFormsAreEscaped", "slash \xC0\xAF", "slash \\xc0\\xaf"},
        Case{"SurrogatesAreEscaped", "half \xED\xA0\x80", "half \\xed\\xa0\\x80"},
        Case{"AHugeLineIsCut", std::string(5000, 'x'), std::string(2000, 'x') + "... (3000 more bytes)"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
