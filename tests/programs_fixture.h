// The scene of the tests that run the real programs: copies of the built programs in a
// folder of a scratch directory, scratch trees mapped as drives, and runs of the copies
// with that drive table, their output and exit code captured.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace test {

class ProgramsAndDrives : public ::testing::Test {
protected:
    // Copies the built programs into the folder (made if need be) below the scratch
    // directory. Copies, not links: a program finds its own directory, where it keeps its
    // indexes, through /proc/self/exe.
    void copy_programs(const std::vector<std::string>& programs,
                       const std::string& folder = "prog") {
        const std::string dir = tmp.mkdir(folder);
        for (const auto& program : programs) {
            std::filesystem::copy_file(bin(program), dir + "/" + program);
            std::filesystem::permissions(dir + "/" + program, std::filesystem::perms::owner_all);
        }
    }
    // Maps each letter onto a folder below the scratch directory, made if need be; the
    // table goes to `drives`, for the runs.
    void map_drives(const std::vector<std::pair<char, std::string>>& folders) {
        std::vector<std::pair<char, std::string>> table;
        for (const auto& [letter, folder] : folders) table.emplace_back(letter, tmp.mkdir(folder));
        drives = drive_table(table);
    }
    // What every run of a copy gets: the drive table, the C locale, and the folder below
    // the scratch directory it starts in.
    RunOptions options_in(const std::string& cwd) const {
        RunOptions options;
        options.env = {{"VRZ_DRIVES", drives}, {"LANG", "C"}};
        options.cwd = tmp.path() + "/" + cwd;
        return options;
    }
    // Runs the copy of a program in the folder.
    RunOutput run_program(const std::string& program, const std::vector<std::string>& args,
                          const RunOptions& options, const std::string& folder = "prog") {
        return run(tmp.path() + "/" + folder + "/" + program, args, options);
    }

    TempDir tmp;
    std::string drives;
};

}  // namespace test
