// The skin value splitters: rectangles as "x,y,width,height" and image specs as a file name
// followed by such a rectangle, with the dglog.txt records of the texts they cannot read.
#include "stdafx.h"

#include "TestLog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct IntListCase {
    const char* name;
    const char* text;
    int count;
    RECT rect;
    bool logs;
};

// The rect column holds edges, not sizes: "10, 20 ,\t30,40" gives right 10 + 30 = 40 and bottom 20
// + 40 = 60. A missing height counts as 0, so "1,2,3" ends with bottom 2. In the fourth text x
// reads as 0 and 4z as 4, giving bottom -2 + 4 = 2.
const IntListCase kIntLists[] = {
    {"BlanksAndTabsCut", "10, 20 ,\t30,40", 4, {10, 20, 40, 60}, false},
    {"ThreeValues", "1,2,3", 3, {1, 2, 4, 2}, true},
    {"FifthIgnored", "1,2,3,4,5", 4, {1, 2, 4, 6}, false},
    {"NonNumbersAreZero", "x,-2,+3,4z", 4, {0, -2, 3, 2}, false},
    {"Empty", "", 1, {0, 0, 0, 0}, true},
};

class IntList : public testing::TestWithParam<IntListCase> {};

TEST_P(IntList, ReadsXYWidthHeight)
{
    const IntListCase& c = GetParam();
    long before = ErrorLogSize();
    // Starts at -1, a value no case expects, so an edge left unwritten fails.
    RECT r{-1, -1, -1, -1};
    EXPECT_EQ(c.count, ParseIntList(c.text, &r, ','));
    EXPECT_EQ(c.rect.left, r.left);
    EXPECT_EQ(c.rect.top, r.top);
    EXPECT_EQ(c.rect.right, r.right);
    EXPECT_EQ(c.rect.bottom, r.bottom);
    std::string appended = ErrorLogSince(before);
    EXPECT_EQ(c.logs, appended.find("\r\n\xD0\xD0\xCA\xFD: 221\r\n") != std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Texts, IntList, testing::ValuesIn(kIntLists),
                         [](const testing::TestParamInfo<IntListCase>& i) { return std::string(i.param.name); });

TEST(IntListNoText, LogsLine189AndLeavesTheRect)
{
    long before = ErrorLogSize();
    // A null text returns 0 and keeps the 7s, while an empty text counts as 1 and zeroes the
    // rectangle.
    RECT r{7, 7, 7, 7};
    EXPECT_EQ(0, ParseIntList(nullptr, &r, ','));
    EXPECT_EQ(7, r.left);
    EXPECT_NE(std::string::npos, ErrorLogSince(before).find("stdafx\r\n\xD0\xD0\xCA\xFD: 189\r\n"));
}

TEST(ImageSpec, SplitsNameAndRectangle)
{
    char name[16];
    RECT r{-1, -1, -1, -1};
    SplitImageSpec("head.gif,1,2,3,4", name, sizeof name, &r, ',');
    EXPECT_STREQ("head.gif", name);
    EXPECT_EQ(1, r.left);
    EXPECT_EQ(6, r.bottom);

    RECT untouched{9, 9, 9, 9};
    SplitImageSpec("back.jpg", name, sizeof name, &untouched, ',');
    EXPECT_STREQ("back.jpg", name);
    EXPECT_EQ(9, untouched.left);

    // The 16-byte buffer holds 15 characters and the terminator, so the name is cut. A null
    // rectangle is accepted.
    SplitImageSpec("averyveryverylongname.gif,1,2,3,4", name, sizeof name, nullptr, ',');
    EXPECT_STREQ("averyveryverylo", name);
}

}  // namespace
