// Test fixture: while it lives, message boxes are recorded instead of shown, and answered
// with the answer set (IDOK unless told otherwise). Safe to call from any thread.
#pragma once
#include "Seams.h"

#include <mutex>
#include <string>
#include <vector>

class MessageBoxRecorder {
public:
    struct Shown {
        HWND owner;
        std::string text;
        std::string caption;
        UINT type;
    };

    explicit MessageBoxRecorder(int answer = IDOK)
        : m_answer(answer), m_scope(ZyMessageBoxHook(), [this](HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
              std::lock_guard<std::mutex> lock(m_lock);
              m_shown.push_back(Shown{owner, text ? text : "", caption ? caption : "", type});
              return m_answer;
          })
    {
    }

    void SetAnswer(int answer)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_answer = answer;
    }
    std::vector<Shown> All() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_shown;
    }
    size_t Count() const { return All().size(); }
    // The last one shown; an empty record when none was.
    Shown Last() const
    {
        std::vector<Shown> all = All();
        return all.empty() ? Shown{nullptr, "", "", 0} : all.back();
    }

private:
    mutable std::mutex m_lock;
    int m_answer;
    std::vector<Shown> m_shown;
    ZySeamScope<ZyMessageBoxSeam> m_scope; // last: removed first, before the records go
};
