// A fixture for tests of the main dialog: the dialog made from its template, and after each test
// destroyed, with the application object's pointers into its chat controls cleared, so that the
// next test starts without them; and the main dialog that starts nothing of its own.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "Zuriz.h"
#include "ZurizDlg.h"

// The main dialog with only the class library's part of its start: the controls are bound,
// nothing else starts but what the test asks for.
class PlainMainDialog : public CZurizDlg {
protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        return TRUE;
    }
};

template <class Dialog>
class MainDialogTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (dialog_ && dialog_->GetSafeHwnd())
            dialog_->DestroyWindow();
        dialog_.reset();
        theApp.m_chat = nullptr;
        theApp.m_socket.m_chatControl = nullptr;
    }
    // A new dialog in place of the last one, made and shown.
    Dialog& Open()
    {
        dialog_ = std::make_unique<Dialog>();
        EXPECT_TRUE(dialog_->Create(CZurizDlg::kTemplateId, nullptr));
        dialog_->ShowWindow(SW_SHOW);
        return *dialog_;
    }

    std::unique_ptr<Dialog> dialog_;
};
