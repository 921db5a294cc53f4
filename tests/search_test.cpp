// Searching database files: patterns, chains, paths, and damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/dir_finder.h"
#include "database_support.h"
#include "test_support.h"

using namespace std::string_literals;

namespace {

// A directory for the test trees: its name in code page 850 bytes and its subdirectories. The
// vector of the still incomplete type is allowed since C++17.
struct Dir {
    std::string name;
    std::vector<Dir> children;
};

// Adds dir before its children, since each child needs the node its parent got. This preorder is
// also the creation order that the expected results rely on: TOOLS, then TOOLS\TEMP, then
// TOOLS\te, then the next top directory.
void add(Mehrwegbaum& tree, mwb_element* parent, const Dir& dir) {
    mwb_element* node = tree.add_directory(parent, dir.name);
    for (const Dir& child : dir.children) add(tree, node, child);
}

// Writes a database from a tree given in walk order; returns its DOS path.
std::string write_db(const std::string& name, const std::vector<Dir>& top, bool wide,
                     const std::string& label = "DATA") {
    Mehrwegbaum tree;
    // A null parent makes d a top directory, directly under the drive root.
    for (const Dir& d : top) add(tree, nullptr, d);
    // The database is written through drive P:, so the caller must have mapped that letter first.
    std::string path = "P:\\" + name;
    tree.write_database(path, wide, false, label);
    return path;
}

// Copies the texts out by moving the list's own cursor. An empty list gives null from first() and
// so an empty vector; with one entry at_last() already holds and next() is not called.
std::vector<std::string> all(DoubleList& list) {
    std::vector<std::string> texts;
    if (!list.first()) return texts;
    texts.emplace_back(list.first());
    while (!list.at_last()) texts.emplace_back(list.next());
    return texts;
}

// Every search runs against both offset widths.
struct Search : ::testing::TestWithParam<bool> {
    test::TempDir program;
    // Declared after program and so destroyed before it: the old VRZ_DRIVES is back and the drive
    // table reloaded while the directory object still exists.
    test::ScopedEnv env;
    DirFinder finder;
    std::string db;
    void SetUp() override {
        // Has to come before write_db, which opens its file on P:.
        env.map_drives({{'P', program.path()}});
        db = write_db("DRV_E.VRZ",
                      {{"TEMP", {}},
                       {"TOOLS", {{"TEMP", {}}, {"te", {}}}},
                       {"ATEM", {}},
                       {"TE", {}},
                       {"Texte", {}},
                       {"A", {}},
                       {"AB", {}},
                       {"\x81"
                        "ber",
                        {}},
                       {"\x9A"
                        "BER",
                        {}},
                       {"\x82t\x82", {}},
                       {"\x90T\x90", {}},
                       {"2024", {{"DATA", {}}}},
                       {"_x", {}}},
                      GetParam());
    }
    // expected_count is checked against this one call, while the returned vector holds whatever
    // the finder has gathered so far. The two agree only on a finder's first search.
    std::vector<std::string> search(const std::string& text, bool exact, int expected_count) {
        int count = finder.search_drive(db, text, 'E', exact);
        std::vector<std::string> found = all(finder.results());
        EXPECT_EQ(count, expected_count) << text;
        return found;
    }
};

// Without exact a pattern matches the start of a name, so "te" finds TEMP and Texte; with exact it
// must cover the whole name, leaving te and TE. Case is ignored, for \x81 and \x9A too, but \x82
// does not find \x90. Patterns are compared with single names, not paths, hence nothing for
// "tools\temp".
TEST_P(Search, PatternsFindTheRightDirectoriesInChainOrder) {
    struct Case {
        std::string text;
        bool exact;
        std::vector<std::string> paths;
    } cases[] = {
        // Chain T only, in the order the directories were created.
        {"te", false, {"E:\\TEMP", "E:\\TOOLS\\TEMP", "E:\\TOOLS\\te", "E:\\TE", "E:\\Texte"}},
        {"te", true, {"E:\\TOOLS\\te", "E:\\TE"}},
        // All chains, A to Z, then the chain of every other initial.
        {"*te",
         false,
         {"E:\\ATEM", "E:\\TEMP", "E:\\TOOLS\\TEMP", "E:\\TOOLS\\te", "E:\\TE", "E:\\Texte"}},
        {"A?", true, {"E:\\AB"}},
        {"A*", true, {"E:\\ATEM", "E:\\A", "E:\\AB"}},
        {"\x81",
         false,
         {"E:\\\x81"
          "ber",
          "E:\\\x9A"
          "BER"}},
        {"\x82", false, {"E:\\\x82t\x82"}},
        {"2", false, {"E:\\2024"}},
        {"DATA", false, {"E:\\2024\\DATA"}},
        {"tools\\temp", false, {}},
        {"", true, {}},
    };
    for (const auto& c : cases) {
        // Results pile up in a finder, so each case needs its own.
        DirFinder fresh;
        int count = fresh.search_drive(db, c.text, 'E', c.exact);
        EXPECT_EQ(all(fresh.results()), c.paths) << c.text;
        EXPECT_EQ(count, static_cast<int>(c.paths.size())) << c.text;
    }
}

// The tree has 16 directories at all levels. ATEM comes first as the oldest entry of chain A, _x
// last as the newest in the chain of other initials.
TEST_P(Search, QuestionMarkFindsEveryDirectoryChainByChain) {
    std::vector<std::string> found = search("?", false, 16);
    EXPECT_EQ(found.front(), "E:\\ATEM");
    EXPECT_EQ(found.back(), "E:\\_x");
    for (const auto& path : found) {
        EXPECT_EQ(path.substr(0, 3), "E:\\");
        // The database label is DATA as well and must not turn up in a path. In E:\2024\DATA the
        // name starts at index 8, after "E:\2024\".
        EXPECT_EQ(path.find("DATA"), path == "E:\\2024\\DATA" ? 8u : std::string::npos);
    }
}

TEST_P(Search, DriveLetterIsTakenAsGiven) {
    EXPECT_EQ(finder.search_drive(db, "ab", 'e', true), 1);
    EXPECT_EQ(all(finder.results()), std::vector<std::string>{"e:\\AB"});
}

TEST_P(Search, TwoDrivesAppendToOneList) {
    std::string second = write_db("DRV_F.VRZ", {{"TAPE", {}}, {"TEST", {}}}, GetParam());
    EXPECT_EQ(finder.search_drive(db, "TE", 'E', true), 2);
    // The return value counts this drive alone: 1 for TEST, although the list now holds three
    // paths.
    EXPECT_EQ(finder.search_drive(second, "TE", 'F', false), 1);
    EXPECT_EQ(all(finder.results()),
              (std::vector<std::string>{"E:\\TOOLS\\te", "E:\\TE", "F:\\TEST"}));
}

// A complete database with no records is a normal result of 0, unlike the file of zero bytes,
// which ends the program with code 7.
TEST_P(Search, DatabaseWithoutDirectoriesFindsNothing) {
    std::string empty = write_db("DRV_G.VRZ", {}, GetParam());
    EXPECT_EQ(finder.search_drive(empty, "?", 'G', false), 0);
    EXPECT_EQ(finder.results().count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Widths, Search, ::testing::Values(false, true), test::width_name);

// EXPECT_EXIT runs its statement in a child process, so a search that ends the program leaves the
// finder here unchanged and it can serve the next case.
struct SearchFailure : ::testing::Test {
    test::TempDir program;
    test::ScopedEnv env;
    DirFinder finder;
    void SetUp() override { env.map_drives({{'P', program.path()}}); }
    // Overwrites the same file on each call, so only the latest bytes can be searched.
    std::string db_with(const std::string& bytes) {
        program.write("DRV_E.VRZ", bytes);
        return "P:\\DRV_E.VRZ";
    }
};

TEST_F(SearchFailure, MissingDatabaseEndsWithMessage4AndItsPath) {
    EXPECT_EXIT(finder.search_drive("P:\\DRV_E.VRZ", "x", 'E', false), testing::ExitedWithCode(4),
                "\nFehler : eine Datenbank konnte nicht ge\x94"
                "ffnet werden  \\(P:\\\\DRV_E.VRZ\\)\n");
}

// The 83-byte example with some bytes changed (2-byte offsets): TOOLS lies at 64 and
// TEMP at 74; each record is parent, next, length, name.
std::string example_with(std::size_t at, const std::string& bytes) {
    std::string db = test::example_database(2);
    // Replaces as many bytes as it puts in, so later records keep their offsets. Offsets are
    // stored low byte first, and bytes holding a zero need the s suffix, or the string would end
    // there.
    return db.replace(at, bytes.size(), bytes);
}

// With TEMP at 74, its next is at 76, its name length at 78 and its name at 79 to 82. So 0x53 = 83
// is just past the end, and a record at 0x50 = 80 has three bytes left where parent, next and
// length take five. The cases with a bad parent search for TEMP, because its path is built through
// that link.
TEST_F(SearchFailure, DamagedFilesEndWithMessage7) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string pattern;
    } cases[] = {
        {"empty file", "", "?"},
        {"next of TEMP loops back to TOOLS", example_with(76, "\x40\x00"s), "T"},
        {"next of TOOLS points at itself", example_with(66, "\x40\x00"s), "?"},
        {"parent of TOOLS is TEMP, whose parent is TOOLS", example_with(64, "\x4A\x00"s), "TEMP"},
        {"parent of TEMP is TEMP", example_with(74, "\x4A\x00"s), "TEMP"},
        {"chain head beyond the end", example_with(39, "\x00\x70"s), "T"},
        {"chain head negative", example_with(39, "\xFF\xFF"s), "T"},
        {"chain head inside the file, record cut short", example_with(39, "\x50\x00"s), "T"},
        {"next beyond the end", example_with(76, "\x53\x00"s), "T"},
        {"parent beyond the end", example_with(74, "\x00\x40"s), "TEMP"},
        {"name length past the end", example_with(78, "\x09"s), "T"},
        {"4-byte file cut after the header", test::example_database(4).substr(0, 20), "T"},
    };
    for (const auto& c : cases) {
        std::string db = db_with(c.bytes);
        EXPECT_EXIT(finder.search_drive(db, c.pattern, 'E', false), testing::ExitedWithCode(7),
                    "\nFehler : Datei - Lesezugriff schlug fehl\n")
            << c.what;
    }
}

// Lengths run from 0 to 82; at 82 only the final P of TEMP is missing.
TEST_F(SearchFailure, EveryTruncationOfTheExampleEndsWithMessage7) {
    std::string full = test::example_database(2);
    for (std::size_t length = 0; length < full.size(); ++length) {
        std::string db = db_with(full.substr(0, length));
        EXPECT_EXIT(finder.search_drive(db, "?", 'E', false), testing::ExitedWithCode(7),
                    "Lesezugriff")
            << length;
    }
}

TEST_F(SearchFailure, OnlyTheChainOfTheInitialIsRead) {
    // Chain A (slot 0) points outside the file; a search for T never looks there.
    std::string db = db_with(example_with(1, "\x00\x60"s));
    // The head of chain T is at 1 + 2 * 19 = 39, away from the changed bytes at 1. The leading *
    // below leaves the initial open, so chain A is read too and its head 0x6000 fails.
    EXPECT_EQ(finder.search_drive(db, "te", 'E', false), 1);
    EXPECT_EXIT(finder.search_drive(db, "*te", 'E', false), testing::ExitedWithCode(7),
                "Lesezugriff");
}

TEST_F(SearchFailure, APathTooLongForTheBufferEndsWithMessage3) {
    // 17 levels of 250-byte names: "E:" + 17 x 251 bytes passes 4095.
    Dir top{std::string(250, 'n'), {}};
    // Each children vector gets a single element before the pointer moves into it, so no
    // reallocation can leave the pointer dangling.
    Dir* at = &top;
    for (int i = 1; i < 17; ++i) {
        at->children.push_back({std::string(250, 'n'), {}});
        at = &at->children.back();
    }
    std::string db = write_db("DRV_E.VRZ", {top}, false);
    EXPECT_EXIT(finder.search_drive(db, "?", 'E', false), testing::ExitedWithCode(3),
                "ein String war zu lang");
    // Sixteen levels still fit.
    std::string shorter = write_db("DRV_F.VRZ", {top.children.front()}, false);
    // The longest path is now 2 + 16 * 251 = 4018 bytes, against 4269 with 17 levels. Each level
    // matches "?", hence 16.
    EXPECT_EQ(finder.search_drive(shorter, "?", 'F', false), 16);
}

}  // namespace

namespace {

// A chain whose links do not follow the file (written by other means) is read as linked:
// the search that reads every chain gives its records in link order.
TEST_F(SearchFailure, ChainsOutOfFileOrderAreFollowedAsLinked) {
    // Chain T from TEMP (at 74) back to TOOLS (at 64), which ends it.
    std::string db = db_with(test::example_database(2)
                                 .replace(39, 2, "\x4A\x00"s)
                                 .replace(76, 2, "\x40\x00"s)
                                 .replace(66, 2, "\x00\x00"s));
    // The links run 39 to 74, 76 to 64, and 0 at 66 ends the chain. A next offset may thus point
    // backwards, so loops cannot be detected by requiring rising offsets.
    EXPECT_EQ(finder.search_drive(db, "*t", 'E', false), 2);
    EXPECT_EQ(all(finder.results()), (std::vector<std::string>{"E:\\TOOLS\\TEMP", "E:\\TOOLS"}));
}

}  // namespace
