# The window behaviour under a real window manager: the real program under
# Xvfb with openbox, driven by xdotool, checked through the window manager's
# properties. Each suite has its own display, program folders and temporary
# folder: wm_behaviour (stacking, the keyboard, boxes, menus, the boss key)
# and wm_minimise (minimising with the main window, the choosers' places).
if(QV_BUILD_GUI AND NOT QV_SANITIZE)
  foreach(suite wm_behaviour wm_minimise)
    add_test(NAME ${suite}
             COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/${suite}.py $<TARGET_FILE:quorvex>)
    # It runs alone: timing waits for a window manager are fair only on an idle machine.
    set_tests_properties(${suite} PROPERTIES LABELS wm TIMEOUT 120 RUN_SERIAL TRUE)
  endforeach()
endif()
