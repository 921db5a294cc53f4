// Mapping a file read-only: its bytes, zeros behind them, and a file cut short meanwhile.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/mapped_file.h"
#include "test_support.h"

namespace {

// The mapping holds exactly BYTES, zeros behind them, and the file was not cut short.
void expect_maps_to(const platform::MappedFile& file, const std::string& bytes) {
    ASSERT_EQ(file.size(), bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), file.size()), bytes);
    for (std::size_t i = 0; i < platform::MappedFile::padding; ++i)
        ASSERT_EQ(file.data()[bytes.size() + i], 0) << i;
    EXPECT_FALSE(file.cut_short());
}

TEST(MappedFile, ShowsTheBytesWithZerosBehind) {
    test::TempDir dir;
    std::string bytes = "header" + std::string(10000, 'x') + "end";
    std::string path = dir.write("db", bytes);
    platform::MappedFile file;
    ASSERT_EQ(file.open(path), platform::FileStatus::ok);
    ASSERT_NO_FATAL_FAILURE(expect_maps_to(file, bytes));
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

namespace {

// A file system that does not map files: the file is read into memory instead, with the
// same zeros behind it.
TEST(MappedFile, AFileThatCannotBeMappedIsReadInstead) {
    const std::string path = "/sys/kernel/notes";  // a sysfs file: mmap fails with ENODEV
    std::string bytes = test::read_file(path);
    if (bytes.empty()) GTEST_SKIP() << path << " cannot be read here";
    platform::MappedFile file;
    ASSERT_EQ(file.open(path), platform::FileStatus::ok);
    ASSERT_NO_FATAL_FAILURE(expect_maps_to(file, bytes));
    EXPECT_FALSE(file.out_of_memory());
    file.close();
    EXPECT_FALSE(file.is_open());
}

// Opening never waits for a writer or a device: anything but a regular file fails.
TEST(MappedFile, AnythingButARegularFileFailsWithoutWaiting) {
    test::TempDir dir;
    std::string fifo = dir.path() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string link = dir.path() + "/device";
    ASSERT_EQ(symlink("/dev/zero", link.c_str()), 0);
    platform::MappedFile file;
    // An open that waits ends the test binary (SIGALRM) instead of hanging it.
    alarm(10);
    for (const std::string& path : {fifo, link, std::string("/dev/null"), dir.path()}) {
        EXPECT_EQ(file.open(path), platform::FileStatus::failed) << path;
        EXPECT_FALSE(file.is_open());
        EXPECT_FALSE(file.out_of_memory());
    }
    alarm(0);
}

}  // namespace
