// The search dialog and the start of vrz_os2: nothing without a search text, the
// message boxes for its exit codes and for failed starts, one match opened at once,
// the argument text, and the names derived from the program's own directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "pm_front_end.h"

namespace {

namespace fs = std::filesystem;
using namespace pmtest;

// Drives pm-vrz from the typed search text to its end, with a scripted vrz_os2 in place of the
// real one. child_answers() sets the exit code and the results file the script will produce, so it
// comes before start(); search() then types the text and confirms it. What the run did is read
// from records: the child's arguments, the message boxes and the folders opened. Those that
// describe the whole run are compared after wait(), while a message box has to be checked and
// closed first, since the program waits for it.
TEST_F(FrontEnd, WithoutASearchTextNothingStarts) {
    struct Case {
        const char* name;
        // The fixture is passed in because these functions capture nothing; the string is the
        // window to act on.
        std::function<void(FrontEnd&, const std::string&)> act;
    };
    const Case cases[] = {
        {"Escape", [](FrontEnd& f, const std::string& w) { f.key(w, "Escape"); }},
        {"Cancel button", [](FrontEnd& f, const std::string& w) { f.click_control(w, 2); }},
        {"OK on an empty field", [](FrontEnd& f, const std::string& w) { f.click_control(w, 1); }},
        {"Enter on an empty field", [](FrontEnd& f, const std::string& w) { f.key(w, "Return"); }},
        {"Cancel after typing",
         [](FrontEnd& f, const std::string& w) {
             f.type(w, "proj");
             f.key(w, "Escape");
         }},
    };
    child_answers(1, "X:\\A\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a profile the dialog opens in the middle, and the entry checked at the end can
        // only come from this case and not from the one before.
        fs::remove(profile_file());
        // A results file left from an earlier run goes before anything else happens.
        test::write_file(results_file(), "X:\\OLD\n");
        auto run = start();
        const std::string window = search_dialog();
        // Taken while the window exists; it is the position the profile must hold, as no case
        // moves the dialog.
        const Position middle = centred(window);
        c.act(*this, window);
        ASSERT_EQ(run->wait(), 0);
        EXPECT_FALSE(child_args().has_value());
        EXPECT_TRUE(boxes().empty());
        EXPECT_TRUE(opened().empty());
        EXPECT_FALSE(test::file_exists(results_file()));
        EXPECT_EQ(profile_position("InputLine"), middle);
        EXPECT_FALSE(profile_position("ListBox").has_value()) << "it was never shown";
    }
}

TEST_F(FrontEnd, AChildErrorCodeShowsItsMessage) {
    struct Case {
        int code;
        // The text is compared byte for byte, so umlauts stand as DOS code page bytes: \x81 is ü
        // and \x84 is ä. A hex escape swallows all hex digits that follow, and here the next
        // letters, g and r, end it.
        const char* text;
    };
    const Case cases[] = {
        // Without a drive list the box says which switch is missing, with an example.
        {12,
         "Ein Schalter wurde nicht angegeben oder ist illegal\\n\\nEs fehlt der Schalter -d mit "
         "den Laufwerken, die durchsucht werden sollen,\\nz.B.  pm-vrz -dD"},
        {13, "Keine passenden Verzeichnisse gefunden"},
        {9, "es wurde kein Verzeichnis angegeben"},
        {2, "kein RAM-Speicher mehr verf\x81gbar"},
        {10, "eine Tempor\x84rdatei konnte nicht erstellt werden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // What a failing child leaves behind stays until the next start.
        child_answers(c.code, "X:\\A\n");
        // The empty list matters: start() without an argument passes -dX, and the hint about the
        // missing -d switch in the box for code 12 appears only when no drives were given.
        auto run = start({});
        search("proj");
        const std::string caption = "VRZ_OS2 lieferte Fehlercode " + std::to_string(c.code);
        const std::string box = message_box(caption);
        // A box is recorded as its caption and its text, each in quotes, with line feeds written
        // as \n. Comparing the whole list also rules out a second box.
        EXPECT_EQ(boxes(), std::vector<std::string>{"\"" + caption + "\" \"" + c.text + "\""});
        key(box, "Return");
        ASSERT_EQ(run->wait(), 0);
        EXPECT_TRUE(opened().empty());
        EXPECT_TRUE(test::file_exists(results_file()));
    }
}

TEST_F(FrontEnd, AFailedStartShowsTheStartBox) {
    struct Case {
        const char* name;
        // Runs after the working setup is in place and spoils one thing in it.
        std::function<void(FrontEnd&)> prepare;
        const char* text;
    };
    const Case cases[] = {
        {"vrz_os2 missing", [](FrontEnd& f) { fs::remove(f.front_end + "/vrz_os2"); },
         "Datei nicht gefunden"},
        {"vrz_os2 not executable",
         [](FrontEnd& f) { chmod((f.front_end + "/vrz_os2").c_str(), 0644); },
         "EXEC-Format Fehler"},
        {"exit code above 13", [](FrontEnd& f) { f.child_answers(77); }, "Unbekannter Fehler"},
        {"ended by a signal", [](FrontEnd& f) { f.child_answers("kill"); }, "Unbekannter Fehler"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases delete the program or take away its execute permission, so each case
        // begins with a fresh copy and a plain answer. prepare() has to come last, or these two
        // lines would undo it.
        script(front_end + "/vrz_os2", fake_vrz_os2);
        child_answers(1);
        c.prepare(*this);
        auto run = start();
        search("proj");
        const std::string box = message_box("spawnv() lieferte Fehler");
        EXPECT_EQ(boxes(), std::vector<std::string>{std::string("\"spawnv() lieferte Fehler\" \"") +
                                                    c.text + "\""});
        key(box, "Return");
        // Even after a failed start the program itself ends with 0; the box is the only sign of
        // the failure.
        EXPECT_EQ(run->wait(), 0);
        EXPECT_TRUE(opened().empty());
    }
}

TEST_F(FrontEnd, OneMatchOpensOnceAtOnceInTheDefaultView) {
    // Creates A and A/B under the drive X:, so X:\A\B exists and X:\GONE does not.
    tmp.mkdir("A/B");
    struct Case {
        const char* name;
        int code;
        // An empty optional means that no results file is written, which is a different case from
        // an empty file.
        std::optional<std::string> results;
        std::vector<std::string> opens;
    };
    const Case cases[] = {
        {"one line", 1, "X:\\A\\B\n", {open_line("A/B", "DEFAULT")}},
        {"exit code 0", 0, "X:\\A\\B\n", {open_line("A/B", "DEFAULT")}},
        {"no line feed", 1, "X:\\A\\B", {open_line("A/B", "DEFAULT")}},
        {"CR LF", 1, "X:\\A\\B\r\n", {open_line("A/B", "DEFAULT")}},
        {"the drive's root", 1, "X:\n", {open_line("", "DEFAULT")}},
        {"a directory that is gone", 1, "X:\\GONE\n", {}},
        {"a file, not a directory", 1, "X:\\PM\\vrz_os2\n", {}},
        {"an empty line", 1, "\n", {}},
        {"an empty file", 1, "", {}},
        {"no file at all", 1, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        child_answers(c.code, c.results);
        auto run = start();
        search("b");
        ASSERT_EQ(run->wait(), 0);
        // The whole list is compared, so opening the folder twice would fail as well. For results
        // that name no directory the list is empty, and the run still ends with 0 and without a
        // box.
        EXPECT_EQ(opened(), c.opens);
        EXPECT_FALSE(shown_at(2).has_value()) << "no list for one match";
        EXPECT_TRUE(boxes().empty());
        EXPECT_FALSE(test::file_exists(results_file()));
    }
}

TEST_F(FrontEnd, APathLongerThanAThousandBytesIsOpenedWhole) {
    std::string relative, dos = "X:";
    // Six names of 200 characters, each with a backslash, behind "X:" make 2 + 6 * 201 = 1208
    // bytes. No single name passes the 255 bytes that common file systems allow.
    for (int i = 0; i < 6; ++i) {
        const std::string name = std::string(200, static_cast<char>('a' + i));
        relative += (i ? "/" : "") + name;
        dos += "\\" + name;
    }
    ASSERT_GT(dos.size(), 1100u);
    tmp.mkdir(relative);
    tmp.mkdir("A");

    child_answers(1, dos + "\n");
    auto one = start();
    search("f");
    ASSERT_EQ(one->wait(), 0);
    EXPECT_EQ(opened(), (std::vector<std::string>{open_line(relative, "DEFAULT")}));

    // A second line brings up the selection dialog, so the long path now also has to survive the
    // list. It stands first and is therefore selected already, and Return opens it alone.
    child_answers(1, dos + "\nX:\\A\n");
    auto several = start();
    search("f");
    const std::string window = selection_dialog();
    EXPECT_EQ(items(), (std::vector<std::string>{"* " + dos, "- X:\\A"}));
    key(window, "Return");
    ASSERT_EQ(several->wait(), 0);
    EXPECT_EQ(opened(), (std::vector<std::string>{open_line(relative, "DEFAULT")}));
}

TEST_F(FrontEnd, ArgumentsPassThroughBehindTheResultsSwitch) {
    struct Case {
        // args go to pm-vrz, text is typed into the dialog, and tail is what must reach vrz_os2
        // after the two switches the program puts in front. The typed text is split at blanks like
        // the arguments, unless the user types quotes: "two words" in quotes arrives as one
        // argument without them.
        std::vector<std::string> args;
        std::string text;
        std::vector<std::string> tail;
    };
    const Case cases[] = {
        {{"-dEF", "-u"}, "proj", {"-dEF", "-u", "proj"}},
        {{}, "proj", {"proj"}},
        // No quotes are added: an argument with a blank arrives as two.
        {{"-dX y"}, "proj", {"-dX", "y", "proj"}},
        {{"-dX"}, "two words", {"-dX", "two", "words"}},
        {{"-dX"}, "\"two words\"", {"-dX", "two words"}},
        // The entry field takes 32 characters.
        {{"-dX"}, std::string(40, 'q'), {"-dX", std::string(32, 'q')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No results are given, so the run ends without opening anything and only the arguments
        // count.
        child_answers(1);
        auto run = start(c.args);
        search(c.text);
        ASSERT_EQ(run->wait(), 0);
        // The results switch comes before the user's own arguments and names a file in the
        // program's directory, here X:\PM.
        std::vector<std::string> expected = {"-A", "-P=X:\\PM\\PM-VRZ.$$$"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(child_args(), expected);
    }
}

TEST_F(FrontEnd, InTheRootOfADriveTheNamesHaveNoDirectory) {
    // Maps X: to the program's own directory, which makes that directory the root of the drive.
    // The results file is then X:\PM-VRZ.$$$, with one backslash and no directory name. Both
    // settings have to be made before start().
    drives = "X=" + front_end;
    fake_root = front_end;
    // The result is the root written with its backslash, "X:\", where an earlier case has plain
    // "X:".
    child_answers(1, "X:\\\n");
    auto run = start();
    search("proj");
    ASSERT_EQ(run->wait(), 0);
    EXPECT_EQ(child_args(), (std::vector<std::string>{"-A", "-P=X:\\PM-VRZ.$$$", "-dX", "proj"}));
    // Written out in full because open_line() takes a directory below the usual root of X:, and
    // here the root is front_end.
    EXPECT_EQ(opened(), (std::vector<std::string>{"2|" + front_end + "|DEFAULT"}));
    EXPECT_TRUE(test::file_exists(profile_file()));
}

// A blank in the program's directory must not split the results switch, or the
// results would never be found.
class InADirectoryWithBlanks : public FrontEnd {
public:
    void SetUp() override {
        // Has to be set before the base class's SetUp(), which would otherwise set up the program
        // under the usual name.
        front_end_name = "Meine Programme";
        FrontEnd::SetUp();
    }
};

TEST_F(InADirectoryWithBlanks, TheResultsAreFound) {
    tmp.mkdir("A");
    child_answers(1, "X:\\A\n");
    auto run = start();
    search("proj");
    ASSERT_EQ(run->wait(), 0);
    // The blank stays inside one argument, unlike the one in "-dX y" above, which splits it in
    // two.
    EXPECT_EQ(child_args(), (std::vector<std::string>{"-A", "-P=X:\\Meine Programme\\PM-VRZ.$$$",
                                                      "-dX", "proj"}));
    EXPECT_EQ(opened(), (std::vector<std::string>{open_line("A", "DEFAULT")}));
    EXPECT_FALSE(test::file_exists(results_file()));
}

// Failures before any window: a clear line on standard error and exit code 1.
TEST(FrontEndStart, WithoutADisplayOrWithABadDriveTableEndsWithCodeOne) {
    // No fixture and so no screen of its own: the display number is one that no server is expected
    // to answer.
    test::RunOptions no_display;
    no_display.env = {{"DISPLAY", ":987654"}};
    const auto without_display = test::run(test::bin("pm-vrz"), {}, no_display);
    EXPECT_EQ(without_display.code, 1);
    EXPECT_NE(without_display.err.find("DISPLAY"), std::string::npos) << without_display.err;

    test::RunOptions bad_drives;
    // A drive must map to an absolute path. The message has to name the variable, so that the user
    // knows which setting to correct.
    bad_drives.env = {{"VRZ_DRIVES", "X=relative/path"}};
    const auto with_bad_drives = test::run(test::bin("pm-vrz"), {}, bad_drives);
    EXPECT_EQ(with_bad_drives.code, 1);
    EXPECT_NE(with_bad_drives.err.find("VRZ_DRIVES"), std::string::npos) << with_bad_drives.err;
}

}  // namespace
