# ui: the main window, its panes and menus, and the start-up and shutdown
# logic behind them. main.cpp and the command line stay in the executable.
file(GLOB murmelbox_ui_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/panes/*.cpp
)
# The two audio windows are widgets, so they belong here and not to the audio library.
list(APPEND murmelbox_ui_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/audio/lamesettingsform.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/audio/soundinitform.cpp
)
list(REMOVE_ITEM murmelbox_ui_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/main.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/commandline.cpp
)
add_library(murmelbox_ui STATIC ${murmelbox_ui_sources})
target_link_libraries(murmelbox_ui PUBLIC murmelbox_core Qt6::Widgets Qt6::Network)
if(TARGET murmelbox_audio)
  target_link_libraries(murmelbox_ui PUBLIC murmelbox_audio)
endif()

# The program's own files sit beside the executable in the build and in
# ../share/murmelbox once installed.
set(murmelbox_assets ${CMAKE_SOURCE_DIR}/assets)
add_custom_target(murmelbox_assets ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MURMELBOX_OUTPUT_DIR}/samples
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${murmelbox_assets}/samples ${MURMELBOX_OUTPUT_DIR}/samples
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${murmelbox_assets}/init.mp3 ${MURMELBOX_OUTPUT_DIR}/init.mp3
  COMMENT "Copying init.mp3 and the sample notes beside the executable"
  VERBATIM)
add_dependencies(murmelbox_ui murmelbox_assets)
install(DIRECTORY ${murmelbox_assets}/samples DESTINATION share/murmelbox)
install(FILES ${murmelbox_assets}/init.mp3 DESTINATION share/murmelbox)
