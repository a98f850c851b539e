// The spoken names of the Latin-1 letters 0xC0-0xFF that the Italian and Spanish normalisers
// share: the letter itself where the reading keeps its accent (\xC0 \xC1 \xC2 \xC7 \xC8 \xC9 and
// their small letters), its base capital otherwise, and nothing for the letters that have none.
// Text is Windows-1252.
#pragma once

#include <array>

namespace common {

inline constexpr std::array<const char*, 64> kAccentedLetterNames = {
    "\xC0" "",  // 192
    "\xC1" "",  // 193
    "\xC2" "",  // 194
    "A",  // 195
    "A",  // 196
    "A",  // 197
    "",  // 198
    "\xE7" "",  // 199
    "\xE8" "",  // 200
    "\xE9" "",  // 201
    "E",  // 202
    "E",  // 203
    "I",  // 204
    "I",  // 205
    "I",  // 206
    "I",  // 207
    "",  // 208
    "N",  // 209
    "O",  // 210
    "O",  // 211
    "O",  // 212
    "O",  // 213
    "O",  // 214
    "",  // 215
    "",  // 216
    "U",  // 217
    "U",  // 218
    "U",  // 219
    "U",  // 220
    "",  // 221
    "",  // 222
    "S",  // 223
    "\xE0" "",  // 224
    "\xE1" "",  // 225
    "\xE2" "",  // 226
    "A",  // 227
    "A",  // 228
    "A",  // 229
    "",  // 230
    "\xE7" "",  // 231
    "\xE8" "",  // 232
    "\xE9" "",  // 233
    "E",  // 234
    "E",  // 235
    "I",  // 236
    "I",  // 237
    "I",  // 238
    "I",  // 239
    "",  // 240
    "N",  // 241
    "O",  // 242
    "O",  // 243
    "O",  // 244
    "O",  // 245
    "O",  // 246
    "",  // 247
    "",  // 248
    "U",  // 249
    "U",  // 250
    "U",  // 251
    "U",  // 252
    "",  // 253
    "",  // 254
    "",  // 255
};

}  // namespace common
