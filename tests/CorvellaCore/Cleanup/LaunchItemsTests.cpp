/*
 * Checks how a launchd property list becomes a launch item and how the state of loaded and
 * disabled services is read from text. An item takes its label, program and associated identifiers
 * from the dictionary, and its path and scope from the caller. The helpers then judge items by
 * label, by enclosing application bundle and by whether the program still exists. The two text
 * parsers read one block each and skip lines that do not fit, so odd input costs a line and not
 * the whole result.
 */
#include "CorvellaCore/Cleanup/LaunchItems.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

using Dict = PropertyValue::Dictionary;
using Array = PropertyValue::Array;
using Scope = LaunchItem::Scope;

TEST(LaunchItemTest, MakeTable) {
    // This path lies inside Tool.app, which is what lets a relative BundleProgram be resolved:
    // "/Applications/Tool.app" joined with "Contents/MacOS/worker".
    const std::string agents = "/Applications/Tool.app/Contents/Library/LaunchAgents/sample.plist";
    const struct {
        const char* what;
        Dict plist;
        std::string path;
        // No label here means that no item may be made at all. That covers a label that is empty,
        // of the wrong type or under a key in the wrong case.
        std::optional<std::string> label;
        // Program and a resolvable BundleProgram each win over ProgramArguments, whose first
        // element is the last resort. One element that is not text spoils the whole list: "w"
        // followed by 3 gives no program, not "w". An empty Program still counts as present,
        // whereas one of the wrong type is passed over.
        std::optional<std::string> program;
        std::vector<std::string> associated;
    } cases[] = {
        {"Program beats ProgramArguments",
         Dict{{"Label", "sample.agent"}, {"Program", "/usr/local/bin/agent"},
              {"ProgramArguments", Array{"/usr/bin/other"}}},
         "/Library/LaunchAgents/a.plist", "sample.agent", "/usr/local/bin/agent", {}},
        {"an empty or relative Program is kept", Dict{{"Label", "a"}, {"Program", ""}}, "/x/a.plist", "a", "", {}},
        {"BundleProgram inside an application",
         Dict{{"Label", "a"}, {"BundleProgram", "Contents/MacOS/worker"}, {"ProgramArguments", Array{"w"}}}, agents,
         "a", "/Applications/Tool.app/Contents/MacOS/worker", {}},
        {"BundleProgram outside one falls back",
         Dict{{"Label", "a"}, {"BundleProgram", "Contents/MacOS/worker"}, {"ProgramArguments", Array{"w", "-x"}}},
         "/Library/LaunchAgents/a.plist", "a", "w", {}},
        {"ProgramArguments must all be texts", Dict{{"Label", "a"}, {"ProgramArguments", Array{"w", 3}}},
         "/x/a.plist", "a", std::nullopt, {}},
        {"an empty ProgramArguments gives none", Dict{{"Label", "a"}, {"ProgramArguments", Array{}}}, "/x/a.plist",
         "a", std::nullopt, {}},
        {"a Program of the wrong type counts as missing",
         Dict{{"Label", "a"}, {"Program", 5}, {"ProgramArguments", Array{"/bin/w"}}}, "/x/a.plist", "a", "/bin/w",
         {}},
        {"one associated text", Dict{{"Label", "a"}, {"AssociatedBundleIdentifiers", "com.x.y"}}, "/x/a.plist", "a",
         std::nullopt, {"com.x.y"}},
        {"a list of associated texts",
         Dict{{"Label", "a"}, {"AssociatedBundleIdentifiers", Array{"com.x.y", "com.x.z"}}}, "/x/a.plist", "a",
         std::nullopt, {"com.x.y", "com.x.z"}},
        {"associated as a number", Dict{{"Label", "a"}, {"AssociatedBundleIdentifiers", 4}}, "/x/a.plist", "a",
         std::nullopt, {}},
        {"an empty label", Dict{{"Label", ""}, {"Program", "/bin/true"}}, "/x/a.plist", std::nullopt, std::nullopt,
         {}},
        {"a label that is a number", Dict{{"Label", 7}}, "/x/a.plist", std::nullopt, std::nullopt, {}},
        {"keys are case-sensitive", Dict{{"label", "a"}}, "/x/a.plist", std::nullopt, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto item = LaunchItem::make(c.plist, c.path, Scope::appAgent);
        // A mismatch has to end the test here, since the lines below read both optionals.
        ASSERT_EQ(item.has_value(), c.label.has_value());
        if (!item)
            continue;
        EXPECT_EQ(item->label, *c.label);
        EXPECT_EQ(item->plistPath, c.path);
        // The property list's path serves as the identity, so two items with the same label in
        // different files stay distinct.
        EXPECT_EQ(item->id(), c.path);
        EXPECT_EQ(item->scope, Scope::appAgent);
        EXPECT_EQ(item->programPath, c.program);
        EXPECT_EQ(item->associatedBundleIDs, c.associated);
    }
}

TEST(LaunchItemTest, ScopesAndTheirRawTexts) {
    EXPECT_EQ(toString(Scope::globalDaemon), "globalDaemon");
    EXPECT_EQ(fromString<Scope>("appAgent"), Scope::appAgent);
    // The raw texts are matched with case, and an unknown text gives no value instead of a default
    // scope.
    EXPECT_EQ(fromString<Scope>("AppAgent"), std::nullopt);
    EXPECT_TRUE(LaunchItem::isDaemon(Scope::globalDaemon));
    EXPECT_TRUE(LaunchItem::isDaemon(Scope::appDaemon));
    EXPECT_FALSE(LaunchItem::isDaemon(Scope::userAgent));
    EXPECT_FALSE(LaunchItem::isDaemon(Scope::globalAgent));
    EXPECT_FALSE(LaunchItem::isDaemon(Scope::appAgent));
}

TEST(LaunchItemsTest, AppBundleTable) {
    const struct {
        const char* path;
        // The outermost bundle wins: a path through Outer.app and Inner.app gives Outer.app. The
        // ending must close a path component and match in case, so "My.apps" and "Tool.APP" are no
        // bundles.
        std::optional<std::string> expected;
    } cases[] = {
        {"/Applications/Tool.app", "/Applications/Tool.app"},
        {"/Applications/Tool.app/Contents/MacOS/tool", "/Applications/Tool.app"},
        {"/Applications/Outer.app/Contents/Inner.app/Contents/x", "/Applications/Outer.app"},
        {"/Applications/My.apps/tool", std::nullopt},
        {"/usr/local/bin/tool", std::nullopt},
        {"/Applications/Tool.APP/x", std::nullopt},
        {".app", ".app"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(LaunchItems::appBundle(c.path), c.expected);
    }
}

TEST(LaunchItemsTest, LabelRules) {
    EXPECT_TRUE(LaunchItems::isValidLabel("sample.agent-2_beta"));
    // The length limit is inclusive: 255 characters pass and 256 fail.
    EXPECT_TRUE(LaunchItems::isValidLabel(std::string(255, 'a')));
    EXPECT_FALSE(LaunchItems::isValidLabel(std::string(256, 'a')));
    EXPECT_FALSE(LaunchItems::isValidLabel(""));
    EXPECT_FALSE(LaunchItems::isValidLabel("sample agent"));
    EXPECT_FALSE(LaunchItems::isValidLabel("sample/agent"));
    EXPECT_FALSE(LaunchItems::isValidLabel("sample\nagent"));
    EXPECT_FALSE(LaunchItems::isValidLabel("s\u00e4mple"));

    EXPECT_TRUE(LaunchItems::isApple("com.apple.Finder"));
    // The dot after "com.apple" is part of the prefix. Without it "com.applesauce.x" would count
    // as Apple's; with it, a bare "com.apple" does not.
    EXPECT_FALSE(LaunchItems::isApple("com.applesauce.x"));
    EXPECT_FALSE(LaunchItems::isApple("Com.apple.x"));
    EXPECT_FALSE(LaunchItems::isApple("com.apple"));
}

TEST(LaunchItemsTest, OrphanOnlyForAnAbsoluteProgramThatIsGone) {
    const struct {
        std::optional<std::string> program;
        bool exists;
        bool expected;
        // How often the existence check may be called. A missing, empty or relative program must
        // be settled without asking, because nothing can be said about where a relative path
        // leads.
        int asked;
    } cases[] = {
        {"/opt/tool/agent", false, true, 1},
        {"/opt/tool/agent", true, false, 1},
        {"tool/agent", false, false, 0},
        {"", false, false, 0},
        {std::nullopt, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.value_or("(none)"));
        LaunchItem item{"a", "/x/a.plist", Scope::userAgent, c.program, {}};
        int asked = 0;
        EXPECT_EQ(LaunchItems::isOrphan(item,
                                        [&](const std::string&) {
                                            // Counting inside the callback shows whether the path
                                            // was looked up, which the returned value alone cannot
                                            // tell.
                                            ++asked;
                                            return c.exists;
                                        }),
                  c.expected);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST(LaunchItemsTest, LoadedServicesReadsOnlyTheFirstServicesBlock) {
    // The rows that are kept need a whole number, a second field and a label. "sample.agent" comes
    // twice and the later 124 replaces 123; "+45" reads as 45 and the extra word after its label
    // is ignored. The rows with "-" or "12x" as number, and the one without a label, are dropped.
    // The repeated header inside the block opens no inner block, so the next "}" ends the reading
    // before "sample.later".
    const std::string text = "gui/501 = {\n"
                             "\ttype = login\n"
                             "\tservices = {\n"
                             "\t\t     123      -    sample.agent\n"
                             "\t\t       0      -    sample.idle\n"
                             "\t\t       -      -    sample.unnumbered\n"
                             "\t\t     +45     78    sample.plus   extra\n"
                             "\t\t     -1      -\n"
                             "\t\t     12x     -    sample.bad\n"
                             "\t\tservices = {\n"
                             "\t\t     124      -    sample.agent\n"
                             "\t}\n"
                             "\tservices = {\n"
                             "\t\t     999      -    sample.later\n"
                             "\t}\n"
                             "}\n";
    const auto loaded = LaunchItems::loadedServices(text);
    EXPECT_EQ(loaded, (std::map<std::string, std::int64_t>{
                          {"sample.agent", 124}, {"sample.idle", 0}, {"sample.plus", 45}}));

    EXPECT_TRUE(LaunchItems::loadedServices("").empty());
    // Rows before any header are ignored, even when they are well formed.
    EXPECT_TRUE(LaunchItems::loadedServices("1 - a.b\n").empty());
    // A block that is cut off before its closing brace still yields the rows read so far.
    EXPECT_EQ(LaunchItems::loadedServices("services = {\n 5 - a.b\n"), (std::map<std::string, std::int64_t>{{"a.b", 5}}));
    // Only spaces and tabs are trimmed: a carriage return never closes the block.
    EXPECT_EQ(LaunchItems::loadedServices("services = {\n 5 - a.b\n}\r\n 6 - c.d\n"),
              (std::map<std::string, std::int64_t>{{"a.b", 5}, {"c.d", 6}}));
}

TEST(LaunchItemsTest, DisabledServicesReadsOnlyTheFirstBlock) {
    // A row counts when it has a quoted name, a spaced arrow and one known word. "disabled" and
    // "true" both map to true, "enabled" and "false" to false. The unquoted name, the second arrow
    // and the arrow without spaces each drop their row. As above, a repeated header does not nest,
    // and the first "}" ends the reading.
    const std::string text = "\tdisabled services = {\n"
                             "\t\t\"sample.off\" => disabled\n"
                             "\t\t\"sample.on\" => enabled\n"
                             "\t\t\"sample.true\" => true\n"
                             "\t\t\"sample.false\" => false\n"
                             "\t\tsample.unquoted => disabled\n"
                             "\t\t\"sample.two\" => disabled => again\n"
                             "\t\t\"sample.tight\"=>disabled\n"
                             "\t\tdisabled services = {\n"
                             "\t}\n"
                             "\tdisabled services = {\n"
                             "\t\t\"sample.later\" => disabled\n"
                             "\t}\n";
    EXPECT_EQ(LaunchItems::disabledServices(text),
              (std::map<std::string, bool>{
                  {"sample.off", true}, {"sample.on", false}, {"sample.true", true}, {"sample.false", false}}));
    EXPECT_TRUE(LaunchItems::disabledServices("disabled services = {\n}\n\"a\" => disabled\n").empty());
    EXPECT_TRUE(LaunchItems::disabledServices("\"a\" => disabled\n").empty());
    // The header may carry more text after its brace, and the end of the input closes the block.
    EXPECT_EQ(LaunchItems::disabledServices("disabled services = { (3 items)\n\"a\" => true\n"),
              (std::map<std::string, bool>{{"a", true}}));
}

} // namespace
} // namespace corvella
