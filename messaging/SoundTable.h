// The event sounds: a setting key per event with its default wave file under the program
// folder, installed into the machine-wide settings and played by key.
#pragma once
#include <windows.h>

class CGlobalDb;

// Setting keys of the events (string literals, so the table below can hold them).
#define SOUND_NUMBER_FORMAT "SOUND_NUMBER_%c" // the keys of the phone's digits
#define SOUND_NUMBER_STAR "SOUND_NUMBER_STAR"
#define SOUND_NUMBER_WELL "SOUND_NUMBER_WELL"
#define SOUND_PHONE_WAIT "SOUND_PHONE_WAIT"
#define SOUND_PHONE_COME "SOUND_PHONE_COME"
#define SOUND_SYSTEM_MESSAGE "SOUND_SYSTEM_MESSAGE"
#define SOUND_USER_ONLINE "SOUND_USER_ONLINE"
#define SOUND_COME_MESSAGE "SOUND_COME_MESSAGE"
#define SOUND_PHONE_DAILED "SOUND_PHONE_DAILED"
#define SOUND_PHONE_BUSY "SOUND_PHONE_BUSY"
#define SOUND_USER_OFFLINE "SOUND_USER_OFFLINE"
#define SOUND_USER_NOTEXIST "SOUND_USER_NOTEXIST"
#define SOUND_PHONE_NORESPONSE "SOUND_PHONE_NORESPONSE"

struct SoundDefault {
    char key[50];
    char path[1024]; // relative to the program folder
};

extern const SoundDefault g_soundDefaults[];
extern const int g_soundDefaultCount;

// Inserts the default of each key that db does not have yet. Every later lookup reads the
// store through db itself (the program's g_pGlobalDb), so it finds nothing once that pointer
// is cleared.
void InstallDefaultSounds(CGlobalDb*& db);

// The full path of key's sound into buffer (cut to size - 1 bytes, never inside a double-byte
// character). Not found: false and buffer untouched; otherwise true only for a path of 4 or
// more characters ending in ".wav".
bool ResolveSoundPath(const char* key, char* buffer, int size);

// Plays key's sound asynchronously, once or looped; stop ends whatever is playing instead.
void PlayNamedSound(const char* key, bool loop, bool stop);
