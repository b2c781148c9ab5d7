# The browser's program and the node program that runs the scenario table: the same objects,
# linked two ways. In the page a wait sleeps until an input event or a deadline (ASYNCIFY);
# under node the headless clock is virtual, so nothing sleeps, and NODERAWFS gives the program
# the host's files.
# A library of C++ code over a JavaScript library of the page's side.
function(dxv_web_library name folder script)
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC dxv_platform)
    set(library "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${script}")
    target_link_options(${name} PUBLIC "SHELL:--js-library ${library}")
    set_property(TARGET ${name} APPEND PROPERTY INTERFACE_LINK_DEPENDS "${library}")
endfunction()
dxv_web_library(dxv_frontend_web platform/frontend/web web_frontend.js)
# The narrator's outputs in a page: the live region and the browser's voice.
dxv_web_library(dxv_speech_web platform/speech/web page_speech.js)

set(DXV_WEB_PRE_JS "${CMAKE_CURRENT_SOURCE_DIR}/platform/frontend/web/page_environment.js")
# Neither runs processes: the viewer and the music commands are built in.
add_executable(dxv shell/main.cpp)
target_link_libraries(dxv PRIVATE dxv_program dxv_frontend_web dxv_speech_web
    dxv_built_in_commands)
target_compile_definitions(dxv PRIVATE DXV_WITH_WEB=1 DXV_BUILT_IN_COMMANDS=1)
target_link_options(dxv PRIVATE
    -sASYNCIFY -sASYNCIFY_IMPORTS=dxv_web_sleep -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web
    -sFORCE_FILESYSTEM -lidbfs.js -sEXIT_RUNTIME
    -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,addRunDependency,removeRunDependency
    "SHELL:--pre-js ${DXV_WEB_PRE_JS}"
    "SHELL:--preload-file ${DXV_FONT_ROM}@/dxv/dxv-font.rom"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/data@/dxv/data")
set_property(TARGET dxv APPEND PROPERTY LINK_DEPENDS "${DXV_WEB_PRE_JS}" "${DXV_FONT_ROM}")

set(DXV_NODE_PRE_JS "${CMAKE_CURRENT_SOURCE_DIR}/platform/frontend/web/node_environment.js")
add_executable(dxv-node shell/main.cpp)
target_link_libraries(dxv-node PRIVATE dxv_program dxv_built_in_commands)
target_compile_definitions(dxv-node PRIVATE DXV_BUILT_IN_COMMANDS=1)
target_link_options(dxv-node PRIVATE
    -sNODERAWFS -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH -sEXIT_RUNTIME
    "SHELL:--pre-js ${DXV_NODE_PRE_JS}")
set_property(TARGET dxv-node APPEND PROPERTY LINK_DEPENDS "${DXV_NODE_PRE_JS}")
# The node program as a command, as the scenario runner starts the native one.
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/dxv-node.sh" CONTENT
"#!/bin/sh
# Node 18 and 20 load the program's wasm through fetch unless it is switched off.
exec node --no-experimental-fetch \"$(dirname \"$0\")/dxv-node.js\" \"$@\"
" FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
    WORLD_EXECUTE)
set_target_properties(dxv dxv-node PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
