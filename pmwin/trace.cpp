// The trace file of the window layer.
#include "pmwin/trace.h"

#include <cstdio>
#include <string>

#include "platform/environment.h"

namespace {
const std::string& trace_path() {
    static const std::string path = platform::env("VRZ_PM_TRACE").value_or("");
    return path;
}
}  // namespace

bool trace_enabled() { return !trace_path().empty(); }

void trace_line(std::string_view line) {
    if (!trace_enabled()) return;
    // Opened per line so that the record is complete even when the program is killed.
    std::FILE* file = std::fopen(trace_path().c_str(), "ab");
    if (!file) return;
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}
