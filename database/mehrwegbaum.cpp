// Mehrwegbaum: building the tree, writing it as a database file, emptying it.
#include "database/mehrwegbaum.h"

#include "database/path_limits.h"
#include "database/record_layout.h"
#include "messages/messages.h"
#include "names/name_folding.h"

namespace {

// Pre-order without recursion: a node, then its children's subtrees, first child first.
// The node after `node` below `top`, or nullptr after the last one.
mwb_element* preorder_next(mwb_element* node, const mwb_element* top) {
    if (node->first_child) return node->first_child;
    while (node != top && !node->next_sibling) node = node->parent;
    return node == top ? nullptr : node->next_sibling;
}

}  // namespace

unsigned char* Mehrwegbaum::Arena::take_block() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Left unwritten: the pages of a block cost memory only once nodes fill them, so the
    // block each walk thread has begun holds no more than that thread has put in it.
    if (taken_ == blocks_.size())
        blocks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(block_size));
    return blocks_[taken_++].get();
}

void Mehrwegbaum::Arena::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    taken_ = 0;
}

void* Mehrwegbaum::NodeSpace::allocate(std::size_t bytes) {
    bytes = (bytes + alignof(mwb_element) - 1) & ~(alignof(mwb_element) - 1);
    if (static_cast<std::size_t>(end_ - at_) < bytes) {
        at_ = arena_.take_block();
        end_ = at_ + Arena::block_size;
    }
    void* memory = at_;
    at_ += bytes;
    return memory;
}

mwb_element* Mehrwegbaum::make_child(void* memory, mwb_element* parent, std::string_view name) {
    auto* node = new (memory) mwb_element;
    name.copy(static_cast<char*>(memory) + sizeof(mwb_element), name.size());
    node->name_length = static_cast<std::uint8_t>(name.size());

    if (!parent) parent = &root_;
    if (!parent->first_child)
        parent->first_child = node;
    else
        parent->last_child->next_sibling = node;
    parent->last_child = node;
    node->parent = parent;
    return node;
}

void Mehrwegbaum::append_to_chain(mwb_element* node) {
    std::string_view name = node->name_view();
    int i = letter_index(name.empty() ? 0 : static_cast<unsigned char>(name[0]));
    if (chain_tail_[i])
        chain_tail_[i]->next_in_chain = node;
    else
        chain_head_[i] = node;
    chain_tail_[i] = node;
}

mwb_element* Mehrwegbaum::add_directory(mwb_element* parent, std::string_view name) {
    if (name.size() > max_name_length) fatal_error(3);
    mwb_element* node =
        make_child(space_.allocate(sizeof(mwb_element) + name.size()), parent, name);
    append_to_chain(node);
    return node;
}

mwb_element* Mehrwegbaum::add_unchained(NodeSpace& space, mwb_element* parent,
                                        std::string_view name) {
    return make_child(space.allocate(sizeof(mwb_element) + name.size()), parent, name);
}

void Mehrwegbaum::chain_subtrees(mwb_element* first) {
    if (!first) return;
    const mwb_element* top = first->parent;
    for (mwb_element* n = first; n; n = preorder_next(n, top)) append_to_chain(n);
}

std::int64_t Mehrwegbaum::place_records(bool wide, std::string_view label) {
    std::int64_t at = static_cast<std::int64_t>(record_layout::root_at(wide));
    root_.file_offset = static_cast<std::int32_t>(at);
    at += static_cast<std::int64_t>(record_layout::record_size(wide, label.size()));
    for (mwb_element* n = preorder_next(&root_, &root_); n; n = preorder_next(n, &root_)) {
        // Beyond the reach of an offset the writer refuses the record.
        n->file_offset = static_cast<std::int32_t>(at);
        at += static_cast<std::int64_t>(record_layout::record_size(wide, n->name_length));
    }
    return at;
}

void Mehrwegbaum::write_database(std::string_view path, bool wide, bool long_names,
                                 std::string_view label) {
    label = label.substr(0, max_name_length);
    // The records are placed first, so that chain heads and next links are known before
    // anything is written: the file then goes out in one sequential pass, byte for byte
    // what writing with empty links and filling them in afterwards gives.
    std::int64_t size = place_records(wide, label);
    if (!wide && size - 1 > record_layout::narrow_reach) {
        wide = true;
        place_records(wide, label);
    }

    writer_.set_name(path);
    writer_.create(wide, long_names);
    for (int i = 0; i < record_layout::chain_count; ++i)
        if (chain_head_[i]) writer_.set_chain_head(i, chain_head_[i]->file_offset);
    writer_.append_record(0, 0, label);
    for (mwb_element* n = preorder_next(&root_, &root_); n; n = preorder_next(n, &root_)) {
        std::int32_t next = n->next_in_chain ? n->next_in_chain->file_offset : 0;
        writer_.append_record(n->parent->file_offset, next, n->name_view());
    }
    writer_.close();
}

bool Mehrwegbaum::database_exists(std::string_view path) {
    bool exists = false;
    writer_.set_name(path);
    writer_.probe(exists);
    writer_.close();
    return exists;
}

void Mehrwegbaum::clear() {
    // Nodes and names live in the arena and need no destruction of their own.
    arena_.reset();
    space_.drop();
    for (int i = 0; i < record_layout::chain_count; ++i) chain_head_[i] = chain_tail_[i] = nullptr;
    root_ = mwb_element();
}
