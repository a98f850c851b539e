# The Spanish normaliser's rule programs, one per token class that has one. Each rule is tried in
# order; the first that succeeds settles the token (see tools/normrule_asm for the notation).
#
# Lists tested by `near list`: 10 tokens read by the date program, 11 by the time program.

.build es

# Dictionary records the rules name (ids of lang/spanish/norm_dictionary.txt; a test checks them).
.entry "US" 482
.entry "USA" 483
.entry "próximo" 404
.entry "pasado" 389
.entry "el" 156
.entry "del" 120
.entry "las" 270
.entry "María" 310
.entry "esc" 162
.entry "ej" 155
.entry "fa" 185
.entry "mar" 299
.entry "a" 29
.entry "los" 286
.entry "min" 326
.entry "fig" 197
.entry "art" 51
.entry "pag" 382
.entry "pp" 398
.entry "edic" 151
.entry "la" 269
.entry "$" 1
.entry "U" 476
.entry "S" 424
.entry "D" 114
.entry "N" 354
.entry "-" 9
.entry "--" 10
.entry "V" 486
.entry "ª" 520
.entry "º" 527
.entry "/" 11
.entry "@" 27
.entry "p" 378
.entry "C" 83
.entry "por" 397
.entry "Cia" 95
.entry "Cía" 112
.entry "Avda" 56
.entry "Blvd" 75
.entry "Ave" 57
.entry "EE" 152
.entry "UU" 485
.entry "FF" 196
.entry "CC" 92
.entry "de" 118
.entry "(" 4
.entry "número" 368
.entry "Nro" 362
.entry "núm" 367
.entry "nº" 365
.entry "n°" 364

# Class 2: a long run of symbols; 1 rule.
program 2
1. set delim none; vocab 0 " " => OK

# Class 3: English month and day names; 4 rules.
program 3
1. has 3; near list 11 within 4; has any 19 20; delete => OK
2. has all 3 6; not(back any 20 within 1); fwd 1; has 20; unlink; reinsert before; ordinal; fwd 1; expand! => OK
3. has 3; reg = length; reg > 1; not(has 20); expand! => OK
4. has all 3 20; fwd any 6 within 1; ordinal; insert 23 "de" after => OK

# Class 5: weekday abbreviations; 9 rules.
program 5
1. not(has 86); expand! => OK
2. fwd any 57 within 1; fwd any 58 within 2; expand! => OK
3. fwd any 62 within 1; fwd any 60 within 2; home; expand! => OK
4. fwd any 20 within 2; move by reg; fwd any 6 within 1; home; expand! => OK
5. not(entry "mar"); near any 5 within 3; expand! => OK
6. fwd 1; entry "a"; fwd 1; entry "las"; fwd any 20 within 1; home; expand! => OK
7. not(entry "mar"); fwd 1; or(entry "próximo", entry "pasado"); home; expand! => OK
8. not(entry "mar"); back 1; or(entry "próximo", entry "pasado"); home; expand! => OK
9. back 1; entry "los" => LEAVE

# Class 6: month abbreviations; 4 rules. "mar" before or after a day or a year is March.
program 6
1. not(has 86); expand! => OK
2. entry "mar"; back 1; entry "de"; back 1; reg = value; reg in 1..32; home; vocab 22 "marzo" => OK
3. entry "mar"; fwd any 20 within 2; move by reg; reg = value; reg in 1880..2050; home; vocab 22 "marzo" => OK
4. entry "mar"; fwd any 20 within 2; move by reg; reg = value; reg in 30..99; home; back any 20 within 2;
   move by reg; reg = value; reg in 1..32; home; vocab 22 "marzo" => OK

# Class 9: units of measure; 10 rules.
program 9
1. delim `/`; fwd any 9 within 1; set delim blank; insert 4 "por" after; fwd 1; set class 48; home => FAIL
2. has 85; expand! => OK
3. has 35; back any 54 20 within 1; expand! => OK
4. reg = length; reg == 1; back any 20 within 1; move by reg; or(delim none, has 80); set delim blank; home;
   expand! => OK
5. reg = length; reg == 1; back any 20 within 1; or(back any 47 within 2, fwd any 47 within 1); expand! => OK
6. reg = length; reg == 1; near any 48 within 1; near any 9 within 2; expand! => OK
7. entry "min"; back any 20 within 1; not(fwd any 9 within 4); expand! => OK
8. entry "min" => LEAVE
9. reg = length; reg > 1; or(back any 20 within 1, near any 48 within 1); expand! => OK
10. or(entry "fig", entry "art", entry "pag", entry "pp", entry "edic"); fwd any 20 within 1; expand! => OK

# Class 10: dates; 15 rules. A year reads 1700 to 2099.
program 10
1. not(and(has 57, fwd any 58 within 1)) => LEAVE
2. fwd any 59 within 2; delim `/`; fwd 1; delim `/`; fwd 1; not(delim `/`); home; date => OK
3. fwd any 59 within 2; delim `-`; fwd 1; delim `-`; fwd 1; not(delim `-`); home; date => OK
4. fwd any 59 within 2; delim `.`; fwd 1; delim `.`; fwd 1; reg = value; reg > 60; not(delim `.`); home;
   date => OK
5. delim `.` => LEAVE
6. delim `-`; fwd 1; or(delim `-`, delim `/`) => LEAVE
7. delim `/`; fwd 1; delim `/` => LEAVE
8. delim `/`; not(has 53); not(and(back 1, or(entry "el", entry "del"))); not(and(fwd 2, has 53));
   or(fwd any 47 9 38 within 2, and(fwd 1, entry "de", home)); set class 50 => LEAVE
9. reg = length; reg == 2; or(has 53, fwd any 53 within 1); fwd 1; reg = length; reg == 2; home; date => OK
10. back any 5 42 within 1; date => OK
11. back 1; entry "el"; fwd 2; or(back any 5 42 within 1, fwd any 33 within 1); home; date => OK
12. back 1; entry "el"; fwd 2; fwd any 62 within 2; fwd any 60 within 3; home; date => OK
13. fwd 1; fwd any 20 within 1; move by reg; reg = value; reg in 1700..2099; home; date => OK
14. fwd any 15 within 1; date => OK
15. delim `/`; not(has 50); count; set delim blank; fwd 1; count => OK

# Class 11: times; 11 rules. A number after the dollar sign is an amount, never a time ($2.01).
program 11
1. back 1; entry "$" => LEAVE
2. delim `:`; fwd 1; has 60; not(delim `:`); home; set class 52 => FAIL
3. delim `:`; fwd 1; has 60; delim `:`; fwd 1; has 20; reg = value; reg in 0..60; not(delim `:`); home;
   set class 52 => FAIL
4. not(has 52); not(and(delim `.`, fwd any 60 within 1)) => LEAVE
5. not(has 52); back any 16 within 2 => LEAVE
6. not(has 52); fwd 1; and(delim `.`, fwd 1); has 20 => LEAVE
7. not(has 52);
   not(or(and(back 1, entry "las", home), fwd any 53 within 1, back any 5 6 within 1, near list 10 within 2,
          not(back 2))) => LEAVE
8. reg = value; reg == 1; not(and(back 1, entry "la")); home; insert 15 "la" before; set class 74 => FAIL
9. not(and(reg = value, reg == 1)); not(and(back 1, entry "las")); home; insert 13 "las" before; back 1;
   or(back any 5 6 within 1, near list 10 within 2); insert 14 "a" before => FAIL
10. fwd 1; reg = value; reg == 0; delete; home; count; set delim blank => OK
11. count; set delim blank; insert 9 "y" after; fwd 2; count => NEXT; delim `:`; set delim blank;
    insert 9 "y" after; fwd 2; count; insert 12 "segundos" after => OK

# Class 12: five-digit numbers; no rules.
program 12

# Class 13: currencies; 8 rules.
program 13
1. has 85; expand! => OK
2. entry "$"; fwd 1; or(entry "US", entry "USA"); delete; home; vocab! 24 "dólar" => OK
3. or(entry "USA", entry "US"); fwd 1; entry "$"; delete; home; vocab! 24 "dólar" => OK
4. entry "U"; fwd 1; entry "$"; fwd 1; or(entry "S", entry "D"); delete; home; fwd 1; delete; home;
   vocab! 24 "dólar" => OK
5. entry "N"; fwd 1; entry "$"; home; delete; fwd 1; expand! => OK
6. entry "$"; expand! => OK
7. entry "esc"; not(has 25); near any 20 within 2; vocab! 25 "escudo" => OK
8. clear class 13 => FAIL

# Class 14: digit tokens followed by a comma; 2 rules.
program 14
1. fwd 1; reg = length; reg == 2; has 20; near any 13 within 3; move by reg; unlink; home; cardinal;
   set delim blank; fwd 1; reinsert before; fwd 1; count => NEXT; reg = value; reg == 0; delete => OK
2. fwd 1; or(entry "-", entry "--"); near any 13 within 2; move by reg; unlink; home; cardinal; set delim blank;
   fwd 1; reinsert before; fwd 1; delete => OK

# Class 15: Roman numerals; 9 rules. After a name (Carlos V, Alfonso XIII) the numeral is an
# ordinal up to ten (primero ... décimo), a cardinal above; after a woman's name (a feminine first
# name of the dictionary, or a name in -a that is not a masculine one) the ordinal is feminine
# (Isabel I, primera). Cardinals are read as counts, so that
# the numeral at the end is uno (el capítulo XXI. -> veintiuno); the letters C, D, L and M alone
# are no such numeral (vitamina C).
program 15
1. has 15; or(and(back any 27 within 1, reg = value, reg == 1), fwd any 30 within 1, near any 31 within 2);
   set class 49 => FAIL
2. not(has 15); fwd 1; has 30; delete; home; set class 49 => FAIL
3. has 15; reg = value; reg in 1..10; back any 67 within 1; back 1; or(has 36, and(reg = last char, reg == 97, not(has 37)));
   home; set class 49; set class 74; value => OK
4. has 15; reg = value; reg in 1..10; back any 67 within 1; set class 49; value => OK
5. has 15; reg = value; reg in 11..39; back any 67 within 1; count => OK
6. has 15; reg = length; reg == 1; reg = value; reg < 20; or(near any 45 29 within 2, back any 27 within 1);
   count => OK
7. has all 15 70; reg = length; reg == 2; reg = value; reg < 20; or(near any 45 29 within 2, back any 27 within 1);
   count => OK
8. has 15; reg = value; reg < 39; reg = length; or(reg > 2, and(reg == 2, has 25)); count => OK
9. clear class 20 => FAIL

# Class 16: product and system names, and the numbers after them; 3 rules.
program 16
1. not(has any 20 86); fwd any 20 within 1; move by reg; set class 16 => NEXT; home; has 23; expand! => OK
2. entry "V"; fwd any 20 within 1; move by reg; not(has 15); set class 16; home; expand! => OK
3. has 20; count => NEXT; delim `.`; fwd 1; has 20; set class 16; back 1; set delim blank;
   insert 2 "punto" after => OK

# Class 17: digit tokens followed by a period; 14 rules. A dollar amount ($2.50, $5.) is read
# whole by the count: dos dólares con cincuenta centavos. A number of up to four digits after
# número (or No., Nro., núm., nº) is read as a number; longer ones, and numbers near the
# telephone words, are spelled digit by digit; a period between their groups is dropped, the
# sentence period after the last group stays.
program 17
1. fwd any 30 within 1; set class 49 => FAIL
2. back 1; entry "$"; home; count => OK
3. back 1; or(entry "número", entry "Nro", entry "núm", entry "nº", entry "n°"); home; reg = length; reg < 5;
   count => OK
4. reg = length; reg < 5; back skip 1; reg = length; reg == 2; reg = first char; reg == 78; reg = last char;
   reg == 111; delim `.`; vocab 26 "número"; home; count => OK
5. back skip 1; reg = length; reg == 2; reg = first char; reg == 78; reg = last char; reg == 111; delim `.`;
   vocab 26 "número"; home; spell out; set class 65 => OK
6. or(near any 44 within 4, back any 65 within 1); delim `.`; not(and(fwd 1, has 20)); home; spell out; set class 65 => OK
7. near any 44 within 4; spell out; set class 65 => NEXT; or(delim `-`, delim `.`); set delim blank => OK
8. reg = first char; reg == 48; spell out; set class 65 => OK
9. back 1; reg = first char; reg == 40; home; spell out; set class 65 => OK
10. back 1; reg = first char; reg == 43; home; spell out; set class 65 => OK
11. back any 65 within 2; reg = length; reg > 3; spell out; set class 65 => NEXT; delim `-`; set delim blank => OK
12. back any 13 within 1; move by reg; unlink; home; grouped 1; fwd 1; reinsert before; clear class 13 => OK
13. fwd 1; has 20; home; grouped 0 => OK
14. fwd 1; has 20; home; count; set delim blank; insert 2 "punto" after => OK

# Class 18: digit tokens followed by a comma; 2 rules. Groups of exactly three digits after
# commas make one number (5,000; 3,000,000), read by the count; otherwise the comma is a decimal one.
program 18
1. fwd 1; reg = length; reg == 3; has 20; home; reg = length; reg < 4; not(has 53); count => OK
2. fwd 1; has 20; home; grouped 0 => OK

# Class 19: the signs - -- / and operator-like tokens; 8 rules.
program 19
1. entry "-"; back any 4 within 4; back 1; has 20; fwd 2; has 20; home; vocab 14 "a"; set delim blank => OK
2. entry "-"; or(near list 10 within 1, back any 5 within 1, back any 6 within 1);
   or(fwd any 5 within 1, back any 6 within 1, and(fwd any 57 within 1, fwd any 58 within 2)); vocab 14 "a";
   set delim blank => OK
3. entry "-"; near list 11 within 1; fwd any 62 within 1; fwd any 60 within 2; vocab 14 "a"; set delim blank => OK
4. entry "-"; back 1; has 20; fwd 2; has 20; fwd any 9 13 within 2; home; vocab 14 "a"; set delim blank => OK
5. entry "-"; back 1; has 20; reg = value; fwd 2; grew(reg = value); home; vocab 14 "a" => OK
6. entry "-"; fwd 1; has 20; home; expand!; set delim blank => OK
7. entry "-"; not(fwd any 72 within 1); delete => OK
8. entry "/"; back any 9 within 1; fwd any 9 within 1; vocab 4 "por"; set class 48 => OK

# Class 20: digit tokens; 18 rules. After número or No. see class 17. A telephone number (near a
# telephone word, or its first group led by 0) is spelled digit by digit, each of its groups in
# turn (91 234 56 78 is no thousands group); a short lone number near such a word is a number.
program 20
1. fwd 1; entry "ª"; delete; home; set class 74; ordinal => OK
2. fwd 1; entry "º"; delete; home; ordinal => OK
3. back 1; or(entry "número", entry "Nro", entry "núm", entry "nº", entry "n°"); home; reg = length; reg < 5;
   count => OK
4. reg = length; reg < 5; back skip 1; reg = length; reg == 2; reg = first char; reg == 78; reg = last char;
   reg == 111; delim `.`; vocab 26 "número"; home; count => OK
5. back skip 1; reg = length; reg == 2; reg = first char; reg == 78; reg = last char; reg == 111; delim `.`;
   vocab 26 "número"; home; spell out; set class 65 => OK
6. has 50; cardinal; set delim blank; fwd 1; fraction; home => NEXT; back any 20 within 1; insert 9 "y" before => OK
7. or(and(near any 44 within 4, or(and(reg = length, reg > 3), and(delim blank, fwd any 20 within 1))), back any 65 within 1,
      and(reg = first char, reg == 48, reg = length, reg > 1));
   delim `-`; spell out; set class 65; set delim blank => OK
8. or(and(near any 44 within 4, or(and(reg = length, reg > 3), and(delim blank, fwd any 20 within 1))), back any 65 within 1,
      and(reg = first char, reg == 48, reg = length, reg > 1));
   spell out; set class 65 => OK
9. back 1; reg = first char; or(reg == 40, reg == 43); home; reg = length; reg < 4; fwd any 20 within 2; spell out;
   set delim `,`; set class 65 => OK
10. delim `/`; reg = value; reg > 0; not(has 53); fwd 1; not(delim `/`); reg = value; reg > 1; not(has 53); fraction;
   set delim blank; home; cardinal; set delim blank => NEXT; back any 20 within 1; insert 9 "y" before => OK
11. delim `-`; reg = value; fwd 1; grew(reg = value); home; count; set delim blank; insert 14 "a" after => OK
12. delim `-`; fwd 1; has 20; home; count; set delim blank; insert 3 "menos" after => OK
13. has all 49 20; ordinal => OK
14. back any 13 within 1; move by reg; unlink; home; grouped 1; reinsert after; clear class 13 => OK
15. or(delim blank, delim `.`); fwd 1; has 20; home; grouped 0 => OK
16. or(delim blank, delim `.`); fwd 1; has 20; home; set class 65; spell out => OK
17. has 20; not(has 49); near any 13 9 within 1; cardinal => NEXT; back any 13 within 1; move by reg; unlink; home;
    fwd 1; reinsert after => OK
18. has 20; not(has 49); count => OK

# Class 21: titles; 4 rules.
program 21
1. not(has 86); expand! => OK
2. entry "D"; fwd any 27 within 1; expand! => OK
3. entry "D" => LEAVE
4. fwd any 67 within 1; expand! => OK

# Class 22: the signs @ and S; 3 rules.
program 22
1. entry "S"; delim `.`; fwd any 27 within 1; expand!; set delim blank => OK
2. entry "@"; expand!; set class 66; fwd 1; set class 22 => NEXT; back 3; delim `.`; set delim blank;
   insert 2 "punto" after; back 1; delim `.`; set delim blank; insert 2 "punto" after; back 1; delim `.`;
   set delim blank; insert 2 "punto" after => OK
3. back 1; has 66; home; delim `.`; set delim blank; insert 2 "punto" after; fwd 1; set class 66; fwd 1;
   set class 22 => FAIL

# Class 23: signs and common abbreviations; 11 rules.
program 23
1. not(has 86); expand! => OK
2. entry "p"; fwd skip 1; entry "ej"; delete; home; expand! => OK
3. entry "C"; delim `/`; vocab 19 "calle"; set delim blank => OK
4. entry "por"; fwd 1; entry "fa"; delete; expand! => OK
5. or(entry "Cia", entry "Cía"); delim `.`; expand! => OK
6. entry "Avda"; delim `.`; expand! => OK
7. entry "Blvd"; delim `.`; expand! => OK
8. entry "Ave"; fwd 1; not(entry "María"); expand! => OK
9. entry "EE"; fwd 1; entry "UU"; delete; home; expand! => OK
10. entry "FF"; fwd 1; entry "CC"; delete; home; expand! => OK
11. entry "min"; back 1; or(delim `(`, entry "("); home; vocab 18 "mínimo" => OK

# Class 24: spell-as-letters candidates; 2 rules.
program 24
1. fwd skip 1; entry "ej"; home => OK
2. capital word => OK

# Class 26: tokens followed by a symbol; no rules.
program 26
