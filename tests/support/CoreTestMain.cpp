// The main of the core's test programs. The core links no Qt and no Host, and neither do its
// tests: they run on the plain GoogleTest main with the C locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv) {
    // Locale-dependent texts are checked against the C locale unless a test sets another one.
    setenv("LC_ALL", "C", 1);
    std::setlocale(LC_ALL, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
