// The programs keep their indexes whole and do not trust them blindly: rebuilds that
// overlap, leftovers of killed rebuilds, something other than a file in an index's place,
// a drive that cannot be reached, forged records, and too little address space to map.
// Each case runs the real programs over temp trees.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "programs_fixture.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using test::framed;

const std::string message_5 = "eine Datenbank konnte nicht erzeugt werden";
const std::string message_7 = framed("Datei - Lesezugriff schlug fehl");

// Drives C, E and G map to folders of a scratch directory; the programs run from copies
// in their own folder (drive P), which holds the indexes, and from a second folder
// (drive A) for indexes built alone.
class IndexIntegrity : public test::ProgramsAndDrives {
protected:
    void SetUp() override {
        for (const char* dir : {"prog", "alone"}) copy_programs({"vrz_os2", "vrz_dos"}, dir);
        map_drives({{'A', "alone"}, {'C', "c"}, {'E', "e"}, {'G', "g"}, {'P', "prog"}});
    }
    std::vector<std::pair<std::string, std::string>> environment() const {
        return {
            {"VRZ_DRIVES", drives}, {"LANG", "C"}, {"VRZ_DOS_STATE", tmp.path() + "/dos-state"}};
    }
    // Runs a program of the program directory; one that has not ended after 20 seconds
    // is killed (exit code 137), so a hang fails the test instead of stopping the suite.
    test::RunOutput run(const std::string& program, const std::vector<std::string>& args,
                        const std::string& dir = "prog") {
        test::RunOptions options = options_in("c");
        options.env = environment();
        std::vector<std::string> timed = {"-s", "KILL", "20",
                                          tmp.path() + "/" + dir + "/" + program};
        timed.insert(timed.end(), args.begin(), args.end());
        return test::run("/usr/bin/timeout", timed, options);
    }
    test::RunOutput vrz(const std::vector<std::string>& args) { return run("vrz_os2", args); }
    // The syncs and the renames onto `target` (in the program's folder) that vrz_os2 makes
    // when run with `argument` under strace, in their order ("sync", "rename"); the run must
    // end with `code`.
    std::vector<std::string> traced_syncs_and_renames(const std::string& argument,
                                                      const std::string& target, int code) {
        const std::string trace = tmp.path() + "/trace";
        test::RunOptions options;
        options.env = environment();
        options.cwd = tmp.path() + "/c";
        auto r =
            test::run("/usr/bin/strace",
                      {"-f", "-o", trace, "-e", "trace=fsync,fdatasync,rename,renameat,renameat2",
                       tmp.path() + "/prog/vrz_os2", argument},
                      options);
        EXPECT_EQ(r.code, code) << r.err;
        std::ifstream in(trace);
        std::string line;
        std::vector<std::string> calls;
        while (std::getline(in, line)) {
            if (line.find("fsync(") != std::string::npos ||
                line.find("fdatasync(") != std::string::npos)
                calls.push_back("sync");
            else if (line.find(target + "\"") != std::string::npos &&
                     line.find("rename") != std::string::npos)
                calls.push_back("rename");
        }
        return calls;
    }
    std::string index(const std::string& name = "DRV_E.VRZ") const {
        return tmp.read("prog/" + name);
    }
    // The names in the program directory that begin like an index's but are longer:
    // the files of rebuilds.
    std::vector<std::string> strays() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(tmp.path() + "/prog")) {
            std::string name = entry.path().filename().string();
            if (name.rfind("DRV_", 0) == 0 && name.size() > 9) names.push_back(name);
        }
        return names;
    }
    // The index a rebuild of drive E writes when it runs alone, from another directory.
    std::string index_built_alone() {
        auto r = run("vrz_os2", {"-rE"}, "alone");
        EXPECT_EQ(r.code, 1) << r.err;
        return tmp.read("alone/DRV_E.VRZ");
    }

    // Starts vrz_os2 with the arguments, stopping itself once its new index file exists;
    // returns when it has stopped.
    pid_t start_stopped(const std::vector<std::string>& args) {
        std::string program = tmp.path() + "/prog/vrz_os2";
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir((tmp.path() + "/c").c_str()) != 0) _exit(126);
            for (const auto& [name, value] : environment()) setenv(name.c_str(), value.c_str(), 1);
            setenv("VRZ_TEST_STOP_AFTER_CREATE", "1", 1);
            freopen("/dev/null", "w", stdout);
            std::vector<char*> argv{program.data()};
            std::vector<std::string> copies = args;
            for (auto& a : copies) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        EXPECT_GT(pid, 0);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            pid_t got = waitpid(pid, &status, WUNTRACED | WNOHANG);
            if (got == pid && WIFSTOPPED(status)) return pid;
            if (got == pid) {
                ADD_FAILURE() << "the rebuild ended before it stopped: " << status;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the rebuild did not stop in time";
        return -1;
    }
    // Continues a stopped run; its exit code.
    static int finish(pid_t pid) {
        kill(pid, SIGCONT);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

// A rebuild caught after it began its new file, and a second rebuild of the same drive
// that runs from start to end meanwhile: each writes a file of its own and renames it
// whole, a search in between sees a whole index, and the one renamed last stays.
TEST_F(IndexIntegrity, OverlappingRebuildsEachReplaceTheIndexWhole) {
    tmp.mkdir("e/OLD");
    ASSERT_EQ(vrz({"-rE"}).code, 1);
    const std::string old_index = index();

    tmp.mkdir("e/FIRST");
    const std::string first_alone = index_built_alone();
    pid_t first = start_stopped({"-rE"});
    ASSERT_GT(first, 0);
    // The first run's file lies beside the index, which is still the old one.
    ASSERT_EQ(strays().size(), 1u);
    EXPECT_EQ(strays()[0].rfind("DRV_E.VRZ." + std::to_string(first) + ".", 0), 0u) << strays()[0];
    EXPECT_EQ(index(), old_index);
    auto r = vrz({"-p=P:\\out", "E:*"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(tmp.read("prog/out"), "E:\\OLD\n");

    // The second run walks a changed tree and replaces the index while the first waits.
    tmp.mkdir("e/SECOND");
    r = vrz({"-rE"});
    EXPECT_EQ(r.code, 1) << r.err;
    r = vrz({"-p=P:\\out", "E:second"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(tmp.read("prog/out"), "E:\\SECOND\n");
    // The first run's file is not touched by the second.
    EXPECT_EQ(strays().size(), 1u);

    // The first run completes its own file and renames it over the second's.
    EXPECT_EQ(finish(first), 1);
    EXPECT_EQ(index(), first_alone);
    EXPECT_TRUE(strays().empty()) << strays()[0];
    r = vrz({"-p=P:\\out", "E:first"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(tmp.read("prog/out"), "E:\\FIRST\n");
}

// A rebuild that is killed leaves its file behind; the next rebuild of the drive removes
// it, and only files that plainly are such leftovers.
TEST_F(IndexIntegrity, ALaterRebuildRemovesTheFilesOfKilledRebuilds) {
    tmp.mkdir("e/TOOLS");
    pid_t killed = start_stopped({"-rE"});
    ASSERT_GT(killed, 0);
    kill(killed, SIGKILL);
    EXPECT_EQ(finish(killed), 128 + SIGKILL);
    ASSERT_EQ(strays().size(), 1u);
    const std::string leftover = strays()[0];
    EXPECT_FALSE(tmp.exists("prog/DRV_E.VRZ"));

    // Names that are not a dead rebuild's: a live process (this test), no pid, another
    // target, a user's backup, a directory, and the file of a rebuild of the same drive
    // that still runs.
    const std::string live = "DRV_E.VRZ." + std::to_string(getpid()) + ".abc123";
    const std::vector<std::string> kept = {live,
                                           "DRV_E.VRZ.20240101.backup",
                                           "DRV_E.VRZ.20240101.backup.tmp",
                                           "DRV_E.VRZ.999999999.abc123",
                                           "DRV_E.VRZ.tmp",
                                           "DRV_E.VRZ.x.abc123",
                                           "DRV_E.VRZ.1x.abc123",
                                           "DRV_F.VRZ.999999999.abc123",
                                           "DRV_E.VRZ.999999999.abc12"};
    for (const auto& name : kept) tmp.write("prog/" + name, "keep");
    tmp.mkdir("prog/DRV_E.VRZ.999999998.abc123.tmp");
    pid_t running = start_stopped({"-rE"});
    ASSERT_GT(running, 0);
    std::string running_file;
    for (const auto& name : strays())
        if (name.rfind("DRV_E.VRZ." + std::to_string(running) + ".", 0) == 0) running_file = name;
    ASSERT_FALSE(running_file.empty());

    auto r = vrz({"-rE"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_FALSE(tmp.exists("prog/" + leftover));
    for (const auto& name : kept) EXPECT_TRUE(tmp.exists("prog/" + name)) << name;
    EXPECT_TRUE(fs::is_directory(tmp.path() + "/prog/DRV_E.VRZ.999999998.abc123.tmp"));
    EXPECT_TRUE(tmp.exists("prog/" + running_file));
    EXPECT_EQ(finish(running), 1);
    EXPECT_FALSE(tmp.exists("prog/" + running_file));
    r = vrz({"-p=P:\\out", "E:tools"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(tmp.read("prog/out"), "E:\\TOOLS\n");
}

// A FIFO, a device, a socket or a directory where an index should be: a search reports
// that the index cannot be opened, and no run of either program waits on it.
TEST_F(IndexIntegrity, AnythingButAFileInTheIndexPlaceNeverHangs) {
    tmp.mkdir("e/TOOLS");
    const std::string place = tmp.path() + "/prog/DRV_E.VRZ";
    auto make_fifo = [&] { ASSERT_EQ(mkfifo(place.c_str(), 0600), 0); };
    auto make_device = [&] { ASSERT_EQ(symlink("/dev/zero", place.c_str()), 0); };
    auto make_socket = [&] {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(place.size(), sizeof address.sun_path);
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", place.c_str());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
    };
    auto make_directory = [&] { tmp.mkdir("prog/DRV_E.VRZ"); };
    const std::pair<const char*, std::function<void()>> kinds[] = {{"fifo", make_fifo},
                                                                   {"device", make_device},
                                                                   {"socket", make_socket},
                                                                   {"directory", make_directory}};
    const std::string cannot_open = framed("eine Datenbank konnte nicht ge\x94"
                                           "ffnet werden  (P:\\DRV_E.VRZ)");
    for (const auto& [kind, make] : kinds) {
        SCOPED_TRACE(kind);
        fs::remove_all(place);
        make();
        for (const char* program : {"vrz_os2", "vrz_dos"}) {
            SCOPED_TRACE(program);
            auto r = run(program, {"E:tools"});
            EXPECT_EQ(r.code, 4);
            EXPECT_EQ(r.err, cannot_open);
            // A rebuild tells the index apart from a missing one, and cannot read it.
            r = run(program, {"-rE"});
            EXPECT_EQ(r.code, 7);
            EXPECT_EQ(r.err, message_7);
        }
        // With -u, what cannot be opened counts as missing and is built; the build then
        // finds something in its place that it cannot read.
        auto r = vrz({"-u", "E:tools"});
        EXPECT_EQ(r.code, 7);
        EXPECT_NE(fs::symlink_status(place).type(), fs::file_type::regular);
    }
}

// The results file is no index: it is written where it is named, also when that is no
// regular file, and nothing is written beside it.
TEST_F(IndexIntegrity, TheResultsFileMayBeAStreamOrDevice) {
    tmp.mkdir("e/TOOLS");
    ASSERT_EQ(vrz({"-rE"}).code, 1);
    auto r = vrz({"-p=/dev/stdout", "E:tools"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out, "E:\\TOOLS\n");
    r = vrz({"-p=/dev/null", "E:tools"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(strays().empty());
}

// A drive whose root cannot be opened is not rebuilt: the old index stays byte for byte.
TEST_F(IndexIntegrity, ADriveThatCannotBeReachedKeepsItsIndex) {
    tmp.mkdir("g/TOOLS");
    ASSERT_EQ(vrz({"-rG"}).code, 1);
    const std::string old_index = index("DRV_G.VRZ");
    tmp.write("a file", "x");
    const std::string not_found = framed(message_5 + "  (G:\\)");
    struct Case {
        const char* what;
        std::string root;  // where G points; empty: G is not in the table
    };
    const Case cases[] = {
        {"not in the table", ""},
        {"missing", tmp.path() + "/missing"},
        {"a file", tmp.path() + "/a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        drives = test::drive_table({{'C', tmp.path() + "/c"}, {'P', tmp.path() + "/prog"}});
        if (!c.root.empty()) drives += ";G=" + c.root;
        for (const char* program : {"vrz_os2", "vrz_dos"}) {
            auto r = run(program, {"-rG"});
            EXPECT_EQ(r.code, 5) << program;
            EXPECT_EQ(r.err, not_found) << program;
            EXPECT_EQ(r.out, "") << program;
            EXPECT_EQ(index("DRV_G.VRZ"), old_index) << program;
        }
        // A missing index that -u would build is not built either.
        auto r = vrz({"-u", "F:tools"});
        EXPECT_EQ(r.code, 5);
        EXPECT_EQ(r.err, framed(message_5 + "  (F:\\)"));
        EXPECT_FALSE(tmp.exists("prog/DRV_F.VRZ"));
        EXPECT_TRUE(strays().empty());
    }
    if (geteuid() != 0) {
        SCOPED_TRACE("no permission");
        drives = test::drive_table(
            {{'C', tmp.path() + "/c"}, {'G', tmp.path() + "/g"}, {'P', tmp.path() + "/prog"}});
        chmod((tmp.path() + "/g").c_str(), 0);
        auto r = vrz({"-rG"});
        chmod((tmp.path() + "/g").c_str(), 0755);
        EXPECT_EQ(r.code, 5);
        EXPECT_EQ(r.err, not_found);
        EXPECT_EQ(index("DRV_G.VRZ"), old_index);
    }
    // A root that is there and empty gives an empty index.
    drives = test::drive_table(
        {{'C', tmp.path() + "/c"}, {'G', tmp.mkdir("empty")}, {'P', tmp.path() + "/prog"}});
    auto r = vrz({"-rG"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out, "Aktualisiere Datenbank f\x81r Laufwerk G ....\n");
    EXPECT_LT(index("DRV_G.VRZ").size(), old_index.size());
    r = vrz({"G:tools"});
    EXPECT_EQ(r.code, 13);
}

// A stopped process of the tree below `pid` (its children, theirs, ...).
bool stopped_below(pid_t pid) {
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                           "/children");
    pid_t child;
    while (children >> child) {
        std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
        std::string line;
        std::getline(stat, line);
        std::size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T')
            return true;
        if (stopped_below(child)) return true;
    }
    return false;
}

// A rebuild that runs in a pid namespace of its own, where its pid names another process
// or none out here, keeps its file while it lives; once it is killed, a rebuild out here
// removes it.
TEST_F(IndexIntegrity, TheFileOfALiveRebuildInAnotherPidNamespaceStays) {
    if (system("unshare --pid --fork --kill-child true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no pid namespaces here (unshare --pid --fork)";
    tmp.mkdir("e/TOOLS");
    pid_t unshare = fork();
    if (unshare == 0) {
        if (chdir((tmp.path() + "/c").c_str()) != 0) _exit(126);
        for (const auto& [name, value] : environment()) setenv(name.c_str(), value.c_str(), 1);
        setenv("VRZ_TEST_STOP_AFTER_CREATE", "1", 1);
        freopen("/dev/null", "w", stdout);
        // Some processes first, so that the rebuild's pid is not 1.
        std::string script = "for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do "
                             "/bin/true; done; \"$0\" -rE; :";
        std::string program = tmp.path() + "/prog/vrz_os2";
        execlp("unshare", "unshare", "--pid", "--fork", "--kill-child", "/bin/sh", "-c",
               script.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(unshare, 0);
    for (int i = 0; i < 2000 && !stopped_below(unshare); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(stopped_below(unshare));
    ASSERT_EQ(strays().size(), 1u);
    const std::string live = strays()[0];

    auto r = vrz({"-rE"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_TRUE(tmp.exists("prog/" + live)) << live;

    kill(unshare, SIGKILL);  // and with it, every process of the namespace
    int status = 0;
    waitpid(unshare, &status, 0);
    // They end a moment after; each rebuild meanwhile may find the file still locked.
    for (int i = 0; i < 500 && tmp.exists("prog/" + live); ++i) {
        r = vrz({"-rE"});
        EXPECT_EQ(r.code, 1) << r.err;
        if (tmp.exists("prog/" + live)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(tmp.exists("prog/" + live)) << live;
}

// Every file the programs write through a file renamed into place is private, whatever
// the umask: the index, the change-directory script and the DOS machine state.
TEST_F(IndexIntegrity, WrittenFilesAreCreatedPrivateWhateverTheUmask) {
    tmp.mkdir("e/TOOLS");
    test::RunOptions options;
    options.env = environment();
    options.cwd = tmp.path() + "/c";
    auto in_umask = [&](const std::string& program, const std::vector<std::string>& args) {
        std::vector<std::string> shell = {"-c", "umask 022 && exec \"$0\" \"$@\"",
                                          tmp.path() + "/prog/" + program};
        shell.insert(shell.end(), args.begin(), args.end());
        return test::run("/bin/sh", shell, options);
    };
    auto mode = [&](const std::string& path) {
        struct stat st;
        EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    };
    auto r = in_umask("vrz_os2", {"-rE"});
    ASSERT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(mode(tmp.path() + "/prog/DRV_E.VRZ"), 0600u);
    r = in_umask("vrz_os2", {"E:tools"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(mode(tmp.path() + "/prog/vrz_temp.cmd"), 0600u);
    r = in_umask("vrz_dos", {"-rG"});
    r = in_umask("vrz_dos", {"E:tools"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(mode(tmp.path() + "/dos-state"), 0600u);
}

// A rebuild syncs its new index before the rename puts it in place, and the directory
// after it.
TEST_F(IndexIntegrity, ARebuildSyncsTheIndexBeforeItReplacesTheOld) {
    if (system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    tmp.mkdir("e/TOOLS");
    const auto calls = traced_syncs_and_renames("-rE", "DRV_E.VRZ", 1);
    auto rename = std::find(calls.begin(), calls.end(), "rename");
    ASSERT_NE(rename, calls.end()) << "no rename onto the index";
    EXPECT_NE(std::find(calls.begin(), rename, "sync"), rename) << "no sync before the rename";
    EXPECT_NE(std::find(rename, calls.end(), "sync"), calls.end()) << "no sync after the rename";
}

// The change-directory script of a jump is renamed into place whole, but not synced: it
// is run at once and of no use after a crash, and a sync would make every jump wait for
// the disk.
TEST_F(IndexIntegrity, AJumpRenamesItsScriptIntoPlaceWithoutWaitingForTheDisk) {
    if (system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    tmp.mkdir("e/TOOLS");
    ASSERT_EQ(vrz({"-rE"}).code, 1);
    const auto calls = traced_syncs_and_renames("E:tools", "vrz_temp.cmd", 0);
    EXPECT_EQ(calls, std::vector<std::string>{"rename"});
    EXPECT_NE(test::read_file(tmp.path() + "/prog/vrz_temp.cmd").find("TOOLS"), std::string::npos);
}

// A root that the file-system table names as a mount point, with nothing mounted on it,
// is the empty directory of a medium that is away: its index stays, as for a root that
// cannot be opened. So does a root below such a mount point.
TEST_F(IndexIntegrity, AnEmptyMountPointOfTheFileSystemTableKeepsItsIndex) {
    tmp.mkdir("g/TOOLS");
    ASSERT_EQ(vrz({"-rG"}).code, 1);
    const std::string old_index = index("DRV_G.VRZ");
    tmp.mkdir("g/left-behind");
    const std::string fstab =
        tmp.write("fstab", "# <file system> <mount point> <type> <options> <dump> <pass>\n"
                           "UUID=1234-ABCD " +
                               tmp.path() +
                               "/g vfat noauto,user 0 0\n"
                               "/dev/sdz1 none swap sw 0 0\n");
    const std::pair<const char*, std::string> tables[] = {
        {"the root", fstab},
        {"above the root",
         tmp.write("fstab-above", "LABEL=STICK " + tmp.path() + " ext4 defaults 0 2\n")},
    };
    for (const auto& [what, table] : tables) {
        SCOPED_TRACE(what);
        for (const char* program : {"vrz_os2", "vrz_dos"}) {
            SCOPED_TRACE(program);
            test::RunOptions options;
            options.env = environment();
            options.env.emplace_back("VRZ_FSTAB", table);
            options.cwd = tmp.path() + "/c";
            auto r = test::run(tmp.path() + "/prog/" + program, {"-rG"}, options);
            EXPECT_EQ(r.code, 5);
            EXPECT_EQ(r.err, framed(message_5 + "  (G:\\)"));
            EXPECT_EQ(index("DRV_G.VRZ"), old_index);
        }
    }
    // A table that names other places changes nothing.
    test::RunOptions options;
    options.env = environment();
    options.env.emplace_back(
        "VRZ_FSTAB", tmp.write("fstab-other", "/dev/sdz2 /media/other ext4 defaults 0 2\n"));
    options.cwd = tmp.path() + "/c";
    auto r = test::run(tmp.path() + "/prog/vrz_os2", {"-rG"}, options);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(index("DRV_G.VRZ"), old_index);
}

// An index with 2-byte offsets: each record (parent: index in the list, -1 for the
// root) threaded into the chain of its name's first letter.
struct Record {
    int parent;
    std::string name;
};
std::string craft_index(const std::vector<Record>& records) {
    auto offset = [](long value) {
        return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
    };
    auto chain = [](const std::string& name) {
        if (name.empty()) return 26;
        unsigned char c = static_cast<unsigned char>(name[0]);
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        return (c >= 'A' && c <= 'Z') ? c - 'A' : 26;
    };
    const long root = 55;
    std::vector<long> at;
    long next_at = root + 5;
    for (const auto& r : records) {
        at.push_back(next_at);
        next_at += 5 + static_cast<long>(r.name.size());
    }
    std::vector<long> head(27, 0), next(records.size(), 0);
    std::vector<int> last(27, -1);
    for (std::size_t i = 0; i < records.size(); ++i) {
        int c = chain(records[i].name);
        if (last[c] < 0)
            head[c] = at[i];
        else
            next[last[c]] = at[i];
        last[c] = static_cast<int>(i);
    }
    std::string bytes(1, '\0');
    for (long h : head) bytes += offset(h);
    bytes += offset(0) + offset(0) + '\0';
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        bytes += offset(r.parent < 0 ? root : at[r.parent]) + offset(next[i]);
        bytes += static_cast<char>(r.name.size());
        bytes += r.name;
    }
    return bytes;
}

// A name that no walk can write makes the index damaged on every way a search reads it:
// following the chain of one letter, the scan of every chain by name, and the scan for
// a text anywhere in a name. Nothing reaches a results file or a script.
TEST_F(IndexIntegrity, ForgedNamesMakeTheIndexDamaged) {
    const std::string forged[] = {
        "..",        ".",    "",      "..\\..\\..\\etc",       "a\\b",    "a\"b",
        "x\ny",      "x\ry", "tab\t", std::string("nul\0", 4), "del\x7f", "a/b",
        "../../etc", "\x1f"};
    // The patterns reach XDIR by each of the three ways.
    const std::vector<std::string> patterns = {"E:xdir", "E:?dir", "E:*dir"};
    for (const auto& name : forged) {
        SCOPED_TRACE(::testing::PrintToString(name));
        // The forged name above the match, and (where a byte forges it) in the match's
        // own name.
        std::vector<std::vector<Record>> indexes = {{{-1, name}, {0, "XDIR"}}};
        if (name != "." && name != ".." && !name.empty())
            indexes.push_back({{-1, "OK"}, {0, "xdir" + name}});
        for (const auto& records : indexes) {
            tmp.write("prog/DRV_E.VRZ", craft_index(records));
            // The DOS edition searches the same way; once is enough for it.
            auto r = run("vrz_dos", {patterns[0]});
            EXPECT_EQ(r.code, 7);
            EXPECT_EQ(r.err, message_7);
            for (const auto& pattern : patterns) {
                SCOPED_TRACE(pattern);
                r = vrz({pattern});
                EXPECT_EQ(r.code, 7);
                EXPECT_EQ(r.err, message_7);
                r = vrz({"-p=P:\\out", pattern});
                EXPECT_EQ(r.code, 7);
                EXPECT_FALSE(tmp.exists("prog/out"));
                EXPECT_FALSE(tmp.exists("prog/vrz_temp.cmd"));
            }
        }
    }
    // The same index with honest names is read every way, names with blanks, dots and
    // bytes of code page 850 included.
    for (const std::string name : {"TOOLS", "...x", "a..b", "my files",
                                   "\x81"
                                   "ber",
                                   "~$!"}) {
        SCOPED_TRACE(name);
        tmp.write("prog/DRV_E.VRZ", craft_index({{-1, name}, {0, "XDIR"}}));
        for (const auto& pattern : patterns) {
            auto r = vrz({"-p=P:\\out", pattern});
            EXPECT_EQ(r.code, 1) << pattern << r.err;
            EXPECT_EQ(tmp.read("prog/out"), "E:\\" + name + "\\XDIR\n") << pattern;
        }
        auto r = vrz({"E:xdir"});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(tmp.read("prog/vrz_temp.cmd"),
                  "@ECHO OFF\r\nREM VRZ von J.Querlind\r\nCD \"E:\\" + name + "\\XDIR\"\r\nE:\r\n");
    }
}

// With too little address space to map the index, a search reads it another way or,
// when there is no memory for it at all, says so (message 2): never that a healthy index
// is damaged. The limit climbs from too little to start the program to plenty.
TEST_F(IndexIntegrity, TooLittleAddressSpaceNeverMakesAHealthyIndexDamaged) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than any limit here";
#else
    for (int i = 0; i < 300; ++i) tmp.mkdir("e/TOOLS/D" + std::to_string(i));
    ASSERT_EQ(vrz({"-rE"}).code, 1);
    test::RunOptions options;
    options.env = environment();
    options.cwd = tmp.path() + "/c";
    const std::string program = tmp.path() + "/prog/vrz_os2";
    int runs = 0, found = 0, no_memory = 0;
    for (long kib = 1024; kib <= 32768; kib += 128, ++runs) {
        tmp.write("prog/out", "");
        auto r = test::run("/bin/sh",
                           {"-c", "ulimit -v " + std::to_string(kib) + " && exec \"$0\" \"$@\"",
                            program, "-p=P:\\out", "E:tools"},
                           options);
        SCOPED_TRACE(kib);
        ASSERT_NE(r.code, 7) << r.err;
        if (r.code == 1) {
            ++found;
            EXPECT_EQ(tmp.read("prog/out"), "E:\\TOOLS\n");
        } else if (r.code == 2) {
            ++no_memory;
            EXPECT_EQ(r.err, framed("kein RAM-Speicher mehr verf\x81gbar"));
        }
    }
    // The climb reaches from limits too small for anything to enough for the search.
    EXPECT_GT(found, 0);
    EXPECT_LT(found + no_memory, runs);
#endif
}

}  // namespace
