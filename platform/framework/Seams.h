// Seams: calls that block or leave the process (message boxes, shell open, sounds, beeps, file
// dialogs) go through replaceable functions, so a test can record them and answer at once.
// The clock seam is zycommon's (SetZyClock, ZyTickCount).
#pragma once
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include <functional>
#include <mutex>
#include <utility>

// One replaceable function: Install puts a hook in place and returns the previous one;
// Restore goes back to the real call. Calls may come from any thread.
template <class Sig>
class ZySeam {
public:
    using Fn = std::function<Sig>;

    explicit ZySeam(Fn real) : m_real(real), m_current(std::move(real)) {}

    Fn Install(Fn hook)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        Fn previous = m_current;
        m_current = hook ? std::move(hook) : m_real;
        return previous;
    }
    void Restore() { Install(nullptr); }

    template <class... A>
    auto operator()(A&&... args) const
    {
        Fn fn;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            fn = m_current;
        }
        return fn(std::forward<A>(args)...);
    }

private:
    const Fn m_real;
    Fn m_current;
    mutable std::mutex m_lock;
};

// Installs a hook for the length of a scope and puts the previous one back.
template <class Seam>
class ZySeamScope {
public:
    ZySeamScope(Seam& seam, typename Seam::Fn hook) : m_seam(seam), m_previous(seam.Install(std::move(hook))) {}
    ~ZySeamScope() { m_seam.Install(m_previous); }
    ZySeamScope(const ZySeamScope&) = delete;
    ZySeamScope& operator=(const ZySeamScope&) = delete;

private:
    Seam& m_seam;
    typename Seam::Fn m_previous;
};

using ZyMessageBoxSeam = ZySeam<int(HWND owner, LPCSTR text, LPCSTR caption, UINT type)>;
using ZyShellExecuteSeam =
    ZySeam<HINSTANCE(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show)>;
using ZyPlaySoundSeam = ZySeam<BOOL(LPCSTR sound, HMODULE module, DWORD flags)>;
using ZyFileDialogSeam = ZySeam<BOOL(OPENFILENAMEA* ofn)>;
using ZyMessageBeepSeam = ZySeam<BOOL(UINT type)>;
using ZyShellNotifyIconSeam = ZySeam<BOOL(DWORD message, NOTIFYICONDATAA* data)>;

// The seams themselves (defaults: MessageBoxA, ShellExecuteA, PlaySoundA, GetOpenFileNameA,
// GetSaveFileNameA, MessageBeep, Shell_NotifyIconA; the sound's and the file dialogs' libraries
// load on their first call).
ZyMessageBoxSeam& ZyMessageBoxHook();
ZyShellExecuteSeam& ZyShellExecuteHook();
ZyPlaySoundSeam& ZyPlaySoundHook();
ZyFileDialogSeam& ZyGetOpenFileNameHook();
ZyFileDialogSeam& ZyGetSaveFileNameHook();
ZyMessageBeepSeam& ZyMessageBeepHook();
ZyShellNotifyIconSeam& ZyShellNotifyIconHook();

// What the program calls.
inline int ZyMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    return ZyMessageBoxHook()(owner, text, caption, type);
}
inline HINSTANCE ZyShellExecute(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                                int show)
{
    return ZyShellExecuteHook()(owner, operation, file, parameters, directory, show);
}
inline BOOL ZyPlaySound(LPCSTR sound, HMODULE module, DWORD flags) { return ZyPlaySoundHook()(sound, module, flags); }
inline BOOL ZyGetOpenFileName(OPENFILENAMEA* ofn) { return ZyGetOpenFileNameHook()(ofn); }
inline BOOL ZyGetSaveFileName(OPENFILENAMEA* ofn) { return ZyGetSaveFileNameHook()(ofn); }
inline BOOL ZyMessageBeep(UINT type) { return ZyMessageBeepHook()(type); }
inline BOOL ZyShellNotifyIcon(DWORD message, NOTIFYICONDATAA* data) { return ZyShellNotifyIconHook()(message, data); }
