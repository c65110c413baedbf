// The stand-in server's round (ServerRound.h): the table's seats, the requests, the relay with
// its checks, the mirrors, the bots, the start, the end and the ranking (README).
#include "ServerRound.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "Hashes.h"

namespace {

// The settings' zuriz kinds, by a seat's points over the rounds (KindOf).
const char kKindNames[] = "新手,老手,高手";
constexpr int kKindPoints[] = {5, 15};  // from these points on: the next kind

// A length change from a peer beyond this is a lie, not a game.
constexpr int kMostLengthChange = 1000;
constexpr BYTE kRoundRunsMode = 1;

// Counts the limits that the points have reached: 4 gives 0, 5 and 14 give 1, 15 gives 2. Negative
// points stay at kind 0. With two limits the result runs from 0 to 2, one value for each of the
// three names in kKindNames, so a new limit needs a new name.
int KindOf(int points)
{
    int kind = 0;
    for (int limit : kKindPoints) kind += points >= limit;
    return kind;
}

// Opposite directions lie two apart in a cycle of four. MirrorSync passes only values that
// IsDirection has accepted.
bool Opposite(int a, int b) { return (a + 2) % 4 == b; }
bool IsDirection(int d) { return d >= DIR_UP && d <= DIR_RIGHT; }
bool IsThrowable(int item) { return item == PROP_SUB1 || (item >= PROP_INVINCIBILITY && item <= PROP_HEADFIRE); }

std::string Hex(DWORD id)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", unsigned(id));
    return text;
}

// Where the seat byte of a seat message lies.
size_t SeatOffset(DWORD id) { return id == GM_BEAN_PLACED || id == GM_BEAN_EATEN ? 3 : 0; }

// The ids that must pass CheckSeatMessage before they are relayed and may then change a mirror. A
// new seat message belongs in this list, and in SeatOffset as well if its seat byte is not the
// first.
bool IsSeatMessage(DWORD id)
{
    switch (id) {
    case GM_HEAD_POS:
    case GM_LENGTH_DELTA:
    case GM_ITEM_TAKEN:
    case GM_SPEED:
    case GM_EFFECT_END:
    case GM_READY:
    case GM_ZURIZ_DEAD:
    case GM_BEAN_PLACED:
    case GM_BEAN_EATEN:
    case GM_FLAGS:
    case GM_BALK_STATE: return true;
    default: return false;
    }
}

// The model's SyncTo, but only for reports it can follow without a complaint: a cell on the
// head's line, at or ahead of the head, and no reversal.
bool MirrorSync(CKOZuriz& board, int x, int y, int direction)
{
    const ZurizSegment* head = board.GetHeadSegment();
    if (!head || !CKOZuriz::IsInsideGrid(x, y) || !IsDirection(head->departure))
        return false;
    if (direction != DIR_KEEP && (!IsDirection(direction) || Opposite(direction, head->departure)))
        return false;
    if (!board.IsOnHeadLine(x, y))
        return false;
    // The distance from the head to the reported cell along the head's direction, with y growing
    // downwards. For a head at (5,7) going up, a report of (5,4) gives 3 and one of (5,9) gives
    // -2, which is behind the head and refused. Zero is accepted, so a turn on the head's own cell
    // can be followed.
    const int ahead = head->departure == DIR_UP     ? head->y - y
                      : head->departure == DIR_DOWN ? y - head->y
                      : head->departure == DIR_LEFT ? head->x - x
                                                    : x - head->x;
    return ahead >= 0 && board.SyncTo(x, y, direction);
}

// Copies the bytes out instead of casting the pointer, because a message body need not be aligned
// for Body. There is no length test here: the caller must have made sure that sizeof(Body) bytes
// are present.
template <class Body>
Body ReadBody(const BYTE* bytes)
{
    Body body;
    std::memcpy(&body, bytes, sizeof body);
    return body;
}

// A board that draws a round's bean sequence: the map's bean cells, or, when it codes none,
// up to 100 of the cells that the model finds free once the map is placed.
class CBeanDrawBoard : public CKOZuriz {
public:
    bool Draw(const std::string& map, BYTE* sequence)
    {
        if (!ParseMapData(map.data(), map.size()))
            return false;
        // The map codes no bean cells of its own, so the candidates are taken from the free cells.
        // This has to come after ParseMapData, since the obstacles must be on the board before
        // IsFreeCell can tell what is free.
        if (candidateCount == 0) {
            std::vector<WORD> free;
            // A cell is packed with x in the low byte and y in the high byte: x 3, y 5 becomes
            // 0x0503.
            for (int x = 0; x < kGridWidth; ++x)
                for (int y = 0; y < kGridHeight; ++y)
                    if (IsFreeCell(x, y))
                        free.push_back(WORD(x | y << 8));
            // The cells were gathered column by column, so taking the first kCandidateLimit of
            // them unshuffled would favour the left of the board. The shuffle draws from rand()
            // and so repeats for a fixed seed.
            for (size_t i = free.size(); i > 1; --i) std::swap(free[i - 1], free[size_t(rand()) % i]);
            for (WORD cell : free)
                if (candidateCount < kCandidateLimit)
                    candidates[candidateCount++] = cell;
        }
        if (!GenerateBeanSequence())
            return false;
        GetBeanSequence(sequence);
        return true;
    }
};

}  // namespace

struct CServerRound::Seat {
    std::unique_ptr<CServerBot> bot;  // a bot's seat: its board is the mirror
    // Left unused when bot is set; go through BoardOf, which picks the right board for either kind
    // of seat.
    CKOZuriz mirror;                  // a player's seat
    BYTE team = 'F';
    bool ready = false;
    // Where in the shared bean sequence this seat begins. A player reports it with GM_READY, a
    // bot's is read from its board.
    BYTE beanStart = 0;
    bool inRound = false;
    bool dead = false;
    // Counts from 0 within a round, a higher number being a later death; -1 while the seat lives.
    int deathOrder = -1;
    // The length at death, or at the round's end for a survivor; set by MarkDead or EndRound and
    // used for the ranking.
    int endLength = 0;
    int salvagesUsed = 0;
    // Indexed by item code. Taking an item adds one and a throw takes one away, so a seat can
    // throw no more of an item than it has reported taking. Codes from 16 on mean burnt obstacles
    // and are not counted here.
    int held[16] = {};  // items taken and not yet thrown
    int points = 0;     // over the rounds
};

CServerRound::CServerRound(RoundConfig wanted, Sender sender, Logger logger)
    : config(std::move(wanted)), send(std::move(sender)), log(std::move(logger))
{
    // At most kSeatCount - 1 bots, so that at least one seat is left for a player; without a
    // player no round starts.
    config.bots = std::clamp(config.bots, 0, kSeatCount - 1);
    // StepBots multiplies the period and converts it to an unsigned type. The lower bound keeps a
    // step at 6 ms or more, and keeps a negative setting from turning into a huge one.
    config.period = std::max(config.period, 2);
    for (int s = 0; s < kSeatCount; ++s) {
        auto seat = std::make_unique<Seat>();
        seat->team = BYTE('C' + s);
        // Bots fill the table from the highest seat down: with four seats and two bots they take
        // seats 2 and 3.
        if (s >= kSeatCount - config.bots)
            seat->bot = std::make_unique<CServerBot>(BYTE(s));
        seat->mirror.SetSeat(BYTE(s));
        seats.push_back(std::move(seat));
    }
}

CServerRound::~CServerRound() = default;

bool CServerRound::Open(std::string* error)
{
    const auto fail = [&](const char* why) {
        if (error)
            *error = why;
        return false;
    };
    if (config.mapBytes.empty() || config.mapBytes.size() > kMaxMapBytes)
        return fail("the map file is empty or too large");
    // The probe only shows that the map loads and is then thrown away. Each player's mirror parses
    // the same bytes again at every round start.
    CKOZuriz probe;
    if (!probe.ParseMapData(config.mapBytes.data(), config.mapBytes.size()))
        return fail("the map file does not load");
    checksum = HashBytes32(config.mapBytes.data(), int(config.mapBytes.size()));
    return true;
}

void CServerRound::Begin(DWORD now)
{
    // Seeding comes before DrawBeans, which may shuffle with rand(); the other way round a fixed
    // seed would not settle the first round's beans.
    srand(config.seed ? config.seed : unsigned(std::time(nullptr)));
    DrawBeans();
    lastBotStep = now;
    for (int s = 0; s < kSeatCount; ++s)
        if (SeatOf(s).bot) {
            // What GetReady returns is not sent here. Join tells each member that arrives between
            // rounds which seats are ready, and the bots are among them.
            SeatOf(s).bot->GetReady(beans);
            SeatOf(s).ready = true;
            SeatOf(s).beanStart = BYTE(SeatOf(s).bot->Board().GetBeanIndex());
        }
}

bool CServerRound::IsBotSeat(int seat) const
{
    return seat >= 0 && seat < kSeatCount && seats[size_t(seat)]->bot != nullptr;
}

std::vector<int> CServerRound::BotSeats() const
{
    std::vector<int> bots;
    for (int s = 0; s < kSeatCount; ++s)
        if (IsBotSeat(s))
            bots.push_back(s);
    return bots;
}

std::string CServerRound::BotName(int seat) { return "bot" + std::to_string(seat); }

CKOZuriz& CServerRound::BoardOf(int seat)
{
    Seat& s = SeatOf(seat);
    return s.bot ? s.bot->Board() : s.mirror;
}

// Searches the members, because several connections may share a seat number. Join and Leave rely
// on this to tell the first arrival at a seat and the last departure from it.
bool CServerRound::HasPlayer(int seat) const
{
    return std::any_of(members.begin(), members.end(), [&](const auto& m) { return m.second == seat; });
}

bool CServerRound::Occupied(int seat) const { return IsBotSeat(seat) || HasPlayer(seat); }

void CServerRound::SendTo(int to, DWORD id, DWORD extra, const std::string& body, int except)
{
    send(to, except, id, extra, body);
}

void CServerRound::SendSeatMessages(const std::vector<SeatMessage>& messages)
{
    for (const SeatMessage& m : messages) SendTo(kEveryMember, m.id, 0, m.body);
}

// Refusing a message means logging it and nothing more: the member stays at the table and gets no
// answer. The seat is written as "?" for a connection that is not a member.
void CServerRound::Drop(int member, DWORD id, const std::string& why)
{
    const auto at = members.find(member);
    const std::string seat = at == members.end() ? "?" : std::to_string(at->second);
    log("dropped " + Hex(id) + " from connection " + std::to_string(member) + " (seat " + seat + "): " + why);
}

// ---- what goes out ----

std::string CServerRound::SettingsBody() const
{
    GmSettings s = {};
    static_assert(sizeof kKindNames <= sizeof s.kindNames);
    std::memcpy(s.kindNames, kKindNames, sizeof kKindNames);
    for (int i = 0; i < kSeatCount; ++i) {
        s.points[i] = seats[size_t(i)]->points;
        s.kind[i] = KindOf(s.points[i]);
    }
    s.turnGraceTicks = config.turnGrace;
    s.doubleTickPeriodMs = config.period;
    s.salvageAllowed = config.salvages;
    s.roundTimeLimitMs = int32_t(config.roundMs);
    return BodyBytes(s);
}

std::string CServerRound::MapInfoBody() const
{
    GmMapInfo info = {};
    info.mapNumber = config.mapNumber;
    info.checksum = checksum;
    // The countdown already counts as a running round. EndRound must therefore set the phase back
    // to Waiting before it announces the next map.
    info.mode = phase == Phase::Waiting ? 0 : kRoundRunsMode;
    std::memcpy(info.beans, beans, sizeof beans);
    return BodyBytes(info);
}

std::string CServerRound::SeatStateBody(int seat, BYTE subState, BYTE rank, int score)
{
    CKOZuriz& board = BoardOf(seat);
    GmSeatStateHead head = {};
    head.flags = board.GetFlags();
    head.seat = BYTE(seat);
    head.lengthChange = board.GetPending();
    head.subState = subState;
    head.rank = rank;
    // The field is one signed byte, so the score is clamped before the cast instead of wrapping:
    // 200 would become 127. The scores that EndRound gives are far smaller.
    head.score = int8_t(std::clamp(score, -128, 127));
    std::string body = BodyBytes(head);
    size_t size = 0;
    // The snapshot follows the fixed head directly. If the board yields none, the body is the head
    // alone.
    if (std::unique_ptr<BYTE[]> snapshot = board.WriteSnapshot(&size))
        body.append(reinterpret_cast<const char*>(snapshot.get()), size);
    return body;
}

void CServerRound::DrawBeans()
{
    // A configured sequence is repeated to fill all the entries, three bytes each: with two beans,
    // entries 0, 2, 4 get the first and 1, 3, 5 the second.
    if (!config.beans.empty()) {
        for (int i = 0; i < kBeanCount; ++i)
            std::memcpy(beans + i * 3, &config.beans[size_t(i) % config.beans.size()], 3);
        return;
    }
    CBeanDrawBoard board;
    // Draw writes the sequence only when it succeeds, so after a failure the previous beans stay
    // in place.
    if (!board.Draw(config.mapBytes, beans))
        log("the map gives no free cell for beans");
}

// ---- members ----

void CServerRound::Join(int member, int seat)
{
    const bool player = seat >= 0 && seat < kSeatCount;
    // Asked before the member is entered below; afterwards HasPlayer would find the newcomer
    // itself and the seat would never be reset. A second connection on a taken seat leaves the
    // player's team and readiness alone.
    if (player && !HasPlayer(seat)) {
        Seat& s = SeatOf(seat);
        s.ready = false;
        s.team = BYTE('C' + seat);
        // Points belong to the player, so a new one starts at 0. While the seat is still part of a
        // running round they are kept, because EndRound will add that round's score to them.
        if (!s.inRound)
            s.points = 0;
        if (s.mirror.GetState() == ZS_EMPTY)
            s.mirror.SetState(ZS_SEATED);
    }
    members[member] = seat;
    SendTo(member, GM_SETTINGS | kServerForm, 0, SettingsBody());
    SendTo(member, GM_MAP_INFO | kServerForm, 1, MapInfoBody());
    // Who is ready already, as the relays that the member missed.
    if (phase == Phase::Waiting)
        for (int s = 0; s < kSeatCount; ++s)
            if (Occupied(s) && SeatOf(s).ready)
                SendTo(member, GM_READY, 0, BodyBytes(GmReady{BYTE(s), SeatOf(s).beanStart, {}}));
}

void CServerRound::Leave(int member, DWORD now)
{
    const auto at = members.find(member);
    if (at == members.end())
        return;
    const int seat = at->second;
    // The seat number was copied first, as erasing invalidates the iterator. The member must be
    // gone before HasPlayer is asked, or it would count itself and the seat would never be given
    // up.
    members.erase(at);
    if (seat < 0 || seat >= kSeatCount || HasPlayer(seat))
        return;
    SeatOf(seat).ready = false;
    // A player who leaves a round is out of it: as dead from now on.
    MarkDead(seat);
    // The one who left may have been the last that was not ready, in which case the others can
    // start now.
    if (phase == Phase::Waiting)
        MaybeStart(now);
}

void CServerRound::Receive(int member, DWORD id, const BYTE* body, size_t length, DWORD now)
{
    const auto at = members.find(member);
    if (at == members.end())
        return;
    const int seat = at->second;
    // These ids are requests to the server: each handler decides on its own answer, and the
    // request itself is not passed on to the table.
    switch (id) {
    case GM_TEAM: OnTeam(member, seat, body, length); return;
    case GM_MAP_DATA: OnMapData(member, seat, body, length); return;
    case GM_SEAT_STATE: OnSeatState(member, seat, body, length); return;
    case GM_SALVAGE: OnSalvage(member, seat, body, length); return;
    case GM_USE_ITEM: OnUseItem(member, seat, body, length); return;
    default: break;
    }
    if (IsSeatMessage(id)) {
        OnSeatMessage(member, seat, id, body, length, now);
        return;
    }
    // Ids that the game does not read from a client pass on unchanged, as without a round.
    SendTo(kEveryMember, id, 0, std::string(reinterpret_cast<const char*>(body), length), member);
}

// ---- seat messages ----

std::string CServerRound::CheckSeatMessage(int seat, DWORD id, const BYTE* body, size_t length) const
{
    // The length test has to come first, since the lines below read the body at fixed offsets, up
    // to byte 3 for the bean messages. An empty result means the message is accepted; otherwise it
    // is the reason for the log.
    if (length < MinGameBodyLength(id))
        return "the body is too short";
    if (seat < 0 || seat >= kSeatCount)
        return "a looker-on plays no seat";
    if (body[SeatOffset(id)] != seat)
        return "it names another seat";
    const auto onBoard = [](int x, int y) { return CKOZuriz::IsInsideGrid(x, y); };
    switch (id) {
    case GM_HEAD_POS: {
        const auto m = ReadBody<GmHeadPos>(body);
        if (!onBoard(m.x, m.y) || !(IsDirection(m.direction) || m.direction == DIR_KEEP))
            return "a head off the board or no direction";
        break;
    }
    case GM_LENGTH_DELTA:
        if (std::abs(ReadBody<GmLengthDelta>(body).change) > kMostLengthChange)
            return "a length change beyond any round";
        break;
    case GM_ITEM_TAKEN: {
        const auto m = ReadBody<GmItemTaken>(body);
        const bool item = m.item >= PROP_ADD1 && m.item <= PROP_HEADFIRE;
        // An item code from 16 on stands for a burnt obstacle and must be a multiple of 16: 16 and
        // 32 pass, 17 does not. ApplyToMirror splits the two cases at the same bound.
        const bool burnt = m.item >= 16 && m.item % 16 == 0;
        if (!onBoard(m.x, m.y) || !(item || burnt))
            return "a cell off the board or no item";
        break;
    }
    case GM_SPEED: {
        const BYTE speed = body[1];
        if (speed != 0 && speed != 1 && speed != 3)
            return "no speed";
        break;
    }
    case GM_READY:
        if (body[1] >= kBeanCount)
            return "a bean start beyond the sequence";
        // Readiness counts only between rounds. Accepted during a round, it would stay set and let
        // the next round start without the player having asked for it.
        if (phase != Phase::Waiting)
            return "a round runs already";
        break;
    case GM_ZURIZ_DEAD:
        if (!(IsDirection(body[3]) || body[3] == DIR_KEEP))
            return "no direction";
        break;
    case GM_BEAN_PLACED: {
        const auto m = ReadBody<GmBeanPlaced>(body);
        if (!onBoard(m.x, m.y) || m.item < PROP_ADD1 || m.item > PROP_HEADFIRE)
            return "a cell off the board or no item";
        break;
    }
    case GM_BEAN_EATEN: {
        const auto m = ReadBody<GmBeanEaten>(body);
        if (!onBoard(m.x, m.y) || (m.kind != PROP_ADD1 && m.kind != PROP_WATER))
            return "a cell off the board or no bean";
        break;
    }
    case GM_BALK_STATE:
        if (ReadBody<GmBalkState>(body).state > BALK_IDLE)
            return "no obstacle state";
        break;
    default: break;
    }
    return {};
}

void CServerRound::OnSeatMessage(int member, int seat, DWORD id, const BYTE* body, size_t length, DWORD now)
{
    const std::string why = CheckSeatMessage(seat, id, body, length);
    if (!why.empty()) {
        Drop(member, id, why);
        return;
    }
    // Relayed before anything is done with it, so the other members hear of the last ready player
    // before MaybeStart announces the round.
    SendTo(kEveryMember, id, 0, std::string(reinterpret_cast<const char*>(body), length), member);
    if (id == GM_READY) {
        SeatOf(seat).ready = true;
        SeatOf(seat).beanStart = body[1];
        MaybeStart(now);
        return;
    }
    Seat& s = SeatOf(seat);
    // A mirror follows its seat only while the seat lives in a round and its map is on the board.
    // Messages outside that are still relayed but leave the mirror alone.
    if (s.inRound && !s.dead && s.mirror.IsMapPlaced())
        ApplyToMirror(seat, id, body);
}

void CServerRound::ApplyToMirror(int seat, DWORD id, const BYTE* body)
{
    Seat& s = SeatOf(seat);
    CKOZuriz& board = s.mirror;
    switch (id) {
    case GM_HEAD_POS: {
        const auto m = ReadBody<GmHeadPos>(body);
        // The result is ignored on purpose of the flow: a report that the mirror cannot follow is
        // passed over, and a later one may fit again.
        MirrorSync(board, m.x, m.y, m.direction);
        break;
    }
    case GM_LENGTH_DELTA:
        if (board.GetHeadSegment()) {
            board.Grow(ReadBody<GmLengthDelta>(body).change, 0);
            board.Trim();
        }
        break;
    case GM_ITEM_TAKEN: {
        const auto m = ReadBody<GmItemTaken>(body);
        if (m.item >= 16) {
            // The obstacle is burnt first and the head moved onto its cell afterwards. For an
            // ordinary item the head moves first and the cell is then emptied.
            board.BurnBalkAt(m.x, m.y);
            MirrorSync(board, m.x, m.y, DIR_KEEP);
        } else {
            MirrorSync(board, m.x, m.y, DIR_KEEP);
            board.SetCellItem(m.x, m.y, PROP_NONE);
            ++s.held[m.item];
        }
        break;
    }
    case GM_ZURIZ_DEAD: {
        const auto m = ReadBody<GmZurizDead>(body);
        // The head is brought to its last cell before MarkDead, which records the length for the
        // ranking and stops the board.
        MirrorSync(board, m.x, m.y, m.direction);
        MarkDead(seat);
        break;
    }
    case GM_BEAN_PLACED: {
        const auto m = ReadBody<GmBeanPlaced>(body);
        board.SetCellItem(m.x, m.y, m.item);
        break;
    }
    case GM_BEAN_EATEN: {
        const auto m = ReadBody<GmBeanEaten>(body);
        MirrorSync(board, m.x, m.y, DIR_KEEP);
        board.SetCellItem(m.x, m.y, PROP_NONE);
        // Only the normal bean makes the other teams grow; any other accepted kind just disappears
        // from the cell.
        if (m.kind == PROP_ADD1)
            BeanEatenBy(seat);
        break;
    }
    case GM_FLAGS: board.SetFlags(ReadBody<GmFlags>(body).flags); break;
    case GM_BALK_STATE: {
        const auto m = ReadBody<GmBalkState>(body);
        board.SetBalkState(int(m.number), int(m.state));
        break;
    }
    default:  // speed and ended effects change nothing on a board
        break;
    }
}

// Every normal bean that a seat eats makes each playing zuriz of the other teams one longer:
// the players' clients grow their own; the server grows its bots.
void CServerRound::BeanEatenBy(int eater)
{
    for (int s = 0; s < kSeatCount; ++s) {
        Seat& seat = SeatOf(s);
        // Passes over the eater, players' seats, bots that are out of the round and bots of the
        // eater's own team. If seat 0 of team C eats, a living bot of team F grows by one and a
        // bot of team C does not.
        if (s == eater || !seat.bot || !seat.inRound || seat.dead || !seat.bot->IsPlaying() ||
            seat.team == SeatOf(eater).team)
            continue;
        SendSeatMessages(seat.bot->Grow(1));
        // Growing can end a bot's play, so its state is asked again and the seat entered as dead
        // at once.
        if (!seat.bot->IsPlaying())
            MarkDead(s);
    }
}

// ---- requests ----

void CServerRound::OnTeam(int member, int seat, const BYTE* body, size_t length)
{
    if (length < sizeof(GmTeam) || body[0] != BYTE(seat % kSeatCount)) {
        Drop(member, GM_TEAM, length < sizeof(GmTeam) ? "the body is too short" : "it names another seat");
        return;
    }
    const BYTE letter = body[1];
    const bool known = letter == 'A' || letter == 'B' || letter == 'C' || letter == 'F';
    const bool player = seat >= 0 && seat < kSeatCount;
    const GmTeam answer{body[0], letter, {}};
    // A refusal goes back to the asker alone with extra 0, while a granted change goes to the
    // whole table with extra 1. The team is fixed once the seat is ready, until the round is over.
    if (!known || !player || phase != Phase::Waiting || SeatOf(seat).ready) {
        SendTo(member, GM_TEAM | kServerForm, 0, BodyBytes(answer));
        return;
    }
    SeatOf(seat).team = letter;
    SendTo(kEveryMember, GM_TEAM | kServerForm, 1, BodyBytes(answer));
}

void CServerRound::OnMapData(int member, int seat, const BYTE* body, size_t length)
{
    if (length < sizeof(GmMapDataRequest) || body[0] != BYTE(seat)) {
        Drop(member, GM_MAP_DATA,
             length < sizeof(GmMapDataRequest) ? "the body is too short" : "it names another seat");
        return;
    }
    const auto request = ReadBody<GmMapDataRequest>(body);
    GmMapDataHead head = {};
    head.mapNumber = request.mapNumber;
    // For any other map number the answer carries that number, both sizes zero and extra 0.
    if (request.mapNumber != config.mapNumber) {
        log("map " + std::to_string(request.mapNumber) + " asked for: only map " + std::to_string(config.mapNumber) +
            " is here");
        SendTo(member, GM_MAP_DATA | kServerForm, 0, BodyBytes(head));
        return;
    }
    // The whole file goes out in one message behind the head, so both sizes are equal. Open has
    // limited the file to 1 MiB, which fits the 32-bit fields.
    head.fileSize = head.dataSize = uint32_t(config.mapBytes.size());
    SendTo(member, GM_MAP_DATA | kServerForm, 1, BodyBytes(head) + config.mapBytes);
}

void CServerRound::OnSeatState(int member, int seat, const BYTE* body, size_t length)
{
    if (length < sizeof(GmSeatRequest) || body[0] != BYTE(seat)) {
        Drop(member, GM_SEAT_STATE, length < sizeof(GmSeatRequest) ? "the body is too short" : "it names another seat");
        return;
    }
    if (phase == Phase::Waiting) {
        log("seat states asked for by connection " + std::to_string(member) + " while no round runs");
        return;
    }
    // The answer covers every seat of the round, one message each, and not just the asker's. Rank
    // and score are 0 because they are settled only in EndRound.
    for (int s = 0; s < kSeatCount; ++s)
        if (SeatOf(s).inRound)
            SendTo(member, GM_SEAT_STATE | kServerForm, 0,
                   SeatStateBody(s, SeatOf(s).dead ? ZS_STOPPED : ZS_PLAYING, 0, 0));
}

void CServerRound::OnSalvage(int member, int seat, const BYTE* body, size_t length)
{
    if (length < sizeof(GmSeatRequest) || body[0] != BYTE(seat % kSeatCount)) {
        Drop(member, GM_SALVAGE, length < sizeof(GmSeatRequest) ? "the body is too short" : "it names another seat");
        return;
    }
    GmSalvageAnswer answer = {};
    answer.seat = body[0];
    const bool player = seat >= 0 && seat < kSeatCount;
    if (!player || phase != Phase::Playing || !SeatOf(seat).inRound || SeatOf(seat).dead ||
        SeatOf(seat).salvagesUsed >= config.salvages) {
        SendTo(member, GM_SALVAGE | kServerForm, 0, BodyBytes(answer));
        return;
    }
    // The use is counted before the rest is worked out: with 2 salvages allowed, the first leaves
    // 1 and is still possible, the second leaves 0 and is not. The refusal test above keeps the
    // rest from going below zero.
    const int left = config.salvages - ++SeatOf(seat).salvagesUsed;
    answer.number = WORD(left);
    answer.stillPossible = left > 0;
    SendTo(kEveryMember, GM_SALVAGE | kServerForm, 1, BodyBytes(answer));
}

void CServerRound::OnUseItem(int member, int seat, const BYTE* body, size_t length)
{
    if (length < 3 || body[0] != seat) {
        Drop(member, GM_USE_ITEM, length < 3 ? "the body is too short" : "it names another seat");
        return;
    }
    const int target = body[1], item = body[2];
    // The target is a byte from the client, so its range is tested before it is used to find a
    // seat.
    const auto plays = [&](int s) { return s >= 0 && s < kSeatCount && SeatOf(s).inRound && !SeatOf(s).dead; };
    std::string why;
    // The order matters: the seats are known to play before their data is read, and IsThrowable
    // limits the item code before it is used as an index into held.
    if (phase != Phase::Playing || !plays(seat))
        why = "the thrower does not play";
    else if (!plays(target))
        why = "the target does not play";
    else if (!IsThrowable(item) || SeatOf(seat).held[item] <= 0)
        why = "an item the thrower has not taken";
    if (!why.empty()) {
        Drop(member, GM_USE_ITEM, why);
        return;
    }
    --SeatOf(seat).held[item];
    SendTo(kEveryMember, GM_USE_ITEM | kServerForm, 1, BodyBytes(GmUseItem{BYTE(seat), BYTE(target), BYTE(item), 0}));
    // A player's client deals with the throw on receiving the message; for a bot the server has to
    // do it here, and the item may end the bot's play.
    if (CServerBot* bot = SeatOf(target).bot.get()) {
        SendSeatMessages(bot->ItemArrives(item));
        if (!bot->IsPlaying())
            MarkDead(target);
    }
}

// ---- the round ----

void CServerRound::MaybeStart(DWORD now)
{
    if (phase != Phase::Waiting)
        return;
    bool anyPlayer = false;
    for (int s = 0; s < kSeatCount; ++s) {
        if (!Occupied(s))
            continue;
        // One occupied seat that is not ready holds up the start, while empty seats and lookers-on
        // do not. Bots by themselves never start a round, as anyPlayer stays false.
        if (!SeatOf(s).ready)
            return;
        anyPlayer = anyPlayer || HasPlayer(s);
    }
    if (!anyPlayer)
        return;
    phase = Phase::Countdown;
    startedAt = now;
    deaths = 0;
    SendTo(kEveryMember, GM_READY | kServerForm, 0, {});
    for (int s = 0; s < kSeatCount; ++s) {
        Seat& seat = SeatOf(s);
        seat.ready = false;
        seat.inRound = Occupied(s);
        seat.dead = false;
        seat.deathOrder = -1;
        seat.endLength = 0;
        seat.salvagesUsed = 0;
        std::fill(std::begin(seat.held), std::end(seat.held), 0);
        if (!seat.inRound)
            continue;
        if (seat.bot) {
            SendSeatMessages(seat.bot->PlaceMap(config.mapBytes));
            continue;
        }
        // The mirror gets the sequence, start index and team that its player has, so that its
        // board can match the client's. If the map fails to load, the round still runs and
        // OnSeatMessage leaves this mirror out.
        seat.mirror.ClearBalks();
        seat.mirror.SetBeanSequence(beans);
        seat.mirror.SetBeanIndex(seat.beanStart);
        seat.mirror.SetTeam(seat.team);
        if (!seat.mirror.ParseMapData(config.mapBytes.data(), config.mapBytes.size()))
            log("seat " + std::to_string(s) + ": the map does not load into its mirror");
    }
}

void CServerRound::Go()
{
    phase = Phase::Playing;
    ++roundsGone;
    for (int s = 0; s < kSeatCount; ++s) {
        Seat& seat = SeatOf(s);
        // A seat can be dead already: its player left during the countdown.
        if (!seat.inRound || seat.dead)
            continue;
        if (seat.bot)
            seat.bot->Go();
        else
            seat.mirror.Go();
    }
}

void CServerRound::Tick(DWORD now)
{
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFF00 to 0x00000100 is
    // 512 ms.
    if (phase == Phase::Countdown && now - startedAt >= kCountdownMs) {
        Go();
        // Without this the bots would try to catch up on the steps of the whole countdown.
        lastBotStep = now;
    }
    if (phase != Phase::Playing)
        return;
    StepBots(now);
    bool anyAlive = false;
    for (int s = 0; s < kSeatCount; ++s) anyAlive = anyAlive || (SeatOf(s).inRound && !SeatOf(s).dead);
    // startedAt marks the start of the countdown, so its length is added: by default the round
    // ends 183200 ms after that. Living bots keep a round going even when every player is dead.
    if (!anyAlive || now - startedAt >= config.roundMs + kCountdownMs)
        EndRound();
}

// A bot steps as a client's zuriz at normal speed: a cell every three passes of the speed
// gate, which passes every second tick of half the period.
void CServerRound::StepBots(DWORD now)
{
    // With the default period of 80 a bot moves every 240 ms.
    const DWORD stepMs = DWORD(config.period) * 3;
    for (int n = 0; now - lastBotStep >= stepMs; ++n) {
        if (n == kMostBotStepsAtOnce) {
            lastBotStep = now;  // too far behind: the missed steps are dropped
            break;
        }
        // Advancing by one step, and not to now, keeps the remainder: after 500 ms at 240 ms a
        // step, two steps are made and 20 ms count towards the next.
        lastBotStep += stepMs;
        for (int s = 0; s < kSeatCount; ++s) {
            Seat& seat = SeatOf(s);
            if (!seat.bot || !seat.inRound || seat.dead)
                continue;
            const std::vector<SeatMessage> messages = seat.bot->Step();
            SendSeatMessages(messages);
            if (!seat.bot->IsPlaying()) {
                MarkDead(s);
                continue;
            }
            // A bot's own bean is reported in its messages, not through ApplyToMirror, so the
            // growth of the other bots is set off here. Byte 0 of the body is the kind.
            for (const SeatMessage& m : messages)
                if (m.id == GM_BEAN_EATEN && BYTE(m.body[0]) == PROP_ADD1)
                    BeanEatenBy(s);
        }
    }
}

void CServerRound::MarkDead(int seat)
{
    Seat& s = SeatOf(seat);
    // Calling this again for a dead seat changes nothing, so a player who dies and then leaves
    // keeps the first death order and length.
    if (!s.inRound || s.dead)
        return;
    s.dead = true;
    s.deathOrder = deaths++;
    CKOZuriz& board = BoardOf(seat);
    s.endLength = board.GetHeadSegment() ? board.GetLength() : 0;
    board.Stop();
}

void CServerRound::EndRound()
{
    SendTo(kEveryMember, GM_ZURIZ_DEAD | kServerForm, 0, {});
    std::vector<int> ranked;
    for (int s = 0; s < kSeatCount; ++s) {
        Seat& seat = SeatOf(s);
        if (!seat.inRound)
            continue;
        ranked.push_back(s);
        // Survivors get their length here but are not marked dead, since the sort below tells them
        // from the dead by that flag.
        if (!seat.dead) {
            CKOZuriz& board = BoardOf(s);
            seat.endLength = board.GetHeadSegment() ? board.GetLength() : 0;
            board.Stop();
        }
    }
    // Survivors first, the shorter ahead; then the dead, the later death ahead, then the
    // shorter; then the lower seat.
    std::sort(ranked.begin(), ranked.end(), [&](int a, int b) {
        const Seat &x = SeatOf(a), &y = SeatOf(b);
        if (x.dead != y.dead)
            return !x.dead;
        // Death orders are unique within a round, so two dead seats are always settled here and
        // the length decides between survivors. Survivors of length 8 and 5 with deaths 0 and 1
        // rank as 5, 8, death 1, death 0.
        if (x.dead && x.deathOrder != y.deathOrder)
            return x.deathOrder > y.deathOrder;
        if (x.endLength != y.endLength)
            return x.endLength < y.endLength;
        return a < b;
    });
    const int n = int(ranked.size());
    GmGameOver over = {};
    // -1 marks a seat that did not play, since 0 is the winner's place.
    for (int s = 0; s < kSeatCount; ++s) over.result[s] = -1;
    int rankOf[kSeatCount] = {};
    for (int r = 0; r < n; ++r) {
        const int s = ranked[size_t(r)];
        // Scores fall by 2 from place to place and add up to zero: 3, 1, -1, -3 for four seats, 2,
        // 0, -2 for three. A seat playing alone gets 1 for surviving and -1 for dying.
        const int score = n >= 2 ? n - 1 - 2 * r : (SeatOf(s).dead ? -1 : 1);
        SeatOf(s).points += score;
        over.score[s] = score;
        over.result[s] = r;
        rankOf[s] = r;
    }
    for (int s = 0; s < kSeatCount; ++s) over.kind[s] = KindOf(SeatOf(s).points);
    SendTo(kEveryMember, GM_GAME_OVER | kServerForm, 0, BodyBytes(over));
    for (int s = 0; s < kSeatCount; ++s)
        if (SeatOf(s).inRound)
            SendTo(kEveryMember, GM_SEAT_STATE | kServerForm, 0,
                   SeatStateBody(s, ZS_RESULT, BYTE(rankOf[s]), over.score[s]));

    // The results above needed inRound, so it is cleared only now. The phase and the new beans
    // must both be in place before MapInfoBody, which sends them.
    phase = Phase::Waiting;
    for (int s = 0; s < kSeatCount; ++s) {
        SeatOf(s).inRound = false;
        SeatOf(s).ready = false;
    }
    DrawBeans();
    SendTo(kEveryMember, GM_MAP_INFO | kServerForm, 1, MapInfoBody());
    for (int s = 0; s < kSeatCount; ++s)
        if (CServerBot* bot = SeatOf(s).bot.get()) {
            // The bots get ready after the map announcement that carries the new beans. The next
            // round then waits for the players' GM_READY.
            SendSeatMessages(bot->GetReady(beans));
            SeatOf(s).ready = true;
            SeatOf(s).beanStart = BYTE(bot->Board().GetBeanIndex());
        }
}
