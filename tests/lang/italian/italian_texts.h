// Italian texts shared by the end-to-end tests, the say tool and the pipeline benchmark
// (Windows-1252 bytes).
#pragma once

namespace it::test {

// Two fixed strings whose length matters as much as their wording, since the end-to-end tests
// bound how long each may take to speak. This one has eleven words, about 4.4 seconds at 150 words
// a minute, inside the 2 to 8 seconds that ItalianSpeaksAtRate allows; a longer or shorter text
// needs new bounds there. Accented letters are single bytes written as hex escapes, and an escape
// takes in every hex digit after it, so a letter from a to f or a digit straight after \xE8 would
// need the literal split.
inline constexpr const char* kGreeting = "Ciao, come stai? Oggi il cielo \xE8 sereno e fa caldo.";

// About 200 words of everyday Italian: numbers, a question, an exclamation, accented letters.
inline constexpr const char* kParagraph =
    "Sabato 12 aprile mia sorella \xE8 partita da Milano con il treno delle 8 per andare a Roma. "
    "Il viaggio \xE8 durato quasi tre ore, perch\xE9 vicino a Firenze c'era un guasto sulla linea. "
    "Nello scompartimento sedevano anche due signore anziane, uno studente con uno zaino enorme "
    "e un bambino che guardava sempre fuori dal finestrino. Il biglietto costava 45 euro, il "
    "caff\xE8 al bar del treno 2,50 euro. Perch\xE9 i treni non arrivano mai in orario? Lo ha "
    "chiesto lo studente ad alta voce, e tutti si sono messi a ridere. La pi\xF9 anziana delle "
    "due signore ha raccontato che nel 1965 aveva viaggiato in treno per la prima volta, "
    "quando le carrozze erano ancora di legno. Era lento, ma comodo e tranquillo. Oggi i treni "
    "corrono a 300 chilometri all'ora attraverso il paese, eppure si arriva comunque in "
    "ritardo! Mia sorella leggeva un libro sulla storia della citt\xE0 dove vuole studiare. "
    "Vorrebbe diventare medico e lavorare in un grande ospedale. Quando il treno \xE8 finalmente "
    "arrivato alle undici e mezza, pioveva a dirotto. Il suo amico la aspettava gi\xE0 sul "
    "binario con un ombrello. Sono andati insieme alla metropolitana, hanno comprato due "
    "panini e sono tornati a casa. La mattina dopo c'era di nuovo il sole e il cielo era "
    "azzurro. Che bella giornata!";

}  // namespace it::test
