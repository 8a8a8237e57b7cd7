// The address book of the demos of the contact tree and the main window: 30 contacts in three
// groups, with mixed presence, mobiles, e-mail addresses and QQ numbers.
#pragma once
#include <string>

#include "ContactDb.h"

// Adds the groups first, because their returned numbers are what each contact stores, then inserts
// the contacts in one transaction. Fields depend on remainders of the index, so each run gives the
// same mixture.
inline void FillDemoBook(CContactDb& book)
{
    const char* groups[] = {"好友", "同事", "家人"};
    int numbers[3];
    for (int g = 0; g < 3; ++g)
        numbers[g] = book.AddGroup(groups[g], 0, 0, 0, 1);
    const char* names[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨帆", "赵磊", "黄丽", "周杰", "吴敏",
                           "徐强", "孙悦", "马超", "朱琳", "胡斌", "郭靖", "何平", "高翔", "林峰", "罗兰",
                           "Alice", "Bob Smith", "Christopher", "David", "Emma", "Frank", "Grace Li", "Henry",
                           "Iris Wang", "Jack"};
    book.BeginTransaction();
    for (int i = 0; i < 30; ++i) {
        book.ClearNew();
        book.SetNewField(NIKENAME, names[i]);
        // Indexes 0 to 11 go to the first group, 12 to 21 to the second and 22 to 29 to the third.
        book.SetNewField(GROUPNO, std::to_string(i < 12 ? numbers[0] : i < 22 ? numbers[1] : numbers[2]).c_str());
        if (i % 3 != 2)
            book.SetNewField(ZYUID, std::to_string(20000 + i).c_str());
        // Multiples of 3 also passed the test above, so each contact given this status has a ZYUID
        // too.
        if (i % 3 == 0)
            book.SetNewField(ZYSTATUS, "1");
        if (i % 2 == 0)
            book.SetNewField(MOBILE1, "13900000000");
        if (i % 4 == 1)
            book.SetNewField(EMAIL1, "friend@example.com");
        if (i % 5 == 2) {
            book.SetNewField(QQ1, "10001");
            // Of the indexes that get here, 2, 12 and 22 store "1" while 7, 17 and 27 store "0".
            book.SetNewField(QQ1STATUS, i % 10 == 2 ? "1" : "0");
        }
        book.InsertNew(0, 1, 1);
    }
    book.EndTransaction(1);
}
