// The sound table: its default files in the program folder.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "SoundTable.h"
#include "zycommon.h"

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ProgramFolder()
{
    char dir[MAX_PATH];
    EXPECT_TRUE(GetAppDir(dir, sizeof(dir)));
    return dir;
}

// A canonical PCM wave file: RIFF header, "fmt " chunk of format 1, then the data chunk.
bool IsPcmWave(const std::string& data)
{
    return data.size() > 44 && data.compare(0, 4, "RIFF") == 0 && data.compare(8, 8, "WAVEfmt ") == 0 &&
           data[20] == 1 && data[21] == 0 && data.compare(36, 4, "data") == 0;
}

} // namespace

TEST(SoundTable, EveryDefaultIsADistinctWaveFileOfTheProgramFolder)
{
    ASSERT_EQ(22, g_soundDefaultCount);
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
