# Plug-in libraries loaded by the plug-in host's test.
function(qv_test_plugin name)
  add_library(${name} MODULE ${CMAKE_CURRENT_LIST_DIR}/plugins/TestPlugin.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src/core)
  target_compile_definitions(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test_plugins)
  add_dependencies(shell_PluginHostTest ${name})
endfunction()

if(TARGET shell_PluginHostTest)
  qv_test_plugin(alpha QV_TEST_CAPTION="alpha")
  qv_test_plugin(beta QV_TEST_CAPTION="beta")
  qv_test_plugin(failing QV_TEST_CAPTION="failing" QV_TEST_THROW)
  qv_test_plugin(noinit QV_TEST_NO_INIT)
  target_compile_definitions(shell_PluginHostTest PRIVATE QV_TEST_PLUGIN_DIR="${CMAKE_BINARY_DIR}/test_plugins")
  target_link_libraries(shell_PluginHostTest PRIVATE ${CMAKE_DL_LIBS})
endif()

# The shared-state test reads every core variable from its own symbol table:
# the whole core is linked in, not only the objects the test names.
if(TARGET shell_FDataTest)
  set(core_libs)
  foreach(layer IN LISTS QV_CORE_LAYERS)
    list(APPEND core_libs $<TARGET_FILE:qv_${layer}>)
  endforeach()
  target_link_options(shell_FDataTest PRIVATE LINKER:--whole-archive ${core_libs} LINKER:--no-whole-archive)
  target_compile_definitions(shell_FDataTest PRIVATE QV_CHECKED_LIBRARIES="$<JOIN:${core_libs},:>")
endif()
