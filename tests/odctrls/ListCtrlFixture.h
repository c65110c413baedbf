// A list control on a recording parent dialog (under the Xvfb with the stand-in skin), with
// helpers for columns and rows.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CODListCtrl.h"
#include "ListTestSupport.h"
#include "ODCtrlLib.h"
#include "SkinTestSupport.h"

constexpr UINT kListId = 21;

// A parent that records and vetoes like RecordingDialog and lets a test answer the owner-data
// request and paint for custom-draw cells and extra bands.
class ListParent : public RecordingDialog {
public:
    std::function<LRESULT(NMHDR*)> onNotify;
    int dataRequests = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            auto* hdr = reinterpret_cast<NMHDR*>(lParam);
            if (int(hdr->code) == ODLN_GETROWDATA)
                ++dataRequests;
            if (onNotify && int(hdr->code) <= -2048 && int(hdr->code) >= -2067)
                if (LRESULT answer = onNotify(hdr))
                    return answer;
        }
        return RecordingDialog::WindowProc(message, wParam, lParam);
    }
    std::vector<ODListNotify> Notes(int code) const
    {
        std::vector<ODListNotify> found;
        for (const RecordedMessage& m : messages)
            if (m.message == WM_NOTIFY && int(reinterpret_cast<const NMHDR*>(m.record.data())->code) == code) {
                ODListNotify n;
                memcpy(&n, m.record.data(), sizeof n);
                found.push_back(n);
            }
        return found;
    }
};

struct ListFixture : ::testing::Test {
    ListParent dialog;
    CODListCtrl list;
    // The list goes after this, still announcing its rows to the dialog; the test's answers
    // may reach what went with the test body (its locals, a derived fixture's members), so
    // from here the dialog only records.
    ~ListFixture() override { dialog.onNotify = nullptr; }
    void SetUp() override
    {
        ASSERT_TRUE(ODInitCtrlLib(StandInSkin().c_str(), 1));
        ASSERT_TRUE(dialog.Make(40, 40, 400, 300));
        dialog.recordSize = sizeof(ODListNotify);
        ::SetCursorPos(1020, 700);
    }
    void Make(DWORD style, RECT rect = {0, 0, 300, 200}, DWORD window = WS_VISIBLE)
    {
        ASSERT_TRUE(list.Create(WS_CHILD | window | style, rect, &dialog, kListId));
    }
    // Definitions of these widths, all shown in order.
    void Columns(std::vector<int> widths, DWORD flags = HDF_STRING)
    {
        for (size_t i = 0; i < widths.size(); ++i) {
            ODListColumn c;
            c.flags = flags;
            c.width = widths[i];
            char name[16];
            wsprintfA(name, "c%d", int(i));
            c.text = name;
            ASSERT_EQ(list.InsertColumnDef(int(i), &c), int(i));
            ASSERT_GE(list.ShowColumn(int(i), int(i)), 0);
        }
    }
    void Rows(std::vector<const char*> texts)
    {
        for (const char* t : texts) ASSERT_GE(list.AddItem(t), 0);
    }
    std::vector<std::string> Shown(int column = 0)
    {
        std::vector<std::string> out;
        for (int p = 0; p < int(list.GetDisplayOrder().size()); ++p)
            out.push_back(static_cast<LPCSTR>(list.GetItemText(list.RowAtPosition(p), column)));
        return out;
    }
};
