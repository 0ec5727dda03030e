/*
 * Feeds literal text to the plist parser and checks the value tree it returns, or the reason it
 * gives for refusing. The second half checks the separate reader for braced number lists such as
 * points and rects. Nothing here touches files or shared state, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include "engine/render/Plist.h"

using eng::Plist;
using eng::PlistValue;

namespace {

// Wraps Plist::parse so that callers who don't need the error text can leave it out. err is
// overwritten on success too.
std::optional<PlistValue> parse(const std::string& s, std::string* err = nullptr) {
    std::string e;
    auto v = Plist::parse(s.data(), s.size(), e);
    if (err) *err = e;
    return v;
}

TEST(Plist, ReadsEveryValueType) {
    auto v = parse(R"(<?xml version="1.0"?><plist version="1.0"><dict>
      <key>s</key><string>text</string>
      <key>r</key><real> -1.5 </real>
      <key>i</key><integer>42</integer>
      <key>t</key><true/>
      <key>f</key><false/>
      <key>d</key><data>aGk=</data>
      <key>a</key><array><integer>1</integer><string>two</string></array>
      <key>n</key><dict><key>x</key><real>3</real></dict>
      <key>i</key><integer>43</integer>
    </dict></plist>)");
    ASSERT_TRUE(v);
    ASSERT_TRUE(v->isDict());
    EXPECT_EQ(v->find("s")->text(), "text");
    // The blanks around the number in the text are accepted, unlike the trailing letter in the
    // BadReal case.
    EXPECT_EQ(v->find("r")->number(), -1.5);
    EXPECT_EQ(v->find("i")->number(), 43) << "a repeated key keeps the last value";
    EXPECT_TRUE(v->find("t")->boolean());
    EXPECT_FALSE(v->find("f")->boolean());
    EXPECT_EQ(v->find("d")->type(), PlistValue::Type::Data);
    ASSERT_EQ(v->find("a")->items().size(), 2u);
    EXPECT_EQ(v->find("a")->items()[1].text(), "two");
    EXPECT_EQ(v->find("n")->find("x")->number(), 3);
    EXPECT_EQ(v->find("missing"), nullptr);
}

struct BadCase {
    const char* name;
    const char* text;
    const char* reason;
};

class PlistBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(PlistBad, SaysWhy) {
    std::string err;
    EXPECT_FALSE(parse(GetParam().text, &err));
    EXPECT_NE(err.find(GetParam().reason), std::string::npos) << err;
}

// TwoKeys checks that a key is never taken as the value of the key before it. 1e999 is well-formed
// but too large for a double, so it is refused along with text that is no number. The Unknown case
// expects the message to start with the key, a, to show where in the file the fault lies.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlistBad,
    ::testing::Values(
        BadCase{"Empty", "", "malformed XML"},
        BadCase{"Unclosed", "<plist><dict><key>a</key>", "malformed XML"},
        BadCase{"NoRoot", "<dict/>", "no <plist> root"}, BadCase{"EmptyPlist", "<plist></plist>", "empty"},
        BadCase{"ValueWithoutKey", "<plist><dict><real>1</real></dict></plist>",
                "where a <key> was expected"},
        BadCase{"KeyWithoutValue", "<plist><dict><key>a</key></dict></plist>", "key \"a\" has no value"},
        BadCase{"TwoKeys", "<plist><dict><key>a</key><key>b</key><real>1</real></dict></plist>", "no value"},
        BadCase{"BadReal", "<plist><real>1.5x</real></plist>", "not a finite number"},
        BadCase{"Infinite", "<plist><real>1e999</real></plist>", "not a finite number"},
        BadCase{"EmptyInteger", "<plist><integer/></plist>", "not a finite number"},
        BadCase{"Unknown", "<plist><dict><key>a</key><thing/></dict></plist>", "a: unknown element <thing>"}),
    [](const auto& info) { return std::string(info.param.name); });

// The text is well-formed, with 5000 arrays opened and closed, so depth is the only ground for
// refusing it. A reader that recursed once per level without a limit could run out of stack.
TEST(Plist, DeepNestingIsRefusedNotOverflowed) {
    std::string s = "<plist>";
    for (int i = 0; i < 5000; ++i) s += "<array>";
    for (int i = 0; i < 5000; ++i) s += "</array>";
    s += "</plist>";
    std::string err;
    EXPECT_FALSE(parse(s, &err));
    EXPECT_NE(err.find("nested too deeply"), std::string::npos) << err;
}

struct NumbersCase {
    const char* name;
    const char* text;
    // How many numbers to read; at most 4, the size of the test's output array.
    int n;
    bool ok;
    std::vector<float> values;
};

class PlistNumbers : public ::testing::TestWithParam<NumbersCase> {};

TEST_P(PlistNumbers, ReadsBracedLists) {
    const NumbersCase& c = GetParam();
    float out[4] = {0, 0, 0, 0};
    ASSERT_EQ(Plist::parseNumbers(c.text, out, c.n), c.ok);
    // After a failure the contents of out are not checked, so callers can't count on them.
    if (!c.ok) return;
    for (int i = 0; i < c.n; ++i) EXPECT_FLOAT_EQ(out[i], c.values[static_cast<size_t>(i)]);
}

// Rect shows that nested braces are flattened into one list in reading order. TooFew holds three
// numbers where four are wanted, and LoneSign makes sure that a sign without digits is not read as
// zero.
INSTANTIATE_TEST_SUITE_P(Cases, PlistNumbers,
                         ::testing::Values(NumbersCase{"Point", "{3,-4.5}", 2, true, {3, -4.5f}},
                                           NumbersCase{"Rect", "{{1,2},{30,40}}", 4, true, {1, 2, 30, 40}},
                                           NumbersCase{"TooFew", "{1,2},{3}", 4, false, {}},
                                           NumbersCase{"Nothing", "", 2, false, {}},
                                           NumbersCase{"LoneSign", "{-,+}", 2, false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
