// A fixed-capacity circular byte buffer. The store is allocated on first use.
#pragma once

#include "platform/com.h"

namespace speak {

class CRingBuf {
public:
    explicit CRingBuf(DWORD capacity);
    ~CRingBuf();
    CRingBuf(const CRingBuf&) = delete;
    CRingBuf& operator=(const CRingBuf&) = delete;

    // Allocates the store when it does not exist yet; E_OUTOFMEMORY leaves it absent.
    HRESULT EnsureStore();
    // Copies out at most n bytes (fewer when less is held) and reports how many.
    HRESULT Read(void* destination, DWORD n, DWORD* count);
    // Copies in at most n bytes (a write larger than the free space is cut) and reports how many.
    HRESULT Write(const void* source, DWORD n, DWORD* count);
    // Forgets what is held; the read offset stays where it was.
    void Clear() { fill_ = 0; }
    HRESULT FreeSpace(DWORD* out) const;
    HRESULT Fill(DWORD* out) const;

    DWORD Capacity() const { return capacity_; }
    DWORD ReadOffset() const { return readOffset_; }

private:
    DWORD capacity_;
    BYTE* store_ = nullptr;
    DWORD readOffset_ = 0;
    DWORD fill_ = 0;
};

}  // namespace speak
