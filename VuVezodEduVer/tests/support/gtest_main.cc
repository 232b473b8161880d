// The main of the test programs over the real named objects.
#include <gtest/gtest.h>

#include "support/own_object_directory.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  VuVezodEduVer::testing::InstallOwnObjectDirectories();
  return RUN_ALL_TESTS();
}
