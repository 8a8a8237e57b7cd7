// The import of a CSV file into the address book: one contact per line under the header,
// the columns found by the header's words.
#pragma once
#include <functional>

class CContactDb;

enum class CsvImportResult {
    UNREADABLE,    // not opened, too large or empty: the store was not touched
    STORED,        // every row with a name was stored and the book flushed
    STORE_FAILED,  // the batch could not begin or commit: nothing was stored
};

// The steps of an import, told as each one ends (the benchmark times them).
enum class CsvImportStep { READ, INSERT, COMMIT, FLUSH };

// Reads the file, finds the header's columns and stores each row whose name is not empty in
// one batch, then flushes the book. stored receives the number of contacts stored.
CsvImportResult ImportCsvFile(CContactDb& book, const char* path, int* stored = nullptr,
                              const std::function<void(CsvImportStep)>& stepDone = nullptr);
