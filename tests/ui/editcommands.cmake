# The Edit menu's batch commands, run on the main window with the progress window attached.
tavik_ui_test(edit_commands_tests EditCommandsTest.cpp MainWindowHarness.cpp)
target_link_libraries(edit_commands_tests PRIVATE tavik_jpeg_fixture)

# The preview before a batch command writes.
tavik_ui_test(preview_tests PreviewTest.cpp MainWindowHarness.cpp)
