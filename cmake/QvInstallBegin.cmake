# Install step, the first one: refuses a prefix the installation could not
# be recorded and undone for, before anything is put in place, and notes the
# folders this installation may make that do not exist yet, so that the
# uninstall step removes the folders it made and no other. Set by the
# caller: QV_INSTALL_RECORD (the build tree's record) and QV_INSTALL_FOLDERS
# (the folders the files go into, relative to the prefix). Leaves for the
# last step (QvInstallRecord.cmake): QV_ABSENT_BEFORE, the folders that did
# not exist (or that the recorded installation into the same place made),
# and QV_FILES_BEFORE, the files the recorded installation into the same
# place put in place.
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/QvInstallRecordFormat.cmake")

if("${CMAKE_INSTALL_PREFIX}$ENV{DESTDIR}" MATCHES "\n")
  message(FATAL_ERROR "The prefix or DESTDIR holds a line break: the installation could not be recorded")
endif()
# The desktop entry names the program by its full path, and a launcher
# looks for the program by the path as written: with a "%" (written "%%")
# it would find none.
if(NOT IS_ABSOLUTE "${CMAKE_INSTALL_PREFIX}")
  message(FATAL_ERROR "The prefix ${CMAKE_INSTALL_PREFIX} is no absolute path: the desktop entry "
                      "names the program by its full path")
endif()
string(FIND "${CMAKE_INSTALL_PREFIX}" "%" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "The prefix ${CMAKE_INSTALL_PREFIX} holds a \"%\": a desktop's launcher "
                      "could not find the program its desktop entry names")
endif()
if(NOT "$ENV{DESTDIR}" STREQUAL "" AND NOT IS_ABSOLUTE "$ENV{DESTDIR}")
  message(FATAL_ERROR "DESTDIR $ENV{DESTDIR} is no absolute path")
endif()

set(QV_ABSENT_BEFORE "")
set(QV_FILES_BEFORE "")
# A package build (cpack) stages files, it installs nothing: no record.
if(DEFINED ENV{QV_PACKAGE_BUILD})
  return()
endif()
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

# The prefix and the folders above it that do not exist yet, then those below it.
set(folder "${root}")
qv_present("${folder}" present)
while(NOT present AND NOT folder STREQUAL "")
  string(APPEND QV_ABSENT_BEFORE "${folder}\n")
  qv_parent("${folder}" folder)
  qv_present("${folder}" present)
endwhile()
foreach(relative IN LISTS QV_INSTALL_FOLDERS)
  set(folder "${root}/${relative}")
  while(NOT folder STREQUAL root)
    qv_present("${folder}" present)
    if(NOT present)
      qv_add_line(QV_ABSENT_BEFORE "${folder}")
    endif()
    qv_parent("${folder}" folder)
  endwhile()
endforeach()

# Installed again into the same place: what the recorded installation made
# and put in place is this one's too (while its folders are still folders).
# A record whose entries may lead out of the prefix is not taken over.
qv_record_file("${QV_INSTALL_RECORD}" record)
if(NOT EXISTS "${record}")
  return()
endif()
file(READ "${record}" text)
qv_pop_line(text header)
qv_pop_line(text destdir)
qv_pop_line(text prefix)
if(NOT header STREQUAL QV_RECORD_HEADER OR NOT destdir STREQUAL "destdir=$ENV{DESTDIR}"
   OR NOT prefix STREQUAL "prefix=${CMAKE_INSTALL_PREFIX}")
  message(WARNING "${record} records no installation into this place by this version: it is replaced, "
                  "and the uninstall step removes only this installation")
  return()
endif()
while(NOT text STREQUAL "")
  qv_pop_line(text line)
  qv_refuse_leading_out("${record}" "${line}" "${root}" "nothing is put in place")
  if(line MATCHES "^made=(.*)$")
    if(IS_DIRECTORY "${CMAKE_MATCH_1}" AND NOT IS_SYMLINK "${CMAKE_MATCH_1}")
      qv_add_line(QV_ABSENT_BEFORE "${CMAKE_MATCH_1}")
    endif()
  elseif(line MATCHES "^file=(.*)$")
    string(APPEND QV_FILES_BEFORE "${CMAKE_MATCH_1}\n")
  endif()
endwhile()
