# Install step, the last one: records what this installation put in place for
# the uninstall step (QvUninstall.cmake), with the staging folder it was put
# under. A package build (cpack) stages under its own folder, so undoing the
# last installation after it only empties that folder, never the system's
# files the package installed. Set by the caller: QV_INSTALL_RECORD.

file(WRITE "${QV_INSTALL_RECORD}" "destdir:$ENV{DESTDIR}\n")
foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  file(APPEND "${QV_INSTALL_RECORD}" "${file}\n")
endforeach()
