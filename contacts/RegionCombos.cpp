// Region codes through the machine-wide store's region tables.
#include "RegionCombos.h"

#include <cstdlib>
#include <cstring>

#include "GlobalDb.h"
#include "framework.h"

namespace {

// Turns region codes into texts and combo selections and back, with the global store supplying the
// rows. FillCombo puts each row's number into the item data, and both the selecting and the code
// building rely on that number, not on the list position. The city list depends on nation and
// province, so it has to be refilled when the province changes.
const int REGION_NAME_SIZE = 240;

// Lists every row's "name" with the number in numberColumn as item data.
void FillCombo(CComboBox& combo, CDbRecordset& rs, bool found, const char* numberColumn)
{
    // Emptied before the check, so a failed query leaves no stale entries.
    combo.ResetContent();
    if (!found)
        return;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const int at = combo.AddString(rs.GetFieldByName("name"));
        // The index AddString returned is used because a sorting combo may insert anywhere; a
        // negative one means the entry was not added.
        if (at >= 0)
            combo.SetItemData(at, (DWORD_PTR)atoi(rs.GetFieldByName(numberColumn)));
    }
}

void SelectByData(CComboBox& combo, int number)
{
    for (int i = 0; i < combo.GetCount(); ++i)
        if ((int)combo.GetItemData(i) == number) {
            // Without a match this is never reached and the selection stays as it was, which after
            // a refill is none.
            combo.SetCurSel(i);
            return;
        }
}

} // namespace

void RegionCodeToText(CGlobalDb& db, const char* code, CString& text)
{
    text.Empty();
    if (!code || strlen(code) != 7)
        return;
    char nation[REGION_NAME_SIZE], province[REGION_NAME_SIZE], city[REGION_NAME_SIZE];
    if (db.LookupRegion(code, nation, province, city, REGION_NAME_SIZE))
        text.Format("%s-%s-%s", nation, province, city);
}

void GetRegionCode(CComboBox& nation, CComboBox& province, CComboBox& city, CString& code)
{
    code.Empty();
    const int n = nation.GetCurSel(), p = province.GetCurSel(), c = city.GetCurSel();
    if (n < 0 || p < 0 || c < 0)
        return;
    // Numbers 1, 2 and 3 give "0010203".
    code.Format("%03d%02d%02d", (int)nation.GetItemData(n), (int)province.GetItemData(p), (int)city.GetItemData(c));
}

void FillRegionCombos(CGlobalDb& db, CComboBox& nation, CComboBox& province, CComboBox& city, const char* code)
{
    const CString text = code ? code : "";
    // "0010203" is cut into "001", "02" and "03"; a code of another length falls back to the
    // defaults below.
    const bool whole = text.GetLength() == 7;
    const CString nationText = whole ? text.Left(3) : CString("001");
    const CString provinceText = whole ? text.Mid(3, 2) : CString("01");
    const CString cityText = whole ? text.Mid(5, 2) : CString("01");
    CDbRecordset rs;
    FillCombo(nation, rs, db.SelectNations(rs), "national");
    CDbRecordset provinces;
    FillCombo(province, provinces, db.SelectProvinces(provinces, nationText), "province");
    CDbRecordset cities;
    FillCombo(city, cities, db.SelectCities(cities, nationText, provinceText), "city");
    if (text.IsEmpty())
        return;
    // The item data are numbers, so "001" must become 1 to be found.
    SelectByData(nation, atoi(nationText));
    SelectByData(province, atoi(provinceText));
    SelectByData(city, atoi(cityText));
}

void FillCityCombo(CGlobalDb& db, CComboBox& nation, CComboBox& province, CComboBox& city)
{
    const int p = province.GetCurSel();
    if (p < 0)
        return;
    CString provinceText;
    // Padded to the two digits that FillRegionCombos also passes: 3 becomes "03".
    provinceText.Format("%02d", (int)province.GetItemData(p));
    CDbRecordset rs;
    FillCombo(city, rs, db.SelectCities(rs, "001", provinceText), "city");
    city.SetCurSel(0);
    nation.SetCurSel(0);
}
