// The search dialog and the job of pm-vrz around it.
#pragma once

// The whole job, run while the main window is created: asks for the search text, runs
// vrz_os2 on it, opens one match or offers several, saves the dialog positions and posts
// WM_QUIT.
void run_search();
