// msngate.dll: the MSN gateway stand-in.
#include "MSNGateClient.h"

CMSNGateClient::CMSNGateClient() : CGateClient(GATE_CHAT_MSN, "msngate.script"), m_reserved() {}

CMSNGateClient::~CMSNGateClient() = default;
