# The symbol check itself: tiny libraries with planted faults, each of which
# it must report.
add_test(NAME layer_symbols_selftest
         COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/check_layer_symbols_test.py
                 ${PROJECT_SOURCE_DIR}/tools/check_layer_symbols.py ${CMAKE_CXX_COMPILER} ${CMAKE_AR} ${CMAKE_NM})
