// What the two skinned combo boxes share, on a combo of the test's own whose drop-down cannot
// make its list: neither way of creating it leaves a half-made combo behind.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "CODComboBase.h"
#include "ListTestSupport.h"
#include "ODCtrlLib.h"
#include "SkinTestSupport.h"

namespace {

constexpr UINT kBaseComboId = 77;

// Making the list is the step that fails, so whatever was created before it has to be undone by
// the combo.
class ListlessHost : public CODComboHost {
protected:
    CWnd* CreateList(const RECT&) override { return nullptr; }
};

// A combo whose drop-down host fails at its creation.
class ListlessCombo : public CODComboBase {
public:
    // The skin is static because a base is constructed before the members: an ordinary member
    // would be handed over before it had its values.
    ListlessCombo() : CODComboBase("ODComboListlessTest", skin) {}
    // The windows go while the object is still a whole ListlessCombo. Once this destructor is done
    // the host member is gone and the base's virtual calls no longer reach this class.
    ~ListlessCombo() override
    {
        if (host.m_hWnd)
            host.DestroyWindow();
        if (m_hWnd)
            DestroyWindow();
    }
    int AddString(LPCSTR) override { return 0; }
    int GetCount() const override { return 0; }
    int GetCurSel() const override { return CB_ERR; }
    int SetCurSel(int) override { return CB_ERR; }
    int GetLBText(int, CString&) const override { return CB_ERR; }

protected:
    CODComboHost& Host() override { return host; }
    BOOL HostHasList() const override { return FALSE; }

private:
    static ODComboSkin skin;
    ListlessHost host;
};
ODComboSkin ListlessCombo::skin = {RGB(255, 255, 255), 0, 0};

// Lists the direct children in z-order, so one comparison shows both leftovers and a missing
// placeholder.
std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> found;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        found.push_back(child);
    return found;
}

using CODComboBaseTest = StandInSkinTest;

TEST_F(CODComboBaseTest, AComboWhosePartsCannotBeMadeIsNotLeftHalfMade)
{
    RecordingDialog dialog;
    ASSERT_TRUE(dialog.Make(60, 60, 320, 240));
    struct Case {
        const char* name;
        bool fromPlaceholder;
    } cases[] = {{"Create", false}, {"CreateFromDlgItem", true}};
    for (const Case& c : cases) {
        HWND placeholder = nullptr;
        if (c.fromPlaceholder) {
            // A real combo box with the same id, for CreateFromDlgItem to find and replace.
            placeholder = ::CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 20, 40, 120,
                                            150, dialog.m_hWnd, HMENU(UINT_PTR(kBaseComboId)), nullptr, nullptr);
            ASSERT_TRUE(placeholder);
        }
        ListlessCombo combo;
        const BOOL made = c.fromPlaceholder ? combo.CreateFromDlgItem(kBaseComboId, &dialog)
                                            : combo.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, {10, 10, 160, 100},
                                                           &dialog, kBaseComboId);
        EXPECT_FALSE(made) << c.name;
        EXPECT_EQ(combo.m_hWnd, nullptr) << c.name << ": the combo's window went";
        // Taken while the combo object is still alive, so an empty list means that the failed
        // creation cleaned up after itself and not that the destructor did. Each case also leaves
        // the dialog without children for the next one.
        const std::vector<HWND> left = Children(dialog.m_hWnd);
        if (c.fromPlaceholder) {
            EXPECT_EQ(left, std::vector<HWND>{placeholder}) << c.name << ": the placeholder alone keeps the id";
            ::DestroyWindow(placeholder);
        } else {
            EXPECT_TRUE(left.empty()) << c.name;
        }
    }
}

}  // namespace
