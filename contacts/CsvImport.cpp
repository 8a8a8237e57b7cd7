// The CSV import's read, rows, commit and flush.
#include "CsvImport.h"

#include "CsvFile.h"
#include "ZyCommBook.h"

namespace {

// Field column of row, empty for a target without a column.
CString FieldOf(const CCsvFile& file, int column, int row)
{
    // A negative column marks a target that the header lacks, so the file is asked only for
    // columns it has.
    CString text;
    if (column >= 0)
        file.GetField(column, row, text);
    return text;
}

// Stores one row; false when it has no name.
bool StoreRow(CContactDb& book, const CCsvFile& file, const CsvTargets& targets, int row)
{
    const CString name = FieldOf(file, targets.name, row);
    if (name.IsEmpty())
        return false;
    // The book gathers one pending contact field by field, so it is cleared before each named row
    // to keep the previous row's values out.
    book.ClearNew();
    book.SetNewField(NIKENAME, name);
    book.SetNewField(QQ1, FieldOf(file, targets.qq, row));
    book.SetNewField(MSN1, FieldOf(file, targets.msn, row));
    book.SetNewField(EMAIL1, FieldOf(file, targets.email, row));
    book.SetNewField(HOMEPHONE1, FieldOf(file, targets.phone, row));
    book.SetNewField(MOBILE1, FieldOf(file, targets.mobile, row));
    return book.InsertNew(0, 1, 1);
}

} // namespace

CsvImportResult ImportCsvFile(CContactDb& book, const char* path, int* stored,
                              const std::function<void(CsvImportStep)>& stepDone)
{
    auto done = [&stepDone](CsvImportStep step) {
        if (stepDone)
            stepDone(step);
    };
    // Zeroed before anything can fail, so every early return reports no contacts.
    if (stored)
        *stored = 0;
    CCsvFile file;
    if (!file.ReadAll(path) || file.columns == 0)
        return CsvImportResult::UNREADABLE;
    const CsvTargets targets = FindCsvTargets(file);
    done(CsvImportStep::READ);

    if (!book.BeginTransaction())
        return CsvImportResult::STORE_FAILED;
    int count = 0;
    // Row 0 is the header. With 4 rows, rows 1 to 3 are tried, and one without a name leaves a
    // count of 2; a file with only a header commits an empty batch and reports 0.
    for (int row = 1; row < file.rows; ++row)
        if (StoreRow(book, file, targets, row))
            ++count;
    done(CsvImportStep::INSERT);
    // The count stays local until the commit succeeds, so a failed commit leaves the caller's 0.
    if (!book.EndTransaction(1))
        return CsvImportResult::STORE_FAILED;
    done(CsvImportStep::COMMIT);
    book.Flush();
    done(CsvImportStep::FLUSH);
    if (stored)
        *stored = count;
    return CsvImportResult::STORED;
}
