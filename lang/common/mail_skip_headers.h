// The mail headers that e-mail mode passes over unread in the Italian and Spanish engines, each
// between number signs.
#pragma once

namespace common {

inline constexpr const char* kMailSkipHeaders =
    "#Received:#Return-Path:#X-Envelope-From:#Message-Id:#X-Received:#X-Msxmtid:"
    "#X-Mscontent-Transfer-Encoding:#X-Msmail-Message-Id:#X-Msmail-Conversation-Id:#Xref:#Path:"
    "#Newsgroups:#Mime-Version:#NNTP-Posting-Host:#X-Newsreader:#Distribution:#";

}  // namespace common
