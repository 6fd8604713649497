# The progress window, the increase-time dialog and the about window.
tavik_ui_test(progress_window_tests ProgressWindowTest.cpp)
tavik_ui_test(increase_time_dialog_tests IncreaseTimeDialogTest.cpp)
# The about test builds catalogues of its own with the localisation tests' MO builder.
tavik_ui_test(about_window_tests AboutWindowTest.cpp)
target_link_libraries(about_window_tests PRIVATE tavik_mo_builder)
target_compile_definitions(about_window_tests PRIVATE TAVIK_VERSION="${PROJECT_VERSION}")
# The icon and the scrolling menus the program installs on its application.
tavik_ui_test(program_look_tests ProgramLookTest.cpp MainWindowHarness.cpp)
