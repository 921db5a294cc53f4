// Resource ids of pm-vrz: the main window's menu, the two dialogs and their controls.
#pragma once
#include "pmwin/pmwin.h"

constexpr ULONG ID_MAIN_WINDOW = 1000;  // the menu of the hidden main window
constexpr USHORT IDM_QUIT = 100;

constexpr ULONG DLG_SEARCH = 1;
constexpr USHORT ID_SEARCH_FRAME = 100;
constexpr USHORT ID_SEARCH_ENTRY = 101;

constexpr ULONG DLG_SELECTION = 2;
constexpr USHORT ID_SELECTION_FRAME = 102;
constexpr USHORT ID_SELECTION_LIST = 103;
constexpr USHORT ID_VIEW_SPIN = 104;
