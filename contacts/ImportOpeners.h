// The openers of the import windows: the main window's import button, its main menu, the
// contact tree's links, the address-book manager and the assistant open them through these.
// Each new window is modeless, has no parent and is shown; false when none was opened.
#pragma once

// Raises the open wizard (a window titled "通信录导入向导"), else opens a new one.
bool ShowImportWizard();
bool ShowImportFile();
bool ShowImportMail();
bool ShowImportMobile();
// The QQ and MSN import speaks the protocol, so the client registers its opener; until then
// nothing opens.
bool ShowImportQqMsn();
using ImportQqMsnOpener = bool (*)();
void SetImportQqMsnOpener(ImportQqMsnOpener opener);
