// The main of every GoogleTest executable: a fixed time zone and language, whether the tests
// run under ctest or by hand, so results never depend on the machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
  ::setenv("TZ", "Europe/Berlin", 1);
  ::setenv("LANG", "C.UTF-8", 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  ::setenv("TAVIK_SAMPLES", TAVIK_SAMPLES_DIR, 0);
  ::tzset();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
