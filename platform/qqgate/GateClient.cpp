// The gateway client's virtual table over the stand-in session.
#include "GateSession.h"

// Gives the gateway's virtual table its behaviour by forwarding login, logout and sink to one
// CGateSession, created here and deleted with the client. SetSink has to come before Login,
// because the session refuses to log in without a sink and hands the login thread the pointer it
// holds at that moment. The remaining slots return false and keep the table's positions filled.
CGateClient::CGateClient(int kind, const char* scriptName) : m_session(new CGateSession(kind, scriptName)) {}

CGateClient::~CGateClient() { delete m_session; }

// True means only that the login thread started; whether the login succeeded arrives later through
// OnLogin.
bool CGateClient::Login(const GateContact* own, const char* password) { return m_session->Login(own, password); }

void CGateClient::Logout() { m_session->Logout(); }

void CGateClient::SetSink(IGatewaySink* sink) { m_session->SetSink(sink); }

// Slots the client never calls: the stand-in offers nothing there.
bool CGateClient::Slot0() { return false; }
bool CGateClient::Slot3() { return false; }
bool CGateClient::Slot4() { return false; }
bool CGateClient::Slot5() { return false; }
bool CGateClient::Slot6() { return false; }
bool CGateClient::Slot7() { return false; }
bool CGateClient::Slot8() { return false; }
bool CGateClient::Slot9() { return false; }
bool CGateClient::Slot10() { return false; }
bool CGateClient::Slot11() { return false; }
bool CGateClient::Slot12() { return false; }
bool CGateClient::Slot13() { return false; }
bool CGateClient::Slot14() { return false; }
bool CGateClient::Slot15() { return false; }
bool CGateClient::Slot16() { return false; }
bool CGateClient::Slot17() { return false; }
bool CGateClient::Slot18() { return false; }
bool CGateClient::Slot20() { return false; }
bool CGateClient::Slot21() { return false; }
bool CGateClient::Slot22() { return false; }
bool CGateClient::Slot23() { return false; }
bool CGateClient::Slot24() { return false; }
