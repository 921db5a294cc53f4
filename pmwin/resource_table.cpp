// Finding a template among the program's resources.
#include "pmwin/resource_table.h"

const DialogTemplate* find_dialog_template(HMODULE resources, ULONG id) {
    // Only the program file itself carries resources.
    if (resources != NULLHANDLE) return nullptr;
    for (std::size_t i = 0; i < program_resources.dialog_count; ++i)
        if (program_resources.dialogs[i].id == id) return &program_resources.dialogs[i];
    return nullptr;
}

const MenuTemplate* find_menu_template(HMODULE resources, ULONG id) {
    if (resources != NULLHANDLE) return nullptr;
    for (std::size_t i = 0; i < program_resources.menu_count; ++i)
        if (program_resources.menus[i].id == id) return &program_resources.menus[i];
    return nullptr;
}
