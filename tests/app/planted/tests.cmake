# The shared-state checks read the variables of the libraries they check from
# their own program's symbol table: those libraries are linked whole, and the
# link keeps what nothing calls.
function(qv_check_shared_state test)
  set(files)
  foreach(lib IN LISTS ARGN)
    list(APPEND files $<TARGET_FILE:${lib}>)
  endforeach()
  target_link_options(${test} PRIVATE LINKER:--no-gc-sections LINKER:--whole-archive ${files}
                      LINKER:--no-whole-archive)
  target_compile_definitions(${test} PRIVATE QV_CHECKED_LIBRARIES="$<JOIN:${files},:>")
endfunction()

# The window layers' variables, the composition root's included.
if(TARGET app_WindowStateTest)
  set(window_libs)
  foreach(layer IN LISTS QV_GUI_LAYERS QV_GUI_GROUPS)
    list(APPEND window_libs qv_gui_${layer})
  endforeach()
  qv_check_shared_state(app_WindowStateTest ${window_libs} qv_app)
endif()

# The check's self-test: libraries with planted state, each piece of which it
# must report (named qv_test_*, which the layer check leaves to the tests).
if(TARGET app_SharedStateCheckTest)
  add_library(qv_test_planted_core STATIC ${CMAKE_CURRENT_LIST_DIR}/PlantedCoreState.cpp)
  target_link_libraries(qv_test_planted_core PUBLIC qv_base)
  add_library(qv_test_planted_window STATIC ${CMAKE_CURRENT_LIST_DIR}/PlantedWindowState.cpp)
  target_link_libraries(qv_test_planted_window PUBLIC Qt6::Core)
  qv_check_shared_state(app_SharedStateCheckTest qv_test_planted_core qv_test_planted_window)
endif()
