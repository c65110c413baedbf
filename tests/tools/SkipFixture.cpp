// A GoogleTest program with cases that skip, for tests/tools/skipped_cases_test.sh: never a
// CTest test of its own. SKIP_FIXTURE_AVX2=runs lets its AVX2 case run, as a processor with
// AVX2 would; SKIP_FIXTURE_EXIT=1 makes a case end the program before GoogleTest's record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool Set(const char* name, const char* value)
{
    const char* got = std::getenv(name);
    return got && std::strcmp(got, value) == 0;
}

TEST(SkipFixture, Passes) { SUCCEED(); }

TEST(SkipFixture, SkipsWithItsReason) { GTEST_SKIP() << "needs \"a <thing>\" & more\nthan one line"; }

TEST(SkipFixture, SkipsWithoutAReason) { GTEST_SKIP(); }

// Compiled to the ANSI code page, as every text of the Windows programs.
TEST(SkipFixture, SkipsInTheCodePage) { GTEST_SKIP() << "没有声卡"; }

TEST(SkipFixture, EndsTheProgram)
{
    if (Set("SKIP_FIXTURE_EXIT", "1"))
        std::exit(0);
}

// As the decoder's path cases: the skip comes from SetUp, and the case is named after its path.
class SkipFixturePath : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (std::string(GetParam()) == "AVX2" && !Set("SKIP_FIXTURE_AVX2", "runs"))
            GTEST_SKIP() << "no AVX2 path here";
    }
};

TEST_P(SkipFixturePath, Decodes) { SUCCEED(); }

INSTANTIATE_TEST_SUITE_P(Paths, SkipFixturePath, testing::Values("SSE2", "AVX2"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
