// What sets the two editions of the console finder apart.
#pragma once

struct Edition {
    // -t names the directory of the change-directory script; the DOS edition changes
    // directory itself and has no such switch.
    bool script_switch = true;
};

inline constexpr Edition os2_edition{};
