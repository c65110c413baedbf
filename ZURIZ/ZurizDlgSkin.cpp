// CZurizDlg::LoadSkin: the main window's look from the skin package skin\stand.kor beside the
// program: background and shape, own-status animations, countdown pictures, the boards'
// places (where the seats' views are placed), the buttons, the views' own sections, the chat
// panel's and item bar's places, then the item bar's, flying items' and round clock's own
// sections. A missing entry ends the program
// (CZurizApp::ReadSkinEntry); a picture that cannot be decoded is logged and stays empty.
#include "ZurizDlg.h"

#include <cstdio>
#include <cstring>

#include "BitmapUtil.h"
#include "FileHelpers.h"
#include "GameImages.h"
#include "GdiHandles.h"
#include "GameLog.h"
#include "IniFile.h"
#include "PackFile.h"
#include "PropEffect.h"
#include "SkinImages.h"
#include "SkinValues.h"
#include "Zuriz.h"
#include "ZurizWnd.h"

namespace {

constexpr char kSource[] = "ZurizDlg";
constexpr char kPackageName[] = "skin\\stand.kor";
// Record lines: the package itself, then those of the entries and undecodable pictures.
constexpr int kLinePackage = 1731;
constexpr int kLineIni = 1737;
constexpr int kLineBackground = 1762;
constexpr int kLineTagGif = 1782;
constexpr int kLineReadyGo = 1797;
constexpr int kLineReadyGoMask = 1806;

bool IsGifData(const std::vector<BYTE>& bytes) { return bytes.size() >= 3 && std::memcmp(bytes.data(), "GIF", 3) == 0; }

}  // namespace

BOOL CZurizDlg::LoadSkin()
{
    char path[MAX_PATH];
    GetModuleDir(path);
    std::string package = path;
    package += '\\';
    package += kPackageName;
    return LoadSkinFrom(package.c_str());
}

BOOL CZurizDlg::LoadSkinFrom(const char* packagePath)
{
    // Read-only: the game never writes its skin, and a writable open would create a missing
    // package or rewrite a damaged one. Without a package the game cannot show its window.
    CPackFile package;
    if (!package.Open(packagePath, FALSE)) {
        WriteErrorLog(kPackageName, kSource, kLinePackage, "");
        theApp.FatalMessage(57785, kPackageName);
        return FALSE;
    }
    const std::vector<BYTE> iniBytes = ReadSkinBytes(&package, "Skin.ini", kSource, kLineIni);
    CIniFile ini;
    if (!ini.LoadFromMemory(reinterpret_cast<const char*>(iniBytes.data()), iniBytes.size()))
        return FALSE;

    m_titleHeight = ini.GetInt("Position", "TitleBar", 20);
    ReadBackground(&package, &ini);
    ReadTagAnimations(&package, &ini);
    ReadCountdown(&package, &ini);
    // The boards' places by display position; each seat's view is placed at its own.
    for (int position = 0; position < kSeatCount; ++position) {
        char key[16];
        std::snprintf(key, sizeof key, "GameWind%d", position + 1);
        ParseIntList(SkinValue(&ini, "Position", key).c_str(), &m_viewRects[position], ',');
    }
    for (int seat = 0; seat < kSeatCount; ++seat)
        if (CZurizWnd* view = SeatView(seat))
            if (const RECT* place = ViewRect(view->GetDisplayPos()))
                view->SetViewRect(place->left, place->top, place->right - place->left, place->bottom - place->top);
    ReadButtons(&package, &ini);
    for (int seat = 0; seat < kSeatCount; ++seat)
        if (CZurizWnd* view = SeatView(seat))
            if (!view->LoadSkin(&package, &ini))
                return FALSE;
    PlaceChildren(&ini);
    if (!m_propBar.LoadSkin(&package, &ini))
        return FALSE;
    if (!CPropEffect::LoadSkin(&package, &ini))
        return FALSE;
    if (!m_clock.LoadSkin(&package, &ini))
        return FALSE;
    return TRUE;
}

void CZurizDlg::ReadBackground(CPackFile* package, CIniFile* ini)
{
    const std::string name = SkinValue(ini, "Common", "backgnd", "back.jpg");
    const std::vector<BYTE> bytes = ReadSkinBytes(package, name.c_str(), kSource, kLineBackground);
    LoadImageFromBytes(&m_background, bytes.data(), int(bytes.size()), kSource, kLineBackground + 2);
    if (!LoadImageFromBytes(&m_backBuffer, bytes.data(), int(bytes.size()), kSource, kLineBackground + 3)) {
        // The frame is still composed (buttons, clock) over a blank window-sized buffer.
        m_backBuffer.Create(kWindowWidth, kWindowHeight);
        m_backBuffer.SetColorKey(RGB(255, 0, 255));
    }
    const GdiObject<HBITMAP> picture(m_background.GetBits() ? m_background.CreateBitmap() : nullptr);
    GdiObject<HRGN> region(picture.Get() ? CreateRegionFromBitmapAt(picture.Get(), 0, 0) : nullptr);
    if (!region.Get())
        return;
    // The window owns a region it takes.
    if (m_hWnd && ::SetWindowRgn(m_hWnd, region.Get(), FALSE))
        region.Release();
}

void CZurizDlg::ReadTagAnimations(CPackFile* package, CIniFile* ini)
{
    for (int i = 0; i < kTagAnimations; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "TagGif%d", i);
        char name[MAX_PATH] = {};
        SplitImageSpec(SkinValue(ini, "Common", key).c_str(), name, sizeof name, &m_tagBoxes[i], ',');
        const std::vector<BYTE> bytes = ReadSkinBytes(package, name, kSource, kLineTagGif);
        m_tagLists[i].Free();
        if (IsGifData(bytes))
            m_tagLists[i].LoadGif(bytes.data(), int(bytes.size()));
        m_tagCursors[i].Attach(&m_tagLists[i]);
    }
}

void CZurizDlg::ReadCountdown(CPackFile* package, CIniFile* ini)
{
    for (int i = 0; i < kCountdownPictures; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "ReadyGo%d", i);
        char name[MAX_PATH] = {};
        SplitImageSpec(SkinValue(ini, "Common", key).c_str(), name, sizeof name, &m_countdownBoxes[i], ',');
        LoadSkinImage(package, name, &m_countdown[i], kSource, kLineReadyGo, kLineReadyGo + 2);
        std::snprintf(key, sizeof key, "ReadyGoM%d", i);
        LoadSkinImage(package, SkinValue(ini, "Common", key).c_str(), &m_countdownMasks[i], kSource, kLineReadyGoMask,
                      kLineReadyGoMask + 2);
    }
}

void CZurizDlg::ReadButtons(CPackFile* package, CIniFile* ini)
{
    for (int i = 0; i < kButtonCount; ++i) {
        const ButtonInfo& info = kButtons[i];
        const bool setting = i == kGameSetting;
        RECT place = {};
        char name[MAX_PATH] = {};
        SplitImageSpec(SkinValue(ini, "Button", info.key, setting ? "GameSetting.jpg" : "").c_str(), name, sizeof name,
                       &place, ',');
        m_buttons[i].SetPosition(place.left, place.top);
        LoadSkinImage(package, name, &m_buttonPictures[i], kSource, info.entryLine, info.entryLine + 2);
        m_buttons[i].SetImage(&m_buttonPictures[i], 4);
    }
}

void CZurizDlg::PlaceChildren(CIniFile* ini)
{
    const struct {
        int item;
        const char* key;
        CWnd* hosted;  // a hosted control is placed through its site
    } children[] = {{kChatItem, "KOChat", &m_chat}, {kPropBarItem, "propbar", nullptr}};
    for (const auto& child : children) {
        RECT place = {};
        ParseIntList(SkinValue(ini, "Position", child.key).c_str(), &place, ',');
        if (child.hosted && child.hosted->GetSafeHwnd())
            child.hosted->MoveWindow(&place);
        else if (const HWND window = m_hWnd ? ::GetDlgItem(m_hWnd, child.item) : nullptr)
            ::MoveWindow(window, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    }
}
