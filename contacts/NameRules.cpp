// The name and phone rules of the merge, and the surname tables they split names with.
#include "NameRules.h"

#include <cstring>

// Decides whether two spellings of a name or phone belong together, comparing GBK bytes against
// two packed surname tables. For names of equal length SameName has SplitName cut both into
// surname and given name through the table lookups; for unequal lengths it looks for the shorter
// at either end of the longer. SamePhone needs no table, only the end test. Nothing is kept
// between calls.
const char SINGLE_SURNAMES[] =
    "赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔曹严华金魏陶姜戚谢邹喻柏水窦章"
    "云苏潘葛奚范彭郎鲁韦昌马苗凤花方俞任袁柳酆鲍史唐费廉岑薛雷贺倪汤滕殷罗毕郝邬安常"
    "乐于时傅皮卞齐康伍余元卜顾孟平黄和穆萧尹姚邵湛汪祁毛禹狄米贝明臧计伏成戴谈宋茅庞"
    "熊纪舒屈项祝董梁杜阮蓝闵席季麻强贾路娄危江童颜郭梅盛林刁钟徐邱骆高夏蔡田樊胡凌霍"
    "虞万支柯昝管卢莫经房裘缪干解应宗丁宣贲邓郁单杭洪包诸左石崔吉钮龚程嵇邢滑裴陆荣翁"
    "荀羊於惠甄麴家封芮羿储靳汲邴糜松井段富巫乌焦巴弓牧隗山谷车侯宓蓬全郗班仰秋仲伊宫"
    "宁仇栾暴甘钭厉戎祖武符刘景詹束龙叶幸司韶郜黎蓟薄印宿白怀蒲邰从鄂索咸籍赖卓蔺屠蒙"
    "池乔阴郁胥能苍双闻莘党翟谭贡劳逄姬申扶堵冉宰郦雍郗璩桑桂濮牛寿通边扈燕冀郏浦尚农"
    "温别庄晏柴瞿阎充慕连茹习宦艾鱼容向古易慎戈廖庾终暨居衡步都耿满弘匡国文寇广禄阙东"
    "欧殳沃利蔚越夔隆师巩库聂晁勾敖融冷訾辛阚那简饶空曾母沙乜养鞠须丰巢关蒯相查後荆红"
    "游竺权逯盖益桓公";
const char DOUBLE_SURNAMES[] =
    "万俟司马上官欧阳夏侯诸葛闻人东方赫连皇甫尉迟公羊"
    "澹台公冶宗政濮阳淳于单于太叔申屠公孙仲孙轩辕令狐";

namespace {
// The terminating zero comes off before the division: 20 characters take 41 bytes, and (41 - 1) /
// 2 gives 20.
const int SINGLE_COUNT = static_cast<int>(sizeof(SINGLE_SURNAMES) - 1) / 2;
const int DOUBLE_COUNT = static_cast<int>(sizeof(DOUBLE_SURNAMES) - 1) / 4;
const int SPLIT_MIN_BYTES = 4;

bool InTable(const char* table, int count, int width, const char* text)
{
    // Stepping by width stops a match across two entries: 司马 is found at byte 4 of the double
    // table, 俟司 at byte 2 is not. The caller must have width bytes at text.
    for (int i = 0; i < count; ++i)
        if (std::memcmp(table + i * width, text, width) == 0)
            return true;
    return false;
}

bool IsEmpty(const char* text) { return !text || !*text; }

// True when the shorter text ends the longer one.
bool EndsLonger(const CString& shorter, const CString& longer)
{
    return longer.Right(shorter.GetLength()) == shorter;
}
} // namespace

int SingleSurnameCount() { return SINGLE_COUNT; }

int DoubleSurnameCount() { return DOUBLE_COUNT; }

bool IsSingleSurname(const char* text) { return InTable(SINGLE_SURNAMES, SINGLE_COUNT, 2, text); }

bool IsDoubleSurname(const char* text) { return InTable(DOUBLE_SURNAMES, DOUBLE_COUNT, 4, text); }

bool SplitName(const char* name, CString& surname, CString& givenName)
{
    const CString text(name ? name : "");
    const int length = text.GetLength();
    if (length < SPLIT_MIN_BYTES)
        return false;
    // The first test that fits wins, so a name with a surname at both ends is split at the front.
    if (IsSingleSurname(text)) {
        surname = text.Left(2);
        givenName = text.Mid(2);
    } else if (IsDoubleSurname(text)) {
        surname = text.Left(4);
        givenName = text.Mid(4);
    } else if (IsSingleSurname(text.GetString() + length - 2)) {
        surname = text.Right(2);
        givenName = text.Left(length - 2);
    } else if (length > 4 && IsDoubleSurname(text.GetString() + length - 4)) {
        surname = text.Right(4);
        givenName = text.Left(length - 4);
    } else {
        // Both outputs still hold what the caller passed in.
        return false;
    }
    return true;
}

bool SameName(const char* a, const char* b)
{
    // An empty side matches everything, so the relation is not transitive: two different names can
    // both match an empty one.
    if (IsEmpty(a) || IsEmpty(b))
        return true;
    const CString first(a), second(b);
    if (first.GetLength() == second.GetLength()) {
        if (first == second)
            return true;
        CString surnameA, givenA, surnameB, givenB;
        if (first.GetLength() < SPLIT_MIN_BYTES || !SplitName(first, surnameA, givenA) ||
            !SplitName(second, surnameB, givenB))
            return false;
        // "王abcd" and "abcd王" both split into 王 and "abcd", so they are the same name.
        return surnameA == surnameB && givenA == givenB;
    }
    const CString& shorter = first.GetLength() < second.GetLength() ? first : second;
    const CString& longer = first.GetLength() < second.GetLength() ? second : first;
    if (shorter.GetLength() < SPLIT_MIN_BYTES)
        return false;
    return longer.Left(shorter.GetLength()) == shorter || EndsLonger(shorter, longer);
}

bool SamePhone(const char* a, const char* b)
{
    if (IsEmpty(a) || IsEmpty(b))
        return true;
    const CString first(a), second(b);
    if (first == second)
        return true;
    // "5551234" ends "0105551234", so these match; at equal length the end test is plain equality,
    // which has already failed here.
    return first.GetLength() < second.GetLength() ? EndsLonger(first, second) : EndsLonger(second, first);
}
