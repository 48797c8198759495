#include "TestEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Settings written by the code under test go to a private folder, never to
    // the real user's configuration.
    mqrv::test::useTemporaryHome();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
