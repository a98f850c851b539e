// Data of the French stage-1 program: the word lists, the phonetic-input character set, the
// N-bit masks, and the program object that ties them to the assembled code and string pool.
//
// Word lists: each entry is a word, a NUL, and the payload that action 5 inserts as Phonetic
// nodes. A payload begins with its boundary: `&` plain, `#` word class 14, `*` word class 17.
// The ordinal lists (11, 13, 15) also carry the short and accented written forms of the endings
// ("2e", "2ème", "2ième", "1re", "1ère", "2nd"); accented letters reach stage 1 folded into a
// capital and an accent digit, so "ème" is matched as the letters e, 2, m, e.
#include "lang/french/stage1.h"

namespace fr {

namespace {

// The \0 ends the word and the literal's own terminator ends the payload, so one pointer carries
// both strings. Starting each payload with a boundary sign also protects the escape: a digit right
// after \0 would be read as part of an octal code. The entries for ` and | hold a second '&', so
// each yields two words. The null pointer ends the list.
constexpr const char* kList0[] = {
    "#\0&DYe:Z@",
    "%\0&PuRSb:",
    "&\0&E:",
    "*\0&ASTERI:SK@",
    "+\0&PLU:S",
    "<\0&iFERYqR",
    "=\0&EGA:L",
    ">\0&SUPERhqR",
    "@\0&AKoMerSYA:L",
    "/\0&SLAC",
    "\\\0&bTISLAC",
    "^\0&SIRKbFLe:KS",
    "_\0&SuLI~@Mb:",
    "`\0&AKSb&GRA:V@",
    "|\0&BA:R&VeRTIKA:L@",
    nullptr,
};
// Same layout as list 0, with a plain '&' on each entry. The first key is an escaped quotation
// mark, a single character.
constexpr const char* kList1[] = {
    "\"\0&GIYMe:",
    "$\0&DOLA:R",
    "(\0&PARbTeZuVe:RT@",
    ")\0&PARbTeZFeRME:",
    ",\0&VIRGU:L@",
    "-\0&TIRe:",
    ":\0&DQPWi:",
    ";\0&PWiVIRGU:L@",
    "[\0&KRoCeuVe:RT@",
    "]\0&KRoCeFe:RME",
    "{\0&AKoLADuVe:RT@",
    "}\0&AKoLADFeRME:",
    "~\0&TI:LD@",
    nullptr,
};
// The marks . ? and ! have a list number of their own, so a rule can test for them without also
// accepting the signs of list 1.
constexpr const char* kList2[] = {
    ".\0&PWi:",
    "?\0&PWiDiTERoGASYc:",
    "!\0&PWiDeKSKLAMASYc:",
    nullptr,
};
// Single digits as cardinals. 6, 8 and 9 start with '*' and get class 17; the other digits start
// with '#' and get class 14.
constexpr const char* kList9[] = {
    "0\0#ZERO:",
    "1\0#d:N_",
    "2\0#DQ:Z_",
    "3\0#TRWA:Z_",
    "4\0#KA:TR@",
    "5\0#Si:K",
    "6\0*SI:S",
    "7\0#Se:T",
    "8\0*HhI:T",
    "9\0*Nq:F",
    nullptr,
};
// The key is the second digit of a number from 10 to 19, so 4 gives the word for 14. The class
// belongs to the entry and not to the digit: 8 and 9 carry '*' in list 9 but '#' here, where only
// 0 has '*'.
constexpr const char* kList10[] = {
    "0\0*DI:S",
    "1\0#Hc:Z@",
    "2\0#Du:Z@",
    "3\0#TRe:Z@",
    "4\0#KATo:RZ@",
    "5\0#Ki:Z@",
    "6\0#Se:Z@",
    "7\0#DISSe:T",
    "8\0#DIZhI:T",
    "9\0#DIZNq:F",
    nullptr,
};
// Ordinals from 10th to 19th, keyed by the last digit and the ending. Each digit has five
// spellings with one identical payload, so a changed pronunciation has to be made in all five
// rows. In "0e2me" the 2 is the accent digit, not part of the number.
constexpr const char* kList11[] = {
    "0ieme\0#DIZYe:M@",
    "0eme\0#DIZYe:M@",
    "0e\0#DIZYe:M@",
    "0e2me\0#DIZYe:M@",
    "0ie2me\0#DIZYe:M@",
    "1ieme\0#cZYe:M@",
    "1eme\0#cZYe:M@",
    "1e\0#cZYe:M@",
    "1e2me\0#cZYe:M@",
    "1ie2me\0#cZYe:M@",
    "2ieme\0#DuZYe:M@",
    "2eme\0#DuZYe:M@",
    "2e\0#DuZYe:M@",
    "2e2me\0#DuZYe:M@",
    "2ie2me\0#DuZYe:M@",
    "3ieme\0#TReZYe:M@",
    "3eme\0#TReZYe:M@",
    "3e\0#TReZYe:M@",
    "3e2me\0#TReZYe:M@",
    "3ie2me\0#TReZYe:M@",
    "4ieme\0#KAToRZYe:M@",
    "4eme\0#KAToRZYe:M@",
    "4e\0#KAToRZYe:M@",
    "4e2me\0#KAToRZYe:M@",
    "4ie2me\0#KAToRZYe:M@",
    "5ieme\0#KiZYe:M@",
    "5eme\0#KiZYe:M@",
    "5e\0#KiZYe:M@",
    "5e2me\0#KiZYe:M@",
    "5ie2me\0#KiZYe:M@",
    "6ieme\0#SeZYe:M@",
    "6eme\0#SeZYe:M@",
    "6e\0#SeZYe:M@",
    "6e2me\0#SeZYe:M@",
    "6ie2me\0#SeZYe:M@",
    "7ieme\0#DIZSeTYe:M@",
    "7eme\0#DIZSeTYe:M@",
    "7e\0#DIZSeTYe:M@",
    "7e2me\0#DIZSeTYe:M@",
    "7ie2me\0#DIZSeTYe:M@",
    "8ieme\0#DIZhITYe:M@",
    "8eme\0#DIZhITYe:M@",
    "8e\0#DIZhITYe:M@",
    "8e2me\0#DIZhITYe:M@",
    "8ie2me\0#DIZhITYe:M@",
    "9ieme\0#DIZNqVYe:M@",
    "9eme\0#DIZNqVYe:M@",
    "9e\0#DIZNqVYe:M@",
    "9e2me\0#DIZNqVYe:M@",
    "9ie2me\0#DIZNqVYe:M@",
    nullptr,
};
// Keyed by the tens digit; 0 and 1 have no entry, the numbers from 10 to 19 being in list 10. The
// 7 and 9 payloads already contain the word for ten, with the same DI:S and '*' as entry 0 of list
// 10. They therefore fit 70 and 90 themselves, whereas 75 is spoken as sixty plus fifteen.
constexpr const char* kList12[] = {
    "2\0#Vi:T_",
    "3\0#TRb:T@",
    "4\0#KARb:T@",
    "5\0#SiKb:T@",
    "6\0#SWASb:T@",
    "7\0*SWASbTDI:S",
    "8\0#KATR@Vi:Z_",
    "9\0*KATR@ViDI:S",
    nullptr,
};
// Ordinals of the round tens. Unlike list 11 the key holds both digits, so "30e" matches as a
// whole. The rows for 70 and 90 end in DIZYe:M@, the same sounds as 10th in list 11.
constexpr const char* kList13[] = {
    "20ieme\0#ViTYe:M@",
    "20eme\0#ViTYe:M@",
    "20e\0#ViTYe:M@",
    "20e2me\0#ViTYe:M@",
    "20ie2me\0#ViTYe:M@",
    "30ieme\0#TRbTYe:M@",
    "30eme\0#TRbTYe:M@",
    "30e\0#TRbTYe:M@",
    "30e2me\0#TRbTYe:M@",
    "30ie2me\0#TRbTYe:M@",
    "40ieme\0#KARbTYe:M@",
    "40eme\0#KARbTYe:M@",
    "40e\0#KARbTYe:M@",
    "40e2me\0#KARbTYe:M@",
    "40ie2me\0#KARbTYe:M@",
    "50ieme\0#SiKbTYe:M@",
    "50eme\0#SiKbTYe:M@",
    "50e\0#SiKbTYe:M@",
    "50e2me\0#SiKbTYe:M@",
    "50ie2me\0#SiKbTYe:M@",
    "60ieme\0#SWASbTYe:M@",
    "60eme\0#SWASbTYe:M@",
    "60e\0#SWASbTYe:M@",
    "60e2me\0#SWASbTYe:M@",
    "60ie2me\0#SWASbTYe:M@",
    "70ieme\0#SWASbTDIZYe:M@",
    "70eme\0#SWASbTDIZYe:M@",
    "70e\0#SWASbTDIZYe:M@",
    "70e2me\0#SWASbTDIZYe:M@",
    "70ie2me\0#SWASbTDIZYe:M@",
    "80ieme\0#KATR@ViTYe:M@",
    "80eme\0#KATR@ViTYe:M@",
    "80e\0#KATR@ViTYe:M@",
    "80e2me\0#KATR@ViTYe:M@",
    "80ie2me\0#KATR@ViTYe:M@",
    "90ieme\0#KATR@ViDIZYe:M@",
    "90eme\0#KATR@ViDIZYe:M@",
    "90e\0#KATR@ViDIZYe:M@",
    "90e2me\0#KATR@ViDIZYe:M@",
    "90ie2me\0#KATR@ViDIZYe:M@",
    nullptr,
};
// Large number words written out in letters. Only the singular forms are keys, and all of them
// carry '#', so they link to the next word like the numbers in digits.
constexpr const char* kList14[] = {
    "million\0#MILYc:N_",
    "milliard\0#MILYA:R",
    "trillion\0#TRILYc:N_",
    nullptr,
};
// Ordinals of the single digits, with more forms for 1 and 2. "1er" and "1e" share one payload and
// "1ere", "1re" and "1e2re" another, while "1ieme" and its variants give UNYe:M@, the form used in
// compounds such as 21st. For 2, "2d" and "2nd" end in D_, "2de" and "2nde" in D@.
constexpr const char* kList15[] = {
    "0ieme\0#ZEROYe:M@",
    "0eme\0#ZEROYe:M@",
    "0e\0#ZEROYe:M@",
    "0e2me\0#ZEROYe:M@",
    "0ie2me\0#ZEROYe:M@",
    "1er\0#PR@MYE:",
    "1ere\0#PR@MYe:R@",
    "1re\0#PR@MYe:R@",
    "1e2re\0#PR@MYe:R@",
    "1e\0#PR@MYE:",
    "1ieme\0#UNYe:M@",
    "1eme\0#UNYe:M@",
    "1e2me\0#UNYe:M@",
    "1ie2me\0#UNYe:M@",
    "2d\0#S@Gc:D_",
    "2de\0#S@Gc:D@",
    "2nd\0#S@Gc:D_",
    "2nde\0#S@Gc:D@",
    "2ieme\0#DQZYe:M@",
    "2eme\0#DQZYe:M@",
    "2e\0#DQZYe:M@",
    "2e2me\0#DQZYe:M@",
    "2ie2me\0#DQZYe:M@",
    "3ieme\0#TRWaZYe:M@",
    "3eme\0#TRWaZYe:M@",
    "3e\0#TRWaZYe:M@",
    "3e2me\0#TRWaZYe:M@",
    "3ie2me\0#TRWaZYe:M@",
    "4ieme\0#KATRIYe:M@",
    "4eme\0#KATRIYe:M@",
    "4e\0#KATRIYe:M@",
    "4e2me\0#KATRIYe:M@",
    "4ie2me\0#KATRIYe:M@",
    "5ieme\0#SiKYe:M@",
    "5eme\0#SiKYe:M@",
    "5e\0#SiKYe:M@",
    "5e2me\0#SiKYe:M@",
    "5ie2me\0#SiKYe:M@",
    "6ieme\0#SIZYe:M@",
    "6eme\0#SIZYe:M@",
    "6e\0#SIZYe:M@",
    "6e2me\0#SIZYe:M@",
    "6ie2me\0#SIZYe:M@",
    "7ieme\0#SeTYe:M@",
    "7eme\0#SeTYe:M@",
    "7e\0#SeTYe:M@",
    "7e2me\0#SeTYe:M@",
    "7ie2me\0#SeTYe:M@",
    "8ieme\0#hITYe:M@",
    "8eme\0#hITYe:M@",
    "8e\0#hITYe:M@",
    "8e2me\0#hITYe:M@",
    "8ie2me\0#hITYe:M@",
    "9ieme\0#NqVYe:M@",
    "9eme\0#NqVYe:M@",
    "9e\0#NqVYe:M@",
    "9e2me\0#NqVYe:M@",
    "9ie2me\0#NqVYe:M@",
    nullptr,
};
// These entries have a word but no payload. The written \0 is still needed: a reader that steps
// over the end of the word then lands on the literal's terminator instead of outside the string.
constexpr const char* kList16[] = {
    "Lot\0",
    "Bat\0",
    nullptr,
};
// The lower-case forms of list 16, with the same layout. Keeping them apart lets a rule that
// compares case tell the two spellings from each other.
constexpr const char* kList17[] = {
    "lot\0",
    "bat\0",
    nullptr,
};

// Shared by the eight unused list numbers. A walk over it stops at the first pointer, so those
// slots need no null check of their own.
constexpr const char* kEmptyList[] = {nullptr};

}  // namespace

// The position is the list number, so lists must not be reordered. If an entry is dropped, the
// array still compiles with a null pointer in its last slot, so put kEmptyList in place of a
// removed list.
const char* const* const WordLists[kWordListCount] = {
    kList0,     kList1,     kList2,     kEmptyList, kEmptyList, kEmptyList, kEmptyList,
    kEmptyList, kEmptyList, kList9,     kList10,    kList11,    kList12,    kList13,
    kList14,    kList15,    kList16,    kList17,    kEmptyList, kEmptyList,
};

// The blank, # % & , . 0-9 : ? @ A-Z [ and a b c d e h i n o q r u w x ~.
const uint8_t PhoneticInputSet[16] = {
    0x00, 0x00, 0x00, 0x00, 0x69, 0x50, 0xFF, 0x87,
    0xFF, 0xFF, 0xFF, 0x0F, 0x3E, 0xC3, 0xA6, 0x41,
};

// Valid indexes are 0 to 15; entry 5, for instance, is 0x0020.
const uint16_t NBitMasks[16] = {
    0x0001, 0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x0040, 0x0080,
    0x0100, 0x0200, 0x0400, 0x0800, 0x1000, 0x2000, 0x4000, 0x8000,
};

namespace {
// The members follow the order of TextRuleProgram. The arrays are referred to, not copied, and all
// have static storage, so they last as long as the program object.
const vlmr::TextRuleProgram kProgram = {
    kTextRuleCode, kTextRuleCodeSize, kTextRulePool, kTextRulePoolSize, PhoneticInputSet, NBitMasks,
    WordLists,     kWordListCount,
};
}  // namespace

// Returns a reference to the one static object; kOps in stage1.cpp keeps its address, so it must
// not become a temporary or a local.
const vlmr::TextRuleProgram& FrenchTextRuleProgram() { return kProgram; }

}  // namespace fr
