// Where the programs keep their files: beside a program whose directory the user owns,
// else (and always in a build for a system-wide installation) in the user's own state
// directory; that directory is made private, and one on no drive ends the run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "platform/files_directory.h"
#include "scoped_env.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using platform::FilesPlace;

constexpr uid_t someone_else = 65534;  // nobody

mode_t mode_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(FilesPlace, BesideTheProgramOnlyForItsOwnerAndNeverInASystemBuild) {
    struct Case {
        bool system_install;
        bool owner;
        FilesPlace expected;
    };
    const Case cases[] = {
        {false, true, FilesPlace::beside_program},
        {false, false, FilesPlace::state_directory},
        {true, true, FilesPlace::state_directory},
        {true, false, FilesPlace::state_directory},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::files_place(c.system_install, c.owner), c.expected)
            << "system " << c.system_install << ", owner " << c.owner;
}

// A scratch home and state directory, and a program directory of the user's own.
class FilesDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        own = tmp.mkdir("bin");
        home = tmp.mkdir("home");
        env.set("HOME", home);
        env.set("XDG_STATE_HOME", tmp.path() + "/state");
    }
    // A program directory that belongs to another user: root makes one; anyone else
    // has "/" (root's).
    std::string foreign_directory() {
        if (geteuid() != 0) return "/";
        const std::string dir = tmp.mkdir("foreign");
        EXPECT_EQ(chown(dir.c_str(), someone_else, someone_else), 0);
        return dir;
    }
    std::string state() const { return tmp.path() + "/state/vrz"; }

    test::TempDir tmp;
    test::ScopedEnv env;
    std::string own;
    std::string home;
};

TEST_F(FilesDirectory, OwnerKeepsTheFilesBesideTheProgram) {
    const auto dir = platform::files_directory(own, false);
    ASSERT_TRUE(dir.host_path) << dir.problem;
    EXPECT_EQ(*dir.host_path, own);
    EXPECT_FALSE(fs::exists(state()));
}

TEST_F(FilesDirectory, OthersAndTheSystemBuildUseThePrivateStateDirectory) {
    struct Case {
        const char* name;
        std::string program_directory;
        bool system_install;
    };
    const Case cases[] = {
        {"not the owner", foreign_directory(), false},
        {"system build, owner", own, true},
        {"system build, not the owner", foreign_directory(), true},
    };
    for (const Case& c : cases) {
        fs::remove_all(tmp.path() + "/state");
        const auto dir = platform::files_directory(c.program_directory, c.system_install);
        ASSERT_TRUE(dir.host_path) << c.name << ": " << dir.problem;
        EXPECT_EQ(*dir.host_path, state()) << c.name;
        // Made private, the missing directory above it too, whatever the umask.
        EXPECT_EQ(mode_of(state()), 0700u) << c.name;
        EXPECT_EQ(mode_of(tmp.path() + "/state"), 0700u) << c.name;
    }
}

TEST_F(FilesDirectory, StateHomeDefaultsToTheHomeAndIgnoresARelativePath) {
    for (const char* state_home : {"", "relative/state"}) {
        env.set("XDG_STATE_HOME", state_home);
        const auto dir = platform::files_directory(own, true);
        ASSERT_TRUE(dir.host_path) << dir.problem;
        EXPECT_EQ(*dir.host_path, home + "/.local/state/vrz") << "'" << state_home << "'";
    }
    EXPECT_EQ(mode_of(home + "/.local"), 0700u);
}

TEST_F(FilesDirectory, AStateDirectoryThatIsNoPrivateDirectoryIsRefused) {
    tmp.mkdir("state");
    tmp.mkdir("elsewhere");
    struct Case {
        const char* name;
        std::function<void()> plant;
        std::string problem;
    };
    std::vector<Case> cases = {
        {"link", [&] { fs::create_directory_symlink(tmp.path() + "/elsewhere", state()); },
         state() + " ist ein symbolischer Link"},
        {"file", [&] { tmp.write("state/vrz", "x"); }, state() + " ist kein Verzeichnis"},
    };
    if (geteuid() == 0)
        cases.push_back({"another user's",
                         [&] {
                             tmp.mkdir("state/vrz");
                             ASSERT_EQ(chown(state().c_str(), someone_else, someone_else), 0);
                         },
                         state() + " geh\x94rt einem anderen Benutzer"});
    for (const Case& c : cases) {
        fs::remove_all(state());
        c.plant();
        const auto dir = platform::files_directory(own, true);
        EXPECT_FALSE(dir.host_path) << c.name;
        EXPECT_EQ(dir.problem, c.problem) << c.name;
    }
    EXPECT_TRUE(fs::is_empty(tmp.path() + "/elsewhere"));
}

TEST_F(FilesDirectory, DosPathOfTheDirectoryOrHowToMapOne) {
    env.set("XDG_STATE_HOME", home + "/.local/state");
    const std::string dir = home + "/.local/state/vrz";
    const std::string table_file = tmp.write("config/vrz/drives", "C=-\nE=" + own + "\n");
    struct Case {
        std::string drives;  // VRZ_DRIVES; empty: the table file
        std::optional<std::string> dos_path;
        std::string problem;
    };
    const Case cases[] = {
        {"E=" + home, "E:\\.local\\state\\vrz\\", ""},
        {"E=" + dir, "E:\\", ""},
        {"C=-;D=" + own, std::nullopt,
         dir +
             " liegt auf keinem Laufwerk; ein Laufwerk daf\x81r eintragen in VRZ_DRIVES, z.B. E=" +
             home},
        {"", std::nullopt,
         dir + " liegt auf keinem Laufwerk; ein Laufwerk daf\x81r eintragen in " + table_file +
             ", z.B. D=" + home},
    };
    env.set("XDG_CONFIG_HOME", tmp.path() + "/config");
    for (const Case& c : cases) {
        if (c.drives.empty()) {
            env.unset("VRZ_DRIVES");
            ASSERT_FALSE(platform::load_drive_table());
        } else {
            ASSERT_FALSE(env.set("VRZ_DRIVES", c.drives));
        }
        const auto dos = platform::dos_files_directory(platform::files_directory(own, true));
        EXPECT_EQ(dos.dos_path, c.dos_path) << c.drives;
        EXPECT_EQ(dos.problem, c.problem) << c.drives;
    }
}

// The shell functions ask cmd where a finder keeps its indexes, to name the drive that
// has none.
TEST_F(FilesDirectory, CmdNamesTheDirectoryOfAFinder) {
    test::RunOptions options;
    options.env = {{"HOME", home}, {"XDG_STATE_HOME", tmp.path() + "/state"}};
    auto r = test::run(test::bin("cmd"), {"--files-directory", own}, options);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, own + "\n");
    r = test::run(test::bin("cmd"), {"--files-directory", foreign_directory()}, options);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, state() + "\n");
}

// vrz_os2 run from a copy: its indexes and script go where the rule says, and a state
// directory on no drive ends the run with message 11 naming it.
class FilesOfTheProgram : public FilesDirectory {
protected:
    // A copy of vrz_os2 in a directory of another user's; root alone can make one.
    void install_foreign() {
        if (geteuid() != 0) GTEST_SKIP() << "needs root to give a directory to another user";
        program_dir = foreign_directory();
        fs::copy_file(test::bin("vrz_os2"), program_dir + "/vrz_os2");
        tmp.mkdir("tree/projects");
    }
    test::RunOutput vrz(const std::vector<std::string>& args, const std::string& drives) {
        test::RunOptions options;
        options.env = {{"VRZ_DRIVES", drives},
                       {"HOME", home},
                       {"XDG_STATE_HOME", tmp.path() + "/state"},
                       {"LANG", "C"}};
        options.cwd = tmp.path() + "/tree";
        return test::run(program_dir + "/vrz_os2", args, options);
    }
    std::string program_dir;
};

TEST_F(FilesOfTheProgram, AnotherUsersProgramKeepsItsFilesInTheStateDirectory) {
    install_foreign();
    const std::string drives = "C=" + tmp.path() + ";E=" + tmp.path() + "/tree";
    auto r = vrz({"-rE"}, drives);
    ASSERT_EQ(r.code, 1) << r.err;
    r = vrz({"E:proj"}, drives);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(state() + "/DRV_E.VRZ"));
    EXPECT_EQ(test::read_file(state() + "/vrz_temp.cmd"),
              "@ECHO OFF\r\nREM VRZ von J.Querlind\r\nCD \"E:\\projects\"\r\nE:\r\n");
    EXPECT_EQ(mode_of(state()), 0700u);
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(program_dir), {}),
              std::vector<fs::path>{program_dir + "/vrz_os2"});
}

TEST_F(FilesOfTheProgram, AStateDirectoryOnNoDriveEndsTheRunWithMessage11) {
    install_foreign();
    auto r = vrz({"-rE"}, "C=-;E=" + tmp.path() + "/tree");
    EXPECT_EQ(r.code, 11);
    EXPECT_EQ(r.err,
              test::framed("der Name einer Datenbank konnte nicht bestimmt werden  (" + state() +
                           " liegt auf keinem Laufwerk; ein Laufwerk daf\x81r eintragen "
                           "in VRZ_DRIVES, z.B. D=" +
                           tmp.path() + "/state/vrz)"));
    EXPECT_FALSE(fs::exists(tmp.path() + "/tree/DRV_E.VRZ"));
}

// Without COMSPEC and with no CMD.EXE along PATH, the installation's own cmd is taken:
// beside the program, or in <prefix>/lib/vrz/ for a program in <prefix>/bin/. A serial
// drive's database name needs its VOL.
TEST(InstalledInterpreter, BesideTheProgramOrInTheLibraryDirectoryOfItsPrefix) {
    for (const char* cmd_place : {"bin/cmd", "lib/vrz/cmd", ""}) {
        test::TempDir tmp;
        tmp.mkdir("bin");
        tmp.mkdir("tree/projects");
        fs::copy_file(test::bin("vrz_os2"), tmp.path() + "/bin/vrz_os2");
        if (*cmd_place) {
            tmp.mkdir(fs::path(cmd_place).parent_path().string());
            fs::copy_file(test::bin("cmd"), tmp.path() + "/" + cmd_place);
        }
        test::RunOptions options;
        options.env = {{"VRZ_DRIVES", "C=" + tmp.path() + ";E=" + tmp.path() + "/tree"},
                       {"PATH", tmp.path() + "/tree"},
                       {"LANG", "C"}};
        options.unset = {"COMSPEC"};
        const auto r = test::run(tmp.path() + "/bin/vrz_os2", {"-sE", "-rE"}, options);
        std::vector<std::string> indexes;
        for (const auto& entry : fs::directory_iterator(tmp.path() + "/bin"))
            if (entry.path().extension() == ".VRZ") indexes.push_back(entry.path().filename());
        if (*cmd_place) {
            EXPECT_EQ(r.code, 1) << cmd_place << ": " << r.err;
            ASSERT_EQ(indexes.size(), 1u) << cmd_place;
            EXPECT_EQ(indexes[0].size(), 12u) << indexes[0];  // eight hex digits and ".VRZ"
        } else {
            EXPECT_EQ(r.code, 10) << r.err;  // no interpreter made the VOL output file
            EXPECT_TRUE(indexes.empty());
        }
    }
}

}  // namespace
