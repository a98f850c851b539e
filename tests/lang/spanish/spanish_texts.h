// Spanish texts shared by the end-to-end tests, the say tool and the pipeline benchmark
// (Windows-1252 bytes).
#pragma once

namespace es::test {

// The literal is split after \xED and \xBF because a hex escape takes in every hex digit that
// follows: in "d\xEDas" the a would join the escape and give 0xEDA, too large for a char. \xF3 and
// \xE1 need no split, since m and a space are not hex digits. Keep such splits when editing either
// text. The Greeting test expects this sentence, with its comma pause and final pause, to last
// between 1.2 and 5.0 seconds at both sample rates, so a much longer or shorter text needs new
// bounds there.
inline constexpr const char* kGreeting = "Buenos d\xED" "as, \xBF" "c\xF3mo est\xE1 usted?";

// About 200 words of everyday Spanish: numbers, a question, an exclamation, accents and the tilde.
inline constexpr const char* kParagraph =
    "El lunes 3 de marzo mi hermana tom\xF3 el tren de Madrid a Sevilla. El viaje dur\xF3 casi "
    "cuatro horas, porque entre C\xF3rdoba y Sevilla hab\xED" "a obras en la v\xED" "a. En el vag\xF3n "
    "viajaban tambi\xE9n dos se\xF1oras mayores, un estudiante con una mochila enorme y un ni\xF1o "
    "peque\xF1o que miraba todo el tiempo por la ventana. El billete hab\xED" "a costado 89 euros y "
    "el caf\xE9 en la cafeter\xED" "a del tren, 3 euros. \xBFPor qu\xE9 nunca llega el tren a su "
    "hora? Esa pregunta hizo el estudiante en voz alta, y todos se rieron. La mayor de las dos "
    "se\xF1oras cont\xF3 que en el a\xF1o 1965 viaj\xF3 por primera vez en tren, todav\xED" "a con "
    "una locomotora de vapor. Era lento, pero muy c\xF3modo. Hoy los trenes cruzan el pa\xEDs a "
    "300 kil\xF3metros por hora, \xA1y aun as\xED se llega tarde! Mi hermana le\xED" "a un libro "
    "sobre la historia de la ciudad donde quiere estudiar. Quer\xED" "a aprender medicina y "
    "trabajar despu\xE9s como m\xE9" "dica en un hospital grande. Cuando el tren lleg\xF3 por fin "
    "a las diez y media, llov\xED" "a much\xEDsimo. Su novio ya la esperaba en el and\xE9n con un "
    "paraguas. Fueron juntos al metro, compraron dos bocadillos de jam\xF3n y volvieron a casa. "
    "A la ma\xF1" "ana siguiente el sol brillaba otra vez y el cielo estaba azul. \xA1Qu\xE9 "
    "d\xED" "a tan bonito!";

}  // namespace es::test
