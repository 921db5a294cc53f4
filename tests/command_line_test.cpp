// The console finder's command line: switches, drive lists, search text, help and the
// messages that end a run before anything is searched.
#include <gtest/gtest.h>

#include "console/command_line.h"
#include "test_support.h"

namespace {

using test::framed;

// These tests reach the command line by two routes. The helper vrz starts the built program, and
// its tests compare exact output text and exit codes; the helper parse calls parse_arguments
// inside the test process, and its tests look at the RunState it fills. The expected texts hold
// umlauts as single bytes, such as \x81. A literal is split after that escape where the next
// letter is a hex digit, as in "ber", because the escape would otherwise take in the letters b and
// e.
const std::string short_help =
    "\n        VRZ v2.1                 Jorun Querlind    03.1995\n\n"
    "Schalter :\n"
    "  -h|?[2]  : Zeigt die [erweiterte] Hilfe an\n"
    "  -r[[:]d] : Erzeugt/Aktualisiert die Datenbank f\x81r ein/mehrere Laufwerk/e\n"
    "             ('d' steht f\x81r eine Liste von Laufwerken)\n"
    "  -d[:]d   : Definition der Laufwerke, auf denen bei Schalter -a gesucht\n"
    "             werden soll (kann mehrfach angegeben werden)\n"
    "  -a       : Suche \x81"
    "ber die bei -d definierten Laufwerke\n"
    "  -u       : fehlende Datenbanken werden automatisch erzeugt\n"
    "  -x       : genaue Suche (dem Suchausdruck kein * anh\x84ngen)\n";
const std::string extended_lines = "\n"
                                   "  -s[:]d   : Definition der Laufwerke, deren Datenbanken \x81"
                                   "ber die Datentr\x84ger-\n"
                                   "             nummer identifiziert werden sollen\n"
                                   "  -t[=]p   : Pfad p f\x81r vrz_temp.cmd definieren\n"
                                   "  -p[=]fn  : Suchergebnisse in die Datei fn schreiben\n";

test::RunOutput vrz(const std::vector<std::string>& args, test::RunOptions options = {}) {
    return test::run(test::bin("vrz_os2"), args, options);
}

TEST(Help, TextsAreExactAndTheRunEndsWithCodeOne) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // Only the suffix 2 selects the extended text: -h3 still counts as help but gives the short
    // one. A run without arguments gives the extended text.
    const Case cases[] = {
        {{}, short_help + extended_lines + "\n"},
        {{"-h"}, short_help + "\n"},
        {{"/H"}, short_help + "\n"},
        {{"-?"}, short_help + "\n"},
        {{"-?2"}, short_help + extended_lines + "\n"},
        {{"-h2"}, short_help + extended_lines + "\n"},
        {{"-h3"}, short_help + "\n"},
        {{"-h2", "-h"}, short_help + "\n"},  // a later -h overrides
    };
    for (const auto& c : cases) {
        auto r = vrz(c.args);
        EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.code, 1);
    }
}

TEST(Messages, EndTheRunFramedWithTheirNumber) {
    // The limit of 256 characters applies to the search text once a leading switch sign is off.
    // Exactly 256 still pass, as Switches.ValuesAndFlags shows.
    const std::string s256(256, 'a');
    const std::string s257(257, 'a');
    struct Case {
        std::vector<std::string> args;
        std::string err;
        int code;
    };
    // The switch cases with code 12 fail for different reasons: "=" and "1" are no drive letters,
    // while -a needs a drive list from -d. A drive written into the search text, as in E:tools,
    // does not replace that list.
    const Case cases[] = {
        {{s257}, framed("ein String war zu lang"), 3},
        {{"--" + s256}, framed("ein String war zu lang"), 3},  // "-" plus 256 is 257
        {{"-x"}, framed("es wurde kein Verzeichnis angegeben"), 9},
        {{""}, framed("es wurde kein Verzeichnis angegeben"), 9},
        {{"-d=E", "-h"}, framed("Ein Schalter wurde nicht angegeben oder ist illegal"), 12},
        {{"-a", "tools"},
         framed("Ein Schalter wurde nicht angegeben oder ist illegal  (-A ohne -Dx)"),
         12},
        {{"-a", "E:tools"},
         framed("Ein Schalter wurde nicht angegeben oder ist illegal  (-A ohne -Dx)"),
         12},
        {{"-r1"}, framed("Ein Schalter wurde nicht angegeben oder ist illegal"), 12},
    };
    for (const auto& c : cases) {
        auto r = vrz(c.args);
        EXPECT_EQ(r.err, c.err) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.out, "") << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.code, c.code) << ::testing::PrintToString(c.args);
    }
}

TEST(Messages, SwitchErrorsComeBeforeTheHelp) {
    // Although -h comes first, no help appears: the help waits until the switches have been read,
    // and -d=E ends the run before that.
    auto r = vrz({"-h", "-d=E"});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.code, 12);
    // -a is checked after the help has been printed.
    r = vrz({"-h", "-a"});
    EXPECT_EQ(r.out, short_help + "\n");
    EXPECT_EQ(r.code, 12);
}

TEST(Notes, UnknownSwitchesAreNamedAsTypedAndIgnored) {
    auto r = vrz({"-q", "/Q", "-h"});
    // The letter keeps its case, but the sign is shown as a dash even for /Q. The notes go to
    // standard output ahead of the help, and the exit code stays that of the help.
    EXPECT_EQ(r.out, "Unbekannter Schalter -q wird ignoriert\n\n"
                     "Unbekannter Schalter -Q wird ignoriert\n\n" +
                         short_help + "\n");
    EXPECT_EQ(r.code, 1);
}

TEST(Entry, MalformedDriveTableIsNamedAndNothingIsWritten) {
    test::RunOptions options;
    // The first entry is well formed; the second lacks an absolute path, and the message names
    // that entry alone. The table is checked before the help is printed.
    options.env = {{"VRZ_DRIVES", "D=/tmp;E=relative"}};
    auto r = vrz({"-h"}, options);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(
        r.err,
        framed("Ein Schalter wurde nicht angegeben oder ist illegal  (VRZ_DRIVES: E=relative)"));
    EXPECT_EQ(r.code, 12);
}

// parse_arguments on its own, for what only the run flow would show otherwise.
RunState parse(std::vector<std::string> args) {
    // The program name must go in before the pointers are taken, since inserting into args later
    // could leave them dangling.
    args.insert(args.begin(), "vrz_os2");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    RunState state;
    parse_arguments(state, static_cast<int>(argv.size()), argv.data(), os2_edition);
    return state;
}

TEST(Switches, DriveListsCollectUpperCaseLettersOnce) {
    EXPECT_EQ(parse({"-dE", "-dFG", "-dfef"}).search_drives, "EFG");
    // A switch without letters, like the bare -D: here, adds nothing and is no error.
    EXPECT_EQ(parse({"-d:ab", "-D:"}).search_drives, "AB");
    EXPECT_EQ(parse({"-s:c", "/Sd"}).serial_drives, "CD");
    EXPECT_EQ(parse({"-rE", "-r:e", "/rf"}).build_drives, "EF");
    EXPECT_DEATH(parse({"-d::E"}), "");  // only one colon is skipped
}

TEST(Switches, ValuesAndFlags) {
    // Only the first letter after the sign selects a switch, so the x in -ux does not turn on the
    // exact search.
    RunState s = parse({"-ux", "tools"});
    EXPECT_TRUE(s.auto_create);
    EXPECT_FALSE(s.exact);
    EXPECT_EQ(s.search_text, "TOOLS");

    s = parse({"-r", "E"});  // a value never comes from the next argument
    EXPECT_TRUE(s.build_requested);
    EXPECT_EQ(s.build_drives, "");
    EXPECT_EQ(s.search_text, "E");

    // Only -p and -t skip a "=", and just one, so -p==x leaves "=x"; the colon after -t belongs to
    // the value. The later -p replaces out.txt.
    s = parse({"-t:X", "-p=out.txt", "-p==x", "-X", "-A"});
    EXPECT_EQ(s.script_directory, ":X");
    EXPECT_EQ(s.results_file, "=x");
    EXPECT_TRUE(s.exact);
    EXPECT_TRUE(s.all_drives);

    // A bare -t replaces the earlier value with an empty one.
    EXPECT_EQ(parse({"-t=a", "-t"}).script_directory, "");
    EXPECT_EQ(parse({"alpha", "beta"}).search_text, "BETA");
    EXPECT_EQ(parse({"alpha", ""}).search_text, "");
    EXPECT_EQ(parse({"--"}).search_text, "-");
    EXPECT_EQ(parse({"--abc"}).search_text, "-ABC");
    EXPECT_EQ(parse({"/-abc"}).search_text, "-ABC");
    // Upper-casing maps 0x81 to 0x9A, 0x84 to 0x8E and 0x94 to 0x99, but leaves 0x82 as it is.
    EXPECT_EQ(parse({"\x81"
                     "ber\x84\x94\x82"})
                  .search_text,
              "\x9a"
              "BER\x8e\x99\x82");
    EXPECT_EQ(parse({std::string(256, 'a')}).search_text, std::string(256, 'A'));
}

TEST(Switches, TheDosEditionHasNoScriptSwitch) {
    const char* argv[] = {"vrz_dos", "-tC:\\x"};
    RunState state;
    Edition dos;
    dos.script_switch = false;
    testing::internal::CaptureStdout();
    parse_arguments(state, 2, argv, dos);
    testing::internal::GetCapturedStdout();
    // Tests for no value at all, because a bare -t would store an empty text.
    EXPECT_FALSE(state.script_directory.has_value());
}

TEST(ProgramDirectory, CutsBehindTheLastBackslash) {
    struct Case {
        std::string path, directory;
    };
    const Case cases[] = {
        {"C:\\TOOLS\\vrz_os2.exe", "C:\\TOOLS\\"},
        {"C:\\vrz_os2.exe", "C:\\"},
        {"vrz_os2.exe", "vrz_os2.exe"},
        {"C:\\A\\B\\", "C:\\A\\B\\"},
    };
    // Each case is copied because directory_of changes its argument in place. A path without a
    // backslash stays whole.
    for (auto c : cases) {
        directory_of(c.path);
        EXPECT_EQ(c.path, c.directory);
    }
}

}  // namespace
