# Installation on a Linux desktop (cmake --install, and the Debian package
# made by cpack): the program, the files it ships, the help page, the desktop
# entry, the AppStream metadata, the icons and the replay file type.
include(GNUInstallDirs)

set(QV_APP_NAME gridprowler-quorvex)
set(QV_METAINFO_ID org.example.quorvex.GridprowlerQuorvex)
set(QV_ICON_SIZES 16 22 24 32 48 64 128 256)

# The icons in the hicolor sizes, drawn by the program's own code.
add_executable(qv_make_icons ${PROJECT_SOURCE_DIR}/tools/make_icons.cpp)
target_link_libraries(qv_make_icons PRIVATE qv_gui)
set(QV_ICON_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
set(QV_ICON_FILES)
foreach(size IN LISTS QV_ICON_SIZES)
  list(APPEND QV_ICON_FILES ${QV_ICON_DIR}/${size}x${size}/apps/${QV_APP_NAME}.png)
endforeach()
add_custom_command(
  OUTPUT ${QV_ICON_FILES}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:qv_make_icons> ${QV_ICON_DIR} ${QV_APP_NAME} ${QV_ICON_SIZES}
  DEPENDS qv_make_icons
  COMMENT "Drawing the application icons"
  VERBATIM)
add_custom_target(qv_icons ALL DEPENDS ${QV_ICON_FILES})

set(QV_SHARE ${CMAKE_INSTALL_DATADIR}/${QV_APP_NAME})
install(PROGRAMS $<TARGET_FILE:quorvex> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${QV_APP_NAME})
# Stripped on request (cmake --install --strip, and the package), as installed targets are.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${QV_APP_NAME}\")
endif()")
file(GLOB QV_LANGUAGE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*.lng)
install(FILES ${QV_LANGUAGE_FILES} ${PROJECT_SOURCE_DIR}/data/_counter_template.txt DESTINATION ${QV_SHARE})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/help DESTINATION ${QV_SHARE})
install(FILES ${PROJECT_SOURCE_DIR}/data/${QV_APP_NAME}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/${QV_METAINFO_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/${QV_APP_NAME}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(DIRECTORY ${QV_ICON_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${QV_APP_NAME})

# The Debian package: its library dependencies are found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${QV_APP_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Gridprowler Quorvex team")
set(CPACK_PACKAGE_CONTACT "The Gridprowler Quorvex team <feedback@quorvex.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mine-field puzzle with replays, statistics and live counters")
set(CPACK_PACKAGE_DESCRIPTION
    "Gridprowler Quorvex is a mine-field puzzle for players who want to get faster: boards timed in hundredths of a second, replays of every game, a history with statistics pages, local high scores, live counters defined by formulas and game reports for chat programs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quorvex.example.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The icons' theme; the shared libraries are added by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hicolor-icon-theme")
# Opening folders, the help page, web pages and mail goes through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
