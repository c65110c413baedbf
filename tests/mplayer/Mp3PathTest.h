// The decoder's tests of one vector path each: a test of the fixture Mp3OnPath runs on the path
// of its parameter, or is skipped with the reason where this build or processor has not got it,
// and the decoder chooses its own path again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "Mp3VectorPath.h"

// Every vector path, scalar first; and the paths that are checked against the scalar one.
constexpr Mp3VectorPath kEveryVectorPath[] = {Mp3VectorPath::Scalar, Mp3VectorPath::Sse2, Mp3VectorPath::Avx2};
constexpr Mp3VectorPath kVectorPathsBeyondScalar[] = {Mp3VectorPath::Sse2, Mp3VectorPath::Avx2};

// The path of a test's parameter: the path itself, or the path in a tuple of parameters.
inline Mp3VectorPath PathOf(Mp3VectorPath path) { return path; }
template <class... Params>
Mp3VectorPath PathOf(const std::tuple<Params...>& params)
{
    return std::get<Mp3VectorPath>(params);
}

template <class Param = Mp3VectorPath>
class Mp3OnPath : public testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        const Mp3VectorPath path = PathOf(this->GetParam());
        if (!Mp3ForceVectorPath(path))
            GTEST_SKIP() << "no " << Mp3VectorPathName(path)
                         << " path here: this build has none, or this processor cannot run it";
    }
    void TearDown() override { Mp3ChooseVectorPath(); }
};

// A path parameter's part of the test's name: the path's name.
inline std::string PathTestName(const testing::TestParamInfo<Mp3VectorPath>& info)
{
    return Mp3VectorPathName(info.param);
}
