// The main window's menu (button 1056): its rows for a login state and what each command does.
#pragma once
#include "FpmMenu.h"

class IWindowOpeners;

// Commands of the main menu; 997 and 999 are the menu's header photo and exit button.
enum MainMenuCommand {
    ID_MENU_IMPORT_QQ_MSN = 301,
    ID_MENU_IMPORT_MAIL = 302,
    ID_MENU_SERVICE_CALL = 306,
    ID_MENU_SERVICE_MESSAGE = 307,
    ID_MENU_COMPLAINT = 308,
    ID_MENU_LICENCE = 309,
    ID_MENU_HELP = 310,
    ID_MENU_SECURITY = 311,
    ID_MENU_ABOUT = 312,
    ID_MENU_IMPORT_FILE = 320,
    ID_MENU_VIP = 399,
    ID_MENU_BIND_MOBILE = 400,
    ID_MENU_BIND_MAIL = 401,
    ID_MENU_ADD_CONTACT = 402,
    ID_MENU_BOOK_MANAGER = 403,
    ID_MENU_SETTINGS = 405,
    ID_MENU_UPGRADE = 407,
    ID_MENU_PHOTO = 997,
    ID_MENU_EXIT = 999,
};

// The user id of the service's customer-service account.
constexpr unsigned __int64 SERVICE_UID = 8000;
// The peer name of its leave-message window.
extern const char SERVICE_NAME[];

// Fills the top menu and its three submenus (import, service, help), already initialised;
// the rows that need a login are greyed and cannot be chosen when loggedIn is false.
void BuildMainMenu(CFpmMenu& top, CFpmMenu& import, CFpmMenu& service, CFpmMenu& help, bool loggedIn);

// Runs the opener of a menu command; false for a command the menu does not open anything
// with (0, 998, the exit button, unknown ones).
bool RunMainMenuCommand(IWindowOpeners& openers, unsigned command);
