// What sets the two editions of the console finder apart.
#pragma once
#include "console/run_state.h"
#include "database/dir_finder.h"
#include "selectwin/screen_size.h"

struct Edition {
    // -t names the directory of the change-directory script; the DOS edition changes
    // directory itself and has no such switch.
    bool script_switch = true;
    // Hands the chosen path on at the end of a run; returns the exit code.
    int (*finish)(RunState& state) = nullptr;
    // How large the selection window takes the screen to be.
    ScreenSize screen_size = ScreenSize::terminal;
    // How the finder builds and searches (see DirFinder); given to it by fit_finder.
    DirFinder::LabelSource label_source = DirFinder::file_system_label;
    bool record_long_names = true;
    DirFinder::RebuildCheck confirm_rebuild = nullptr;
    DirFinder::ResultFilter keep_result = nullptr;
};

// Gives the finder the edition's ways, before anything is built or searched.
inline void fit_finder(const Edition& edition, DirFinder& finder) {
    finder.label_source = edition.label_source;
    finder.record_long_names = edition.record_long_names;
    finder.confirm_rebuild = edition.confirm_rebuild;
    finder.keep_result = edition.keep_result;
}

// The console finder: writes the change-directory script.
extern const Edition os2_edition;
