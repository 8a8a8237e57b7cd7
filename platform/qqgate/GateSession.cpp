// The script-driven login of the gateway stand-ins.
#include "GateSession.h"
#include "zycommon.h"

#include <process.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    size_t e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

void CopyText(char* out, size_t size, const std::string& text)
{
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(out, text.data(), n);
    out[n] = '\0';
}

} // namespace

bool GateScript::Load(const char* path, int kind)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return false;
    char line[1024];
    while (fgets(line, sizeof(line), f)) {
        std::string text = line;
        size_t hash = text.find('#');
        if (hash != std::string::npos)
            text.erase(hash);
        text = Trim(text);
        size_t space = text.find_first_of(" \t");
        std::string word = text.substr(0, space);
        std::string rest = space == std::string::npos ? std::string() : Trim(text.substr(space));
        if (word == "login") {
            answer = rest == "ok" ? ANSWER_OK : rest == "silent" ? ANSWER_SILENT : ANSWER_FAIL;
        } else if (word == "delay") {
            delayMs = static_cast<DWORD>(strtoul(rest.c_str(), nullptr, 10));
        } else if (word == "password") {
            hasPassword = true;
            password = rest;
        } else if (word == "nolist") {
            sendList = false;
        } else if (word == "friend" && !rest.empty()) {
            size_t gap = rest.find_first_of(" \t");
            std::string account = rest.substr(0, gap);
            GateContact c = {};
            CopyText(c.name, sizeof(c.name), gap == std::string::npos ? std::string() : Trim(rest.substr(gap)));
            if (kind == GATE_CHAT_QQ)
                c.qqNumber = static_cast<int>(strtoul(account.c_str(), nullptr, 10));
            else
                CopyText(c.msnAccount, sizeof(c.msnAccount), account);
            friends.push_back(c);
        }
    }
    fclose(f);
    return true;
}

CGateSession::CGateSession(int kind, const char* scriptName) : m_kind(kind), m_scriptName(scriptName), m_own()
{
    m_stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

CGateSession::~CGateSession()
{
    SetEvent(m_stop);
    if (m_thread) {
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
    }
    CloseHandle(m_stop);
}

std::string CGateSession::ScriptPath() const
{
    std::string variable = m_kind == GATE_CHAT_QQ ? "ZY_QQGATE_SCRIPT" : "ZY_MSNGATE_SCRIPT";
    char path[MAX_PATH];
    DWORD n = GetEnvironmentVariableA(variable.c_str(), path, sizeof(path));
    if (n > 0 && n < sizeof(path))
        return path;
    return GetAppDir(path, sizeof(path)) ? std::string(path) + m_scriptName : std::string();
}

bool CGateSession::Login(const GateContact* own, const char* password)
{
    if (!own || !m_sink || m_thread)
        return false;
    m_own = *own;
    m_password = password ? password : "";
    m_thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadProc, this, 0, nullptr));
    return m_thread != nullptr;
}

unsigned __stdcall CGateSession::ThreadProc(void* self)
{
    static_cast<CGateSession*>(self)->Run();
    return 0;
}

bool CGateSession::Wait(DWORD ms) { return WaitForSingleObject(m_stop, ms) == WAIT_TIMEOUT; }

void CGateSession::Run()
{
    GateScript script;
    script.Load(ScriptPath().c_str(), m_kind);
    if (!Wait(script.delayMs))
        return;
    if (script.answer == GateScript::ANSWER_SILENT) {
        WaitForSingleObject(m_stop, INFINITE);
        return;
    }
    bool ok = script.answer == GateScript::ANSWER_OK && (!script.hasPassword || script.password == m_password);
    m_sink->OnLogin(ok ? 0 : 1, 0);
    if (!ok || !script.sendList || !Wait(0))
        return;
    // The list as the gateway hands it over: a ring through a head node.
    GateContactNode head = {};
    head.next = head.prev = &head;
    for (const GateContact& c : script.friends) {
        GateContactNode* node = new GateContactNode{&head, head.prev, c};
        head.prev->next = node;
        head.prev = node;
    }
    m_sink->OnGotContactList(&head, 0);
    for (GateContactNode* n = head.next; n != &head;) {
        GateContactNode* next = n->next;
        delete n;
        n = next;
    }
}
