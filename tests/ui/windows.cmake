# The progress window, the increase-time dialog and the about window.
tavik_ui_test(progress_window_tests ProgressWindowTest.cpp)
tavik_ui_test(increase_time_dialog_tests IncreaseTimeDialogTest.cpp)
# The about test builds catalogues of its own with the localisation tests' MO builder.
tavik_ui_test(about_window_tests AboutWindowTest.cpp ${PROJECT_SOURCE_DIR}/tests/i18n/MoBuilder.cpp)
target_include_directories(about_window_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/i18n)
target_compile_definitions(about_window_tests PRIVATE TAVIK_VERSION="${PROJECT_VERSION}")
