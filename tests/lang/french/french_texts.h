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

// About two hundred words of newspaper prose: articles and clitics before their nouns and verbs,
// stops and stop clusters, 23 pauses of punctuation inside it.
inline constexpr char kNewsParagraph[] =
    "Depuis le d\xE9" "but du mois, les touristes reviennent en nombre dans les petites villes de "
    "la c\xF4te atlantique. \xC0 la gare de Royan, les employ\xE9s accueillent des familles charg\xE9" "es "
    "de valises et de v\xE9los, tandis que les commer\xE7" "ants du centre pr\xE9parent leurs vitrines. "
    "Le maire se f\xE9licite de cette reprise, mais il rappelle que les habitants ont besoin de "
    "logements \xE0 des prix raisonnables. Selon une \xE9tude publi\xE9" "e mardi par la chambre de "
    "commerce, la moiti\xE9 des appartements du port sont d\xE9sormais lou\xE9s \xE0 la semaine. Les "
    "jeunes couples doivent donc chercher une maison dans les villages voisins, parfois \xE0 "
    "trente kilom\xE8tres de leur travail. Pour r\xE9pondre \xE0 ce probl\xE8me, la mairie propose de "
    "limiter les locations saisonni\xE8res et de construire deux cents logements sociaux pr\xE8s du "
    "march\xE9 couvert. Les associations de quartier saluent le projet, tout en demandant des "
    "garanties sur les d\xE9lais. Au caf\xE9 de la place, on en parle beaucoup. Une serveuse, qui "
    "travaille ici depuis dix ans, explique qu'elle se l\xE8ve \xE0 cinq heures pour prendre le "
    "premier bus. Elle aimerait vivre plus pr\xE8s, mais les loyers ont doubl\xE9. Le conseil "
    "municipal votera le texte \xE0 la fin du mois, et les premiers chantiers pourraient "
    "commencer d\xE8s l'automne prochain.";

}  // namespace fr::test
