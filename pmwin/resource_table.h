// Dialog and menu templates as a program carries them, and the table through which the
// window layer finds a program's own resources.
#pragma once
#include <cstddef>

#include "pmwin/pmwin.h"

// Window classes a dialog template can name.
enum class ControlClass { frame, entry_field, button, list_box, spin_button };
constexpr ControlClass WC_FRAME = ControlClass::frame;
constexpr ControlClass WC_ENTRYFIELD = ControlClass::entry_field;
constexpr ControlClass WC_BUTTON = ControlClass::button;
constexpr ControlClass WC_LISTBOX = ControlClass::list_box;
constexpr ControlClass WC_SPINBUTTON = ControlClass::spin_button;

// One window of a dialog template. Positions and sizes are dialog units with the origin
// at the lower-left corner: of the screen for the frame, of the dialog for its controls.
struct DialogItem {
    ControlClass window_class;
    USHORT id;
    SHORT x, y, cx, cy;
    ULONG style;
    ULONG frame_flags;  // the frame only
    PCSZ text;
};

// A dialog: its frame first, then the controls in tab order.
struct DialogTemplate {
    ULONG id;
    const DialogItem* items;
    std::size_t item_count;
};

struct MenuItem {
    USHORT id;
    ULONG style;
    ULONG attributes;
    PCSZ text;  // "~" marks the mnemonic
};

struct MenuTemplate {
    ULONG id;
    const MenuItem* items;
    std::size_t item_count;
};

// The program's icon, painted at the size asked for: size * size RGBA pixels (straight
// alpha) from the top row down.
using IconPainter = void (*)(int size, unsigned char* rgba);

struct ResourceTable {
    const DialogTemplate* dialogs;
    std::size_t dialog_count;
    const MenuTemplate* menus;
    std::size_t menu_count;
    IconPainter icon = nullptr;  // the windows carry no icon without one
};

// The resources bound into the running program; each program that creates dialogs or
// menus defines it.
extern const ResourceTable program_resources;

const DialogTemplate* find_dialog_template(HMODULE resources, ULONG id);
const MenuTemplate* find_menu_template(HMODULE resources, ULONG id);
