// French texts shared by the end-to-end tests and the benchmark (Windows-1252 bytes).
#pragma once

namespace fr::test {

// About two hundred words: numbers, punctuation, a question, accented letters.
inline constexpr char kParagraph[] =
    "Le matin du 14 juillet, Marie est partie de Lyon vers 7 heures pour rejoindre ses amis "
    "\xE0 Paris. Le train \xE9tait plein : des familles, des \xE9tudiants, quelques voyageurs "
    "press\xE9s et un vieux monsieur qui lisait son journal en silence. Pendant le voyage, elle "
    "a regard\xE9 les champs, les villages et les rivi\xE8res qui passaient derri\xE8re la "
    "fen\xEAtre. Elle pensait \xE0 la f\xEAte du soir, aux feux d'artifice et aux chansons que "
    "tout le monde chanterait ensemble. Arriv\xE9" "e \xE0 la gare, elle a pris le m\xE9tro "
    "jusqu'\xE0 la place de la Bastille, o\xF9 ses amis l'attendaient depuis 10 minutes. "
    "\"Tu as fait bon voyage ?\" demanda Pierre en souriant. Elle r\xE9pondit que oui, mais "
    "qu'elle avait un peu faim. Ils sont all\xE9s dans un petit caf\xE9 pr\xE8s du canal, ont "
    "command\xE9 trois croissants, deux chocolats chauds et une grande tarte aux pommes, puis "
    "ils ont parl\xE9 de leurs projets pour l'\xE9t\xE9. Pierre voulait visiter la Bretagne ; "
    "Sophie pr\xE9" "f\xE9rait la montagne, les lacs et les longues promenades dans la "
    "for\xEAt. Le soir, sur le pont, ils ont regard\xE9 le ciel s'illuminer de mille couleurs. "
    "Combien de personnes y avait-il ce soir-l\xE0 ? Peut-\xEAtre 20000, peut-\xEAtre "
    "davantage. Personne ne le savait vraiment, et personne ne voulait rentrer avant minuit. "
    "Quelle belle journ\xE9" "e !";

}  // namespace fr::test
