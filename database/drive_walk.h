// DriveWalk: reading a drive's directories into the tree on several threads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "database/mehrwegbaum.h"

// What a walk added, for the finder's statistics.
struct WalkTally {
    int directories = 0;
    std::int64_t name_length = 0;  // sum of the names' lengths in bytes
    bool long_names = false;       // a name that is not 8.3
    // The host path of a directory that could not be opened for want of file descriptors,
    // however long the walk waited: it stopped early, the tree holds part of it.
    std::string stuck;
};

// Adds every subdirectory below the host directory `host` (ending in "/"; its DOS path,
// ending in a backslash, is `dos_length` bytes long) to the tree below `parent`, as the
// single-threaded depth-first walk does: each directory's children in the host's order,
// hidden, system and unrepresentable entries left out, the directories that
// platform::exclusions() names left out unread, a directory that cannot be read without
// children (but never one that lacked a descriptor), one whose walk path would not fit the
// path buffer left out with everything below it. The letter chains are left to the caller
// (chain_subtrees).
//
// Directories are read on `threads` threads, the caller's among them; every other thread
// has ended when this returns, whichever way the walk ended. Memory that runs out on any
// of them ends the run there, as it does everywhere (end_run_when_memory_runs_out).
WalkTally walk_drive(Mehrwegbaum& tree, mwb_element* parent, const std::string& host,
                     std::size_t dos_length, int threads);
