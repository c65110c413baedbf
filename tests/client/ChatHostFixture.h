// The chat hosting tests' fixture: the stand-in controls registered, the game's resource
// library for texts and bitmaps, a host window, the controls' call log, and a registry corner
// whose shared client folder holds chat control files of a chosen version
// (bin/chatfiles/<label>: v2.5.1.29, v2.5.1.30, v2.5.0.99, none, untranslated).
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "ClassLib.h"
#include "EnvFixture.h"
#include "StandInControls.h"
#include "TextUtils.h"
#include "TestProgram.h"

// A pointer argument as the controls log it: its type on this target; for the blocks of 8,
// 47 and 49 the bytes read through it, in hex.
inline const char* const kPointerType = sizeof(void*) == 8 ? "I8" : "I4";
inline std::string LoggedBlock(const std::string& bytes)
{
    std::string hex(2 * bytes.size(), '\0');
    HexEncode(hex.data(), bytes.data(), int(bytes.size()));
    return std::string(kPointerType) + ":[" + hex + "]";
}

class ChatHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(RegisterStandInControls());
        resources_ = LoadLibraryA("Zuriz_Res.dll");
        ASSERT_NE(resources_, nullptr);
        AfxSetResourceHandle(resources_);
    }
    static void TearDownTestSuite()
    {
        AfxSetResourceHandle(AfxGetInstanceHandle());
        FreeLibrary(resources_);
        resources_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(host_.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 600, 400, nullptr,
                                   nullptr));
        UseChatFiles("v2.5.1.30");
    }
    // The shared client folder: the chat files of that label, or any folder (a path).
    void UseChatFiles(const std::string& label) { registry_.SetPath("Share", ChatFilesFolder(label)); }
    static std::string ChatFilesFolder(const std::string& label) { return TestBinFolder() + "\\chatfiles\\" + label; }

    static HMODULE resources_;
    EnvRegistry registry_;
    CWnd host_;
    ControlLog log_;
};

inline HMODULE ChatHostTest::resources_ = nullptr;
