// The region tables written into a new machine-wide database: nations, their provinces and
// each province's cities, numbered as the 7-digit region codes use them.
#pragma once

struct RegionNation {
    int code;
    const char* name;
};

struct RegionProvince {
    int nation;
    int code;
    const char* name;
    const char* const* cities;  // null-terminated; city n is entry n-1
};

extern const RegionNation g_regionNations[];
extern const int g_regionNationCount;
extern const RegionProvince g_regionProvinces[];
extern const int g_regionProvinceCount;

// Range-for over the two tables.
struct RegionNationList {
    const RegionNation* begin() const { return g_regionNations; }
    const RegionNation* end() const { return g_regionNations + g_regionNationCount; }
};
struct RegionProvinceList {
    const RegionProvince* begin() const { return g_regionProvinces; }
    const RegionProvince* end() const { return g_regionProvinces + g_regionProvinceCount; }
};
