// DirFinder: walking a drive into the tree and writing its database.
#include "database/dir_finder.h"

#include "database/drive_walk.h"
#include "database/path_limits.h"
#include "database/record_layout.h"
#include "database/short_name.h"
#include "messages/messages.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/output.h"
#include "platform/threads.h"
#include "platform/volume.h"

bool DirFinder::lists_directories(std::string_view database_path) {
    platform::File file;
    if (file.open_regular(database_path) != platform::FileStatus::ok) return false;
    unsigned char head[1];
    if (file.read(head, 1) != 1) return false;
    const bool wide = head[0] & record_layout::wide_offsets;
    // The root record, whose name is the label, comes behind the chain heads; any record
    // behind it is a directory.
    unsigned char root[record_layout::name_field(true)];
    const std::size_t root_at = record_layout::root_at(wide);
    if (file.seek(static_cast<std::int64_t>(root_at)) < 0 ||
        file.read(root, record_layout::name_field(wide)) !=
            static_cast<long>(record_layout::name_field(wide)))
        return false;
    const std::size_t label = root[record_layout::length_field(wide)];
    return file.size() >
           static_cast<std::int64_t>(root_at + record_layout::record_size(wide, label));
}

std::string DirFinder::file_system_label(char drive) {
    return platform::volume_label(drive).value_or(std::string());
}

DirFinder::DirFinder() : tree_(std::make_unique<Mehrwegbaum>()) {}

std::int64_t DirFinder::size_estimate() const {
    return total_name_length_ + 5 * std::int64_t{directory_count_} + 59;
}

int DirFinder::walk_threads() {
    if (walk_threads_ == 0) {
        platform::WalkThreads setting = platform::walk_threads();
        if (setting.malformed) fatal_error(12, "VRZ_WALK_THREADS=" + *setting.malformed);
        walk_threads_ = setting.count;
    }
    return walk_threads_;
}

void DirFinder::walk(std::string_view path, mwb_element* parent) {
    int threads = walk_threads();
    auto host = platform::host_path(path);
    // A drive the host does not map has nothing to enumerate.
    if (!host || path.size() + 3 >= path_buffer_size) return;
    // The DOS path "X:\a\b\" is the drive root's host directory followed by "a/b/"; the
    // walk extends both alike, since no name it takes holds a backslash or a slash.
    if (host->empty() || host->back() != '/') *host += '/';
    mwb_element* top = parent ? parent : &tree_->root();
    mwb_element* before = top->last_child;
    WalkTally tally = walk_drive(*tree_, top, *host, path.size(), threads);
    // A directory that could not be opened for want of descriptors would be missing from
    // the index: the old index stays.
    if (!tally.stuck.empty()) {
        auto dos = platform::dos_path(tally.stuck);
        fatal_error(5, dos ? dos->c_str() : tally.stuck.c_str());
    }
    tree_->chain_subtrees(before ? before->next_sibling : top->first_child);
    directory_count_ += tally.directories;
    total_name_length_ += tally.name_length;
    if (tally.long_names) long_names_ = true;
}

void DirFinder::update_database(std::string_view root, std::string_view database_path) {
    char drive = root.empty() ? ' ' : root[0];
    walk_threads();  // a malformed setting ends the run before anything is asked or printed
    if (ways.confirm_rebuild) ways.confirm_rebuild(*this, drive, database_path);
    std::string progress = tree_->database_exists(database_path) ? "Aktualisiere" : "Erstelle";
    progress += " Datenbank f\x81r Laufwerk ";
    progress += drive;
    progress += " ....\n";
    platform::write_stdout(progress);

    const int listed_before = directory_count_;
    walk(root, nullptr);
    // An unattended rebuild (VRZ_UNATTENDED) that finds no directory at all keeps an old
    // index that lists some: the drive is most likely a medium that is away.
    if (directory_count_ == listed_before && platform::env("VRZ_UNATTENDED").value_or("") != "" &&
        lists_directories(database_path)) {
        tree_->clear();
        fatal_error(5, std::string(root).c_str());
    }
    bool wide = size_estimate() > record_layout::narrow_reach;
    std::string label = ways.label_source(drive);
    tree_->write_database(database_path, wide, ways.record_long_names && long_names_, label);
    tree_->clear();
}
