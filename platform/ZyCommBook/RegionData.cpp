// Region data of our own: China by province (in the order of the national division codes)
// with its main cities, and a few other nations with their main regions.
#include "RegionData.h"

namespace {

// Holds the region tables as constant data in three linked levels. Each province row names its
// nation by number and points to one of the city lists here, which ends in a null pointer. A city
// has no stored number: its position in the list, counted from 1, is its number. New cities
// therefore belong at the end of a list, just before the null, since inserting or sorting would
// renumber the cities behind them. The range-for helpers of the header walk the nation and
// province tables by the counts computed here.
const char* const kCities1_1[] = {"东城", "西城", "朝阳", "海淀", "丰台", "石景山", "通州", "昌平", "大兴", "顺义", nullptr};
const char* const kCities1_2[] = {"和平", "河西", "南开", "河东", "河北", "滨海新区", "武清", "宝坻", nullptr};
const char* const kCities1_3[] = {"石家庄", "唐山", "秦皇岛", "邯郸", "邢台", "保定", "张家口", "承德", "沧州", "廊坊", "衡水", nullptr};
const char* const kCities1_4[] = {"太原", "大同", "阳泉", "长治", "晋城", "朔州", "晋中", "运城", "忻州", "临汾", "吕梁", nullptr};
const char* const kCities1_5[] = {"呼和浩特", "包头", "乌海", "赤峰", "通辽", "鄂尔多斯", "呼伦贝尔", "巴彦淖尔", "乌兰察布", nullptr};
// City names are not unique across lists: 朝阳 is entry 13 here and entry 3 of the first list. A
// lookup by name needs the province as well.
const char* const kCities1_6[] = {"沈阳", "大连", "鞍山", "抚顺", "本溪", "丹东", "锦州", "营口", "阜新", "辽阳", "盘锦", "铁岭", "朝阳", "葫芦岛", nullptr};
// A city may carry the name of its own province, as 吉林 does here as entry 2, so the level has to
// be known before a name is matched.
const char* const kCities1_7[] = {"长春", "吉林", "四平", "辽源", "通化", "白山", "松原", "白城", "延边", nullptr};
const char* const kCities1_8[] = {"哈尔滨", "齐齐哈尔", "鸡西", "鹤岗", "双鸭山", "大庆", "伊春", "佳木斯", "七台河", "牡丹江", "黑河", "绥化", nullptr};
const char* const kCities1_9[] = {"黄浦", "徐汇", "长宁", "静安", "普陀", "虹口", "杨浦", "浦东新区", "闵行", "宝山", "嘉定", "松江", nullptr};
// Counting from 1, 苏州 is city 5 of this list and sits at index 4.
const char* const kCities1_10[] = {"南京", "无锡", "徐州", "常州", "苏州", "南通", "连云港", "淮安", "盐城", "扬州", "镇江", "泰州", "宿迁", nullptr};
const char* const kCities1_11[] = {"杭州", "宁波", "温州", "嘉兴", "湖州", "绍兴", "金华", "衢州", "舟山", "台州", "丽水", nullptr};
const char* const kCities1_12[] = {"合肥", "芜湖", "蚌埠", "淮南", "马鞍山", "淮北", "铜陵", "安庆", "黄山", "滁州", "阜阳", "宿州", "六安", "亳州", "池州", "宣城", nullptr};
const char* const kCities1_13[] = {"福州", "厦门", "莆田", "三明", "泉州", "漳州", "南平", "龙岩", "宁德", nullptr};
const char* const kCities1_14[] = {"南昌", "景德镇", "萍乡", "九江", "新余", "鹰潭", "赣州", "吉安", "宜春", "抚州", "上饶", nullptr};
const char* const kCities1_15[] = {"济南", "青岛", "淄博", "枣庄", "东营", "烟台", "潍坊", "济宁", "泰安", "威海", "日照", "临沂", "德州", "聊城", "滨州", "菏泽", nullptr};
const char* const kCities1_16[] = {"郑州", "开封", "洛阳", "平顶山", "安阳", "鹤壁", "新乡", "焦作", "濮阳", "许昌", "漯河", "三门峡", "南阳", "商丘", "信阳", "周口", "驻马店", nullptr};
const char* const kCities1_17[] = {"武汉", "黄石", "十堰", "宜昌", "襄阳", "鄂州", "荆门", "孝感", "荆州", "黄冈", "咸宁", "随州", "恩施", nullptr};
const char* const kCities1_18[] = {"长沙", "株洲", "湘潭", "衡阳", "邵阳", "岳阳", "常德", "张家界", "益阳", "郴州", "永州", "怀化", "娄底", "湘西", nullptr};
// The longest list, with 21 cities. The lists have different lengths and no stored count, so a
// reader has to stop at the null pointer instead of assuming a fixed size.
const char* const kCities1_19[] = {"广州", "深圳", "珠海", "汕头", "佛山", "韶关", "湛江", "肇庆", "江门", "茂名", "惠州", "梅州", "汕尾", "河源", "阳江", "清远", "东莞", "中山", "潮州", "揭阳", "云浮", nullptr};
const char* const kCities1_20[] = {"南宁", "柳州", "桂林", "梧州", "北海", "防城港", "钦州", "贵港", "玉林", "百色", "贺州", "河池", "来宾", "崇左", nullptr};
const char* const kCities1_21[] = {"海口", "三亚", "三沙", "儋州", nullptr};
const char* const kCities1_22[] = {"渝中", "江北", "沙坪坝", "九龙坡", "南岸", "渝北", "巴南", "万州", "涪陵", nullptr};
const char* const kCities1_23[] = {"成都", "自贡", "攀枝花", "泸州", "德阳", "绵阳", "广元", "遂宁", "内江", "乐山", "南充", "眉山", "宜宾", "广安", "达州", "雅安", "巴中", "资阳", nullptr};
const char* const kCities1_24[] = {"贵阳", "六盘水", "遵义", "安顺", "毕节", "铜仁", nullptr};
const char* const kCities1_25[] = {"昆明", "曲靖", "玉溪", "保山", "昭通", "丽江", "普洱", "临沧", "大理", "西双版纳", nullptr};
const char* const kCities1_26[] = {"拉萨", "日喀则", "昌都", "林芝", "山南", "那曲", nullptr};
const char* const kCities1_27[] = {"西安", "铜川", "宝鸡", "咸阳", "渭南", "延安", "汉中", "榆林", "安康", "商洛", nullptr};
const char* const kCities1_28[] = {"兰州", "嘉峪关", "金昌", "白银", "天水", "武威", "张掖", "平凉", "酒泉", "庆阳", "定西", "陇南", nullptr};
// 海南 is entry 5 here and also the name of province 21 of the same nation. The two are told apart
// by their level, not by their text.
const char* const kCities1_29[] = {"西宁", "海东", "海北", "黄南", "海南", "果洛", "玉树", "海西", nullptr};
const char* const kCities1_30[] = {"银川", "石嘴山", "吴忠", "固原", "中卫", nullptr};
const char* const kCities1_31[] = {"乌鲁木齐", "克拉玛依", "吐鲁番", "哈密", "昌吉", "伊犁", "阿克苏", "喀什", "和田", nullptr};
const char* const kCities1_32[] = {"台北", "新北", "桃园", "台中", "台南", "高雄", "基隆", "新竹", nullptr};
const char* const kCities1_33[] = {"香港岛", "九龙", "新界", nullptr};
const char* const kCities1_34[] = {"澳门半岛", "氹仔", "路环", nullptr};
// From here on the lists belong to the nations after the first. The two numbers in an array's name
// repeat the nation and province numbers of the row that points to it, but only that row makes the
// connection.
const char* const kCities2_1[] = {"洛杉矶", "旧金山", "圣地亚哥", nullptr};
const char* const kCities2_2[] = {"纽约", "布法罗", nullptr};
const char* const kCities2_3[] = {"西雅图", nullptr};
// A catch-all list still has one real entry, so its province offers a city 1 like the others.
// Several nations end with such a list, and a province added behind it would get a higher number
// than the catch-all.
const char* const kCities2_4[] = {"其他", nullptr};
const char* const kCities3_1[] = {"东京", nullptr};
const char* const kCities3_2[] = {"大阪", nullptr};
const char* const kCities3_3[] = {"其他", nullptr};
const char* const kCities4_1[] = {"首尔", nullptr};
const char* const kCities4_2[] = {"釜山", nullptr};
const char* const kCities4_3[] = {"其他", nullptr};
// A nation with a single province and a single city still fills all three levels, so code walking
// the tables needs no special case for it.
const char* const kCities5_1[] = {"新加坡", nullptr};
const char* const kCities6_1[] = {"吉隆坡", nullptr};
const char* const kCities6_2[] = {"其他", nullptr};
const char* const kCities7_1[] = {"伦敦", "曼彻斯特", "伯明翰", nullptr};
const char* const kCities7_2[] = {"爱丁堡", "格拉斯哥", nullptr};
const char* const kCities7_3[] = {"其他", nullptr};
const char* const kCities8_1[] = {"巴黎", nullptr};
const char* const kCities8_2[] = {"其他", nullptr};
const char* const kCities9_1[] = {"柏林", nullptr};
const char* const kCities9_2[] = {"慕尼黑", nullptr};
const char* const kCities9_3[] = {"其他", nullptr};
const char* const kCities10_1[] = {"多伦多", "渥太华", nullptr};
const char* const kCities10_2[] = {"温哥华", nullptr};
const char* const kCities10_3[] = {"蒙特利尔", nullptr};
const char* const kCities10_4[] = {"其他", nullptr};
const char* const kCities11_1[] = {"悉尼", nullptr};
const char* const kCities11_2[] = {"墨尔本", nullptr};
const char* const kCities11_3[] = {"其他", nullptr};
// The catch-all nation has one province with one city, so a choice of 其他国家 can also be completed
// down to city level.
const char* const kCities12_1[] = {"其他", nullptr};

} // namespace

// The codes run from 1 to 12 without gaps and are repeated in the nation field of the province
// rows. Changing one here means changing it there too, or those provinces lose their nation.
const RegionNation g_regionNations[] = {
    {1, "中国"},
    {2, "美国"},
    {3, "日本"},
    {4, "韩国"},
    {5, "新加坡"},
    {6, "马来西亚"},
    {7, "英国"},
    {8, "法国"},
    {9, "德国"},
    {10, "加拿大"},
    {11, "澳大利亚"},
    {12, "其他国家"},
};
// Computed here because the header declares the array without a size, so sizeof can't be used on
// it elsewhere. The count follows the table when rows are added.
const int g_regionNationCount = sizeof(g_regionNations) / sizeof(g_regionNations[0]);

// Province codes start again at 1 for each nation, so a row is identified by both numbers: {1, 1}
// is 北京 and {2, 1} is 加利福尼亚. Rows of one nation stand together in ascending code order. The city
// pointers refer to the constant arrays above, so nothing has to be freed.
const RegionProvince g_regionProvinces[] = {
    {1, 1, "北京", kCities1_1},
    {1, 2, "天津", kCities1_2},
    {1, 3, "河北", kCities1_3},
    {1, 4, "山西", kCities1_4},
    {1, 5, "内蒙古", kCities1_5},
    {1, 6, "辽宁", kCities1_6},
    {1, 7, "吉林", kCities1_7},
    {1, 8, "黑龙江", kCities1_8},
    {1, 9, "上海", kCities1_9},
    {1, 10, "江苏", kCities1_10},
    {1, 11, "浙江", kCities1_11},
    {1, 12, "安徽", kCities1_12},
    {1, 13, "福建", kCities1_13},
    {1, 14, "江西", kCities1_14},
    {1, 15, "山东", kCities1_15},
    {1, 16, "河南", kCities1_16},
    {1, 17, "湖北", kCities1_17},
    {1, 18, "湖南", kCities1_18},
    {1, 19, "广东", kCities1_19},
    {1, 20, "广西", kCities1_20},
    {1, 21, "海南", kCities1_21},
    {1, 22, "重庆", kCities1_22},
    {1, 23, "四川", kCities1_23},
    {1, 24, "贵州", kCities1_24},
    {1, 25, "云南", kCities1_25},
    {1, 26, "西藏", kCities1_26},
    {1, 27, "陕西", kCities1_27},
    {1, 28, "甘肃", kCities1_28},
    {1, 29, "青海", kCities1_29},
    {1, 30, "宁夏", kCities1_30},
    {1, 31, "新疆", kCities1_31},
    {1, 32, "台湾", kCities1_32},
    {1, 33, "香港", kCities1_33},
    {1, 34, "澳门", kCities1_34},
    {2, 1, "加利福尼亚", kCities2_1},
    {2, 2, "纽约", kCities2_2},
    {2, 3, "华盛顿", kCities2_3},
    {2, 4, "其他地区", kCities2_4},
    {3, 1, "东京都", kCities3_1},
    {3, 2, "大阪府", kCities3_2},
    {3, 3, "其他地区", kCities3_3},
    {4, 1, "首尔", kCities4_1},
    {4, 2, "釜山", kCities4_2},
    {4, 3, "其他地区", kCities4_3},
    {5, 1, "新加坡", kCities5_1},
    {6, 1, "吉隆坡", kCities6_1},
    {6, 2, "其他地区", kCities6_2},
    {7, 1, "英格兰", kCities7_1},
    {7, 2, "苏格兰", kCities7_2},
    {7, 3, "其他地区", kCities7_3},
    {8, 1, "法兰西岛", kCities8_1},
    {8, 2, "其他地区", kCities8_2},
    {9, 1, "柏林", kCities9_1},
    {9, 2, "巴伐利亚", kCities9_2},
    {9, 3, "其他地区", kCities9_3},
    {10, 1, "安大略", kCities10_1},
    {10, 2, "不列颠哥伦比亚", kCities10_2},
    {10, 3, "魁北克", kCities10_3},
    {10, 4, "其他地区", kCities10_4},
    {11, 1, "新南威尔士", kCities11_1},
    {11, 2, "维多利亚", kCities11_2},
    {11, 3, "其他地区", kCities11_3},
    {12, 1, "其他地区", kCities12_1},
};
// Like the nation count, a constant expression, so it is already set when constructors of global
// objects in other sources run.
const int g_regionProvinceCount = sizeof(g_regionProvinces) / sizeof(g_regionProvinces[0]);
