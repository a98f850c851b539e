// An ordered list of owned, variable-size byte records; each record is a private heap copy of
// what the caller passed.
#pragma once

#include "platform/wintypes.h"

namespace speak {

class CRecordList {
public:
    CRecordList() = default;
    ~CRecordList();
    CRecordList(const CRecordList&) = delete;
    CRecordList& operator=(const CRecordList&) = delete;

    // Makes room for n entries. The capacity is counted in bytes at 8 bytes per entry and grows to
    // one and a half times what n entries need.
    BOOL Grow(DWORD n);
    DWORD Count() const { return count_; }
    DWORD Capacity() const { return capacity_; }
    BOOL AppendCopy(const void* data, DWORD size);
    BOOL InsertCopy(DWORD index, const void* data, DWORD size);
    BOOL RemoveAt(DWORD index);
    DWORD SizeAt(DWORD index) const;
    void* DataAt(DWORD index) const;
    BOOL Replace(DWORD index, const void* data, DWORD size);
    // A new list with copies of every record in order; NULL when any copy fails.
    CRecordList* Clone() const;

    static constexpr DWORD kEntryBytes = 8;

private:
    struct Entry {
        void* data;
        DWORD size;
    };
    DWORD count_ = 0;
    DWORD capacity_ = 0;  // bytes, kEntryBytes per entry
    Entry* entries_ = nullptr;
};

}  // namespace speak
