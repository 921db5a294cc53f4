// Profiles: values by application and key, kept across opens; whole-file replacement;
// damaged files refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "pmwin/profile.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// Exercises the profile calls on a real file in a temporary directory that belongs to one test.
// The helpers store and fetch LONG values through the same calls the tests check, and a failed
// query becomes an empty optional. A handle comes from open() and has to be closed by the test;
// opening the path again then shows what really reached the file. Tests that need bytes to damage
// take them from valid_file(), which writes a good profile and reads it back.
class Profile : public ::testing::Test {
protected:
    std::string path() const { return tmp.path() + "/PM-VRZ.INI"; }
    HINI open() { return PrfOpenProfile(NULLHANDLE, path().c_str()); }
    void write(HINI hini, const char* application, const char* key, LONG value) {
        // ASSERT leaves only this helper, so after a failed write the calling test still goes on.
        // It also requires the helper to return void.
        ASSERT_TRUE(PrfWriteProfileData(hini, application, key, &value, sizeof value));
    }
    std::optional<LONG> read(HINI hini, const char* application, const char* key) {
        LONG value = 0;
        // The length goes in as the size of the buffer and comes back as the number of bytes
        // copied.
        ULONG length = sizeof value;
        if (!PrfQueryProfileData(hini, application, key, &value, &length)) return std::nullopt;
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(length, sizeof value);
        return value;
    }
    // A profile file with two entries, as bytes.
    std::string valid_file() {
        const HINI hini = open();
        write(hini, "InputLine", "WinXpos", 120);
        write(hini, "System", "CX", 1024);
        PrfCloseProfile(hini);
        return test::read_file(path());
    }
    test::TempDir tmp;
};

TEST_F(Profile, AMissingFileOpensEmptyAndIsCreatedByTheFirstWrite) {
    const HINI hini = open();
    ASSERT_NE(hini, NULLHANDLE);
    EXPECT_FALSE(read(hini, "InputLine", "WinXpos"));
    // Opening alone must not create the file; a run that stores nothing leaves no trace.
    EXPECT_FALSE(test::file_exists(path()));
    write(hini, "InputLine", "WinXpos", -7);
    // Checked before the close: a write reaches the disk at once.
    EXPECT_TRUE(test::file_exists(path()));
    EXPECT_EQ(read(hini, "InputLine", "WinXpos"), -7);
    EXPECT_TRUE(PrfCloseProfile(hini));
    // A handle is good for one close; the second is refused.
    EXPECT_FALSE(PrfCloseProfile(hini));
}

TEST_F(Profile, ValuesAreKeptByApplicationAndKeyAcrossOpens) {
    HINI hini = open();
    write(hini, "InputLine", "WinXpos", 1);
    write(hini, "InputLine", "WinYpos", 2);
    write(hini, "ListBox", "WinXpos", 3);
    write(hini, "ListBox", "WinXpos", 4);  // replaces
    PrfCloseProfile(hini);

    hini = open();
    EXPECT_EQ(read(hini, "InputLine", "WinXpos"), 1);
    EXPECT_EQ(read(hini, "InputLine", "WinYpos"), 2);
    EXPECT_EQ(read(hini, "ListBox", "WinXpos"), 4);
    EXPECT_FALSE(read(hini, "ListBox", "WinYpos"));
    EXPECT_FALSE(read(hini, "inputline", "WinXpos")) << "names are exact";
    PrfCloseProfile(hini);
}

TEST_F(Profile, AQueryCopiesNoMoreThanTheBufferHolds) {
    const HINI hini = open();
    ASSERT_TRUE(PrfWriteProfileData(hini, "App", "Key", "abcdef", 6));
    char buffer[8] = {};
    // The stored value has six bytes, but only three are offered, so "abc" is copied and the
    // length stays 3. The zeroed buffer supplies the end of the string.
    ULONG length = 3;
    ASSERT_TRUE(PrfQueryProfileData(hini, "App", "Key", buffer, &length));
    EXPECT_EQ(length, 3u);
    EXPECT_STREQ(buffer, "abc");
    PrfCloseProfile(hini);
}

TEST_F(Profile, AWriteReplacesTheFileWholeAndLeavesNothingBeside) {
    const HINI hini = open();
    for (int i = 0; i < 5; ++i) write(hini, "App", ("Key" + std::to_string(i)).c_str(), i);
    PrfCloseProfile(hini);
    // Any helper file left by one of the five writes would appear here as a second name.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tmp.path()))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"PM-VRZ.INI"});
}

TEST_F(Profile, AWriteThatCannotBeStoredFailsAndKeepsTheOldValue) {
    const std::string dir = tmp.mkdir("gone");
    const HINI hini = PrfOpenProfile(NULLHANDLE, (dir + "/PM-VRZ.INI").c_str());
    ASSERT_NE(hini, NULLHANDLE);
    write(hini, "App", "Key", 1);
    // With the directory gone under the open handle, the next write has nowhere to go. The query
    // afterwards must still give 1: a value that was not stored must not show through the handle
    // either.
    fs::remove_all(dir);
    LONG value = 2;
    EXPECT_FALSE(PrfWriteProfileData(hini, "App", "Key", &value, sizeof value));
    EXPECT_EQ(read(hini, "App", "Key"), 1);
    PrfCloseProfile(hini);
}

TEST_F(Profile, ADamagedFileCannotBeOpened) {
    const std::string good = valid_file();
    std::string flipped = good;
    // Byte 20 lies behind the 12 header bytes, so the damage is in the entries and not in the
    // header.
    flipped[20] ^= 0x01;
    std::string bad_count = good;
    // Byte 8 now claims nine entries where valid_file() wrote two.
    bad_count[8] = 9;
    const std::string cases[] = {
        "",                               // empty
        "INI\n[InputLine]\nWinXpos=1\n",  // some other format
        good.substr(0, good.size() - 1),  // cut short
        good.substr(0, 12),               // header only
        good + "x",                       // something after the checksum
        flipped,                          // one bit changed
        bad_count,                        // count that does not match
    };
    for (const auto& bytes : cases) {
        test::write_file(path(), bytes);
        EXPECT_EQ(open(), NULLHANDLE) << bytes.size() << " bytes";
    }
    // The untouched bytes open again under the same path, which shows that the refusals came from
    // the contents and not from the path or an earlier failed open.
    test::write_file(path(), good);
    const HINI hini = open();
    EXPECT_NE(hini, NULLHANDLE);
    EXPECT_EQ(read(hini, "InputLine", "WinXpos"), 120);
    PrfCloseProfile(hini);
}

TEST_F(Profile, ADirectoryOrAnUnmappedDriveCannotBeOpened) {
    fs::create_directory(path());
    EXPECT_EQ(open(), NULLHANDLE);
    EXPECT_EQ(PrfOpenProfile(NULLHANDLE, "Q:\\NOWHERE\\PM-VRZ.INI"), NULLHANDLE);
}

}  // namespace
