// The sound table: its default files, installing the defaults, resolving and playing them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "GlobalDb.h"
#include "Seams.h"
#include "SoundTable.h"
#include "TempDir.h"
#include "zycommon.h"

#include <mmsystem.h>

namespace {

// Checks the table of default sounds and the code that stores, resolves and plays them. The first
// test reads the table's files directly; the others work on a temporary database, change rows in
// it and watch what ResolveSoundPath or PlayNamedSound makes of them. InstallDefaultSounds has two
// effects here: it fills in missing rows, and it ties the sound code to the caller's pointer
// variable, so it must run before a lookup can succeed. SoundPlayer adds a hook that records each
// play call, so the tests make no noise.
std::string ReadFile(const std::string& path)
{
    // Binary mode keeps the bytes and offsets as they are on disk. A file that cannot be opened
    // gives an empty string, which IsPcmWave then rejects.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Callers append relative names directly, so the folder has to end with its separator.
std::string ProgramFolder()
{
    char dir[MAX_PATH];
    EXPECT_TRUE(GetAppDir(dir, sizeof(dir)));
    return dir;
}

// A canonical PCM wave file: RIFF header, "fmt " chunk of format 1, then the data chunk.
bool IsPcmWave(const std::string& data)
{
    // The size test comes first so that the later indexes are in range, and it asks for at least
    // one byte behind the 44-byte header. "data" sits at 36 only when the format chunk holds 16
    // bytes: 12 + 8 + 16.
    return data.size() > 44 && data.compare(0, 4, "RIFF") == 0 && data.compare(8, 8, "WAVEfmt ") == 0 &&
           data[20] == 1 && data[21] == 0 && data.compare(36, 4, "data") == 0;
}

} // namespace

TEST(SoundTable, EveryDefaultIsADistinctWaveFileOfTheProgramFolder)
{
    ASSERT_EQ(22, g_soundDefaultCount);
    // Holds whole file contents, so two entries with the same audio collapse into one: a single
    // duplicate would leave 21 here against 22 entries.
    std::set<std::string> contents;
    for (int i = 0; i < g_soundDefaultCount; ++i) {
        const SoundDefault& entry = g_soundDefaults[i];
        SCOPED_TRACE(entry.key);
        EXPECT_LT(std::strlen(entry.key), sizeof(entry.key));
        std::string data = ReadFile(ProgramFolder() + entry.path);
        EXPECT_TRUE(IsPcmWave(data)) << entry.path;
        contents.insert(data);
    }
    EXPECT_EQ(size_t(g_soundDefaultCount), contents.size());
}

namespace {

class SoundSettings : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(db.IsOpen()); }
    // The sound code keeps referring to the pointer variable it was given. Switching it to a
    // static null one stops it from reaching into this fixture once store is destroyed.
    void TearDown() override { InstallDefaultSounds(s_none); }

    std::string Stored(const char* key)
    {
        char value[1024] = "";
        // Tells a missing row from an empty one: the first fails here, the second passes and
        // returns "".
        EXPECT_TRUE(db.Settings().Get(key, "", sizeof(value), value, nullptr, nullptr)) << key;
        return value;
    }

    // Declared before db, whose file lives in it; destruction runs the other way, so the database
    // goes first and its folder after it.
    TempDir dir;
    CGlobalDb db{dir.File("Global.data").c_str()};
    CGlobalDb* store = &db;  // stands for the program's g_pGlobalDb
    static CGlobalDb* s_none;
};

CGlobalDb* SoundSettings::s_none = nullptr;

} // namespace

TEST_F(SoundSettings, InstallsOnlyTheMissingKeys)
{
    db.Settings().Insert(SOUND_USER_ONLINE, "D:\\ring.wav", "", "");
    // An empty value is still a row, so installing the defaults must not fill it.
    db.Settings().Insert(SOUND_PHONE_BUSY, "", "", "");
    InstallDefaultSounds(store);
    for (int i = 0; i < g_soundDefaultCount; ++i) {
        const char* key = g_soundDefaults[i].key;
        if (strcmp(key, SOUND_USER_ONLINE) != 0 && strcmp(key, SOUND_PHONE_BUSY) != 0) {
            EXPECT_EQ(g_soundDefaults[i].path, Stored(key));
        }
    }
    EXPECT_EQ("D:\\ring.wav", Stored(SOUND_USER_ONLINE));
    EXPECT_EQ("", Stored(SOUND_PHONE_BUSY));
    EXPECT_EQ("sound\\key7.wav", Stored("SOUND_NUMBER_7"));

    // A deleted row comes back as the default at the next start.
    db.Settings().Delete(SOUND_USER_ONLINE);
    InstallDefaultSounds(store);
    EXPECT_EQ("sound\\online.wav", Stored(SOUND_USER_ONLINE));
}

TEST_F(SoundSettings, ResolvesStoredValues)
{
    InstallDefaultSounds(store);
    const std::string appDir = ProgramFolder();
    const std::string longName(300, 'n');
    // A value with a drive letter is taken as it stands, any other non-empty one gets the program
    // folder in front, and an empty one stays empty. The result is true only for a ".wav" ending
    // in any letter case, so "wav" without its dot gives false.
    struct {
        const char* value;
        std::string path;
        bool wav;
    } cases[] = {
        {"sound\\online.wav", appDir + "sound\\online.wav", true},
        {"D:\\ring.wav", "D:\\ring.wav", true},
        {"d:\\RING.WaV", "d:\\RING.WaV", true},
        {"..\\ring.wav", appDir + "..\\ring.wav", true},
        {"sound\\ring.mp3", appDir + "sound\\ring.mp3", false},
        {"D:", "D:", false},
        {"wav", appDir + "wav", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        db.Settings().Update(SOUND_USER_ONLINE, c.value, "", "");
        // The old text shows that an empty stored value overwrites the buffer with "", while an
        // unknown key leaves it unchanged.
        char path[1024] = "old";
        EXPECT_EQ(c.wav, ResolveSoundPath(SOUND_USER_ONLINE, path, sizeof(path)));
        EXPECT_EQ(c.path, path);
    }
}

TEST_F(SoundSettings, CutsThePathToTheBuffer)
{
    InstallDefaultSounds(store);
    std::string value = "D:\\" + std::string(300, 'n') + ".wav";
    db.Settings().Update(SOUND_USER_ONLINE, value.c_str(), "", "");
    char path[256];
    // The value has 3 + 300 + 4 = 307 characters and the buffer takes 255 plus the terminator. The
    // cut loses the ".wav" ending, hence false, yet the shortened path is still written.
    EXPECT_FALSE(ResolveSoundPath(SOUND_USER_ONLINE, path, sizeof(path)));
    EXPECT_EQ(value.substr(0, 255), path);
    char whole[1024];
    EXPECT_TRUE(ResolveSoundPath(SOUND_USER_ONLINE, whole, sizeof(whole)));
    EXPECT_EQ(value, whole);
}

TEST_F(SoundSettings, UnknownKeyOrNoDatabaseLeavesTheBufferAlone)
{
    char path[64] = "untouched";
    // Nothing has been installed in this test yet, so there is no store to read.
    EXPECT_FALSE(ResolveSoundPath(SOUND_USER_ONLINE, path, sizeof(path)));
    InstallDefaultSounds(store);
    EXPECT_FALSE(ResolveSoundPath("SOUND_NOT_A_KEY", path, sizeof(path)));
    EXPECT_STREQ("untouched", path);
}

namespace {

struct PlayCall {
    bool stop; // no sound named
    std::string sound;
    DWORD flags;
};

// SND_NODEFAULT keeps Windows from playing its default sound when the file is missing, and
// SND_ASYNC returns without waiting for the end.
const DWORD ASYNC_FILE = SND_FILENAME | SND_NODEFAULT | SND_ASYNC;

// What would have been handed to the wave-sound function.
class SoundPlayer : public SoundSettings {
protected:
    void SetUp() override
    {
        SoundSettings::SetUp();
        InstallDefaultSounds(store);
    }

    std::vector<PlayCall> calls;
    // Declared after calls, so the hook is removed before the vector it writes to is destroyed.
    ZySeamScope<ZyPlaySoundSeam> hook{ZyPlaySoundHook(), [this](LPCSTR sound, HMODULE, DWORD flags) {
                                          // A std::string cannot be built from a null pointer, so
                                          // null is recorded as "" and the stop flag keeps it
                                          // apart from a real empty name.
                                          calls.push_back({sound == nullptr, sound ? sound : "", flags});
                                          return TRUE;
                                      }};
};

} // namespace

TEST_F(SoundPlayer, PlaysOnceOrInALoop)
{
    PlayNamedSound(SOUND_USER_ONLINE, false, false);
    PlayNamedSound(SOUND_PHONE_WAIT, true, false);
    ASSERT_EQ(2u, calls.size());
    EXPECT_FALSE(calls[0].stop);
    EXPECT_EQ(ProgramFolder() + "sound\\online.wav", calls[0].sound);
    EXPECT_EQ(ASYNC_FILE, calls[0].flags);
    EXPECT_EQ(ProgramFolder() + "sound\\wait.wav", calls[1].sound);
    EXPECT_EQ(ASYNC_FILE | SND_LOOP, calls[1].flags);
}

TEST_F(SoundPlayer, StopNamesNoSoundWhateverTheKey)
{
    // Stop wins over loop: although a loop is asked for, the expected flags lack SND_LOOP and the
    // key is not turned into a path.
    PlayNamedSound(SOUND_PHONE_COME, true, true);
    PlayNamedSound(nullptr, false, true);
    ASSERT_EQ(2u, calls.size());
    for (const PlayCall& call : calls) {
        EXPECT_TRUE(call.stop);
        EXPECT_EQ(ASYNC_FILE, call.flags);
    }
}

TEST_F(SoundPlayer, SilentWithoutKeyRowOrValue)
{
    db.Settings().Update(SOUND_PHONE_BUSY, "", "", "");
    PlayNamedSound(nullptr, false, false);
    PlayNamedSound("", false, false);
    PlayNamedSound("SOUND_NOT_A_KEY", true, false);
    PlayNamedSound(SOUND_PHONE_BUSY, false, false);
    // From here on the sound code looks at a null store, so even a key whose row exists stays
    // silent.
    InstallDefaultSounds(s_none);
    PlayNamedSound(SOUND_USER_ONLINE, false, false);
    EXPECT_TRUE(calls.empty());
}

TEST_F(SoundPlayer, ReadsTheStoreThroughTheProgramsPointer)
{
    // The login window deletes the store and clears the pointer; a later sound finds nothing.
    store = nullptr;
    PlayNamedSound(SOUND_USER_ONLINE, false, false);
    EXPECT_TRUE(calls.empty());
    // A store put in its place is the one read.
    TempDir otherDir;
    CGlobalDb other(otherDir.File("Global.data").c_str());
    other.Settings().Insert(SOUND_USER_ONLINE, "D:\\other.wav", "", "");
    // Assigning the variable is enough, with no second InstallDefaultSounds, because the sound
    // code reads the pointer at each play.
    store = &other;
    PlayNamedSound(SOUND_USER_ONLINE, false, false);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("D:\\other.wav", calls[0].sound);
}

TEST_F(SoundPlayer, CutNeverSplitsADoubleByteCharacter)
{
    // "D:\" and 251 letters fill 254 bytes; the character after them would end at byte 256.
    std::string value = "D:\\" + std::string(251, 'n') + "\xC9\xF9.wav";
    db.Settings().Update(SOUND_USER_ONLINE, value.c_str(), "", "");
    PlayNamedSound(SOUND_USER_ONLINE, false, false);
    ASSERT_EQ(1u, calls.size());
    // A plain cut at 255 would keep 0xC9 at index 254 and lose its second byte at 255, so the cut
    // falls back to 254.
    EXPECT_EQ(value.substr(0, 254), calls[0].sound);
}

TEST_F(SoundPlayer, HandsOverWhatTheValueNames)
{
    // Not a wave file name, a cut path: the wave-sound function gets it and plays nothing.
    std::string longValue = "D:\\" + std::string(300, 'n') + ".wav";
    db.Settings().Update(SOUND_USER_OFFLINE, "D:\\tones\\gone.mp3", "", "");
    db.Settings().Update(SOUND_USER_NOTEXIST, longValue.c_str(), "", "");
    // ResolveSoundPath answers false for an .mp3 name, but that does not stop the play: the
    // resolved path is handed over all the same.
    PlayNamedSound(SOUND_USER_OFFLINE, false, false);
    PlayNamedSound(SOUND_USER_NOTEXIST, false, false);
    // A changed value counts from the next play on.
    db.Settings().Update(SOUND_USER_OFFLINE, "D:\\tones\\gone.wav", "", "");
    PlayNamedSound(SOUND_USER_OFFLINE, false, false);
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ("D:\\tones\\gone.mp3", calls[0].sound);
    EXPECT_EQ(longValue.substr(0, 255), calls[1].sound);
    EXPECT_EQ("D:\\tones\\gone.wav", calls[2].sound);
}
