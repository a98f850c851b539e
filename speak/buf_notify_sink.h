// The driver's ITTSBufNotifySink: it only notes when the engine reports the text done.
#pragma once

#include "speak/com_helpers.h"

namespace speak {

class CBufNotifySink final : public ITTSBufNotifySink, public IUnknownBase {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT TextDataDone(QWORD timeStamp, DWORD flags) override;
    HRESULT TextDataStarted(QWORD timeStamp) override;
    HRESULT BookMark(QWORD timeStamp, DWORD mark) override;
    HRESULT WordPosition(QWORD timeStamp, DWORD byteOffset) override;

    BOOL Done() const { return done_; }

private:
    ~CBufNotifySink() = default;  // only Release deletes it

    ULONG refCount_ = 1;  // the creator's reference
    DWORD done_ = 0;
};

}  // namespace speak
