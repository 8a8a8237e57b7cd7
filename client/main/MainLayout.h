// Where the main window's bottom buttons and contact tree go for a window rectangle: the
// buttons keep their own sizes, the tree takes what is left.
#pragma once
#include "framework.h"

// Smallest size the user can drag the main window to.
constexpr int MAIN_MIN_WIDTH = 180;
constexpr int MAIN_MIN_HEIGHT = 393;

struct MainButtonSizes {
    CSize menu, notices, addContact, phone, minimize, close;
};

struct MainLayout {
    CRect menu, notices, addContact;
    CRect phone, sms, import, manager, service;
    CRect tree;
    CRect minimize, close; // the title buttons stay at the top right corner
};

// The controls the template places in dialog units, at the pixels of the window's design
// (宋体 9: 1.5 pixels a unit both ways), so that they meet the fixed pictures at any font.
CRect DesignRect(int left, int top, int width, int height);

// window is the window rectangle in client coordinates.
MainLayout ComputeMainLayout(const CRect& window, const MainButtonSizes& sizes);
