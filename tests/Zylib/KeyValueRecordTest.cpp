// Parsing and serialising key=value records.
#include <gtest/gtest.h>

#include <string>

#include "KeyValueRecord.h"

namespace {

// The length is passed explicitly, so the text needs no terminating NUL. The entries survive the
// return by value even if a copy is made, since copying a record parses its text again.
CKeyValueRecord Parsed(const std::string& text)
{
    CKeyValueRecord r;
    r.SetData(text.data(), static_cast<int>(text.size()));
    r.Parse();
    return r;
}

} // namespace

TEST(KeyValueRecord, ParseRules)
{
    // A line counts only when CR ends it, and it splits at its first equals sign, so "b=x=y" gives
    // b the value "x=y". A line without an equals sign is skipped, while an empty key or an empty
    // value is kept.
    const struct { const char* text; std::map<CString, CString> expected; } cases[] = {
        {"a=1\r\nb=x=y\r\nc=3", {{"a", "1"}, {"b", "x=y"}}},  // last line without CR is lost
        {"k=1\r\nk=2\r\n", {{"k", "1"}}},                    // first occurrence wins
        {"a=1\nb=2\r\n", {{"b", "2"}}},                      // a line ended by LF alone is lost
        {"noequals\r\n=empty\r\nv=\r\n", {{"", "empty"}, {"v", ""}}},
        {"a=1\rb=2\r", {{"a", "1"}, {"b", "2"}}},
    };
    for (const auto& c : cases) {
        CKeyValueRecord r = Parsed(c.text);
        EXPECT_EQ(c.expected, r.Entries()) << c.text;
    }
    CKeyValueRecord empty;
    EXPECT_EQ(nullptr, empty.Parse());
    EXPECT_EQ("", Parsed("a=1\r\n").Get("missing"));
}

TEST(KeyValueRecord, TextIsBoundedTo4096Bytes)
{
    std::string big(5000, 'x');
    CKeyValueRecord r;
    // The return value is the number of bytes kept, not the number offered.
    EXPECT_EQ(4096, r.SetData(big.data(), 5000));
    EXPECT_EQ(4096, r.GetLength());

    CKeyValueRecord s;
    s.Set("a", std::string(3000, 'a').c_str());
    s.Set("b", std::string(2000, 'b').c_str()); // does not fit after a
    s.Set("c", "3");                            // shorter, still fits
    s.Serialize();
    // The a line takes 2 + 3000 + 2 = 3004 bytes. The b line would add 2004 and pass 4096, so it
    // is left out whole, and c adds 5, giving 3009.
    EXPECT_EQ(3004 + 5, s.GetLength());
    CKeyValueRecord back = Parsed(std::string(s.GetData(), s.GetLength()));
    EXPECT_EQ(2u, back.Entries().size());
    EXPECT_EQ("3", back.Get("c"));
    EXPECT_EQ("", back.Get("b"));
}

TEST(KeyValueRecord, SerializeWritesLinesInKeyOrderAndCopiesReparse)
{
    CKeyValueRecord r;
    r.Set("b", "2");
    r.Set("a", "1");
    // Set keeps the first value of a key, just as Parse does, so this call changes nothing.
    r.Set("a", "ignored");
    r.Serialize();
    EXPECT_EQ("a=1\r\nb=2\r\n", std::string(r.GetData(), r.GetLength()));

    // r was serialised above, so it has text from which the copy can rebuild its entries.
    CKeyValueRecord copy(r);
    EXPECT_EQ("2", copy.Get("b"));
    CKeyValueRecord unserialised;
    unserialised.Set("k", "v");
    CKeyValueRecord copy2(unserialised); // only the text travels
    EXPECT_EQ("", copy2.Get("k"));
    CKeyValueRecord assigned;
    assigned = unserialised; // assignment copies the map
    EXPECT_EQ("v", assigned.Get("k"));
}
