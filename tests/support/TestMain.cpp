// The main of every GoogleTest executable: a fixed time zone and language, whether the tests
// run under ctest or by hand, so results never depend on the machine.
#include <gtest/gtest.h>

#include "platform/Environment.h"

int main(int argc, char** argv) {
  using tavik::platform::Overwrite;
  using tavik::platform::setEnvironment;
  setEnvironment("TZ", "Europe/Berlin", Overwrite::Yes);
  setEnvironment("LANG", "C.UTF-8", Overwrite::Yes);
  setEnvironment("LC_ALL", "C.UTF-8", Overwrite::Yes);
  setEnvironment("TAVIK_SAMPLES", TAVIK_SAMPLES_DIR, Overwrite::No);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
