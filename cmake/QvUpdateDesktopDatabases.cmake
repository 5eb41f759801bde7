# Install and uninstall step: in a live prefix, the shared MIME database and
# the desktop entries' cache are rebuilt so that "*.qvf" files are known and
# open in the game at once, or no longer name a program that was removed. A
# staged installation (DESTDIR set, as a package build does) leaves that to
# the system that unpacks it. Set by the caller: QV_SHARE_FOLDER (relative to
# the prefix), or QV_SHARE (the data folder's full path).

if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
if(DEFINED QV_SHARE)
  set(share "${QV_SHARE}")
else()
  set(share "${CMAKE_INSTALL_PREFIX}/${QV_SHARE_FOLDER}")
endif()
foreach(step IN ITEMS "update-mime-database;mime" "update-desktop-database;applications")
  list(GET step 0 tool)
  list(GET step 1 folder)
  if(NOT IS_DIRECTORY "${share}/${folder}")
    continue()
  endif()
  find_program(QV_TOOL_${tool} ${tool})
  if(NOT QV_TOOL_${tool})
    message(STATUS "${tool} not found: run it on ${share}/${folder} once it is installed")
    continue()
  endif()
  message(STATUS "Updating: ${share}/${folder}")
  execute_process(COMMAND "${QV_TOOL_${tool}}" "${share}/${folder}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(WARNING "${tool} ${share}/${folder} failed (${result})")
  endif()
endforeach()
