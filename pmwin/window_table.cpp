// The layer's window records, found by handle.
#include "pmwin/window_table.h"

#include <FL/Fl_Window.H>

#include <map>
#include <memory>

namespace {

std::map<HWND, std::unique_ptr<WindowRecord>>& records() {
    static std::map<HWND, std::unique_ptr<WindowRecord>> table;
    return table;
}

// Handles of windows start above the reserved ones (HWND_DESKTOP .. HWND_BOTTOM) and
// are never reused within a run, so a stale handle finds nothing.
HWND next_handle = 0x100;

}  // namespace

WindowRecord& create_window(WindowKind kind) {
    auto record = std::make_unique<WindowRecord>();
    record->hwnd = next_handle++;
    record->kind = kind;
    WindowRecord& result = *record;
    records()[result.hwnd] = std::move(record);
    return result;
}

WindowRecord* find_window(HWND hwnd) {
    auto it = records().find(hwnd);
    return it == records().end() ? nullptr : it->second.get();
}

void forget_window(HWND hwnd) { records().erase(hwnd); }

Fl_Window* top_level_window(const WindowRecord& record) {
    if (record.kind != WindowKind::frame && record.kind != WindowKind::dialog) return nullptr;
    return record.widget ? record.widget->as_window() : nullptr;
}
