// Where the main window's bottom buttons and contact tree go for a window rectangle: the
// buttons keep their own sizes, the tree takes what is left.
#pragma once
#include "framework.h"

// Smallest size the user can drag the main window to.
constexpr int MAIN_MIN_WIDTH = 180;
constexpr int MAIN_MIN_HEIGHT = 393;

struct MainButtonSizes {
    CSize menu, notices, addContact, phone, manager;
};

struct MainLayout {
    CRect menu, notices, addContact;
    CRect phone, sms, import, manager, service;
    CRect tree;
};

// window is the window rectangle in client coordinates.
MainLayout ComputeMainLayout(const CRect& window, const MainButtonSizes& sizes);
