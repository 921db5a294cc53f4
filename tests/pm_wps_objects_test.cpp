// Folder objects: which DOS paths give an object, and the folder opener they run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "pm_gui.h"
#include "pmwin/wps_objects.h"
#include "scoped_env.h"
#include "test_support.h"

namespace {

// Each test gets a scratch directory mapped as drive X and a shell script as the folder opener,
// which appends a line per run to a log. A test asks for an object with WinQueryObject, opens it
// and compares the log with the lines it expects.
class FolderObjects : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(env.map_drives({{'X', tmp.path()}}).has_value());
        log = tmp.path() + "/opened";
        // The opener script takes the log's path from the environment it inherits, so this has to
        // be set before an opener starts.
        env.set("OPENER_LOG", log);
        // The argument count comes first in the log line: a directory name split at a blank would
        // show as a number other than 2.
        opener =
            tmp.write("bin/opener",
                      "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$#\" \"$1\" \"$2\" >> \"$OPENER_LOG\"\n");
        chmod(opener.c_str(), 0755);
        env.set("VRZ_FOLDER_OPENER", opener);
    }
    std::vector<std::string> opened() { return pmtest::read_lines(log); }
    // Opens and waits for the openers it started, so that the log is in the order asked.
    BOOL open(HOBJECT object, const char* setup) {
        const BOOL ok = WinSetObjectData(object, setup);
        // Settling also hands over the failures, so last_failures holds those of the latest call
        // alone and must be read before the next open().
        last_failures = settle_folder_openers();
        return ok;
    }

    test::TempDir tmp;
    test::ScopedEnv env;
    std::string log;
    std::string opener;
    std::vector<FolderOpenFailure> last_failures;
};

TEST_F(FolderObjects, OnlyAnExistingDirectoryIsAnObject) {
    tmp.mkdir("A/B");
    tmp.write("A/file", "x");
    EXPECT_NE(WinQueryObject("X:\\A\\B"), NULLHANDLE);
    EXPECT_NE(WinQueryObject("X:\\"), NULLHANDLE);
    // The file exists, so existence is not enough: the path must lead to a directory.
    EXPECT_EQ(WinQueryObject("X:\\A\\file"), NULLHANDLE);
    EXPECT_EQ(WinQueryObject("X:\\A\\GONE"), NULLHANDLE);
    EXPECT_EQ(WinQueryObject("Q:\\A"), NULLHANDLE) << "an unmapped drive";
    EXPECT_EQ(WinQueryObject(""), NULLHANDLE);
}

TEST_F(FolderObjects, OpenRunsTheOpenerWithTheDirectoryAndTheViewAsTwoArguments) {
    // Names a shell would read: blanks, quotes, dollars, a semicolon in a name.
    const std::string name = "it's a $$$ \"dir\" & `x`";
    tmp.mkdir(name);
    const HOBJECT object = WinQueryObject(("X:\\" + name).c_str());
    ASSERT_NE(object, NULLHANDLE);
    // Four different views of one folder, so the rule against opening a view twice holds none of
    // them back.
    for (const char* view : {"DEFAULT", "ICON", "TREE", "DETAILS"})
        EXPECT_TRUE(open(object, (std::string("OPEN=") + view).c_str()));
    const std::string dir = tmp.path() + "/" + name;
    EXPECT_EQ(opened(), (std::vector<std::string>{"2|" + dir + "|DEFAULT", "2|" + dir + "|ICON",
                                                  "2|" + dir + "|TREE", "2|" + dir + "|DETAILS"}));
}

TEST_F(FolderObjects, OtherSetupKeysOpenNothing) {
    tmp.mkdir("A");
    const HOBJECT object = WinQueryObject("X:\\A");
    // A key other than OPEN is no error: the call returns TRUE and starts nothing.
    EXPECT_TRUE(open(object, "ICONVIEW=NONFLOWED"));
    // The pairs are split at the semicolon and the key is matched in any case, so the second pair
    // opens TREE.
    EXPECT_TRUE(open(object, "ICONVIEW=FLOWED;open=TREE"));
    EXPECT_EQ(opened(), std::vector<std::string>{"2|" + tmp.path() + "/A|TREE"});
}

TEST_F(FolderObjects, TheNullHandleDoesNothing) {
    EXPECT_FALSE(open(NULLHANDLE, "OPEN=DEFAULT"));
    // A number that WinQueryObject did not give out is refused like the null handle.
    EXPECT_FALSE(open(12345, "OPEN=DEFAULT"));
    EXPECT_TRUE(opened().empty());
}

TEST_F(FolderObjects, WithoutAnOpenerXdgOpenGetsTheDirectory) {
    tmp.mkdir("A");
    const std::string bin = tmp.path() + "/bin";
    // This script logs the count and the first argument. The expected "1|" shows that xdg-open is
    // given the directory without the view, although ICON was asked for.
    const std::string fake = tmp.write(
        "bin/xdg-open", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> \"$OPENER_LOG\"\n");
    chmod(fake.c_str(), 0755);
    env.unset("VRZ_FOLDER_OPENER");
    const char* old_path = std::getenv("PATH");
    // The scratch folder goes in front, so that this xdg-open is found before an installed one.
    // PATH may be unset, and a null pointer must not be added to a string.
    env.set("PATH", bin + ":" + (old_path ? old_path : ""));
    EXPECT_TRUE(open(WinQueryObject("X:\\A"), "OPEN=ICON"));
    EXPECT_EQ(opened(), std::vector<std::string>{"1|" + tmp.path() + "/A"});
}

TEST_F(FolderObjects, AViewThatIsOpenAlreadyIsNotOpenedAgain) {
    tmp.mkdir("A");
    tmp.mkdir("B");
    const HOBJECT a = WinQueryObject("X:\\A");
    EXPECT_TRUE(open(a, "OPEN=DEFAULT"));
    EXPECT_TRUE(open(a, "OPEN=DEFAULT"));
    // What counts is the directory and the view, not the handle or the spelling: a handle asked
    // for anew and a lower-case setup string still mean the view opened above.
    EXPECT_TRUE(open(WinQueryObject("X:\\A"), "open=default")) << "the same view";
    EXPECT_TRUE(open(a, "OPEN=TREE;OPEN=TREE")) << "another view opens, once";
    EXPECT_TRUE(open(WinQueryObject("X:\\B"), "OPEN=DEFAULT")) << "another folder";
    // TREE was opened by the double setup string above, so the six calls leave three log lines.
    EXPECT_TRUE(open(a, "OPEN=TREE"));
    const std::string dir = tmp.path() + "/";
    EXPECT_EQ(opened(), (std::vector<std::string>{"2|" + dir + "A|DEFAULT", "2|" + dir + "A|TREE",
                                                  "2|" + dir + "B|DEFAULT"}));
}

TEST_F(FolderObjects, AnOpenThatFailedIsTriedAgain) {
    tmp.mkdir("A");
    const std::string failing = tmp.write(
        "bin/failing", "#!/bin/sh\nprintf 'failed|%s\\n' \"$2\" >> \"$OPENER_LOG\"\nexit 3\n");
    chmod(failing.c_str(), 0755);
    const HOBJECT a = WinQueryObject("X:\\A");
    // A program that cannot be started gives FALSE and leaves the view unopened, so the next call
    // tries again. It writes no log line.
    env.set("VRZ_FOLDER_OPENER", tmp.path() + "/bin/missing");
    EXPECT_FALSE(open(a, "OPEN=ICON")) << "cannot be started";
    env.set("VRZ_FOLDER_OPENER", failing);
    // TRUE says just that the process started. Its exit code 3 comes to light while settling, and
    // the view then no longer counts as open.
    EXPECT_TRUE(open(a, "OPEN=ICON")) << "started; it fails later";
    EXPECT_EQ(last_failures.size(), 1u);
    env.set("VRZ_FOLDER_OPENER", opener);
    EXPECT_TRUE(open(a, "OPEN=ICON"));
    // The open before this one succeeded, so this call adds nothing to the log.
    EXPECT_TRUE(open(a, "OPEN=ICON"));
    EXPECT_EQ(opened(), (std::vector<std::string>{"failed|ICON", "2|" + tmp.path() + "/A|ICON"}));
}

// What counts as a folder the opener did not open, and what the report says of it.
TEST_F(FolderObjects, AnOpenerThatCannotStartOrFailsAtOnceIsReported) {
    tmp.mkdir("A");
    // This path fills the directory field in the table; the loop compares with the folder of its
    // own round instead.
    const std::string dir = tmp.path() + "/A";
    const std::string empty_bin = tmp.mkdir("empty-bin");
    // One way an opener can end. A script is written to a file and named by VRZ_FOLDER_OPENER;
    // without a script, `variable` is used, and an empty one unsets it. `started` is the result
    // expected from the open call, `failure` what settling must report, if anything.
    struct Case {
        const char* name;
        std::optional<std::string> opener_script;  // nothing: VRZ_FOLDER_OPENER is unset
        std::string variable;                      // VRZ_FOLDER_OPENER when not a script
        bool started;
        std::optional<FolderOpenFailure> failure;
        const char* says;
    };
    // A start that fails carries its errno and exit code 0; a program that ran carries error 0 and
    // its exit code. Death by a signal is coded as 128 plus the signal: 9 gives 137, and the text
    // names signal 9 again.
    const Case cases[] = {
        {"a VRZ_FOLDER_OPENER that is not there", std::nullopt, "/no/such/opener", false,
         FolderOpenFailure{dir, "/no/such/opener", true, ENOENT, 0},
         "das Programm /no/such/opener (VRZ_FOLDER_OPENER) wurde nicht gefunden."},
        {"no xdg-open along PATH", std::nullopt, "", false,
         FolderOpenFailure{dir, "xdg-open", false, ENOENT, 0}, "xdg-open wurde nicht gefunden."},
        {"exit code 3 at once", "exit 3", "", true, FolderOpenFailure{dir, "", true, 0, 3},
         "endete sofort mit Fehlercode 3."},
        {"killed at once", "kill -KILL $$", "", true, FolderOpenFailure{dir, "", true, 0, 128 + 9},
         "wurde sofort mit Signal 9 beendet."},
        {"a failure after the first second", "sleep 2; exit 1", "", true, std::nullopt, ""},
        {"success", "exit 0", "", true, std::nullopt, ""},
    };
    const char* path = std::getenv("PATH");
    // Kept as a copy, because the loop changes PATH and getenv's pointer need not outlive that.
    const std::string old_path = path ? path : "/usr/bin:/bin";
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own each time, since an open view is not opened again.
        const std::string name = "F" + std::to_string(++round);
        tmp.mkdir(name);
        std::string variable = c.variable;
        if (c.opener_script) {
            variable = tmp.write("bin/opener-" + name, "#!/bin/sh\n" + *c.opener_script + "\n");
            chmod(variable.c_str(), 0755);
        }
        if (variable.empty()) {
            env.unset("VRZ_FOLDER_OPENER");
            // Unsetting the variable makes xdg-open the opener; the empty folder as PATH makes
            // sure that an installed one is not found.
            env.set("PATH", empty_bin);
        } else {
            env.set("VRZ_FOLDER_OPENER", variable);
        }
        EXPECT_EQ(open(WinQueryObject(("X:\\" + name).c_str()), "OPEN=DEFAULT"),
                  c.started ? TRUE : FALSE);
        // Put back before the next round: without PATH the script with "sleep 2" would not find
        // sleep, would exit with 1 at once and be reported.
        env.set("PATH", old_path);
        if (!c.failure) {
            EXPECT_TRUE(last_failures.empty());
            continue;
        }
        ASSERT_EQ(last_failures.size(), 1u);
        const FolderOpenFailure& got = last_failures[0];
        const std::string folder = tmp.path() + "/" + name;
        EXPECT_EQ(got.directory, folder);
        // For a script the opener's path is known only in its round, so the empty one in the table
        // is not compared.
        EXPECT_EQ(got.opener, c.opener_script ? variable : c.failure->opener);
        EXPECT_EQ(got.from_environment, c.failure->from_environment);
        EXPECT_EQ(got.error, c.failure->error);
        EXPECT_EQ(got.exit_code, c.failure->exit_code);
        const std::string text = folder_failure_text(last_failures);
        EXPECT_NE(text.find("Der Ordner\n    " + folder + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        // The advice about xdg-utils and a file manager is expected whatever the cause was.
        EXPECT_NE(text.find("xdg-utils"), std::string::npos) << text;
        EXPECT_NE(text.find("Dateimanager"), std::string::npos) << text;
        EXPECT_EQ(folder_failure_caption(last_failures), "PM-VRZ kann den Ordner nicht anzeigen");
    }
}

TEST_F(FolderObjects, SeveralFailuresMakeOneReport) {
    tmp.mkdir("A");
    tmp.mkdir("B");
    env.set("VRZ_FOLDER_OPENER", tmp.path() + "/missing");
    // Called directly, not through open(), which would settle after each folder and split the
    // failures into several reports.
    EXPECT_FALSE(WinSetObjectData(WinQueryObject("X:\\A"), "OPEN=DEFAULT"));
    EXPECT_FALSE(WinSetObjectData(WinQueryObject("X:\\B"), "OPEN=DEFAULT"));
    // B fails a second time, yet the text below names it once.
    EXPECT_FALSE(WinSetObjectData(WinQueryObject("X:\\B"), "OPEN=DEFAULT"));
    const auto failures = settle_folder_openers();
    const std::string text = folder_failure_text(failures);
    // Found at position 0, so the text begins with the plural heading, then both folders and their
    // shared cause, given once.
    EXPECT_EQ(text.find("Die Ordner\n    " + tmp.path() + "/A\n    " + tmp.path() +
                        "/B\nkonnten nicht ge\x94"
                        "ffnet werden:\ndas Programm " +
                        tmp.path() + "/missing (VRZ_FOLDER_OPENER) wurde nicht gefunden.\n\n"),
              0u)
        << text;
    EXPECT_NE(text.find("VRZ_FOLDER_OPENER ein Programm"), std::string::npos) << text;
    EXPECT_TRUE(settle_folder_openers().empty()) << "given out once";
}

// Openers run side by side: the next one starts while the one before still works.
TEST_F(FolderObjects, OpenersAreNotWaitedFor) {
    const std::string slow =
        tmp.write("bin/slow", "#!/bin/sh\necho \"start|$1\" >> \"$OPENER_LOG\"\nsleep 3\n"
                              "echo \"end|$1\" >> \"$OPENER_LOG\"\n");
    chmod(slow.c_str(), 0755);
    env.set("VRZ_FOLDER_OPENER", slow);
    // open() would settle between the starts, so the objects are opened directly here too.
    for (const char* name : {"A", "B", "C"}) {
        tmp.mkdir(name);
        EXPECT_TRUE(
            WinSetObjectData(WinQueryObject((std::string("X:\\") + name).c_str()), "OPEN=DEFAULT"));
    }
    EXPECT_TRUE(pmtest::wait_until([&] { return opened().size() >= 3; }, 10));
    std::vector<std::string> lines = opened();
    // The three scripts run at the same time and may log in any order.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines,
              (std::vector<std::string>{"start|" + tmp.path() + "/A", "start|" + tmp.path() + "/B",
                                        "start|" + tmp.path() + "/C"}));
    // An opener that still works after its first second is no failure, so the list is empty.
    EXPECT_TRUE(settle_folder_openers().empty());
    // Still running: the settling waited for their first second only.
    EXPECT_EQ(opened().size(), 3u);
}

}  // namespace
