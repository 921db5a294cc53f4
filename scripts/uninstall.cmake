# Removes what the last `cmake --install` of a build put in place, as its
# install_manifest.txt lists it: first the user's timer is disabled (its link below
# ~/.config/systemd/user goes too), then every listed file, then the project's own
# directories that are left empty. The indexes are the users' files and stay; the last
# lines say where they are and how to remove them.
#   cmake -DMANIFEST=build/install_manifest.txt -P scripts/uninstall.cmake
# (`cmake --build build --target uninstall` runs it for that build.)
if(NOT MANIFEST OR NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "nothing to uninstall: ${MANIFEST} is missing (it is written by cmake --install)")
endif()
file(STRINGS "${MANIFEST}" installed)

find_program(SYSTEMCTL systemctl)
if(SYSTEMCTL)
  execute_process(COMMAND "${SYSTEMCTL}" --user disable --now vrz-update.timer
                  RESULT_VARIABLE disabled OUTPUT_QUIET ERROR_QUIET)
  if(disabled EQUAL 0)
    message(STATUS "Disabled: vrz-update.timer (systemctl --user)")
  else()
    message(STATUS "systemctl --user could not disable vrz-update.timer here; every user who "
                   "enabled it runs:  systemctl --user disable --now vrz-update.timer")
  endif()
endif()

set(bin_dir "")
foreach(file IN LISTS installed)
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    file(REMOVE "${file}")
    message(STATUS "Removed: ${file}")
  endif()
  get_filename_component(directory "${file}" DIRECTORY)
  if(file MATCHES "/vrz_os2$")
    set(bin_dir "${directory}")
  endif()
  if(directory MATCHES "/(share|lib)/vrz$")
    file(GLOB left "${directory}/*")
    if(NOT left AND IS_DIRECTORY "${directory}")
      file(REMOVE_RECURSE "${directory}")
    endif()
  endif()
endforeach()

message(STATUS "The indexes stay. Each user removes their own with:  rm -r ~/.local/state/vrz")
if(bin_dir)
  message(STATUS "Indexes kept beside the programs go with:  "
                 "rm -f ${bin_dir}/*.VRZ ${bin_dir}/PM-VRZ.INI ${bin_dir}/vrz_temp.cmd")
endif()
