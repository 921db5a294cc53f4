// The box for folders the opener did not open. Apart from the folder objects, so that
// using them does not bring in the windows.
#include "pmwin/pmwin.h"
#include "pmwin/wps_objects.h"

bool report_folder_openers() {
    const auto failed = settle_folder_openers();
    if (failed.empty()) return true;
    WinMessageBox(HWND_DESKTOP, NULLHANDLE, folder_failure_text(failed).c_str(),
                  folder_failure_caption(failed).c_str(), 0, MB_OK | MB_ICONHAND);
    return false;
}
