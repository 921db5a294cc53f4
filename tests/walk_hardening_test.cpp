// The walk beside a hostile neighbour and under a tight limit of file descriptors: a
// directory swapped for a link is never entered, and the index is the same under any
// limit and on any number of threads. Each case runs the real vrz_os2 over temp trees.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "programs_fixture.h"
#include "test_support.h"

namespace {

// Drive E is a scratch folder; vrz_os2 runs from a copy in its own folder (drive P),
// which holds the index.
class WalkHardening : public test::ProgramsAndDrives {
protected:
    void SetUp() override {
        copy_programs({"vrz_os2"});
        map_drives({{'E', "e"}, {'P', "prog"}});
    }
    // Rebuilds drive E on `threads` threads (0: as many as the program takes unless told),
    // with the descriptor limit (soft and hard) set to `limit` when it is not 0; the index
    // written.
    std::string rebuild(int threads, int limit = 0) {
        test::RunOptions options = options_in("");
        options.env.emplace_back("VRZ_WALK_THREADS", threads ? std::to_string(threads) : "");
        std::string ulimit = limit ? "ulimit -n " + std::to_string(limit) + " && " : "";
        auto r = test::run("/usr/bin/timeout",
                           {"-s", "KILL", "60", "/bin/sh", "-c", ulimit + "exec \"$0\" -rE",
                            tmp.path() + "/prog/vrz_os2"},
                           options);
        EXPECT_EQ(r.code, 1) << r.err;
        return tmp.read("prog/DRV_E.VRZ");
    }
    // A chain of `depth` directories below E:\, each level with `sides` side branches
    // beside it; made one level at a time, so that no path grows long. The names differ
    // from level to level, so that the chain's directory comes before its side branches
    // in the order of many levels (which leaves those levels to be read on the way back).
    void make_chain(int depth, int sides) {
        int dir = open((tmp.path() + "/e").c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(dir, 0);
        for (int i = 0; i < depth; ++i) {
            const std::string level = std::to_string(i);
            for (int s = 0; s < sides; ++s) {
                std::string side = "side" + std::to_string(s) + "_" + level;
                ASSERT_EQ(mkdirat(dir, side.c_str(), 0755), 0);
                // A side branch with a subdirectory of its own, so that it is read.
                ASSERT_EQ(mkdirat(dir, (side + "/leaf").c_str(), 0755), 0);
            }
            // Two letters a level, so that 1,100 levels fit the path buffer.
            const std::string chain = {static_cast<char>('a' + i % 26),
                                       static_cast<char>('a' + i / 26 % 26)};
            ASSERT_EQ(mkdirat(dir, chain.c_str(), 0755), 0);
            int below = openat(dir, chain.c_str(), O_RDONLY | O_DIRECTORY);
            close(dir);
            ASSERT_GE(below, 0);
            dir = below;
        }
        close(dir);
    }
};

// A neighbour swaps a directory of the drive with a link to a folder outside it, over and
// over, while the drive is rebuilt: no index ever lists what lies behind the link, on
// one thread or several.
TEST_F(WalkHardening, ADirectorySwappedForALinkIsNeverEntered) {
    for (int i = 0; i < 20; ++i) tmp.mkdir("e/shared/real/SUB" + std::to_string(i) + "/x");
    for (int i = 0; i < 20; ++i) tmp.mkdir("outside/SECRET" + std::to_string(i) + "/x");
    const std::string real = tmp.path() + "/e/shared/real";
    const std::string link = tmp.path() + "/e/shared/link";
    ASSERT_EQ(symlink((tmp.path() + "/outside").c_str(), link.c_str()), 0);

    std::atomic<bool> stop{false};
    std::atomic<long> swaps{0};
    std::thread neighbour([&] {
        while (!stop) {
            if (renameat2(AT_FDCWD, real.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) != 0)
                return;
            ++swaps;
        }
    });
    int followed = 0, builds = 0;
    for (; builds < 300; ++builds) {
        std::string index = rebuild(builds % 2 ? 4 : 1);
        if (index.find("SECRET") != std::string::npos) ++followed;
    }
    stop = true;
    neighbour.join();
    if (swaps == 0) GTEST_SKIP() << "renameat2 with RENAME_EXCHANGE is not supported here";
    EXPECT_EQ(followed, 0) << "of " << builds << " builds";
}

// A bind mount of the same file system lists the inode of the directory it covers, not
// its own: it is still walked like any mount point. Needs the right to mount.
TEST_F(WalkHardening, ABindMountOfTheSameFileSystemIsWalked) {
    tmp.mkdir("e/x/sub");
    tmp.mkdir("e/bound");
    const std::string bound = tmp.path() + "/e/bound";
    if (system(("mount --bind '" + tmp.path() + "/e/x' '" + bound + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot bind mount here";
    for (int threads : {1, 4}) {
        std::string index = rebuild(threads);
        EXPECT_NE(index.find("bound"), std::string::npos);
        // The name "sub" twice: below x and below the bind mount.
        std::size_t first = index.find("sub");
        ASSERT_NE(first, std::string::npos);
        EXPECT_NE(index.find("sub", first + 1), std::string::npos) << threads;
    }
    EXPECT_EQ(system(("umount '" + bound + "'").c_str()), 0);
}

// A deep chain with side branches needs more descriptors than the limit lets a walk
// hold: the index is still the same as without the limit, on one thread and several,
// and on more threads than the limit leaves two descriptors each for.
TEST_F(WalkHardening, TheIndexIsTheSameUnderATightDescriptorLimit) {
    make_chain(80, 2);
    const std::string unlimited = rebuild(1);
    ASSERT_NE(unlimited.find("side1_79"), std::string::npos);
    for (int threads : {1, 2, 8, 64, 0}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(rebuild(threads, 40), unlimited);
        EXPECT_EQ(rebuild(threads), unlimited);
    }
}

// A tree deeper than the usual limit of 1024 descriptors.
TEST_F(WalkHardening, ATreeDeeperThanTheDescriptorLimitIsWalkedWhole) {
    make_chain(1100, 1);
    const std::string unlimited = rebuild(1);
    for (int threads : {1, 8}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(rebuild(threads, 1024), unlimited);
    }
    // Down to the side branch of the last level.
    EXPECT_NE(unlimited.find("side0_1099"), std::string::npos);
}

}  // namespace
