// Mehrwegbaum: the directory tree of one drive, threaded into 27 letter chains.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "database/db_file.h"
#include "database/record_layout.h"

// One directory. Its name follows it directly in the tree's arena, so that it needs no
// pointer of its own, and the two small fields share the last word: a node takes 48
// bytes, and a drive of a million directories holds a million of them.
struct mwb_element {
    mwb_element* next_in_chain = nullptr;
    mwb_element* parent = nullptr;
    mwb_element* first_child = nullptr;
    mwb_element* last_child = nullptr;
    mwb_element* next_sibling = nullptr;
    std::int32_t file_offset = 0;  // of its record, set while the database is written
    std::uint8_t name_length = 0;

    std::string_view name_view() const {
        return {reinterpret_cast<const char*>(this + 1), name_length};
    }
};

class Mehrwegbaum {
    class Arena;

public:
    // Node memory of one thread that adds directories: whole blocks taken from the tree,
    // filled by that thread alone.
    class NodeSpace {
    public:
        explicit NodeSpace(Mehrwegbaum& tree) : arena_(tree.arena_) {}
        // Room for a node and its name.
        void* allocate(std::size_t bytes);
        // Forgets its block, as after the tree's memory was given back.
        void drop() { at_ = end_ = nullptr; }

    private:
        Arena& arena_;
        unsigned char* at_ = nullptr;
        unsigned char* end_ = nullptr;
    };

    Mehrwegbaum() = default;
    Mehrwegbaum(const Mehrwegbaum&) = delete;
    Mehrwegbaum& operator=(const Mehrwegbaum&) = delete;

    // Appends a node with a copy of the name (at most 255 bytes; a longer one ends the
    // run with message 3) as the last child of the parent (the root when nullptr) and
    // at the tail of its letter chain.
    mwb_element* add_directory(mwb_element* parent, std::string_view name);

    // Appends a node with a copy of the name (at most 255 bytes) as the last child of the
    // parent, in no letter chain yet. Threads may add at once, each with its own space,
    // as long as each parent gets its children from one thread.
    mwb_element* add_unchained(NodeSpace& space, mwb_element* parent, std::string_view name);
    // Appends to the letter chains, in pre-order, the subtrees of `first` and of the
    // siblings after it: the order in which add_directory would have put them there.
    void chain_subtrees(mwb_element* first);

    // Writes the tree as a database file. Takes 4-byte offsets when asked to, and also
    // whenever the 2-byte file would reach past offset 0x7FFF, so that every record
    // stays reachable. Sets every node's file offset.
    void write_database(std::string_view path, bool wide, bool long_names, std::string_view label);

    // Whether a file exists at the path (a probe through the writer).
    bool database_exists(std::string_view path);

    // Back to a tree with the root alone; the memory is kept for the next drive.
    void clear();

    mwb_element& root() { return root_; }
    mwb_element* chain_head(int letter) const { return chain_head_[letter]; }
    // The accessor through which databases are written and probed.
    DbFile& writer() { return writer_; }

private:
    // Node and name memory, handed out in large blocks and given back all at once; the
    // blocks stay for the next drive.
    class Arena {
    public:
        static constexpr std::size_t block_size = 1 << 20;
        // A block not handed out since the last reset. Safe on several threads.
        unsigned char* take_block();
        void reset();

    private:
        std::mutex mutex_;
        std::vector<std::unique_ptr<unsigned char[]>> blocks_;
        std::size_t taken_ = 0;  // blocks handed out since the last reset
    };

    // Links a new node with a copy of the name in at `memory`, as the parent's last child.
    mwb_element* make_child(void* memory, mwb_element* parent, std::string_view name);
    void append_to_chain(mwb_element* node);

    // Gives every node its record offset for the width; returns the file's size.
    std::int64_t place_records(bool wide, std::string_view label);

    mwb_element root_;
    mwb_element* chain_head_[record_layout::chain_count] = {};
    mwb_element* chain_tail_[record_layout::chain_count] = {};
    DbFile writer_;
    Arena arena_;
    NodeSpace space_{*this};  // add_directory's
};
