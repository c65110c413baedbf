// CZurizWnd's movement machinery, obstacles, growth and kind names. Its drawing and skin are
// in ZurizWndDraw.cpp.
#include "ZurizWnd.h"

#include "FrameList.h"
#include "GameLog.h"
#include "GameMessages.h"
#include "TextUtils.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

const int kDx[4] = {0, -1, 0, 1};
const int kDy[4] = {-1, 0, 1, 0};

constexpr int kVanishingKept = 10;  // vanishing nodes kept behind the tail before steps reuse them
constexpr int kCellPhase = 27;

bool IsDirection(int d) { return d >= DIR_UP && d <= DIR_RIGHT; }

void FreeCursor(CFrameCursor* cursor) { delete cursor; }

BalkAnimation NewCursor(const CFrameList* list)
{
    if (!list)
        return BalkAnimation(nullptr, FrameCursorDeleter{FreeCursor});
    CFrameCursor* cursor = new (std::nothrow) CFrameCursor;
    if (cursor)
        cursor->Attach(list);
    return BalkAnimation(cursor, FrameCursorDeleter{FreeCursor});
}

}  // namespace

// The default kind name "小青蛇" in entry 0.
char CZurizWnd::kindNames[kKindNameCount][kKindNameSize] = {"\xD0\xA1\xC7\xE0\xC9\xDF"};
int CZurizWnd::kindNameCount = 1;

CZurizWnd::CZurizWnd() { lstrcpynA(kindNames[0], "\xD0\xA1\xC7\xE0\xC9\xDF", kKindNameSize); }

CZurizWnd::~CZurizWnd() = default;

// --- The model's operations --------------------------------------------------------------

void CZurizWnd::SetResult(int newResult, int newScore, BOOL add)
{
    CKOZuriz::SetResult(newResult, newScore, add);
    DrawPanel();
    BuildNameBitmap();
}

bool CZurizWnd::SetBalkState(int number, int newState)
{
    if (!CKOZuriz::SetBalkState(number, newState))
        return false;
    for (auto& balk : balks)
        if (balk->number == number)
            RestartBalk(*balk, balk->kind == BALK_FIRE);
    return true;
}

bool CZurizWnd::LoadMap(const char* path)
{
    if (!CKOZuriz::LoadMap(path))
        return false;
    flags = 0;
    speed = 1;
    gateCounter = 0;
    vanishingCount = 0;
    phase = 9;
    BuildBalkAnimations();
    return true;
}

bool CZurizWnd::Trim()
{
    if (!head)
        return false;
    while (pending < 0 && tail != head) {
        tail->kind = SEG_VANISHING;
        ++pending;
        ++vanishingCount;
        tail = tail->prev;
    }
    return true;
}

bool CZurizWnd::Grow(int delta, int reserved)
{
    if (delta < 0 && IsLocal())
        PlaySound(SND_SUB_LEN_1);
    return CKOZuriz::Grow(delta, reserved);
}

bool CZurizWnd::SyncTo(int x, int y, int direction)
{
    if (!head) {
        LogError(nullptr);
        return false;
    }
    if (direction == DIR_KEEP)
        direction = head->departure;
    else if (!IsDirection(direction) || (direction ^ 2) == head->departure) {
        LogError(nullptr);
        return false;
    }
    if (!IsInsideGrid(x, y) || !IsOnHeadLine(x, y)) {
        LogError(nullptr);
        return false;
    }
    int c = HeadOffsetTo(x, y);
    for (; c < 0; ++c) {
        if (!Step())
            return false;
        Trim();
    }
    for (; c > 0; --c) {
        if (!UndoStep()) {
            LogError(nullptr);
            return false;
        }
    }
    head->requested = head->departure = static_cast<BYTE>(direction);
    deadReckoning = 0;
    return true;
}

bool CZurizWnd::UndoStep()
{
    if (!head || head == tail || head->next == tail) {
        LogError(nullptr);
        return false;
    }
    ZurizSegment* old = head;
    head = old->next;
    head->prev = nullptr;
    old->kind = SEG_SPARE;
    old->next = nullptr;
    old->prev = last;
    last->next = old;
    last = old;
    if (tail->next && tail->next->kind == SEG_VANISHING) {
        tail = tail->next;
        tail->kind = SEG_BODY;
        return true;
    }
    ++pending;
    Trim();
    return true;
}

bool CZurizWnd::OnGo()
{
    CKOZuriz::OnGo();
    DrawPanel();
    return true;
}

bool CZurizWnd::OnDie()
{
    CKOZuriz::OnDie();
    DrawPanel();
    blink = 1;
    return true;
}

bool CZurizWnd::SetSpeed(int newSpeed)
{
    speed = newSpeed == 0 || newSpeed == 3 ? newSpeed : 1;
    return true;
}

// --- The view's own operations -------------------------------------------------------------

void CZurizWnd::SetTurnGrace(int) {}
void CZurizWnd::DrawScore() {}
void CZurizWnd::OnEffectEnd(int) {}
void CZurizWnd::ShowEffect(int, int) {}
void CZurizWnd::DrawEffectEnd() {}
void CZurizWnd::DrawEffects() {}
bool CZurizWnd::SetFieldOrigin(int, int, int, int) { return false; }
void CZurizWnd::DrawBoard() {}
void CZurizWnd::DrawBody() {}

void CZurizWnd::UpdateBalks()
{
    if (state == ZS_READY || state < ZS_MAP_PLACED)
        return;
    bool own = IsOwnZuriz() && IsPlaying();
    for (auto& balk : balks) {
        if (own) {
            RunBalkTimer(*balk);
            BalkContact(*balk);
        }
        DrawBalk(*balk);
    }
}

void CZurizWnd::OnSecond(int) {}

void CZurizWnd::OnFrame(int) {}

void CZurizWnd::GetCellRect(int x, int y, RECT* rect)
{
    rect->left = originX + x * cellWidth;
    rect->top = originY + y * cellHeight;
    rect->right = rect->left + cellWidth;
    rect->bottom = rect->top + cellHeight;
}

void CZurizWnd::SendHead() {}
void CZurizWnd::SendDeath() {}
void CZurizWnd::QueueTurn(int, int) {}
bool CZurizWnd::IsLocal() { return false; }

// --- Movement ----------------------------------------------------------------------------

bool CZurizWnd::NextCell(int* x, int* y, int direction)
{
    if (!IsDirection(direction))
        return false;
    *x += kDx[direction];
    *y += kDy[direction];
    return true;
}

bool CZurizWnd::IsOwnZuriz() { return IsLocal() && !(owner && owner->IsLookerOn()); }

bool CZurizWnd::SpeedGate()
{
    if (gateCounter >= speed) {
        gateCounter = 0;
        return true;
    }
    ++gateCounter;
    return false;
}

bool CZurizWnd::Step()
{
    if (!head) {
        LogError(nullptr);
        return false;
    }
    int x = head->x, y = head->y;
    if (!NextCell(&x, &y, head->departure)) {
        LogError(nullptr);
        return false;
    }
    if (!IsOwnZuriz() && (!IsInsideGrid(x, y) || GetCellType(x, y) != 0 || GetCellItem(x, y) != 0))
        return false;
    ZurizSegment* node = nullptr;
    if (last != tail) {
        if (vanishingCount >= kVanishingKept) {
            node = last;
            if (node->kind == SEG_VANISHING)
                --vanishingCount;
            else if (node->kind != SEG_SPARE)
                LogError(nullptr);
        } else if (last->kind == SEG_SPARE) {
            node = last;
        }
    }
    if (node) {
        last = node->prev;
        last->next = nullptr;
    } else {
        node = new (std::nothrow) ZurizSegment{};
        if (!node) {
            LogError(nullptr);
            return false;
        }
    }
    PushHead(node, x, y);
    Trim();
    return true;
}

void CZurizWnd::GetHeadCell(int* x, int* y)
{
    if (!head)
        return;
    *x = head->x;
    *y = head->y;
}

void CZurizWnd::MoveBack(int* x, int* y, int direction)
{
    if (IsDirection(direction))
        NextCell(x, y, direction ^ 2);
}

void CZurizWnd::LogError(const char* text)
{
    char description[kErrorLogRecordSize];
    snprintf(description, sizeof description, "%s : %s", name, text ? text : "DG_ERROR");
    WriteErrorLog(description, kLogSource, kLogLine, "VC.Net?");
}

void CZurizWnd::SetNames(const char* newName, const char* newNickname)
{
    CopyWholeCharacters(name, sizeof name, newName ? newName : "");
    CopyWholeCharacters(nickname, sizeof nickname, newNickname ? newNickname : "");
}

// --- Obstacles -----------------------------------------------------------------------------

void CZurizWnd::RestartBalk(BalkRecord& balk, bool all)
{
    for (int i = 0; i < (all ? kBalkAnimationCount : 1); ++i)
        if (balk.animations[i])
            balk.animations[i]->Reset();
}

void CZurizWnd::BuildBalkAnimations()
{
    for (auto& balk : balks) {
        if (balk->kind == BALK_FIRE) {
            balk->animations[0] = NewCursor(balkAnimations.fireCentre);
            for (int i = 0; i < 4; ++i) balk->animations[i + 1] = NewCursor(balkAnimations.flames[i]);
        } else if (balk->kind == BALK_DOOR || balk->kind == BALK_DOOR_ALWAYS) {
            balk->animations[0] = NewCursor(balkAnimations.doors[balk->orientation == 0 ? 0 : 1]);
        }
    }
}

void CZurizWnd::RunBalkTimer(BalkRecord& balk)
{
    if (state < ZS_MAP_PLACED)
        return;
    if (!IsPlaying()) {
        balk.state = BALK_WAITING;
        return;
    }
    bool fire = balk.kind == BALK_FIRE;
    switch (balk.state) {
    case BALK_IDLE:
        balk.state = BALK_WAITING;
        balk.countdown = BalkWaitMs(balk);
        RestartBalk(balk, fire);
        if (balk.kind == BALK_DOOR_ALWAYS)
            PlaySound(SND_BALK_DOOR);
        break;
    case BALK_WAITING:
        balk.countdown -= frameTime;
        if (balk.countdown > 0)
            break;
        SendBalk(balk, BALK_ACTIVE);
        balk.state = BALK_ACTIVE;
        balk.activeTime = 0;
        if (fire)
            PlaySound(SND_BALK_FIRE);
        else if (balk.kind != BALK_DOOR_ALWAYS)
            PlaySound(SND_BALK_DOOR);
        RestartBalk(balk, fire);
        break;
    default:
        balk.activeTime += frameTime;
        if (balk.activeTime > 1000) {
            balk.state = BALK_IDLE;
            SendBalk(balk, BALK_IDLE);
        }
        break;
    }
}

void CZurizWnd::BalkContact(BalkRecord& balk)
{
    if (!IsPlaying() || !head || head == tail)
        return;
    int hx = head->x, hy = head->y;
    const ZurizSegment* first;
    const ZurizSegment* end;  // last node of the range
    if (phase / 9 >= 2) {
        NextCell(&hx, &hy, head->departure);
        first = head;
        end = tail->prev;
    } else {
        first = head->next;
        end = tail;
    }
    bool acts = balk.state == BALK_ACTIVE || (balk.kind == BALK_DOOR_ALWAYS && balk.state == BALK_WAITING);
    if (!acts)
        return;
    bool invincible = (flags & ZF_INVINCIBLE) != 0;
    if (balk.kind == BALK_FIRE) {
        const int cx[4] = {balk.x, balk.x, balk.x + 1, balk.x - 1};
        const int cy[4] = {balk.y - 1, balk.y + 1, balk.y, balk.y};
        auto onFire = [&](int x, int y) {
            for (int i = 0; i < 4; ++i)
                if (x == cx[i] && y == cy[i])
                    return true;
            return false;
        };
        if (onFire(hx, hy)) {
            Die();
            return;
        }
        if (invincible || (flags & ZF_BURNING))
            return;
        for (const ZurizSegment* node = first;; node = node->next) {
            if (onFire(node->x, node->y)) {
                flags |= ZF_BURNING;
                PlaySound(SND_BODY_BURNING);
                PlaySound(SND_FIRE_BODY, TRUE);
                SendFlags();
                return;
            }
            if (node == end)
                return;
        }
    }
    int dx = balk.orientation == 0 ? balk.x + 1 : balk.x;
    int dy = balk.orientation == 0 ? balk.y : balk.y + 1;
    if (hx == dx && hy == dy) {
        Die();
        return;
    }
    if (invincible)
        return;
    int cut = 0;
    for (const ZurizSegment* node = first;; node = node->next) {
        if (cut == 0 && node->x == dx && node->y == dy)
            PlaySound(SND_DOOR_BODY);
        if (cut > 0 || (node->x == dx && node->y == dy))
            ++cut;
        if (node == end)
            break;
    }
    if (cut == 0)
        return;
    Grow(-cut, 0);
    Trim();
    SendLength(-cut, balk.kind);
    if (GetLength() < 2)
        Die();
}

// --- Growth ------------------------------------------------------------------------------

void CZurizWnd::BurningGrowth()
{
    if (!IsOwnZuriz() || !(flags & ZF_BURNING))
        return;
    Grow(1, 0);
    Trim();
    SendLength(1, 0);
}

void CZurizWnd::Salvage()
{
    int length = GetLength();
    if (length <= initialLength)
        return;
    int d = (initialLength - length) / 2;
    SendLength(d, 0);
    Grow(d, 0);
    Trim();
}

// --- Sends and sounds ----------------------------------------------------------------------

void CZurizWnd::SendLength(int change, BYTE balkKind)
{
    GmLengthDelta body{};
    body.seat = seat;
    body.balkKind = balkKind;
    body.change = change;
    SendBody(GM_LENGTH_DELTA, body);
}

void CZurizWnd::SendBalk(const BalkRecord& balk, int newState)
{
    GmBalkState body{};
    body.seat = seat;
    body.number = balk.number;
    body.state = static_cast<uint32_t>(newState);
    SendBody(GM_BALK_STATE, body);
}

void CZurizWnd::SendFlags()
{
    GmFlags body{};
    body.seat = seat;
    body.flags = flags;
    SendBody(GM_FLAGS, body);
}

void CZurizWnd::PlaySound(int event, BOOL looped)
{
    if (owner)
        owner->PlaySoundEvent(event, looped);
}

// --- Kind names ----------------------------------------------------------------------------

void CZurizWnd::SetKindNames(const char* text, size_t size)
{
    if (!text)
        return;
    size_t length = strnlen(text, size);
    int count = 0;
    for (size_t start = 0; start <= length && count < kKindNameCount;) {
        size_t end = start;
        while (end < length && text[end] != ',') ++end;
        char token[kKindNameSize * 2 + 1] = {};
        size_t n = end - start < sizeof token - 1 ? end - start : sizeof token - 1;
        memcpy(token, text + start, n);
        CopyWholeCharacters(kindNames[count++], kKindNameSize, token);
        start = end + 1;
    }
    kindNameCount = count;
}

const char* CZurizWnd::KindNameAt(int kind)
{
    return kind >= 0 && kind < kindNameCount ? kindNames[kind] : kindNames[0];
}

const char* CZurizWnd::KindName() const { return KindNameAt(zurizKind); }
