// qqgate.dll: the QQ gateway stand-in.
#include "QQGateClient.h"

CQQGateClient::CQQGateClient() : CGateClient(GATE_CHAT_QQ, "qqgate.script"), m_reserved() {}

CQQGateClient::~CQQGateClient() = default;
