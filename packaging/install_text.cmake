# Run by cmake --install: writes a text file of the source tree into the installation with
# the install prefix put in for @QUORVEX_PREFIX@, gzip-compressed when the name ends in .gz
# (without a time stamp, so that a rebuilt package is byte for byte the same).
#   quorvex_install_text(FROM DEST-DIR NAME)   DEST-DIR relative to the prefix
function(quorvex_install_text from destDir name)
  set(dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${destDir}")
  file(READ "${from}" text)
  string(REPLACE "@QUORVEX_PREFIX@" "${CMAKE_INSTALL_PREFIX}" text "${text}")
  file(MAKE_DIRECTORY "${dir}")
  message(STATUS "Installing: ${dir}/${name}")
  if(name MATCHES "\\.gz$")
    string(REGEX REPLACE "\\.gz$" "" plain "${name}")
    file(WRITE "${dir}/${plain}" "${text}")
    execute_process(COMMAND gzip -9nf "${dir}/${plain}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip could not compress ${dir}/${plain}")
    endif()
  else()
    file(WRITE "${dir}/${name}" "${text}")
  endif()
  file(CHMOD "${dir}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()
