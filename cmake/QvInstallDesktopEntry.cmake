# Install step: the desktop entry with its Exec and TryExec lines naming the
# program by its installed path, so the entry runs the program it came with
# and is hidden once that program is gone. Set by the caller: QV_ENTRY_SOURCE,
# QV_ENTRY_FOLDER and QV_PROGRAM (both relative to the prefix).

set(program "${CMAKE_INSTALL_PREFIX}/${QV_PROGRAM}")
# In a desktop file's string values a backslash is written twice.
string(REPLACE "\\" "\\\\" program_string "${program}")
# Exec quotes a path holding a reserved character, with ", `, $ and \ escaped
# inside the quotes. The first step refused a prefix with a "%".
if(program MATCHES "^[A-Za-z0-9/._+-]+$")
  set(program_exec "${program}")
else()
  string(REPLACE "\\" "\\\\" quoted "${program}")
  foreach(c "\"" "`" "$")
    string(REPLACE "${c}" "\\${c}" quoted "${quoted}")
  endforeach()
  string(REPLACE "\\" "\\\\" program_exec "\"${quoted}\"")
endif()

file(READ "${QV_ENTRY_SOURCE}" entry)
# A replacement text of a regular expression takes a backslash as its escape.
string(REPLACE "\\" "\\\\" program_exec "${program_exec}")
string(REPLACE "\\" "\\\\" program_string "${program_string}")
string(REGEX REPLACE "\nExec=[^ \n]*" "\nExec=${program_exec}" entry "${entry}")
string(REGEX REPLACE "\nTryExec=[^\n]*" "\nTryExec=${program_string}" entry "${entry}")

get_filename_component(name "${QV_ENTRY_SOURCE}" NAME)
set(file "${CMAKE_INSTALL_PREFIX}/${QV_ENTRY_FOLDER}/${name}")
message(STATUS "Installing: $ENV{DESTDIR}${file}")
file(WRITE "$ENV{DESTDIR}${file}" "${entry}")
# The manifest names the files as the installed system sees them, like those
# of CMake's own install rules: without the staging folder.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${file}")
