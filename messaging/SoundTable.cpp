// The sound table and the lookups that resolve and play its entries.
#include "SoundTable.h"

const SoundDefault g_soundDefaults[] = {
    {"SOUND_NUMBER_0", "sound\\key0.wav"},
    {"SOUND_NUMBER_1", "sound\\key1.wav"},
    {"SOUND_NUMBER_2", "sound\\key2.wav"},
    {"SOUND_NUMBER_3", "sound\\key3.wav"},
    {"SOUND_NUMBER_4", "sound\\key4.wav"},
    {"SOUND_NUMBER_5", "sound\\key5.wav"},
    {"SOUND_NUMBER_6", "sound\\key6.wav"},
    {"SOUND_NUMBER_7", "sound\\key7.wav"},
    {"SOUND_NUMBER_8", "sound\\key8.wav"},
    {"SOUND_NUMBER_9", "sound\\key9.wav"},
    {SOUND_NUMBER_STAR, "sound\\keystar.wav"},
    {SOUND_NUMBER_WELL, "sound\\keywell.wav"},
    {SOUND_PHONE_WAIT, "sound\\wait.wav"},
    {SOUND_PHONE_COME, "sound\\phonecome.wav"},
    {SOUND_SYSTEM_MESSAGE, "sound\\sysmsg.wav"},
    {SOUND_USER_ONLINE, "sound\\online.wav"},
    {SOUND_COME_MESSAGE, "sound\\msgcom.wav"},
    {SOUND_PHONE_DAILED, "sound\\dailed.wav"},
    {SOUND_PHONE_BUSY, "sound\\busy.wav"},
    {SOUND_USER_OFFLINE, "sound\\offline.wav"},
    {SOUND_USER_NOTEXIST, "sound\\notexist.wav"},
    {SOUND_PHONE_NORESPONSE, "sound\\noresponse.wav"},
};
const int g_soundDefaultCount = sizeof(g_soundDefaults) / sizeof(g_soundDefaults[0]);
static_assert(sizeof(g_soundDefaults) / sizeof(g_soundDefaults[0]) == 22, "one entry per event");
