// DoubleList: appending, stepping and measuring the result list.
#include "database/double_list.h"

// Owns its nodes in a doubly linked chain; appending keeps the count and greatest length current,
// so reading them walks nothing, while a separate cursor does the stepping.
DoubleList::~DoubleList() {
    for (Node* n = head_; n;) {
        // Taken before the delete, which frees the link along with the node.
        Node* following = n->next;
        delete n;
        n = following;
    }
}

void DoubleList::append(const std::string& text) {
    Node* node = new Node;
    node->text = text;
    node->previous = tail_;
    if (tail_)
        tail_->next = node;
    else
        head_ = node;
    tail_ = node;
    ++count_;
    // Appending lengths 3, 7 and 5 leaves 7.
    if (text.size() > longest_) longest_ = text.size();
}

const char* DoubleList::first() {
    cursor_ = head_;
    return cursor_ ? cursor_->text.c_str() : nullptr;
}

// Needs a cursor set by first() on a non-empty list, as do previous(), at_first() and at_last().
const char* DoubleList::next() {
    if (cursor_->next) cursor_ = cursor_->next;
    return cursor_->text.c_str();
}

const char* DoubleList::previous() {
    if (cursor_->previous) cursor_ = cursor_->previous;
    return cursor_->text.c_str();
}

bool DoubleList::at_first() const { return cursor_->previous == nullptr; }
bool DoubleList::at_last() const { return cursor_->next == nullptr; }
int DoubleList::count() const { return count_; }
std::size_t DoubleList::longest() const { return longest_; }
