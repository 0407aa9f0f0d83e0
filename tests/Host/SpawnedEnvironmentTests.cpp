/*
 * Checks how spawnedEnvironment joins an inherited NAME=value list with a child's own variables:
 * inherited entries keep their order, those renamed by the child drop out, and its own follow at
 * the end. The table covers own variables given as texts; the calls after it cover a null
 * inherited list and own variables given as pairs.
 */
#include "Host/Linux/Processes/SpawnedEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace corvella::host;

namespace {

using Texts = std::vector<std::string>;

TEST(SpawnedEnvironmentTest, OwnVariablesTakeThePlaceOfTheInheritedOnesOfTheSameName) {
    struct Case {
        const char* what;
        Texts own;
        Texts expected;
    };
    char path[] = "PATH=/bin";
    // PATHS begins with PATH, so comparing names without their end would drop it together with
    // PATH.
    char paths[] = "PATHS=kept";
    char home[] = "HOME=/home/user";
    char odd[] = "NO_VALUE";
    char* inherited[] = {path, paths, home, odd, nullptr};
    // In the last case LANG=C goes, and the later LANG keeps its own place after HOME=/a.
    const Case cases[] = {
        {"none", {}, {"PATH=/bin", "PATHS=kept", "HOME=/home/user", "NO_VALUE"}},
        {"one replaced, the order kept", {"HOME=/tmp/h"}, {"PATH=/bin", "PATHS=kept", "NO_VALUE", "HOME=/tmp/h"}},
        {"a name that begins another", {"PATH=/opt"}, {"PATHS=kept", "HOME=/home/user", "NO_VALUE", "PATH=/opt"}},
        {"an empty value", {"HOME="}, {"PATH=/bin", "PATHS=kept", "NO_VALUE", "HOME="}},
        {"a name given twice: the last",
         {"LANG=C", "HOME=/a", "LANG=vi_VN.UTF-8"},
         {"PATH=/bin", "PATHS=kept", "NO_VALUE", "HOME=/a", "LANG=vi_VN.UTF-8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(spawnedEnvironment(inherited, c.own), c.expected);
    }

    EXPECT_EQ(spawnedEnvironment(nullptr, Texts{"A=1"}), Texts{"A=1"});
    const std::vector<std::pair<std::string, std::string>> pairs{{"HOME", "/tmp/h"}, {"A", "1"}};
    EXPECT_EQ(spawnedEnvironment(inherited, pairs),
              (Texts{"PATH=/bin", "PATHS=kept", "NO_VALUE", "HOME=/tmp/h", "A=1"}));
}

} // namespace
