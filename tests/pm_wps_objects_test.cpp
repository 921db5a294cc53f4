// Folder objects: which DOS paths give an object, and the folder opener they run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/drives.h"
#include "pm/wps_objects.h"
#include "pm_gui.h"
#include "test_support.h"

namespace {

class FolderObjects : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("VRZ_DRIVES", ("X=" + tmp.path()).c_str(), 1);
        ASSERT_FALSE(platform::load_drive_table().has_value());
        log = tmp.path() + "/opened";
        setenv("OPENER_LOG", log.c_str(), 1);
        opener =
            tmp.write("bin/opener",
                      "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$#\" \"$1\" \"$2\" >> \"$OPENER_LOG\"\n");
        chmod(opener.c_str(), 0755);
        setenv("VRZ_FOLDER_OPENER", opener.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("VRZ_DRIVES");
        unsetenv("VRZ_FOLDER_OPENER");
        unsetenv("OPENER_LOG");
        platform::load_drive_table();
    }
    std::vector<std::string> opened() { return pmtest::read_lines(log); }

    test::TempDir tmp;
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
    unsetenv("VRZ_FOLDER_OPENER");
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + old_path).c_str(), 1);
    const bool ok = WinSetObjectData(WinQueryObject("X:\\A"), "OPEN=ICON");
    setenv("PATH", old_path.c_str(), 1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(opened(), std::vector<std::string>{"1|" + tmp.path() + "/A"});
}

TEST_F(FolderObjects, AnOpenerThatCannotStartReportsFailure) {
    tmp.mkdir("A");
    setenv("VRZ_FOLDER_OPENER", (tmp.path() + "/no-such-opener").c_str(), 1);
    EXPECT_FALSE(WinSetObjectData(WinQueryObject("X:\\A"), "OPEN=DEFAULT"));
}

} // namespace
