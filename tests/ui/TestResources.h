// Resources of the ui test program.
#pragma once

#define IDS_TEST_LINK 3001
#define TEST_LINK_URL "https://www.example.com/help"
