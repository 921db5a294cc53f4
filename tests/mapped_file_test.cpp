// Mapping a file read-only: its bytes, zeros behind them, and a file cut short meanwhile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/mapped_file.h"
#include "test_support.h"

namespace {

TEST(MappedFile, ShowsTheBytesWithZerosBehind) {
    test::TempDir dir;
    std::string bytes = "header" + std::string(10000, 'x') + "end";
    std::string path = dir.write("db", bytes);
    platform::MappedFile file;
    ASSERT_EQ(file.open(path), platform::FileStatus::ok);
    ASSERT_EQ(file.size(), bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), file.size()), bytes);
    for (std::size_t i = 0; i < platform::MappedFile::padding; ++i)
        ASSERT_EQ(file.data()[bytes.size() + i], 0) << i;
    EXPECT_FALSE(file.cut_short());
    file.close();
    EXPECT_FALSE(file.is_open());
}

TEST(MappedFile, EmptyAndMissingFiles) {
    test::TempDir dir;
    platform::MappedFile file;
    ASSERT_EQ(file.open(dir.write("empty", "")), platform::FileStatus::ok);
    EXPECT_EQ(file.size(), 0u);
    EXPECT_EQ(file.data()[0], 0);  // the padding alone
    EXPECT_EQ(file.open(dir.path() + "/none"), platform::FileStatus::missing);
    EXPECT_FALSE(file.is_open());
    EXPECT_EQ(file.open(dir.path()), platform::FileStatus::failed);  // a directory
}

TEST(MappedFile, AFileCutShortReadsAsZerosInsteadOfEndingTheProcess) {
    test::TempDir dir;
    std::string path = dir.write("db", std::string(5 * 4096, 'x'));
    platform::MappedFile file;
    ASSERT_EQ(file.open(path), platform::FileStatus::ok);
    EXPECT_EQ(file.data()[3 * 4096], 'x');
    // Another process empties the file while it is mapped.
    ASSERT_EQ(truncate(path.c_str(), 100), 0);
    EXPECT_EQ(file.data()[3 * 4096], 0);
    EXPECT_EQ(file.data()[4 * 4096 + 7], 0);
    EXPECT_TRUE(file.cut_short());
    file.close();
    // The next mapping starts afresh.
    ASSERT_EQ(file.open(path), platform::FileStatus::ok);
    EXPECT_FALSE(file.cut_short());
}

}  // namespace
