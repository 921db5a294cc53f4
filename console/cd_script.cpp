// The change-directory script: four CR LF lines that change directory, then drive.
#include "console/cd_script.h"

#include <string>

#include "database/path_limits.h"
#include "messages/messages.h"
#include "platform/atomic_file.h"

void write_cd_script(RunState& state, const char* path) {
    std::string& script = state.path_buffer;
    if (state.script_directory) {
        script = *state.script_directory;
        if (script.empty() || script.back() != '\\') script += '\\';
    } else {
        script = state.program_directory;
    }
    script += "vrz_temp.cmd";
    if (script.size() >= path_buffer_size) fatal_error(3, script.c_str());

    std::string text = "@ECHO OFF\r\nREM VRZ von J.Querlind\r\nCD \"";
    text += path;
    text += "\"\r\n";
    text += path[0];
    text += ":\r\n";

    // Written beside the old script and renamed over it, so that a caller never runs half
    // a script and a failed run leaves the old one as it was. Not synced: the caller runs
    // it at once, and after a crash no one would; a sync would make every jump wait for
    // the disk where the script's directory is not on a tmpfs.
    using platform::AtomicFile;
    switch (AtomicFile::replace_with(script, text, AtomicFile::ReadOnlyTarget::refuse,
                                     AtomicFile::Sync::none)) {
    case AtomicFile::Replaced::done:
        break;
    case AtomicFile::Replaced::not_written:
        fatal_error(6, script.c_str());
    case AtomicFile::Replaced::not_created:
    case AtomicFile::Replaced::not_committed:
        fatal_error(10, script.c_str());
    }
}
