# The window behaviour under a real window manager: the real program under
# Xvfb with openbox, driven by xdotool, checked through the window manager's
# properties. Its own display, program folder and temporary folder.
if(QV_BUILD_GUI AND NOT QV_SANITIZE)
  add_test(NAME wm_behaviour
           COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/wm_behaviour.py $<TARGET_FILE:quorvex>)
  # It runs alone: timing waits for a window manager are fair only on an idle machine.
  set_tests_properties(wm_behaviour PROPERTIES LABELS wm TIMEOUT 120 RUN_SERIAL TRUE)
endif()
