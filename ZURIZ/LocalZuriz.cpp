// CLocalZuriz's movement, look-ahead, item effects, bean placing and reports. Its drawing
// rests on the view's canvases.
#include "LocalZuriz.h"

#include <cstdio>
#include <cstring>

namespace {

// Pixels a head glides per move. Phase runs 9, 18, 27 and the next move steps to a new cell, so
// phase / kPhaseStep tells how far the crossing has come.
constexpr int kPhaseStep = 9;
constexpr int kItemIdLast = PROP_FIRE;
constexpr int kDeathNotice = 3;  // own-status animation of a lost zuriz

// Keys relative to the heading: the left key turns counter-clockwise, any other clockwise.
int RelativeTurn(int current, int key) { return key == DIR_LEFT ? (current + 1) % 4 : (current + 3) % 4; }

}  // namespace

CLocalZuriz::CLocalZuriz() = default;

CLocalZuriz::~CLocalZuriz() = default;

// --- Round operations ----------------------------------------------------------------------

bool CLocalZuriz::ReadSnapshot(const BYTE* data, size_t length)
{
    if (!CKOZuriz::ReadSnapshot(data, length))
        return false;
    BuildBalkAnimations();
    return true;
}

bool CLocalZuriz::LoadMap(const char* path)
{
    // The report state is cleared before the map is read, so it is reset even when loading fails;
    // the turn queue and the hold are reset after a successful load.
    movesSinceReport = 0;
    takenItem = 0;
    beanOnBoard = 0;
    endedEffect = 0;
    beanMissLogged = false;
    effects.Reset();
    if (!CZurizWnd::LoadMap(path))
        return false;
    memset(turnQueue, kNoTurn, sizeof turnQueue);
    holdCount = 0;
    turnTaken = 0;
    return true;
}

bool CLocalZuriz::SyncTo(int x, int y, int direction)
{
    // The comparison needs the heading from before the sync, so it comes ahead of the base class
    // call. DIR_KEEP brings no new heading and makes no sound.
    if (head && direction != DIR_KEEP && direction != head->departure)
        PlaySound(SND_ZURIZ_BEND);
    return CZurizWnd::SyncTo(x, y, direction);
}

bool CLocalZuriz::OnDie()
{
    CZurizWnd::OnDie();
    // A looker-on's view does not report the death; a zuriz without an owner still does.
    if (!(owner && owner->IsLookerOn()))
        SendDeath();
    PlaySound(SND_LOST_2);
    Trim();
    // PlanBody returns nothing while blink is 0, so a zuriz lost in the dark half of a flash would
    // otherwise stay hidden.
    blink = 1;
    return true;
}

bool CLocalZuriz::SetFlags(WORD newFlags)
{
    CKOZuriz::SetFlags(newFlags);
    if (flags & ZF_INVINCIBLE)
        ShowEffect(PROP_INVINCIBILITY, -1);
    else if (flags & ZF_REVERSE)
        ShowEffect(PROP_REVERSE, -1);
    return true;
}

void CLocalZuriz::SetTurnGrace(int ticks) { turnGrace = ticks; }

bool CLocalZuriz::SetFieldOrigin(int x, int y, int, int) { return PlaceBoard(x, y, kCellSize); }

// --- Turns and movement --------------------------------------------------------------------

void CLocalZuriz::QueueTurn(int direction, int leftRight)
{
    // With left-right keys, up and down have no meaning and are dropped before the mode is stored.
    if (leftRight && (direction == DIR_UP || direction == DIR_DOWN))
        return;
    leftRightOnly = leftRight;
    if (!IsPlaying() || !head || direction < DIR_UP || direction > DIR_RIGHT)
        return;
    // Searching from the back finds the slot after the last queued key. When the queue is full the
    // new key is dropped and the older ones keep their order.
    int free = kTurnQueueSize;
    while (free > 0 && turnQueue[free - 1] == kNoTurn) --free;
    if (free < kTurnQueueSize)
        turnQueue[free] = static_cast<BYTE>(direction);
}

int CLocalZuriz::NextTurn(int current)
{
    // Keys that cannot be used now are skipped but stay queued. They go when a later key is taken,
    // or when a full queue holds no usable key at all.
    for (int i = 0; i < kTurnQueueSize; ++i) {
        int key = turnQueue[i];
        if (key == kNoTurn)
            return -1;
        int wanted = leftRightOnly ? RelativeTurn(current, key) : key;
        // Opposite directions differ by 2, so this skips a key that would turn the head straight
        // back.
        if ((wanted ^ 2) == current)
            continue;
        // Straight on is no turn, except while the head is held before an obstacle: there the key
        // counts as an answer and makes Move look again.
        if (wanted == current && holdCount == 0)
            continue;
        // The reversing effect swaps a turn for its opposite. Straight on is left alone, since
        // swapping it would send the head backwards.
        if (wanted != current && (flags & ZF_REVERSE))
            wanted ^= 2;
        // The taken key and the skipped ones before it leave together. With i = 1 two entries go,
        // the rest move up by two, and the last two slots become kNoTurn.
        memmove(turnQueue, turnQueue + i + 1, static_cast<size_t>(kTurnQueueSize - i - 1));
        memset(turnQueue + kTurnQueueSize - i - 1, kNoTurn, static_cast<size_t>(i + 1));
        return wanted;
    }
    memset(turnQueue, kNoTurn, sizeof turnQueue);
    return -1;
}

bool CLocalZuriz::IsBlocked(int x, int y)
{
    if (!IsInsideGrid(x, y))
        return true;
    if (GetCellType(x, y) == CELL_FREE)
        return false;
    // A burning head may enter an occupied cell, because LookAhead burns what stands there. The
    // edge of the grid above blocks it all the same.
    return !(flags & ZF_HEADFIRE);
}

bool CLocalZuriz::Move()
{
    if (!IsPlaying() || !SpeedGate() || !head)
        return false;
    bool took = false;
    // One turn is accepted per cell. A second quick key waits in the queue until a step or a
    // blocked look-ahead clears turnTaken.
    if (!turnTaken) {
        int t = NextTurn(head->departure);
        if (t != -1) {
            PlaySound(SND_ZURIZ_BEND);
            head->requested = static_cast<BYTE>(t);
            turnTaken = 1;
            took = true;
        }
    }
    bool stepped = false;
    if (phase / kPhaseStep == 3) {
        if (turnGrace > 0) {
            // A fresh look is taken at the first try or after a new key; on other held moves the
            // hold just grows.
            if (holdCount <= 0 || took) {
                int x = head->x, y = head->y;
                // The head is already gliding along departure, so the cell that matters is one
                // further: first along departure, then along the requested direction.
                NextCell(&x, &y, head->departure);
                NextCell(&x, &y, head->requested);
                if (IsBlocked(x, y)) {
                    // Clearing turnTaken lets the player choose another way out during the hold.
                    turnTaken = 0;
                    ++holdCount;
                } else {
                    holdCount = 0;
                }
            } else {
                ++holdCount;
            }
            // The grace is over. With turnGrace 3 a blocked head waits while holdCount is 1, 2 and
            // 3; the fourth move brings it to 0 and the step goes ahead.
            if (holdCount > turnGrace)
                holdCount = 0;
        }
        if (holdCount == 0) {
            phase = 0;
            // A turn raises the count to the report threshold, so after a successful step OnFrame
            // sends the head at once and not some cells later.
            if (head->departure != head->requested)
                movesSinceReport = 5;
            if (pending > 0)
                PlaySound(SND_ADD_LEN_1);
            else if (pending < 0)
                PlaySound(SND_SUB_LEN_1);
            stepped = Step();
            if (stepped)
                turnTaken = 0;
            else if (!networkDriven)
                LogError(nullptr);  // a watched seat's view stops before a bean or a wall
            ++movesSinceReport;
        }
    }
    // After a step this leaves phase at 9, the value at which OnFrame looks ahead. During a hold
    // the phase stays put, so the body stands still.
    if (holdCount <= 0)
        phase += kPhaseStep;
    return stepped;
}

bool CLocalZuriz::IsOnOwnBody(int x, int y)
{
    // With no head to compare, or a cell off the grid, the answer is the cautious one: a
    // collision.
    if (state == ZS_STOPPED || !head || !IsInsideGrid(x, y))
        return true;
    // The loop stops before the tail, so the tail's cell does not count as a hit.
    for (const ZurizSegment* node = head; node != tail; node = node->next)
        if (node->x == x && node->y == y)
            return true;
    return GetLength() < 2;
}

// --- The tick --------------------------------------------------------------------------------

void CLocalZuriz::UpdateBlink() { blink = (flags & ZF_FLASH) ? !blink : 1; }

// Right after a step: what the head is about to enter.
void CLocalZuriz::LookAhead()
{
    int x = head->x, y = head->y;
    NextCell(&x, &y, head->departure);
    int type = GetCellType(x, y);
    if (type != CELL_FREE) {
        // An obstacle kills unless the head burns; a burnt one ends the look-ahead here, without a
        // check of body or item.
        if (!(flags & ZF_HEADFIRE)) {
            Die();
            return;
        }
        BurnBalkAt(x, y);
        // The cell type goes into the high four bits, as in the cell byte: type 2 becomes 32.
        // Values from 16 up thus mean a burnt obstacle, and lower ones an item.
        takenItem = static_cast<BYTE>(type * 16);
        return;
    }
    if (IsOnOwnBody(x, y)) {
        Die();
        return;
    }
    BYTE item = PROP_NONE;
    if (!TakeItem(x, y, &item))
        return;
    SetCellItem(x, y, PROP_NONE);
    takenItem = item;
    PlaySound(item == PROP_ADD1 ? SND_EAT_NORMAL_BEAN : item == PROP_WATER ? SND_EAT_WATER_BEAN : SND_GET_PROP);
}

void CLocalZuriz::ReportTakenItem()
{
    // This runs after the step that follows LookAhead, so the head now stands on the cell where
    // the item was found.
    int x = head->x, y = head->y;
    // A real item frees the bean slot, and PlaceNextBean may fill it in the same frame. A burnt
    // obstacle leaves the slot as it is.
    if (takenItem < 16)
        beanOnBoard = 0;
    if (takenItem == PROP_ADD1) {
        SendBeanEaten(PROP_ADD1, x, y);
    } else if (takenItem == PROP_WATER) {
        // The fire goes out before the flags are sent, so the message already shows the zuriz
        // without it.
        PutOutFire();
        SendFlags();
        SendBeanEaten(PROP_WATER, x, y);
    } else {
        SendItemTaken(takenItem, x, y);
    }
    takenItem = 0;
}

void CLocalZuriz::OnFrame(int)
{
    if (!IsPlaying()) {
        blink = 1;
        return;
    }
    if (networkDriven) {
        // A watched seat is moved on by guesswork between reports. At five such steps it waits,
        // which limits how far the view can drift from the real position.
        if (deadReckoning >= 5)
            return;
        if (Move()) {
            ++deadReckoning;
            UpdateBlink();
        }
        return;
    }
    if (!head)
        return;
    if (phase / kPhaseStep == 1) {
        // The look ahead must come before Move, which raises the phase past this point. It may end
        // the round, hence the second IsPlaying check.
        LookAhead();
        if (!IsPlaying())
            return;
    }
    if (!Move())
        return;
    // The taken item is handled first because it clears beanOnBoard, which PlaceNextBean below
    // tests.
    if (takenItem)
        ReportTakenItem();
    // On a straight run the head is reported at every fifth step; a turn has already raised the
    // count and is reported at once.
    if (movesSinceReport >= 5) {
        movesSinceReport = 0;
        SendHead();
    }
    PlaceNextBean();
    UpdateBlink();
}

// --- Items and their effects -------------------------------------------------------------

void CLocalZuriz::PutOutFire()
{
    // The flag is tested first, so the sound is stopped just when there was a fire.
    if (flags & ZF_BURNING) {
        flags &= static_cast<WORD>(~ZF_BURNING);
        if (owner)
            owner->StopSoundEvent(SND_FIRE_BODY);
    }
}

bool CLocalZuriz::AddEffect(const EffectRecord* record)
{
    // The record comes from another seat's message: an id outside the item ids is refused.
    if (!record || record->kind <= PROP_NONE || record->kind > kItemIdLast) {
        LogError("AddEffect");
        return false;
    }
    int item = record->kind;
    // An invincible zuriz refuses other items, while a second invincibility is let through and
    // renews it.
    if (IsInvincible() && item != PROP_INVINCIBILITY)
        return false;
    int oldSpeed = speed;
    WORD oldFlags = flags;
    // Set to false for items that act at once or cancel out; true leaves a timed entry that
    // OnSecond counts down.
    bool add = true;
    int grow = 0;
    switch (item) {
    case PROP_SUB1: grow = -1; break;
    case PROP_ADD2: grow = 2; break;
    case PROP_ADD3: grow = 3; break;
    case PROP_SUB2: grow = -2; break;
    case PROP_WATER:
        PutOutFire();
        add = false;
        break;
    case PROP_EMPTY: add = false; break;
    case PROP_INVINCIBILITY:
        effects.Clear();
        // The fire must go out before flags is overwritten. Otherwise the burning bit would vanish
        // unseen and its sound would play on.
        PutOutFire();
        flags = ZF_INVINCIBLE;
        speed = 1;
        break;
    case PROP_REVERSE: flags |= ZF_REVERSE; break;
    case PROP_FLASH: flags |= ZF_FLASH; break;
    case PROP_HEADFIRE: flags |= ZF_HEADFIRE; break;
    case PROP_SPEEDUP:
        // Speed 1 is normal, 0 comes from the speed-up and 3 from the slow-down. An own speed-up
        // taken at 3 brings the zuriz back to 1 and leaves no entry; in other cases it replaces
        // the slow-down.
        if (record->self && speed == 3) {
            speed = 1;
            effects.RemoveKind(PROP_SPEEDUP);
            effects.RemoveKind(PROP_SPEEDDOWN);
            add = false;
        } else {
            effects.RemoveKind(PROP_SPEEDDOWN);
            speed = 0;
        }
        // The gate counts afresh, so a count begun at the old speed does not carry into the new
        // one.
        gateCounter = 0;
        break;
    case PROP_SPEEDDOWN:
        // Mirror of the speed-up: taken by the zuriz itself at speed 0 it restores 1, otherwise it
        // sets 3 and removes the speed-up.
        if (record->self && speed == 0) {
            speed = 1;
            effects.RemoveKind(PROP_SPEEDUP);
            effects.RemoveKind(PROP_SPEEDDOWN);
            add = false;
        } else {
            effects.RemoveKind(PROP_SPEEDUP);
            speed = 3;
        }
        gateCounter = 0;
        break;
    default: break;  // PERSISTADD5 grows by the second; other ids only take an entry
    }
    if (grow != 0) {
        Grow(grow, 0);
        Trim();
        SendLength(grow, 0);
        add = false;
    }
    if (add)
        effects.Add(*record);
    // Comparing with the values from before the switch sends one message per real change,
    // whichever case made it.
    if (speed != oldSpeed)
        SendSpeed();
    if (flags != oldFlags)
        SendFlags();
    return true;
}

void CLocalZuriz::OnSecond(int)
{
    if (networkDriven || !IsPlaying())
        return;
    int oldSpeed = speed;
    WORD oldFlags = flags;
    // Flags and speed are rebuilt each second from the entries that still run. Burning has no
    // entry here, so it is the one flag carried over.
    flags &= ZF_BURNING;
    speed = 1;
    // Entry 0 is kept for invincibility, and the loop below starts at 1. While it runs, its flag
    // replaces all others, burning included.
    EffectRecord* invincible = effects.Entry(0);
    if (invincible->seconds > 0) {
        flags = ZF_INVINCIBLE;
        if (--invincible->seconds == 0)
            OnEffectEnd(PROP_INVINCIBILITY);
    }
    int persist = 0;
    if (!IsInvincible()) {
        for (int i = 1; i < effects.Count(); ++i) {
            EffectRecord* e = effects.Entry(i);
            // Entries that have run out can remain in the list with 0 seconds and are passed over.
            if (e->seconds <= 0)
                continue;
            switch (e->kind) {
            case PROP_REVERSE: flags |= ZF_REVERSE; break;
            case PROP_SPEEDUP: speed = 0; break;
            case PROP_SPEEDDOWN: speed = 3; break;
            case PROP_FLASH: flags |= ZF_FLASH; break;
            case PROP_HEADFIRE: flags |= ZF_HEADFIRE; break;
            case PROP_PERSISTADD5: ++persist; break;
            default: break;
            }
            // The effect is applied before its second is taken off, so an entry at 1 still works
            // this time. A speed-up then keeps speed 0 until the next call resets it to 1.
            if (--e->seconds == 0)
                OnEffectEnd(e->kind);
        }
    }
    // Each running PERSISTADD5 adds one segment per second, so two of them grow the zuriz by 2,
    // sent as one length message.
    if (persist > 0) {
        Grow(persist, 0);
        Trim();
        SendLength(persist, 0);
    }
    if (speed != oldSpeed)
        SendSpeed();
    if (flags != oldFlags)
        SendFlags();
}

void CLocalZuriz::OnEffectEnd(int item)
{
    if (item == 0)
        return;
    if (item != endedEffect && !(owner && owner->IsLookerOn()))
        SendEffectEnd(item);
    // An end animation is still pending. It keeps its place until DrawEffectEnd sets endedEffect
    // to 0.
    if (endedEffect == PROP_INVINCIBILITY || endedEffect == PROP_REVERSE)
        return;
    endedEffect = item;
    // Index into the effect arrays: 0 for invincibility, 1 for reverse, the order LoadSkin fills
    // them in. Other items have no end animation and stay at -1.
    int animation = -1;
    if (item == PROP_INVINCIBILITY) {
        flags &= static_cast<WORD>(~ZF_INVINCIBLE);
        animation = 0;
    } else if (item == PROP_REVERSE) {
        flags &= static_cast<WORD>(~ZF_REVERSE);
        animation = 1;
    }
    if (animation >= 0) {
        // Image and mask are rewound together, so the animation starts at its first frame with the
        // two in step.
        endCursor[animation].Reset();
        endMaskCursor[animation].Reset();
    }
}

void CLocalZuriz::ShowEffect(int, int) {}

// --- Beans -------------------------------------------------------------------------------------

bool CLocalZuriz::PlaceNextBean()
{
    // One bean per zuriz lies on the board at a time; ReportTakenItem opens the slot again.
    if (beanOnBoard)
        return false;
    if (!CKOZuriz::PlaceNextBean()) {
        // OnFrame tries again after each step, so just the first miss in a row is logged, and a
        // success arms the log again.
        if (!beanMissLogged)
            LogError(nullptr);
        beanMissLogged = true;
        return false;
    }
    beanMissLogged = false;
    beanOnBoard = 1;
    // The head goes out before the bean, so receivers get the position first, and the count
    // restarts because this was a full report.
    if (movesSinceReport > 0) {
        SendHead();
        movesSinceReport = 0;
    }
    const BeanEntry& entry = GetBeanEntry(GetBeanIndex());
    SendBeanPlaced(entry.x, entry.y, GetCellItem(entry.x, entry.y));
    return true;
}

// --- Reports ---------------------------------------------------------------------------------

void CLocalZuriz::SendHead()
{
    if (!head)
        return;
    GmHeadPos body{};
    body.seat = seat;
    body.x = static_cast<uint8_t>(head->x);
    body.y = static_cast<uint8_t>(head->y);
    body.direction = head->departure;
    SendBody(GM_HEAD_POS, body);
}

void CLocalZuriz::SendDeath()
{
    // The owner hears of the loss even when there is no head left to report.
    if (owner)
        owner->NotifyResult(kDeathNotice);
    if (!head) {
        LogError(nullptr);
        return;
    }
    int x = head->x, y = head->y;
    // At phase 9 the head has just stepped, as when LookAhead ends the round, and its own cell is
    // reported. At any other phase it is well on its way, so the cell ahead is reported.
    if (phase != kPhaseStep)
        NextCell(&x, &y, head->departure);
    GmZurizDead body{};
    body.seat = seat;
    body.x = static_cast<uint8_t>(x);
    body.y = static_cast<uint8_t>(y);
    body.direction = head->departure;
    SendBody(GM_ZURIZ_DEAD, body);
}

void CLocalZuriz::SendSpeed()
{
    GmSpeed body{};
    body.seat = seat;
    body.speed = static_cast<uint8_t>(speed);
    SendBody(GM_SPEED, body);
}

void CLocalZuriz::SendEffectEnd(int item)
{
    GmEffectEnd body{};
    body.seat = seat;
    body.item = static_cast<uint8_t>(item);
    SendBody(GM_EFFECT_END, body);
}

void CLocalZuriz::SendBeanEaten(int kind, int x, int y)
{
    GmBeanEaten body{};
    body.kind = static_cast<uint8_t>(kind);
    body.x = static_cast<uint8_t>(x);
    body.y = static_cast<uint8_t>(y);
    body.seat = seat;
    SendBody(GM_BEAN_EATEN, body);
}

void CLocalZuriz::SendItemTaken(BYTE item, int x, int y)
{
    GmItemTaken body{};
    body.seat = seat;
    body.item = item;
    body.x = static_cast<uint8_t>(x);
    body.y = static_cast<uint8_t>(y);
    SendBody(GM_ITEM_TAKEN, body);
}

void CLocalZuriz::SendBeanPlaced(int x, int y, int item)
{
    GmBeanPlaced body{};
    body.x = static_cast<uint8_t>(x);
    body.y = static_cast<uint8_t>(y);
    body.item = static_cast<uint8_t>(item);
    body.seat = seat;
    SendBody(GM_BEAN_PLACED, body);
}

// --- Geometry and drawing ---------------------------------------------------------------------

int CLocalZuriz::GetMovingCellRect(int x, int y, int direction, RECT* rect)
{
    GetPhasedCellRect(x, y, direction, phase, rect);
    // The result is the number of whole phase steps: phase 18 gives 2.
    return phase / kPhaseStep;
}

void CLocalZuriz::GetNameRect(RECT* rect)
{
    SetRect(rect, originX, originY, originX + viewWidth, originY + kNameStripHeight);
}

// Lists the sprites of the whole body without drawing them, from tail to head, so DrawBody paints
// the head last and on top. A segment yields one sprite, or two when it lies across a bend.
std::vector<BodySprite> CLocalZuriz::PlanBody()
{
    std::vector<BodySprite> plan;
    if (state < ZS_MAP_PLACED || !head || blink == 0)
        return plan;
    std::vector<const ZurizSegment*> nodes;
    for (const ZurizSegment* n = head; n; n = n->next) {
        nodes.push_back(n);
        if (n == tail)
            break;
    }
    const int burning = (flags & ZF_BURNING) ? 1 : 0;
    // Phases 9, 18 and 27 become turn frames 0, 1 and 2; the clamp keeps phase 0 and larger values
    // inside that range.
    int frame = phase / kPhaseStep - 1;
    frame = frame < 0 ? 0 : frame > 2 ? 2 : frame;
    RECT board;
    SetRect(&board, originX, originY, originX + viewWidth, originY + viewHeight);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const ZurizSegment& n = **it;
        BodySprite s;
        s.part = PartOf(&n, head, tail);
        RECT cell;
        GetCellRect(n.x, n.y, &cell);
        auto straight = [&](const RECT& clip, bool glide) {
            s.turn = false;
            // Four directions in the normal look come first, then the same four burning: direction
            // 3 on fire is index 7.
            s.index = n.departure + 4 * burning;
            GetPhasedCellRect(n.x, n.y, n.departure, glide ? phase : 0, &s.place);
            s.clip = clip;
            plan.push_back(s);
        };
        auto turn = [&](int orientation, int half, int turnFrame, const RECT& at) {
            s.turn = true;
            // Eight orientations per look, so the burning ones start at 8. Unlike the straight
            // sprite, a turn is both placed in and clipped to the one cell.
            s.index = orientation + 8 * burning;
            s.half = half;
            s.frame = turnFrame;
            s.place = s.clip = at;
            plan.push_back(s);
        };
        // A watched seat is shown cell by cell without gliding, so a bend takes the last frame, 2,
        // and a single sprite is enough.
        if (networkDriven) {
            if (n.departure == n.arrival)
                straight(board, false);
            else
                turn(TurnOrientation(n.departure, n.arrival), 0, 2, cell);
            continue;
        }
        if (n.departure == n.requested && n.departure == n.arrival) {
            straight(board, true);
            continue;
        }
        // A gliding segment covers two cells: its own, and the one it is entering, which is this
        // rectangle moved on by a whole cell.
        RECT front;
        GetPhasedCellRect(n.x, n.y, n.departure, cellWidth, &front);
        // In the cell ahead, a coming turn shows its first half, 0. A straight sprite is clipped
        // to that cell so it does not paint over the bend behind it.
        if (n.departure == n.requested)
            straight(front, true);
        else
            turn(TurnOrientation(n.requested, n.departure), 0, frame, front);
        // In the segment's own cell, a bend just passed shows its second half, 1, by the way it
        // came in.
        if (n.departure == n.arrival)
            straight(cell, true);
        else
            turn(TurnOrientation(n.departure, n.arrival), 1, frame, cell);
    }
    return plan;
}

// --- Drawing -------------------------------------------------------------------------------

bool CLocalZuriz::LoadSkin(CPackFile* package, CIniFile* ini)
{
    if (!CZurizWnd::LoadSkin(package, ini))
        return false;
    LoadSkinMark(package, ini, "Win", "WinM", &winMark);
    LoadSkinMark(package, ini, "Lost", "LostM", &lostMark);
    LoadSkinMark(package, ini, "HelpImage", nullptr, &helpMark);
    const char* const parts[kSpriteParts] = {"head", "body", "tail"};
    const char* const looks[2] = {"norm", "burn"};
    for (int part = 0; part < kSpriteParts; ++part)
        for (int look = 0; look < 2; ++look)
            for (int half = 0; half < 2; ++half)
                for (int frame = 0; frame < kTurnFrames; ++frame) {
                    // The key joins look, part, half and frame, such as "burn-body12" for half 1,
                    // frame 2.
                    char key[32];
                    snprintf(key, sizeof key, "%s-%s%d%d", looks[look], parts[part], half, frame);
                    // One loaded picture is the base from which MakeTurnSprites fills its group.
                    // The burning group's offset must match the 8 that PlanBody adds to the index.
                    CKOMemBitmap* sprites = &turnSprites[part][half][frame][look * kBurningTurn];
                    LoadSkinImage(package, ini, key, sprites);
                    MakeTurnSprites(sprites);
                }
    const char* const effectNames[kEffectAnimations] = {"Wudi", "Reverse"};
    for (int i = 0; i < kEffectAnimations; ++i) {
        char key[32];
        snprintf(key, sizeof key, "%sStart", effectNames[i]);
        LoadSkinGif(package, ini, key, &effectStart[i]);
        snprintf(key, sizeof key, "%sStartM", effectNames[i]);
        LoadSkinGif(package, ini, key, &effectStartMask[i]);
        snprintf(key, sizeof key, "%sEnd", effectNames[i]);
        LoadSkinGif(package, ini, key, &effectEnd[i]);
        snprintf(key, sizeof key, "%sEndM", effectNames[i]);
        LoadSkinGif(package, ini, key, &effectEndMask[i]);
        // The cursors are attached after all four animations of this effect have been loaded.
        startCursor[i].Attach(&effectStart[i]);
        startMaskCursor[i].Attach(&effectStartMask[i]);
        endCursor[i].Attach(&effectEnd[i]);
        endMaskCursor[i].Attach(&effectEndMask[i]);
    }
    return true;
}

void CLocalZuriz::DrawScore()
{
    char upper[64];
    snprintf(upper, sizeof upper, "%s[%s]", nickname, name);
    char lower[64];
    // A negative number brings its own minus sign; others get a plus, so 0 is shown as "+0".
    snprintf(lower, sizeof lower, totalScore < 0 ? "%s %d分" : "%s +%d分", KindName(), totalScore);
    RenderInfoText(upper, lower, 0);
}

void CLocalZuriz::DrawResult()
{
    if (state != ZS_RESULT)
        return;
    DrawMark(scoreMark, true);
    DrawImageAt(&scoreText, scoreTextRect.left, scoreTextRect.top);
    // The result chooses the picture, the display position chooses the place: result 0 at position
    // 2 draws picture 0 where position 2 belongs.
    if (result >= 0 && result < kRankImages && displayPos < kRankImages)
        BlendImageAt(&ranks[result].image, &ranks[result].mask, ranks[displayPos].at.x, ranks[displayPos].at.y);
    // A score of 0 gets the lost mark.
    DrawMark(score > 0 ? winMark : lostMark, true);
}

// Walls and items centred in their cells; fire and door cells are the obstacles' to draw.
void CLocalZuriz::DrawBoard()
{
    if (state < ZS_MAP_PLACED)
        return;
    for (int x = 0; x < kGridWidth; ++x)
        for (int y = 0; y < kGridHeight; ++y) {
            BYTE cell = CellByte(x, y);
            // The high four bits hold the cell type, the low four the wall or item number: 0x23 is
            // type 2, number 3.
            int type = cell >> 4;
            if (type == CELL_WALL)
                DrawWallAt(x, y, cell & 0x0F, true);
            else if (type == CELL_FREE)
                DrawItemAt(x, y, cell & 0x0F, true);
        }
}

void CLocalZuriz::DrawBody()
{
    for (const BodySprite& s : PlanBody()) {
        const CKOMemBitmap* image =
            s.turn ? &turnSprites[s.part][s.half][s.frame][s.index] : &straight[s.part][s.index];
        DrawImageClipped(image, s.place.left, s.place.top, s.clip);
    }
    // The flame follows the blink, so it disappears together with a flashing body.
    if (head && blink && (flags & ZF_HEADFIRE))
        DrawHeadFireAhead();
}

// In front of the head, gliding along the wanted direction on the user's own board.
void CLocalZuriz::DrawHeadFireAhead()
{
    int x = head->x, y = head->y;
    if (!NextCell(&x, &y, head->departure))
        return;
    RECT at;
    // The flame starts from the cell ahead and moves by the head's phase. A watched seat's body
    // does not glide, so its flame stays at phase 0.
    GetPhasedCellRect(x, y, head->requested, networkDriven ? 0 : phase, &at);
    DrawHeadFire(head->requested, at.left, at.top);
}

bool CLocalZuriz::DrawEffectAnimation(CFrameCursor* image, CFrameCursor* mask)
{
    // True means finished. Without a head or frames nothing can play, and DrawEffectEnd can then
    // clear the ended effect at once.
    if (!head || image->FrameCount() < 1)
        return true;
    int hx = 0, hy = 0, w = 0, h = 0;
    GetHeadPixel(&hx, &hy, &w, &h);
    const CKOMemBitmap* picture = image->CurrentImage();
    if (picture && picture->GetBits()) {
        // Centres the picture on the head even when it is larger: 60 pixels on a 36 pixel head
        // start 12 to the left.
        int x = hx + (w - picture->GetWidth()) / 2;
        int y = hy + (h - picture->GetHeight()) / 2;
        BlendImageAt(picture, mask->CurrentImage(), x, y);
    }
    // The mask advances by the same time as the image to stay in step, but the image alone decides
    // when the animation is over.
    AdvanceLooping(mask, frameTime);
    return AdvanceLooping(image, frameTime);
}

void CLocalZuriz::DrawEffects()
{
    if (state < ZS_MAP_PLACED)
        return;
    // Invincibility comes before reverse, so one start animation is shown at a time.
    int i = IsInvincible() ? 0 : (flags & ZF_REVERSE) ? 1 : -1;
    if (i >= 0)
        DrawEffectAnimation(&startCursor[i], &startMaskCursor[i]);
}

// The end animation plays once; one the skin does not have ends at once.
void CLocalZuriz::DrawEffectEnd()
{
    int i = endedEffect == PROP_INVINCIBILITY ? 0 : endedEffect == PROP_REVERSE ? 1 : -1;
    if (i >= 0 && DrawEffectAnimation(&endCursor[i], &endMaskCursor[i]))
        endedEffect = 0;
}
