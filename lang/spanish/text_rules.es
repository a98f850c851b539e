; The Spanish stage-1 program.
;
; Positions: W is the word start (the first node not yet turned into output), C the current node,
; M the mark (where a word-list match starts). Output is inserted before W; consumed characters
; are deleted or turned into Letter or Phonetic nodes. Every way back to `main` leaves C, W and M
; on the same node. Each item ends with a yield that hands on everything before W.
;
; Letter nodes are words for the word stage: `&`, then capitals and `@` (the n with a tilde), the
; stressed vowel already marked (action 3 with the written stress). What the program reads itself
; (numbers, signs, spelled letters, phonetic input) is written in phonemes and inserted as
; Phonetic nodes; a `'` in an inserted string stresses the symbol after it and is not inserted.
;
; Routines reached by `call` always end with `return`; the main loop is reached only by `goto`.

; ---- conditions -------------------------------------------------------------------------------
.condition phonetic_input 0       ; the I setting is 1
.condition prosody_off 1          ; the P setting is 0
.condition nbit 2 byte            ; the N bits hold bit n
.condition in_set 3               ; C is a letter, the apostrophe or a sign of phonetic input
.condition letter 4               ; a-z A-Z ' ` ~
.condition digit 5
.condition lower 6
.condition upper 7
.condition ahead 8 byte           ; the next deciding node (blanks and ~ passed) is of class k
.condition var_is 9 var byte
.condition var_above 10 var byte
.condition sym 11 char
.condition match 12 list          ; word list from M to C, letters folded to lower case
.condition advance 13 moves       ; C moves on; true when it lands on a command
.condition command 14
.condition always 15
.condition pass_through 16        ; C's command letter is none of C F I N x
.condition sym_in 17 string
.condition match_exact 18 list

; ---- actions ----------------------------------------------------------------------------------
.action letters 0 string          ; insert as Letter nodes (a ' stresses the next)
.action phonetic 1 string         ; insert as Phonetic nodes (a ' stresses the next)
.action pass 2                    ; C moves on, W and M follow
.action word 3                    ; W..C become a Letter word with its written stress; W = M = C = next
.action phonetic_word 4           ; W..C become Phonetic nodes (a ' stresses the next); same move
.action payload 5                 ; insert the payload of the last match as Phonetic nodes
.action set 6 var byte
.action inc 7 var
.action dec 8 var
.action back 9                    ; C = M = W
.action next 10
.action prev 11
.action delete 12                 ; delete C (W and M follow when C was W)
.action delete_run 13             ; delete W..C
.action add_letter 14 char
.action change 15 char
.action look_up 16 list
.action yield 17
.action apply 18                  ; apply the command at W
.action return 19 ends
.action prosody_relative 20
.action prosody_absolute 21
.action mark 22                   ; M = C

; ---- names ------------------------------------------------------------------------------------
.list symbols 0
.list signs 1
.list sentence_names 2
.list words 7
.list scale_words 10
.list ordinals 11
.list digits_stressed 14
.list digits_plain 15
.list teens_stressed 16
.list teens_plain 17
.list tens_stressed 18
.list tens_plain 19
.list hundred_stems 20
.list letter_names 21

.const LETTER 4
.const DIGIT 5

.var count 0        ; letters of a word; digits of a run or of the group being read
.var lowers 1       ; lower-case letters of a word
.var scale 1        ; scale of a group: 0 units, 1 mil, 2 millones, 3 and 4 mil again
.var caps 2         ; capitals of a word
.var innum 3        ; inside a number
.var one 4          ; the amount is one
.var ordread 5      ; an ordinal was read; the letters of an abbreviation
.var kind_prev 6    ; kind of the item just read: 1 phonetic, 2 word, 3 blank, 5 sentence end,
.var kind 7         ;   6 sign, 7 symbol (a number sets only `kind`, to 4)
.var vowel 8        ; the word has a vowel
.var v9 9
.var stressed 10    ; number words in their stressed forms
.var scaleword 11   ; a scale word (millon, millones) was read last
.var gender 12      ; of what is counted: 1 masculine, 2 feminine
.var oneword 13     ; the word for one: 0 UNO, 1 UN, 2 UNA
.var pk 20          ; nodes passed by a probe
.var spoilt 21      ; the grouping of a number is spoilt
.var gz 22          ; the group is 000
.var g1 23          ; the group's value is one
.var tz 24          ; the two digits after the hundreds are 00
.var uz 25          ; the units digit after the tens is 0
.var td 26          ; exactly two digits follow
.var tdc 27         ; and a `:` after them
.var ordk 28        ; ordinal ending: 1 a. or o., 2 er.
.var pros 29        ; inline prosody: 1 relative, 2 absolute
.var amount 30      ; the number is an amount of money
.var left 31        ; letters of an abbreviation still to read

; ---- main loop --------------------------------------------------------------------------------
start:
    do set kind_prev 0, set kind 5, set v9 0
main:
    if command then apply, pass, goto main
    if phonetic_input then goto phonetic
    if letter then goto word
    if sym ' ' then goto blank
    if digit then goto number
    if match_exact sentence_names then call sentence_end, goto main
    if match_exact signs then goto sign
    if match_exact symbols then goto symbol
    do delete, goto main

blank:
    do set kind_prev 3, set kind 3, call blank_read, goto main
number:                             ; what the number gave goes on, even after a scale word
    do call number_read, yield, goto main
sign:
    do set kind_prev 6, set kind 6, call sign_read, goto main
symbol:                             ; the sign's name from list 0
    do set kind_prev 7, set kind 7, payload, delete
    do call piece_end, goto main

; ---- piece ends -------------------------------------------------------------------------------
piece_end:                          ; a `,` in word-by-word mode unless . ? ! comes next
    if not prosody_off then yield, return
    if command then phonetic ",", yield, return
    if sym_in ".?!" then yield, return
    do phonetic ",", yield, return
number_piece_end:                   ; a `,` in word-by-word mode always
    if prosody_off then phonetic ","
    do yield, return

; ---- blanks -----------------------------------------------------------------------------------
blank_read:                         ; C = W at a blank
    if nbit 3 then phonetic "&ESP'ASIO,", call piece_end, delete, return   ; the blank is what follows
    do delete, return

; ---- sentence ends ----------------------------------------------------------------------------
sentence_end:                       ; C = W at . ? !
    do set kind_prev 5, set kind 5
    if not sym '.' then goto sentence_mark
    if advance then prev, goto sentence_mark
    if digit then prev, goto decimal_point
    if nbit 1 then prev, goto sentence_mark
    if letter then prev, phonetic "&P'UNTO", delete, return     ; a point inside a name
    do prev
sentence_mark:                      ; the mark, and with N bit 1 the sign's name and a point
    if sym '?' then phonetic "?" else phonetic "."
    if not nbit 1 then delete, yield, return
    do mark
    if match_exact sentence_names then payload
    do phonetic ".", delete, yield, return

; ---- the decimal point: C = W; a `.` and a digit are read, then the digits one by one ----------
decimal:
    if not sym '.' then return
    if advance then prev, return
    if not digit then prev, return
    do prev
decimal_point:                      ; C = W at a `.` that a digit follows
    do phonetic "&P'UNTO", delete, call number_piece_end
decimal_digit:
    do mark
    if match digits_stressed then payload
    do delete, call number_piece_end
    if digit then goto decimal_digit
    goto decimal

; ---- phonetic input ---------------------------------------------------------------------------
phonetic:                           ; C = W = M
    do set kind_prev 1, set kind 1
    if not in_set then delete, goto main
    do set count 0
phon_symbol:                        ; C at a symbol; count symbols of the piece before it
    if sym_in ".?,])" then goto phon_stop
    if sym ' ' then goto phon_stop
    if var_is count 0 then goto phon_take
    if sym_in "&%" then prev, goto phon_piece    ; a boundary begins the next piece
phon_take:
    do inc count
    if var_is count 49 then goto phon_piece
phon_next:                          ; C at the count-th symbol
    if advance then prev, goto phon_piece
    if digit then goto phon_prosody
    if sym '\'' then goto phon_apostrophe
    if in_set then goto phon_symbol
    do prev, goto phon_piece                     ; the main loop deletes what follows
phon_piece:                         ; C at the piece's last symbol
    do phonetic_word, call piece_end, goto main
phon_stop:                          ; C at . ? , ] ) or a blank: a Phonetic node after the piece
    if var_is count 0 then phonetic_word, yield, goto main
    do prev, phonetic_word, call piece_end, phonetic_word, yield, goto main
phon_apostrophe:                    ; a stress mark: it stays before a symbol of the set
    if advance then prev, delete, prev, goto phon_piece
    if in_set then goto phon_symbol
    do prev, delete, prev, goto phon_piece

; Inline prosody: a symbol S, up to 9 digits and `;`, then `!` (relative) or `/` (absolute). S
; becomes the word start, so the symbols before it go on first; the group is deleted afterwards.
phon_prosody:                       ; C at a digit after S
    do call prosody_probe
    if var_is pros 0 then prev, goto phon_piece
    do prev
    if var_above count 1 then prev, phonetic_word    ; C = W = S
    do set count 1
    if var_is pros 1 then prosody_relative else prosody_absolute
    do next
prosody_drop:                       ; C in the group
    if sym_in "!/" then delete, prev, goto phon_next
    do delete, goto prosody_drop

prosody_probe:                      ; pros = 1 or 2 when a closed group begins at C; C stays
    do set pk 0, set pros 0
probe_scan:                         ; C at node pk of the group, a digit or `;`
    if advance then inc pk, goto probe_back
    do inc pk
    if digit then goto probe_more
    if sym ';' then goto probe_more
    if sym '!' then set pros 1
    if sym '/' then set pros 2
    goto probe_back
probe_more:
    if var_above pk 8 then goto probe_back       ; more than 9 characters
    goto probe_scan
probe_back:
    if var_is pk 0 then return
    do prev, dec pk, goto probe_back

; ---- words ------------------------------------------------------------------------------------
word:                               ; C = W = M at a letter or mark
    do set kind_prev 2, set kind 2
    if nbit 0 then goto spell_letters
    do set count 0, set lowers 0, set caps 0, set vowel 0
word_scan:                          ; C at a character of the word
    if sym '\'' then goto scan_acute
    if sym '~' then goto scan_tilde
    if sym '`' then goto scan_grave
    if lower then inc lowers
    if upper then inc caps
    if sym_in "aeiouyAEIOUY" then set vowel 1
scan_count:
    do inc count
    if var_is count 47 then goto word_end       ; a 48th letter begins a new word
scan_next:
    if advance then prev, goto word_end
    if letter then goto word_scan
    do prev, goto word_end
scan_acute:                         ; ' stays before a vowel
    if advance then prev, goto acute_alone
    if sym_in "aeiouAEIOU" then goto word_scan
    do prev
acute_alone:
    if var_is count 0 then goto mark_name
acute_drop:                         ; apostrophes at the word's end are deleted
    do delete
    if sym '\'' then goto acute_drop
    do prev, goto word_end
scan_tilde:                         ; ~ n is the n with a tilde: the n goes, the ~ stays for it
    if advance then prev, goto mark_alone
    if sym_in "nN" then delete, prev, goto scan_count
    do prev, goto mark_alone
scan_grave:                         ; ` u is the u with a diaeresis
    if advance then prev, goto mark_alone
    if sym_in "uU" then goto word_scan
    do prev
mark_alone:                         ; a mark without its letter ends the word before it
    if var_is count 0 then goto mark_name
    do prev, goto word_end
mark_name:                          ; C = W at a mark that begins a word: read by its name
    if sym '\'' then phonetic ",", phonetic "&ASENTO,", goto mark_drop
    if sym '~' then phonetic ",", phonetic "&T'ILdE,", goto mark_drop
    do phonetic ",", phonetic "&AS'ENTO&GR'AbE,"
mark_drop:
    do delete, call piece_end, goto main

word_end:                           ; C at the word's last node, W = M at its first
    if not nbit 6 then goto word_list
    if var_above lowers 0 then goto word_list
    if var_above count 1 then goto spell_word   ; capitals only: spelled
word_list:
    if match words then delete_run, payload, call piece_end, goto main
    if nbit 7 then goto abbreviation
word_vowel:
    if var_is vowel 0 then goto spell_word
word_make:
    do letters "&", word
    if var_is count 1 then call piece_end, goto initial
    do call piece_end, goto main

initial:                            ; C = W after a one-letter word: a point after it is deleted
    if not sym '.' then goto main
    if advance then prev, goto initial_point
    if not sym ' ' then prev, goto initial_point
    if advance then prev, prev, goto initial_point
    if sym ' ' then prev, prev, goto main       ; two blanks: the point ends a sentence
    do prev, prev
initial_point:
    if nbit 1 then phonetic "&P'UNTO", delete, call number_piece_end, goto main
    do delete, goto main

; A word spelled letter by letter: C at its last node, W = M at its first, count letters.
spell_word:
    do back
spell_word_next:                    ; C = W = M at a character of the word
    if sym '\'' then phonetic "&ASENTO", delete, goto spell_word_next
    if sym '`' then phonetic "&D'IErISIS", delete, goto spell_word_next
    if match letter_names then payload
    do delete, dec count, call piece_end
    if var_is count 0 then goto main
    goto spell_word_next

; ---- abbreviations (N bit 7): single letters each followed by a point, E.U.A. -----------------
abbreviation:                       ; C = W = M at a one-letter word
    if not var_is count 1 then goto word_vowel
    do call abbreviation_count
    if not var_above left 1 then goto word_vowel
    if var_is left 2 then set ordread 2 else set ordread 3
abbreviation_letter:                ; C = W = M at a letter; left letters to read
    if match letter_names then payload
    do delete, dec left                         ; C = W at its point
    if not var_is left 0 then delete, mark, goto abbreviation_letter
    if var_is ordread 2 then call number_piece_end, goto main   ; the last point ends a sentence
    do delete, yield, goto main

abbreviation_count:                 ; left = letters each followed by a point from C; C stays
    do set left 0, set pk 0
count_letter:                       ; C at a letter (node pk)
    if advance then inc pk, goto count_back
    do inc pk
    if not sym '.' then goto count_back
    do inc left
    if advance then inc pk, goto count_back
    do inc pk
    if lower then goto count_letter
    if upper then goto count_letter
count_back:
    if var_is pk 0 then return
    do prev, dec pk, goto count_back

; ---- spelling letter by letter (N bit 0) ------------------------------------------------------
spell_letters:                      ; C = W = M at a letter or mark
    if sym '\'' then phonetic "&ASENTO", delete, goto spell_more
    if sym '`' then phonetic "&D'IErISIS", delete, goto spell_more
    if sym '~' then goto spell_tilde
    if match letter_names then payload
    if not upper then goto spell_done
    if nbit 12 then phonetic "&MAy'USKULA,"
spell_done:
    do delete, call piece_end
spell_more:                         ; C = W after what was read
    if command then phonetic ",", call piece_end, goto main
    if letter then mark, goto spell_letters
    if sym_in ".?!" then goto main
    do phonetic ",", call piece_end, goto main
spell_tilde:                        ; C = W at a ~
    if advance then prev, phonetic "&'EnE", goto spell_done
    if sym 'n' then prev, phonetic "&'EnE", delete, delete, call piece_end, goto spell_more
    if sym 'N' then prev, phonetic "&'EnE", delete, delete, goto spell_capital_n
    do prev, phonetic "&T'ILdE", goto spell_done
spell_capital_n:
    do call number_piece_end, phonetic "&MAy'USKULA", call piece_end, goto spell_more

; ---- numbers ----------------------------------------------------------------------------------
number_read:                        ; C = W = M at a digit; C = W after the number at the end
    do set kind 4, set v9 1, set stressed 1, set scaleword 0, set gender 0
    do set oneword 0, set amount 0
    if nbit 2 then goto digits_each
number_steps:                       ; the amount reader comes in here
    do set innum 1, set one 0
    if sym '0' then call cardinal, return       ; leading zeros: the cardinal reader at once
    do call count_digits
    if var_above count 3 then goto number_plain ; a `,` after it is a sign
    if advance then prev, goto number_plain
    if sym ',' then prev, goto number_comma
    do prev
    if var_above count 2 then goto number_plain
    do call ordinal_probe
    if not var_is ordk 0 then goto number_ordinal
    if advance then prev, goto number_plain
    if sym ':' then set gender 2                ; the hour: una, dos ...
    do prev
number_plain:                       ; C in the run, W at its first digit
    do back
    if not var_is count 1 then goto number_cardinal
    if sym '1' then set one 1
number_cardinal:
    do call cardinal, return

number_comma:                       ; C at the last of at most three digits, a `,` after it
    if nbit 1 then goto number_spoilt
    do call group_probe
    if var_is spoilt 1 then goto number_spoilt
    if var_is scale 0 then goto number_plain     ; no group follows: the `,` is a sign
    do back, call group
grouped_next:                       ; C = W at the `,` before the next group
    if var_is scale 0 then return
    do delete, call number_piece_end, dec scale, set count 3, call group, goto grouped_next
number_spoilt:
    if var_is amount 1 then goto number_plain
    do set innum 0, back
    if not var_is count 1 then goto number_rest
    if sym '1' then set one 1
number_rest:                        ; the rest piece by piece
    if command then goto rest_command
    if sym ' ' then call blank_read, goto number_rest
    if digit then call cardinal, call decimal, goto number_rest
    if sym ',' then mark, call sign_read, goto number_rest
    if sym '.' then call sentence_end, goto number_rest
    do return
rest_command:
    if pass_through then apply, pass, goto number_rest
    do return

number_ordinal:                     ; C at the last digit; ordk: a. o. (1) or er. (2) follows
    if nbit 0 then goto number_plain
    do back
    if var_is count 2 then next
    do next, next
    if var_is ordk 2 then next
    if match ordinals then delete_run, payload, set ordread 1, call number_piece_end, return
    if not var_is count 2 then goto ordinal_none
    if not var_is ordk 1 then goto ordinal_none
    do back
    if not sym '1' then goto ordinal_none
    do next, mark, next, next                   ; the last digit with its ending
    if not match ordinals then goto ordinal_none
    do phonetic "&DESIMO", payload, delete_run, set ordread 1, call number_piece_end, return
ordinal_none:
    do back, goto number_plain

ordinal_probe:                      ; ordk = 1 for a. or o., 2 for er. after C; C stays
    do set ordk 0
    if advance then prev, return
    if sym_in "ao" then goto probe_point
    if not sym 'e' then prev, return
    if advance then prev, prev, return
    if not sym 'r' then prev, prev, return
    if advance then prev, prev, prev, return
    if sym '.' then set ordk 2
    do prev, prev, prev, return
probe_point:
    if advance then prev, prev, return
    if sym '.' then set ordk 1
    do prev, prev, return

count_digits:                       ; count = digits from W (at most 7); C at the last of them
    do set count 0
count_digit:
    do inc count
    if var_is count 7 then return
    if advance then prev, return
    if digit then goto count_digit
    do prev, return

; Grouped numbers: after at most three digits, `,` and three digits, up to four times.
group_probe:                        ; C at the first group's last digit: scale = groups after it
    do set scale 0, set spoilt 0, set pk 0
probe_group:                        ; C at a group's last digit (node pk)
    if advance then inc pk, goto group_back
    do inc pk
    if digit then goto group_spoilt             ; a fourth digit
    if not sym ',' then goto group_back
    if advance then inc pk, goto group_back
    do inc pk
    if letter then goto group_spoilt
    if not digit then goto group_back           ; the number ends before the `,`
    do call probe_two_more
    if var_is spoilt 1 then goto group_back
    do inc scale
    if var_above scale 4 then goto group_spoilt ; a fifth group
    goto probe_group
group_spoilt:
    do set spoilt 1
group_back:
    if var_is pk 0 then return
    do prev, dec pk, goto group_back
probe_two_more:                     ; C at a group's first digit: two more digits follow
    if advance then inc pk, set spoilt 1, return
    do inc pk
    if not digit then set spoilt 1, return
    if advance then inc pk, set spoilt 1, return
    do inc pk
    if not digit then set spoilt 1
    do return

digits_each:                        ; N bit 2: every digit by its name
    do mark
    if match digits_stressed then payload
    do delete, call number_piece_end
    if digit then goto digits_each
    do return

; ---- the cardinal reader: C = W at a digit run; C = W after it --------------------------------
cardinal:
    if not sym '0' then goto cardinal_count
    do phonetic "&S'ErO", delete, call number_piece_end
    if digit then goto cardinal
    do return
cardinal_count:
    do call count_digits, back
    if var_above count 6 then goto digits_each  ; seven digits or more: one by one
    if var_above count 3 then goto cardinal_thousands
    do set scale 0, call group, return
cardinal_thousands:
    do dec count, dec count, dec count, set scale 1, call group
    do set count 3, set scale 0, call group, return

; ---- the group reader: C = W at the first of `count` digits (1 to 3), read at `scale` ----------
group:
    do call group_value
    if var_is scale 0 then goto group_units
    if var_is scale 2 then goto group_millions
    do set oneword 1, set stressed 0            ; scales 1, 3 and 4: thousands
    if not var_is scale 1 then goto group_thousands
    if var_is gender 2 then set oneword 2
    if var_is gz 0 then set scaleword 0
group_thousands:
    if var_is gz 1 then goto group_drop
    if var_is g1 1 then call group_drop, phonetic "&M'IL", return
    do call group_words, phonetic "&M'IL", return
group_units:
    do set oneword 0, set stressed 1
    if var_is gender 2 then set oneword 2
    if var_is gender 1 then set oneword 1
    if var_is gz 1 then goto group_drop
    if var_is count 3 then set scaleword 0
    goto group_words
group_millions:
    do set oneword 1, set stressed 1, set scaleword 1
    if not var_is count 1 then goto group_millions_word
    if sym '1' then phonetic "&'UN&MIy'ON", delete, return
group_millions_word:
    do call group_words, phonetic "&MIy'ONES", return
group_drop:                         ; the group's digits go unread
    do delete, dec count
    if var_is count 0 then return
    goto group_drop

group_value:                        ; gz = the group is 000, g1 = its value is one; C stays
    do set gz 1, set g1 0
    if var_is count 1 then goto value_last
    if var_is count 2 then goto value_two
    if not sym '0' then set gz 0
    do next
value_two:
    if not sym '0' then set gz 0
    do next
value_last:
    if sym '1' then goto value_one
    if not sym '0' then set gz 0
    do back, return
value_one:
    if var_is gz 1 then set g1 1
    do set gz 0, back, return

group_words:                        ; the hundreds, tens and units of the group
    if var_is count 1 then goto units
    if var_is count 2 then goto tens
hundreds:                           ; C = W at the hundreds digit
    if sym '0' then delete, goto tens
    do call tens_zero
    if sym '1' then goto hundred_one
    do mark
    if match hundred_stems then payload
    if var_is oneword 2 then goto hundreds_feminine
    if var_is tz 0 then phonetic "IENTOS", goto hundreds_end
    if var_is stressed 1 then phonetic "I'ENTOS" else phonetic "IENTOS"
    goto hundreds_end
hundreds_feminine:
    if var_is tz 0 then phonetic "IENTAS", goto hundreds_end
    if var_is stressed 1 then phonetic "I'ENTAS" else phonetic "IENTAS"
hundreds_end:
    do delete, call number_piece_end, goto tens
hundred_one:
    if var_is tz 0 then phonetic "&SIENTO", goto hundreds_end
    if var_is stressed 1 then phonetic "&SI'EN" else phonetic "&SIEN"
    do delete, delete, delete, call number_piece_end, return

tens_zero:                          ; tz = 1 when the two digits after C are 00; C stays
    do set tz 0, next
    if not sym '0' then prev, return
    do next
    if sym '0' then set tz 1
    do prev, prev, return
units_zero:                         ; uz = 1 when the digit after C is 0; C stays
    do set uz 0, next
    if sym '0' then set uz 1
    do prev, return

tens:                               ; C = W at the tens digit of two
    if sym '0' then delete, goto units
    if sym '1' then delete, goto teens
    do call units_zero
    if sym '2' then goto twenty
    do mark
    if var_is uz 1 then goto tens_round
    if match tens_plain then payload
    do phonetic "&I", delete, call number_piece_end, goto units
tens_round:                         ; 30 to 90
    if var_is stressed 0 then goto tens_round_plain
    if match tens_stressed then payload
    goto tens_end
tens_round_plain:
    if match tens_plain then payload
tens_end:
    do delete, delete, call number_piece_end, return
twenty:
    if var_is uz 0 then phonetic "&BEINTI", delete, call number_piece_end, goto units
    if var_is stressed 1 then phonetic "&B'EINTE" else phonetic "&BEINTE"
    goto tens_end
teens:                              ; C = W at the second digit of 10 to 19
    do mark
    if var_is stressed 0 then goto teens_plain
    if match teens_stressed then payload
    goto units_end
teens_plain:
    if match teens_plain then payload
units_end:
    do delete, call number_piece_end, return

units:                              ; C = W at a units digit
    if sym '0' then delete, return
    if sym '1' then goto unit_one
    do mark
    if var_is stressed 0 then goto units_plain
    if match digits_stressed then payload
    goto units_end
units_plain:
    if match digits_plain then payload
    goto units_end
unit_one:
    if var_is stressed 0 then goto unit_one_plain
    if var_is oneword 1 then phonetic "&'UN", goto units_end
    if var_is oneword 2 then phonetic "&'UNA", goto units_end
    do phonetic "&'UNO", goto units_end
unit_one_plain:
    if var_is oneword 1 then phonetic "&UN", goto units_end
    if var_is oneword 2 then phonetic "&UNA", goto units_end
    do phonetic "&UNO", goto units_end

; ---- signs ------------------------------------------------------------------------------------
sign_read:                          ; C = W = M at a sign of list 1
    if not match_exact signs then delete, return
    if sym '-' then goto dash
    if sym ':' then goto colon
    if sym '$' then goto dollar
    if nbit 1 then goto sign_named
    if sym_in "\"])}" then goto closing
    do phonetic ",", delete, call piece_end, return
sign_named:                         ; the sign's name between two marks
    do phonetic ",", payload, phonetic ",", delete, call piece_end, return
closing:                            ; a pause only before a letter or a digit
    if ahead LETTER then phonetic ",", delete, call piece_end, return
    if ahead DIGIT then phonetic ",", delete, call piece_end, return
    do delete, return

dash:
    if nbit 1 then goto sign_named
    if not ahead DIGIT then delete, return
    if nbit 4 then phonetic "&M'ENOS", delete, call number_piece_end, return
    do phonetic ",", delete, call piece_end, return

; The time: hours, then minutes (and seconds) after `:`.
colon:
    if nbit 1 then goto sign_named
    if nbit 2 then goto sign_named
colon_time:                         ; C = W at a `:`
    do delete
    if not digit then phonetic ",", call piece_end, return
    do call two_digits
    if var_is td 0 then goto colon_number
    if sym '0' then goto colon_zero
    do set stressed 1, set oneword 0, call tens
colon_more:
    if sym ':' then goto colon_time
    do return
colon_zero:                         ; C = W at 0 and another digit
    do next
    if sym '0' then prev, goto colon_hour
    do prev, phonetic "&S'ErO", delete, call number_piece_end
    do set stressed 1, set oneword 0, call units, goto colon_more
colon_hour:                         ; 00
    if var_is tdc 1 then phonetic "&S'ErO&S'ErO", delete, delete, call number_piece_end, goto colon_more
    do phonetic "&EN&P'UNTO", delete, delete, call piece_end, return
colon_number:                       ; a number of another length
    do phonetic "&D'OS&P'UNTOS", call number_piece_end, call number_read, goto colon_more

two_digits:                         ; td = 1 when exactly two digits begin at C, tdc = 1 when `:` follows
    do set td 0, set tdc 0
    if advance then prev, return
    if not digit then prev, return
    if advance then set td 1, prev, prev, return
    if digit then prev, prev, return
    do set td 1
    if sym ':' then set tdc 1
    do prev, prev, return

; Amounts of money: $ and a number, the cents after a point, then the currency.
dollar:                             ; C = W at a `$`
    do delete
    if nbit 1 then goto dollar_word
    if nbit 2 then goto dollar_word
dollar_skip:                        ; commands and blanks before the amount
    if command then goto dollar_command
    if sym ' ' then call blank_read, goto dollar_skip
    if not digit then goto dollar_word
    do set gender 1, set amount 1, set stressed 1, set scaleword 0
    do set oneword 0, call number_steps
    if not sym '.' then goto dollar_scale
    if advance then prev, goto dollar_scale
    if not digit then prev, goto dollar_scale
    do call two_digits, prev
    if var_is td 0 then set one 0, call decimal, goto dollar_scale
    do delete                                   ; C = W at the cents
    if var_is scaleword 1 then phonetic "&DE", call number_piece_end
    if var_is one 1 then phonetic "&D'OLArRRr" else phonetic "&D'OLArES"
    do call number_piece_end
    if not sym '0' then goto cents
    do next
    if sym '0' then prev, delete, delete, return
    if sym '1' then prev, delete, delete, phonetic "&I&'UN", goto cent_one
    do prev
cents:
    do phonetic "&I", call number_piece_end, set stressed 1, set oneword 1, call tens
    do phonetic "&SENT'AbOS", call piece_end, return
cent_one:
    do call number_piece_end, phonetic "&SENT'AbO", call piece_end, return
dollar_command:
    if pass_through then apply, pass, goto dollar_skip
dollar_word:
    do phonetic "&D'OLArRRr", call piece_end, return
dollar_scale:                       ; C = W after the amount: millon, millones, then the currency
    if sym ' ' then delete, goto dollar_scale
    if not letter then goto dollar_currency
    do set pk 0, mark
scale_walk:                         ; C at a letter of the word (node pk)
    if var_above pk 8 then back, goto dollar_currency
    if advance then prev, goto scale_match
    do inc pk
    if letter then goto scale_walk
    do prev
scale_match:
    if match scale_words then delete_run, payload, call number_piece_end, set scaleword 1, set one 0, goto dollar_currency
    do back
dollar_currency:
    if var_is scaleword 1 then phonetic "&DE", call number_piece_end
    if var_is one 1 then phonetic "&D'OLArRRr" else phonetic "&D'OLArES"
    do call piece_end, return
