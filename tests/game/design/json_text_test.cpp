// Parsing authored JSON: refused text says where, and deep nesting is refused
// before a document is built.
#include <gtest/gtest.h>

#include <string>

#include "game/design/JsonText.h"

namespace {

// Feeds texts to game::parseJsonText and inspects the JsonParse that comes back: ok(), value and
// error, and for repeated members also rootIndex and path. The second argument of the parser is
// the nesting limit. The helper nested builds balanced arrays of a known depth, so nested(3) is
// "[[[]]]".
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonText, NestingUpToTheLimitIsAcceptedAndBeyondItRefused) {
    EXPECT_TRUE(game::parseJsonText(nested(8), 8).ok());
    const game::JsonParse deep = game::parseJsonText(nested(9), 8);
    EXPECT_FALSE(deep.ok());
    EXPECT_NE(deep.error.find("nested deeper than 8"), std::string::npos) << deep.error;
    EXPECT_TRUE(deep.value.is_null());
    // Far beyond the limit, and never closed: refused without building anything deep.
    EXPECT_FALSE(game::parseJsonText(std::string(1 << 20, '{'), 16).ok());
    // Arrays and objects both count towards the limit; each of these two texts is 1048576 opening
    // brackets.
    EXPECT_FALSE(game::parseJsonText(std::string(1 << 20, '['), 16).ok());
}

TEST(JsonText, ARepeatedMemberIsLocatedByRecordAndPath) {
    struct Case {
        const char* text;
        bool inRootArray;
        std::size_t rootIndex;
        const char* path;
    };
    // In the first row the index 1 names the record within the root array and is left out of the
    // path. There c[1] is the second element of c, the object in which d repeats.
    const Case cases[] = {
        {R"([{"a": 1}, {"b": {"c": [0, {"d": 1, "d": 2}]}}])", true, 1, "b.c[1].d"},
        {R"([{"a": 1, "a": 1}])", true, 0, "a"},
        {R"({"XpPoints": [0], "XpPoints": [1]})", false, 0, "XpPoints"},
    };
    for (const Case& c : cases) {
        const game::JsonParse p = game::parseJsonText(c.text, 16);
        ASSERT_FALSE(p.ok()) << c.text;
        EXPECT_NE(p.error.find("given twice"), std::string::npos) << p.error;
        EXPECT_EQ(p.rootIndex.has_value(), c.inRootArray) << c.text;
        if (c.inRootArray && p.rootIndex) {
            EXPECT_EQ(*p.rootIndex, c.rootIndex) << c.text;
        }
        EXPECT_EQ(p.path, c.path) << c.text;
    }
}

TEST(JsonText, CommentsAreAllowedAndSyntaxErrorsGiveTheirPlace) {
    const game::JsonParse fine = game::parseJsonText("// list\n[1, /* two */ 2]\n", 16);
    ASSERT_TRUE(fine.ok()) << fine.error;
    EXPECT_EQ(fine.value.size(), 2u);

    // The empty text is refused as well, and with a place, rather than being taken as null.
    const char* broken[] = {"[1, 2", "[1, 2] 3", "{\"a\" 1}", "", "[1,]"};
    for (const char* text : broken) {
        const game::JsonParse p = game::parseJsonText(text, 16);
        EXPECT_FALSE(p.ok()) << text;
        // A backward search from position 0 can match only there, so the message has to begin with
        // its line.
        EXPECT_EQ(p.error.rfind("line ", 0), 0u) << text << ": " << p.error;
        EXPECT_TRUE(p.value.is_null()) << text;
    }
}

}  // namespace
