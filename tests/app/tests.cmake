# The installation: cmake --install into a temporary prefix (whose MIME and
# desktop databases then know the replay type) and the uninstall step, also
# in a table of prefixes and changed trees; and the Debian package built by
# cpack, checked by lintian and unpacked into a temporary root. Both check
# the files, validate the desktop metadata and start the installed program.
if(QV_BUILD_GUI AND NOT QV_SANITIZE)
  add_test(NAME app_InstallTree
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_check.sh ${CMAKE_BINARY_DIR})
  add_test(NAME app_DebianPackage
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/deb_check.sh ${CMAKE_BINARY_DIR})
  # Both install from the build tree, which writes its install_manifest.txt.
  set_tests_properties(app_InstallTree app_DebianPackage
                       PROPERTIES LABELS app TIMEOUT 300 RESOURCE_LOCK install_record)
endif()

# Help, version and a refused option, answered without a display.
if(QV_BUILD_GUI)
  add_test(NAME app_CommandLineWithoutDisplay
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/command_line_check.sh $<TARGET_FILE:quorvex>
                   ${PROJECT_SOURCE_DIR}/data/gridprowler-quorvex.6)
  set_tests_properties(app_CommandLineWithoutDisplay PROPERTIES LABELS app)
endif()
