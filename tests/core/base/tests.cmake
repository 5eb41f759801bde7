# The zeroed-store rules are checked by the compiler: the planted faults of
# planted/ZeroedStore.cpp must each fail to compile with their own error, and
# the file without them must compile.
set(zeroed_store ${CMAKE_CXX_COMPILER} -std=c++20 -I${PROJECT_SOURCE_DIR}/src/core -c
                 ${CMAKE_CURRENT_LIST_DIR}/planted/ZeroedStore.cpp -o ${CMAKE_CURRENT_BINARY_DIR}/ZeroedStore.o)
add_test(NAME base_ZeroedStoreCompiles COMMAND ${zeroed_store})
set(zeroed_faults MARKED_WITH_VALUE "zero initializers" AUTOMATIC_STORE "static storage duration")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Only g++ takes the section from the registration and tells a store's
  # section to the clearing call (see base/ZeroFill.h).
  list(APPEND zeroed_faults REGISTERED_WITH_VALUE "zero initializers"
                            UNMARKED_STORE "must be declared QV_ZEROED"
                            MARK_NOT_IN_HEADER "must be declared QV_ZEROED")
endif()
while(zeroed_faults)
  list(POP_FRONT zeroed_faults fault words)
  add_test(NAME base_ZeroedStoreRefuses_${fault} COMMAND ${zeroed_store} -DQV_PLANT_${fault})
  set_tests_properties(base_ZeroedStoreRefuses_${fault} PROPERTIES PASS_REGULAR_EXPRESSION "${words}")
endwhile()
set_tests_properties(base_ZeroedStoreCompiles PROPERTIES LABELS base TIMEOUT 120)
