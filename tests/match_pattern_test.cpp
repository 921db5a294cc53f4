// The wildcard matcher: anchored, `*` any run, `?` one byte.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "names/match_pattern.h"

namespace {

// The matcher as first described: recursion at every star followed by more pattern,
// trying the rest against the text from each offset. Exponential, so only for short
// inputs, as the reference of the results.
bool reference_match(const char* p, const char* t) {
    // One byte of pattern and one of text are used up per round, so both pointers stand at the
    // first unmatched byte.
    for (;; ++p, ++t) {
        if (!*p) return !*t;
        if (*p == '*') {
            // With the text used up, only stars may remain: "**" matches "", "*A" does not.
            if (!*t) {
                while (*p == '*') ++p;
                return !*p;
            }
            if (!p[1]) return true;
            // Stopping before the terminator loses nothing: a rest that matches empty text is all
            // stars, and has already matched at t.
            for (const char* at = t; *at; ++at)
                if (reference_match(p + 1, at)) return true;
            return false;
        }
        // This has to follow the star case, since a star may match nothing. It also keeps `?` from
        // taking the terminator: "A?" fails on "A".
        if (!*t) return false;
        if (*p != '?' && *p != *t) return false;
    }
}

TEST(MatchPattern, Table) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"", "", true},
        {"", "A", false},
        {"*", "", true},
        {"**", "", true},
        {"*A", "", false},
        {"?", "", false},
        {"?", "A", true},
        {"?", "AB", false},
        {"A", "A", true},
        {"A", "a", false},
        {"A", "AB", false},
        {"AB", "A", false},
        {"TE*", "TE", true},
        {"TE*", "TEMP", true},
        {"TE*", "ATEM", false},
        {"*TE*", "ATEM", true},
        {"*TE*", "TOOLS", false},
        {"A?", "A", false},
        {"A?", "AB", true},
        {"A*", "A", true},
        {"*.*", "A.B", true},
        {"*.*", "AB", false},
        {"A*B*C", "AXBYC", true},
        {"A*B*C", "AXBYCX", false},
        {"*AB", "AAB", true},
        {"*AB", "ABAB", true},
        {"*A?B", "AAXB", true},
        {"*", "*", true},
        {"\\", "\\", true},
        {"?*?", "AB", true},
        {"?*?", "A", false},
        {"*?", "", false},
        {"*a*a*b", "aaab", true},
        {"\x81*",
         "\x81"
         "ber",
         true},
        {"\x9A*",
         "\x81"
         "ber",
         false},
    };
    for (const auto& c : cases) {
        // The reference runs through the same table, so the random test below compares against a
        // matcher held to these results too.
        EXPECT_EQ(match_pattern(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
        EXPECT_EQ(reference_match(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
    }
}

TEST(MatchPattern, AgreesWithTheRecursiveMatcherOnRandomInputs) {
    // The fixed seed repeats the same inputs on each run, so a failure can be reproduced.
    std::mt19937 random(1995);
    const char pattern_bytes[] = "ab*?";
    // Stars and question marks in the text must count as plain bytes. The index modulo 4 leaves
    // out the array's terminator.
    const char text_bytes[] = "ab*?";
    for (int i = 0; i < 200000; ++i) {
        std::string pattern, text;
        for (int n = random() % 8; n > 0; --n) pattern += pattern_bytes[random() % 4];
        for (int n = random() % 10; n > 0; --n) text += text_bytes[random() % 4];
        ASSERT_EQ(match_pattern(pattern, text), reference_match(pattern.c_str(), text.c_str()))
            << '"' << pattern << "\" / \"" << text << '"';
    }
}

TEST(MatchPattern, ManyStarsAgainstALongTextFinishQuickly) {
    // Backtracking at every star would try a number of splits exponential in the stars.
    std::string pattern;
    for (int i = 0; i < 40; ++i) pattern += "*A";
    pattern += "*B";
    std::string text(255, 'A');
    EXPECT_FALSE(match_pattern(pattern, text));
    // Each of the 40 "*A" can take one A, the last star the other 215, and B the end.
    EXPECT_TRUE(match_pattern(pattern, text + "B"));
}

TEST(MatchPattern, ZeroBytesAreOrdinary) {
    using namespace std::string_literals;
    // The s suffix keeps the full length; a plain literal would end at the zero byte. The
    // reference stops there too, so it is not used here.
    EXPECT_TRUE(match_pattern("A\0B"s, "A\0B"s));
    EXPECT_TRUE(match_pattern("A?B"s, "A\0B"s));
    // A matcher that ended the pattern at its zero byte would see "A" against "A" and wrongly
    // succeed.
    EXPECT_FALSE(match_pattern("A\0B"s, "A"s));
}

}  // namespace
