# Uninstall step (cmake -P <build>/uninstall.cmake): removes the files
# that the last installation from this build tree put in place, as its record
# lists them, under the staging folder it used (none for a live prefix), and
# the program's own folders once they are empty. In a live prefix the MIME
# database and the desktop entries' cache of each data folder it took the
# replay type or the desktop entry from are rebuilt, so the desktop no longer
# offers a program that is gone. Set by the caller: QV_INSTALL_RECORD, and
# QV_OWN_FOLDERS (the program's own folders, relative to the prefix).

if(NOT EXISTS "${QV_INSTALL_RECORD}")
  message(FATAL_ERROR "Nothing to uninstall: ${QV_INSTALL_RECORD} does not exist (cmake --install writes it)")
endif()
file(STRINGS "${QV_INSTALL_RECORD}" installed)
list(POP_FRONT installed destdir)
if(NOT destdir MATCHES "^destdir:")
  message(FATAL_ERROR "${QV_INSTALL_RECORD} is no record of an installation")
endif()
string(SUBSTRING "${destdir}" 8 -1 destdir)
# The databases are rebuilt only where the installation rebuilt them.
set(ENV{DESTDIR} "${destdir}")

set(own_folders)
set(share_folders)
foreach(file IN LISTS installed)
  set(path "${destdir}${file}")
  if(IS_SYMLINK "${path}" OR (EXISTS "${path}" AND NOT IS_DIRECTORY "${path}"))
    message(STATUS "Removing: ${path}")
    file(REMOVE "${path}")
    if(IS_SYMLINK "${path}" OR EXISTS "${path}")
      message(FATAL_ERROR "Cannot remove ${path}")
    endif()
  endif()
  # The data folders whose databases name what was removed.
  if(file MATCHES "^(.+)/(applications/[^/]+\\.desktop|mime/packages/[^/]+\\.xml)$")
    list(APPEND share_folders "${CMAKE_MATCH_1}")
  endif()
  # The program's own folders (its shared files with their help, its
  # documentation), from the file's folder up to that folder.
  foreach(own IN LISTS QV_OWN_FOLDERS)
    string(FIND "${path}" "/${own}/" at REVERSE)
    if(at GREATER_EQUAL 0)
      string(LENGTH "/${own}" length)
      math(EXPR length "${at} + ${length}")
      string(SUBSTRING "${path}" 0 ${length} top)
      get_filename_component(folder "${path}" DIRECTORY)
      while(NOT folder STREQUAL top)
        list(APPEND own_folders "${folder}")
        get_filename_component(folder "${folder}" DIRECTORY)
      endwhile()
      list(APPEND own_folders "${top}")
    endif()
  endforeach()
endforeach()

# Deepest first, so that a folder is empty once its subfolders are gone.
list(REMOVE_DUPLICATES own_folders)
list(SORT own_folders ORDER DESCENDING)
foreach(folder IN LISTS own_folders)
  file(GLOB left LIST_DIRECTORIES true "${folder}/*")
  if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}" AND left STREQUAL "")
    message(STATUS "Removing: ${folder}")
    file(REMOVE_RECURSE "${folder}")
  endif()
endforeach()

list(REMOVE_DUPLICATES share_folders)
foreach(QV_SHARE IN LISTS share_folders)
  include("${CMAKE_CURRENT_LIST_DIR}/QvUpdateDesktopDatabases.cmake")
endforeach()

# Undone: a second uninstall has nothing left to remove.
file(REMOVE "${QV_INSTALL_RECORD}")
