// German texts shared by the end-to-end tests, the say tool and the pipeline benchmark
// (Windows-1252 bytes).
#pragma once

namespace de::test {

// Keeps a short greeting and a long paragraph as inline constants, so that the speaking tests and
// the benchmark all read the same bytes. A hexadecimal escape swallows every hex digit that
// follows it, so a literal must be broken after an escape when the next letter is a to f: in
// `sa\xDF` `en` the joined form would read the e as part of the number. The pipeline test bounds
// the spoken length, 1 to 5 seconds for the greeting and 40 to 140 for the paragraph, so edits
// must keep the size.
inline constexpr const char* kGreeting = "Guten Tag, wie geht es Ihnen?";

// About 200 words of everyday German: numbers, a question, an exclamation, umlauts and sharp s.
inline constexpr const char* kParagraph =
    "Am Montag, dem 3. M\xE4rz, fuhr meine Schwester mit dem Zug von Hamburg nach M\xFCnchen. "
    "Die Reise dauerte fast sieben Stunden, weil zwischen Hannover und G\xF6ttingen eine Weiche "
    "kaputt war. Im Abteil sa\xDF" "en au\xDF" "er ihr noch zwei \xE4ltere Damen, ein Student mit "
    "einem gro\xDF" "en Rucksack und ein kleiner Junge, der die ganze Zeit aus dem Fenster "
    "schaute. Die Fahrkarte hatte 89 Euro gekostet, der Kaffee im Speisewagen 3,50 Euro. "
    "Warum f\xE4hrt die Bahn eigentlich nie p\xFC" "nktlich? Diese Frage stellte der Student "
    "laut, und alle lachten. Die \xE4ltere der beiden Damen erz\xE4hlte, dass sie im Jahr 1965 "
    "zum ersten Mal mit der Eisenbahn gereist sei, damals noch mit einer Dampflok. Das sei "
    "langsam gewesen, aber gem\xFC" "tlich. Heute fahren die Z\xFCge mit 250 Kilometern in der "
    "Stunde durch das Land, und trotzdem kommt man zu sp\xE4t an! Meine Schwester las ein Buch "
    "\xFC" "ber die Geschichte der Stadt, in der sie studieren m\xF6" "chte. Sie wollte Medizin "
    "lernen und sp\xE4ter als \xC4rztin in einem Krankenhaus arbeiten. Als der Zug endlich um "
    "halb elf ankam, regnete es in Str\xF6men. Ihr Freund wartete schon am Bahnsteig mit einem "
    "Regenschirm. Sie gingen zusammen zur U-Bahn, kauften zwei Br\xF6tchen und fuhren nach "
    "Hause. Am n\xE4" "chsten Morgen schien wieder die Sonne, und der Himmel war blau. Was f\xFC"
    "r ein sch\xF6ner Tag!";

}  // namespace de::test
