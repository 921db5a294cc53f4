# The front end: the window layer's pure parts, profiles and folder objects, and pm-vrz
# end to end under Xvfb (driven with xdotool), with a stand-in and with the real vrz_os2.
if(NOT TARGET vrz_pmwin)
  return()
endif()
vrz_layer_test(pm_test LAYER pm LABELS e2e gui
  SOURCES
    pm_dialog_units_test.cpp
    pm_profile_test.cpp
    pm_wps_objects_test.cpp
    pm_list_selection_test.cpp
    pm_positions_test.cpp
    pm_search_test.cpp
    pm_selection_test.cpp
    pm_vrz_os2_test.cpp
    pm_opener_test.cpp
    pm_keyboard_test.cpp
    pm_desktop_test.cpp
    pm_screen_test.cpp
    pm_gui.cpp
  LIBS vrz_pmwin)
add_dependencies(pm_test pm-vrz)
if(TARGET vrz_os2)
  add_dependencies(pm_test vrz_os2)
endif()
