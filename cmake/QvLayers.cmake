# The layer stack, lowest first. Each folder is one static library that links
# the layer below it, so a call up the layers fails to link. The core layers
# (src/core) never link Qt; the window layers (src/gui) sit on top of them.
set(QV_CORE_LAYERS base engine replay history counters flows shell)
# The Qt layers in order: the platform layer, the components, the kit every
# window uses and the main window. The window groups after them sit side by
# side: each links the main window's layer and none links another group.
set(QV_GUI_LAYERS platform components kit main)
set(QV_GUI_GROUPS replay history counters preferences about debug customboard)

# The library name of a layer: qv_<layer> for the core, qv_gui_<layer> for the
# window tree.
function(qv_layer_target tree layer out)
  if(tree STREQUAL "core")
    set(${out} qv_${layer} PARENT_SCOPE)
  else()
    set(${out} qv_gui_${layer} PARENT_SCOPE)
  endif()
endfunction()

# The sources of one layer folder.
function(qv_layer_sources tree layer out)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${tree}/${layer}/*.cpp
                                   ${PROJECT_SOURCE_DIR}/src/${tree}/${layer}/*.h)
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()
