// DoubleList: the ordered list of result paths with a cursor.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

class DoubleList {
public:
    DoubleList() = default;
    ~DoubleList();
    DoubleList(const DoubleList&) = delete;
    DoubleList& operator=(const DoubleList&) = delete;

    // Appends a copy of the text; the cursor does not move.
    void append(const std::string& text);
    // Cursor to the first entry; its text, or nullptr when the list is empty.
    const char* first();
    // Step the cursor; on the last (first) entry it stays. The current entry's text.
    const char* next();
    const char* previous();
    bool at_first() const;
    bool at_last() const;
    int count() const;
    // Length in bytes of the longest text, 0 when empty.
    std::size_t longest() const;

    // Writes every entry, first to last, each followed by one line feed, into a file
    // created or truncated; message 10 (cannot open) or 6 (write failed) with the name.
    void write_to_file(const char* file_name) const;

private:
    struct Node {
        Node* next = nullptr;
        Node* previous = nullptr;
        std::string text;
    };
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    Node* cursor_ = nullptr;
    int count_ = 0;
    std::size_t longest_ = 0;
};
