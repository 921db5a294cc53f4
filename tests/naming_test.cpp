// Naming and locating database files, learning volume serials through the command
// interpreter, and the interpreter stand-in itself.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "console/database_location.h"
#include "console/run_state.h"
#include "database/dir_finder.h"
#include "database_support.h"
#include "directory_listing.h"
#include "platform/output.h"
#include "platform/volume.h"
#include "test_support.h"

namespace {

std::string no_label(char) { return ""; }

struct Naming : ::testing::Test {
    test::TempDir drive;    // drive E
    test::TempDir program;  // drive P: the program directory and the temporary files
    test::ScopedEnv env;
    RunState state;
    DirFinder finder;
    void SetUp() override {
        env.map_drives({{'E', drive.path()}, {'P', program.path()}});
        state.program_directory = "P:\\";
        finder.ways.label_source = no_label;
        program.mkdir("tmp");
        env.set("TMP", program.path() + "/tmp/");
        env.set("COMSPEC", test::bin("cmd"));
    }
    // Text still waiting in the platform's output would otherwise turn up in the capture of a
    // later test.
    void TearDown() override { platform::flush_stdout(); }
    // A command interpreter that writes `output` into the file its redirection names and
    // logs its arguments.
    void fake_interpreter(const std::string& output) {
        // Kept in a file of its own so that cat passes the bytes on unchanged, whatever quotes or
        // line ends they hold.
        program.write("vol-output", output);
        // The last argument is taken for the redirection: its leading > and the CR LF at its end
        // are cut off to give the path. The log gets the arguments uncut, one more entry per call.
        std::string script = "#!/bin/sh\n"
                             "for a; do last=$a; done\n"
                             "target=$(printf '%s' \"${last#>}\" | tr -d '\\r\\n')\n"
                             "printf '%s\\n' \"$*\" >> '" +
                             program.path() +
                             "/log'\n"
                             "cat '" +
                             program.path() + "/vol-output' > \"$target\"\n";
        std::string path = program.write("fake-cmd", script);
        chmod(path.c_str(), 0755);
        env.set("COMSPEC", path);
    }
    // Drops the separator in the fifth place: 1A2B-3C4D gives 1A2B3C4D, the form used in file
    // names.
    std::string real_serial(char drive) {
        std::string text = platform::volume_serial_text(drive).value();
        return text.substr(0, 4) + text.substr(5, 4);
    }
};

TEST_F(Naming, DriveLettersGiveDrvNames) {
    struct Case {
        char drive;
        const char* name;
    } cases[] = {{'e', "DRV_E.VRZ"}, {'E', "DRV_E.VRZ"}, {'z', "DRV_Z.VRZ"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(database_name(state, c.drive), c.name);
        EXPECT_EQ(state.database_name, c.name);
    }
}

TEST_F(Naming, LocateWithoutAutoCreateOnlyNamesThePath) {
    locate_database(state, finder, 'e', false);
    EXPECT_EQ(state.path_buffer, "P:\\DRV_E.VRZ");
    EXPECT_FALSE(database_file_present(state));
    EXPECT_FALSE(program.exists("DRV_E.VRZ"));
}

TEST_F(Naming, AutoCreateBuildsAMissingFileBesideTheProgramWhateverTheCurrentDirectory) {
    drive.mkdir("TOOLS");
    state.program_directory = "P:\\bin\\";
    program.mkdir("bin");
    char here[4096];
    ASSERT_TRUE(getcwd(here, sizeof here));
    // With drive E as the current directory, a file built without the program's path would land
    // there, which the last check rules out. The current directory belongs to the whole process,
    // so it is put back afterwards.
    ASSERT_EQ(chdir(drive.path().c_str()), 0);

    testing::internal::CaptureStdout();
    locate_database(state, finder, 'e', true);
    // Present now: a second locate builds nothing.
    locate_database(state, finder, 'E', true);
    // Has to come before the capture ends, or text not yet written would be absent from it.
    platform::flush_stdout();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Erstelle Datenbank f\x81r Laufwerk E ....\n");
    ASSERT_EQ(chdir(here), 0);

    EXPECT_EQ(state.path_buffer, "P:\\bin\\DRV_E.VRZ");
    EXPECT_TRUE(program.exists("bin/DRV_E.VRZ"));
    EXPECT_TRUE(database_file_present(state));
    EXPECT_FALSE(drive.exists("DRV_E.VRZ"));
}

TEST_F(Naming, BuildUsesTheNameDeterminedLast) {
    drive.mkdir("TOOLS");
    database_name(state, 'E');
    testing::internal::CaptureStdout();
    build_database(state, finder, 'e');
    build_database(state, finder, 'e');
    platform::flush_stdout();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Erstelle Datenbank f\x81r Laufwerk E ....\n"
              "Aktualisiere Datenbank f\x81r Laufwerk E ....\n");
    EXPECT_EQ(program.read("DRV_E.VRZ").size(), 60u + 10);
}

TEST_F(Naming, SerialDrivesAreNamedByTheSerialThatCmdPrints) {
    // A DOS path without a closing separator, where SetUp gives a host path with one: both forms
    // must lead to the same directory.
    env.set("TMP", "P:\\tmp");
    state.serial_drives = "E";
    std::string expected = real_serial('E') + ".VRZ";
    EXPECT_STREQ(database_name(state, 'e'), expected.c_str());
    // The temporary file is gone again.
    EXPECT_EQ(test::read_directory(program.path() + "/tmp").size(), 2u);

    testing::internal::CaptureStdout();
    locate_database(state, finder, 'E', true);
    platform::flush_stdout();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(state.path_buffer, "P:\\" + expected);
    EXPECT_TRUE(program.exists(expected));
    // A drive that is not listed with -s looks for its letter's name.
    EXPECT_STREQ(database_name(state, 'P'), "DRV_P.VRZ");
}

TEST_F(Naming, CmdExeIsFoundAlongPathWhenComspecIsUnset) {
    env.unset("COMSPEC");
    std::string bin_dir = test::bin("cmd");
    // Cuts off the program's own name, so that PATH holds just the directory to search.
    bin_dir.erase(bin_dir.rfind('/'));
    env.set("PATH", bin_dir);
    std::string serial;
    ASSERT_TRUE(volume_serial('E', serial));
    EXPECT_EQ(serial, real_serial('E'));
}

TEST_F(Naming, SerialIsReadFromWhateverTheInterpreterPrints) {
    // A serial is four hexadecimal digits, - or :, and four more; it comes back in capitals
    // without the separator. The match may begin inside a longer run of digits: 12345-6789 does
    // not fit from the 1, but fits from the 2 and gives 23456789.
    struct Case {
        const char* output;
        const char* serial;  // nullptr: none found
    } cases[] = {
        {"Volume Serial Number is 1a2b-3c4d\n", "1A2B3C4D"},
        {"1A2B:3C4D", "1A2B3C4D"},
        {" Datentr\x84gernummer: 0000-ffff\r\n", "0000FFFF"},
        {"abc-1234\n", nullptr},
        {"abc-1234 dead-beef\n", "DEADBEEF"},
        {"Volume in drive E: is TOOLS\nVolume Serial Number is 12AB-34CD\n", "12AB34CD"},
        {"12345-6789\n", "2345"
                         "6789"},
        {"1a2b-3c4\n", nullptr},
        {"1a2b_3c4d\n", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        fake_interpreter(c.output);
        std::string serial;
        bool found = volume_serial('E', serial);
        EXPECT_EQ(found, c.serial != nullptr) << c.output;
        if (c.serial) {
            EXPECT_EQ(serial, c.serial) << c.output;
        }
    }
}

// The temporary name is "vrz", eight random hexadecimal digits and the first free number:
// another for every run, so that nobody can lay a name (or a link) in its way beforehand.
TEST_F(Naming, InterpreterGetsOneCommandAndAFreshTemporaryName) {
    program.write("tmp/vrz0.$$$", "taken");
    fake_interpreter("1A2B-3C4D\n");
    std::string serial;
    ASSERT_TRUE(volume_serial('e', serial));
    const std::string first = program.read("log");
    const std::string start = "/c VOL E: >" + program.path() + "/tmp/vrz";
    ASSERT_EQ(first.rfind(start, 0), 0u) << first;
    const std::string name = first.substr(start.size());
    // After the eight digits come the number 0, the extension and the CR LF of the command; the
    // last \n is added by the script's printf.
    EXPECT_EQ(name.size(), 8 + std::string("0.$$$\r\n\n").size()) << name;
    EXPECT_EQ(name.substr(0, 8).find_first_not_of("0123456789ABCDEF"), std::string::npos) << name;
    EXPECT_EQ(name.substr(8), "0.$$$\r\n\n");
    EXPECT_TRUE(program.exists("tmp/vrz0.$$$"));
    ASSERT_TRUE(volume_serial('e', serial));
    // The log grows with each call, so what follows the first entry is the second call's command.
    EXPECT_NE(program.read("log").substr(first.size()), first);
    EXPECT_EQ(test::read_directory(program.path() + "/tmp").size(), 3u);  // vrz0.$$$ alone
}

TEST_F(Naming, ASerialDriveWithoutASerialHasNoName) {
    fake_interpreter("no number here\n");
    state.serial_drives = "E";
    EXPECT_EQ(database_name(state, 'E'), nullptr);
    // The call runs in a child process, so its exit does not end the test. The directories are
    // shared with the child, and the checks below see whatever it left there.
    EXPECT_EXIT(locate_database(state, finder, 'E', true), testing::ExitedWithCode(11),
                "der Name einer Datenbank konnte nicht bestimmt werden");
    EXPECT_EQ(test::read_directory(program.path() + "/tmp").size(), 2u);  // "." and ".."
    EXPECT_FALSE(program.exists("DRV_E.VRZ"));
}

TEST_F(Naming, TmpNamingAMissingDirectoryEndsWithMessage10AndTheTemporaryName) {
    env.set("TMP", "P:\\missing");
    std::string serial;
    // The text is a regular expression: the class takes the random digits, which differ from run
    // to run, and the 0 after it is the first number tried. Parentheses, dots, dollars and
    // backslashes are escaped to stand for themselves.
    EXPECT_EXIT(volume_serial('E', serial), testing::ExitedWithCode(10),
                "\nFehler : eine Tempor\x84rdatei konnte nicht erstellt werden  "
                "\\(P:\\\\missing\\\\vrz[0-9A-F]+0\\.\\$\\$\\$\\)\n");
}

// The interpreter stand-in, run as a program; it inherits the fixture's drives.
struct Cmd : Naming {
    test::RunOutput vol(const std::vector<std::string>& args) {
        return test::run(test::bin("cmd"), args);
    }
};

TEST_F(Cmd, VolPrintsLabelAndSerial) {
    // Asked of the platform at run time, because the volume under the temporary directory differs
    // between machines and may have no label.
    std::string label = platform::volume_label('E').value();
    std::string first =
        label.empty() ? "Volume in drive E has no label\n" : "Volume in drive E is " + label + "\n";
    std::string serial = platform::volume_serial_text('E').value();
    for (const auto& drive_arg : {"E:", "e:"}) {
        test::RunOutput out = vol({"/c", "VOL", drive_arg});
        EXPECT_EQ(out.code, 0);
        EXPECT_EQ(out.out, first + "Volume Serial Number is " + serial + "\n");
        EXPECT_EQ(out.err, "");
    }
}

TEST_F(Cmd, RedirectionWritesTheOutputIntoADosPath) {
    // The redirection is one argument that still carries the command's line end: the space belongs
    // to the file name, the CR LF does not.
    test::RunOutput out = vol({"/C", "vol", "E:", ">P:\\tmp\\out file.txt\r\n"});
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(out.out, "");
    std::string written = program.read("tmp/out file.txt");
    EXPECT_NE(written.find("Volume Serial Number is " + platform::volume_serial_text('E').value()),
              std::string::npos);
}

TEST_F(Cmd, UnknownDrivePrintsAnErrorAndNoSerial) {
    test::RunOutput out = vol({"/c", "VOL", "Q:", ">P:\\tmp\\vol.txt"});
    EXPECT_EQ(out.code, 1);
    EXPECT_EQ(out.out, "");
    EXPECT_NE(out.err, "");
    // The target is created even though the command fails, and stays empty because the message
    // goes to the error output.
    EXPECT_TRUE(program.exists("tmp/vol.txt"));
    EXPECT_EQ(program.read("tmp/vol.txt"), "");
}

TEST_F(Cmd, RunsNothingElse) {
    struct Case {
        std::vector<std::string> args;
    } cases[] = {
        {{"/c", "echo", "hello"}}, {{"/c", "VOL", "E:", "F:"}},
        {{"/c", "VOL", "EE"}},     {{"/c", "touch", ">P:\\made"}},
        {{"-c", "VOL"}},           {{}},
    };
    for (const auto& c : cases) {
        test::RunOutput out = vol(c.args);
        EXPECT_EQ(out.code, 1);
        EXPECT_EQ(out.out, "");
    }
    // Unlike the unknown drive above, a command that is not VOL must not even create its
    // redirection target.
    EXPECT_FALSE(program.exists("made"));
}

}  // namespace
