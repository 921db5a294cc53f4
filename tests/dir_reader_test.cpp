// Reading directories one after the other, each opened relative to one read before.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dir_enum.h"
#include "test_support.h"

namespace {

// The reader opens a directory relative to an ancestor it read before; wherever the next
// directory lies, it reads that one.
TEST(DirReader, ReadsEachDirectoryWhereverTheOneBeforeLay) {
    test::TempDir dir;
    for (const char* d : {"a/x/deep", "a/y", "b/z", "ab"}) dir.mkdir(d);
    dir.write("a/x/file", "");
    auto names = [](platform::DirReader& reader, const std::string& path) {
        std::vector<std::string> found;
        if (!reader.open(path)) return std::vector<std::string>{"<cannot open>"};
        std::string_view name;
        bool is_directory = false;
        while (reader.next(name, is_directory))
            if (name != "." && name != "..") found.emplace_back(name);
        reader.close();
        std::sort(found.begin(), found.end());
        return found;
    };
    using V = std::vector<std::string>;
    platform::DirReader reader;
    const std::string top = dir.path();
    EXPECT_EQ(names(reader, top + "/"), (V{"a", "ab", "b"}));
    EXPECT_EQ(names(reader, top + "/a/"), (V{"x", "y"}));
    EXPECT_EQ(names(reader, top + "/a/x/"), (V{"deep", "file"}));
    EXPECT_EQ(names(reader, top + "/a/x/deep/"), V{});
    EXPECT_EQ(names(reader, top + "/a/y/"), V{});
    EXPECT_EQ(names(reader, top + "/ab/"), V{});  // beside a, not below it
    EXPECT_EQ(names(reader, top + "/b/"), (V{"z"}));
    EXPECT_EQ(names(reader, top + "/a/x"), (V{"deep", "file"}));  // without the slash
    EXPECT_EQ(names(reader, top + "/b/none/"), V{"<cannot open>"});
    EXPECT_EQ(names(reader, top + "/b/z/"), V{});
}

}  // namespace
