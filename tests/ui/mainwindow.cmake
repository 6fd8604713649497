# The texts below the windows that need Qt: the memory figure and the dialog filters.
tavik_ui_test(window_logic_tests WindowLogicTest.cpp)

# The main window, its menus, the language switch, the settings commands, the folders its dialogs
# open in and the command line.
tavik_ui_test(main_window_tests
  MainWindowTestMain.cpp
  MainWindowHarness.cpp
  MainWindowTest.cpp
  OptionsMenuTest.cpp
  LanguageTest.cpp
  SettingsCommandsTest.cpp
  DialogFoldersTest.cpp
)

# Runs the program itself, so that "--help", "/sm" and its usage errors are seen to need no
# display.
tavik_ui_test(command_line_tests CommandLineProgramTest.cpp)
add_dependencies(command_line_tests tavik)
target_compile_definitions(command_line_tests PRIVATE TAVIK_PROGRAM="$<TARGET_FILE:tavik>")
