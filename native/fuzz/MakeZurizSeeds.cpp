// Writes the seed corpus of map_file_fuzz (map texts like the model tests' maps) or, built
// with ZURIZ_SNAPSHOT_SEEDS=1, of snapshot_fuzz (the snapshots of those maps on a board).
#include <string>
#include <vector>

#include "MapText.h"
#include "SeedWriter.h"
#include "ZurizFuzzSupport.h"

int main(int argc, char** argv)
{
    const bool snapshots = ZURIZ_SNAPSHOT_SEEDS;
    SeedWriter seeds(argc, argv);
    if (!seeds.Usable())
        return 2;
    const struct {
        const char* name;
        std::string text;
    } maps[] = {
        {"simple", SimpleMap()},
        {"props-and-rows", SimpleMap(Lines({"[Props]", "NormBean=4", "WATER=20", "HEADFIRE=5", "[Datas]", "Row01=3,3,1",
                                            "Row02=19,0,-5,1,200", "Row13=2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,7,9"}))},
        {"obstacles", SimpleMap(Lines({"[Datas]", "Row01=3,1", "Row04=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,9", "[Balks]",
                                       "Balk001=4,2,4,0,3,8", "Balk002=5,12,2,1,1,1", "Balk003=6,15,10,0,2,4"}))},
        {"long-zuriz-down", SimpleMap("", 4, 11, 2, 9)},
        {"unix-lines", "[Maps]\nName=Hill\n[Zuriz]\nZuriz1=3,3,0\nZuriz2=3,4,0\nZuriz3=3,5,0\n"},
    };
    for (const auto& map : maps) {
        if (!snapshots) {
            seeds.Write(std::string(map.name) + ".map", map.text);
            continue;
        }
        CKOZuriz model;
        // A map that the parser refuses is a seed of the map target only.
        if (!model.ParseMapData(map.text.data(), map.text.size()))
            continue;
        seeds.Write(std::string(map.name) + ".snapshot", SnapshotBytes(model));
    }
    return seeds.Result();
}
