/*
 * Keeps an array of entries that each own a malloc'd copy of the caller's bytes. Appending and
 * cloning both go through InsertCopy, which asks Grow for room before it shifts entries. Steps
 * that can fail come before the entries change, so a refused insert or replace leaves the records
 * as they were.
 */
#include "speak/record_list.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace speak {

CRecordList::~CRecordList() {
    for (DWORD i = 0; i < count_; ++i) std::free(entries_[i].data);
    std::free(entries_);
}

BOOL CRecordList::Grow(DWORD n) {
    uint64_t needed = static_cast<uint64_t>(n) * kEntryBytes;
    if (capacity_ >= needed) return TRUE;
    // Gives room for three entries for every two asked for: n = 4 gives 48 bytes, counted as 6
    // slots. The allocation uses sizeof(Entry), which may be larger than the counted 8 bytes, so
    // capacity_ is not the allocated size.
    uint64_t bytes = static_cast<uint64_t>(n) * 12;
    if (bytes > 0xFFFFFFFFu) return FALSE;
    size_t slots = static_cast<size_t>(bytes / kEntryBytes);
    void* grown = std::realloc(entries_, slots * sizeof(Entry));
    if (grown == nullptr) return FALSE;
    entries_ = static_cast<Entry*>(grown);
    capacity_ = static_cast<DWORD>(bytes);
    return TRUE;
}

BOOL CRecordList::AppendCopy(const void* data, DWORD size) {
    return InsertCopy(count_, data, size);
}

BOOL CRecordList::InsertCopy(DWORD index, const void* data, DWORD size) {
    if (data == nullptr || size == 0) return FALSE;
    if (!Grow(count_ + 1)) return FALSE;
    void* copy = std::malloc(size);
    if (copy == nullptr) return FALSE;
    std::memcpy(copy, data, size);
    // An index past the end appends.
    if (index > count_) index = count_;
    std::memmove(entries_ + index + 1, entries_ + index, (count_ - index) * sizeof(Entry));
    entries_[index] = Entry{copy, size};
    ++count_;
    return TRUE;
}

BOOL CRecordList::RemoveAt(DWORD index) {
    if (index >= count_) return FALSE;
    std::free(entries_[index].data);
    std::memmove(entries_ + index, entries_ + index + 1, (count_ - index - 1) * sizeof(Entry));
    --count_;
    return TRUE;
}

DWORD CRecordList::SizeAt(DWORD index) const { return index < count_ ? entries_[index].size : 0; }

void* CRecordList::DataAt(DWORD index) const {
    return index < count_ ? entries_[index].data : nullptr;
}

BOOL CRecordList::Replace(DWORD index, const void* data, DWORD size) {
    // Same result as removing the record and inserting the new copy at its index, but a refused
    // copy leaves the old record in place.
    if (index >= count_ || data == nullptr || size == 0) return FALSE;
    // Copying before the free lets data point into the record being replaced.
    void* copy = std::malloc(size);
    if (copy == nullptr) return FALSE;
    std::memcpy(copy, data, size);
    std::free(entries_[index].data);
    entries_[index] = Entry{copy, size};
    return TRUE;
}

CRecordList* CRecordList::Clone() const {
    auto* copy = new (std::nothrow) CRecordList();
    if (copy == nullptr) return nullptr;
    for (DWORD i = 0; i < count_; ++i) {
        if (!copy->AppendCopy(entries_[i].data, entries_[i].size)) {
            // The destructor frees the records copied so far.
            delete copy;
            return nullptr;
        }
    }
    return copy;
}

}  // namespace speak
