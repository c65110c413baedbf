// CKOZuriz's map file (sections Maps, Props, Datas, Zuriz, Balks, read through CDataFile) and
// the seat snapshot. Both come from the server. A map's numbers are read as integers and cut to
// the byte each is stored in; a map or snapshot whose cut values would put a node or an
// obstacle off the board, or give a node no direction, is refused.
//
// Snapshot, little-endian: u16 flags, u16 G (grid bytes, 234), u16 B (40 per obstacle), u16 S
// (5 per body node), then G grid bytes, B obstacle bytes, S node bytes from head to tail.
#include "KOZuriz.h"

#include "ByteOrder.h"
#include "DataFile.h"
#include "NameTables.h"
#include "StringHelpers.h"
#include "WholeFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr int kLineBufferSize = 1024;
constexpr int kZurizNodeMin = 5;
constexpr int kZurizNodeMax = 15;
constexpr int kBalkMax = 256;  // an obstacle's number is one byte

// The map's refusal record (too few starting nodes, or values that put them off the board).
constexpr int kBadMapLine = 1509;

// Obstacle record offsets in a snapshot.
enum : size_t {
    SB_KIND = 0,
    SB_ORIENT = 1,
    SB_MIN = 2,
    SB_MAX = 3,
    SB_ACTIVE = 4,
    SB_X = 8,
    SB_Y = 9,
    SB_COUNTDOWN = 12,
    SB_STATE = 16,
    SB_NUMBER = 17,
};

// Up to max comma-separated numbers of a line; returns how many pieces held digits before the
// first that did not.
int ReadNumbers(const char* text, int64_t* values, int max)
{
    int count = 0;
    const char* piece = text;
    while (count < max) {
        const char* end = strchr(piece, ',');
        if (!end)
            end = piece + strlen(piece);
        DecimalValue v = ParseDecimal(piece, end);
        if (!v.hasDigits)
            break;
        values[count++] = v.value;
        if (!*end)
            break;
        piece = end + 1;
    }
    return count;
}

// A map number read as the data file reads integers (saturated at the int range), cut to the
// byte it is stored in: 258 is 2, -1 is 255.
BYTE CutToByte(int64_t v) { return static_cast<BYTE>(SaturateToInt(v)); }
bool IsDirectionValue(int v) { return v >= DIR_UP && v <= DIR_RIGHT; }

// An obstacle's cells must all lie on the board: a door's second post too.
bool BalkFitsGrid(int kind, int x, int y, int orientation)
{
    if (!CKOZuriz::IsInsideGrid(x, y))
        return false;
    if (kind == BALK_FIRE)
        return true;
    return orientation == 0 ? CKOZuriz::IsInsideGrid(x + 2, y) : CKOZuriz::IsInsideGrid(x, y + 2);
}

bool IsDoor(int kind) { return kind == BALK_DOOR || kind == BALK_DOOR_ALWAYS; }

}  // namespace

bool CKOZuriz::LoadMap(const char* path)
{
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path, &bytes) || bytes.empty())
        return false;
    return ParseMapData(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool CKOZuriz::ParseMapData(const char* data, size_t size)
{
    // A map replaces the whole board, also on a seat that is not occupied.
    if (state != ZS_EMPTY)
        state = ZS_SEATED;
    ClearBoard();
    CDataFile map;
    if (!map.Parse(data, size))
        return false;

    // The default name is GBK bytes written out, the same under every compiler: 未知 (unknown).
    map.GetString("Maps", "Name", "\xCE\xB4\xD6\xAA", mapName, sizeof mapName);
    normalBeanRun = map.GetInt("Props", "NormBean", 1);
    if (!ParseMapGrid(map) || !ParseMapZuriz(map))
        return false;
    for (int id = kMapPropFirst; id <= kMapPropLast; ++id)
        itemPercent[id] = CutToByte(map.GetInt("Props", PropNameTable[id], 0));
    if (!ParseMapBalks(map))
        return false;
    state = ZS_MAP_PLACED;
    return true;
}

bool CKOZuriz::ParseMapGrid(const CDataFile& map)
{
    candidateCount = 0;
    for (int y = 0; y < kGridHeight; ++y) {
        char key[24], row[kLineBufferSize] = {};
        snprintf(key, sizeof key, "Row%02d", y + 1);
        map.GetString("Datas", key, "0", row, sizeof row);
        const char* piece = row;
        for (int x = 0; x < kGridWidth; ++x) {
            BYTE& cell = grid[x * kGridHeight + y];
            cell = 0;
            if (!piece)
                continue;  // a short row leaves the rest free
            const char* end = strchr(piece, ',');
            // A cell code is a signed byte: 259 is 3, a wall; -129 is 127.
            const int8_t signedCode =
                static_cast<int8_t>(CutToByte(ParseDecimal(piece, end ? end : piece + strlen(piece)).value));
            piece = end ? end + 1 : nullptr;
            if (signedCode == 1) {
                if (candidateCount < kCandidateLimit)
                    candidates[candidateCount++] = static_cast<WORD>(x | y << 8);
            } else if (signedCode >= 2 && (signedCode & 0x0F) != 0) {
                // A code whose low bits are 0 would leave a free cell with a random item in it.
                cell = static_cast<BYTE>((signedCode & 0x0F) << 4 | rand() % 4);
            }
        }
    }
    return true;
}

bool CKOZuriz::ParseMapZuriz(const CDataFile& map)
{
    int nodes = 0;
    for (int n = 1; n <= kZurizNodeMax; ++n) {
        char key[24], line[kLineBufferSize] = {};
        snprintf(key, sizeof key, "Zuriz%d", n);
        if (!map.GetString("Zuriz", key, nullptr, line, sizeof line) || !line[0])
            break;
        int64_t v[3];
        if (ReadNumbers(line, v, 3) != 3) {
            LogModelError(kBadMapLine);
            return false;
        }
        // Cut to bytes, a node must still lie on the board and have a direction: the drawing
        // and the stepping index the grid and the sprite tables with them.
        const int x = CutToByte(v[0]), y = CutToByte(v[1]);
        const BYTE dir = CutToByte(v[2]);
        if (!IsInsideGrid(x, y) || !IsDirectionValue(dir)) {
            LogModelError(kBadMapLine);
            return false;
        }
        ZurizSegment* front = tail;
        ZurizSegment* node = AppendNode(x, y, dir, dir, dir, SEG_BODY);
        if (!node) {
            LogModelError(front ? 1466 : 1457);
            return false;
        }
        if (front) {
            front->arrival = dir;
            node->requested = front->departure;
        }
        ++nodes;
    }
    if (nodes < kZurizNodeMin || nodes > kZurizNodeMax) {
        LogModelError(kBadMapLine);
        return false;
    }
    initialLength = nodes;
    return true;
}

bool CKOZuriz::ParseMapBalks(const CDataFile& map)
{
    for (int n = 1;; ++n) {
        char key[24], line[kLineBufferSize] = {};
        snprintf(key, sizeof key, "Balk%03d", n);
        if (!map.GetString("Balks", key, nullptr, line, sizeof line) || !line[0])
            return true;
        int64_t v[6];
        BYTE b[6] = {};
        bool fits = n <= kBalkMax && ReadNumbers(line, v, 6) == 6;
        for (int i = 0; fits && i < 6; ++i) b[i] = CutToByte(v[i]);
        // Cut to bytes, every cell of the obstacle must still lie on the board. Any kind is
        // kept: one that is not a door or fire acts as a door and writes its low four bits as
        // its cell's type.
        if (!fits || !BalkFitsGrid(b[0], b[1], b[2], b[3])) {
            LogModelError(kBadMapLine);
            return false;
        }
        BalkRecord* balk = new (std::nothrow) BalkRecord{};
        if (!balk) {
            LogModelError(1539);
            return false;
        }
        balk->kind = b[0];
        balk->x = b[1];
        balk->y = b[2];
        balk->orientation = b[3];
        balk->minWait = b[4];
        balk->maxWait = b[5];
        balk->state = BALK_IDLE;
        balk->number = static_cast<BYTE>(n - 1);
        balks.emplace_back(balk);
        int xs[2] = {balk->x, balk->x}, ys[2] = {balk->y, balk->y};
        if (IsDoor(balk->kind)) {
            (balk->orientation == 0 ? xs[1] : ys[1]) += 2;
            SetCellType(xs[0], ys[0], CELL_DOOR_POST);
            SetCellType(xs[1], ys[1], CELL_DOOR_POST);
        } else {
            SetCellType(xs[0], ys[0], balk->kind);
        }
    }
}

// ---- snapshots ----

namespace {

struct SnapshotLayout {
    size_t balkBytes, nodeBytes;
};

// The layout when every part fits the received length; false for a lying header.
bool CheckSnapshotLayout(const BYTE* data, size_t length, SnapshotLayout& layout)
{
    if (!data || length < kSnapshotHeaderBytes)
        return false;
    size_t gridBytes = LoadU16(data + 2);
    layout.balkBytes = LoadU16(data + 4);
    layout.nodeBytes = LoadU16(data + 6);
    return gridBytes == kGridBytes && layout.balkBytes % kSnapshotBalkBytes == 0 &&
           layout.nodeBytes % kSnapshotNodeBytes == 0 &&
           kSnapshotHeaderBytes + gridBytes + layout.balkBytes + layout.nodeBytes <= length;
}

bool SnapshotBalkFits(const BYTE* r)
{
    return r[SB_STATE] <= BALK_IDLE && BalkFitsGrid(r[SB_KIND], r[SB_X], r[SB_Y], r[SB_ORIENT]);
}

bool SnapshotNodeFits(const BYTE* r)
{
    return CKOZuriz::IsInsideGrid(r[0], r[1]) && IsDirectionValue(r[2]) && IsDirectionValue(r[3]) &&
           IsDirectionValue(r[4]);
}

}  // namespace

bool CKOZuriz::AppendSnapshotBalk(const BYTE* r)
{
    BalkRecord* balk = new (std::nothrow) BalkRecord{};
    if (!balk)
        return false;
    balk->kind = r[SB_KIND];
    balk->orientation = r[SB_ORIENT];
    balk->minWait = r[SB_MIN];
    balk->maxWait = r[SB_MAX];
    balk->activeTime = LoadI32(r + SB_ACTIVE);
    balk->x = r[SB_X];
    balk->y = r[SB_Y];
    balk->countdown = LoadI32(r + SB_COUNTDOWN);
    balk->state = r[SB_STATE];
    balk->number = r[SB_NUMBER];
    balks.emplace_back(balk);
    return true;
}

bool CKOZuriz::ReadSnapshot(const BYTE* data, size_t length)
{
    // Everything is checked before the board is touched: a refused snapshot changes nothing.
    SnapshotLayout layout;
    if (!CheckSnapshotLayout(data, length, layout))
        return false;
    const BYTE* balkData = data + kSnapshotHeaderBytes + kGridBytes;
    const BYTE* nodeData = balkData + layout.balkBytes;
    for (size_t i = 0; i < layout.balkBytes; i += kSnapshotBalkBytes)
        if (!SnapshotBalkFits(balkData + i))
            return false;
    for (size_t i = 0; i < layout.nodeBytes; i += kSnapshotNodeBytes)
        if (!SnapshotNodeFits(nodeData + i))
            return false;

    if (state != ZS_EMPTY)
        state = ZS_SEATED;
    ClearBoard();
    flags = LoadU16(data);
    memcpy(grid, data + kSnapshotHeaderBytes, kGridBytes);
    for (size_t i = 0; i < layout.balkBytes; i += kSnapshotBalkBytes)
        if (!AppendSnapshotBalk(balkData + i))
            return false;
    for (size_t i = 0; i < layout.nodeBytes; i += kSnapshotNodeBytes) {
        const BYTE* r = nodeData + i;
        bool first = head == nullptr;
        if (!AppendNode(r[0], r[1], r[2], r[3], r[4], SEG_SPARE)) {
            LogModelError(first ? 1119 : 1128);
            return false;
        }
    }
    state = ZS_MAP_PLACED;
    return true;
}

std::unique_ptr<BYTE[]> CKOZuriz::WriteSnapshot(size_t* size)
{
    size_t nodes = 0;
    for (const ZurizSegment* node = head; node; node = node->next) {
        ++nodes;
        if (node == tail)
            break;
    }
    size_t balkBytes = balks.size() * kSnapshotBalkBytes, nodeBytes = nodes * kSnapshotNodeBytes;
    if (balkBytes > 0xFFFF || nodeBytes > 0xFFFF)
        return nullptr;
    size_t total = kSnapshotHeaderBytes + kGridBytes + balkBytes + nodeBytes;
    std::unique_ptr<BYTE[]> out(new (std::nothrow) BYTE[total]());
    if (!out)
        return nullptr;
    BYTE* p = out.get();
    StoreU16(p, flags);
    StoreU16(p + 2, kGridBytes);
    StoreU16(p + 4, balkBytes);
    StoreU16(p + 6, nodeBytes);
    p += kSnapshotHeaderBytes;
    memcpy(p, grid, kGridBytes);
    p += kGridBytes;
    for (const auto& balk : balks) {
        // Bytes 10-11, 18-19 and the five words at 20 stay zero: readers ignore them.
        p[SB_KIND] = balk->kind;
        p[SB_ORIENT] = balk->orientation;
        p[SB_MIN] = balk->minWait;
        p[SB_MAX] = balk->maxWait;
        StoreI32(p + SB_ACTIVE, balk->activeTime);
        p[SB_X] = balk->x;
        p[SB_Y] = balk->y;
        StoreI32(p + SB_COUNTDOWN, balk->countdown);
        p[SB_STATE] = balk->state;
        p[SB_NUMBER] = balk->number;
        p += kSnapshotBalkBytes;
    }
    for (const ZurizSegment* node = head; node; node = node->next) {
        p[0] = static_cast<BYTE>(node->x);
        p[1] = static_cast<BYTE>(node->y);
        p[2] = node->requested;
        p[3] = node->departure;
        p[4] = node->arrival;
        p += kSnapshotNodeBytes;
        if (node == tail)
            break;
    }
    if (size)
        *size = total;
    return out;
}
