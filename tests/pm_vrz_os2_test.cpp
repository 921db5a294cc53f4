// pm-vrz with the real vrz_os2 beside it: the two programs agree on the command line,
// the exit codes and the results file.
#include <gtest/gtest.h>

#include <algorithm>

#include "pm_front_end.h"

namespace {

namespace fs = std::filesystem;
using namespace pmtest;

class WithVrzOs2 : public FrontEnd {
public:
    void SetUp() override {
        FrontEnd::SetUp();
        fs::copy_file(test::bin("vrz_os2"), front_end + "/vrz_os2",
                      fs::copy_options::overwrite_existing);
        // The current drive is searched too; C is kept small.
        drives = test::drive_table({{'C', tmp.mkdir("c")}, {'X', tmp.path()}});
        tmp.mkdir("PROJ");
        tmp.mkdir("OTHER/SUB");
    }
};

TEST_F(WithVrzOs2, OneMatchOpensAtOnce) {
    auto run = start({"-dX", "-u"});
    search("proj");
    ASSERT_EQ(run->wait(), 0);
    EXPECT_EQ(opened(), (std::vector<std::string>{open_line("PROJ", "DEFAULT")}));
    EXPECT_FALSE(test::file_exists(results_file()));
}

TEST_F(WithVrzOs2, SeveralMatchesAreListed) {
    tmp.mkdir("OTHER/PROJECTS");
    auto run = start({"-dX", "-u"});
    search("proj");
    const std::string window = selection_dialog();
    // In the order of the search, the first one selected.
    const auto listed = items();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].substr(0, 2), "* ");
    EXPECT_EQ(listed[1].substr(0, 2), "- ");
    std::vector<std::string> paths = {listed[0].substr(2), listed[1].substr(2)};
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"X:\\OTHER\\PROJECTS", "X:\\PROJ"}));
    key(window, "Escape");
    ASSERT_EQ(run->wait(), 0);
    EXPECT_TRUE(opened().empty());
}

TEST_F(WithVrzOs2, ItsErrorsAreShown) {
    struct Case {
        std::vector<std::string> args;
        std::string text;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {{},
         "proj",
         12,
         "Ein Schalter wurde nicht angegeben oder ist illegal\\n\\nEs fehlt der Schalter -d "
         "mit den Laufwerken, die durchsucht werden sollen,\\nz.B.  pm-vrz -dD"},
        // The drive without an index, and the command that builds it.
        {{"-dX"},
         "proj",
         4,
         "eine Datenbank konnte nicht ge\x94"
         "ffnet werden\\n\\nLaufwerk X hat noch keine "
         "Datenbank; erstellen mit:  vrz -rX"},
        {{"-dX", "-u"}, "nothing", 13, "Keine passenden Verzeichnisse gefunden"},
        {{"-dX", "-u"}, "   ", 9, "es wurde kein Verzeichnis angegeben"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto run = start(c.args);
        search(c.text);
        const std::string box =
            message_box("VRZ_OS2 lieferte Fehlercode " + std::to_string(c.code));
        key(box, "Return");
        ASSERT_EQ(run->wait(), 0);
        EXPECT_EQ(boxes(),
                  std::vector<std::string>{"\"VRZ_OS2 lieferte Fehlercode " +
                                           std::to_string(c.code) + "\" \"" + c.message + "\""});
    }
}

}  // namespace
