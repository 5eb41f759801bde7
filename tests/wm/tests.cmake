# The window behaviour under a real window manager: the real program under
# Xvfb with openbox, driven by xdotool, checked through the window manager's
# properties. Its own display, program folder and temporary folder.
if(QV_BUILD_GUI AND NOT QV_SANITIZE)
  add_test(NAME wm_behaviour
           COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/wm_behaviour.py $<TARGET_FILE:quorvex>)
  set_tests_properties(wm_behaviour PROPERTIES LABELS wm TIMEOUT 60 RESOURCE_LOCK wm_display)
endif()
