// vrz_dos: the DOS edition's differences, each run as the real program over temp trees
// mapped as drives, beside vrz_os2 where the two must agree; and the pieces it is made of.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "cmd/dos_state.h"
#include "dos/dos_edition.h"
#include "platform/volume.h"
#include "programs_fixture.h"
#include "scoped_env.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using test::framed;

const std::string question =
    "\nEine Datenbank f\x81r Laufwerk E: existiert und enth\x84lt lange Namen !\n"
    "Fortfahren ?  [J/N]  N";

TEST(ShortPath, EveryComponentFromTheDriveOnMustBe83) {
    struct Case {
        std::string path;
        bool is_short;
    };
    const Case cases[] = {
        {"E:", true},
        {"E:\\TOOLS", true},
        {"E:\\TOOLS\\TEMP", true},
        {"E:\\ABCDEFGH.TXT\\A.B.C", true},
        {"E:\\Program Files", false},
        {"E:\\Program Files\\TOOLS", false},  // a short name below a long one
        {"E:\\TOOLS\\ABCDEFGHI", false},      // the last component counts too
        {"E:\\ABC.DEFG\\X", false},
        {"E:\\PROGRA~1\\TOOLS", true},
        {"E:\\.x", true},
    };
    for (const auto& c : cases) EXPECT_EQ(is_short_path(c.path), c.is_short) << c.path;
}

// The machine state on its own: drives map to folders of a scratch directory.
class MachineState : public ::testing::Test {
protected:
    void SetUp() override {
        tmp.mkdir("c/work");
        tmp.mkdir("e/tools");
        ASSERT_FALSE(env.map_drives({{'C', tmp.path() + "/c"}, {'E', tmp.path() + "/e"}}));
    }
    test::TempDir tmp;
    test::ScopedEnv env;
};

TEST_F(MachineState, ChangeDirectoryOnlyToAnExistingOneSelectOnlyAMappedDrive) {
    platform::DosState machine;
    EXPECT_EQ(machine.current_drive(), 'C');
    EXPECT_EQ(machine.directory('e'), "E:\\");
    EXPECT_TRUE(machine.change_directory("e:\\tools"));
    EXPECT_EQ(machine.directory('E'), "E:\\tools");
    EXPECT_EQ(machine.current_drive(), 'C');  // the drive's directory, not the current drive
    EXPECT_FALSE(machine.change_directory("E:\\gone"));
    EXPECT_FALSE(machine.change_directory("E:\\tools\\.."));
    EXPECT_FALSE(machine.change_directory("G:\\x"));
    EXPECT_EQ(machine.directory('E'), "E:\\tools");
    EXPECT_TRUE(machine.change_directory("E:\\"));
    EXPECT_EQ(machine.directory('E'), "E:\\");

    EXPECT_FALSE(machine.select_drive('G'));
    EXPECT_EQ(machine.current_drive(), 'C');
    EXPECT_TRUE(machine.select_drive('e'));
    EXPECT_EQ(machine.current_drive(), 'E');
    EXPECT_EQ(machine.current_host_directory(), tmp.path() + "/e");
}

TEST_F(MachineState, TextRoundTripAndLinesItCannotTake) {
    platform::DosState machine;
    machine.change_directory("E:\\tools");
    machine.select_drive('E');
    const std::string text = machine.text();
    platform::DosState again;
    again.take_text(text);
    EXPECT_EQ(again.text(), text);
    EXPECT_EQ(again.current_host_directory(), tmp.path() + "/e/tools");

    platform::DosState odd;
    odd.take_text("garbage\nC:\\a\\..\\..\\etc\nE:\\x\x01y\nrm -rf /\r\ne:\r\nc:\\work\\\n");
    EXPECT_EQ(odd.current_drive(), 'E');
    EXPECT_EQ(odd.directory('C'), "C:\\work");
    EXPECT_EQ(odd.directory('E'), "E:\\");
}

TEST_F(MachineState, SavedAtomicallyIntoNewDirectories) {
    platform::DosState machine;
    machine.change_directory("E:\\tools");
    machine.select_drive('E');
    const std::string file = tmp.path() + "/state/deeper/dos-state";
    ASSERT_TRUE(machine.save(file));
    EXPECT_EQ(test::read_file(file), machine.text());
    // Nothing but the state itself is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path() + "/state/deeper"), {}), 1);
    platform::DosState loaded;
    EXPECT_EQ(loaded.load(file), platform::FileStatus::ok);
    EXPECT_EQ(loaded.text(), machine.text());
    EXPECT_EQ(loaded.load(tmp.path() + "/none"), platform::FileStatus::missing);
    // A file where a directory should be: nothing can be written.
    tmp.write("blocker", "x");
    EXPECT_FALSE(machine.save(tmp.path() + "/blocker/dos-state"));
}

// Drives C, E and F map to folders of a scratch directory; both editions and cmd run from
// copies in their own folder (drive P), so their database files stay in the test, and
// the machine state goes to a file of the test.
class DosRun : public test::ProgramsAndDrives {
protected:
    void SetUp() override {
        copy_programs({"vrz_dos", "vrz_os2", "cmd"});
        map_drives({{'C', "c"}, {'E', "e"}, {'F', "f"}, {'P', "prog"}});
        tmp.mkdir("c/work");
        state_file = tmp.path() + "/state/vrz/dos-state";
    }
    test::RunOutput run(const std::string& program, const std::vector<std::string>& args,
                        const std::string& cwd = "c/work", const std::string& input = "") {
        test::RunOptions options = options_in(cwd);
        options.stdin_bytes = input;
        options.env.emplace_back("VRZ_DOS_STATE", state_file);
        return run_program(program, args, options);
    }
    test::RunOutput dos(const std::vector<std::string>& args, const std::string& cwd = "c/work") {
        return run("vrz_dos", args, cwd);
    }
    // With standard input a pipe that holds these bytes (none: it is at its end at once).
    test::RunOutput dos_with_input(const std::vector<std::string>& args, const std::string& input) {
        return run("vrz_dos", args, "c/work", input);
    }
    test::RunOutput os2(const std::vector<std::string>& args) { return run("vrz_os2", args); }
    // Where the shell function would change to after the run.
    std::string cd_target(const std::string& cwd = "c/work") {
        auto r = run("cmd", {"/c", "CD"}, cwd);
        EXPECT_EQ(r.code, 0) << r.err;
        return r.out;
    }
    std::string state() const { return test::read_file(state_file); }
    std::string state_of(char current, const std::vector<std::string>& directories) const {
        std::string text = "# vrz_dos: the current drive, then each drive's current directory\n";
        text += current;
        text += ":\n";
        for (const auto& d : directories) text += d + "\n";
        return text;
    }
    std::string database(char drive) const {
        return tmp.read(std::string("prog/DRV_") + drive + ".VRZ");
    }
    std::string header(char drive) const { return database(drive).substr(0, 1); }

    std::string state_file;
};

TEST_F(DosRun, TIsAnUnknownSwitchAndNoScriptIsWritten) {
    tmp.mkdir("e/tools");
    ASSERT_EQ(dos({"-rE"}).code, 1);
    for (std::string t : {"-t=P:\\", "/TE:", "-t"}) {
        SCOPED_TRACE(t);
        auto r = dos({t, "E:tools"});
        EXPECT_EQ(r.out, std::string("Unbekannter Schalter -") + t[1] + " wird ignoriert\n\n");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(state(), state_of('E', {"C:\\work", "E:\\tools"}));
    }
    for (const auto& entry : fs::recursive_directory_iterator(tmp.path()))
        EXPECT_NE(entry.path().filename(), "vrz_temp.cmd") << entry.path();
}

TEST_F(DosRun, HelpHasNoTLine) {
    auto os2_help = os2({"-h2"}).out;
    const std::string t_line = "  -t[=]p   : Pfad p f\x81r vrz_temp.cmd definieren\n";
    ASSERT_NE(os2_help.find(t_line), std::string::npos);
    os2_help.erase(os2_help.find(t_line), t_line.size());
    auto r = dos({});
    EXPECT_EQ(r.out, os2_help);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(dos({"-h"}).out, os2({"-h"}).out);
}

TEST_F(DosRun, OneMatchOnAnotherDriveChangesItsDirectoryAndTheDrive) {
    tmp.mkdir("e/tools/temp");
    dos({"-rE"});
    auto r = dos({"E:temp"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    // The process stood on C in C:\work; E is now current, in the match.
    EXPECT_EQ(state(), state_of('E', {"C:\\work", "E:\\tools\\temp"}));
    EXPECT_EQ(cd_target(), tmp.path() + "/e/tools/temp\n");
    EXPECT_EQ(run("cmd", {"/c", "CD", "c:"}).out, tmp.path() + "/c/work\n");
}

TEST_F(DosRun, AGoneDirectoryChangesTheDriveButNotTheDirectory) {
    tmp.mkdir("e/other");
    tmp.mkdir("e/gone");
    tmp.mkdir("c/work/lost");
    dos({"-rCE"});
    ASSERT_EQ(dos({"E:other"}).code, 0);
    fs::remove(tmp.path() + "/e/gone");
    fs::remove(tmp.path() + "/c/work/lost");

    auto r = dos({"E:gone"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(state(), state_of('E', {"C:\\work", "E:\\other"}));
    EXPECT_EQ(cd_target(), tmp.path() + "/e/other\n");

    // On the process's own drive the directory stays where the process stands.
    r = dos({"C:lost"}, "c");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(state(), state_of('C', {"E:\\other"}));
    EXPECT_EQ(cd_target(), tmp.path() + "/c\n");
}

TEST_F(DosRun, TheStateFileHasItsPlace) {
    tmp.mkdir("e/tools");
    dos({"-rE"});
    struct Case {
        std::vector<std::pair<std::string, std::string>> env;
        std::string file;  // below the scratch directory
    };
    const Case cases[] = {
        {{{"XDG_STATE_HOME", tmp.path() + "/xdg"}, {"HOME", tmp.path() + "/home"}},
         "xdg/vrz/dos-state"},
        {{{"XDG_STATE_HOME", "relative"}, {"HOME", tmp.path() + "/home"}},
         "home/.local/state/vrz/dos-state"},
        {{{"HOME", tmp.path() + "/home2"}}, "home2/.local/state/vrz/dos-state"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        test::RunOptions options;
        options.env = c.env;
        options.env.push_back({"VRZ_DRIVES", drives});
        options.unset = {"VRZ_DOS_STATE"};
        if (c.env.size() == 1) options.unset.push_back("XDG_STATE_HOME");
        options.cwd = tmp.path() + "/c";
        auto r = test::run(tmp.path() + "/prog/vrz_dos", {"E:tools"}, options);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(tmp.read(c.file), state_of('E', {"E:\\tools"}));
        r = test::run(tmp.path() + "/prog/cmd", {"/c", "CD"}, options);
        EXPECT_EQ(r.out, tmp.path() + "/e/tools\n");
    }
}

TEST_F(DosRun, AStateThatCannotBeWrittenIsMessage10) {
    tmp.mkdir("e/tools");
    dos({"-rE"});
    tmp.write("state/vrz", "a file where the directory belongs");
    auto r = dos({"E:tools"});
    EXPECT_EQ(r.err,
              framed("eine Tempor\x84rdatei konnte nicht erstellt werden  (" + state_file + ")"));
    EXPECT_EQ(r.code, 10);
}

TEST_F(DosRun, ResultsFileAndNoChoiceLeaveTheMachineAlone) {
    tmp.mkdir("e/tools");
    tmp.mkdir("e/toolbox");
    dos({"-rE"});
    auto r = dos({"-p=P:\\out", "E:tools"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(tmp.read("prog/out"), "E:\\tools\n");
    // Two matches need the selection window; without a terminal nothing is chosen.
    r = dos({"E:tool"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.rfind("\nFehler : kein Terminal f\x81r die Verzeichnisauswahl  (", 0), 0u);
    EXPECT_FALSE(test::file_exists(state_file));
}

TEST_F(DosRun, MatchesBelowALongNameAreDropped) {
    tmp.mkdir("e/Program Files/tools");
    tmp.mkdir("e/Program Files/toolbox");
    os2({"-rE"});
    ASSERT_EQ(os2({"-p=P:\\out", "E:tool"}).code, 1);
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
        std::optional<std::string> results;
    };
    const std::string none = framed("Keine passenden Verzeichnisse gefunden");
    const Case cases[] = {
        {{"E:tools"}, 13, none, std::nullopt},
        {{"-p=P:\\dos", "E:tool"}, 13, none, std::nullopt},
        {{"-h", "E:tools"}, 1, "", std::nullopt},
        {{"-h", "-p=P:\\dos", "E:tool"}, 1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        fs::remove(tmp.path() + "/prog/dos");
        auto r = dos(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(tmp.exists("prog/dos"), c.results.has_value());
        if (c.results) {
            EXPECT_EQ(tmp.read("prog/dos"), *c.results);
        }
    }
    EXPECT_FALSE(test::file_exists(state_file));
}

TEST_F(DosRun, WritesTheSameDatabaseAsVrzOs2ButTheLongNamesBit) {
    tmp.mkdir("e/Program Files/tools");
    tmp.mkdir("e/TOOLS/BIN");
    ASSERT_EQ(os2({"-rE"}).code, 1);
    const std::string by_os2 = database('E');
    ASSERT_EQ(by_os2[0], '\x02');

    fs::remove(tmp.path() + "/prog/DRV_E.VRZ");
    auto r = dos({"-rE"});
    EXPECT_EQ(r.out, "Erstelle Datenbank f\x81r Laufwerk E ....\n");
    EXPECT_EQ(r.code, 1);
    const std::string by_dos = database('E');
    EXPECT_EQ(by_dos[0], '\x00');
    EXPECT_EQ(by_dos.substr(1), by_os2.substr(1));
    // The root record's name is the label find-first gives: the file system's, or none.
    std::string label;
    {
        test::ScopedEnv env;
        env.set("VRZ_DRIVES", drives);
        label = platform::find_first_volume_label("E:\\*.*").value_or("");
    }
    EXPECT_EQ(static_cast<unsigned char>(by_dos[55 + 4]), label.size());
    EXPECT_EQ(by_dos.substr(55 + 5, label.size()), label);

    // Its own database, bit 0, is rebuilt without a question.
    r = dos({"-rE"});
    EXPECT_EQ(r.out, "Aktualisiere Datenbank f\x81r Laufwerk E ....\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(database('E'), by_dos);
    // -u builds only what is missing, so it never asks.
    os2({"-rE"});
    r = dos({"-u", "-p=P:\\out", "E:bin"});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(tmp.read("prog/out"), "E:\\TOOLS\\BIN\n");
    r = dos({"-u", "-p=P:\\out", "F:x"});
    EXPECT_EQ(r.out, "Erstelle Datenbank f\x81r Laufwerk F ....\n");
    EXPECT_EQ(r.code, 13);
    EXPECT_EQ(header('F'), std::string(1, '\x00'));
}

TEST_F(DosRun, ALongNamesDatabaseIsNotRebuiltWithoutAnAnswer) {
    tmp.mkdir("e/Program Files");
    ASSERT_EQ(os2({"-rE"}).code, 1);
    const std::string before = database('E');
    ASSERT_EQ(before[0], '\x02');
    tmp.mkdir("e/new");
    // No terminal, and standard input at its end: the answer is N.
    auto r = dos({"-rE"});
    EXPECT_EQ(r.out, question);
    EXPECT_EQ(r.err, "Abbruch durch Benutzer\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(database('E'), before);
    // The question comes before the drive is walked, ahead of any later drive.
    r = dos({"-rFE"});
    EXPECT_EQ(r.out, "Erstelle Datenbank f\x81r Laufwerk F ....\n" + question);
    EXPECT_EQ(database('E'), before);
}

// Standard input that is not a terminal answers the question with its first byte, as
// DOS read its console input from a redirected standard input; its end answers N.
TEST_F(DosRun, ARedirectedStandardInputAnswersTheQuestion) {
    tmp.mkdir("e/Program Files");
    ASSERT_EQ(os2({"-rE"}).code, 1);
    const std::string before = database('E');
    const struct {
        std::string input;
        bool goes_on;
    } cases[] = {
        {"J\n", true},   {"y", true},    {"j and more", true}, {"Y\nN\n", true},
        {"", false},     {"N\n", false}, {"\n", false},        {"\x1b", false},
        {"\x03", false}, {"nJ", false},  {" J", false},
    };
    for (const auto& c : cases) {
        test::write_file(tmp.path() + "/prog/DRV_E.VRZ", before);
        const auto r = dos_with_input({"-rE"}, c.input);
        SCOPED_TRACE("standard input \"" + c.input + "\"");
        if (c.goes_on) {
            EXPECT_EQ(r.out, question + "\nAktualisiere Datenbank f\x81r Laufwerk E ....\n");
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.code, 1);  // builds only
            EXPECT_EQ(header('E'), std::string(1, '\x00'));
        } else {
            EXPECT_EQ(r.out, question);
            EXPECT_EQ(r.err, "Abbruch durch Benutzer\n");
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(database('E'), before);
        }
    }
    // With several drives each question takes the next byte.
    tmp.mkdir("f/Long Names Here");
    ASSERT_EQ(os2({"-rF"}).code, 1);
    const std::string f_before = database('F');
    test::write_file(tmp.path() + "/prog/DRV_E.VRZ", before);
    const auto r = dos_with_input({"-rEF"}, "jn");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Abbruch durch Benutzer\n");
    EXPECT_EQ(header('E'), std::string(1, '\x00'));
    EXPECT_EQ(database('F'), f_before);
}

// More than 0x7FFF bytes of names: vrz_os2 writes 4-byte offsets; vrz_dos reads them and
// finds the same directories except those with a long name on their path.
TEST_F(DosRun, FourByteOffsetsFromVrzOs2GiveTheSameShortMatches) {
    std::vector<std::string> short_paths;
    for (int i = 0; i < 1200; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "Directory with a long name %04d", i);
        tmp.mkdir(std::string("e/") + name + (i % 100 == 0 ? "/DEEP" : ""));
    }
    for (int i = 0; i < 300; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "D%04d", i);
        tmp.mkdir(std::string("e/") + name);
        short_paths.push_back(std::string("E:\\") + name);
        if (i % 50 == 0) {
            tmp.mkdir(std::string("e/") + name + "/DEEP.DIR");
            tmp.mkdir(std::string("e/") + name + "/Deeper long");
            short_paths.push_back(std::string("E:\\") + name + "\\DEEP.DIR");
        }
    }
    ASSERT_EQ(os2({"-rE"}).code, 1);
    ASSERT_EQ(header('E'), "\x03");
    ASSERT_GT(database('E').size(), 0x8000u);

    std::sort(short_paths.begin(), short_paths.end());
    for (std::string pattern : {"?", "D"}) {
        SCOPED_TRACE(pattern);
        ASSERT_EQ(os2({"-p=P:\\os2", "E:" + pattern}).code, 1);
        ASSERT_EQ(dos({"-p=P:\\dos", "E:" + pattern}).code, 1);
        // vrz_os2's matches in its order, less every path with a long name on it.
        std::string expected;
        std::vector<std::string> kept;
        std::size_t start = 0, end;
        const std::string all = tmp.read("prog/os2");
        while ((end = all.find('\n', start)) != std::string::npos) {
            std::string line = all.substr(start, end - start);
            start = end + 1;
            if (line.find(" long") != std::string::npos) continue;
            expected += line + "\n";
            kept.push_back(line);
        }
        EXPECT_EQ(tmp.read("prog/dos"), expected);
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, short_paths);
    }
}

}  // namespace
