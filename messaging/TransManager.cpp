// The engine's lifetime: Windows Sockets, the worker and the shutdown.
#include "TransManager.h"

CTransManager::CTransManager(StartMode mode) : m_registry(new CTransRegistry)
{
    WSADATA data;
    m_winsock = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    if (mode == START_WORKER)
        m_worker.Start(m_registry);
}

CTransManager::~CTransManager()
{
    StopAll();
    m_registry->Release();
    if (m_winsock && m_worker.HasEnded())
        WSACleanup();
}

void CTransManager::StopAll()
{
    // A worker that did not end in time still holds the registry; its sessions go with the
    // registry when it ends.
    if (m_worker.Stop())
        m_registry->DeleteAll();
}
