// The sound table and the lookups that resolve and play its entries.
#include "SoundTable.h"

#include <mmsystem.h>

#include <cstring>

#include "CString.h"
#include "GlobalDb.h"
#include "SqlDb.h"
#include "Seams.h"
#include "zycommon.h"

// Holds the default wave file of each event and finds sounds by setting key. InstallDefaultSounds
// must run first: it fills in missing keys and remembers where the caller keeps its store pointer.
// ResolveSoundPath reads the stored value through that pointer and builds a full path, which
// PlayNamedSound plays.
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
// Adding or removing an event means changing this number as well.
static_assert(sizeof(g_soundDefaults) / sizeof(g_soundDefaults[0]) == 22, "one entry per event");

namespace {

const int MAX_SOUND_VALUE = 1024; // a stored value, with its NUL
const int PLAY_PATH_SIZE = 256;   // paths are cut to 255 characters before playing
const DWORD PLAY_FLAGS = SND_FILENAME | SND_NODEFAULT | SND_ASYNC;

// Each lookup dereferences it afresh, so the caller's pointer variable must outlive the lookups.
CGlobalDb* const* s_soundDb = nullptr; // the program's pointer to the store, not the store

bool EndsWithWav(const char* path)
{
    // The length test keeps the pointer from landing before the text; the comparison ignores case,
    // so ".WAV" passes.
    size_t length = std::strlen(path);
    return length >= 4 && lstrcmpiA(path + length - 4, ".wav") == 0;
}

// A value whose second character is ':' names a drive; any other is under the program folder.
CString FullSoundPath(const char* value)
{
    // "D:\a.wav" is returned as it is, while "sound\key0.wav" gets the program folder in front.
    // Testing value[0] first keeps an empty value from being read past its NUL.
    if (value[0] && value[1] == ':')
        return value;
    char dir[MAX_PATH];
    if (!GetAppDir(dir, sizeof(dir)))
        return CString();
    return CString(dir) + value;
}

} // namespace

void InstallDefaultSounds(CGlobalDb*& db)
{
    // Stored even when db is null, so lookups work once the caller's pointer is set; the defaults,
    // however, are inserted only by a call with a store.
    s_soundDb = &db;
    if (!db)
        return;
    CDbSettings& settings = db->Settings();
    // The Exists test keeps a value that is already stored, so a changed sound survives the next
    // call.
    for (int i = 0; i < g_soundDefaultCount; ++i)
        if (!settings.Exists(g_soundDefaults[i].key))
            settings.Insert(g_soundDefaults[i].key, g_soundDefaults[i].path, "", "");
}

bool ResolveSoundPath(const char* key, char* buffer, int size)
{
    CGlobalDb* db = s_soundDb ? *s_soundDb : nullptr;
    if (!db || !key || !buffer || size <= 0)
        return false;
    char value[MAX_SOUND_VALUE] = "";
    if (!db->Settings().Get(key, "", sizeof(value), value, nullptr, nullptr))
        return false;
    // A key stored with an empty value empties the buffer and gives false, unlike a key that is
    // not found.
    CString path = value[0] ? FullSoundPath(value) : CString();
    CopyGbk(buffer, size, path);
    // Tests the text after the cut, so a path too long for the buffer that loses its ".wav" gives
    // false.
    return value[0] && EndsWithWav(buffer);
}

void PlayNamedSound(const char* key, bool loop, bool stop)
{
    if (stop) {
        ZyPlaySound(nullptr, nullptr, PLAY_FLAGS);
        return;
    }
    if (!key || !*key)
        return;
    char path[PLAY_PATH_SIZE] = "";
    // The result is not used: a path with another ending is still played. An unknown key leaves
    // path empty, and nothing plays.
    ResolveSoundPath(key, path, sizeof(path));
    // SND_LOOP works only together with SND_ASYNC, which PLAY_FLAGS contains.
    if (path[0])
        ZyPlaySound(path, nullptr, PLAY_FLAGS | (loop ? SND_LOOP : 0));
}
