# Installation on a Linux desktop (cmake --install, and the Debian package
# made by cpack): the program, the files it ships, the help page, the manual
# page, the desktop entry, the AppStream metadata, the icons, the replay file
# type, and the package's copyright file and changelog.
include(GNUInstallDirs)

set(QV_APP_NAME gridprowler-quorvex)
# The reverse-DNS ID names the desktop entry and the AppStream metadata.
set(QV_APP_ID org.example.quorvex.gridprowler_quorvex)
set(QV_MAINTAINER "The Gridprowler Quorvex team <feedback@quorvex.example.org>")
set(QV_ICON_SIZES 16 22 24 32 48 64 128 256)
set(QV_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package)

# The icons in the hicolor sizes and as SVG, drawn by the program's own code.
add_executable(qv_make_icons ${PROJECT_SOURCE_DIR}/tools/make_icons.cpp)
target_link_libraries(qv_make_icons PRIVATE qv_gui)
set(QV_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
set(QV_ICON_FILES ${QV_ICON_DIR}/scalable/apps/${QV_APP_NAME}.svg)
foreach(size IN LISTS QV_ICON_SIZES)
  list(APPEND QV_ICON_FILES ${QV_ICON_DIR}/${size}x${size}/apps/${QV_APP_NAME}.png)
endforeach()
add_custom_command(
  OUTPUT ${QV_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:qv_make_icons> ${QV_ICON_DIR} ${QV_APP_NAME} ${QV_ICON_SIZES} scalable
  DEPENDS qv_make_icons
  COMMENT "Drawing the application icons"
  VERBATIM)
add_custom_target(qv_icons ALL DEPENDS ${QV_ICON_FILES})

# The manual page and the changelog (one entry per release of the AppStream
# metadata), packed as Debian packs documentation: gzip at its best, without
# a name or a time stamp.
qv_write_changelog(${QV_APP_NAME} "${QV_MAINTAINER}" ${QV_PACKAGE_FILES}/changelog)
set(QV_PACKED)
foreach(source IN ITEMS ${PROJECT_SOURCE_DIR}/data/${QV_APP_NAME}.6 ${QV_PACKAGE_FILES}/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(
    OUTPUT ${QV_PACKAGE_FILES}/packed/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${QV_PACKAGE_FILES}/packed/${name}
    COMMAND gzip -9nf ${QV_PACKAGE_FILES}/packed/${name}
    DEPENDS ${source}
    COMMENT "Packing ${name}"
    VERBATIM)
  list(APPEND QV_PACKED ${QV_PACKAGE_FILES}/packed/${name}.gz)
endforeach()
add_custom_target(qv_packed_docs ALL DEPENDS ${QV_PACKED})

set(QV_SHARE ${CMAKE_INSTALL_DATADIR}/${QV_APP_NAME})
set(QV_DOC ${CMAKE_INSTALL_DATADIR}/doc/${QV_APP_NAME})
# The folders the files below go into, relative to the prefix: the first step
# notes which of them (and of the folders above them) do not exist yet, so
# that the uninstall step removes those this installation made.
set(QV_DATABASE_FOLDERS ${CMAKE_INSTALL_DATADIR}/mime ${CMAKE_INSTALL_DATADIR}/applications)
set(QV_INSTALL_FOLDERS ${QV_INSTALL_BINDIR} ${QV_SHARE}/help ${CMAKE_INSTALL_MANDIR}/man6
    ${CMAKE_INSTALL_DATADIR}/metainfo ${CMAKE_INSTALL_DATADIR}/mime/packages ${QV_DOC} ${QV_DATABASE_FOLDERS})
foreach(icon IN LISTS QV_ICON_FILES)
  file(RELATIVE_PATH icon ${CMAKE_BINARY_DIR}/icons ${icon})
  get_filename_component(folder ${icon} DIRECTORY)
  list(APPEND QV_INSTALL_FOLDERS ${CMAKE_INSTALL_DATADIR}/icons/${folder})
endforeach()
set(QV_INSTALL_RECORD ${CMAKE_BINARY_DIR}/installed_files.txt)
install(CODE "set(QV_INSTALL_RECORD \"${QV_INSTALL_RECORD}\")
  set(QV_INSTALL_FOLDERS \"${QV_INSTALL_FOLDERS}\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/QvInstallBegin.cmake)
install(PROGRAMS $<TARGET_FILE:quorvex> DESTINATION ${QV_INSTALL_BINDIR} RENAME ${QV_APP_NAME})
# Stripped on request (cmake --install --strip, and the package) as Debian
# strips programs: also without the compiler's comment and note sections.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QV_INSTALL_BINDIR}/${QV_APP_NAME}\")
endif()")
file(GLOB QV_LANGUAGE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*.lng)
install(FILES ${QV_LANGUAGE_FILES} ${PROJECT_SOURCE_DIR}/data/_counter_template.txt DESTINATION ${QV_SHARE})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/help DESTINATION ${QV_SHARE})
install(FILES ${QV_PACKAGE_FILES}/packed/${QV_APP_NAME}.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/data/${QV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/${QV_APP_NAME}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(DIRECTORY ${QV_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/data/copyright
              ${QV_PACKAGE_FILES}/packed/changelog.gz
        DESTINATION ${QV_DOC})
# The desktop entry runs the program where this installation puts it, so it
# follows the prefix and the program's folder.
install(CODE "set(QV_ENTRY_SOURCE \"${PROJECT_SOURCE_DIR}/data/${QV_APP_ID}.desktop\")
  set(QV_ENTRY_FOLDER \"${CMAKE_INSTALL_DATADIR}/applications\")
  set(QV_PROGRAM \"${QV_INSTALL_BINDIR}/${QV_APP_NAME}\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/QvInstallDesktopEntry.cmake)
# Into a live prefix (not a staging folder under DESTDIR), the desktop learns
# the replay type and its handler at once.
install(CODE "set(QV_SHARE_FOLDER \"${CMAKE_INSTALL_DATADIR}\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/QvUpdateDesktopDatabases.cmake)
# The way out (cmake -P <build>/uninstall.cmake, or the target uninstall):
# removes what the last installation from this build tree put in place, as
# recorded by its last step, and refreshes the databases it rebuilt. The
# script runs without the build tool, so running it as root leaves no file of
# root's in the build tree.
install(CODE "set(QV_DATABASE_FOLDERS \"${QV_DATABASE_FOLDERS}\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/QvInstallRecord.cmake)
file(WRITE ${CMAKE_BINARY_DIR}/uninstall.cmake
     "set(QV_INSTALL_RECORD \"${QV_INSTALL_RECORD}\")\n"
     "include(\"${PROJECT_SOURCE_DIR}/cmake/QvUninstall.cmake\")\n")
add_custom_target(
  uninstall
  COMMAND ${CMAKE_COMMAND} -P ${CMAKE_BINARY_DIR}/uninstall.cmake
  COMMENT "Removing the installed files"
  VERBATIM)

# The Debian package: its library dependencies are found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${QV_APP_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Gridprowler Quorvex team")
set(CPACK_PACKAGE_CONTACT "${QV_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mine-field puzzle with replays, statistics and live counters")
# The lines of the long description as Debian writes them: short lines.
set(CPACK_PACKAGE_DESCRIPTION
    "Gridprowler Quorvex is a mine-field puzzle for players who want to get
faster: boards timed in hundredths of a second, replays of every game, a
history with statistics pages, local high scores, live counters defined by
formulas and game reports for chat programs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The install step sees the final prefix and the staging folder as DESTDIR.
set(CPACK_SET_DESTDIR ON)
# Read by cpack before it stages the package's files: the install steps then
# record no installation.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/QvPackageBuild.cmake)
set(CPACK_INSTALL_PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Free to use and to pass on, but not to change: the non-free archive's games.
set(CPACK_DEBIAN_PACKAGE_SECTION non-free/games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quorvex.example.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The icons' theme; the shared libraries are added by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hicolor-icon-theme")
# Opening folders, the help page, web pages and mail goes through xdg-open; the
# player panel's Arial face is met by its metric-compatible Liberation Sans.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-liberation2")
include(CPack)
