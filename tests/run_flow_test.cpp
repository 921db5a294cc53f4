// vrz_os2 end to end: builds, searches over drives, the results file and the script,
// each run as the real program over a temp tree mapped as drives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "programs_fixture.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using test::framed;

// Drives C, E, F, G map to folders of a scratch directory; the program runs from a copy
// in its own folder (drive P), so that its database files and script stay in the test.
class RunFlow : public test::ProgramsAndDrives {
protected:
    void SetUp() override {
        copy_programs({"vrz_os2"});
        // P is the folder of the program's copy, so its index files and script have DOS names too,
        // and a results file at P:\out can be read back with prog("out").
        map_drives({{'C', "c"}, {'E', "e"}, {'F', "f"}, {'G', "g"}, {'P', "prog"}});
    }
    // The folder the run starts in decides the current drive: "c" makes it C, "f" makes it F.
    test::RunOutput vrz(const std::vector<std::string>& args, const std::string& cwd_drive = "c") {
        return run_program("vrz_os2", args, options_in(cwd_drive));
    }
    std::string prog(const std::string& name) const { return tmp.read("prog/" + name); }
    bool prog_has(const std::string& name) const { return tmp.exists("prog/" + name); }
};

// Makes listings comparable whose order depends on the file system. Text after the last line feed
// is dropped: "b\na\nx" becomes "a\nb\n".
std::string sorted_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0, end;
    while ((end = text.find('\n', start)) != std::string::npos) {
        lines.push_back(text.substr(start, end - start + 1));
        start = end + 1;
    }
    std::sort(lines.begin(), lines.end());
    std::string joined;
    for (const auto& l : lines) joined += l;
    return joined;
}

TEST_F(RunFlow, SearchesTheListedDrivesThenTheCurrentOne) {
    for (const char* d : {"e", "f", "g"}) tmp.mkdir(std::string(d) + "/tools");
    // In these tests code 1 goes with runs that worked but left no script for a jump, such as a
    // build or a search with -p; code 0 goes with the script.
    ASSERT_EQ(vrz({"-rEFG"}).code, 1);
    // Started in f with E and G listed, so -a adds F at the end.
    auto r = vrz({"-a", "-dEG", "-p=P:\\out", "tools"}, "f");
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(prog("out"), "E:\\tools\nG:\\tools\nF:\\tools\n");
    // The current drive among the listed ones is searched once, in its place.
    r = vrz({"-a", "-dEG", "-p=P:\\out", "tools"}, "e");
    EXPECT_EQ(prog("out"), "E:\\tools\nG:\\tools\n");
}

TEST_F(RunFlow, DrivePrefixOverridesAllDrives) {
    tmp.mkdir("e/tools");
    tmp.mkdir("f/tools");
    vrz({"-rEF"});
    // The prefix replaces both -d and -a: F is listed and has a match, but is left out. C, the
    // current drive, has no index and still causes no error.
    auto r = vrz({"-a", "-dEF", "-p=P:\\out", "E:tools"});
    EXPECT_EQ(r.out, "Schalter -a wird ignoriert\n\n");
    EXPECT_EQ(prog("out"), "E:\\tools\n");
    EXPECT_EQ(r.code, 1);
}

TEST_F(RunFlow, BuildsComeFirstThenAnEmptyPrefixEndsTheRun) {
    tmp.mkdir("e/x");
    // The build is done before the search text is looked at, so the new index stays although the
    // run ends with code 9.
    auto r = vrz({"-rE", "E:"});
    EXPECT_EQ(r.out, "Erstelle Datenbank f\x81r Laufwerk E ....\n");
    EXPECT_EQ(r.err, framed("es wurde kein Verzeichnis angegeben"));
    EXPECT_EQ(r.code, 9);
    EXPECT_TRUE(prog_has("DRV_E.VRZ"));
    // A second build says it updates.
    r = vrz({"-re"});
    // The lower-case letter names the same drive, and the index left by the first run changes the
    // wording.
    EXPECT_EQ(r.out, "Aktualisiere Datenbank f\x81r Laufwerk E ....\n");
    EXPECT_EQ(r.code, 1);
}

TEST_F(RunFlow, BareBuildTakesTheCurrentDrive) {
    auto r = vrz({"-r"}, "f");
    EXPECT_EQ(r.out, "Erstelle Datenbank f\x81r Laufwerk F ....\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(prog_has("DRV_F.VRZ"));
    // C is where vrz() starts by default; an index for it would mean that the starting folder was
    // not heeded.
    EXPECT_FALSE(prog_has("DRV_C.VRZ"));
}

TEST_F(RunFlow, RebuildOfARootThatIsAwayKeepsTheIndex) {
    tmp.mkdir("e/tools");
    ASSERT_EQ(vrz({"-rE"}).code, 1);
    const std::string index = prog("DRV_E.VRZ");
    // The drive table still names E, but its folder is gone, as with a medium that is not mounted.
    fs::rename(tmp.path() + "/e", tmp.path() + "/e-away");
    // The other drives of one run are built before it; the run ends at the one away.
    auto r = vrz({"-rFEG"});
    EXPECT_EQ(r.out, "Erstelle Datenbank f\x81r Laufwerk F ....\n");
    EXPECT_EQ(r.err, framed("eine Datenbank konnte nicht erzeugt werden  (E:\\)"));
    EXPECT_EQ(r.code, 5);
    // Compared byte for byte: the failed build must not have emptied or replaced the index.
    EXPECT_EQ(prog("DRV_E.VRZ"), index);
    EXPECT_FALSE(prog_has("DRV_G.VRZ"));
    fs::rename(tmp.path() + "/e-away", tmp.path() + "/e");
    // With the folder back, the old index answers the search without a new build.
    r = vrz({"-p=P:\\out", "E:tools"});
    EXPECT_EQ(prog("out"), "E:\\tools\n");
}

TEST_F(RunFlow, AutoCreateBuildsOnlyMissingDatabases) {
    tmp.mkdir("e/tools");
    auto r = vrz({"-u", "-p=P:\\out", "E:tools"});
    EXPECT_EQ(r.out, "Erstelle Datenbank f\x81r Laufwerk E ....\n");
    EXPECT_EQ(r.code, 1);
    r = vrz({"-u", "-p=P:\\out", "E:tools"});
    // No output means that -u found the index and did not build it again.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(prog("out"), "E:\\tools\n");
}

TEST_F(RunFlow, MissingDatabaseIsNamedWithItsFullPath) {
    auto r = vrz({"E:tools"});
    // The literal is split after \x94 because a hex escape takes in all hex digits that follow,
    // and the f of "ffnet" is one.
    EXPECT_EQ(r.err, framed("eine Datenbank konnte nicht ge\x94"
                            "ffnet werden  (P:\\DRV_E.VRZ)"));
    EXPECT_EQ(r.code, 4);
}

TEST_F(RunFlow, ResultsFile) {
    tmp.mkdir("e/tools/bin");
    tmp.mkdir("e/\x81"
              "ber/tool box");
    tmp.mkdir("e/toolkit");
    vrz({"-rE"});
    // Longer than any result below, so that a results file written over the old one without
    // cutting it would show leftover x characters.
    tmp.write("prog/out", std::string(1000, 'x'));
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
        std::string file;  // "-" when no file may exist
    };
    // The text matches the start of a directory's own name: "tool" finds toolkit, tools and "tool
    // box", but not tools\bin. -p works with or without the equals sign. A search without a match
    // writes no file and ends with 13; with -h it leaves an empty file and code 1.
    const Case cases[] = {
        {{"-p=P:\\out", "E:toolk"}, 1, "", "E:\\toolkit\n"},
        {{"-pP:\\out", "E:tool"},
         1,
         "",
         "sorted:E:\\toolkit\nE:\\tools\nE:\\\x81"
         "ber\\tool box\n"},
        {{"-p=P:\\new", "E:nothing"}, 13, framed("Keine passenden Verzeichnisse gefunden"), "-"},
        {{"-p=P:\\empty", "-h", "E:nothing"}, 1, "", ""},
        {{"-p=P:\\nodir\\out", "E:tools"},
         10,
         framed("eine Tempor\x84rdatei konnte nicht erstellt werden  (P:\\nodir\\out)"),
         "-"},
    };
    for (const auto& c : cases) {
        auto r = vrz(c.args);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err, c.err);
        // "-p=P:\out" has the equals sign at index 2 and is cut after 3 characters, "-pP:\out"
        // after 2. Both leave P:\out, and dropping the next 3 characters gives the name below
        // prog.
        std::string name = c.args[0].substr(c.args[0][2] == '=' ? 3 : 2);
        std::string host = tmp.path() + "/prog/" + name.substr(3);
        if (c.file == "-")
            EXPECT_FALSE(test::file_exists(host));
        else if (c.file.rfind("sorted:", 0) == 0)  // the walk follows the file system's order
            EXPECT_EQ(sorted_lines(test::read_file(host)), c.file.substr(7));
        else
            EXPECT_EQ(test::read_file(host), c.file);
    }
    // With -p the matches go to the results file and no script is written, not even for the single
    // match of the first case.
    EXPECT_FALSE(prog_has("vrz_temp.cmd"));
}

TEST_F(RunFlow, ScriptBytesForOneMatch) {
    tmp.mkdir("e/TOOLS/BIN");
    vrz({"-rE"});
    auto r = vrz({"E:bin"});
    EXPECT_EQ(r.code, 0) << r.err;
    // CD with a drive in its path sets that drive's directory without changing to the drive, so
    // the line "E:" has to follow. The quotes hold a name with blanks together.
    const std::string script =
        "@ECHO OFF\r\nREM VRZ von J.Querlind\r\nCD \"E:\\TOOLS\\BIN\"\r\nE:\r\n";
    // Checks the literal itself: with CR LF the lines have 11, 24, 19 and 4 bytes.
    EXPECT_EQ(script.size(), 58u);
    EXPECT_EQ(prog("vrz_temp.cmd"), script);
}

TEST_F(RunFlow, ScriptDirectoryFromT) {
    tmp.mkdir("e/MY FILES");
    tmp.mkdir("f/SCRIPTS");
    vrz({"-rE"});
    struct Case {
        std::string t;
        std::string host;  // below the scratch directory
    };
    // The value may follow an equals sign or not, and may end in a backslash or not. A bare drive
    // means its root.
    const Case cases[] = {
        {"-t=F:\\SCRIPTS", "f/SCRIPTS/vrz_temp.cmd"},
        {"-tF:\\SCRIPTS\\", "f/SCRIPTS/vrz_temp.cmd"},
        {"-t=F:", "f/vrz_temp.cmd"},
        {"-t=", "c/vrz_temp.cmd"},  // the root of the current drive
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        // The first two cases write to the same place, so a script left by one would let the next
        // pass unearned.
        std::filesystem::remove(tmp.path() + "/" + c.host);
        auto r = vrz({c.t, "E:my"});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(tmp.read(c.host),
                  "@ECHO OFF\r\nREM VRZ von J.Querlind\r\nCD \"E:\\MY FILES\"\r\nE:\r\n");
    }
    // A directory that is missing: message 10 with the full path; the older script stays.
    tmp.write("prog/vrz_temp.cmd", "old");
    auto r = vrz({"-t=F:\\NONE", "E:my"});
    // There is no falling back to the program's own folder, as the untouched older script shows.
    EXPECT_EQ(r.code, 10);
    EXPECT_EQ(
        r.err,
        framed("eine Tempor\x84rdatei konnte nicht erstellt werden  (F:\\NONE\\vrz_temp.cmd)"));
    EXPECT_EQ(prog("vrz_temp.cmd"), "old");
    // -p wins over -t.
    r = vrz({"-t=F:\\SCRIPTS", "-p=P:\\out", "E:my"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(prog("out"), "E:\\MY FILES\n");
}

TEST_F(RunFlow, HelpWithASearchStillSearches) {
    tmp.mkdir("e/tools");
    vrz({"-rE"});
    // The help text is printed and the run goes on; the one match gives the script and code 0.
    auto r = vrz({"-h2", "E:tools"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Schalter :"), std::string::npos);
    r = vrz({"-h", "E:nothing"});
    // Together with help, an empty search gives neither message 13 nor its code.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "");
}

TEST_F(RunFlow, NoMatchIsMessage13) {
    // The index must exist, or the search would end with code 4 for the missing database instead
    // of 13.
    vrz({"-rE"});
    auto r = vrz({"E:nothing"});
    EXPECT_EQ(r.err, framed("Keine passenden Verzeichnisse gefunden"));
    EXPECT_EQ(r.code, 13);
    EXPECT_FALSE(prog_has("vrz_temp.cmd"));
}

}  // namespace

namespace {

// A program directory longer than 256 characters is held whole: the database goes beside
// the program, not into a directory cut short.
TEST(ProgramDirectory, LongerThan256CharactersIsHeldWhole) {
    test::TempDir tmp;
    // The names have 120, 120 and 60 characters, each within the usual limit of 255 for a single
    // name, while the whole path passes 300.
    std::string deep =
        "prog/" + std::string(120, 'a') + "/" + std::string(120, 'b') + "/" + std::string(60, 'c');
    std::string dir = tmp.mkdir(deep);
    ASSERT_GT(dir.size(), 300u);
    std::filesystem::copy_file(test::bin("vrz_os2"), dir + "/vrz_os2");
    std::filesystem::permissions(dir + "/vrz_os2", std::filesystem::perms::owner_all);
    tmp.mkdir("e/tools");
    test::RunOptions options;
    options.env = {
        {"VRZ_DRIVES", test::drive_table({{'E', tmp.path() + "/e"}, {'P', tmp.path() + "/prog"}})}};
    // The results file is given here as a host path, not as a DOS path, and -u builds the index in
    // the same run.
    auto r = test::run(dir + "/vrz_os2", {"-u", "-p=" + tmp.path() + "/out", "E:tools"}, options);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_TRUE(test::file_exists(dir + "/DRV_E.VRZ"));
    EXPECT_EQ(tmp.read("out"), "E:\\tools\n");
}

// The drive table file's exclude lines, end to end: vrz_os2 builds without those
// directories, cmd --drives lists them, and a malformed one stops both naming its line.
TEST_F(RunFlow, ExcludeLinesOfTheTableFile) {
    // Build-old differs from the pattern in case, and f/tmp/scratch has the path that is excluded
    // on E, but on another drive.
    for (const char* d : {"e/src/node_modules/pkg", "e/src/Build-old/obj", "e/src/app",
                          "e/tmp/scratch/deep", "e/tmp/keep", "f/tmp/scratch"})
        tmp.mkdir(d);
    const std::string file = tmp.path() + "/config/vrz/drives";
    // Unlike vrz(), this leaves VRZ_DRIVES unset and points XDG_CONFIG_HOME into the scratch
    // directory, so that the drives come from the table file written just before the run.
    auto run = [&](const std::string& program, const std::vector<std::string>& args,
                   const std::string& table) {
        tmp.write("config/vrz/drives", table);
        test::RunOptions options;
        options.env = {{"XDG_CONFIG_HOME", tmp.path() + "/config"}, {"LANG", "C"}};
        options.unset = {"VRZ_DRIVES"};
        options.cwd = tmp.path() + "/c";
        return test::run(program, args, options);
    };
    const std::string drives =
        "E=" + tmp.path() + "/e\nF=" + tmp.path() + "/f\nP=" + tmp.path() + "/prog\n";
    const std::string table = drives + "exclude node_modules\nexclude build*  # any case\n"
                                       "exclude E:\\tmp\\scratch\n";
    const std::string vrz_os2 = tmp.path() + "/prog/vrz_os2";
    ASSERT_EQ(run(vrz_os2, {"-rEF"}, table).code, 1);
    ASSERT_EQ(run(vrz_os2, {"-p=P:\\out", "E:*"}, table).code, 1);
    // An excluded directory goes with all below it: pkg, obj and deep are missing too.
    EXPECT_EQ(sorted_lines(prog("out")), "E:\\src\nE:\\src\\app\nE:\\tmp\nE:\\tmp\\keep\n");
    ASSERT_EQ(run(vrz_os2, {"-p=P:\\out", "F:*"}, table).code, 1);
    // An exclude line with a path holds for its own drive, so F keeps its scratch.
    EXPECT_EQ(sorted_lines(prog("out")), "F:\\tmp\nF:\\tmp\\scratch\n");

    auto listed = run(test::bin("cmd"), {"--drives"}, table);
    EXPECT_EQ(listed.code, 0);
    // C=/ is listed without a line in the table. The remark after # is gone, and the excluded path
    // is followed by the host directory it stands for.
    EXPECT_EQ(listed.out, "C=/\nE=" + tmp.path() + "/e\nF=" + tmp.path() + "/f\nP=" + tmp.path() +
                              "/prog\nexclude node_modules\nexclude build*\n" +
                              "exclude E:\\tmp\\scratch  (" + tmp.path() + "/e/tmp/scratch)\n");

    const std::string bad = drives + "exclude node_modules\n\nexclude src/app\n";
    const std::string why = file + ":6: exclude src/app (a name pattern holds no \\ or /; a "
                                   "path is X:\\DIR)";
    // The index from the runs above has to go, or the check below could not tell that the failing
    // run built nothing.
    fs::remove(tmp.path() + "/prog/DRV_E.VRZ");
    auto r = run(vrz_os2, {"-rE"}, bad);
    EXPECT_EQ(r.code, 12);
    EXPECT_EQ(r.err, framed("Ein Schalter wurde nicht angegeben oder ist illegal  (" + why + ")"));
    EXPECT_FALSE(prog_has("DRV_E.VRZ"));
    auto c = run(test::bin("cmd"), {"--drives"}, bad);
    EXPECT_EQ(c.code, 1);
    EXPECT_EQ(c.out, "");
    // The reason is worded as in vrz_os2, but cmd puts its own words in front, ends with 1 and
    // lists nothing, not even the valid lines.
    EXPECT_EQ(c.err, "cmd: malformed drive table entry: " + why + "\n");
}

}  // namespace
