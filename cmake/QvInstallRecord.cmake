# Install step, the last one: records what this installation put in place for
# the uninstall step (QvUninstall.cmake): the files, with the staging folder
# they were put under, the folders it made, and the links below the prefix it
# went through. Where it made a data folder's MIME or desktop database folder,
# the database files the tools wrote there are its files too. A package build
# (cpack) stages its files in a folder of its own: it leaves the record of the
# last installation as it is. Set by the caller: QV_INSTALL_RECORD, and
# QV_DATABASE_FOLDERS (relative to the prefix); by the first step
# (QvInstallBegin.cmake): QV_ABSENT_BEFORE and QV_FILES_BEFORE.
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/QvInstallRecordFormat.cmake")

if(DEFINED ENV{QV_PACKAGE_BUILD})
  return()
endif()
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "/+$" "" prefix "${CMAKE_INSTALL_PREFIX}")

# The manifest is a list of the files under the prefix, each without the
# staging folder: taken apart where the next one begins, so that a ";" in the
# prefix does not split a path.
set(manifest "${CMAKE_INSTALL_MANIFEST_FILES}")
string(FIND "${manifest}" "${prefix}/" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "The installed files are not all under ${prefix}: "
                      "the installation could not be recorded")
endif()
string(REPLACE ";${prefix}/" "\n$ENV{DESTDIR}${prefix}/" files "$ENV{DESTDIR}${manifest}")
string(APPEND files "\n")
set(rest "${QV_FILES_BEFORE}")
while(NOT rest STREQUAL "")
  qv_pop_line(rest file)
  qv_is_below("${file}" "${root}" below)
  qv_present("${file}" present)
  if(below AND present)
    qv_add_line(files "${file}")
  endif()
endwhile()

# What the databases' tools wrote into a folder this installation made: its
# files, and its folders as made by this installation.
set(database_folders "")
function(qv_note_database folder)
  qv_has_line(QV_ABSENT_BEFORE "${folder}" absent)
  if(NOT absent OR NOT IS_DIRECTORY "${folder}" OR IS_SYMLINK "${folder}")
    return()
  endif()
  execute_process(COMMAND find "${folder}" -mindepth 1 -printf "%y %P\\n" OUTPUT_VARIABLE listing
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Cannot list ${folder}: the installation could not be recorded")
  endif()
  while(NOT listing STREQUAL "")
    qv_pop_line(listing line)
    if(line MATCHES "^d (.+)$")
      qv_add_line(QV_ABSENT_BEFORE "${folder}/${CMAKE_MATCH_1}")
      qv_add_line(database_folders "${folder}/${CMAKE_MATCH_1}")
    elseif(line MATCHES "^. (.+)$")
      qv_add_line(files "${folder}/${CMAKE_MATCH_1}")
    endif()
  endwhile()
  foreach(name IN ITEMS files database_folders QV_ABSENT_BEFORE)
    set(${name} "${${name}}" PARENT_SCOPE)
  endforeach()
endfunction()
foreach(relative IN LISTS QV_DATABASE_FOLDERS)
  qv_note_database("${root}/${relative}")
endforeach()

# The folders the files lie in, from each one's own up: those this
# installation made, and the links below the prefix it went through.
set(made "")
set(links "")
set(seen "")
function(qv_note_folders folder)
  while(NOT folder STREQUAL "")
    qv_has_line(seen "${folder}" known)
    if(known)
      break()
    endif()
    qv_add_line(seen "${folder}")
    qv_has_line(QV_ABSENT_BEFORE "${folder}" absent)
    qv_is_below("${folder}" "${root}" below)
    if(IS_SYMLINK "${folder}")
      file(READ_SYMLINK "${folder}" target)
      if(below AND NOT target MATCHES "\n")
        string(APPEND links "link=${folder}\nto=${target}\n")
      endif()
    elseif(absent AND IS_DIRECTORY "${folder}")
      string(APPEND made "made=${folder}\n")
    endif()
    qv_parent("${folder}" folder)
  endwhile()
  foreach(name IN ITEMS made links seen)
    set(${name} "${${name}}" PARENT_SCOPE)
  endforeach()
endfunction()
set(rest "${files}${database_folders}")
while(NOT rest STREQUAL "")
  qv_pop_line(rest path)
  if(NOT path STREQUAL "")
    qv_has_line(database_folders "${path}" is_folder)
    if(NOT is_folder)
      qv_parent("${path}" path)
    endif()
    qv_note_folders("${path}")
  endif()
endwhile()

qv_record_file("${QV_INSTALL_RECORD}" record)
set(text "${QV_RECORD_HEADER}\ndestdir=$ENV{DESTDIR}\nprefix=${CMAKE_INSTALL_PREFIX}\n${made}${links}")
set(rest "${files}")
while(NOT rest STREQUAL "")
  qv_pop_line(rest file)
  if(NOT file STREQUAL "")
    string(APPEND text "file=${file}\n")
  endif()
endwhile()
# Written beside the old record and put in its place in one step.
file(WRITE "${record}.new" "${text}")
file(RENAME "${record}.new" "${record}")
message(STATUS "Recorded for the uninstall step: ${record}")
