// Folding names read as UTF-8 where they are valid UTF-8 and as code page 850 elsewhere,
// and the same answers from every way the search reads a database.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "database/chain_order_scan.h"
#include "database/db_file.h"
#include "database/dir_finder.h"
#include "database/mehrwegbaum.h"
#include "database/name_matcher.h"
#include "database_support.h"
#include "names/match_pattern.h"
#include "names/name_folding.h"
#include "test_support.h"

using namespace std::string_literals;

namespace {

// UTF-8 letters.
const std::string ue = "\xC3\xBC", UE = "\xC3\x9C", ae = "\xC3\xA4", AE = "\xC3\x84",
                  oe = "\xC3\xB6", OE = "\xC3\x96", I_circ = "\xC3\x8E", e_acute = "\xC3\xA9",
                  sharp_s = "\xC3\x9F", a_acute_upper = "\xC3\x81";

std::string folded(std::string text) {
    fold_name(text);
    return text;
}

TEST(NameFolding, UmlautsFoldInUtf8AndInCodePage850AndNothingElseChanges) {
    struct Case {
        std::string text, folded;
    } cases[] = {
        {"tools-2024_x.Y", "TOOLS-2024_X.Y"},
        // ü ä ö in UTF-8 become Ü Ä Ö; the capitals stay.
        {ue + "ber", UE + "BER"},
        {"b" + ae + "r", "B" + AE + "R"},
        {"k" + oe + "ln", "K" + OE + "LN"},
        {UE + AE + OE, UE + AE + OE},
        // Other UTF-8 letters keep every byte, lead and continuation alike.
        {I_circ + "sland", I_circ + "SLAND"},
        {"caf" + e_acute, "CAF" + e_acute},
        {"stra" + sharp_s + "e", "STRA" + sharp_s + "E"},
        {a_acute_upper, a_acute_upper},
        {"\xE2\x82\xAC"
         "uro",
         "\xE2\x82\xAC"
         "URO"},                                   // € keeps its 0x82 and 0xAC
        {"\xE2\x80\x94", "\xE2\x80\x94"},          // an em dash keeps its 0x94
        {"\xF0\x9F\x98\x81", "\xF0\x9F\x98\x81"},  // an emoji keeps its 0x81
        {"\xE6\x96\x87\xE5\xAD\x97", "\xE6\x96\x87\xE5\xAD\x97"},
        // Not UTF-8: code page 850, byte by byte.
        {"gr\x81n", "GR\x9AN"},
        {"\x84rger", "\x8E"
                     "RGER"},
        {"m\x94we", "M\x99WE"},
        {"\x9A\x8E\x99", "\x9A\x8E\x99"},
        {"caf\x82", "CAF\x82"},
        // A lone byte of a UTF-8 letter is no UTF-8: 0xBC alone is code page 850 (unchanged),
        // 0x84 after a byte that begins no sequence folds.
        {"x\xBC", "X\xBC"},
        {"\xC3", "\xC3"},
        {"\xC3"
         "a\x84",
         "\xC3"
         "A\x8E"},
        // Sequences cut short, overlong or beyond U+10FFFF are no UTF-8 either.
        {"\xE2\x81", "\xE2\x9A"},
        {"\xE2\x81x", "\xE2\x9AX"},
        {"\xE0\x81\x81", "\xE0\x9A\x9A"},
        {"\xC0\x81", "\xC0\x9A"},
        {"\xF5\x84\x84\x84", "\xF5\x8E\x8E\x8E"},
        {"\xED\xA0\x81", "\xED\xA0\x9A"},
        // One name may mix both: each part folds by its own kind.
        {ue + "\x81" + ae + "\x84", UE + "\x9A" + AE + "\x8E"},
        {"\x81" + ue, "\x9A" + UE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folded(c.text), c.folded) << c.text;
        EXPECT_EQ(folded(c.folded), c.folded) << c.folded;
    }
}

TEST(NameFolding, FoldingTwiceChangesNothingAndEachByteFoldsInItsName) {
    std::mt19937 random(8);
    const std::string bytes("aZ\x81\x84\x94\xBC\xA4\xB6\x9C\x80\xBF\xC3\xC2\xE0\xE2\xED\xF0"
                            "\xF4\xF5\x90\x9A\x8E",
                            22);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (std::size_t i = random() % 12; i > 0; --i) text += bytes[random() % bytes.size()];
        const std::string once = folded(text);
        ASSERT_EQ(folded(once), once) << text;
        const auto* raw = reinterpret_cast<const unsigned char*>(text.data());
        for (std::size_t i = 0; i < text.size(); ++i) {
            ASSERT_EQ(fold_at(raw, text.size(), i), static_cast<unsigned char>(once[i])) << text;
            ASSERT_TRUE(may_fold_to(raw[i], static_cast<unsigned char>(once[i]))) << text;
        }
    }
}

// Directories of a drive whose names are UTF-8, code page 850, or ASCII.
const std::vector<std::string> names = {
    ue + "bersicht",
    UE + "BERSICHT",
    "\x81"
    "ber850",
    "\x9A"
    "BER850",
    "b" + ae + "r",
    "B" + AE + "R",
    "B" + I_circ + "R",
    I_circ + "sland",
    AE + "rmel",
    ae + "rmel",
    "\x84"
    "rmel",
    "k" + oe + "ln",
    "K" + OE + "LN",
    "caf" + e_acute,
    "CAF" + e_acute,
    "stra" + sharp_s + "e",
    "men" + ue,
    "tools",
    "TOOLS",
    "m\x94we",
    "\xE2\x80\x94"
    "dash",
    "notiz",
    "Notizen",
    "alte-notiz",
};

struct MatchCase {
    std::string pattern;
    bool exact;
    std::vector<std::string> found;  // in the order of `names` within each chain
};

// Each case as the user types it; the search appends `*` unless exact.
std::vector<MatchCase> match_cases() {
    return {
        // ASCII.
        {"tools", true, {"tools", "TOOLS"}},
        {"NOTIZ", false, {"notiz", "Notizen"}},
        {"*notiz", false, {"notiz", "Notizen", "alte-notiz"}},
        {"*notiz", true, {"notiz", "alte-notiz"}},
        // The three umlauts of UTF-8 in either case find both cases.
        {ue + "ber", false, {ue + "bersicht", UE + "BERSICHT"}},
        {UE + "BER", false, {ue + "bersicht", UE + "BERSICHT"}},
        {"*" + ae + "r", true, {"b" + ae + "r", "B" + AE + "R"}},
        {"*" + AE, false, {"b" + ae + "r", "B" + AE + "R", AE + "rmel", ae + "rmel"}},
        {AE + "rmel", true, {AE + "rmel", ae + "rmel"}},
        {"*" + oe + "*", false, {"k" + oe + "ln", "K" + OE + "LN"}},
        {"*men" + UE, true, {"men" + ue}},
        // Ä does not find Î (C3 8E), and ä does not find the code-page ä.
        {"*" + AE + "*", false, {"b" + ae + "r", "B" + AE + "R", AE + "rmel", ae + "rmel"}},
        {I_circ, false, {I_circ + "sland"}},
        {"*" + I_circ + "*", false, {"B" + I_circ + "R", I_circ + "sland"}},
        // Other letters keep their case: é finds é only, ß itself.
        {"*" + e_acute, true, {"caf" + e_acute, "CAF" + e_acute}},
        {"*" + sharp_s + "*", false, {"stra" + sharp_s + "e"}},
        {"*\xC3\x89", true, {}},  // É
        // Code page 850 names fold as code page 850.
        {"\x81"
         "ber",
         false,
         {"\x81"
          "ber850",
          "\x9A"
          "BER850"}},
        {"\x84"
         "rmel",
         true,
         {"\x84"
          "rmel"}},
        {"\x8E"
         "RMEL",
         true,
         {"\x84"
          "rmel"}},
        {"*\x99*", false, {"m\x94we"}},
        // A dash of three bytes keeps its 0x94: no code-page ö in it.
        {"*\x94*", false, {"m\x94we"}},
        {"\xE2\x80\x94",
         false,
         {"\xE2\x80\x94"
          "dash"}},
        // ? is one byte: a two-byte letter takes two; * spans any.
        {"?bersicht", true, {}},
        {"??bersicht", true, {ue + "bersicht", UE + "BERSICHT"}},
        {"?ber",
         false,
         {"\x81"
          "ber850",
          "\x9A"
          "BER850"}},
        {"*ber*",
         false,
         {ue + "bersicht", UE + "BERSICHT",
          "\x81"
          "ber850",
          "\x9A"
          "BER850"}},
        {"B?R", true, {}},
        {"B??R", true, {"b" + ae + "r", "B" + AE + "R", "B" + I_circ + "R"}},
        {"b*r", true, {"b" + ae + "r", "B" + AE + "R", "B" + I_circ + "R"}},
        {"\xC3?rmel", true, {AE + "rmel", ae + "rmel"}},
        {"\xC3*",
         false,
         {ue + "bersicht", UE + "BERSICHT", I_circ + "sland", AE + "rmel", ae + "rmel"}},
        {"*" + ae + "?", true, {"b" + ae + "r", "B" + AE + "R"}},
    };
}

// The names in the order the search gives them: chain by chain, each in walk order.
std::vector<std::string> in_chain_order(std::vector<std::string> wanted) {
    std::vector<std::string> ordered;
    for (int chain = 0; chain <= 26; ++chain)
        for (const auto& name : names)
            if (letter_index(static_cast<unsigned char>(name[0])) == chain)
                for (const auto& w : wanted)
                    if (w == name) ordered.push_back("E:\\" + name);
    return ordered;
}

std::vector<std::string> all(DoubleList& list) {
    std::vector<std::string> texts;
    if (!list.first()) return texts;
    texts.emplace_back(list.first());
    while (!list.at_last()) texts.emplace_back(list.next());
    return texts;
}

struct FoldedSearch : ::testing::TestWithParam<bool> {
    test::TempDir program;
    test::ScopedEnv env;
    std::string db_path;
    void SetUp() override {
        env.map_drives({{'P', program.path()}});
        Mehrwegbaum tree;
        for (const auto& name : names) tree.add_directory(nullptr, name);
        tree.write_database("P:\\DRV_E.VRZ", GetParam(), true, "DATA");
        db_path = program.path() + "/DRV_E.VRZ";
    }
    std::vector<std::string> search(const std::string& db, const MatchCase& c) {
        DirFinder finder;
        finder.search_drive(db, c.pattern, 'E', c.exact);
        return all(finder.results());
    }
};

// The chain of the initial (a pattern that begins with a byte), the scan of every chain
// front to back (one that begins with a wildcard), and the same through the links.
TEST_P(FoldedSearch, EverySearchPathFoldsAlike) {
    // A record that no chain reaches, at the end: the scan refuses the file, and a search
    // of every chain follows the links.
    const std::size_t w = GetParam() ? 4 : 2;
    const std::string unreached =
        test::offset_bytes(1 + 27 * static_cast<long>(w), static_cast<int>(w)) +
        test::offset_bytes(0, static_cast<int>(w)) +
        "\x03"
        "ZZZ";
    program.write("DRV_L.VRZ", test::read_file(db_path) + unreached);
    {
        DbFile reader;
        reader.set_name("P:\\DRV_L.VRZ");
        reader.open_read();
        std::vector<std::int32_t> found;
        NameMatcher matcher("*");
        EXPECT_FALSE(matches_in_chain_order(reader, matcher, found));
        reader.close();
    }
    DbFile reader;
    reader.set_name("P:\\DRV_E.VRZ");
    reader.open_read();
    for (const auto& c : match_cases()) {
        const auto expected = in_chain_order(c.found);
        EXPECT_EQ(search("P:\\DRV_E.VRZ", c), expected) << c.pattern;
        EXPECT_EQ(search("P:\\DRV_L.VRZ", c), expected) << c.pattern << " through the links";
        // The scan, whatever the pattern's first byte, by name and for "*TEXT*" by place.
        std::string pattern = c.pattern + (c.exact ? "" : "*");
        fold_name(pattern);
        NameMatcher matcher(pattern);
        std::vector<std::int32_t> records;
        ASSERT_TRUE(matches_in_chain_order(reader, matcher, records)) << c.pattern;
        std::vector<std::string> scanned;
        for (std::int32_t record : records)
            scanned.push_back("E:\\" + std::string(reader.name_view(record)));
        EXPECT_EQ(scanned, expected) << c.pattern << " scanned";
        // And the matcher gives what folding both sides and comparing gives.
        for (const auto& name : names) {
            std::string padded = name + std::string(NameMatcher::overread, '\xC3');
            EXPECT_EQ(
                matcher.matches(reinterpret_cast<const unsigned char*>(padded.data()), name.size()),
                match_pattern(pattern, folded(name)))
                << c.pattern << " / " << name;
        }
    }
    reader.close();
}

INSTANTIATE_TEST_SUITE_P(Widths, FoldedSearch, ::testing::Values(false, true), test::width_name);

}  // namespace
