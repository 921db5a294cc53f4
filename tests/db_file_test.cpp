// Database files: the bytes written for a drive, the header byte, the offset width, and
// replacing a database only once its successor is complete.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "database/db_file.h"
#include "database/dir_finder.h"
#include "database_support.h"
#include "platform/output.h"
#include "test_support.h"

namespace {

std::string label_data(char) { return "DATA"; }
std::string no_label(char) { return ""; }

// A drive E on one scratch directory and the program directory P on another.
struct DatabaseFixture : ::testing::Test {
    test::TempDir drive;
    test::TempDir program;
    test::ScopedEnv env;
    void SetUp() override { env.map_drives({{'E', drive.path()}, {'P', program.path()}}); }
    // Progress lines go out now rather than with a later death test's child.
    void TearDown() override { platform::flush_stdout(); }
    std::string db_bytes(const std::string& name = "DRV_E.VRZ") { return program.read(name); }
    // The names in the program directory: no file of a build may stay behind.
    std::vector<std::string> program_files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(program.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Builds drive E's database as P:\DRV_E.VRZ with a finder of its own; the progress
    // lines it prints.
    std::string build(DirFinder::LabelSource label) {
        DirFinder finder;
        finder.ways.label_source = label;
        testing::internal::CaptureStdout();
        finder.update_database("E:\\", "P:\\DRV_E.VRZ");
        platform::flush_stdout();
        return testing::internal::GetCapturedStdout();
    }
};

using DatabaseFile = DatabaseFixture;

TEST_F(DatabaseFile, ExampleDriveGivesTheEightyThreeBytes) {
    drive.mkdir("TOOLS/TEMP");
    EXPECT_EQ(build(label_data), "Erstelle Datenbank f\x81r Laufwerk E ....\n");

    const unsigned char expected[83] = {
        0x00, 0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0x40, 0x00, 0,
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0x00,
        0x00, 0x00, 0x00, 0x04, 'D',  'A',  'T',  'A',  0x37, 0x00, 0x4A, 0x00, 0x05, 'T',
        'O',  'O',  'L',  'S',  0x40, 0x00, 0x00, 0x00, 0x04, 'T',  'E',  'M',  'P'};
    EXPECT_EQ(db_bytes(), std::string(reinterpret_cast<const char*>(expected), 83));
    EXPECT_EQ(db_bytes(), test::example_database(2));
    EXPECT_EQ(program_files(), std::vector<std::string>{"DRV_E.VRZ"});
}

TEST_F(DatabaseFile, RebuildSaysAktualisiereAndReplacesTheFile) {
    drive.mkdir("TOOLS/TEMP");
    // An empty file, too, is a database that can be rebuilt.
    for (const char* old : {"old contents that are not a database", ""}) {
        program.write("DRV_E.VRZ", old);
        EXPECT_EQ(build(label_data), "Aktualisiere Datenbank f\x81r Laufwerk E ....\n");
        EXPECT_EQ(db_bytes(), test::example_database(2));
    }
}

TEST_F(DatabaseFile, FourByteTwinIsOneHundredFortyNineBytes) {
    Mehrwegbaum tree;
    mwb_element* tools = tree.add_directory(nullptr, "TOOLS");
    tree.add_directory(tools, "TEMP");
    tree.write_database("P:\\DRV_E.VRZ", true, false, "DATA");
    std::string bytes = db_bytes();
    ASSERT_EQ(bytes.size(), 149u);
    EXPECT_EQ(bytes, test::example_database(4));
    EXPECT_EQ(tools->file_offset, 122);
    EXPECT_EQ(tools->first_child->file_offset, 136);
}

TEST_F(DatabaseFile, DriveWithoutSubdirectoriesHoldsTheRootRecordAlone) {
    struct Case {
        DirFinder::LabelSource label;
        std::string root_record;
    } cases[] = {{label_data, std::string(4, '\0') + "\x04"
                                                     "DATA"},
                 {no_label, std::string(4, '\0') + '\0'}};
    for (const auto& c : cases) {
        build(c.label);
        EXPECT_EQ(db_bytes(), std::string(55, '\0') + c.root_record);
    }
}

// The header byte: bit 0 for 4-byte offsets, bit 1 for a name that is not 8.3.
TEST_F(DatabaseFile, HeaderByteHoldsWidthAndLongNames) {
    struct Case {
        bool wide, long_names;
        char header;
    } cases[] = {
        {false, false, 0x00}, {true, false, 0x01}, {false, true, 0x02}, {true, true, 0x03}};
    for (const auto& c : cases) {
        Mehrwegbaum tree;
        tree.add_directory(nullptr, "TOOLS");
        tree.write_database("P:\\DRV_E.VRZ", c.wide, c.long_names, "");
        EXPECT_EQ(db_bytes()[0], c.header);

        DbFile probe;
        bool exists = false;
        probe.set_name("P:\\DRV_E.VRZ");
        EXPECT_EQ(probe.probe(exists), c.long_names ? 1 : 0);
        EXPECT_TRUE(exists);
        probe.close();

        DbFile reader;
        reader.set_name("P:\\DRV_E.VRZ");
        reader.open_read();
        EXPECT_EQ(reader.wide(), c.wide);
        std::int32_t tools = reader.chain_head(19);
        EXPECT_EQ(reader.name_view(tools), "TOOLS");
        EXPECT_EQ(reader.parent_of(tools), 1 + 27 * (c.wide ? 4 : 2));
        reader.close();
    }
}

TEST_F(DatabaseFile, WalkSetsLongNamesBitForANameThatIsNot83) {
    drive.mkdir("Program Files/X");
    build(no_label);
    EXPECT_EQ(db_bytes()[0], 0x02);
}

TEST_F(DatabaseFile, ProbeOfAMissingFileLeavesTheAccessorClosed) {
    DbFile probe;
    bool exists = true;
    probe.set_name("P:\\NOTHERE.VRZ");
    EXPECT_EQ(probe.probe(exists), 0);
    EXPECT_FALSE(exists);
    EXPECT_FALSE(probe.is_open());
    probe.set_name("P:\\missing\\dir\\NOTHERE.VRZ");
    probe.probe(exists);
    EXPECT_FALSE(exists);
}

TEST_F(DatabaseFile, NameOf255BytesKeepsLengthByteFF) {
    std::string name(255, 'n');
    drive.mkdir(name);
    build(no_label);
    std::string bytes = db_bytes();
    ASSERT_EQ(bytes.size(), 60u + 5 + 255);
    EXPECT_EQ(static_cast<unsigned char>(bytes[64]), 0xFF);

    DbFile reader;
    reader.set_name("P:\\DRV_E.VRZ");
    reader.open_read();
    EXPECT_EQ(reader.name_view(reader.chain_head(13)), name);
}

// Directories named so that the estimate (names + 5 per directory + 59) comes out at
// `estimate` exactly: 148 names of 216 bytes make 0x7FFF.
void make_directories_for_estimate(const test::TempDir& dir, long estimate) {
    long extra = estimate - 0x7FFF;
    for (int i = 0; i < 148; ++i) {
        std::string name = "D" + std::to_string(1000 + i);
        name += std::string(216 + (i == 0 ? extra : 0) - name.size(), 'x');
        dir.mkdir(name);
    }
}

TEST_F(DatabaseFile, EstimateOf7FFFKeepsTwoByteOffsetsAnd8000TakesFour) {
    struct Case {
        long estimate;
        DirFinder::LabelSource label;
        bool wide;
    } cases[] = {
        {0x7FFF, no_label, false},
        {0x8000, no_label, true},
        // The label lengthens the file beyond what the estimate counts; a 2-byte file
        // would put its last records beyond offset 0x7FFF.
        {0x7FFF, label_data, true},
        {0x7FFF - 4, label_data, false},
    };
    for (const auto& c : cases) {
        test::TempDir tree_dir;
        make_directories_for_estimate(tree_dir, c.estimate);
        env.map_drives({{'E', tree_dir.path()}, {'P', program.path()}});
        DirFinder finder;
        finder.ways.label_source = c.label;
        finder.update_database("E:\\", "P:\\DRV_E.VRZ");
        EXPECT_EQ(finder.size_estimate(), c.estimate);
        std::string bytes = db_bytes();
        EXPECT_EQ(bytes[0], c.wide ? 0x03 : 0x02) << "estimate " << c.estimate;  // long names too
        EXPECT_EQ(bytes.size(),
                  c.wide ? 109u + 9 + (0x7FFF - 59 + c.estimate - 0x7FFF) + 148 * 4 +
                               (c.label == label_data ? 4 : 0)
                         : 55u + 5 + (c.estimate - 59) + (c.label == label_data ? 4 : 0));
        // Every directory is reachable in the file written.
        EXPECT_EQ(finder.search_drive("P:\\DRV_E.VRZ", "?", 'E', false), 148);
    }
}

TEST_F(DatabaseFile, StatisticsGrowAcrossDrivesOfOneRun) {
    test::TempDir second;
    env.map_drives({{'E', drive.path()}, {'F', second.path()}, {'P', program.path()}});
    make_directories_for_estimate(drive, 0x8000);
    drive.mkdir("Long Name Here");
    second.mkdir("SHORT");
    DirFinder finder;
    finder.ways.label_source = no_label;
    finder.update_database("E:\\", "P:\\DRV_E.VRZ");
    finder.update_database("F:\\", "P:\\DRV_F.VRZ");
    EXPECT_EQ(finder.search_drive("P:\\DRV_E.VRZ", "?", 'E', false), 149);
    EXPECT_EQ(finder.search_drive("P:\\DRV_F.VRZ", "?", 'F', false), 1);
    EXPECT_EQ(finder.size_estimate(), 0x8000 + (14 + 5) + (5 + 5));
    // F alone is tiny and 8.3, but it inherits E's count and E's long name.
    std::string f = db_bytes("DRV_F.VRZ");
    EXPECT_EQ(f[0], 0x03);
    EXPECT_EQ(f.size(), 109u + 9 + 9 + 5);
}

TEST_F(DatabaseFile, ACreateThatFailsKeepsTheOldDatabase) {
    // A database name so long that the new file's name, which adds to it, is too long
    // for the file system: the new file cannot be made.
    const std::string name(250, 'D');
    program.write(name, "old");
    DirFinder finder;
    finder.ways.label_source = no_label;
    EXPECT_EXIT(finder.update_database("E:\\", "P:\\" + name), testing::ExitedWithCode(5),
                "Fehler : eine Datenbank konnte nicht erzeugt werden  \\(P:\\\\D+\\)");
    EXPECT_EQ(db_bytes(name), "old");
    EXPECT_EQ(program_files(), std::vector<std::string>{name});
}

TEST_F(DatabaseFile, ARenameThatFailsRemovesTheNewFile) {
    program.write("DRV_E.VRZ/inside", "");  // a directory where the database should go
    Mehrwegbaum tree;
    tree.add_directory(nullptr, "TOOLS");
    EXPECT_EXIT(tree.write_database("P:\\DRV_E.VRZ", false, false, ""), testing::ExitedWithCode(5),
                "\\(P:\\\\DRV_E.VRZ\\)");
    EXPECT_EQ(program_files(), std::vector<std::string>{"DRV_E.VRZ"});
    EXPECT_TRUE(program.exists("DRV_E.VRZ/inside"));
}

TEST_F(DatabaseFile, AWriteThatFailsKeepsTheOldDatabaseAndRemovesTheNewFile) {
    program.write("DRV_E.VRZ", "old");
    for (int i = 0; i < 50; ++i) drive.mkdir("DIRECTORY" + std::to_string(i));
    DirFinder finder;
    finder.ways.label_source = no_label;
    auto build_with_small_file_limit = [&] {
        // Writes beyond 100 bytes fail (EFBIG) instead of raising SIGXFSZ.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        finder.update_database("E:\\", "P:\\DRV_E.VRZ");
    };
    EXPECT_EXIT(build_with_small_file_limit(), testing::ExitedWithCode(6),
                "Fehler : Datei - Schreibzugriff schlug fehl\n$");
    EXPECT_EQ(db_bytes(), "old");
    EXPECT_EQ(program_files(), std::vector<std::string>{"DRV_E.VRZ"});
}

TEST_F(DatabaseFile, ANameLongerThanALengthByteEndsWithMessage3) {
    Mehrwegbaum tree;
    EXPECT_EQ(tree.add_directory(nullptr, std::string(255, 'n'))->name_length, 255);
    EXPECT_EXIT(tree.add_directory(nullptr, std::string(256, 'n')), testing::ExitedWithCode(3),
                "ein String war zu lang");
}

TEST_F(DatabaseFile, LinksSetAfterTheRecordsGiveTheSameBytes) {
    // The order of writing the format describes: records with empty links first, then
    // the chain heads and next links filled in.
    DbFile writer;
    writer.set_name("P:\\DRV_E.VRZ");
    writer.create(false, false);
    std::int32_t root = writer.append_record(0, 0, "DATA");
    std::int32_t tools = writer.append_record(root, 0, "TOOLS");
    std::int32_t temp = writer.append_record(tools, 0, "TEMP");
    writer.set_chain_head(19, tools);
    writer.set_next(tools, temp);
    writer.close();
    EXPECT_EQ(db_bytes(), test::example_database(2));
    EXPECT_FALSE(writer.is_open());
    EXPECT_TRUE(writer.name().empty());
}

}  // namespace

namespace {

// A database emptied by another process while a search reads it: the read failed.
TEST(DatabaseFileCutShort, ReadingItEndsWithMessage7) {
    test::TempDir dir;
    Mehrwegbaum tree;
    for (int i = 0; i < 2000; ++i) tree.add_directory(nullptr, "TOOLS" + std::to_string(i));
    std::string path = dir.path() + "/DRV_E.VRZ";
    tree.write_database(path, true, false, "DATA");
    auto read_while_cut = [&] {
        DbFile reader;
        reader.set_name(path);
        reader.open_read();
        truncate(path.c_str(), 10);
        reader.name_view(reader.chain_head(19) + 40000);
        reader.close();
        exit(0);
    };
    EXPECT_EXIT(read_while_cut(), testing::ExitedWithCode(7), "Lesezugriff");
}

}  // namespace
