// The client's resource library Zuriz_Res.dll as the resource module for a suite's tests, and
// the module before it given back after the suite.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include "ClassLib.h"

class ZurizResources : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        module_ = LoadLibraryA("Zuriz_Res.dll");
        previous_ = AfxGetResourceHandle();
        if (module_)
            AfxSetResourceHandle(module_);
    }
    static void TearDownTestSuite()
    {
        AfxSetResourceHandle(previous_);
        FreeLibrary(module_);
    }
    void SetUp() override { ASSERT_TRUE(module_); }
    static inline HMODULE module_;
    static inline HINSTANCE previous_;
};
