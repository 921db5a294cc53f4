// Folder objects: a directory named by a DOS path, opened in a view by a setup string.
// A folder opens through the folder opener: the program named by VRZ_FOLDER_OPENER,
// given the host directory and the view name as two arguments, else `xdg-open DIR`.
// The opener is started and not waited for, so that several folders open at once and
// the windows keep painting; it is reaped in the background. A process opens each view
// of a folder once; a repeated open leaves it as it is.
#pragma once
#include <string>
#include <vector>

#include "pmwin/pmwin.h"

using HOBJECT = LHANDLE;

// The object of a DOS path that names an existing directory, else NULLHANDLE.
HOBJECT WinQueryObject(PCSZ object_id);
// Applies a setup string ("KEY=VALUE;..."); OPEN=DEFAULT, ICON, TREE or DETAILS opens
// the folder in that view. NULLHANDLE does nothing and gives FALSE, and so does an
// opener that cannot be started.
BOOL WinSetObjectData(HOBJECT object, PCSZ setup);

// A folder the opener did not open: it could not be started (error), or it ended
// within its first second with a failure (exit code, 128 + signal for a signal).
struct FolderOpenFailure {
    std::string directory;          // host directory
    std::string opener;             // the program, as VRZ_FOLDER_OPENER or the default names it
    bool from_environment = false;  // named by VRZ_FOLDER_OPENER
    int error = 0;                  // errno of a start that failed
    int exit_code = 0;
};

// Seconds within which an opener that ends with a failure counts as one that failed;
// one that runs longer is taken to have opened its folder.
constexpr double folder_opener_grace_seconds = 1.0;

// Waits until every opener started so far has ended or has run for its grace time (the
// windows on the screen are served meanwhile); the failures not yet given out.
std::vector<FolderOpenFailure> settle_folder_openers();

// The message box's caption and text for the failures (code page 850).
std::string folder_failure_caption(const std::vector<FolderOpenFailure>& failures);
std::string folder_failure_text(const std::vector<FolderOpenFailure>& failures);

// settle_folder_openers, and one message box for what failed; whether every folder
// asked for was opened.
bool report_folder_openers();
