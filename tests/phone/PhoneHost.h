// The main window's part for the router in the phone tests: call signals go to the phone.
#pragma once
#include "DlgPhone.h"
#include "MsgDispatchHost.h"

class PhoneHost : public IMsgDispatchHost {
public:
    CNoticeList& GetNotices() override { return notices; }
    void StartBlink(int, int) override {}
    void StopBlink(int, int) override {}
    void OnPhoneSignal(unsigned __int64 uid, int subtype, const CString& text) override
    {
        if (phone)
            phone->OnSignal(uid, subtype, text);
    }

    CNoticeList notices;
    CDlgPhone* phone = nullptr;
};
