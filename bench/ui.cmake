# The message pump of the windows during a batch run, measured through the main window's command
# with the main and progress windows on screen. Built only with the windows.
if(TARGET tavik_ui)
  tavik_bench(ui_bench ui_bench.cpp)
  target_link_libraries(ui_bench PRIVATE tavik_ui)
endif()
