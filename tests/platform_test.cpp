// The host layer: drive mapping, program lookup, command tails, enumeration, output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <span>

#include "cmd/cd_script_runner.h"
#include "cmd/dos_state.h"
#include "directory_listing.h"
#include "platform/dir_enum.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/output.h"
#include "platform/spawn.h"
#include "scoped_env.h"
#include "test_support.h"

using namespace std::string_literals;

namespace {

// Maps drives for one test and puts the table it found back afterwards.
class DriveFixture : public ::testing::Test {
protected:
    void map(const std::string& table) { ASSERT_FALSE(env.set("VRZ_DRIVES", table).has_value()); }
    void TearDown() override {
        if (!old_cwd.empty()) {
            EXPECT_EQ(chdir(old_cwd.c_str()), 0);
        }
    }
    void enter(const std::string& dir) {
        old_cwd = std::filesystem::current_path().string();
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    test::TempDir tmp;
    test::ScopedEnv env;
    std::string old_cwd;
};

TEST_F(DriveFixture, DosPathToHostPath) {
    std::string e = tmp.mkdir("e");
    map("E=" + e + ";d=/home/");
    struct Case {
        const char* dos;
        std::string host;
    };
    const Case cases[] = {
        {"E:\\a\\b", e + "/a/b"},
        {"E:a\\b", e + "/a/b"},
        {"e:\\a", e + "/a"},
        {"E:", e},
        {"E:\\", e},
        {"D:\\x", "/home/x"},
        {"C:\\usr\\lib", "/usr/lib"},
        {"C:\\", "/"},
        {"/var/tmp", "/var/tmp"},
        {"/tmp\\vrz0.$$$", "/tmp/vrz0.$$$"},
        {"rel\\sub", "rel/sub"},
    };
    for (const auto& c : cases) {
        auto host = platform::host_path(c.dos);
        ASSERT_TRUE(host.has_value()) << c.dos;
        EXPECT_EQ(*host, c.host) << c.dos;
    }
    EXPECT_FALSE(platform::host_path("Q:\\x").has_value());
}

TEST_F(DriveFixture, HostPathToDosPathTakesLongestWholeComponentRoot) {
    std::string e = tmp.mkdir("e");
    std::string f = tmp.mkdir("e/inner");
    tmp.mkdir("elsewhere");
    map("E=" + e + ";F=" + f);
    EXPECT_EQ(platform::dos_path(e + "/x/y"), "E:\\x\\y");
    EXPECT_EQ(platform::dos_path(f + "/z"), "F:\\z");
    EXPECT_EQ(platform::dos_path(f), "F:\\");
    EXPECT_EQ(platform::dos_path(e), "E:\\");
    // "e" is a prefix of "elsewhere" by bytes, not by component.
    EXPECT_EQ(
        platform::dos_path(tmp.path() + "/elsewhere"), "C:" + [&] {
            std::string p = tmp.path() + "/elsewhere";
            std::replace(p.begin(), p.end(), '/', '\\');
            return p;
        }());
}

TEST_F(DriveFixture, CurrentDriveIsTheLongestRootHoldingTheCurrentDirectory) {
    std::string e = tmp.mkdir("e");
    std::string f = tmp.mkdir("e/f/g");
    map("E=" + e + ";F=" + tmp.path() + "/e/f");
    enter(f);
    EXPECT_EQ(platform::current_drive(), 'F');
    ASSERT_EQ(chdir(e.c_str()), 0);
    EXPECT_EQ(platform::current_drive(), 'E');
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(platform::current_drive(), 'C');
}

TEST_F(DriveFixture, WithoutDriveCNoDirectoryOutsideTheTableHasADrive) {
    std::string e = tmp.mkdir("e");
    map("C=" + e);
    EXPECT_FALSE(platform::dos_path("/usr/bin").has_value());
    enter("/");
    EXPECT_EQ(platform::current_drive(), 'C');
}

TEST(DriveTable, MalformedEntriesAreNamed) {
    test::ScopedEnv env;
    const char* bad[] = {"E", "E=", "E=relative", "1=/tmp", "EE=/tmp", "E:/tmp"};
    for (const char* entry : bad) {
        auto result = env.set("VRZ_DRIVES", std::string("D=/tmp;") + entry);
        ASSERT_TRUE(result.has_value()) << entry;
        EXPECT_EQ(*result, std::string("VRZ_DRIVES: ") + entry);
    }
    env.set("XDG_CONFIG_HOME", "/nonexistent");
    env.unset("VRZ_DRIVES");
    EXPECT_FALSE(platform::load_drive_table().has_value());
}

// The per-user file, read when VRZ_DRIVES is not set.
class DriveTableFile : public ::testing::Test {
protected:
    void SetUp() override {
        env.unset("VRZ_DRIVES");
        env.set("XDG_CONFIG_HOME", tmp.path() + "/config");
        e = tmp.mkdir("e");
        d = tmp.mkdir("d dir");
    }
    std::optional<std::string> load(const std::string& text) {
        file = tmp.write("config/vrz/drives", text);
        return platform::load_drive_table();
    }
    static std::string table() {
        std::string text;
        for (const auto& [letter, root] : platform::mapped_drives())
            text += std::string(1, letter) + "=" + root + ";";
        return text;
    }
    test::TempDir tmp;
    test::ScopedEnv env;
    std::string e, d, file;
};

TEST_F(DriveTableFile, AloneGivesTheTable) {
    struct Case {
        std::string text, table;
    };
    const Case cases[] = {
        {"E=" + e + "\n", "C=/;E=" + e + ";"},
        {"e=" + e + ";D=" + d + ";\n", "C=/;D=" + d + ";E=" + e + ";"},
        // One entry a line, blanks around entries, comments, CR LF, no final line feed.
        {"# my drives\r\n  E=" + e + "   # the work tree\r\n\n\tD=" + d + " ; C=" + e,
         "C=" + e + ";D=" + d + ";E=" + e + ";"},
        // "#" inside a path is part of it.
        {"E=" + e + "#x\n", "C=/;E=" + e + "#x;"},
        {"C=-\nE=" + e + "\n", "E=" + e + ";"},
        {"", "C=/;"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(load(c.text).has_value()) << c.text;
        EXPECT_EQ(table(), c.table) << c.text;
    }
    // Every path translation follows it.
    ASSERT_FALSE(load("E=" + e).has_value());
    EXPECT_EQ(platform::host_path("E:\\a"), e + "/a");
    EXPECT_EQ(platform::dos_path(e + "/a"), "E:\\a");
}

TEST_F(DriveTableFile, MalformedLineNamesFileAndLine) {
    ASSERT_FALSE(load("E=" + e + "\n").has_value());
    auto bad = load("# drives\nE=" + e + "\n\nD=" + d + "; F=relative  # no\n");
    ASSERT_TRUE(bad.has_value());
    EXPECT_EQ(*bad, file + ":4: F=relative");
    // The table stays as it was.
    EXPECT_EQ(table(), "C=/;E=" + e + ";");
    EXPECT_EQ(*load("E=\n"), file + ":1: E=");
}

// A letter given twice, in one line or in two, and a NUL byte are errors naming the
// line (both lines for a letter given twice); the table stays as it was.
TEST_F(DriveTableFile, TwiceGivenLettersAndNulBytesNameTheirLines) {
    ASSERT_FALSE(load("E=" + e + "\n").has_value());
    struct Case {
        std::string text, error;
    };
    const Case cases[] = {
        {"E=" + e + "\nD=" + d + "\n\ne=" + d + "\n",
         file + ":4: e=" + d + " (drive E is given twice: lines 1 and 4)"},
        {"D=" + d + "; D=-\n", file + ":1: D=- (drive D is given twice: lines 1 and 1)"},
        {"C=-\nC=" + e + "\n", file + ":2: C=" + e + " (drive C is given twice: lines 1 and 2)"},
        {"E=" + e + "\nD=" + d + std::string("\0", 1) + "\n", file + ":2: a NUL byte"},
        {std::string("\0", 1), file + ":1: a NUL byte"},
        {"# a comment with a NUL \0 byte\n"s, file + ":1: a NUL byte"},
    };
    for (const auto& c : cases) {
        auto bad = load(c.text);
        ASSERT_TRUE(bad.has_value()) << c.text;
        EXPECT_EQ(*bad, c.error);
        EXPECT_EQ(table(), "C=/;E=" + e + ";");
    }
}

// Anything but a regular file of modest size in the file's place is an error naming the
// file, and no program waits on it: the real cmd reads the table within its time.
TEST_F(DriveTableFile, AFifoADeviceOrAHugeFileIsRefusedAtOnce) {
    tmp.mkdir("config/vrz");
    const std::string place = tmp.path() + "/config/vrz/drives";
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string why;
    };
    const Case cases[] = {
        {"fifo", [&] { ASSERT_EQ(mkfifo(place.c_str(), 0600), 0); }, "not a regular file"},
        {"link to /dev/zero", [&] { ASSERT_EQ(symlink("/dev/zero", place.c_str()), 0); },
         "not a regular file"},
        {"directory", [&] { tmp.mkdir("config/vrz/drives"); }, "not a regular file"},
        {"huge", [&] { test::write_file(place, std::string(64 * 1024 + 1, '#')); },
         "larger than 64 KiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(place);
        c.make();
        test::RunOptions options;
        options.env = {{"XDG_CONFIG_HOME", tmp.path() + "/config"}};
        options.unset = {"VRZ_DRIVES"};
        auto r = test::run("/usr/bin/timeout", {"-s", "KILL", "10", test::bin("cmd"), "--drives"},
                           options);
        EXPECT_NE(r.code, 0);
        EXPECT_NE(r.code, 137) << "it waited";
        EXPECT_NE(r.err.find(place + ": " + c.why), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // A link to a regular file is read as the file.
    std::filesystem::remove_all(place);
    test::write_file(tmp.path() + "/real", "E=" + e + "\n");
    ASSERT_EQ(symlink((tmp.path() + "/real").c_str(), place.c_str()), 0);
    EXPECT_FALSE(platform::load_drive_table().has_value());
    EXPECT_EQ(table(), "C=/;E=" + e + ";");
    // 64 KiB exactly is still modest.
    std::filesystem::remove(place);
    test::write_file(place, "E=" + e + "\n" + std::string(64 * 1024 - 3 - e.size(), '#'));
    EXPECT_FALSE(platform::load_drive_table().has_value());
}

// An empty VRZ_DRIVES counts as unset: the file is read.
TEST_F(DriveTableFile, AnEmptyVrzDrivesCountsAsUnset) {
    ASSERT_FALSE(load("E=" + e + "\n").has_value());
    ASSERT_FALSE(env.set("VRZ_DRIVES", "").has_value());
    EXPECT_EQ(table(), "C=/;E=" + e + ";");
}

TEST_F(DriveTableFile, VrzDrivesWins) {
    ASSERT_FALSE(load("E=" + e + "\n").has_value());
    ASSERT_FALSE(env.set("VRZ_DRIVES", "D=" + d).has_value());
    EXPECT_EQ(table(), "C=/;D=" + d + ";");
    // Even a malformed file is not read then.
    ASSERT_FALSE(load("nonsense\n").has_value());
}

TEST_F(DriveTableFile, EmptyVrzDrivesCountsAsUnset) {
    ASSERT_FALSE(env.set("VRZ_DRIVES", "").has_value());
    ASSERT_FALSE(load("C=-\nE=" + e + "\n").has_value());
    EXPECT_EQ(table(), "E=" + e + ";");
}

TEST_F(DriveTableFile, WhereTheFileIs) {
    EXPECT_EQ(platform::drive_table_file(), tmp.path() + "/config/vrz/drives");
    // An empty or relative XDG_CONFIG_HOME counts as unset.
    for (const char* value : {"", "relative/config"}) {
        env.set("XDG_CONFIG_HOME", value);
        env.set("HOME", "/home/jq");
        EXPECT_EQ(platform::drive_table_file(), "/home/jq/.config/vrz/drives") << value;
    }
    env.unset("XDG_CONFIG_HOME");
    env.unset("HOME");
    EXPECT_FALSE(platform::drive_table_file().has_value());
    EXPECT_FALSE(platform::load_drive_table().has_value());
    EXPECT_EQ(table(), "C=/;");
}

TEST_F(DriveTableFile, UnreadableFileIsNamed) {
    // A directory where the file should be cannot be read as one.
    tmp.mkdir("config/vrz/drives");
    auto bad = platform::load_drive_table();
    ASSERT_TRUE(bad.has_value());
    EXPECT_EQ(bad->rfind(tmp.path() + "/config/vrz/drives: ", 0), 0u) << *bad;
}

TEST_F(DriveFixture, ExeNamesFindTheHostProgram) {
    std::string e = tmp.mkdir("e");
    tmp.write("e/tools/cmd", "#!/bin/sh\n");
    tmp.write("e/tools/real.exe", "x");
    map("E=" + e);
    EXPECT_EQ(platform::program_file("E:\\TOOLS\\CMD.EXE"), std::nullopt)
        << "directory case matters";
    EXPECT_EQ(platform::program_file("E:\\tools\\CMD.EXE"), e + "/tools/cmd");
    EXPECT_EQ(platform::program_file("E:\\tools\\cmd.exe"), e + "/tools/cmd");
    EXPECT_EQ(platform::program_file("E:\\tools\\real.exe"), e + "/tools/real.exe");
    EXPECT_EQ(platform::program_file("E:\\tools\\none.exe"), std::nullopt);
}

TEST_F(DriveFixture, PathLookupAppliesTheExeRule) {
    std::string dir = tmp.mkdir("bin");
    std::string prog = tmp.write("bin/cmd", "#!/bin/sh\n");
    chmod(prog.c_str(), 0755);
    env.set("PATH", "/nonexistent:" + dir);
    EXPECT_EQ(platform::find_on_path("CMD.EXE"), prog);
    EXPECT_EQ(platform::find_on_path("OTHER.EXE"), std::nullopt);
}

TEST(CommandTail, SplitsLikeTheChildRunTime) {
    struct Case {
        const char* tail;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"a b", {"a", "b"}},
        {"a\tb  c", {"a", "b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"x\"a b\"y", {"xa by"}},
        {"say \\\"hi\\\"", {"say", "\"hi\""}},
        {"\"\"", {""}},
        {"-A -P=C:\\UTIL\\PM-VRZ.$$$ -dEF proj", {"-A", "-P=C:\\UTIL\\PM-VRZ.$$$", "-dEF", "proj"}},
        {"back\\slash", {"back\\slash"}},
        {"\"open", {"open"}},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::split_command_tail(c.tail), c.args) << c.tail;
}

TEST_F(DriveFixture, ChildGetsTheSplitArgumentsAndItsExitCode) {
    std::string e = tmp.mkdir("e");
    std::string script = tmp.write("e/show", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; "
                                             "done > \"$(dirname \"$0\")/args\"\nexit 7\n");
    chmod(script.c_str(), 0755);
    map("E=" + e);
    auto result = platform::run_and_wait("E:\\SHOW.EXE", "one \"two three\"\tfo\\\"ur $HOME");
    EXPECT_EQ(result.exit_code, 7);
    EXPECT_EQ(tmp.read("e/args"), "[one][two three][fo\"ur][$HOME]");
    auto missing = platform::run_and_wait("E:\\NONE.EXE", "");
    EXPECT_EQ(missing.exit_code, -1);
    EXPECT_EQ(missing.error, ENOENT);
}

TEST_F(DriveFixture, EnumerationLeavesOutHiddenLinksAndUnrepresentableNames) {
    tmp.mkdir("d/plain");
    tmp.mkdir("d/.hidden");
    tmp.mkdir("d/with\\backslash");
    tmp.mkdir("d/with\"quote");
    tmp.mkdir("d/ctrl\x01name");
    tmp.mkdir("d/\xfc"
              "ber");
    tmp.write("d/file.txt", "x");
    tmp.write("d/.hiddenfile", "x");
    symlink((tmp.path() + "/d/plain").c_str(), (tmp.path() + "/d/link").c_str());
    auto entries = test::read_directory(tmp.path() + "/d");
    std::map<std::string, bool> seen;
    for (const auto& e : entries) seen[e.name] = e.is_directory;
    std::map<std::string, bool> expected = {
        {".", true},
        {"..", true},
        {"plain", true},
        {"\xfc"
         "ber",
         true},
        {"file.txt", false},
        {"link", false},
    };
    EXPECT_EQ(seen, expected);
}

TEST(Enumeration, MissingDirectoryGivesNothing) {
    EXPECT_TRUE(test::read_directory("/nonexistent/vrz").empty());
}

TEST(Enumeration, VirtualFileSystemMountsAreSystemEntries) {
    EXPECT_TRUE(platform::is_system_mount("/proc"));
    EXPECT_FALSE(platform::is_system_mount("/usr"));
    for (const auto& e : test::read_directory("/")) EXPECT_NE(e.name, "proc");
}

TEST_F(DriveFixture, FileStatusTellsMissingFromOtherFailures) {
    std::string e = tmp.mkdir("e");
    tmp.write("e/file", "data");
    map("E=" + e);
    EXPECT_EQ(platform::path_status("E:\\file"), platform::FileStatus::ok);
    EXPECT_EQ(platform::path_status("E:\\none"), platform::FileStatus::missing);
    EXPECT_EQ(platform::path_status("E:\\nodir\\none"), platform::FileStatus::missing);
    EXPECT_EQ(platform::path_status("E:\\file\\below"), platform::FileStatus::missing);
    EXPECT_EQ(platform::path_status("Q:\\x"), platform::FileStatus::missing);
    platform::File f;
    EXPECT_EQ(f.open_read("E:\\none"), platform::FileStatus::missing);
    EXPECT_EQ(f.open_read("E:\\"), platform::FileStatus::failed);
}

TEST_F(DriveFixture, TextStreamsTranslateLineEnds) {
    std::string e = tmp.mkdir("e");
    map("E=" + e);
    tmp.write("e/t.txt", "one\r\ntwo\r\n");
    platform::TextFile in;
    ASSERT_EQ(in.open_read("E:\\t.txt"), platform::FileStatus::ok);
    EXPECT_EQ(in.read_line(79), "one\n");
    EXPECT_EQ(in.read_line(2), "tw");
    EXPECT_EQ(in.read_line(79), "o\n");
    EXPECT_EQ(in.read_line(79), std::nullopt);
    EXPECT_TRUE(in.at_end());
}

TEST(Output, TerminalTextShowsCodePage850AndKeepsUtf8) {
    struct Case {
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"f\x81r", "für"},
        {"Tempor\x84rdatei ge\x94"
         "ffnet",
         "Temporärdatei geöffnet"},
        {"E:\\\xc3\xbc"
         "ber",
         "E:\\über"},  // valid UTF-8 passes
        {"\xda\xc4 \xb3", "┌─ │"},
        {"\xc4\xbf", "Ŀ"},        // cp850 bytes that happen to be UTF-8 read as UTF-8
        {"\xc3", "├"},            // a lone lead byte is a code-page-850 byte
        {"\xed\xa0\x80", "ÝáÇ"},  // surrogates are not valid UTF-8
        {"plain\n", "plain\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::cp850_for_display(c.bytes), c.shown);
}

}  // namespace

namespace {

// A change-directory script and the directory it leaves the caller in.
struct CdScriptCase {
    std::string script;
    std::string directory;  // empty when the script must fail
};

void expect_cd_scripts(std::span<const CdScriptCase> cases) {
    for (const CdScriptCase& c : cases) {
        SCOPED_TRACE(c.script);
        auto outcome = platform::run_cd_script_text(c.script);
        if (c.directory.empty()) {
            EXPECT_FALSE(outcome.directory.has_value()) << outcome.directory.value_or("");
            EXPECT_FALSE(outcome.error.empty());
        } else {
            EXPECT_EQ(outcome.directory, c.directory) << outcome.error;
        }
    }
}

TEST_F(DriveFixture, ChangeDirectoryScriptLeavesTheCallerInTheChosenDirectory) {
    std::string e = tmp.mkdir("e");
    tmp.mkdir("e/MY FILES/it's $x \xc3\xbc");
    tmp.mkdir("e/TOOLS/BIN");
    std::string c = tmp.mkdir("c");
    tmp.mkdir("c/TOOLS");
    // What is no drive letter, as a relative host path, must not be taken for one.
    tmp.mkdir("c/1:x");
    tmp.mkdir("c/[:x");
    map("C=" + c + ";E=" + e);
    enter(c);
    const CdScriptCase cases[] = {
        {"@ECHO OFF\r\nREM VRZ von J.Querlind\r\nCD \"E:\\MY FILES\\it's $x \xc3\xbc\"\r\nE:\r\n",
         e + "/MY FILES/it's $x \xc3\xbc"},
        // The directory of E changes, but C stays the current drive.
        {"CD \"E:\\MY FILES\"\r\n", c},
        {"E:\r\n", e},
        {"cd E:\\\r\ne:\r\n", e},
        {"CD \"E:\\NONE\"\r\nE:\r\n", ""},
        {"Q:\r\n", ""},
        {"DEL *.*\r\n", ""},
        // A path from the root or from the current directory is one of the current drive,
        // not of the process's own drive.
        {"E:\r\nCD \\TOOLS\r\n", e + "/TOOLS"},
        {"E:\r\nCD TOOLS\r\nCD BIN\r\n", e + "/TOOLS/BIN"},
        {"E:\r\nCD TOOLS\\BIN\r\n", e + "/TOOLS/BIN"},
        {"CD E:TOOLS\r\nE:\r\n", e + "/TOOLS"},
        {"CD TOOLS\r\n", c + "/TOOLS"},
        {"E:\r\nCD \\NONE\r\n", ""},
        {"CD 1:x\r\n", ""},
        {"CD [:x\r\n", ""},
        // ".." goes up a name, never above the drive's root.
        {"E:\r\nCD TOOLS\\BIN\r\nCD ..\r\n", e + "/TOOLS"},
        {"E:\r\nCD TOOLS\\.\\BIN\\..\\..\\MY FILES\r\n", e + "/MY FILES"},
        {"E:\r\nCD TOOLS/BIN\r\nCD ../..\r\n", e},
        {"CD ..\r\n", c},
        {"CD \\..\\..\\TOOLS\r\n", c + "/TOOLS"},
        {"E:\r\nCD TOOLS\r\nCD\r\n", e + "/TOOLS"},
        {"CD E:\\TOOLS\r\nCD E:..\\NONE\r\n", ""},
    };
    expect_cd_scripts(cases);
}

// As on DOS, ".." stops at the drive's root, whatever a script (or a forged name in it)
// says; a slash separates names as a backslash does, so it cannot hide a "..".
TEST_F(DriveFixture, DotDotNeverLeadsAboveTheDriveRoot) {
    std::string e = tmp.mkdir("drives/e");
    tmp.mkdir("drives/e/TOOLS/BIN");
    tmp.mkdir("drives/e/etc");
    std::string c = tmp.mkdir("drives/c");
    tmp.mkdir("drives/c/SUB");
    tmp.mkdir("drives/outside");
    tmp.mkdir("drives/e/TOOLS/outside");
    map("C=" + c + ";E=" + e);
    enter(c + "/SUB");
    const CdScriptCase cases[] = {
        {"CD \"E:\\..\\..\\..\\..\\etc\"\r\nE:\r\n", e + "/etc"},
        {"CD \"E:\\..\"\r\nE:\r\n", e},
        {"CD \"E:\\..\\outside\"\r\nE:\r\n", ""},
        {"CD \"E:\\TOOLS\\..\\..\\outside\"\r\nE:\r\n", ""},
        {"CD \"E:\\TOOLS/../../outside\"\r\nE:\r\n", ""},
        {"CD \"E:\\TOOLS/../TOOLS/BIN\"\r\nE:\r\n", e + "/TOOLS/BIN"},
        {"CD \"E:\\TOOLS\\BIN\\..\\.\\..\\TOOLS\"\r\nE:\r\n", e + "/TOOLS"},
        {"E:\r\nCD ..\r\n", e},
        {"E:\r\nCD TOOLS\r\nCD ..\\..\\..\\TOOLS\\outside\r\n", e + "/TOOLS/outside"},
        // From the current directory of C, which is C:\SUB.
        {"CD ..\r\n", c},
        {"CD ..\\..\\outside\r\n", ""},
        {"CD ..\\..\\..\\SUB\r\n", c + "/SUB"},
    };
    expect_cd_scripts(cases);
}

TEST_F(DriveFixture, AChangeDirectoryScriptThatCannotBeReadIsAnError) {
    // A file that opens but fails every read from its start: this process's memory.
    map("C=" + tmp.mkdir("c") + ";P=/proc/self");
    auto outcome = platform::run_cd_script("P:\\mem");
    EXPECT_FALSE(outcome.directory.has_value());
    EXPECT_NE(outcome.error.find("cannot be read"), std::string::npos) << outcome.error;
}

// A FIFO in the place of the script or of the DOS state file has no writer: reading it
// would wait for ever, so it is refused at once.
TEST_F(DriveFixture, AFifoInTheScriptsOrTheStatesPlaceIsRefusedAtOnce) {
    map("C=" + tmp.mkdir("c") + ";P=" + tmp.path());
    ASSERT_EQ(mkfifo((tmp.path() + "/fifo").c_str(), 0600), 0);
    alarm(20);  // a read that waits ends the test instead of hanging the suite
    auto outcome = platform::run_cd_script("P:\\fifo");
    EXPECT_FALSE(outcome.directory.has_value());
    EXPECT_NE(outcome.error.find("cannot be read"), std::string::npos) << outcome.error;
    platform::DosState machine;
    EXPECT_EQ(machine.load(tmp.path() + "/fifo"), platform::FileStatus::failed);
    alarm(0);
}

}  // namespace
