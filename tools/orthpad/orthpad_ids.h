// Resource and command ids of orthpad.
#pragma once

#define IDM_MAIN 1
#define IDA_MAIN 2
#define IDM_OPEN 100
#define IDM_SAVE 101
#define IDM_SAVE_AS 102
#define IDM_EXIT 103
#define IDM_BACKGROUND 110
#define IDM_OPTIONS 111
#define IDM_DICTIONARIES 112
#define IDM_CHECK 113
