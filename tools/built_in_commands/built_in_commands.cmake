# The viewer and the music commands as built-in commands, for a build that runs no processes:
# its entry point hands BuiltInCommands() to the machine's command runner. The viewer is a
# library function here; the music commands' library is tools/music's.
add_library(dxv_magview STATIC ${CMAKE_CURRENT_LIST_DIR}/../magview/mag_viewer.cpp)
target_link_libraries(dxv_magview PUBLIC dxv_mag_decoder dxv_platform)
add_library(dxv_built_in_commands STATIC ${CMAKE_CURRENT_LIST_DIR}/built_in_commands.cpp)
target_include_directories(dxv_built_in_commands PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(dxv_built_in_commands PUBLIC dxv_magview dxv_music_commands)
