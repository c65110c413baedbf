// The main dialog's handlers of the game messages: the other seats' moves onto their views,
// and the server's map announcements, map files, seat states, settings, throws, notices and
// salvage answers. Called between timer ticks on the user-interface thread; a message is valid
// only during the call.
#include "ZurizDlg.h"

#include <algorithm>
#include <cstring>

#include "CStatusDlg.h"
#include "EffectSlots.h"
#include "FileHelpers.h"
#include "FileReplace.h"
#include "GameLog.h"
#include "GameMessages.h"
#include "MessageFunctions.h"
#include "PropEffect.h"
#include "Zuriz.h"
#include "ZurizWnd.h"

namespace {

constexpr char kSource[] = "ZurizDlg";
constexpr char kMapError[] = "MapErr";
constexpr char kFetchingMap[] = "下载地图中，请稍候...";
// Record lines of the map file's failures, of a seat state's map mismatch and of a seat
// snapshot that does not read.
enum : int {
    kLineMapRefused = 931,
    kLineMapSize = 937,
    kLineMapOpen = 953,
    kLineMapWrite = 963,
    kLineSnapshot = 2093,
    kLineSeatMapMismatch = 2107,
};
constexpr int kFatalMapText = 57788;
constexpr int kItemNameBase = 57670;

// Sound events of the handlers.
enum : int {
    kSoundEatNormal = 4,
    kSoundEatWater = 5,
    kSoundPropEmpty = 7,
    kSoundGetProp = 8,
    kSoundPropReverse = 10,
    kSoundLost = 11,
    kSoundSpeedUp = 16,
    kSoundSpeedDown = 17,
    kSoundHeadFire = 22,
    kSoundInvincibility = 24,
    kSoundFlash = 25,
    kSoundGameReady = 26,
    kSoundWin = 27,
};

// The body of a message whose length the dispatcher has checked, copied out whole.
template <class Body>
Body BodyOf(const MsgHeader* message)
{
    Body body{};
    const BYTE* bytes = reinterpret_cast<const BYTE*>(message) + MsgHeaderSize(message->id);
    std::memcpy(&body, bytes, std::min<size_t>(sizeof body, message->length));
    return body;
}

const BYTE* BodyBytes(const MsgHeader* message)
{
    return reinterpret_cast<const BYTE*>(message) + MsgHeaderSize(message->id);
}

bool IsThrowableItem(int item) { return item >= PROP_ADD1 && item <= PROP_HEADFIRE; }

// The sound an item's hit plays on the big board; 0 for none.
int HitSound(int item)
{
    switch (item) {
    case PROP_EMPTY: return kSoundPropEmpty;
    case PROP_INVINCIBILITY: return kSoundInvincibility;
    case PROP_REVERSE: return kSoundPropReverse;
    case PROP_SPEEDUP: return kSoundSpeedUp;
    case PROP_SPEEDDOWN: return kSoundSpeedDown;
    case PROP_FLASH: return kSoundFlash;
    case PROP_HEADFIRE: return kSoundHeadFire;
    default: return 0;
    }
}

[[noreturn]] void MapFailure(int line)
{
    WriteErrorLog(kMapError, kSource, line, "");
    theApp.FatalMessage(kFatalMapText, nullptr);
    std::abort();  // FatalMessage ends the program
}

}  // namespace

// --- Dispatch --------------------------------------------------------------------------------

LRESULT CZurizDlg::OnPeerMsg(WPARAM wParam, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const MsgHeader*>(lParam);
    const DWORD id = DWORD(wParam);
    if (!message || message->length < MinGameBodyLength(id))
        return 0;
    switch (id) {
    case GM_HEAD_POS: OnPeerHead(message); break;
    case GM_LENGTH_DELTA: OnPeerLength(message); break;
    case GM_ITEM_TAKEN: OnItemTaken(message); break;
    case GM_SPEED: OnPeerSpeed(message); break;
    case GM_READY: OnPeerReady(message); break;
    case GM_ZURIZ_DEAD: OnPeerDead(message); break;
    case GM_BEAN_PLACED: OnPeerBeanPlaced(message); break;
    case GM_BEAN_EATEN: OnBeanEaten(message); break;
    case GM_FLAGS: OnPeerFlags(message); break;
    case GM_BALK_STATE: OnPeerBalk(message); break;
    default: break;
    }
    return 0;
}

LRESULT CZurizDlg::OnServerMsg(WPARAM wParam, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const MsgHeader*>(lParam);
    const DWORD id = DWORD(wParam) & ~kServerForm;
    if (!message || !(message->id & kServerForm))
        return 0;
    // The server's refusal of the map ends the program whatever body it carries: dropping a
    // short one would leave the user waiting for a map that never comes.
    const bool mapRefused = (id == GM_MAP_INFO || id == GM_MAP_DATA) && message->extra == 0;
    if (!mapRefused && message->length < MinGameBodyLength(id | kServerForm))
        return 0;
    switch (id) {
    case GM_USE_ITEM: OnServerUseItem(message); break;
    case GM_READY: OnRoundStart(); break;
    case GM_ZURIZ_DEAD: OnAllStop(); break;
    case GM_TEAM: OnTeamReply(message); break;
    case GM_MAP_INFO: OnMapInfo(message); break;
    case GM_MAP_DATA: OnMapData(message); break;
    case GM_GAME_OVER: OnGameOver(message); break;
    case GM_SEAT_STATE: OnSeatState(message); break;
    case GM_SETTINGS: OnGameSettings(message); break;
    case GM_SALVAGE: OnSalvageReply(message); break;
    case GM_SET_BURNING: OnSetBurning(message); break;
    case GM_SEAT_NOTICE: OnSeatNotice(message); break;
    case GM_TEXT_NOTICE: OnTextNotice(message); break;
    case GM_SCORE_LIST: OnScoreList(message); break;
    default: break;
    }
    return 0;
}

void CZurizDlg::SendSeatStateRequest()
{
    m_mode = 0;
    GameMsg<GmSeatRequest> message = {{GM_SEAT_STATE, sizeof(GmSeatRequest)}, {theApp.m_mySeat, {}}};
    SendGameMsg(reinterpret_cast<MsgHeader*>(&message));
}

// --- Seat messages ---------------------------------------------------------------------------

CZurizWnd* CZurizDlg::PeerView(BYTE seat) const
{
    // The user's own seat number is his own news; a seat byte past the table names nobody.
    if (seat == theApp.m_mySeat)
        return nullptr;
    return SeatView(seat);
}

CZurizWnd* CZurizDlg::PeerViewWithMap(BYTE seat) const
{
    CZurizWnd* view = PeerView(seat);
    return view && view->IsMapPlaced() ? view : nullptr;
}

void CZurizDlg::OnPeerHead(const MsgHeader* message)
{
    const auto body = BodyOf<GmHeadPos>(message);
    if (CZurizWnd* view = PeerViewWithMap(body.seat))
        view->SyncTo(body.x, body.y, body.direction);
}

void CZurizDlg::OnPeerLength(const MsgHeader* message)
{
    const auto body = BodyOf<GmLengthDelta>(message);
    CZurizWnd* view = PeerViewWithMap(body.seat);
    if (!view)
        return;
    view->Grow(body.change, 0);
    view->Trim();
}

void CZurizDlg::OnPeerSpeed(const MsgHeader* message)
{
    const auto body = BodyOf<GmSpeed>(message);
    if (CZurizWnd* view = PeerViewWithMap(body.seat))
        view->SetSpeed(body.speed);
}

void CZurizDlg::OnPeerFlags(const MsgHeader* message)
{
    const auto body = BodyOf<GmFlags>(message);
    if (CZurizWnd* view = PeerViewWithMap(body.seat))
        view->SetFlags(body.flags);
}

void CZurizDlg::OnPeerBeanPlaced(const MsgHeader* message)
{
    const auto body = BodyOf<GmBeanPlaced>(message);
    if (CZurizWnd* view = PeerView(body.seat))
        view->SetCellItem(body.x, body.y, body.item);
}

void CZurizDlg::OnPeerBalk(const MsgHeader* message)
{
    const auto body = BodyOf<GmBalkState>(message);
    if (CZurizWnd* view = PeerView(body.seat))
        view->SetBalkState(int(body.number), int(body.state));
}

void CZurizDlg::OnPeerReady(const MsgHeader* message)
{
    const auto body = BodyOf<GmReady>(message);
    CZurizWnd* view = PeerView(body.seat);
    if (!view)
        return;
    PlaySoundEvent(kSoundGameReady, FALSE);
    view->ClearBalks();
    view->SetReady();
    view->DrawPanel();
}

void CZurizDlg::OnItemTaken(const MsgHeader* message)
{
    const auto body = BodyOf<GmItemTaken>(message);
    CZurizWnd* view = PeerViewWithMap(body.seat);
    if (!view)
        return;
    // Only a looker-on receives the big board's seat here: the seat he watches.
    if (body.seat == m_mySeat)
        PlaySoundEvent(kSoundGetProp, FALSE);
    // The cell is emptied first: a view other than the user's own does not step onto a cell
    // that holds something.
    if (body.item >= 16)
        view->BurnBalkAt(body.x, body.y);
    else
        view->SetCellItem(body.x, body.y, 0);
    view->SyncTo(body.x, body.y, DIR_KEEP);
}

void CZurizDlg::OnPeerDead(const MsgHeader* message)
{
    const auto body = BodyOf<GmZurizDead>(message);
    CZurizWnd* view = SeatView(body.seat);
    if (!view || !view->IsMapPlaced())
        return;
    if (body.seat != theApp.m_mySeat)
        view->SyncTo(body.x, body.y, body.direction);
    else
        SetButtonsEnabled({kSalvage}, FALSE);
    if (!view->IsStopped() && !view->IsResultKnown())
        view->Stop();
    Redraw();
}

void CZurizDlg::OnBeanEaten(const MsgHeader* message)
{
    const auto body = BodyOf<GmBeanEaten>(message);
    CZurizWnd* eater = PeerView(body.seat);
    if (!eater)
        return;
    // A board without its map (a looker-on that joined a running round and waits for the
    // seats' snapshots) has no head to move; the growth below still holds.
    if (eater->IsMapPlaced()) {
        eater->SetCellItem(body.x, body.y, 0);
        eater->SyncTo(body.x, body.y, DIR_KEEP);
    }
    if (theApp.IsWatching()) {
        if (body.seat == m_mySeat)
            PlaySoundEvent(body.kind == PROP_WATER ? kSoundEatWater : kSoundEatNormal, FALSE);
        return;
    }
    // Every normal bean eaten by another team makes the user's playing zuriz one longer.
    CZurizWnd* own = m_snakes[m_mySeat];
    if (!own || !own->IsPlaying() || body.kind != PROP_ADD1 || eater->GetTeam() == own->GetTeam())
        return;
    own->Grow(1, 0);
    own->Trim();
    GameMsg<GmLengthDelta> grow = {{GM_LENGTH_DELTA, sizeof(GmLengthDelta)}, {m_mySeat, 0, {}, 1}};
    SendGameMsg(reinterpret_cast<MsgHeader*>(&grow));
}

void CZurizDlg::OnPeerEffectEnd(const MsgHeader* message)
{
    if (!message || message->length < sizeof(GmEffectEnd))
        return;
    const auto body = BodyOf<GmEffectEnd>(message);
    if (CZurizWnd* view = PeerView(body.seat))
        view->OnEffectEnd(body.item);
}

// --- Server messages -------------------------------------------------------------------------

void CZurizDlg::OnAllStop()
{
    for (CZurizWnd* view : m_snakes)
        if (view && view->IsPlaying())
            view->Stop();
    Invalidate(FALSE);
}

void CZurizDlg::OnServerUseItem(const MsgHeader* message)
{
    if (message->extra != 1)
        return;
    const auto body = BodyOf<GmUseItem>(message);
    if (!IsSeat(body.thrower) || !IsSeat(body.target) || !IsThrowableItem(body.item))
        return;
    const CZurizWnd* target = SeatView(body.target);
    // The user's own throws flew when they were made.
    if (target && target->IsMapPlaced() && body.thrower != theApp.m_mySeat)
        LaunchFlight(body.item, body.thrower, body.target, DisplayPosOf(body.thrower), DisplayPosOf(body.target));
    CString line;
    line.Format(ResourceText(57789), LPCSTR(SeatName(body.thrower)), LPCSTR(SeatName(body.target)),
                LPCSTR(ResourceText(kItemNameBase + body.item)));
    ShowChatLine(line);
}

LRESULT CZurizDlg::OnPropArrived(WPARAM, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const MsgHeader*>(lParam);
    if (!message || message->length < sizeof(GmUseItem))
        return 0;
    const auto body = BodyOf<GmUseItem>(message);
    CZurizWnd* own = m_snakes[m_mySeat];
    if (body.target != m_mySeat || !own)
        return 0;
    own->ShowEffect(body.item, -1);
    if (theApp.IsWatching())
        return 0;
    if (const int sound = HitSound(body.item))
        PlaySoundEvent(sound, FALSE);
    if (body.item == PROP_FLASH)
        PlaySoundEvent(kSoundPropReverse, FALSE);
    if (body.item == PROP_EMPTY)
        m_propBar.Clear();
    EffectRecord record;
    record.kind = body.item;
    record.seconds = body.item == PROP_PERSISTADD5 ? 5 : 10;
    record.self = body.thrower == body.target;
    own->AddEffect(&record);
    return 0;
}

LRESULT CZurizDlg::OnSeatRect(WPARAM wParam, LPARAM lParam)
{
    auto* out = reinterpret_cast<RECT*>(lParam);
    CZurizWnd* view = SeatView(BYTE(wParam & 0xFF));
    if (!out || !view || !view->IsMapPlaced())
        return FALSE;
    int x = 0, y = 0, width = 0, height = 0;
    view->GetHeadPixel(&x, &y, &width, &height);
    RECT cell = {x, y, x + width, y + height};
    RECT place = {};
    view->GetViewRect(&place);
    ::OffsetRect(&cell, place.left, place.top);
    *out = cell;
    return TRUE;
}

void CZurizDlg::OnTeamReply(const MsgHeader* message)
{
    const auto body = BodyOf<GmTeam>(message);
    // An answer for a seat past the table is for nobody, not even as a box.
    CZurizWnd* view = SeatView(body.seat);
    if (!view)
        return;
    CString text;
    text.Format(ResourceText(57793), char(body.team));
    if (!message->extra) {
        MessageBox(text, ResourceText(57787), MB_OK);
        return;
    }
    view->SetTeam(body.team);
    view->DrawPanel();
    Invalidate(FALSE);
}

void CZurizDlg::OnMapInfo(const MsgHeader* message)
{
    if (!message->extra) {
        theApp.FatalMessage(kFatalMapText, nullptr);
        return;
    }
    const BYTE* body = BodyBytes(message);
    const auto info = BodyOf<GmMapInfo>(message);
    for (CZurizWnd* view : m_snakes)
        if (view && view->GetState() != ZS_EMPTY)
            view->SetBeanSequence(body + offsetof(GmMapInfo, beans));
    m_propBar.Clear();
    ClearFlyingEffects();
    m_mapNumber = info.mapNumber;
    m_mapChecksum = info.checksum;
    m_mode = info.mode;
    if (!MapFileMatches()) {
        if (!theApp.m_startupWindow) {
            theApp.m_startupWindow = new CStatusDlg();
            theApp.m_startupWindow->ShowText(kFetchingMap, FALSE);
            theApp.m_startupWindow->SetTopMost();
        }
        GameMsg<GmMapDataRequest> request = {{GM_MAP_DATA, sizeof(GmMapDataRequest)},
                                             {theApp.m_mySeat, 0, WORD(m_mapNumber)}};
        SendGameMsg(reinterpret_cast<MsgHeader*>(&request));
        return;
    }
    if (m_mode) {
        SetButtonsEnabled({kGroupA, kGroupB, kGroupF, kSalvage, kGameStart}, FALSE);
        Redraw();
        SendSeatStateRequest();
        theApp.SetRoundOver(0);
        return;
    }
    if (theApp.IsWatching())
        return;
    SetButtonsEnabled({kGroupA, kGroupB, kGroupF}, TRUE);
    SetButtonsEnabled({kSalvage}, FALSE);
    m_buttons[kGameStart].SetEnabled(TRUE);
    m_buttons[kGameStart].SetVisible(TRUE, &m_backBuffer);
    Redraw();
}

void CZurizDlg::OnMapData(const MsgHeader* message)
{
    if (!message->extra)
        MapFailure(kLineMapRefused);
    const auto head = BodyOf<GmMapDataHead>(message);
    // The file must be in the message whole, as its head declares it.
    if (head.dataSize != head.fileSize || message->length - sizeof head < head.dataSize)
        MapFailure(kLineMapSize);
    CString folder;
    folder.Format("%s\\Map", theApp.m_programFolder);
    if (!IsDirectory(folder) && !CreateDirectoryChain(folder))
        MapFailure(kLineMapOpen);
    // Written whole beside the map, then put in its place: a failure keeps the old file.
    if (!WriteFileReplacing(MapFilePath(head.mapNumber), BodyBytes(message) + sizeof head, head.dataSize))
        MapFailure(kLineMapWrite);
    if (theApp.m_startupWindow) {
        theApp.m_startupWindow->DestroyWindow();
        delete theApp.m_startupWindow;
        theApp.m_startupWindow = nullptr;
    }
    if (m_mode) {
        SetButtonsEnabled({kGroupA, kGroupB, kGroupF, kSalvage, kGameStart}, FALSE);
        Invalidate(FALSE);
        SendSeatStateRequest();
        return;
    }
    if (theApp.IsWatching()) {
        SendSeatStateRequest();
        return;
    }
    SetButtonsEnabled({kGroupA, kGroupB, kGroupF}, TRUE);
    m_buttons[kGameStart].SetEnabled(TRUE);
    m_buttons[kGameStart].SetVisible(TRUE, &m_backBuffer);
}

void CZurizDlg::OnSeatState(const MsgHeader* message)
{
    const auto head = BodyOf<GmSeatStateHead>(message);
    CZurizWnd* view = SeatView(head.seat);
    if (!view)
        return;
    if (head.subState < 4) {
        if (head.subState == 2) {
            PlaySoundEvent(kSoundGameReady, FALSE);
            view->SetReady();
        }
        return;
    }
    if (head.seat == m_mySeat)
        m_propBar.Clear();
    const size_t snapshotLength = message->length - sizeof head;
    if (snapshotLength) {
        if (!view->ReadSnapshot(BodyBytes(message) + sizeof head, snapshotLength)) {
            WriteErrorLog("DG_ERROR", kSource, kLineSnapshot, "");
            return;
        }
        view->SetFlags(head.flags);
        view->Grow(head.lengthChange, 0);
        view->BuildBalkAnimations();
    } else if (!MapFileMatches()) {
        const CString text = ResourceText(57792);
        WriteErrorLog(text, kSource, kLineSeatMapMismatch, "");
        AfxMessageBox(text);
        return;
    } else {
        view->LoadMap(MapFilePath(m_mapNumber));
    }
    if (head.subState == 4) {
        view->Go();
    } else if (head.subState == 6) {
        theApp.SetRoundOver(1);
        view->Stop();
        view->SetResult(head.rank, head.score, FALSE);
        if (head.seat == m_mySeat) {
            const bool won = head.score > 0;
            PlaySoundEvent(won ? kSoundWin : kSoundLost, FALSE);
            theApp.NotifyResult(won ? 2 : 3);
            if (!theApp.IsWatching())
                SetButtonsEnabled({kGroupA, kGroupB, kGroupF, kGameStart}, TRUE);
        }
    } else {
        view->Die();
    }
}

void CZurizDlg::OnGameSettings(const MsgHeader* message)
{
    const auto settings = BodyOf<GmSettings>(message);
    CZurizWnd::SetKindNames(settings.kindNames, sizeof settings.kindNames);
    for (int seat = 0; seat < kSeatCount; ++seat) {
        CZurizWnd* view = m_snakes[seat];
        if (!view)
            continue;
        view->SetKind(settings.kind[seat]);
        view->SetResult(-1, settings.points[seat], TRUE);
    }
    if (settings.salvageAllowed <= 0)
        SetButtonsEnabled({kSalvage}, FALSE);
    // The frame loop divides by the period: a value that would make it 0 keeps the one in use.
    if (settings.doubleTickPeriodMs >= 2)
        m_tickPeriod = settings.doubleTickPeriodMs / 2;
    if (CZurizWnd* own = m_snakes[m_mySeat])
        own->SetTurnGrace(settings.turnGraceTicks);
    m_clock.m_limit = DWORD(std::max(0, settings.roundTimeLimitMs / 1000));
}

void CZurizDlg::OnSalvageReply(const MsgHeader* message)
{
    const auto body = BodyOf<GmSalvageAnswer>(message);
    if (!IsSeat(body.seat))
        return;
    if (body.seat == theApp.m_mySeat) {
        if (!message->extra) {
            SetButtonsEnabled({kSalvage}, FALSE);
            return;
        }
        SetButtonsEnabled({kSalvage}, body.stillPossible != 0);
        if (CZurizWnd* own = m_snakes[m_mySeat])
            own->Salvage();
    }
    CString line;
    line.Format(ResourceText(57790), LPCSTR(SeatName(body.seat)), int(body.number));
    ShowChatLine(line);
    const int position = DisplayPosOf(body.seat);
    LaunchFlight(PROP_ADD1, body.seat, body.seat, position, position);
}

void CZurizDlg::OnSetBurning(const MsgHeader* message)
{
    const auto body = BodyOf<GmSeatNumber>(message);
    if (!IsSeat(body.seat))
        return;
    CString line;
    line.Format(ResourceText(57797), LPCSTR(SeatName(body.seat)), int(body.number));
    ShowChatLine(line);
    CZurizWnd* own = m_snakes[m_mySeat];
    if (body.seat != theApp.m_mySeat || !own)
        return;
    const WORD flags = WORD(own->GetFlags() | ZF_BURNING);
    own->SetFlags(flags);
    GameMsg<GmFlags> report = {{GM_FLAGS, sizeof(GmFlags)}, {body.seat, 0, flags}};
    SendGameMsg(reinterpret_cast<MsgHeader*>(&report));
}

void CZurizDlg::OnSeatNotice(const MsgHeader* message)
{
    const auto body = BodyOf<GmSeatNumber>(message);
    if (!IsSeat(body.seat))
        return;
    CString line;
    if (body.number)
        line.Format(ResourceText(57809), LPCSTR(SeatName(body.seat)), int(body.number));
    else
        line.Format(ResourceText(57816), LPCSTR(SeatName(body.seat)));
    ShowChatLine(line);
}

void CZurizDlg::OnTextNotice(const MsgHeader* message)
{
    const auto body = BodyOf<GmTextNotice>(message);
    CString line;
    if (body.selector)
        line = ResourceText(57812);
    else
        line.Format(ResourceText(57811), int(body.number));
    ShowChatLine(line);
}

void CZurizDlg::OnScoreList(const MsgHeader* message)
{
    const auto body = BodyOf<GmScoreList>(message);
    CString text = ResourceText(57815);
    for (BYTE seat = 0; seat < kSeatCount; ++seat) {
        if (!body.value[seat])
            continue;
        CString line;
        line.Format(ResourceText(57817), int(body.value[seat]), LPCSTR(SeatName(seat)));
        text += "\n";
        text += line;
    }
    ShowChatLine(text);
}
