// MemoryConsole: the in-memory console with its scripted keyboard.
#include "memory_console.h"

#include "selectwin/screen/key_codes.h"

// Turns scripted key codes into the bytes that read_character later hands out one at a time, with
// a mark in the same queue for a resize, which takes effect only when reading reaches it.
void MemoryConsole::press(int key_code) {
    if (key_code >= key::extended) {
        input_.push_back(0);
        input_.push_back(key_code - key::extended);
    } else {
        input_.push_back(key_code);
    }
}

void MemoryConsole::press(std::initializer_list<int> key_codes) {
    for (int code : key_codes) press(code);
}

void MemoryConsole::press_resize(int columns, int lines) {
    input_.push_back(resize_mark);
    sizes_.emplace_back(columns, lines);
}

std::string MemoryConsole::text(int line, int first, int last) const {
    if (last == 0) last = screen_.columns();
    std::string bytes;
    for (int x = first; x <= last; ++x)
        bytes.push_back(static_cast<char>(screen_.cell(x, line).byte));
    return bytes;
}

int MemoryConsole::read_character() {
    if (on_read_) on_read_(*this);
    if (input_.empty()) return key::escape;
    int character = input_.front();
    input_.pop_front();
    if (character == resize_mark) {
        screen_.resize(sizes_.front().first, sizes_.front().second);
        sizes_.pop_front();
        // Goes to the front, ahead of keys queued later, so that the next read completes the pair
        // this 0 begins.
        input_.push_front(key::screen_resized - key::extended);
        return 0;
    }
    return character;
}
