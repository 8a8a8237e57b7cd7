// The real engine: the WebBrowser control, in-place active in a minimal container (client site,
// in-place site and frame, and the DWebBrowserEvents2 sink), and its page as elements through
// the HTML document interfaces.
#include <ole2.h>
#include <exdisp.h>
#include <exdispid.h>
#include <mshtml.h>

#include "WebBrowser.h"

namespace {

// Releases a COM pointer when it goes.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    // Takes over the caller's reference; no AddRef is made.
    explicit ComPtr(T* p) : m_p(p) {}
    ~ComPtr() { Reset(); }
    // A copy would make two owners of one reference, and it would be released twice.
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    void Reset()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }
    T** Out()
    {
        // The callee overwrites the pointer without releasing it, so an old one has to go first.
        Reset();
        return &m_p;
    }
    T* Get() const { return m_p; }
    // Passes the reference to the caller, who must release it; the destructor then finds null.
    T* Detach()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// Converts by the length stored in the BSTR, not up to a terminator. The BSTR stays the caller's
// to free.
CString FromBstr(BSTR text)
{
    if (!text)
        return CString();
    int length = (int)SysStringLen(text);
    // This call only measures. In a multi-byte code page one wide character may take two bytes or
    // more, so bytes can be larger than length.
    int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    CString result;
    if (bytes > 0) {
        char* buffer = result.GetBuffer(bytes);
        WideCharToMultiByte(CP_ACP, 0, text, length, buffer, bytes, nullptr, nullptr);
        // Given a counted length, the conversion writes no terminator, so the length has to be
        // passed on here.
        result.ReleaseBuffer(bytes);
    }
    return result;
}

// The caller frees the result with SysFreeString. Empty text, or text that cannot be converted,
// gives an empty BSTR.
BSTR ToBstr(const char* text)
{
    int chars = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // With -1 as the length, chars counts the terminator: "abc" gives 4, so 3 characters are
    // allocated. SysAllocStringLen adds room for a terminator itself, so the second conversion may
    // write all 4.
    BSTR result = SysAllocStringLen(nullptr, chars > 0 ? chars - 1 : 0);
    if (result && chars > 1)
        MultiByteToWideChar(CP_ACP, 0, text, -1, result, chars);
    return result;
}

// A string inside a VARIANT, by value or by reference.
CString VariantText(const VARIANT& v)
{
    // A reference to another VARIANT is followed one level, and the string is then read from that
    // one. The BSTR is copied and still belongs to the VARIANT.
    const VARIANT* value = &v;
    if (value->vt == (VT_BYREF | VT_VARIANT) && value->pvarVal)
        value = value->pvarVal;
    if (value->vt == VT_BSTR)
        return FromBstr(value->bstrVal);
    if (value->vt == (VT_BYREF | VT_BSTR) && value->pbstrVal)
        return FromBstr(*value->pbstrVal);
    // Any other type, a number for example, gives an empty string.
    return CString();
}

// Writes through the reference, which is how the control gets the answer back. VARIANT_TRUE is -1,
// not 1, so the BOOL is mapped instead of stored as it is. An argument of any other type is left
// alone.
void SetCancel(VARIANT& v, BOOL cancel)
{
    if (v.vt == (VT_BYREF | VT_BOOL) && v.pboolVal)
        *v.pboolVal = cancel ? VARIANT_TRUE : VARIANT_FALSE;
}

// An element over IHTMLElement.
class CHtmlElement : public IWebElement {
public:
    // Takes over the caller's reference, which the destructor releases. The pointer must not be
    // null, as no method tests it.
    explicit CHtmlElement(IHTMLElement* element) : m_element(element) {}

    CString GetTagName() const override
    {
        BSTR tag = nullptr;
        if (FAILED(m_element->get_tagName(&tag)))
            return CString();
        // The text is copied before the BSTR, which is ours to free, goes.
        CString result = FromBstr(tag);
        SysFreeString(tag);
        return result;
    }

    bool GetStringAttribute(const char* name, CString& value) const override
    {
        BSTR attribute = ToBstr(name);
        VARIANT v;
        VariantInit(&v);
        // Flag 1: the name as given, case-sensitive.
        HRESULT hr = m_element->getAttribute(attribute, 1, &v);
        SysFreeString(attribute);
        // The call can succeed for an attribute that is missing or holds a number, so the type
        // decides. When this is false, value keeps what the caller had in it.
        bool found = SUCCEEDED(hr) && v.vt == VT_BSTR;
        if (found)
            value = FromBstr(v.bstrVal);
        // Frees whatever came back, also when it was no string.
        VariantClear(&v);
        return found;
    }

    std::vector<std::unique_ptr<IWebElement>> GetChildren() const override
    {
        std::vector<std::unique_ptr<IWebElement>> children;
        ComPtr<IDispatch> dispatch;
        if (FAILED(m_element->get_children(dispatch.Out())) || !dispatch)
            return children;
        ComPtr<IHTMLElementCollection> collection;
        // get_children hands out a plain IDispatch, so the collection interface has to be asked
        // for separately. If that fails the list stays empty.
        if (SUCCEEDED(dispatch->QueryInterface(IID_IHTMLElementCollection, (void**)collection.Out())))
            AppendElements(collection.Get(), children);
        return children;
    }

    // Used for child elements and for the forms of a document. Items that cannot be fetched or are
    // no elements are skipped, so out may grow by fewer than count while the order is kept.
    static void AppendElements(IHTMLElementCollection* collection, std::vector<std::unique_ptr<IWebElement>>& out)
    {
        long count = 0;
        if (FAILED(collection->get_length(&count)))
            return;
        for (long i = 0; i < count; ++i) {
            VARIANT index, none;
            VariantInit(&index);
            VariantInit(&none);
            // A number in the first argument selects by position, counted from 0; the second
            // argument stays empty, as nothing further has to be chosen.
            index.vt = VT_I4;
            index.lVal = i;
            ComPtr<IDispatch> item;
            if (FAILED(collection->item(index, none, item.Out())) || !item)
                continue;
            // The reference that QueryInterface returns passes to the new CHtmlElement, so it is
            // not released here.
            IHTMLElement* element = nullptr;
            if (SUCCEEDED(item->QueryInterface(IID_IHTMLElement, (void**)&element)) && element)
                out.push_back(std::make_unique<CHtmlElement>(element));
        }
    }

    ~CHtmlElement() override { m_element->Release(); }

private:
    IHTMLElement* m_element;
};

// Holds one reference to the document, taken over from its creator. The elements from GetForms
// have references of their own and do not point back to this object, so they can be kept after it
// is gone.
class CHtmlDocument : public IWebDocument {
public:
    explicit CHtmlDocument(IHTMLDocument2* document) : m_document(document) {}
    ~CHtmlDocument() override { m_document->Release(); }

    std::vector<std::unique_ptr<IWebElement>> GetForms() const override
    {
        std::vector<std::unique_ptr<IWebElement>> forms;
        ComPtr<IHTMLElementCollection> collection;
        if (SUCCEEDED(m_document->get_forms(collection.Out())) && collection)
            CHtmlElement::AppendElements(collection.Get(), forms);
        return forms;
    }

private:
    IHTMLDocument2* m_document;
};

// The container: one object is the control's client site, in-place site and frame, and the
// sink of its events. Its reference count only keeps it alive for the control; the engine
// owns it and ends the control's use of it in Close.
class CBrowserSite : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame, public IDispatch {
public:
    explicit CBrowserSite(HWND host) : m_host(host) {}

    // Not owned. While it is null, Invoke drops what the control reports.
    IWebBrowserEvents* events = nullptr;

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Each cast selects the base whose function table fits the interface asked for; returning
        // plain this would give the wrong table for most of them. IUnknown must give the same
        // pointer each time, as COM compares it to tell objects apart, and IOleWindow is inherited
        // twice, so one base is chosen. The event interface is a dispatch interface, so the
        // IDispatch base serves it.
        if (iid == IID_IUnknown || iid == IID_IOleClientSite)
            *out = static_cast<IOleClientSite*>(this);
        else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
            *out = static_cast<IOleInPlaceSite*>(this);
        else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame)
            *out = static_cast<IOleInPlaceFrame*>(this);
        else if (iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2)
            *out = static_cast<IDispatch*>(this);
        else
            return E_NOINTERFACE;
        // The pointer handed out carries a reference, which the receiver releases.
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return (ULONG)InterlockedIncrement(&m_refs); }
    STDMETHODIMP_(ULONG) Release() override
    {
        // Kept in a local because m_refs is gone after delete this.
        LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0)
            delete this;
        return (ULONG)refs;
    }

    // IOleClientSite
    STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP GetContainer(IOleContainer** container) override
    {
        *container = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow (shared by the in-place site and the frame)
    STDMETHODIMP GetWindow(HWND* window) override
    {
        *window = m_host;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, LPRECT position,
                                  LPRECT clip, LPOLEINPLACEFRAMEINFO info) override
    {
        *frame = static_cast<IOleInPlaceFrame*>(this);
        // The control releases the frame pointer when it is done with it, so it needs a reference
        // of its own.
        AddRef();
        *document = nullptr;
        ::GetClientRect(m_host, position);
        ::GetClientRect(m_host, clip);
        info->fMDIApp = FALSE;
        // The host window also plays the frame, and it has no accelerator table to offer.
        info->hwndFrame = m_host;
        info->haccel = nullptr;
        info->cAccelEntries = 0;
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

    // IOleInPlaceUIWindow and IOleInPlaceFrame: no menus, tool bars or status line.
    STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    // S_FALSE tells the control that the frame did not use the key.
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // IDispatch: the control's events.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        // Events that come before SetEvents or after Close are accepted and dropped.
        if (!events || !params)
            return S_OK;
        VARIANT* args = params->rgvarg; // last argument first
        UINT count = params->cArgs;
        BOOL cancel = FALSE;
        switch (id) {
        case DISPID_BEFORENAVIGATE2: // (disp, url, flags, frame, post data, headers, cancel)
            // The count is checked before args is indexed, so a call with an unexpected number of
            // arguments is ignored.
            if (count == 7) {
                // With the order reversed, argument i of 7 is at args[6 - i]: url, with i = 1, is
                // at args[5], and cancel, with i = 6, is at args[0].
                events->OnBeforeNavigate2(VariantText(args[5]), &cancel);
                // The answer is written back in either case, FALSE when the handler left cancel
                // alone.
                SetCancel(args[0], cancel);
            }
            break;
        case DISPID_DOCUMENTCOMPLETE: // (disp, url)
            // url is the last of the two arguments, hence args[0].
            if (count == 2)
                events->OnDocumentComplete(VariantText(args[0]));
            break;
        case DISPID_NEWWINDOW2: // (new disp, cancel)
            if (count == 2) {
                // Only cancel is answered. args[1], where a host could supply a browser of its
                // own, stays as it came.
                events->OnNewWindow2(&cancel);
                SetCancel(args[0], cancel);
            }
            break;
        default:
            break;
        }
        return S_OK;
    }

private:
    // Private, so that outside code has to go through Release; a direct delete would ignore
    // references the control still holds.
    virtual ~CBrowserSite() = default;

    HWND m_host;
    // Starts at 1 for the engine, which gives that reference back in Close.
    LONG m_refs = 1;
};

// Owns the control, its site and the event connection. Create builds them in the order object,
// site, activation, browser interface, events. Close undoes whatever part of that was reached, so
// it serves a failed Create and the destructor as well.
class CWebBrowserControl : public IWebEngine {
public:
    explicit CWebBrowserControl(const CLSID& classId) : m_classId(classId) {}
    ~CWebBrowserControl() override
    {
        // The interface pointers have to be released while OLE is still running on this thread, so
        // Close comes before OleUninitialize.
        Close();
        if (m_oleStarted)
            OleUninitialize();
    }

    bool Create(HWND host, const RECT& rect) override
    {
        // S_FALSE, meaning OLE was already running on this thread, counts as success and also
        // needs its own OleUninitialize. After a failure there must be none, which is what the
        // flag records.
        m_oleStarted = SUCCEEDED(OleInitialize(nullptr));
        // On failure there is no site or connection yet; the destructor only has to balance
        // OleInitialize.
        if (FAILED(CoCreateInstance(m_classId, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, (void**)m_object.Out())))
            return false;
        m_site = new CBrowserSite(host);
        RECT position = rect;
        // The site has to be set before the activation, because the control asks it for its window
        // and in-place interfaces while DoVerb runs. The chain stops at the first failure, and
        // Close then clears what was made.
        if (FAILED(m_object->SetClientSite(m_site)) ||
            FAILED(m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, m_site, 0, host, &position)) ||
            FAILED(m_object->QueryInterface(IID_IWebBrowser2, (void**)m_browser.Out()))) {
            Close();
            return false;
        }
        // The result does not depend on the event connection: a control without it still counts as
        // made.
        Advise();
        return true;
    }

    void SetEvents(IWebBrowserEvents* events) override
    {
        // The pointer is kept in the site, so this has an effect only between a successful Create
        // and Close.
        if (m_site)
            m_site->events = events;
    }

    HRESULT Navigate(const char* url) override
    {
        if (!m_browser)
            return E_FAIL;
        BSTR address = ToBstr(url);
        // One empty variant serves all four optional arguments; it owns nothing, so it needs no
        // clearing.
        VARIANT empty;
        VariantInit(&empty);
        HRESULT hr = m_browser->Navigate(address, &empty, &empty, &empty, &empty);
        SysFreeString(address);
        return hr;
    }

    std::unique_ptr<IWebDocument> GetDocument() const override
    {
        if (!m_browser)
            return nullptr;
        ComPtr<IDispatch> dispatch;
        // The call can succeed with a null pointer when no page is loaded, so both are tested.
        if (FAILED(m_browser->get_Document(dispatch.Out())) || !dispatch)
            return nullptr;
        IHTMLDocument2* document = nullptr;
        // A document that is not HTML, shown by another viewer inside the control, lacks this
        // interface and gives null.
        if (FAILED(dispatch->QueryInterface(IID_IHTMLDocument2, (void**)&document)) || !document)
            return nullptr;
        // The reference from QueryInterface now belongs to the CHtmlDocument.
        return std::make_unique<CHtmlDocument>(document);
    }

    void Move(const RECT& rect) override
    {
        ComPtr<IOleInPlaceObject> inPlace;
        // The arguments are position and clip; the same rectangle for both leaves the whole
        // control visible.
        if (m_object && SUCCEEDED(m_object->QueryInterface(IID_IOleInPlaceObject, (void**)inPlace.Out())))
            inPlace->SetObjectRects(&rect, &rect);
    }

    bool TranslateAccelerator(MSG* msg) override
    {
        ComPtr<IOleInPlaceActiveObject> active;
        if (!m_browser || FAILED(m_browser->QueryInterface(IID_IOleInPlaceActiveObject, (void**)active.Out())))
            return false;
        // S_FALSE means the control did not want the key, yet it is a success code, so SUCCEEDED
        // would swallow keys that the window still has to handle.
        return active->TranslateAccelerator(msg) == S_OK;
    }

    void Close() override
    {
        // Silenced first, so that nothing the control fires while it shuts down reaches the
        // listener. Each step below tests its pointer and clears it, so a second Close does
        // nothing.
        if (m_site)
            m_site->events = nullptr;
        // Ends the connection point's use of the site while the control still exists.
        Unadvise();
        m_browser.Reset();
        if (m_object) {
            ComPtr<IOleInPlaceObject> inPlace;
            // Taken out of the host window first, then closed without saving.
            if (SUCCEEDED(m_object->QueryInterface(IID_IOleInPlaceObject, (void**)inPlace.Out())))
                inPlace->InPlaceDeactivate();
            m_object->Close(OLECLOSE_NOSAVE);
            // Makes the control drop its reference to the site.
            m_object->SetClientSite(nullptr);
            m_object.Reset();
        }
        if (m_site) {
            // Gives up only the engine's reference; the site deletes itself when the last holder
            // lets go.
            m_site->Release();
            m_site = nullptr;
        }
    }

private:
    void Advise()
    {
        ComPtr<IConnectionPointContainer> container;
        if (FAILED(m_object->QueryInterface(IID_IConnectionPointContainer, (void**)container.Out())))
            return;
        // Kept as a member because Unadvise needs the same connection point together with its
        // cookie.
        if (FAILED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, m_point.Out())))
            return;
        // Dropped when the connection fails, so a non-null m_point means that m_cookie is valid.
        if (FAILED(m_point->Advise(static_cast<IDispatch*>(m_site), &m_cookie)))
            m_point.Reset();
    }
    void Unadvise()
    {
        if (m_point) {
            m_point->Unadvise(m_cookie);
            m_point.Reset();
        }
    }

    CLSID m_classId;
    bool m_oleStarted = false;
    ComPtr<IOleObject> m_object;
    ComPtr<IWebBrowser2> m_browser;
    ComPtr<IConnectionPoint> m_point;
    DWORD m_cookie = 0;
    CBrowserSite* m_site = nullptr;
};

} // namespace

// Only stores the class id; OLE is started and the control made in Create.
std::unique_ptr<IWebEngine> CreateWebBrowserControl(const CLSID& classId)
{
    return std::make_unique<CWebBrowserControl>(classId);
}
