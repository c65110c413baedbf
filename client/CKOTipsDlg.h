// CKOTipsDlg: the modeless tips window of a server's pop-up notice: the round-skinned frame
// (bitmaps 29664-29673 of the resource library), a bold centred title and the HTML browser
// (control 101) over the client area showing the page. The object outlives its window: each
// ShowTips builds the window again, and the close box or the page's own closing ends it.
// Thread: the user-interface thread.
#pragma once
#include <string>

#include "CRoundSkinDlg.h"
#include "CWebBrowser2.h"

class CKOTipsDlg : public CRoundSkinDlg {
    DECLARE_DYNAMIC(CKOTipsDlg)
public:
    enum { kTemplateId = 29663, kFirstImageId = 29664, kBrowserId = 101 };

    explicit CKOTipsDlg(CWnd* parent);
    ~CKOTipsDlg() override;

    // Builds the window afresh at width x height (kept within the work area and above the
    // frame), centred on the parent; FALSE when the window, an image or the browser cannot be
    // made.
    BOOL ShowTips(int width, int height);
    // A non-empty title becomes "温馨提示 - " and the title; an empty one keeps the old.
    void SetTitle(LPCSTR title);
    // Shows the page when the window and the browser exist and the address is an http, https
    // or "www." address (which gets "http://"); anything else is refused and nothing shown.
    BOOL Navigate(LPCSTR url);
    CString GetURL() const { return m_url; }

    const CString& GetTitle() const { return m_title; }
    const CRect& GetBrowserRect() const { return m_browserRect; }
    CWebBrowser2& Browser() { return m_browser; }

    void DrawFrame() override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    BOOL DestroyWindow() override;

protected:
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();
    LRESULT OnDestroyPosted(WPARAM, LPARAM);
    void OnBrowserClosing(DISPPARAMS* params);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    BOOL LoadFrameImages();
    void BuildRegion();

    CString m_url;
    CWebBrowser2 m_browser;
    CString m_title;
    CRect m_browserRect;
    int m_width = 0;
    int m_height = 0;
    CFont m_titleFont;
    CWnd* m_owner;  // the parent given at construction
};
