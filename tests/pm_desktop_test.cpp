// pm-vrz started from its desktop entry: the drives of the table with an index are
// searched, and one box first names those without one and how to build them.
#include <gtest/gtest.h>

#include "pm_front_end.h"

namespace {

using namespace pmtest;

class FromTheDesktop : public FrontEnd {
protected:
    void SetUp() override {
        FrontEnd::SetUp();
        extra_env = {{"VRZ_PM_DESKTOP", "1"}};
        drives = "C=-;X=" + tmp.path() + ";Y=" + tmp.mkdir("y") + ";Z=" + tmp.mkdir("z");
        test::write_file(front_end + "/DRV_X.VRZ", "an index");
        child_answers(13);
    }
    // Searches, answers the box of vrz_os2 and gives the drive list it was given.
    std::string searched_drives(pmtest::Child& run) {
        search("proj");
        key(message_box("VRZ_OS2 lieferte Fehlercode 13"), "Return");
        EXPECT_EQ(run.wait(), 0);
        const auto args = child_args();
        return args && args->size() > 2 ? (*args)[2] : "";
    }
};

TEST_F(FromTheDesktop, DrivesWithoutAnIndexAreNamedOnceBeforeTheSearch) {
    auto run = start({});
    const std::string box = message_box("PM-VRZ: Laufwerke ohne Datenbank");
    ASSERT_EQ(boxes().size(), 1u);
    const std::string text = boxes()[0];
    EXPECT_NE(text.find("Y:  " + tmp.path() + "/y\\n    Z:  " + tmp.path() + "/z\\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("X:"), std::string::npos) << "X has its index: " << text;
    EXPECT_NE(text.find("vrz-update"), std::string::npos) << text;
    EXPECT_NE(text.find("vrz -rY"), std::string::npos) << text;
    key(box, "Return");
    EXPECT_EQ(searched_drives(*run), "-dX") << "the others are searched";
    EXPECT_EQ(boxes().size(), 2u) << "the drives are named once";
}

TEST_F(FromTheDesktop, OneDriveWithoutAnIndexIsNamedAlone) {
    drives = "C=-;X=" + tmp.path() + ";Y=" + tmp.path() + "/y";
    auto run = start({});
    key(message_box("PM-VRZ: ein Laufwerk ohne Datenbank"), "Return");
    EXPECT_NE(boxes()[0].find("Dieses Laufwerk hat noch keine Datenbank:\\n    Y:  "),
              std::string::npos)
        << boxes()[0];
    EXPECT_EQ(searched_drives(*run), "-dX");
}

TEST_F(FromTheDesktop, WithEveryIndexThereIsNoBox) {
    test::write_file(front_end + "/DRV_Y.VRZ", "an index");
    test::write_file(front_end + "/DRV_Z.VRZ", "an index");
    auto run = start({});
    search_dialog();
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(searched_drives(*run), "-dXYZ");
}

}  // namespace
