// DirFinder: walking a drive into the tree and writing its database.
#include "database/dir_finder.h"

#include <new>

#include "console/messages.h"
#include "database/path_limits.h"
#include "database/record_layout.h"
#include "database/short_name.h"
#include "platform/dir_enum.h"
#include "platform/drives.h"
#include "platform/output.h"
#include "platform/volume.h"

// One walk's scratch state, shared by every level so that a deep tree costs no
// allocation per directory and holds one open directory at a time.
struct DirFinder::Walk {
    platform::DirReader reader;
    std::size_t dos_length = 0;  // length of the DOS path of the directory being walked
    std::string host;            // its host directory, ending in "/"
    // The subdirectory names of every directory on the way down, each behind a length byte.
    std::string names;
};

std::string DirFinder::file_system_label(char drive) {
    return platform::volume_label(drive).value_or(std::string());
}

DirFinder::DirFinder() : tree_(new (std::nothrow) Mehrwegbaum) {
    if (!tree_) fatal_error(2);
}

std::int64_t DirFinder::size_estimate() const {
    return total_name_length_ + 5 * std::int64_t{directory_count_} + 59;
}

void DirFinder::walk(std::string_view path, mwb_element* parent) {
    auto host = platform::host_path(path);
    // A drive the host does not map has nothing to enumerate.
    if (!host || path.size() + 3 >= path_buffer_size) return;
    Walk walk;
    walk.dos_length = path.size();
    // The DOS path "X:\a\b\" is the drive root's host directory followed by "a/b/"; the
    // walk extends both alike, since no name it takes holds a backslash or a slash.
    walk.host = *host;
    if (walk.host.empty() || walk.host.back() != '/') walk.host += '/';
    walk_directory(walk, parent);
}

void DirFinder::walk_directory(Walk& walk, mwb_element* parent) {
    // All entries are read and the directory closed before going down, so the depth of
    // the tree never decides how many directories are open at once.
    const std::size_t first = walk.names.size();
    if (walk.reader.open(walk.host)) {
        std::string_view name;
        bool is_directory = false;
        while (walk.reader.next(name, is_directory)) {
            if (!is_directory || name == "." || name == "..") continue;
            if (name.size() > max_name_length) continue;  // a record cannot hold it
            walk.names += static_cast<char>(name.size());
            walk.names += name;
        }
        walk.reader.close();
    }

    const std::size_t dos_length = walk.dos_length;
    const std::size_t host_length = walk.host.size();
    // Deeper levels append behind this level's names and take them off again, so
    // positions stay valid while the text may move.
    for (std::size_t at = first; at < walk.names.size();) {
        std::size_t length = static_cast<unsigned char>(walk.names[at]);
        std::string_view name(walk.names.data() + at + 1, length);
        at += 1 + length;
        // The subdirectory's walk path "path\name\*.*" and its zero must fit.
        if (dos_length + length + 1 + 3 >= path_buffer_size) continue;

        ++directory_count_;
        total_name_length_ += static_cast<std::int64_t>(length);
        if (!is_short_name(name)) long_names_ = true;
        mwb_element* node = tree_->add_directory(parent, name);

        walk.dos_length = dos_length + length + 1;
        walk.host.append(name);
        walk.host += '/';
        walk_directory(walk, node);
        walk.dos_length = dos_length;
        walk.host.resize(host_length);
    }
    walk.names.resize(first);
}

void DirFinder::update_database(std::string_view root, std::string_view database_path) {
    char drive = root.empty() ? ' ' : root[0];
    // A root that cannot be read (a medium that is away, a drive the table no longer
    // maps) would give an empty index in place of a good one: the old index stays.
    {
        auto host = platform::host_path(root);
        platform::DirReader reader;
        if (!host || !reader.open(*host)) fatal_error(5, std::string(root));
    }
    if (ways.confirm_rebuild) ways.confirm_rebuild(*this, drive, database_path);
    std::string progress = tree_->database_exists(database_path) ? "Aktualisiere" : "Erstelle";
    progress += " Datenbank f\x81r Laufwerk ";
    progress += drive;
    progress += " ....\n";
    platform::write_stdout(progress);

    walk(root, nullptr);
    bool wide = size_estimate() > record_layout::narrow_reach;
    std::string label = ways.label_source(drive);
    tree_->write_database(database_path, wide, ways.record_long_names && long_names_, label);
    tree_->clear();
}
