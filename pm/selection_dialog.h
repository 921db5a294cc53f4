// The selection dialog: the results to choose from, each chosen one opened as a folder.
#pragma once
#include "pmwin/pmwin.h"

// The dialog procedure; the results stream is open on the results file while it runs.
MRESULT selection_dialog_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
