// CODListCellString: the cells of one list row in one string. Each cell is
// "(image,overlay,check,colour,length)text" and the separator; -1 in a number means no such
// value, a length of -1 no text. Cells are walked by the length each carries, so a text may
// hold the separator and still read back whole. Plain C++ over std::string.
#pragma once
#include <string>

class CODListCellString {
public:
    // The fields of one cell; length -1 means no text.
    struct Cell {
        int image = -1, overlay = -1, check = -1, colour = -1;
        std::string text;
        bool hasText = false;
    };

    // The class-wide separator (option 8) and the empty-cell template built from it.
    static char separator;
    static void SetSeparator(char c);
    static const std::string& EmptyCell() { return emptyCell; }

    const std::string& Str() const { return text; }
    void Assign(const std::string& s) { text = s; }

    // Cell number n (n <= 0: the first): -1 when the row has no such cell (or it is
    // malformed), 0 when it is empty, 1 otherwise. `size` in is the buffer's size, out the
    // text's length or -1 for no text; at most size - 1 bytes and a zero are copied.
    int ParseCell(int n, int* image, int* overlay, int* check, int* colour, char* buffer, int* size) const;
    // The whole cell; FALSE when there is no such cell.
    bool ReadCell(int n, Cell* out) const;
    // Inserts a cell in front of cell n (at the end when n is the number of cells); FALSE
    // when n is beyond that. A null text writes a cell without text.
    bool WriteCell(int n, int image, int overlay, int check, int colour, const char* textOrNull);
    bool ReplaceCell(int n, int image, int overlay, int check, int colour, const char* textOrNull);
    bool DeleteCell(int n);
    void ResetCells(int count);
    int CellCount() const;

private:
    // The offset where cell n starts, its end (one past the separator) and fields; false when
    // there is no such cell.
    struct Span {
        size_t start = 0, end = 0;
        Cell cell;
    };
    bool Find(int n, Span* out) const;
    bool ParseAt(size_t at, Span* out) const;

    std::string text;
    static std::string emptyCell;
};
