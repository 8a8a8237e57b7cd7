// The typed protocol-event entries: each delivered answer is released exactly once, on every
// path through the map.
#include <gtest/gtest.h>

#include "ProtocolEvents.h"
#include "framework.h"

namespace {

class EventWindow : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    const zylib::CRespond* seen = nullptr;
    int transportCode = 0;
    CString transportText;
    zylib::CRespond* kept = nullptr;

protected:
    LRESULT OnLoginAnswer(zylib::CRespond& answer)
    {
        seen = &answer;
        return 5;
    }
    // Returns before it reads anything, as a handler does for an answer it does not want.
    LRESULT OnEarlyReturn(zylib::CRespond& answer)
    {
        if (!answer.HasField("wanted"))
            return 0;
        seen = &answer;
        return 1;
    }
    LRESULT OnKept(zylib::CRespond& answer)
    {
        answer.AddRef(1);
        kept = &answer;
        return 0;
    }
    LRESULT OnTransportError(int code, const char* text)
    {
        transportCode = code;
        transportText = text;
        return 0;
    }
};

BEGIN_MESSAGE_MAP(EventWindow, CWnd)
    BEGIN_PROTOCOL_EVENTS()
        ON_PROTOCOL_EVENT(CMD_LOGIN, OnLoginAnswer)
        ON_PROTOCOL_EVENT(CMD_REGISTER, OnEarlyReturn)
        ON_PROTOCOL_EVENT(CMD_QUERY_USER, OnKept)
        ON_TRANSPORT_EVENT(EVT_TRANSPORT_ERROR, OnTransportError)
    END_PROTOCOL_EVENTS()
END_MESSAGE_MAP()

class ProtocolEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        base = zylib::CRespond::LiveCount();
    }
    void TearDown() override { window.DestroyWindow(); }

    // Delivers an answer of command on which the test holds a second reference, and tells how
    // many references the delivery dropped: the test's own release frees the answer only
    // when exactly one was dropped.
    int ReleasesOfDelivery(int command, zylib::CRespond* answer, LRESULT* result = nullptr)
    {
        answer->AddRef(1);
        LRESULT r = window.SendMessage(WM_PROTOCOL_EVENT, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(answer));
        if (result)
            *result = r;
        if (zylib::CRespond::LiveCount() == base)
            return 2; // freed by the delivery itself: the test's reference was dropped too
        answer->Release();
        return zylib::CRespond::LiveCount() == base ? 1 : 0;
    }

    EventWindow window;
    long base = 0;
};

} // namespace

TEST_F(ProtocolEventsTest, EveryPathReleasesTheAnswerOnce)
{
    struct {
        const char* path;
        int command;
    } cases[] = {
        {"handled", CMD_LOGIN},
        {"handler returns early", CMD_REGISTER},
        {"transport event", EVT_TRANSPORT_ERROR},
        {"command the window does not list", CMD_FRIEND_STATES},
        {"command bits above the low word", 0x10000 | CMD_LOGIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(1, ReleasesOfDelivery(c.command, zylib::CRespond::Create())) << c.path;
}

TEST_F(ProtocolEventsTest, HandlersGetTheTypedAnswerAndTheirResultIsReturned)
{
    zylib::CRespond* answer = zylib::CRespond::Create();
    LRESULT result = 0;
    EXPECT_EQ(1, ReleasesOfDelivery(CMD_LOGIN, answer, &result));
    EXPECT_EQ(answer, window.seen);
    EXPECT_EQ(5, result);

    zylib::CRespond* error = zylib::CRespond::Create();
    error->SetError(0x08080401, "连接%s超时", "127.0.0.1");
    EXPECT_EQ(1, ReleasesOfDelivery(EVT_TRANSPORT_ERROR, error));
    EXPECT_EQ(0x08080401, window.transportCode);
    EXPECT_EQ("连接127.0.0.1超时", window.transportText);
}

TEST_F(ProtocolEventsTest, AHandlerKeepsAnAnswerOnlyWithItsOwnReference)
{
    zylib::CRespond* answer = zylib::CRespond::Create();
    window.SendMessage(WM_PROTOCOL_EVENT, CMD_QUERY_USER, reinterpret_cast<LPARAM>(answer));
    ASSERT_EQ(answer, window.kept);
    EXPECT_EQ(base + 1, zylib::CRespond::LiveCount()) << "the handler's reference keeps it";
    window.kept->Release();
    EXPECT_EQ(base, zylib::CRespond::LiveCount());
}
