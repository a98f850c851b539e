/*
 * Lets an engine report back to the driver: TextDataDone raises a flag that Done() shows to the
 * waiting code, while the other notifications are accepted and ignored. The object counts its own
 * references and deletes itself when the last is released.
 */
#include "speak/buf_notify_sink.h"

namespace speak {

HRESULT CBufNotifySink::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_INVALIDARG;
    if (IsSameIid(iid, IID_IUnknown) || IsSameIid(iid, IID_ITTSBufNotifySink)) {
        *out = static_cast<ITTSBufNotifySink*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CBufNotifySink::AddRef() { return AddRefCounted(refCount_); }

ULONG CBufNotifySink::Release() {
    // The new count is kept in a local, because the member no longer exists once the object has
    // deleted itself.
    ULONG count = --refCount_;
    if (count == 0) delete this;
    return count;
}

HRESULT CBufNotifySink::TextDataDone(QWORD, DWORD) {
    done_ = 1;
    return S_OK;
}

HRESULT CBufNotifySink::TextDataStarted(QWORD) { return S_OK; }
HRESULT CBufNotifySink::BookMark(QWORD, DWORD) { return S_OK; }
HRESULT CBufNotifySink::WordPosition(QWORD, DWORD) { return S_OK; }

}  // namespace speak
