// The client's transfer engine, in a file of its own so that only programs using it start it.
#include "TransManager.h"

CTransManager g_transManager;
