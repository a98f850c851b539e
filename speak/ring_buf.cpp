/*
 * Moves bytes in and out of a circular store described by a read offset and a fill count; the
 * write position is derived from the two. Read and Write both create the store if needed, then
 * move what they can in at most two pieces, so a short count is still S_OK. The fill count stays
 * within the capacity.
 */
#include "speak/ring_buf.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace speak {

CRingBuf::CRingBuf(DWORD capacity) : capacity_(capacity) {}

CRingBuf::~CRingBuf() { std::free(store_); }

HRESULT CRingBuf::EnsureStore() {
    if (store_ != nullptr) return S_OK;
    // malloc(0) may return null, which would look like a lack of memory.
    store_ = static_cast<BYTE*>(std::malloc(capacity_ == 0 ? 1 : capacity_));
    return store_ != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CRingBuf::Read(void* destination, DWORD n, DWORD* count) {
    HRESULT hr = EnsureStore();
    if (FAILED(hr)) {
        if (count != nullptr) *count = 0;
        return hr;
    }
    DWORD take = std::min(n, fill_);
    // With capacity 8, offset 6 and 5 bytes held, reading 4 takes 2 from the end and 2 from the
    // start, leaving offset 2.
    DWORD first = std::min(take, capacity_ - readOffset_);
    auto* out = static_cast<BYTE*>(destination);
    if (take > 0) {
        std::memcpy(out, store_ + readOffset_, first);
        std::memcpy(out + first, store_, take - first);
        readOffset_ = (readOffset_ + take) % capacity_;
        fill_ -= take;
    }
    if (count != nullptr) *count = take;
    return S_OK;
}

HRESULT CRingBuf::Write(const void* source, DWORD n, DWORD* count) {
    HRESULT hr = EnsureStore();
    if (FAILED(hr)) {
        if (count != nullptr) *count = 0;
        return hr;
    }
    DWORD take = std::min(n, capacity_ - fill_);
    // A zero capacity makes take 0, so the modulo is not reached.
    if (take > 0) {
        DWORD writePos = (readOffset_ + fill_) % capacity_;
        DWORD first = std::min(take, capacity_ - writePos);
        const auto* in = static_cast<const BYTE*>(source);
        std::memcpy(store_ + writePos, in, first);
        std::memcpy(store_, in + first, take - first);
        fill_ += take;
    }
    if (count != nullptr) *count = take;
    return S_OK;
}

HRESULT CRingBuf::FreeSpace(DWORD* out) const {
    *out = capacity_ - fill_;
    return S_OK;
}

HRESULT CRingBuf::Fill(DWORD* out) const {
    *out = fill_;
    return S_OK;
}

}  // namespace speak
