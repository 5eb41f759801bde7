# The record of an installation: written by the install steps
# (QvInstallBegin.cmake, QvInstallRecord.cmake), read by the uninstall step
# (QvUninstall.cmake). After its first line it holds one "key=value" a line:
#   destdir=  the staging folder (DESTDIR) the installation used, or nothing
#   prefix=   the installation prefix
#   made=     a folder the installation made: it did not exist before
#   link=     a link below the prefix that the installation went through,
#   to=       and, on the next line, its target
#   file=     a file the installation put in place
# Paths are as they stand on disk, the staging folder included.
#
# Every path is used literally. The text is taken apart line by line and never
# as a CMake list (which splits at ";" and joins across "[" and "]"), no path
# is a pattern, and a path is taken apart at "/" alone (CMake's own path
# commands also take "\" and "~" as path syntax).

set(QV_RECORD_HEADER "Gridprowler Quorvex installation record, version 1")

# The record's file: QV_INSTALL_RECORD of the environment when set (the tests
# keep theirs apart from the build tree's), else the build tree's.
function(qv_record_file default out)
  if(DEFINED ENV{QV_INSTALL_RECORD})
    set(${out} "$ENV{QV_INSTALL_RECORD}" PARENT_SCOPE)
  else()
    set(${out} "${default}" PARENT_SCOPE)
  endif()
endfunction()

# Takes the first line off the text in the variable text_var into line_var.
function(qv_pop_line text_var line_var)
  set(_qv_text "${${text_var}}")
  string(FIND "${_qv_text}" "\n" _qv_end)
  if(_qv_end EQUAL -1)
    set(${line_var} "${_qv_text}" PARENT_SCOPE)
    set(${text_var} "" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${_qv_text}" 0 ${_qv_end} _qv_line)
  math(EXPR _qv_end "${_qv_end} + 1")
  string(SUBSTRING "${_qv_text}" ${_qv_end} -1 _qv_text)
  set(${line_var} "${_qv_line}" PARENT_SCOPE)
  set(${text_var} "${_qv_text}" PARENT_SCOPE)
endfunction()

# Whether the text of lines in lines_var holds the line.
function(qv_has_line lines_var line out)
  string(FIND "\n${${lines_var}}" "\n${line}\n" _qv_at)
  if(_qv_at EQUAL -1)
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# Adds the line to the text of lines in lines_var, once.
function(qv_add_line lines_var line)
  qv_has_line(${lines_var} "${line}" _qv_has)
  if(NOT _qv_has)
    set(${lines_var} "${${lines_var}}${line}\n" PARENT_SCOPE)
  endif()
endfunction()

# The folder a path names its last part in: everything before its last "/";
# nothing for "/" itself and for a path without one.
function(qv_parent path out)
  string(FIND "${path}" "/" _qv_at REVERSE)
  if(_qv_at LESS_EQUAL 0)
    set(${out} "" PARENT_SCOPE)
  else()
    string(SUBSTRING "${path}" 0 ${_qv_at} _qv_parent)
    set(${out} "${_qv_parent}" PARENT_SCOPE)
  endif()
endfunction()

# Whether the path lies below the folder.
function(qv_is_below path folder out)
  string(FIND "${path}" "${folder}/" _qv_at)
  if(_qv_at EQUAL 0)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Ends the step when an entry of the record (a file=, made= or link= line)
# names a path below the root with an empty, "." or ".." part after the root:
# its text lies below the root while the path may lead out of it, as in a
# record changed by hand. The root itself may hold such parts. `undone` says
# what the step leaves as it is.
function(qv_refuse_leading_out record line root undone)
  if(NOT line MATCHES "^(file|made|link)=(.*)$")
    return()
  endif()
  set(_qv_path "${CMAKE_MATCH_2}")
  qv_is_below("${_qv_path}" "${root}" _qv_below)
  if(NOT _qv_below)
    return()
  endif()
  string(LENGTH "${root}" _qv_length)
  string(SUBSTRING "${_qv_path}" ${_qv_length} -1 _qv_below_root)
  if("${_qv_below_root}/" MATCHES "/(\\.\\.?)?/")
    message(FATAL_ERROR "${record} holds an entry whose path has an empty, \".\" or \"..\" part below "
                        "${root}, so that it may lead out of it: ${undone}\n  ${line}")
  endif()
endfunction()

# The number of folders a path lies in: its number of "/".
function(qv_depth path out)
  string(REGEX MATCHALL "/" _qv_slashes "${path}")
  list(LENGTH _qv_slashes _qv_depth)
  set(${out} ${_qv_depth} PARENT_SCOPE)
endfunction()

# Whether something, a dangling link included, stands at the path.
function(qv_present path out)
  if(IS_SYMLINK "${path}" OR EXISTS "${path}")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()
