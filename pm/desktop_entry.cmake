# Install step: writes pm-vrz.desktop with Exec naming pm-vrz below the install prefix.
# Exec quoting: an argument with any reserved character goes in double quotes, inside
# which \ " ` $ take a backslash; the entry's string escapes then double every backslash.
set(program "${CMAKE_INSTALL_PREFIX}/bin/pm-vrz")
if(program MATCHES "[^A-Za-z0-9_./+-]")
  string(REGEX REPLACE "([\\\\\"`$])" "\\\\\\1" program "${program}")
  set(program "\"${program}\"")
  string(REPLACE "\\" "\\\\" program "${program}")
endif()
string(REPLACE "%" "%%" VRZ_PM_VRZ "${program}")
configure_file("${VRZ_PM_SOURCE_DIR}/pm-vrz.desktop.in" "${VRZ_PM_BINARY_DIR}/pm-vrz.desktop" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
     FILES "${VRZ_PM_BINARY_DIR}/pm-vrz.desktop")
