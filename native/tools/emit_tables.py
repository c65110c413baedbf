#!/usr/bin/env python3
"""Writes mplayer/Mp3Tables.cpp from the measured code tables (huffman-measured.txt,
made by derive_huffman) and the measured synthesis window (window-measured.txt, made
by derive_window). The count1 tables A and B are the standard's, written out here."""
import pathlib
import re

here = pathlib.Path(__file__).parent
tabs, cur = {}, None
for line in (here / 'huffman-measured.txt').read_text().splitlines():
    if line.startswith('.table'):
        cur = int(line.split()[1])
        tabs[cur] = []
    else:
        x, y, l, c = line.split()
        tabs[cur].append((int(x), int(y), int(l), c))

out = ['// The Layer III Huffman code tables of ISO/IEC 11172-3 (Table 3-B.7) as (length, code)',
       '// rows in x-major order, the count1 tables A and B, and the synthesis window D[i] of',
       '// Table 3-B.3 in units of 1/65536. Written by native/tools/emit_tables.py.',
       '#include "Mp3Tables.h"', '', 'namespace mp3 {', '']
for t in sorted(tabs):
    rows = sorted(tabs[t])
    out.append(f'static const HuffmanCode kCodes{t}[{len(rows)}] = {{')
    line = '   '
    for (x, y, l, c) in rows:
        item = f' {{{l}, 0x{int(c, 2):x}}},'
        if len(line) + len(item) > 96:
            out.append(line)
            line = '   '
        line += item
    out.append(line)
    out.append('};')
    out.append('')

A = {0: '1', 1: '0101', 2: '0100', 3: '00101', 4: '0110', 5: '000101', 6: '00100', 7: '000100',
     8: '0111', 9: '00011', 10: '00110', 11: '000000', 12: '00111', 13: '000010', 14: '000011', 15: '000001'}
for name in ('A', 'B'):
    out.append(f'// Index v << 3 | w << 2 | x << 1 | y.')
    out.append(f'static const HuffmanCode kCount1{name}[16] = {{')
    line = '   '
    for i in range(16):
        c = A[i] if name == 'A' else format(15 - i, '04b')
        line += f' {{{len(c)}, 0x{int(c, 2):x}}},'
    out.append(line)
    out.append('};')
    out.append('')

lin = {16: 1, 17: 2, 18: 3, 19: 4, 20: 6, 21: 8, 22: 10, 23: 13,
       24: 4, 25: 5, 26: 6, 27: 7, 28: 8, 29: 9, 30: 11, 31: 13}
out.append('const HuffmanTableSpec HuffmanTableSet[34] = {')
for t in range(32):
    base = 16 if 16 <= t <= 23 else 24 if t >= 24 else t
    if base in tabs:
        n = int(len(tabs[base]) ** 0.5)
        out.append(f'    {{kCodes{base}, {n}, {lin.get(t, 0)}}},')
    else:
        out.append('    {nullptr, 0, 0},')
out.append('    {kCount1A, 16, 0},')
out.append('    {kCount1B, 16, 0},')
out.append('};')
out.append('')
w = [int(x) for x in re.findall(r'-?\d+', (here / 'window-measured.txt').read_text())]
assert len(w) == 512
out.append('const int32_t SynthesisWindow[512] = {')
for i in range(0, 512, 12):
    out.append('    ' + ' '.join(f'{v},' for v in w[i:i + 12]))
out.append('};')
out.append('')
out.append('}  // namespace mp3')
(here.parent.parent / 'mplayer' / 'Mp3Tables.cpp').write_text('\n'.join(out) + '\n')
