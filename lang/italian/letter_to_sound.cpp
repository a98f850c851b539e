// Italian letter-to-sound: ordered context rules per letter turn the Letter nodes of one word
// (with the stress marks placed before its stressed vowels) into Phonetic nodes; two lists of
// word beginnings decide the voicing of s between vowels and of z. Then the trill rules, run
// when a word is finished: the transition vowel around a trilled r and the voiceless doubled z.
#include <cstdint>
#include <iterator>

#include "lang/italian/alphabet.h"
#include "lang/italian/letter_lists.h"
#include "lang/italian/letter_to_sound.h"
#include "lang/italian/word_stage.h"
#include "pipeline/engine_context.h"

namespace it {

using vlmr::EngineContext;
using vlmr::NodeKind;
using vlmr::SegmentNode;

namespace {

// ---------------------------------------------------------------------------------------------
// The rules, as written: a digit n (context elements before the letter), an optional `%` (the
// first element is the word's first node), n + 1 + m comma-separated elements (sets of capitals,
// the stress mark `1` and the end-of-word marker `#`), `=` and the output (`0` none). An output
// that begins with `1` or `2` asks voicing list 1 or 2: the rest is the first alternative, and
// the second is given beside the rule.

struct RuleText {
  const char* text;
  const char* second;  // second alternative of a rule that asks a voicing list
};

// A sounds the same in every context, so its list is just the catch-all that CompileRules demands
// of each letter.
constexpr RuleText kRulesA[] = {
    {"0A=A", nullptr},
};
// A consonant that ends the word gets the vowel @ after it, and this rule has to precede the
// catch-all, which would match there too. A doubled letter needs no rule here: each B yields its
// own symbol. The other plain consonant lists follow the same pattern.
constexpr RuleText kRulesB[] = {
    {"0B,#=B@", nullptr}, {"0B=B", nullptr},
};
constexpr RuleText kRulesC[] = {
    {"1S,C,E,R,V=ts", nullptr}, {"1S,C,E,N,T=ts", nullptr}, {"1S,C,IE=0", nullptr},
    {"1S,C,1,IE=0", nullptr}, {"0C,IE=ts", nullptr}, {"0C,1,IE=ts", nullptr},
    {"0C,C,IE=t", nullptr}, {"0C,C,1,IE=t", nullptr}, {"0C,#=K@", nullptr}, {"0C=K", nullptr},
};
constexpr RuleText kRulesD[] = {
    {"0D,#=D@", nullptr}, {"0D=D", nullptr},
};
// Here 11,E means a count of 1 followed by the stress mark as the element before E. Only the last
// rule lacks the mark, so an unstressed e is always E, and a marks the open vowel. The first match
// wins, so exceptions stand before the wider rule: MOM1ENTO hits the M rule and gives E, while
// CONT1ENTO passes it and gives a.
constexpr RuleText kRulesE[] = {
    {"11,E,IOA,#=a", nullptr}, {"2R,1,E,B,B,E,#=a", nullptr}, {"2R,1,E,B,B,E,R,O,#=a", nullptr},
    {"11,E,L,L,OAEI,#=a", nullptr}, {"11,E,D,I,N,EI,#=a", nullptr}, {"11,E,N,D,OAEI,#=a", nullptr},
    {"11,E,N,N,I,O,#=a", nullptr}, {"11,E,N,N,EI,#=a", nullptr}, {"11,E,N,D,E,R,E,#=a", nullptr},
    // -mento and -mente keep the closed e; the other stressed -ent- and -enz- are open (gente,
    // niente, contento, presenta)
    {"2M,1,E,N,T,AEIO,#=E", nullptr}, {"11,E,N,T,AEIO,#=a", nullptr}, {"11,E,N,S,AEIO,#=a", nullptr},
    // open before st, rt and rs (festa, presto, aperto, offerta, verso) and in -ema (problema)
    {"11,E,S,T,AEIO,#=a", nullptr}, {"11,E,R,T,AEIO,#=a", nullptr}, {"11,E,R,S,AEIO,#=a", nullptr},
    {"11,E,M,A,#=a", nullptr},
    {"11,E,R,N,AEIO,#=a", nullptr}, {"11,E,N,Z,AE,#=a", nullptr}, {"11,E,RZ,I,AEO,#=a", nullptr},
    {"11,E,R,R,I,M,AEIO,#=a", nullptr}, {"11,E,S,T,R,AEIO,#=a", nullptr},
    // -etto, -etta of the diminutives is closed (libretto, forchetta, magliette); the learned
    // -etto of Latin -ectus is open (effetto, progetto, oggetto, rispetto, diretto, concetto),
    // and so are letto, petto, getto and sette (also in ventisette, diciassette)
    {"11,E,T,T,E,R,O,#=a", nullptr}, {"2F,1,E,T,T,AEIO,#=a", nullptr},
    {"3G,G,1,E,T,T,AEIO,#=a", nullptr}, {"3O,G,1,E,T,T,AEIO,#=a", nullptr},
    {"3S,P,1,E,T,T,AEIO,#=a", nullptr}, {"3IO,R,1,E,T,T,AEIO,#=a", nullptr}, {"4O,R,R,1,E,T,T,AEIO,#=a", nullptr},
    {"3NC,C,1,E,T,T,AEIO,#=a", nullptr}, {"3I,T,1,E,T,T,AEIO,#=a", nullptr},
    {"3N,S,1,E,T,T,AEIO,#=a", nullptr}, {"3E,L,1,E,T,T,AEIO,#=a", nullptr},
    {"2%LPG,1,E,T,T,AEIO,#=a", nullptr}, {"2%S,1,E,T,T,EI,#=a", nullptr},
    {"4T,AI,S,1,E,T,T,E,#=a", nullptr}, {"5I,A,S,S,1,E,T,T,E,#=a", nullptr},
    {"11,E,M,P,OI,#=a", nullptr}, {"2I,1,E,T,T,AEIO,#=E", nullptr}, {"2I,1,E=a", nullptr}, {"11,E,C,A,#=a", nullptr}, {"11,E,#=E", nullptr}, {"0E=E", nullptr},
};
constexpr RuleText kRulesF[] = {
    {"0F,#=F@", nullptr}, {"0F=F", nullptr},
};
constexpr RuleText kRulesG[] = {
    // gn and gli are long between vowels (bagno, figlio) and short after a consonant or at the
    // word's start (gnomo, glielo); the i of gli and gni before a vowel is silent.
    {"1AEIOU,G,N,AEOU=gg", nullptr}, {"1AEIOU,G,N,1,AEOU=gg", nullptr},
    {"1AEIOU,G,N,I,#=gg", nullptr}, {"1AEIOU,G,N,1,I,#=gg", nullptr}, {"1AEIOU,G,N,I=gg", nullptr},
    {"1AEIOU,G,N,1,I=gg", nullptr}, {"0G,N,AEIOU=g", nullptr}, {"0G,N,1,AEIOU=g", nullptr},
    {"0G,1,EI=Jz", nullptr}, {"0G,EI=Jz", nullptr}, {"0G,G,EI=J", nullptr},
    {"0G,G,1,EI=J", nullptr}, {"0G,L,I,F,OI,#=GL", nullptr}, {"0G,L,1,I,F,OI,#=GL", nullptr},
    {"3%I,P,O,G,L=GL", nullptr}, {"4%G,E,R,O,G,L=GL", nullptr}, {"1AEIOU,G,L,I,AEIOU=jj", nullptr},
    {"1R,G,L,I,AEIOU=j", nullptr},
    {"1AEIOU,G,L,I,1,AEIOU=jj", nullptr}, {"1AEIOU,G,L,1,I,AEIOU=jj", nullptr},
    {"0%G,L,I,AEIOU=j", nullptr}, {"1AEIOU,G,L,I,#=jj", nullptr}, {"0G,L,I,#=j", nullptr}, {"2%N,E,G,L=GL", nullptr},
    {"5%N,I,T,R,O,G,L=GL", nullptr}, {"1AEIOU,G,L,I=jj", nullptr}, {"1AEIOU,G,L,1,I=jj", nullptr},
    {"0%G,L,1,I=GL", nullptr}, {"0%G,L,I=GL", nullptr}, {"0G,L,I=GL", nullptr},
    {"0G,L,1,I=GL", nullptr}, {"0G,#=G@", nullptr}, {"0G=G", nullptr},
};
// H has no sound of its own but still works as context: in CHE it keeps C away from the E, so C
// becomes K rather than ts.
constexpr RuleText kRulesH[] = {
    {"0H=0", nullptr},
};
constexpr RuleText kRulesI[] = {
    {"2DPTB,R,I,1,A=I", nullptr}, {"2DPTB,R,I,A=I", nullptr}, {"2DPT,R,I,1,O=I", nullptr},
    {"2PTC,R,I,O=I", nullptr}, {"2DTBVG,R,I,1,E=I", nullptr}, {"3A,N,T,I,1,AEU=I", nullptr},
    {"3A,N,T,I,AEOU=I", nullptr}, {"2P,L,I=I", nullptr}, {"1%R,I,AEOU=I", nullptr},
    {"1%R,I,1,AEOU=I", nullptr}, {"1%D,I,A,Z=I", nullptr}, {"3%E,S,P,I,A=I", nullptr},
    {"3%E,S,P,I,1,A=I", nullptr}, {"2%F,R,I,A=I", nullptr}, {"2%F,R,I,1,A=I", nullptr},
    {"5%I,N,E,S,P,I,1,A=I", nullptr}, {"2%S,V,I,1,A=I", nullptr}, {"2%S,V,I,A=I", nullptr},
    {"1%M,I,A,STL=I", nullptr}, {"1%M,I,1,A,SO=I", nullptr}, {"2%S,P,I,1,A,RT=I", nullptr},
    {"3MB,L,I,O=I", nullptr}, {"1%B,I,O,N=Y", nullptr}, {"1%B,I,1,O,N=Y", nullptr},
    {"1%B,I,O=I", nullptr}, {"1%B,I,1,O=I", nullptr}, {"2%BC,R,I,1,O=I", nullptr},
    {"2%BC,R,I,O=I", nullptr}, {"1%D,I,1,O,ITS=I", nullptr}, {"1%D,I,O,RTS=I", nullptr},
    {"5%I,D,R,O,B,I,O=I", nullptr}, {"5%I,D,R,O,B,I,1,O=I", nullptr}, {"1%D,I,E,LN=I", nullptr},
    {"1%B,I,U=I", nullptr}, {"2C,H,I,AEOU=Y", nullptr}, {"2C,H,I,1,AEOU=Y", nullptr},  // chia, chie: k j
    {"2C,H,I=I", nullptr}, {"2%T,R,I,U=I", nullptr},
    {"2%T,R,I,1,U=I", nullptr}, {"1%V,I,1,U=I", nullptr}, {"6%G,1,A,N,G,L,I=I", nullptr},
    {"5%G,A,N,G,L,I=I", nullptr}, {"2%S,C,I,1,A,R,E=I", nullptr}, {"3%S,C,1,I,A=I", nullptr},
    {"2%S,C,I,O,L,1=I", nullptr}, {"2S,C,I,1=0", nullptr}, {"2G,L,I,1=0", nullptr}, {"2G,N,I,AEOU=0", nullptr}, {"2G,N,I,1,AEOU=0", nullptr},
    {"2G,L,I,AEIOU=0", nullptr}, {"1CG,I,AOEU=0", nullptr}, {"1CG,I,1,AOEU=0", nullptr},
    {"1CG,I,1,AOEU=0", nullptr}, {"11,I=I", nullptr}, {"0I,AEIOU=Y", nullptr},
    {"0I,1,AEIOU=Y", nullptr}, {"0I=I", nullptr},
};
constexpr RuleText kRulesJ[] = {
    {"0J=Y", nullptr},
};
constexpr RuleText kRulesK[] = {
    {"0K,#=K@", nullptr}, {"0K=K", nullptr},
};
// L is silent only between G and I, where the G list has already written its sound; before other
// vowels it keeps its own symbol.
constexpr RuleText kRulesL[] = {
    {"1G,L,I=0", nullptr}, {"1G,L,1,I=0", nullptr}, {"0L,#=L@", nullptr}, {"0L=L", nullptr},
};
constexpr RuleText kRulesM[] = {
    {"0M,#=M@", nullptr}, {"0M=M", nullptr},
};
// The first two rules leave gn to the G list. N before a soft G has to be caught before the GKQ
// rule, which would otherwise turn it into n.
constexpr RuleText kRulesN[] = {
    {"1G,N,1,AEIOU=0", nullptr}, {"1G,N,AEIOU=0", nullptr},
    {"0N,G,EI=N", nullptr}, {"0N,G,1,EI=N", nullptr},  // n before the affricate of gi, ge
    {"0N,GKQ=n", nullptr},
    {"0N,#=N@", nullptr}, {"0N=N", nullptr},
};
// The stressed endings listed here give the open o; unstressed O reaches the catch-all. The D rule
// precedes the general -otto rule, so COND1OTTO gives O while C1OTTO gives o.
constexpr RuleText kRulesO[] = {
    {"11,O,#=o", nullptr}, {"11,O,C,C,I,OA,#=o", nullptr}, {"11,O,I,D,EI,#=o", nullptr},
    {"11,O,L,AIEO,#=o", nullptr}, {"2D,1,O,T,T,OAEI,#=O", nullptr},
    {"1F,O,G,L,I,O,#=o", nullptr}, {"1F,O,G,L,I,#=o", nullptr}, {"11,O,T,T,AEOI,#=o", nullptr},
    {"11,O,L,S,EI,#=o", nullptr}, {"11,O,L,S,E,R,O,#=o", nullptr}, {"11,O,S,S,AEIO,#=o", nullptr},
    {"11,O,Z,I,O,#=o", nullptr}, {"11,O,Z,Z,AOIE,#=o", nullptr}, {"11,O,R,I,AEO,#=o", nullptr},
    {"2U,1,O=o", nullptr}, {"11,O,LMR,I,C,OI,#=o", nullptr}, {"11,O,NM,I,O,#=o", nullptr},
    {"11,O,#=o", nullptr}, {"0O=O", nullptr},
};
constexpr RuleText kRulesP[] = {
    {"0P,#=P@", nullptr}, {"0P=P", nullptr},
};
// Q shares the output of K; the U after it becomes the glide W by the U list when a vowel follows.
constexpr RuleText kRulesQ[] = {
    {"0Q,#=K@", nullptr}, {"0Q=K", nullptr},
};
constexpr RuleText kRulesR[] = {
    {"1IE,R,IE=r", nullptr}, {"1IE,R,1,IE=r", nullptr}, {"1R,R=rRr", nullptr}, {"0R=rR", nullptr},
};
constexpr RuleText kRulesS[] = {
    {"1AEIOU,S,C,IE=s", nullptr}, {"1AEIOU,S,C,1,IE=s", nullptr}, {"0S,C,E,R,V=S", nullptr},
    {"0S,C,E,N,T=S", nullptr}, {"0S,C,IE=s", nullptr}, {"0S,C,1,IE=s", nullptr},
    {"0S,BVDMNRLG=Z", nullptr}, {"0S,S=S", nullptr}, {"1S,S=S", nullptr},
    {"4AE,N,T,AI,S,1,E,IT=S", nullptr}, {"4AE,N,T,AI,S,E,IT=S", nullptr},
    {"3N,D,O,S,I,#=S", nullptr}, {"4E,N,T,E,S,I,#=S", nullptr}, {"1AEIOU,S,AEIOU=1S", "Z"},
    {"1AEIOU,S,1,AEIOU=1S", "Z"}, {"0S,#=S@", nullptr}, {"0S=S", nullptr},
};
constexpr RuleText kRulesT[] = {
    {"0T,#=T@", nullptr}, {"0T=T", nullptr},
};
constexpr RuleText kRulesU[] = {
    {"2%B,L,U,1,A=U", nullptr}, {"1%BDZ,U,1,A=U", nullptr}, {"4%A,P,P,R,U,1,A=U", nullptr},
    {"4%A,P,P,R,U,A=U", nullptr}, {"2G,R,U,AOIE,#=U", nullptr}, {"1%D,U,A=U", nullptr},
    {"2T,R,U,1,A=U", nullptr}, {"2F,L,U,OIE=U", nullptr}, {"2F,L,U,1,OIE=U", nullptr},
    {"2%F,L,U,1,O=U", nullptr}, {"2G,N,U,1,O=U", nullptr}, {"2T,R,U,IO=U", nullptr},
    {"2T,R,U,1,IO=U", nullptr}, {"2P,R,U,IE=U", nullptr}, {"2P,R,U,1,IE=U", nullptr},
    {"2FD,R,U,1,I=U", nullptr}, {"2GC,R,U,1,E=U", nullptr}, {"1%D,U,E=U", nullptr},
    {"1%L,U,1,E=U", nullptr}, {"2%P,I,U,1,O=U", nullptr}, {"2F,L,U,OIAE,#=U", nullptr},
    {"2F,R,U,I=U", nullptr}, {"1%S,U,1,I=U", nullptr}, {"1%S,U,I=U", nullptr},
    {"1D,U,I=U", nullptr}, {"1D,U,1,I=U", nullptr}, {"2S,N,U,1,I=U", nullptr}, {"11,U=U", nullptr},
    {"0U,AEIOU=W", nullptr}, {"0U,1,AEIOU=W", nullptr}, {"0U=U", nullptr},
};
constexpr RuleText kRulesV[] = {
    {"0V,#=V@", nullptr}, {"0V=V", nullptr},
};
constexpr RuleText kRulesW[] = {
    {"0W=W", nullptr},
};
// One letter gives two symbols, so a word can come out longer than it went in; RunLetterToSound
// adds nodes for that.
constexpr RuleText kRulesX[] = {
    {"0X=KS", nullptr},
};
constexpr RuleText kRulesY[] = {
    {"0Y=I", nullptr},
};
// The first Z of a pair always gives q, and the second picks voiced qZ or voiceless tS from the
// letters before it. In P1IZZA the second Z matches 4P,1,I,Z,Z, so the word holds q t S until
// AdjustTrills turns the q into t. Longer contexts stand before shorter ones: F1ERM1EZZ must be
// tried before M1EZZ, which would make the z voiced.
constexpr RuleText kRulesZ[] = {
    {"0Z,Z=q", nullptr}, {"2A,Z,Z,U,R=qZ", nullptr}, {"2A,Z,Z,1,U,R=qZ", nullptr},
    {"5M,A,G,A,Z,Z=qZ", nullptr}, {"7F,E,R,M,1,E,Z,Z=tS", nullptr}, {"4M,1,E,Z,Z=qZ", nullptr},
    {"3M,E,Z,Z=qZ", nullptr}, {"4A,1,I,Z,Z=tS", nullptr}, {"3A,I,Z,Z=tS", nullptr},
    {"5IU,B,1,I,Z,Z=tS", nullptr}, {"6%S,C,H,1,I,Z,Z=tS", nullptr}, {"5%S,C,H,I,Z,Z=tS", nullptr},
    {"4%L,1,I,Z,Z=tS", nullptr}, {"6%P,A,L,1,I,Z,Z=tS", nullptr}, {"5%P,A,L,I,Z,Z=tS", nullptr},
    {"6%P,1,O,L,I,Z,Z=tS", nullptr}, {"5%P,O,L,I,Z,Z=tS", nullptr}, {"4%N,1,I,Z,Z=tS", nullptr},
    {"3%N,I,Z,Z=tS", nullptr}, {"6%C,A,N,1,I,Z,Z=tS", nullptr}, {"6U,G,N,1,I,Z,Z=tS", nullptr},
    {"6%T,I,P,1,I,Z,Z=qZ", nullptr}, {"5%T,I,P,I,Z,Z=qZ", nullptr}, {"4P,1,I,Z,Z=tS", nullptr},
    {"3P,I,Z,Z=tS", nullptr}, {"5D,R,1,I,Z,Z=tS", nullptr}, {"4D,R,I,Z,Z=tS", nullptr},
    {"6D,I,R,1,I,Z,Z=tS", nullptr}, {"5D,I,R,I,Z,Z=tS", nullptr}, {"4%R,1,I,Z,Z=tS", nullptr},
    {"3%R,I,Z,Z=tS", nullptr}, {"6%S,TP,R,1,I,Z,Z=tS", nullptr}, {"5%S,TP,R,I,Z,Z=tS", nullptr},
    {"4%B,R,I,Z,Z=tS", nullptr}, {"7%I,N,T,I,R,I,Z,Z=tS", nullptr},
    {"7L,L,E,R,1,I,Z,Z=tS", nullptr}, {"6A,T,T,1,I,Z,Z=tS", nullptr}, {"5A,T,T,I,Z,Z=tS", nullptr},
    {"5%S,T,1,I,Z,Z=tS", nullptr}, {"4%S,T,I,Z,Z=tS", nullptr}, {"4%T,1,I,Z,Z=tS", nullptr},
    {"3%T,I,Z,Z,1,O=tS", nullptr}, {"4U,1,I,Z,Z=tS", nullptr}, {"3U,I,Z,Z=tS", nullptr},
    {"5%S,V,1,I,Z,Z=tS", nullptr}, {"5A,V,V,I,Z,Z=tS", nullptr}, {"5%I,N,V,I,Z,Z=tS", nullptr},
    {"31,I,Z,Z=qZ", nullptr}, {"2I,Z,Z=qZ", nullptr}, {"1AEIOU,Z,AEIOU=2qqZ", "ttS"},  // z between vowels is long
    {"1AEIOU,Z,1,AEIOU=2qqZ", "ttS"},
    {"0%Z,AEOU,1,AEIOU=qZ", nullptr}, {"0%Z,1,AEOU,AEIOU=qZ", nullptr},
    {"0Z,1,AEIOU,AEIOU=tS", nullptr}, {"0Z,AEIOU,1,AEIOU=tS", nullptr}, {"3P,A,R,Z=tS", nullptr},
    {"0Z=2qZ", "tS"},
};

// Lets lists of different lengths sit in one table.
struct RuleList {
  const RuleText* rules;
  int count;
};

#define VLMR_IT_RULES(L) {kRules##L, static_cast<int>(std::size(kRules##L))}
// The position in this table is the letter, so the order must stay A to Z; CompileRules refuses a
// list whose rules do not hold the letter of their place.
constexpr RuleList kRuleLists[26] = {
    VLMR_IT_RULES(A), VLMR_IT_RULES(B), VLMR_IT_RULES(C), VLMR_IT_RULES(D), VLMR_IT_RULES(E), VLMR_IT_RULES(F),
    VLMR_IT_RULES(G), VLMR_IT_RULES(H), VLMR_IT_RULES(I), VLMR_IT_RULES(J), VLMR_IT_RULES(K), VLMR_IT_RULES(L),
    VLMR_IT_RULES(M), VLMR_IT_RULES(N), VLMR_IT_RULES(O), VLMR_IT_RULES(P), VLMR_IT_RULES(Q), VLMR_IT_RULES(R),
    VLMR_IT_RULES(S), VLMR_IT_RULES(T), VLMR_IT_RULES(U), VLMR_IT_RULES(V), VLMR_IT_RULES(W), VLMR_IT_RULES(X),
    VLMR_IT_RULES(Y), VLMR_IT_RULES(Z)};
#undef VLMR_IT_RULES

// The one rule whose letter element does not hold its letter: it can never match, and is kept.
constexpr const char* kDeadRule = "3MB,L,I,O=I";

// Written out by hand so that it can run while the rules are compiled.
constexpr bool SameText(const char* a, const char* b) {
  for (; *a != 0 && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

// Bits of an element's set: A-Z bits 0-25, the stress mark bit 26, the end marker bit 27.
constexpr uint32_t SymbolBit(uint8_t c) {
  // RunLetterToSound's symbols pass through here too; one that is none of these has no bit and so
  // matches no element.
  if (c >= 'A' && c <= 'Z') return 1u << (c - 'A');
  if (c == '1') return 1u << 26;
  if (c == '#') return 1u << 27;
  return 0;
}

constexpr bool IsOutputSymbol(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '@'; }

// Compiles the rule texts into the form the matcher reads, refusing a malformed rule.
constexpr LetterRuleSet CompileRules() {
  // LetterRules is built at compile time, so reaching any throw below stops the build rather than
  // raising an exception at run time.
  LetterRuleSet set{};
  int index = 0;
  int dead = 0;
  for (int letter = 0; letter < 26; ++letter) {
    const RuleList& list = kRuleLists[letter];
    // The rules of all letters lie in one array; first and count mark out each letter's stretch of
    // it.
    set.first[letter] = static_cast<uint16_t>(index);
    set.count[letter] = static_cast<uint16_t>(list.count);
    for (int r = 0; r < list.count; ++r) {
      const char* t = list.rules[r].text;
      LetterRule& rule = set.rules[index++];
      if (t[0] < '0' || t[0] > '9') throw "a rule begins with its context count";
      rule.before = static_cast<uint8_t>(t[0] - '0');
      const char* p = t + 1;
      if (*p == '%') {
        rule.atStart = true;
        ++p;
      }
      int e = 0;
      for (;;) {
        uint32_t bits = 0;
        for (; *p != ',' && *p != '='; ++p) {
          // The zero test also catches a text that ends before its `=`.
          if (*p == 0 || SymbolBit(static_cast<uint8_t>(*p)) == 0) throw "a rule element holds a symbol outside A-Z, 1 and #";
          bits |= SymbolBit(static_cast<uint8_t>(*p));
        }
        if (bits == 0) throw "an empty rule element";
        if (e >= kMaxRuleElements) throw "too many rule elements";
        rule.elements[e++] = bits;
        if (*p++ == '=') break;
      }
      rule.elementCount = static_cast<uint8_t>(e);
      // The letter itself is the element right after the context, so there must be at least before
      // + 1 elements.
      if (rule.before >= e) throw "a rule has fewer elements than its context count";
      const bool holdsLetter = (rule.elements[rule.before] & (1u << letter)) != 0;
      if (!holdsLetter) {
        if (!SameText(t, kDeadRule)) throw "a rule's letter element must hold its letter";
        ++dead;
      }
      if (*p == '1' || *p == '2') {
        rule.list = static_cast<uint8_t>(*p - '0');
        ++p;
        const char* second = list.rules[r].second;
        if (second == nullptr || second[0] == 0) throw "a rule that asks a voicing list needs its second alternative";
        int k = 0;
        for (; second[k] != 0; ++k) {
          // ConvertLetters reads at most three symbols and stops at a zero, so shorter outputs
          // rely on the zeros from the initial set{}.
          if (k >= 3 || !IsOutputSymbol(second[k])) throw "a second alternative of up to 3 phoneme symbols";
          rule.second[k] = second[k];
        }
      } else if (list.rules[r].second != nullptr) {
        throw "only a rule that asks a voicing list has a second alternative";
      }
      // A lone 0 leaves the output empty: the rule matches, ends the search and writes nothing.
      if (p[0] == '0' && p[1] == 0) {
        // no output
      } else {
        int k = 0;
        for (; p[k] != 0; ++k) {
          if (k >= 3 || !IsOutputSymbol(p[k])) throw "an output of up to 3 phoneme symbols";
          rule.output[k] = p[k];
        }
        if (k == 0) throw "a rule needs an output";
      }
    }
    // The last rule of every letter is its catch-all: the letter alone.
    const LetterRule& last = set.rules[index - 1];
    // With a catch-all at the end, some rule matches every capital letter, so ConvertLetters needs
    // no fallback for an unmatched one.
    if (list.count == 0 || last.before != 0 || last.atStart || last.elementCount != 1 ||
        last.elements[0] != (1u << letter)) {
      throw "every letter's list ends with its catch-all";
    }
  }
  // Adding or removing a rule therefore means changing kLetterRuleCount as well.
  if (index != kLetterRuleCount) throw "rule count";
  if (dead != 1) throw "exactly one dead rule";
  set.total = index;
  return set;
}

// ---------------------------------------------------------------------------------------------
// The voicing lists: word beginnings by first letter, each list ended by `$`.
// List 1: s between vowels stays voiceless S after these beginnings (else it is voiced Z).

constexpr const char* kVoicing1A[] = {"ACQUASA", "ALTISO", "ALTRESI", "ANTIS", "ANTOSO", "ASEP", "ASES", "ASET", "ASINC", "ASINT", "ASIM", "ASIS", "ASOC", "$"};
constexpr const char* kVoicing1B[] = {"BISACCA", "BISEC", "BISEG", "BISEN", "BISETTI", "BISEZ", "BISILL", "BISOL", "BRADISI", "BUONAS", "BUTTASE", "$"};
constexpr const char* kVoicing1C[] = {"CAMPOSA", "CAPOSE", "CONTROSE", "COSEC", "COSENI", "COSENO", "CROMOSO", "$"};
constexpr const char* kVoicing1D[] = {"DECASI", "DECIMOSE", "DERMOSI", "DESA", "DESE", "DESOC", "DESOS", "DESUE", "DIALISE", "DINOSA", "DISEL", "DISILLA", "DISOP", "DISOT", "DODECASI", "DOLCISO", "$"};
constexpr const char* kVoicing1E[] = {"ECOSI", "ELETTROSE", "ELETTROSI", "EPTASI", "EUROSO", "EXTRAS", "$"};
constexpr const char* kVoicing1F[] = {"FILOSOV", "FOTOSE", "FOTOSI", "FRANGISO", "FRINOSO", "FUORISE", "$"};
constexpr const char* kVoicing1G[] = {"GAMOSE", "GEOSI", "GIRASO", "GUARDASI", "$"};
constexpr const char* kVoicing1I[] = {"IDIOSI", "IDROPISI", "IDROSI", "IDROSO", "IMPARISI", "INISE", "INFRASE", "INVEROSI", "INFRASU", "IPOSE", "IPOSO", "IPOSU", "IRRESO", "$"};
constexpr const char* kVoicing1L[] = {"LANCIASI", "LAVASE", "LINFOSA", "LIPOSA", "LIPOSO", "LOMBOSA", "$"};
constexpr const char* kVoicing1M[] = {"MACROSO", "MADRESE", "MALASO", "MANGIASO", "METABISO", "MICROS", "MONOS", "MOTOS", "MULTISE", "MUSU", "$"};
constexpr const char* kVoicing1N[] = {"NANOSE", "NEUROSE", "$"};
constexpr const char* kVoicing1O[] = {"OFISA", "OLIGOSA", "OMOSE", "OVVEROSI", "$"};
constexpr const char* kVoicing1P[] = {"PARAS", "PARIS", "PENTASI", "PEROSA", "PICOSE", "PLURIS", "POLIS", "PORTAS", "PRESAL", "PRESEG", "PRESELE", "PRESENI", "PRESID", "PRESIE", "PRESINT", "PRESIS", "PRESO", "PRESUO", "PRESUP", "PROCROMOSO", "PROSEC", "PROSEG", "PROSET", "PROSI", "PROSU", "PROTOSI", "PSICOSO", "PULCESE", "PUNTASE", "PUROSA", "$"};
constexpr const char* kVoicing1Q[] = {"QUALSIASI", "$"};
// An entry is only as long as it must be to tell words apart: RISALIRE begins with RISALI and
// keeps S, while RISATA fits no entry and gets Z.
constexpr const char* kVoicing1R[] = {"RESEC", "RESEZ", "RESID", "RESIL", "RESIPI", "RESUS", "RISALA", "RISALD", "RISALI", "RISALU", "RISANA", "RISAP", "RISEC", "RISED", "RISEG", "RISENT", "RISIED", "RISOL", "RISONA", "RISOR", "RISUO", "RISUS", "$"};
constexpr const char* kVoicing1S[] = {"SACROSA", "SANGUISU", "SEMIS", "SOPRASE", "SOTTOS", "SPANDISA", "SPARGISA", "SPARTISE", "SPUTASE", "STASE", "STEGOSA", "$"};
constexpr const char* kVoicing1T[] = {"TAGLIASI", "TAUTOSI", "TELES", "TEOSO", "TERMOS", "TERRASA", "TIOSOL", "TIRANNOSA", "TOCCASA", "TORNASO", "TRASAL", "TRASE", "TRASO", "TRASUD", "TRIPANOSO", "TRISE", "$"};
constexpr const char* kVoicing1U[] = {"ULTRAS", "UNISO", "$"};
constexpr const char* kVoicing1V[] = {"VEROSI", "VICEPRESI", "VICESE", "VIVISE", "$"};

// List 2: z is the voiced affricate qZ after these beginnings (else the voiceless tS).

constexpr const char* kVoicing2A[] = {"ABBRONZ", "ARCAIZZ", "ARCHEOZ", "ARCHIPENZ", "ARZ", "AZA", "AZIEN", "AZO", "AZZAR", "AZZER", "AZZI", "$"};
// BRONZO begins with BRONZ, so the catch-all rule of Z gives qZ for it.
constexpr const char* kVoicing2B[] = {"BARZ", "BATTEZZ", "BAZZA", "BAZZE", "BAZZO", "BENZ", "BOZZI", "BRONZ", "BUZZU", "$"};
constexpr const char* kVoicing2C[] = {"CALAPRANZ", "CHIOZZ", "$"};
constexpr const char* kVoicing2D[] = {"DENAZIF", "DERMATOZ", "DIAZ", "DIROZZ", "DOPOPRANZ", "DOZZ", "$"};
constexpr const char* kVoicing2E[] = {"ELZ", "ENTOZ", "ENZ", "EPIZ", "ETEROZ", "$"};
constexpr const char* kVoicing2F[] = {"FOTOROMANZ", "FRANGIZ", "FRONZ", "$"};
constexpr const char* kVoicing2G[] = {"GANZ", "GAZ", "GHIOZ", "GIRONZ", "GORGONZ", "GREZZ", "GUZLA", "$"};
constexpr const char* kVoicing2I[] = {"IDRAZ", "IDROZ", "ILOZ", "IMBOZZI", "INFRONZ", "INZOT", "$"};
constexpr const char* kVoicing2L[] = {"LANCIARAZZ", "LAZZA", "LAZZE", "$"};
constexpr const char* kVoicing2M[] = {"MANZ", "MAREZZ", "MELANZ", "METAZ", "MUEZZ", "$"};
constexpr const char* kVoicing2N[] = {"NAZZ", "NEOZ", "NERAZZ", "NITROBENZ", "$"};
constexpr const char* kVoicing2O[] = {"OMOZ", "ORGANZ", "ORZ", "OZE", "OZO", "$"};
constexpr const char* kVoicing2P[] = {"PALEOZ", "PENZ", "PERIZ", "PIEZ", "PRANZ", "PROTOZ", "$"};
constexpr const char* kVoicing2R[] = {"RAMANZ", "RIBATTEZZ", "RINFRONZ", "ROMANZ", "RONZ", "ROZZ", "$"};
constexpr const char* kVoicing2S[] = {"SBATTEZZ", "SBOZZIM", "SBUZZ", "SGARZ", "SPENZ", "SPOROZ", "SVERZ", "$"};
constexpr const char* kVoicing2U[] = {"UZZ", "$"};
constexpr const char* kVoicing2V[] = {"VERZ", "$"};
// ZERO begins with ZER and gets qZ. ZIO does not ask this list, since an earlier Z rule for a
// stressed vowel before another vowel already gives tS.
constexpr const char* kVoicing2Z[] = {"ZAB", "ZAFFA", "ZAFFE", "ZANNI", "ZANZ", "ZAV", "ZEB", "ZEFIR", "ZEL", "ZEN", "ZEO", "ZER", "ZET", "ZEU", "ZIB", "ZIG", "ZIGZAG", "ZIMA", "ZIMO", "ZINN", "ZIRC", "ZIRO", "ZIZZA", "ZON", "ZONZO", "ZOO", "ZOR", "ZOT", "ZUA", "ZUL", "ZUM", "ZUZZ", "$"};

// A word whose first letter has no pair here, such as Z, has no exceptions, so a rule that asks
// list 1 gives it Z.
constexpr LetterList kVoicing1Pairs[] = {
    {'A', kVoicing1A},
    {'B', kVoicing1B},
    {'C', kVoicing1C},
    {'D', kVoicing1D},
    {'E', kVoicing1E},
    {'F', kVoicing1F},
    {'G', kVoicing1G},
    {'I', kVoicing1I},
    {'L', kVoicing1L},
    {'M', kVoicing1M},
    {'N', kVoicing1N},
    {'O', kVoicing1O},
    {'P', kVoicing1P},
    {'Q', kVoicing1Q},
    {'R', kVoicing1R},
    {'S', kVoicing1S},
    {'T', kVoicing1T},
    {'U', kVoicing1U},
    {'V', kVoicing1V},
};
// T has no pair, so in TERZO the catch-all rule of Z takes its second alternative, tS.
constexpr LetterList kVoicing2Pairs[] = {
    {'A', kVoicing2A},
    {'B', kVoicing2B},
    {'C', kVoicing2C},
    {'D', kVoicing2D},
    {'E', kVoicing2E},
    {'F', kVoicing2F},
    {'G', kVoicing2G},
    {'I', kVoicing2I},
    {'L', kVoicing2L},
    {'M', kVoicing2M},
    {'N', kVoicing2N},
    {'O', kVoicing2O},
    {'P', kVoicing2P},
    {'R', kVoicing2R},
    {'S', kVoicing2S},
    {'U', kVoicing2U},
    {'V', kVoicing2V},
    {'Z', kVoicing2Z},
};
// Rules number the lists 1 and 2, so the index is the list number less one.
constexpr ListsByLetter kVoicing[2] = {ByLetter(kVoicing1Pairs), ByLetter(kVoicing2Pairs)};

// Checks the spelling of the entries while counting them. The `$` ends each list for this loop and
// for the lookup, so every list must keep it.
constexpr int CountVoicing(const ListsByLetter& v) {
  int n = 0;
  for (const char* const* list : v) {
    if (list == nullptr) continue;
    for (; (*list)[0] != '$'; ++list) {
      for (const char* c = *list; *c != 0; ++c) {
        if (*c < 'A' || *c > 'Z') throw "a voicing entry is written in capitals";
      }
      ++n;
    }
  }
  return n;
}
// A new or dropped entry must be matched by a new total here, or the build stops.
static_assert(CountVoicing(kVoicing[0]) == 184, "voicing list 1");
static_assert(CountVoicing(kVoicing[1]) == 119, "voicing list 2");

}  // namespace

// constinit makes the compiler refuse the table if it cannot be built at compile time, which is
// what gives the checks in CompileRules their force.
constinit const LetterRuleSet LetterRules = CompileRules();

// Compares the word's letters with each entry for its first letter, passing over stress marks. The
// answer concerns the whole word and not one position, so every s or z of the word that asks the
// list gets the same reply.
bool WordBeginsWithVoicingEntry(int list, const uint8_t* symbols, int count) {
  if (list < 1 || list > 2 || symbols == nullptr) return false;
  int start = 0;
  // In a word that begins with its stressed vowel, the mark comes before the first letter.
  if (count > 0 && symbols[0] == '1') start = 1;
  if (start >= count || symbols[start] < 'A' || symbols[start] > 'Z') return false;
  const char* const* entries = kVoicing[list - 1][symbols[start] - 'A'];
  if (entries == nullptr) return false;
  for (; (*entries)[0] != '$'; ++entries) {
    const char* e = *entries;
    int i = start;
    for (; *e != 0; ++i) {
      // The word ran out before the entry did, so *e is not zero and the entry does not count as
      // found.
      if (i >= count) break;
      // Only the word moves on, not the entry: D E S 1 E R T O still fits DESE.
      if (symbols[i] == '1') continue;
      if (symbols[i] != static_cast<uint8_t>(*e)) break;
      ++e;
    }
    if (*e == 0) return true;
  }
  return false;
}

int ConvertLetters(const uint8_t* symbols, int count, uint8_t* out, int capacity) {
  int written = 0;
  bool pending = false;
  auto put = [&](char c) {
    // Symbols beyond the capacity are dropped, so the count returned never exceeds it.
    if (written < capacity) out[written++] = static_cast<uint8_t>(c);
  };
  for (int at = 0; at < count; ++at) {
    const uint8_t s = symbols[at];
    // The mark stands before the vowel in the letters but after it in the phonemes, so it is held
    // until the next letter has been written.
    if (s == '1') {
      pending = true;
      continue;
    }
    // The end marker gives no output; it is there only for rules to match against.
    if (s < 'A' || s > 'Z') continue;
    const int letter = s - 'A';
    const LetterRule* rules = LetterRules.rules + LetterRules.first[letter];
    for (int r = 0; r < LetterRules.count[letter]; ++r) {
      const LetterRule& rule = rules[r];
      const int start = at - rule.before;
      // The context would reach back beyond the start of the word.
      if (start < 0) continue;
      if (rule.atStart && start != 0) continue;
      bool match = true;
      for (int e = 0; match && e < rule.elementCount; ++e) {
        const int pos = start + e;
        // Each element must find a symbol, so a rule that looks past the end of the input fails;
        // only # can stand for the end itself.
        match = pos < count && (rule.elements[e] & SymbolBit(symbols[pos])) != 0;
      }
      if (!match) continue;
      const char* output = rule.output;
      // Being listed selects the first alternative: S for list 1, a voiced z for list 2.
      if (rule.list != 0 && !WordBeginsWithVoicingEntry(rule.list, symbols, count)) output = rule.second;
      for (int k = 0; k < 3 && output[k] != 0; ++k) put(output[k]);
      // Written even when the rule had no output, so the stress is not lost with a silent letter.
      if (pending) {
        put('1');
        pending = false;
      }
      break;
    }
  }
  return written;
}

// Copies the word between work1 and work2 into an array, converts it, and writes the result back
// into the same nodes, freeing or adding nodes where the lengths differ. Afterwards work2 and
// curLast both name the new last node of the word.
void RunLetterToSound(EngineContext& ctx) {
  ItalianWordStage& st = WordStageState(ctx);
  vlmr::StageCursor& cur = ctx.Cursor(vlmr::STAGE_2);
  SegmentNode* first = cur.work1;
  SegmentNode* last = cur.work2;
  if (first == nullptr || last == nullptr) return;
  // The end-of-word marker.
  SegmentNode* marker = vlmr::AllocNode(ctx, last, vlmr::NODE_AFTER, NodeKind::Letter, '#');
  // Without a marker the conversion still runs, but rules that need # cannot match. The new node
  // becomes part of the word, so it is later reused or freed like the others.
  if (marker != nullptr) {
    // curLast follows the marker only if it named this word's last node.
    if (last == st.shared.curLast) st.shared.curLast = marker;
    last = marker;
    cur.work2 = marker;
  }
  uint8_t symbols[kMaxConvertedNodes];
  int count = 0;
  // Stops after the marker, or at kMaxConvertedNodes, which keeps the array from overflowing.
  for (SegmentNode* x = first; x != nullptr && count < kMaxConvertedNodes; x = vlmr::NextNode(ctx, x)) {
    symbols[count++] = x->symbol;
    if (x == last) break;
  }
  st.outCount = ConvertLetters(symbols, count, st.out, kLetterToSoundCapacity);

  // Write back over the word's nodes from the first on.
  SegmentNode* before = vlmr::PrevNode(ctx, first);
  SegmentNode* x = first;
  SegmentNode* written = nullptr;
  int i = 0;
  bool reachedLast = false;
  while (x != nullptr && !reachedLast && i < st.outCount) {
    // Noted before the node is changed, because the walk must not run on into the nodes after the
    // word.
    reachedLast = x == last;
    SegmentNode* next = reachedLast ? nullptr : vlmr::NextNode(ctx, x);
    x->symbol = st.out[i];
    x->SetKind(NodeKind::Phonetic);
    // A stress mark becomes a node of its own with stress 2; resetting the others clears any
    // stress the letter node had.
    x->SetStress(st.out[i] == '1' ? 2 : 0);
    written = x;
    ++i;
    x = next;
  }
  // FIGLIO has 8 nodes with its mark and marker but 6 symbols, so the last two nodes are freed
  // here.
  if (!reachedLast && x != nullptr) {
    // Fewer symbols than nodes: the rest of the word goes.
    for (;;) {
      // The successor has to be read before the node is freed.
      SegmentNode* next = x == last ? nullptr : vlmr::NextNode(ctx, x);
      vlmr::FreeNode(ctx, x, vlmr::NODE_AFTER);
      if (next == nullptr) break;
      x = next;
    }
  }
  // More symbols than nodes: R1ARO has 6 nodes with its mark and marker and gives r R A 1 r R O,
  // so one node is added.
  for (; i < st.outCount && written != nullptr; ++i) {
    SegmentNode* node = vlmr::AllocNode(ctx, written, vlmr::NODE_AFTER, NodeKind::Phonetic, st.out[i]);
    if (node == nullptr) break;
    if (st.out[i] == '1') node->SetStress(2);
    written = node;
  }
  // Nothing was written, so the word's nodes are gone and the end falls back to the node before
  // the word, or to the boundary if there is none.
  if (written == nullptr) written = before != nullptr ? before : st.shared.curBoundary;
  // Both pointers may still name a freed or outdated node, so they are set again whatever path was
  // taken.
  cur.work2 = written;
  st.shared.curLast = written;
}

// Works on the finished word from prevBoundary to prevLast, whose letters must already be
// phonemes. It runs a word late because the last rule has to see how the following word begins.
void AdjustTrills(EngineContext& ctx) {
  vlmr::WordStageShared& w = WordStageState(ctx).shared;
  SegmentNode* first = w.prevBoundary;
  SegmentNode* last = w.prevLast;
  if (first == nullptr || last == nullptr) return;
  SegmentNode* start = first;
  if (start->symbol == '&' || start->symbol == '%') {
    // Only the boundary itself is there, with no word to adjust.
    if (start == last) return;
    start = vlmr::NextNode(ctx, start);
  }
  // A doubled z read voiceless: q t S becomes t t S.
  for (SegmentNode* x = start; x != nullptr && x != last; x = vlmr::NextNode(ctx, x)) {
    SegmentNode* next = vlmr::NextNode(ctx, x);
    // The q comes from the first Z of a pair, written before the second Z had chosen its sound.
    if (x->symbol == 'q' && next != nullptr && next->symbol == 't') x->symbol = 't';
  }
  // The transition vowel before an r after a consonant or at the word's start, and after a
  // trill followed by a consonant.
  for (SegmentNode* x = start; x != nullptr;) {
    // Read before any insertion, so the loop ends at the word's own last node.
    const bool isLast = x == last;
    SegmentNode* prev = vlmr::PrevNode(ctx, x);
    // In TRE the symbols T r R become T @ r R. The new node goes in before x, so the walk does not
    // meet it again.
    if (x->symbol == 'r' && prev != nullptr && (HasFeature(prev->symbol, FEA_CONSONANT) || prev->symbol == '&')) {
      vlmr::AllocNode(ctx, x, vlmr::NODE_BEFORE, NodeKind::Phonetic, '@');
    }
    if (!isLast && x->symbol == 'R' && prev != nullptr && prev->symbol == 'r') {
      SegmentNode* next = vlmr::NextNode(ctx, x);
      // In PARTE the symbols r R T become r R @ T. The last node is left out, since what follows
      // it belongs to the next word and is handled below.
      if (next != nullptr && HasFeature(next->symbol, FEA_CONSONANT)) {
        vlmr::AllocNode(ctx, x, vlmr::NODE_AFTER, NodeKind::Phonetic, '@');
      }
    }
    if (isLast) break;
    x = vlmr::NextNode(ctx, x);
  }
  // A final trill gets its transition vowel too, unless the next word begins with the trill.
  SegmentNode* beforeLast = last == start ? nullptr : vlmr::PrevNode(ctx, last);
  if (last->symbol == 'R' && beforeLast != nullptr && beforeLast->symbol == 'r') {
    bool nextBeginsWithTrill = false;
    SegmentNode* nb = w.curBoundary;
    // curBoundary serves as the start of the following word only if it is a boundary mark other
    // than this word's own.
    if (nb != nullptr && nb != first && (nb->symbol == '&' || nb->symbol == '%')) {
      SegmentNode* after = nb->next;
      // The kind is checked because the following word may still consist of letters; without a
      // phonetic r there, the vowel is added.
      nextBeginsWithTrill = after != nullptr && after->Kind() == NodeKind::Phonetic && after->symbol == 'r';
    }
    if (!nextBeginsWithTrill) {
      SegmentNode* schwa = vlmr::AllocNode(ctx, last, vlmr::NODE_AFTER, NodeKind::Phonetic, '@');
      // The word's end moves to the added vowel; otherwise later users of prevLast would stop
      // before it.
      if (schwa != nullptr) w.prevLast = schwa;
    }
  }
}

}  // namespace it
