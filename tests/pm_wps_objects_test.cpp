// Folder objects: which DOS paths give an object, and the folder opener they run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/pmwin/wps_objects.h"
#include "pm_gui.h"
#include "scoped_env.h"
#include "test_support.h"

namespace {

class FolderObjects : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(env.map_drives({{'X', tmp.path()}}).has_value());
        log = tmp.path() + "/opened";
        env.set("OPENER_LOG", log);
        opener =
            tmp.write("bin/opener",
                      "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$#\" \"$1\" \"$2\" >> \"$OPENER_LOG\"\n");
        chmod(opener.c_str(), 0755);
        env.set("VRZ_FOLDER_OPENER", opener);
    }
    std::vector<std::string> opened() { return pmtest::read_lines(log); }

    test::TempDir tmp;
    test::ScopedEnv env;
    std::string log;
    std::string opener;
};

TEST_F(FolderObjects, OnlyAnExistingDirectoryIsAnObject) {
    tmp.mkdir("A/B");
    tmp.write("A/file", "x");
    EXPECT_NE(WinQueryObject("X:\\A\\B"), NULLHANDLE);
    EXPECT_NE(WinQueryObject("X:\\"), NULLHANDLE);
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
    for (const char* view : {"DEFAULT", "ICON", "TREE", "DETAILS"})
        EXPECT_TRUE(WinSetObjectData(object, (std::string("OPEN=") + view).c_str()));
    const std::string dir = tmp.path() + "/" + name;
    EXPECT_EQ(opened(), (std::vector<std::string>{"2|" + dir + "|DEFAULT", "2|" + dir + "|ICON",
                                                  "2|" + dir + "|TREE", "2|" + dir + "|DETAILS"}));
}

TEST_F(FolderObjects, OtherSetupKeysOpenNothing) {
    tmp.mkdir("A");
    const HOBJECT object = WinQueryObject("X:\\A");
    EXPECT_TRUE(WinSetObjectData(object, "ICONVIEW=NONFLOWED"));
    EXPECT_TRUE(WinSetObjectData(object, "ICONVIEW=FLOWED;open=TREE"));
    EXPECT_EQ(opened(), std::vector<std::string>{"2|" + tmp.path() + "/A|TREE"});
}

TEST_F(FolderObjects, TheNullHandleDoesNothing) {
    EXPECT_FALSE(WinSetObjectData(NULLHANDLE, "OPEN=DEFAULT"));
    EXPECT_FALSE(WinSetObjectData(12345, "OPEN=DEFAULT"));
    EXPECT_TRUE(opened().empty());
}

TEST_F(FolderObjects, WithoutAnOpenerXdgOpenGetsTheDirectory) {
    tmp.mkdir("A");
    const std::string bin = tmp.path() + "/bin";
    const std::string fake = tmp.write(
        "bin/xdg-open", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> \"$OPENER_LOG\"\n");
    chmod(fake.c_str(), 0755);
    env.unset("VRZ_FOLDER_OPENER");
    const char* old_path = std::getenv("PATH");
    env.set("PATH", bin + ":" + (old_path ? old_path : ""));
    EXPECT_TRUE(WinSetObjectData(WinQueryObject("X:\\A"), "OPEN=ICON"));
    EXPECT_EQ(opened(), std::vector<std::string>{"1|" + tmp.path() + "/A"});
}

TEST_F(FolderObjects, AViewThatIsOpenAlreadyIsNotOpenedAgain) {
    tmp.mkdir("A");
    tmp.mkdir("B");
    const HOBJECT a = WinQueryObject("X:\\A");
    EXPECT_TRUE(WinSetObjectData(a, "OPEN=DEFAULT"));
    EXPECT_TRUE(WinSetObjectData(a, "OPEN=DEFAULT"));
    EXPECT_TRUE(WinSetObjectData(WinQueryObject("X:\\A"), "open=default")) << "the same view";
    EXPECT_TRUE(WinSetObjectData(a, "OPEN=TREE;OPEN=TREE")) << "another view opens, once";
    EXPECT_TRUE(WinSetObjectData(WinQueryObject("X:\\B"), "OPEN=DEFAULT")) << "another folder";
    EXPECT_TRUE(WinSetObjectData(a, "OPEN=TREE"));
    const std::string dir = tmp.path() + "/";
    EXPECT_EQ(opened(), (std::vector<std::string>{"2|" + dir + "A|DEFAULT", "2|" + dir + "A|TREE",
                                                  "2|" + dir + "B|DEFAULT"}));
}

TEST_F(FolderObjects, AnOpenThatFailedIsTriedAgain) {
    tmp.mkdir("A");
    const std::string failing = tmp.write(
        "bin/failing", "#!/bin/sh\nprintf 'failed|%s\\n' \"$2\" >> \"$OPENER_LOG\"\nexit 3\n");
    chmod(failing.c_str(), 0755);
    env.set("VRZ_FOLDER_OPENER", failing);
    const HOBJECT a = WinQueryObject("X:\\A");
    EXPECT_FALSE(WinSetObjectData(a, "OPEN=ICON"));
    env.set("VRZ_FOLDER_OPENER", opener);
    EXPECT_TRUE(WinSetObjectData(a, "OPEN=ICON"));
    EXPECT_TRUE(WinSetObjectData(a, "OPEN=ICON"));
    EXPECT_EQ(opened(), (std::vector<std::string>{"failed|ICON", "2|" + tmp.path() + "/A|ICON"}));
}

TEST_F(FolderObjects, AnOpenerThatCannotStartReportsFailure) {
    tmp.mkdir("A");
    env.set("VRZ_FOLDER_OPENER", tmp.path() + "/no-such-opener");
    EXPECT_FALSE(WinSetObjectData(WinQueryObject("X:\\A"), "OPEN=DEFAULT"));
}

}  // namespace
