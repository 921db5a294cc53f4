// Reading all chains front to back: the same records in the same order as following the
// links, or a refusal, for every file whatever its bytes.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "database/chain_order_scan.h"
#include "database/chain_walk.h"
#include "database/db_file.h"
#include "database/mehrwegbaum.h"
#include "database/name_matcher.h"
#include "database_support.h"
#include "messages/messages.h"
#include "test_support.h"

namespace {

// The search as the file format describes it: chain 0 to 26, each from its head along
// its next links. Nothing when a link leads outside the file or the walk runs too long.
std::optional<std::vector<std::int32_t>> follow_links(const std::string& bytes, bool wide,
                                                      const NameMatcher& matcher) {
    const std::int64_t w = wide ? 4 : 2;
    auto offset = [&](std::int64_t at) -> std::optional<std::int64_t> {
        if (at < 0 || at + w > static_cast<std::int64_t>(bytes.size())) return std::nullopt;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        if (wide)
            return static_cast<std::int32_t>(p[0] | p[1] << 8 | p[2] << 16 |
                                             std::uint32_t{p[3]} << 24);
        return static_cast<std::int16_t>(p[0] | p[1] << 8);
    };
    std::vector<std::int32_t> found;
    std::size_t steps = 0;
    for (int chain = 0; chain < 27; ++chain) {
        auto record = offset(1 + chain * w);
        if (!record) return std::nullopt;
        while (*record != 0) {
            if (++steps > bytes.size()) return std::nullopt;  // a loop
            std::int64_t at = *record + 2 * w;
            if (*record < 0 || at + 1 > static_cast<std::int64_t>(bytes.size()))
                return std::nullopt;
            std::size_t length = static_cast<unsigned char>(bytes[at]);
            if (at + 1 + static_cast<std::int64_t>(length) >
                static_cast<std::int64_t>(bytes.size()))
                return std::nullopt;
            std::string padded =
                bytes.substr(at + 1, length) + std::string(NameMatcher::overread, 'E');
            if (matcher.matches(reinterpret_cast<const unsigned char*>(padded.data()), length))
                found.push_back(static_cast<std::int32_t>(*record));
            record = offset(*record + w);
            if (!record) return std::nullopt;
        }
    }
    return found;
}

// A drive with directories in several chains, nested, and names sharing initials, added
// as a walk adds them: each directory right before its subdirectories.
void add_subtree(Mehrwegbaum& tree, mwb_element* parent, int depth, int& left,
                 std::mt19937& random) {
    const char* names[] = {"TEMP",
                           "tools",
                           "Archiv",
                           "needle",
                           "zz",
                           "\x81"
                           "ber",
                           "2024",
                           "_x",
                           "NEEDLEWORK",
                           "Tee",
                           "a.b",
                           "x"};
    for (int children = static_cast<int>(random() % 5); children > 0 && left > 0; --children) {
        std::string name = names[random() % std::size(names)];
        if (random() % 3 == 0) name += std::to_string(left);
        --left;
        mwb_element* node = tree.add_directory(parent, name);
        if (depth < 6) add_subtree(tree, node, depth + 1, left, random);
    }
}

std::string valid_database(const test::TempDir& dir, bool wide, std::mt19937& random,
                           int directories = 60) {
    Mehrwegbaum tree;
    for (int left = directories; left > 0;) add_subtree(tree, nullptr, 0, left, random);
    std::string path = dir.path() + "/DRV_E.VRZ";
    tree.write_database(path, wide, false, "LABEL");
    return test::read_file(path);
}

// The scan over these bytes, or nothing when it refuses them.
std::optional<std::vector<std::int32_t>> scan(const test::TempDir& dir, const std::string& bytes,
                                              const NameMatcher& matcher) {
    std::string path = dir.path() + "/scanned.VRZ";
    test::write_file(path, bytes);
    DbFile reader;
    reader.set_name(path);
    reader.open_read();
    std::vector<std::int32_t> found;
    bool taken = matches_in_chain_order(reader, matcher, found);
    reader.close();
    if (!taken) return std::nullopt;
    return found;
}

// The scan takes the file and gives what following the links gives, for each pattern.
void expect_links_given(const test::TempDir& dir, const std::string& bytes, bool wide,
                        std::initializer_list<const char*> patterns) {
    for (std::string pattern : patterns) {
        NameMatcher matcher(pattern);
        auto scanned = scan(dir, bytes, matcher);
        auto linked = follow_links(bytes, wide, matcher);
        ASSERT_TRUE(scanned) << pattern;
        ASSERT_TRUE(linked) << pattern;
        EXPECT_EQ(*scanned, *linked) << pattern;
    }
}

// The same with the second half read from `split` on, for each split, on one open file.
std::vector<std::optional<std::vector<std::int32_t>>>
scan_split_at(const test::TempDir& dir, const std::string& bytes, const NameMatcher& matcher,
              const std::vector<std::size_t>& splits) {
    std::string path = dir.path() + "/scanned.VRZ";
    test::write_file(path, bytes);
    DbFile reader;
    reader.set_name(path);
    reader.open_read();
    std::vector<std::optional<std::vector<std::int32_t>>> results;
    for (std::size_t split : splits) {
        std::vector<std::int32_t> found;
        if (matches_in_chain_order(reader, matcher, split, found))
            results.emplace_back(found);
        else
            results.emplace_back();
    }
    reader.close();
    return results;
}

// Where the records behind the root record begin, by their lengths.
std::vector<std::size_t> record_starts(const std::string& bytes, bool wide) {
    const std::size_t w = wide ? 4 : 2, root = 1 + 27 * w;
    std::vector<std::size_t> starts;
    for (std::size_t at = root + 2 * w + 1 + static_cast<unsigned char>(bytes[root + 2 * w]);
         at < bytes.size(); at += 2 * w + 1 + static_cast<unsigned char>(bytes[at + 2 * w]))
        starts.push_back(at);
    return starts;
}

struct ChainOrderScan : ::testing::TestWithParam<bool> {
    test::TempDir dir;
    std::mt19937 random{27};
};

TEST_P(ChainOrderScan, FilesAsWrittenGiveWhatTheLinksGive) {
    for (int tree = 0; tree < 20; ++tree) {
        std::string bytes = valid_database(dir, GetParam(), random);
        expect_links_given(dir, bytes, GetParam(),
                           {"*NEEDLE*", "*E*", "?*", "*", "*Q*", "*\x9A*", "*.B", "?E*"});
    }
}

TEST_P(ChainOrderScan, AnyOtherFileIsRefusedOrGivesWhatTheLinksGive) {
    NameMatcher matcher("*E*");
    int refused = 0, taken = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = valid_database(dir, GetParam(), random);
        // Change a few bytes, or cut the file short, or add to its end.
        switch (random() % 4) {
        case 0:
            bytes.resize(1 + random() % bytes.size());
            break;
        case 1:
            bytes += std::string(1 + random() % 12, static_cast<char>(random()));
            break;
        default:
            for (int i = 1 + random() % 3; i > 0; --i)
                bytes[1 + random() % (bytes.size() - 1)] = static_cast<char>(random());
        }
        auto scanned = scan(dir, bytes, matcher);
        if (!scanned) {
            ++refused;
            continue;
        }
        ++taken;
        auto linked = follow_links(bytes, GetParam(), matcher);
        ASSERT_TRUE(linked) << "round " << round;
        ASSERT_EQ(*scanned, *linked) << "round " << round;
    }
    // Both outcomes occur: changed names keep the layout, changed links do not.
    EXPECT_GT(refused, 100);
    EXPECT_GT(taken, 100);
}

TEST_P(ChainOrderScan, ChainsThatDoNotFollowTheFileAreRefused) {
    const bool wide = GetParam();
    const int w = wide ? 4 : 2;
    // The example drive: TOOLS, then TEMP below it, both in chain T.
    std::string bytes = test::example_database(w);
    const long root = 1 + 27 * w, tools = root + 2 * w + 1 + 4, temp = tools + 2 * w + 1 + 5;
    NameMatcher matcher("*T*");
    ASSERT_TRUE(scan(dir, bytes, matcher));
    auto with = [&](long at, long value) {
        std::string changed = bytes;
        changed.replace(at, w, test::offset_bytes(value, w));
        return changed;
    };
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"chain T begins with TEMP and goes back to TOOLS",
         with(1 + 19 * w, temp)
             .replace(temp + w, w, test::offset_bytes(tools, w))
             .replace(tools + w, w, test::offset_bytes(0, w))},
        {"chain T ends after TOOLS", with(tools + w, 0)},
        {"TEMP stands in chain A as well", with(1, temp)},
        {"chain T holds the root record", with(1 + 19 * w, root)},
        {"TEMP's name begins with another letter",
         bytes.substr(0, temp + 2 * w + 1) + "X" + bytes.substr(temp + 2 * w + 2)},
        {"the last record's next points beyond", with(temp + w, temp + 100)},
    };
    for (const auto& c : cases) EXPECT_FALSE(scan(dir, c.bytes, matcher)) << c.what;
}

TEST_P(ChainOrderScan, TheSecondHalfMayStartAnywhere) {
    // At a record or inside one, in a name or a link, before the first record or behind
    // the last: a place that is no record start only costs time.
    for (int tree = 0; tree < 4; ++tree) {
        std::string bytes = valid_database(dir, GetParam(), random);
        std::vector<std::size_t> splits;
        for (std::size_t split = 0; split <= bytes.size() + 1; ++split) splits.push_back(split);
        for (std::string pattern : {"*NEEDLE*", "*E*", "*T*", "?E*", "*"}) {
            NameMatcher matcher(pattern);
            auto linked = follow_links(bytes, GetParam(), matcher);
            ASSERT_TRUE(linked);
            auto results = scan_split_at(dir, bytes, matcher, splits);
            for (std::size_t split : splits) {
                ASSERT_TRUE(results[split]) << pattern << " from " << split;
                EXPECT_EQ(*results[split], *linked) << pattern << " from " << split;
            }
        }
    }
}

TEST_P(ChainOrderScan, DamagedFilesWithTheSecondHalfAnywhere) {
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        std::string bytes = valid_database(dir, GetParam(), random);
        for (int i = 1 + random() % 2; i > 0; --i)
            bytes[1 + random() % (bytes.size() - 1)] = static_cast<char>(random());
        NameMatcher matcher(random() % 2 ? "*E*" : "?E*");
        std::vector<std::size_t> splits;
        for (int i = 0; i < 8; ++i) splits.push_back(random() % bytes.size());
        auto linked = follow_links(bytes, GetParam(), matcher);
        for (const auto& result : scan_split_at(dir, bytes, matcher, splits)) {
            if (!result) {
                ++refused;
                continue;
            }
            ASSERT_TRUE(linked) << "round " << round;
            ASSERT_EQ(*result, *linked) << "round " << round;
        }
    }
    EXPECT_GT(refused, 100);
}

TEST_P(ChainOrderScan, LargeFilesAreReadInTwoHalvesFromARecordNearTheMiddle) {
    // As large as 2-byte links allow, or much larger.
    std::string bytes = valid_database(dir, GetParam(), random, GetParam() ? 6000 : 2600);
    ASSERT_EQ(bytes[0] & 1, GetParam() ? 1 : 0);
    ASSERT_GT(bytes.size(), 64u * (GetParam() ? 264 : 260));
    auto starts = record_starts(bytes, GetParam());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t split = GetParam() ? chain_walk::likely_record_start<true>(data, bytes.size())
                                   : chain_walk::likely_record_start<false>(data, bytes.size());
    EXPECT_TRUE(std::binary_search(starts.begin(), starts.end(), split)) << split;
    EXPECT_NEAR(static_cast<double>(split), bytes.size() / 2.0, bytes.size() / 20.0);
    // Texts of one, two and more bytes, at the start or end of names or twice in them, and
    // bytes that stand in links as well.
    expect_links_given(
        dir, bytes, GetParam(),
        {"*NEEDLE*", "*E*", "*EE*", "*ER*", "*\x9A*", "*T*", "*.B*", "*2024*", "?E*"});
}

INSTANTIATE_TEST_SUITE_P(Widths, ChainOrderScan, ::testing::Values(false, true), test::width_name);

#if !defined(__SANITIZE_ADDRESS__)
// The scan's notes take about as much memory as the file is large. Where there is none for
// them, the scan gives way to following the links; it never ends the run, though the
// programs end it with message 2 wherever else memory runs out. Both kinds of scan are
// asked: by place ("*TEXT*") and name by name.
TEST(ChainOrderScanWithoutMemory, GivesWayToTheLinks) {
    // A fresh copy of this program, whose heap holds no free room left by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::TempDir dir;
    std::mt19937 random{5};
    const std::string bytes = valid_database(dir, true, random, 200000);
    ASSERT_GT(bytes.size(), 2u << 20);
    const std::string path = dir.path() + "/DRV_E.VRZ";
    for (const char* pattern : {"*NEEDLE*", "?E*"}) {
        SCOPED_TRACE(pattern);
        const NameMatcher matcher(pattern);
        DbFile reader;
        reader.set_name(path);
        reader.open_read();
        std::vector<std::int32_t> found;
        ASSERT_TRUE(matches_in_chain_order(reader, matcher, found));  // with memory, it scans
        auto scan_without_memory = [&] {
            end_run_when_memory_runs_out();  // as every program does first
            test::leave_no_address_space();  // no room for a mapping, nor a larger heap
            const bool taken = matches_in_chain_order(reader, matcher, found);
            fputs(taken ? "scanned\n" : "gave way\n", stderr);
            _exit(0);
        };
        EXPECT_EXIT(scan_without_memory(), testing::ExitedWithCode(0), "^gave way\n$");
        reader.close();
    }
}
#endif

}  // namespace
