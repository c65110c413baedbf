// The settings dialog run modally on template 4006 of the game's resource library, with the
// built control skin: filling from the working key table, keys posted to the focused field
// and taken through the window tree's pre-translation (Ctrl and Shift held through the
// thread's keyboard state), OK refused while a field is empty, Default, the check boxes'
// options and effects, the music update and local.ini; and the main dialog's settings command
// and key opening it over the main window with the game keys held off.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "GameResources.h"
#include "IniFile.h"
#include "KeyInput.h"
#include "MainDialogFixture.h"
#include "MessageBox.h"
#include "MusicPlayer.h"
#include "ODCtrlLib.h"
#include "SettingDlg.h"
#include "TempFolder.h"
#include "TestProgram.h"
#include "Zuriz.h"
#include "ZurizDlg.h"
#include "ZurizPropBar.h"

namespace {

// Both results differ from IDOK (1) and IDCANCEL (2). A script that is done with an open dialog
// ends it with kLeftOpen. The guard timer uses kTimedOut, which no test expects, so a stuck dialog
// shows up as a failed comparison instead of a hung run.
constexpr int kTimedOut = -2, kLeftOpen = 100;

struct Box {
    std::string text, caption;
    UINT type;
};
std::vector<Box> g_boxes;
// Answers at once, so no real box waits for a user in the middle of a script. Null text or caption
// is stored as an empty string, because a std::string must not be built from a null pointer.
int RecordBox(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    g_boxes.push_back({text ? text : "", caption ? caption : "", type});
    return IDOK;
}

std::string Text(UINT id)
{
    char text[512] = {};
    LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
    return text;
}

// The copy-data commands that reach a window titled as the music player: word and path.
struct MusicRecorder {
    MusicRecorder()
    {
        // Window classes belong to the process and registering the same name again fails, so the
        // static keeps the first atom for later recorders.
        static const ATOM kClass = [] {
            WNDCLASSA c = {};
            c.lpfnWndProc = Proc;
            c.hInstance = GetModuleHandleA(nullptr);
            c.lpszClassName = "SettingTestMusic";
            return RegisterClassA(&c);
        }();
        window = CreateWindowExA(0, MAKEINTATOM(kClass), "KOMusic settings test", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
        // The list is static because Proc has no recorder object to write to. It therefore
        // outlives each recorder and has to be emptied for a new one.
        Commands().clear();
    }
    ~MusicRecorder()
    {
        MusicPlayerClose();
        DestroyWindow(window);
    }
    static std::vector<std::string>& Commands()
    {
        static std::vector<std::string> commands;
        return commands;
    }
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != WM_COPYDATA)
            return DefWindowProcA(hwnd, message, wParam, lParam);
        // The COPYDATASTRUCT and its data are valid only while the message is being handled, so
        // the command is copied into a string here.
        const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        std::string line = record->dwData == kMusicStop         ? "stop"
                           : record->dwData == kMusicPlayLooped ? "loop"
                                                                : "other";
        // The path starts after the first four bytes of the data, and a record of four bytes or
        // fewer gives the word alone. The append reads up to a terminating NUL, not up to cbData,
        // so the path must arrive terminated. A looped track is recorded as "loop " and its path.
        if (record->cbData > 4) {
            line += ' ';
            line.append(static_cast<const char*>(record->lpData) + 4);
        }
        Commands().push_back(line);
        return 1;
    }
    HWND window;
};

// The settings dialog run modally with a script that acts once it shows and ends it (OK,
// Cancel, or EndDialog(kLeftOpen)); a bounded timer ends a dialog that the script left open.
class ScriptedSettings : public CSettingDlg {
public:
    using Script = std::function<void(ScriptedSettings&)>;
    explicit ScriptedSettings(Script run) : CSettingDlg(nullptr), script(std::move(run)) {}

    // BM_CLICK is sent, not posted, so the button's handler has run when this returns and the
    // script can check the effect on its next line. After OK or Cancel the script still runs to
    // its end before DoModal returns.
    void Click(int id) { ::SendMessageA(::GetDlgItem(m_hWnd, id), BM_CLICK, 0, 0); }
    // Sets the focus on the field, posts the key to the window that has the focus, with Ctrl
    // and Shift held as asked, and takes the messages as the modal loop would.
    void Press(int fieldId, UINT key, bool ctrl = false, bool shift = false)
    {
        Field(fieldId)->SetFocus();
        PressOnFocus(key, ctrl, shift);
    }
    void PressOnFocus(UINT key, bool ctrl = false, bool shift = false)
    {
        // The modifier state has to be set before the queue is emptied, since it is read while the
        // key is being taken, not when it is posted. Both keys are released afterwards so that the
        // next press starts without them.
        HoldKey(VK_CONTROL, ctrl);
        HoldKey(VK_SHIFT, shift);
        ::PostMessageA(::GetFocus(), WM_KEYDOWN, key, 1);
        TakeQueuedMessages();
        HoldKey(VK_CONTROL, false);
        HoldKey(VK_SHIFT, false);
    }
    // The thirteen fields' key codes in control order.
    std::vector<DWORD> Codes()
    {
        // Goes through the same kFields order as FieldCodes(), so the two vectors can be compared
        // element by element: this one reads the controls by id, the other a key table by entry.
        std::vector<DWORD> codes;
        for (const Binding& f : kFields) codes.push_back(Field(f.id)->GetKeyCode());
        return codes;
    }
    std::string FieldText(int id) { return std::string(Field(id)->GetText()); }
    // The text a static shows.
    std::string LabelText(int id)
    {
        CString text;
        Label(id)->GetTextEngine().GetPlainText(text);
        return std::string(text);
    }

protected:
    BOOL OnInitDialog() override
    {
        // The base class fills the controls first, so the script finds them ready. The script is
        // posted instead of called, which lets initialisation finish and runs it from the dialog's
        // message loop. The guard timer allows ten seconds.
        CSettingDlg::OnInitDialog();
        SetTimer(kGuardTimer, 10000, nullptr);
        PostMessage(kRunScript);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The script runs inside this message, so messages it takes through Press() come back into
        // WindowProc while it is still active. Everything but the two private messages goes to the
        // real dialog.
        if (message == kRunScript) {
            script(*this);
            return 0;
        }
        if (message == WM_TIMER && wParam == kGuardTimer) {
            EndDialog(kTimedOut);
            return 0;
        }
        return CSettingDlg::WindowProc(message, wParam, lParam);
    }

private:
    static constexpr UINT kRunScript = WM_APP + 1;
    static constexpr UINT_PTR kGuardTimer = 999;
    Script script;
};

// The fields' codes of a key table in control order.
std::vector<DWORD> FieldCodes(const DWORD* keys)
{
    std::vector<DWORD> codes;
    for (const CSettingDlg::Binding& f : CSettingDlg::kFields) codes.push_back(keys[f.entry]);
    return codes;
}

// An id that is not in kFields gives 0, the same as the first field, so the test cases must name
// existing field ids.
size_t FieldIndex(int id)
{
    for (size_t i = 0; i < CSettingDlg::kFieldCount; ++i)
        if (CSettingDlg::kFields[i].id == id)
            return i;
    return 0;
}

// A program folder of the test's own with its settings files loaded, the working table the
// default one, the control skin of the build and the game's resource library.
class SettingDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(UseGameResources());
        ASSERT_TRUE(ODInitCtrlLib((TestBinFolder() + "\\odctrls\\zuriz_skn.ini").c_str(), 1));
    }
    static void TearDownTestSuite() { ODExitCtrlLib(); }
    void SetUp() override
    {
        g_boxes.clear();
        oldBox = SetMessageBoxHandler(RecordBox);
        // This track is the one EachCheckBoxStoresItsOption expects to be played again, as
        // Sound\back.mp3 under the test's folder. No local.ini is written here, so the tests read
        // an empty LocalIni() as nothing saved.
        ASSERT_TRUE(WriteFileText(folder / "config.ini", "[Sound]\r\nBACK_GAMEOVER=back.mp3\r\n"));
        ASSERT_TRUE(theApp.LoadConfigFrom(folder.path.c_str()));
        // theApp is shared by all tests in the program, so the folder and the game state are set
        // anew for each one. The program folder points at the scratch folder, where the tests then
        // look for local.ini.
        lstrcpynA(theApp.m_programFolder, folder.path.c_str(), MAX_PATH);
        theApp.m_mainDlg = nullptr;
        theApp.m_gaming = 0;
    }
    void TearDown() override { SetMessageBoxHandler(oldBox); }

    // Blocks until the script or the guard timer ends the dialog, so the script may safely capture
    // the test's locals by reference.
    INT_PTR Run(ScriptedSettings::Script script)
    {
        ScriptedSettings dialog(std::move(script));
        return dialog.DoModal();
    }
    std::string LocalIni() const { return ReadFileText(folder / "local.ini"); }
    std::vector<DWORD> WorkingTable() const { return {theApp.m_keys, theApp.m_keys + kKeySettingCount}; }

    TempFolder folder;
    MessageBoxHandler oldBox = nullptr;
};

TEST_F(SettingDlgTest, FillsTheFieldsAndBoxesFromTheWorkingTable)
{
    struct Case {
        DWORD onlyLeftRight, propType;
        UINT firstLabel;
    };
    // The label texts are two runs of four consecutive strings: 57799 to 57802 with the prop type
    // at 0, and 57803 to 57806 with it at 1. The two cases also switch the left/right option,
    // which decides whether fields 5000 and 5001 are enabled.
    for (const Case& c : {Case{1, 0, 57799}, Case{0, 1, 57803}}) {
        std::memcpy(theApp.m_keys, kDefaultKeys, sizeof theApp.m_keys);
        theApp.m_keys[kKeyUp] = 'W' + CHotKeyEdit::kCtrl;
        theApp.m_keys[kKeyGameHelp] = VK_NUMPAD5;
        theApp.m_keys[kKeyShowHelp] = 1;
        theApp.m_keys[kKeyDisableBackMusic] = 0;
        theApp.m_keys[kKeyDisableGameMusic] = 1;
        theApp.m_keys[kKeyOnlyLeftRight] = c.onlyLeftRight;
        theApp.m_keys[kKeyPropType] = c.propType;
        const std::vector<DWORD> expected = FieldCodes(theApp.m_keys);
        const DWORD* keys = theApp.m_keys;
        EXPECT_EQ(Run([&](ScriptedSettings& d) {
                      EXPECT_EQ(d.Codes(), expected);
                      EXPECT_EQ(d.FieldText(5000), "CTRL+W");
                      EXPECT_EQ(d.FieldText(5011), "NUM5");
                      EXPECT_EQ(d.FieldText(5012), "SPACE");
                      for (const CSettingDlg::Binding& b : CSettingDlg::kChecks)
                          EXPECT_EQ(d.CheckBox(b.id)->GetCheck(), keys[b.entry] ? 1 : 0) << b.id;
                      for (int id : {5000, 5001})
                          EXPECT_EQ(d.Field(id)->IsWindowEnabled() != FALSE, c.onlyLeftRight == 0) << id;
                      EXPECT_TRUE(d.Field(5002)->IsWindowEnabled());
                      // The controls are listed in the order of their strings, which is not the
                      // order of their ids: 4039 shows firstLabel, 4042 the next, 4041 the third
                      // and 4040 the fourth. With firstLabel 57799, control 4040 shows string
                      // 57802.
                      const int labels[4] = {4039, 4042, 4041, 4040};
                      for (int i = 0; i < 4; ++i) EXPECT_EQ(d.LabelText(labels[i]), Text(c.firstLabel + UINT(i)));
                      d.Click(IDCANCEL);
                  }),
                  IDCANCEL);
    }
}

TEST_F(SettingDlgTest, AKeyPressedInAFieldLeavesEveryOtherField)
{
    struct Step {
        int field;  // 0: the key goes to the window that has the focus
        UINT key;
        bool ctrl, shift;
    };
    // Lists just the fields that end up different from the default table. A code of 0 means that
    // the field was emptied.
    struct Change {
        int field;
        DWORD code;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<Change> changes;  // against the default table
    };
    // A Ctrl combination is the key code plus 0x1100, so Ctrl+A is 0x41 + 0x1100 = 0x1141 and does
    // not clash with plain A. Taking S in field 5010 empties 5004, which has S by default. Where
    // Enter goes to 5003 and then 5001, 5003 ends at 0: its earlier key does not come back.
    const Case cases[] = {
        {"Ctrl+A is a key of its own", {{5000, 'A', true, false}}, {{5000, 0x1141}}},
        {"a key moves from field to field", {{5010, 'S', false, false}}, {{5010, 'S'}, {5004, 0}}},
        {"Ctrl+key and key differ", {{5010, 'S', true, false}}, {{5010, 0x1153}}},
        {"Shift+key clears the key elsewhere only", {{5000, 'S', false, true}}, {{5004, 0}}},
        {"pressing a field's own key keeps it", {{5004, 'S', false, false}}, {}},
        {"Tab, Escape and unnamed keys change nothing",
         {{5000, VK_TAB, false, false},
          {0, VK_ESCAPE, false, false},
          {0, VK_F13, false, false},
          {0, VK_OEM_1, false, false}},
         {}},
        {"F1 is swallowed", {{5002, VK_F1, false, false}}, {}},
        {"Ctrl+F1 can be taken", {{5002, VK_F1, true, false}}, {{5002, 0x1170}}},
        {"Enter can be taken and moves like any key",
         {{5003, VK_RETURN, false, false}, {5001, VK_RETURN, false, false}},
         {{5003, 0}, {5001, VK_RETURN}}},
        {"Ctrl+Enter moves as a key of its own",
         {{5003, VK_RETURN, true, false}, {5001, VK_RETURN, true, false}},
         {{5003, 0}, {5001, VK_RETURN + CHotKeyEdit::kCtrl}}},
        {"the settings key moves too", {{5011, VK_F4, false, false}}, {{5011, VK_F4}, {5009, 0}}},
    };
    // Each case starts again from the default table and a new dialog, so the steps of one case
    // cannot affect the next.
    for (const Case& c : cases) {
        std::memcpy(theApp.m_keys, kDefaultKeys, sizeof theApp.m_keys);
        std::vector<DWORD> expected = FieldCodes(kDefaultKeys);
        for (const Change& change : c.changes) expected[FieldIndex(change.field)] = change.code;
        EXPECT_EQ(Run([&](ScriptedSettings& d) {
                      for (const Step& s : c.steps) {
                          if (s.field)
                              d.Press(s.field, s.key, s.ctrl, s.shift);
                          else
                              d.PressOnFocus(s.key, s.ctrl, s.shift);
                      }
                      EXPECT_EQ(d.Codes(), expected) << c.what;
                      for (const CSettingDlg::Binding& f : CSettingDlg::kFields) {
                          // The shown name is checked against the code: the low byte is the key
                          // and anything above 0xFF means Ctrl. For 0x1153 that is KeyName(0x53,
                          // true), and for an emptied field KeyName(0, false).
                          const DWORD code = d.Field(f.id)->GetKeyCode();
                          EXPECT_EQ(d.FieldText(f.id), std::string(CHotKeyEdit::KeyName(code & 0xFF, code > 0xFF)))
                              << c.what << " " << f.id;
                      }
                      d.EndDialog(kLeftOpen);
                  }),
                  kLeftOpen)
            << c.what << ": the dialog ended by itself";
        EXPECT_TRUE(g_boxes.empty()) << c.what;
        // The edits live in the dialog's fields until OK, so the working table must still equal
        // the defaults here.
        EXPECT_EQ(WorkingTable(), std::vector<DWORD>(kDefaultKeys, kDefaultKeys + kKeySettingCount)) << c.what;
    }
}

TEST_F(SettingDlgTest, OkIsRefusedWithTheFocusOnTheFirstEmptyField)
{
    // In the second case '4' empties 5008 first and the Up key then empties 5000. The focus is
    // expected on 5000, so the order of the controls decides and not the order in which they were
    // emptied.
    struct Case {
        std::vector<std::pair<int, UINT>> presses;
        int focus;
    };
    // 'S' is Prop's (5004), '4' User3's (5008), VK_UP Up's (5000).
    const Case cases[] = {
        {{{5010, 'S'}}, 5004},
        {{{5010, '4'}, {5011, VK_UP}}, 5000},
    };
    for (const Case& c : cases) {
        std::memcpy(theApp.m_keys, kDefaultKeys, sizeof theApp.m_keys);
        // SetUp empties the list once per test, but this loop runs several dialogs, and each must
        // show exactly one box.
        g_boxes.clear();
        EXPECT_EQ(Run([&](ScriptedSettings& d) {
                      for (const auto& [field, key] : c.presses) d.Press(field, key);
                      d.Click(IDOK);
                      EXPECT_EQ(::GetFocus(), d.Field(c.focus)->GetSafeHwnd()) << c.focus;
                      d.EndDialog(kLeftOpen);
                  }),
                  kLeftOpen)
            << "OK closed the dialog";
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0].text, Text(CSettingDlg::kEmptyFieldText));
        EXPECT_EQ(g_boxes[0].caption, Text(CSettingDlg::kCaptionText));
        EXPECT_EQ(g_boxes[0].type & MB_ICONMASK, UINT(MB_ICONERROR));
        EXPECT_EQ(WorkingTable(), std::vector<DWORD>(kDefaultKeys, kDefaultKeys + kKeySettingCount));
        EXPECT_EQ(LocalIni(), "");
    }
}

TEST_F(SettingDlgTest, DefaultIsShownButStoredOnlyByOk)
{
    // The custom table differs from the defaults in keys as well as options, so the Default button
    // has to change fields, check boxes, labels and the enabled state of field 5000.
    DWORD custom[kKeySettingCount];
    std::memcpy(custom, kDefaultKeys, sizeof custom);
    custom[kKeyLeft] = 'J';
    custom[kKeyRight] = 'L';
    custom[kKeyProp] = 'K' + CHotKeyEdit::kCtrl;
    custom[kKeyPropType] = 0;
    custom[kKeyOnlyLeftRight] = 1;
    custom[kKeyDisableGameMusic] = 1;
    const std::vector<DWORD> customTable(custom, custom + kKeySettingCount);
    const std::vector<DWORD> defaultTable(kDefaultKeys, kDefaultKeys + kKeySettingCount);

    std::memcpy(theApp.m_keys, custom, sizeof custom);
    EXPECT_EQ(Run([&](ScriptedSettings& d) {
                  d.Click(CSettingDlg::kDefaultButton);
                  EXPECT_EQ(d.Codes(), FieldCodes(kDefaultKeys));
                  for (const CSettingDlg::Binding& b : CSettingDlg::kChecks)
                      EXPECT_EQ(d.CheckBox(b.id)->GetCheck(), kDefaultKeys[b.entry] ? 1 : 0) << b.id;
                  EXPECT_TRUE(d.Field(5000)->IsWindowEnabled());
                  EXPECT_EQ(d.LabelText(4039), Text(57803));
                  // Compared while the dialog is still open, which shows that the button alone
                  // leaves the working table as it was.
                  EXPECT_EQ(WorkingTable(), customTable);
                  d.Click(IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(WorkingTable(), customTable);
    EXPECT_EQ(LocalIni(), "");

    // Starts from the same custom table, which Cancel left in place, so the defaults found
    // afterwards were stored by this run's OK.
    EXPECT_EQ(Run([&](ScriptedSettings& d) {
                  d.Click(CSettingDlg::kDefaultButton);
                  d.Click(IDOK);
              }),
              IDOK);
    EXPECT_EQ(WorkingTable(), defaultTable);
}

TEST_F(SettingDlgTest, OkStoresTheFieldsAndWritesLocalIni)
{
    std::memcpy(theApp.m_keys, kDefaultKeys, sizeof theApp.m_keys);
    // The window position is saved in the same local.ini as the keys. The two values differ from
    // each other and from the -1 fallback used when reading them back.
    theApp.m_windowLeft = 12;
    theApp.m_windowTop = 34;
    EXPECT_EQ(Run([&](ScriptedSettings& d) {
                  d.Press(5002, 'A');
                  d.Press(5003, 'D', true);
                  d.Press(5010, VK_RETURN);
                  d.Click(IDOK);
              }),
              IDOK);
    EXPECT_EQ(theApp.m_keys[kKeyLeft], DWORD('A'));
    EXPECT_EQ(theApp.m_keys[kKeyRight], DWORD('D' + CHotKeyEdit::kCtrl));
    EXPECT_EQ(theApp.m_keys[kKeyGameStart], DWORD(VK_RETURN));

    CIniFile written;
    ASSERT_TRUE(written.LoadFromFile((folder / "local.ini").c_str()));
    // The fallback of -1 becomes 0xFFFFFFFF as a DWORD, so a name missing from the file fails the
    // comparison instead of passing as 0, which is a valid setting.
    for (int i = 0; i < kKeySettingCount; ++i)
        EXPECT_EQ(DWORD(written.GetInt("Key", KeySettingNames[i], -1)), theApp.m_keys[i]) << KeySettingNames[i];
    EXPECT_EQ(written.GetInt("WinPos", "Left", -1), 12);
    EXPECT_EQ(written.GetInt("WinPos", "Top", -1), 34);

    // The next start reads them back.
    std::memcpy(theApp.m_keys, kDefaultKeys, sizeof theApp.m_keys);
    // The table was just reset to the defaults, so the custom keys found below can only have come
    // from the file.
    ASSERT_TRUE(theApp.LoadConfigFrom(folder.path.c_str()));
    EXPECT_EQ(theApp.m_keys[kKeyLeft], DWORD('A'));
    EXPECT_EQ(theApp.m_keys[kKeyRight], DWORD('D' + CHotKeyEdit::kCtrl));
}

TEST_F(SettingDlgTest, CancelAndEscapeStoreNothing)
{
    for (const bool escape : {false, true}) {
        std::memcpy(theApp.m_keys, kDefaultKeys, sizeof theApp.m_keys);
        EXPECT_EQ(Run([&](ScriptedSettings& d) {
                      d.Press(5002, 'A');
                      // Changes an option besides the key, so the table comparison below covers
                      // both kinds of edit.
                      d.Click(CSettingDlg::kPropTypeBox);
                      if (!escape) {
                          d.Click(IDCANCEL);
                          return;
                      }
                      // Escape in a field is a key for the field; with the focus on a button it
                      // cancels.
                      d.CheckBox(CSettingDlg::kShowHelpBox)->SetFocus();
                      d.PressOnFocus(VK_ESCAPE);
                  }),
                  IDCANCEL);
        EXPECT_EQ(WorkingTable(), std::vector<DWORD>(kDefaultKeys, kDefaultKeys + kKeySettingCount));
        EXPECT_EQ(LocalIni(), "");
    }
}

TEST_F(SettingDlgTest, EachCheckBoxStoresItsOption)
{
    MusicRecorder music;
    const std::string backMusic = folder / "Sound\\back.mp3";
    for (const CSettingDlg::Binding& box : CSettingDlg::kChecks) {
        for (const DWORD before : {DWORD(0), DWORD(1)}) {
            std::memcpy(theApp.m_keys, kDefaultKeys, sizeof theApp.m_keys);
            // Clears the options of all the boxes before one is set, so the arrow and label checks
            // below depend on the clicked box alone.
            for (const CSettingDlg::Binding& b : CSettingDlg::kChecks) theApp.m_keys[b.entry] = 0;
            theApp.m_keys[box.entry] = before;
            std::vector<DWORD> expected = WorkingTable();
            expected[box.entry] = before ? 0 : 1;
            MusicRecorder::Commands().clear();
            EXPECT_EQ(Run([&](ScriptedSettings& d) {
                          d.Click(box.id);
                          EXPECT_EQ(d.CheckBox(box.id)->GetCheck(), before ? 0 : 1);
                          // Fields 5000 and 5001 are disabled just when the left/right box goes
                          // from 0 to 1. From 1 to 0, or with another box clicked, both must be
                          // enabled.
                          const bool arrows = !(box.id == CSettingDlg::kOnlyLeftRightBox && !before);
                          EXPECT_EQ(d.Field(5000)->IsWindowEnabled() != FALSE, arrows) << box.id;
                          EXPECT_EQ(d.Field(5001)->IsWindowEnabled() != FALSE, arrows) << box.id;
                          // Control 4040 shows the fourth string of its run: 57803 + 3 = 57806
                          // once the prop type is switched on, otherwise 57799 + 3 = 57802.
                          const bool positions = box.id == CSettingDlg::kPropTypeBox && !before;
                          EXPECT_EQ(d.LabelText(4040), Text(positions ? 57806 : 57802)) << box.id;
                          d.Click(IDOK);
                      }),
                      IDOK);
            EXPECT_EQ(WorkingTable(), expected) << box.id << " from " << before;
            // The box disables the music, so from 0 to 1 the player gets just "stop". From 1 to 0
            // it gets "stop" and then "loop" with the track's path. The other boxes must send
            // nothing.
            std::vector<std::string> commands;
            if (box.id == CSettingDlg::kBackMusicBox)
                commands.push_back("stop");
            if (box.id == CSettingDlg::kBackMusicBox && before)
                commands.push_back("loop " + backMusic);
            EXPECT_EQ(MusicRecorder::Commands(), commands) << box.id << " from " << before;
        }
    }
}

TEST_F(SettingDlgTest, ADoubleClickOnThePropTypeBoxRelabels)
{
    std::memcpy(theApp.m_keys, kDefaultKeys, sizeof theApp.m_keys);
    theApp.m_keys[kKeyPropType] = 0;
    EXPECT_EQ(Run([&](ScriptedSettings& d) {
                  d.CheckBox(CSettingDlg::kPropTypeBox)->SetCheck(1, TRUE);
                  // Two fast clicks on a button can reach the parent as BN_DOUBLECLICKED instead
                  // of a second BN_CLICKED. The notification is built by hand after the check is
                  // set, and the labels must move from the 57799 run to the 57803 run.
                  d.SendMessage(WM_COMMAND, MAKEWPARAM(CSettingDlg::kPropTypeBox, BN_DOUBLECLICKED),
                                LPARAM(d.CheckBox(CSettingDlg::kPropTypeBox)->GetSafeHwnd()));
                  EXPECT_EQ(d.LabelText(4039), Text(57803));
                  d.Click(IDCANCEL);
              }),
              IDCANCEL);
}

// --- The main dialog's settings command and key ---------------------------------------------

// What a thread timer saw of the settings dialog while it ran; it then cancels it.
struct SeenSettings {
    HWND main = nullptr;
    CZurizDlg* mainDialog = nullptr;
    int opened = 0;
    int modalOpen = -1;
    HWND owner = nullptr;
};
// Global because a timer callback gets no pointer of the caller's. The test fills in main and
// mainDialog before it starts the timer, and CancelSettings writes the rest.
SeenSettings g_seen;

// Takes the first visible window owned by the main dialog. Returning FALSE stops the enumeration,
// TRUE goes on to the next window.
BOOL CALLBACK FindSettings(HWND window, LPARAM found)
{
    if (::GetWindow(window, GW_OWNER) != g_seen.main || !::IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

void CALLBACK CancelSettings(HWND, UINT, UINT_PTR, DWORD)
{
    HWND settings = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindSettings, LPARAM(&settings));
    // The timer may fire before the dialog shows; this tick then does nothing and a later one
    // tries again. FromHandlePermanent gives the program's own object for the handle, which the
    // dynamic_cast needs to recognise the settings dialog.
    if (!settings || !dynamic_cast<CSettingDlg*>(CWnd::FromHandlePermanent(settings)))
        return;
    // The cancel is posted below, and posted messages are taken before WM_TIMER, so one opening is
    // normally counted once. ModalOpen() has to be read now, as it is expected to be back at 0
    // after closing.
    ++g_seen.opened;
    g_seen.modalOpen = g_seen.mainDialog->ModalOpen();
    g_seen.owner = ::GetWindow(settings, GW_OWNER);
    ::PostMessageA(settings, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(SettingDlgTest, TheMainDialogOpensTheSettingsFromItsCommandAndItsKey)
{
    std::memcpy(theApp.m_keys, kDefaultKeys, sizeof theApp.m_keys);
    theApp.m_online = 1;
    struct Case {
        const char* what;
        bool command, ctrl;
        int watching;
        int opened;
    };
    const Case cases[] = {
        {"command 4061", true, false, 0, 1},
        {"the settings key", false, false, 0, 1},
        {"the settings key of a looker-on", false, false, 1, 1},
        {"Ctrl with the settings key", false, true, 0, 0},
    };
    for (const Case& c : cases) {
        theApp.m_watching = c.watching;
        PlainMainDialog main;
        ASSERT_TRUE(main.Create(CZurizDlg::kTemplateId, nullptr));
        MSG focus = {main.m_hWnd, WM_PROPBAR_FOCUS, 0, 0, 0, {}};
        main.PreTranslateMessage(&focus);
        // The handle and pointer belong to this round's dialog, and the reset brings opened back
        // to 0 and modalOpen to -1.
        g_seen = {};
        g_seen.main = main.m_hWnd;
        g_seen.mainDialog = &main;
        // Must start before the command or key is sent, because that call does not return while
        // the settings dialog is open. The dialog's own message loop then runs the callback every
        // 20 ms.
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, CancelSettings);
        if (c.command) {
            main.SendMessage(WM_COMMAND, 4061);
        } else {
            HoldKey(VK_CONTROL, c.ctrl);
            EXPECT_EQ(main.SendMessage(WM_GAME_KEY, VK_F4, 0), 0) << c.what;
            HoldKey(VK_CONTROL, false);
        }
        // A timer without a window is known by the id SetTimer returned, so that id is needed to
        // stop it.
        KillTimer(nullptr, timer);
        EXPECT_EQ(g_seen.opened, c.opened) << c.what;
        if (c.opened) {
            EXPECT_EQ(g_seen.modalOpen, 1) << c.what;
            EXPECT_EQ(g_seen.owner, main.m_hWnd) << c.what;
        }
        EXPECT_EQ(main.ModalOpen(), 0) << c.what;
        main.DestroyWindow();
    }
    // theApp outlives the test, so the looker-on state of the last cases must not reach others.
    theApp.m_watching = 0;
}

}  // namespace
