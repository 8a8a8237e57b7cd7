// The main menu's rows and its dispatch table.
#include "MainMenu.h"

#include "WindowOpeners.h"

// The extern declaration in the header gives this const external linkage; without it the array
// would be private to this source.
const char SERVICE_NAME[] = "客户服务";

namespace {
// The values index parts[] in BuildMainMenu, so the two orders must stay the same.
enum MenuPart { TOP, IMPORT, SERVICE, HELP };
enum { NO_ICON = -1 };

// One row of any of the four menus, in one of three forms: a separator, a command or a submenu.
// submenu counts only when command is 0, so elsewhere TOP is just a filler; needsLogin counts only
// for commands.
struct MenuRow {
    MenuPart menu;
    const char* text;  // null: a separator
    unsigned command;  // 0: the row opens the submenu of that part
    MenuPart submenu;
    bool needsLogin;
    int icon;
};

// Rows are appended in table order, so this is also the order seen within each menu. The submenus'
// rows stand before the top menu's, which means a submenu is already filled when its row is
// attached.
const MenuRow MENU_ROWS[] = {
    {IMPORT, "导入MSN/QQ好友", ID_MENU_IMPORT_QQ_MSN, TOP, true, NO_ICON},
    {IMPORT, "导入Outlook/Foxmail", ID_MENU_IMPORT_MAIL, TOP, false, NO_ICON},
    {IMPORT, "导入通信录文件", ID_MENU_IMPORT_FILE, TOP, false, NO_ICON},
    {SERVICE, "通过免费电话", ID_MENU_SERVICE_CALL, TOP, true, NO_ICON},
    {SERVICE, "通过在线服务", ID_MENU_SERVICE_MESSAGE, TOP, true, NO_ICON},
    {SERVICE, "通过网站投诉", ID_MENU_COMPLAINT, TOP, false, NO_ICON},
    {HELP, "用户协议", ID_MENU_LICENCE, TOP, false, NO_ICON},
    {HELP, "帮助主题", ID_MENU_HELP, TOP, false, NO_ICON},
    {HELP, "安全认证", ID_MENU_SECURITY, TOP, false, NO_ICON},
    {HELP, "关于", ID_MENU_ABOUT, TOP, false, NO_ICON},
    {TOP, "申请VIP会员资格", ID_MENU_VIP, TOP, false, 0},
    {TOP, "捆绑手机/小灵通", ID_MENU_BIND_MOBILE, TOP, true, 1},
    {TOP, "捆绑网络邮箱", ID_MENU_BIND_MAIL, TOP, true, 2},
    {TOP, nullptr, 0, TOP, false, NO_ICON},
    {TOP, "通信录导入", 0, IMPORT, false, 3},
    {TOP, "添加联系人", ID_MENU_ADD_CONTACT, TOP, false, 5},
    {TOP, nullptr, 0, TOP, false, NO_ICON},
    {TOP, "通信录管理器", ID_MENU_BOOK_MANAGER, TOP, false, 6},
    {TOP, nullptr, 0, TOP, false, NO_ICON},
    {TOP, "个人设置", ID_MENU_SETTINGS, TOP, true, 7},
    {TOP, "客服服务", 0, SERVICE, false, 8},
    {TOP, "在线升级", ID_MENU_UPGRADE, TOP, true, 9},
    {TOP, "帮助主题", 0, HELP, false, 10},
};

// Lambdas without captures convert to plain function pointers, so an entry is just a number and an
// address.
struct MenuAction {
    unsigned command;
    void (*run)(IWindowOpeners& openers);
};

// Each command in MENU_ROWS has its entry here, and a new row needs one too, or choosing it does
// nothing. ID_MENU_PHOTO has an entry but no row, since it comes from the menu's header.
const MenuAction MENU_ACTIONS[] = {
    {ID_MENU_VIP, [](IWindowOpeners& o) { o.ShowVipOffer(); }},
    {ID_MENU_BIND_MOBILE, [](IWindowOpeners& o) { o.OpenBindMobile(); }},
    {ID_MENU_BIND_MAIL, [](IWindowOpeners& o) { o.OpenBoundMailbox(); }},
    {ID_MENU_ADD_CONTACT, [](IWindowOpeners& o) { o.OpenAddContact(); }},
    {ID_MENU_BOOK_MANAGER, [](IWindowOpeners& o) { o.OpenBookManager(); }},
    {ID_MENU_SETTINGS, [](IWindowOpeners& o) { o.OpenPersonalSettings(); }},
    {ID_MENU_PHOTO, [](IWindowOpeners& o) { o.OpenPersonalSettings(); }},
    {ID_MENU_UPGRADE, [](IWindowOpeners& o) { o.CheckForUpgrade(); }},
    {ID_MENU_IMPORT_QQ_MSN, [](IWindowOpeners& o) { o.OpenImportQqMsn(); }},
    {ID_MENU_IMPORT_MAIL, [](IWindowOpeners& o) { o.OpenImportMail(); }},
    {ID_MENU_IMPORT_FILE, [](IWindowOpeners& o) { o.OpenImportFile(); }},
    {ID_MENU_SERVICE_CALL, [](IWindowOpeners& o) { o.CallUser(SERVICE_UID); }},
    {ID_MENU_SERVICE_MESSAGE, [](IWindowOpeners& o) { o.OpenLeaveMessage(SERVICE_UID, SERVICE_NAME, false); }},
    {ID_MENU_COMPLAINT, [](IWindowOpeners& o) { o.OpenWebPage(WEB_PAGE_ANNOUNCEMENTS); }},
    {ID_MENU_LICENCE, [](IWindowOpeners& o) { o.OpenLicence(); }},
    {ID_MENU_HELP, [](IWindowOpeners& o) { o.OpenWebPage(WEB_PAGE_HELP); }},
    {ID_MENU_SECURITY, [](IWindowOpeners& o) { o.OpenWebPage(WEB_PAGE_SAFETY); }},
    {ID_MENU_ABOUT, [](IWindowOpeners& o) { o.OpenAbout(); }},
};
} // namespace

// Makes a single pass over MENU_ROWS and sends each row to the menu of its part. The login state
// is read only now, so the menus have to be built again after it changes.
void BuildMainMenu(CFpmMenu& top, CFpmMenu& import, CFpmMenu& service, CFpmMenu& help, bool loggedIn)
{
    CFpmMenu* const parts[] = {&top, &import, &service, &help};
    for (const MenuRow& row : MENU_ROWS) {
        CFpmMenu& menu = *parts[row.menu];
        // The text is tested before the command because separators also have command 0 and would
        // otherwise be attached as submenus.
        if (!row.text)
            menu.AppendItem(FPM_SEPARATOR, nullptr, 0, NO_ICON);
        else if (row.command == 0)
            menu.AppendSubmenu(0, row.text, parts[row.submenu], row.icon);
        else
            menu.AppendItem(row.needsLogin && !loggedIn ? FPM_DISABLED | FPM_GREYED : 0, row.text, row.command, row.icon);
    }
}

// Looks the command up and runs the first match: 405 and 997 both open the personal settings,
// while 999 has no entry and returns false, leaving the exit to the caller. The login is not
// checked here; that rests on the greyed rows and the openers.
bool RunMainMenuCommand(IWindowOpeners& openers, unsigned command)
{
    for (const MenuAction& action : MENU_ACTIONS) {
        if (action.command == command) {
            action.run(openers);
            return true;
        }
    }
    return false;
}
