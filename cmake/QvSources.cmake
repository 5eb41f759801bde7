# Source discovery. Files under a subsystem's "ui" folder, src/components and
# src/platform use Qt and go into qv_gui; everything else under src/ is the
# core and must build without Qt.
set(QV_SUBSYSTEMS base engine replay history counters flows shell)

function(qv_collect_sources out_core out_gui)
  set(core)
  set(gui)
  foreach(sub IN LISTS QV_SUBSYSTEMS)
    file(GLOB sub_core CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${sub}/*.cpp)
    file(GLOB sub_gui CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${sub}/ui/*.cpp
                                        ${PROJECT_SOURCE_DIR}/src/${sub}/ui/*.h)
    list(APPEND core ${sub_core})
    list(APPEND gui ${sub_gui})
  endforeach()
  file(GLOB comp CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/components/*.cpp
                                   ${PROJECT_SOURCE_DIR}/src/components/*.h
                                   ${PROJECT_SOURCE_DIR}/src/platform/*.cpp
                                   ${PROJECT_SOURCE_DIR}/src/platform/*.h)
  list(APPEND gui ${comp})
  set(${out_core} ${core} PARENT_SCOPE)
  set(${out_gui} ${gui} PARENT_SCOPE)
endfunction()
