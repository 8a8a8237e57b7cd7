// The 7-digit region codes NNNPPCC of the address book (nation, province, city numbers with
// leading zeros) as texts and as selections of three combo boxes over the region tables.
// Each combo lists the "name" texts with the entry's number as its item data.
#pragma once
#include "CString.h"

class CComboBox;
class CGlobalDb;

// "nation-province-city"; empty for an empty, malformed or unknown code.
void RegionCodeToText(CGlobalDb& db, const char* code, CString& text);
// "%03d%02d%02d" of the three selections; empty when any combo has no selection.
void GetRegionCode(CComboBox& nation, CComboBox& province, CComboBox& city, CString& code);
// Refills the three for the code's nation and province ("001", "01" unless 7 characters) and
// selects its entries; an empty code leaves all three without a selection.
void FillRegionCombos(CGlobalDb& db, CComboBox& nation, CComboBox& province, CComboBox& city, const char* code);
// The cities of the selected province of nation 001, the first one selected, and the first
// nation selected; nothing without a province selection.
void FillCityCombo(CGlobalDb& db, CComboBox& nation, CComboBox& province, CComboBox& city);
