// The change of directory is handed to the command interpreter only on a descriptor a
// shell function opened for it, and the interpreter is never one that happens to lie in
// the current directory. Each case runs the real programs over temp trees.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "programs_fixture.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Drive E is a scratch folder; the programs and cmd run from copies in their own folder
// (drive P), which holds the indexes; the current directory is a folder of its own.
class HandOff : public test::ProgramsAndDrives {
protected:
    void SetUp() override {
        copy_programs({"vrz_os2", "vrz_dos", "cmd"});
        map_drives({{'E', "e"}, {'P', "prog"}});
        tmp.mkdir("e/TOOLS");
        tmp.mkdir("cwd");
        auto r = run("vrz_os2 -rE");
        EXPECT_EQ(r.code, 1) << r.err;
    }
    // Runs a shell command line in the current-directory folder, the programs' folder
    // first on PATH and no other place that holds a cmd.
    test::RunOutput run(const std::string& line,
                        std::vector<std::pair<std::string, std::string>> env = {}) {
        test::RunOptions options = options_in("cwd");
        options.env.insert(options.env.end(), {{"PATH", tmp.path() + "/prog:/usr/bin:/bin"},
                                               {"TMP", tmp.mkdir("tmp")},
                                               {"VRZ_DOS_STATE", tmp.path() + "/dos-state"}});
        options.env.insert(options.env.end(), env.begin(), env.end());
        options.unset = {"COMSPEC", "VRZ_CD_FD"};
        return test::run("/usr/bin/timeout", {"-s", "KILL", "20", "/bin/sh", "-c", line}, options);
    }
};

// VRZ_CD_FD exported by mistake, naming a descriptor that is open on something else: the
// run writes its script as without it, and the file is left byte for byte.
TEST_F(HandOff, AStrayDescriptorIsNeverWrittenOn) {
    const std::string data = "precious data\n";
    fs::permissions(tmp.path(), fs::perms::owner_all);  // a private directory
    struct Case {
        const char* what;
        std::string file, contents, redirection;
    };
    const Case cases[] = {
        {"a data file", tmp.path() + "/data", data, "9>>"},
        {"read only, empty", tmp.path() + "/empty-read", "", "9<"},
        {"empty, in a shared directory", tmp.mkdir("shared") + "/answer", "", "9>>"},
        {"a second link", tmp.path() + "/linked", "", "9>>"},
    };
    fs::permissions(tmp.path() + "/shared", fs::perms::all);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::write_file(c.file, c.contents);
        if (std::string(c.what) == "a second link") {
            ASSERT_EQ(link(c.file.c_str(), (tmp.path() + "/other-name").c_str()), 0);
        }
        for (const char* program : {"vrz_os2 E:tools", "vrz_dos E:tools"}) {
            SCOPED_TRACE(program);
            auto r = run(std::string("VRZ_CD_FD=9 exec ") + program + " " + c.redirection + "'" +
                         c.file + "'");
            EXPECT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(test::read_file(c.file), c.contents);
        }
    }
    // The descriptor a function opens, an empty file in a directory of its own, gets "+"
    // and the directory.
    const std::string private_dir = tmp.mkdir("private");
    fs::permissions(private_dir, fs::perms::owner_all);
    auto r = run("VRZ_CD_FD=9 exec vrz_os2 E:tools 9>'" + private_dir + "/answer'",
                 {{"COMSPEC", tmp.path() + "/prog/cmd"}});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(test::read_file(private_dir + "/answer"), "+" + tmp.path() + "/e/TOOLS\n");
}

// COMSPEC=CMD.EXE names no place: a cmd planted in the current directory is never run;
// CMD.EXE is looked up along PATH, else the installation's own is taken.
TEST_F(HandOff, ARelativeComspecIsNeverTakenFromTheCurrentDirectory) {
    const std::string marker = tmp.path() + "/planted-ran";
    for (const char* name : {"cmd", "CMD.EXE"}) {
        test::write_file(tmp.path() + "/cwd/" + name, "#!/bin/sh\ntouch '" + marker + "'\n");
        fs::permissions(tmp.path() + "/cwd/" + name, fs::perms::owner_all);
    }
    // The serial number comes from the interpreter's VOL; the hand-off runs it too.
    for (const char* comspec : {"CMD.EXE", "cmd", "./cmd", "cwd/../cwd/cmd"}) {
        SCOPED_TRACE(comspec);
        auto r = run("exec vrz_os2 -sE -rE", {{"COMSPEC", comspec}});
        EXPECT_EQ(r.code, 1) << r.err;
        const std::string private_dir = tmp.mkdir("private");
        fs::permissions(private_dir, fs::perms::owner_all);
        r = run("VRZ_CD_FD=9 exec vrz_os2 E:tools 9>'" + private_dir + "/answer'",
                {{"COMSPEC", comspec}});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(test::read_file(private_dir + "/answer"), "+" + tmp.path() + "/e/TOOLS\n");
        EXPECT_FALSE(test::file_exists(marker));
    }
    // Without cmd on PATH, the installation's own beside the program.
    fs::rename(tmp.path() + "/prog/cmd", tmp.path() + "/prog/cmd.moved");
    fs::create_directories(tmp.path() + "/lib/vrz");
    fs::rename(tmp.path() + "/prog/cmd.moved", tmp.path() + "/lib/vrz/cmd");
    fs::rename(tmp.path() + "/prog", tmp.path() + "/bin");
    drives = test::drive_table({{'E', tmp.path() + "/e"}, {'P', tmp.path() + "/bin"}});
    const std::string private_dir = tmp.mkdir("private2");
    fs::permissions(private_dir, fs::perms::owner_all);
    auto r = run("VRZ_CD_FD=9 exec '" + tmp.path() + "/bin/vrz_os2' E:tools 9>'" + private_dir +
                     "/answer'",
                 {{"COMSPEC", "CMD.EXE"}, {"PATH", "/usr/bin:/bin"}});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(test::read_file(private_dir + "/answer"), "+" + tmp.path() + "/e/TOOLS\n");
    EXPECT_FALSE(test::file_exists(marker));
}

// The VOL of a serial lookup writes a file made anew: a link planted under any name the
// run might choose is never written through, and every run chooses another name.
TEST_F(HandOff, TheSerialLookupNeverWritesThroughAPlantedLink) {
    // Links to files that do not exist yet, under the names a run of old would take.
    const std::string victims = tmp.mkdir("victims");
    for (int n = 0; n < 50; ++n) {
        std::string name = "vrz" + std::to_string(n) + ".$$$";
        ASSERT_EQ(symlink((victims + "/" + name).c_str(), (tmp.path() + "/tmp/" + name).c_str()),
                  0);
    }
    auto r = run("exec vrz_os2 -sE -rE", {{"COMSPEC", tmp.path() + "/prog/cmd"}});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_TRUE(fs::is_empty(victims));
    // cmd itself never writes through a link or an existing name.
    r = run("exec cmd /c 'VOL E: >" + tmp.path() + "/tmp/vrz0.$$$'");
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(fs::is_empty(victims));
    test::write_file(tmp.path() + "/existing", "keep\n");
    r = run("exec cmd /c 'VOL E: >" + tmp.path() + "/existing'");
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(test::read_file(tmp.path() + "/existing"), "keep\n");
    // Nothing of the run's own stays behind.
    int left = 0;
    for (const auto& entry : fs::directory_iterator(tmp.path() + "/tmp"))
        if (!fs::is_symlink(entry.symlink_status())) ++left;
    EXPECT_EQ(left, 0);
}

}  // namespace
