// Folder objects: a directory named by a DOS path, opened in a view by a setup string.
// A folder opens through the folder opener: the program named by VRZ_FOLDER_OPENER,
// given the host directory and the view name as two arguments, else `xdg-open DIR`.
// A process opens each view of a folder once; a repeated open leaves it as it is.
#pragma once
#include "platform/pmwin/pmwin.h"

using HOBJECT = LHANDLE;

// The object of a DOS path that names an existing directory, else NULLHANDLE.
HOBJECT WinQueryObject(PCSZ object_id);
// Applies a setup string ("KEY=VALUE;..."); OPEN=DEFAULT, ICON, TREE or DETAILS opens
// the folder in that view. NULLHANDLE does nothing and gives FALSE.
BOOL WinSetObjectData(HOBJECT object, PCSZ setup);
