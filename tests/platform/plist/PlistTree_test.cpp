#include "platform/plist/PlistTree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A tree far deeper than a recursive free survives, as libplist builds it from text the
// tokenizer was not shown: arrays and dictionaries by turns, each with a leaf beside.
plist_t DeepTree(int depth) {
    std::string xml = "<plist>";
    for (int i = 0; i < depth; ++i) {
        xml += i % 2 == 0 ? "<array><true/>" : "<dict><key>a</key><false/><key>b</key>";
    }
    xml += "<string>end</string>";
    for (int i = depth - 1; i >= 0; --i) {
        xml += i % 2 == 0 ? "</array>" : "</dict>";
    }
    xml += "</plist>";
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &root);
    return root;
}

TEST(PlistTree, AWalkStopsBeyondTheDepthAndAnyTreeIsFreed) {
    plist_t deep = DeepTree(300000);
    ASSERT_NE(deep, nullptr);
    int visited = 0;
    EXPECT_FALSE(platform::VisitTree(deep, 64, [&visited](plist_t) { ++visited; }));
    EXPECT_LT(visited, 64 * 4);
    platform::FreeTreeOfAnyDepth(deep);  // the sanitizer build tells of a leak or a bad free
}

TEST(PlistTree, AWalkWithinTheDepthVisitsEveryNodeAndKey) {
    plist_t tree = DeepTree(4);
    int visited = 0;
    EXPECT_TRUE(platform::VisitTree(tree, 4, [&visited](plist_t) { ++visited; }));
    // Two arrays with a leaf each, two dictionaries with two keys and a leaf each, the end.
    EXPECT_EQ(visited, 2 * 2 + 2 * 4 + 1);
    EXPECT_FALSE(platform::VisitTree(tree, 3, [](plist_t) {}));
    platform::FreeTreeOfAnyDepth(tree);
}

}  // namespace
