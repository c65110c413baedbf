// The decoder's computed tables are the same numbers in every build: the CRC-32 of each table,
// written here once, is checked by the suites of both Windows builds and the native one. A build
// whose arithmetic gives other last bits (the runtime's pow, sin or cos, x87 precision, fused
// multiply-adds) fails here. Each CRC is that of the table's exact values rounded to float, as
// computed apart from the decoder in high precision; a change of one bit in any value changes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Crc32.h"
#include "Mp3DecoderTables.h"

namespace {

struct TableCrc {
    const char* name;
    const void* data;
    size_t bytes;
    uint32_t crc;
};

template <class Table>
TableCrc Of(const char* name, const Table& table, uint32_t crc)
{
    return {name, &table, sizeof table, crc};
}

std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", unsigned(value));
    return text;
}

}  // namespace

TEST(Mp3DecoderTables, EveryBuildComputesTheSameTables)
{
    const mp3::DecoderTables& t = mp3::Tables();
    // clang-format off
    const TableCrc tables[] = {
        Of("GainPow", t.GainPow, 0xd77056fb),
        Of("ScaleFactorPow", t.ScaleFactorPow, 0x0313d75d),
        Of("SubblockGainPow", t.SubblockGainPow, 0x7f7f77ec),
        Of("Pow43", t.Pow43, 0x0ef4bb44),
        Of("AliasCs", t.AliasCs, 0x497fe758),
        Of("AliasCa", t.AliasCa, 0x0c1793a7),
        Of("IntensityMpeg1", t.IntensityMpeg1, 0xd8c2a203),
        Of("IntensityMpeg2", t.IntensityMpeg2, 0x138bd455),
        Of("ImdctWindow", t.ImdctWindow, 0x909c04b1),
        Of("ImdctPre", t.ImdctPre, 0x3b9be6e6),
        Of("DctSecant18", t.DctSecant18, 0x19794523),
        Of("Dct9Cos", t.Dct9Cos, 0x75f42175),
        Of("ImdctCos12", t.ImdctCos12, 0x81edc923),
        Of("DctSecant", t.DctSecant, 0x6e1f4242),
        Of("SynthesisCoefficients", t.SynthesisCoefficients, 0x12755c64),
        Of("SignedPowers", t.SignedPowers, 0xd11eb4c5),
    };
    // clang-format on
    for (const TableCrc& table : tables)
        EXPECT_EQ(Hex(Crc32Update(table.data, int(table.bytes), 0xFFFFFFFF) ^ 0xFFFFFFFF), Hex(table.crc))
            << table.name;
}
