// CDlgProgress: a busy indicator, a small child dialog whose bar runs from 0 to 100 over and
// over while a fetch is under way.
#pragma once
#include "BmpProgress.h"

class CDlgProgress : public CDialog {
public:
    enum { IDT_STEP = 10, STEP_MS = 50, STEPS = 100 };

    explicit CDlgProgress(CWnd* parent = nullptr);

    using CDialog::Create;
    BOOL Create(); // the template as a child of the parent given at construction

    void Start();
    void Stop();
    CBmpProgress& Bar() { return m_progress; }

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    CBmpProgress m_progress;
    int m_nCounter = 0;
    UINT_PTR m_nTimer = 0;
};
