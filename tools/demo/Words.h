/*
 * Supplies constant tables of Slovak titles, names, notes and catalogue values from which demo
 * library records can be put together. Some entries are complete values, while others are
 * fragments that carry their own joining blank or grammatical form, so two lists fit together only
 * in the intended order. The lists named Variants hold deviating spellings beside the regular
 * values, and an edit to a regular value may need the same edit there. Nothing here has state or
 * runs at start-up: the entries are views of string literals that live as long as the program. An
 * index means another entry once a list is reordered or extended, which can change the data made
 * from an unchanged seed.
 */
#pragma once

// Word lists of the demo data. Kept as UTF-8 bytes: they go to SQLite as they are, and the
// generator joins hundreds of thousands of them.

#include <string_view>

namespace brelova::demo::words {

using sv = std::string_view;

// A title with its author, kept together so that a pick cannot join a book to the wrong writer.
// Unlike ForeignWork it has no language, so code that needs one for a classic must take it from
// elsewhere.
struct Work
{
    // Size and offsets of these views count bytes, not letters: "Malý princ" has 10 letters but 11
    // bytes, because ý takes two. Cutting at an arbitrary offset can split a letter and leave
    // invalid UTF-8.
    sv title;
    // Repeats across entries, as with the three books by Jules Verne, so the author alone does not
    // identify a work.
    sv author;
};

// School reading and well-known books; a library holds several copies of many of them.
inline constexpr Work kClassics[] = {
    {"Malý princ", "Antoine de Saint-Exupéry"},
    {"Prostonárodné slovenské povesti", "Pavol Dobšinský"},
    {"Marína", "Andrej Sládkovič"},
    {"Hájnikova žena", "Pavol Országh Hviezdoslav"},
    {"Krvavé sonety", "Pavol Országh Hviezdoslav"},
    {"Ťapákovci", "Božena Slančíková-Timrava"},
    {"Rysavá jalovica", "Martin Kukučín"},
    {"Dom v stráni", "Martin Kukučín"},
    {"Neprebudený", "Martin Kukučín"},
    {"Jozef Mak", "Jozef Cíger Hronský"},
    {"Sokoliar Tomáš", "Jozef Cíger Hronský"},
    {"Zbojnícka mladosť", "Ľudo Ondrejov"},
    {"Maco Mlieč", "Jozef Gregor Tajovský"},
    {"Mor ho!", "Samo Chalupka"},
    {"Smrť Jánošíkova", "Ján Botto"},
    {"Panna zázračnica", "Dominik Tatarka"},
    {"Modlitbičky", "Milan Rúfus"},
    {"Zelené jelene", "Ľubomír Feldek"},
    {"Jediná", "Klára Jarunková"},
    {"Danka a Janka", "Mária Ďuríčková"},
    {"Osmijankove rozprávky", "Krista Bendová"},
    {"Analfabeta Negramotná", "Ján Uličiansky"},
    {"Deti z Bullerbynu", "Astrid Lindgrenová"},
    {"Pipi Dlhá pančucha", "Astrid Lindgrenová"},
    {"Emil a detektívi", "Erich Kästner"},
    {"Dvadsaťtisíc míľ pod morom", "Jules Verne"},
    {"Cesta okolo sveta za osemdesiat dní", "Jules Verne"},
    {"Tajuplný ostrov", "Jules Verne"},
    {"Robinson Crusoe", "Daniel Defoe"},
    {"Ostrov pokladov", "Robert Louis Stevenson"},
    {"Dobrodružstvá Toma Sawyera", "Mark Twain"},
    {"Winnetou", "Karl May"},
    {"Harry Potter a Kameň mudrcov", "J. K. Rowlingová"},
    {"Hobit", "J. R. R. Tolkien"},
    {"Pán prsteňov: Spoločenstvo prsteňa", "J. R. R. Tolkien"},
    {"Malý Mikuláš", "René Goscinny"},
    {"Andersenove rozprávky", "Hans Christian Andersen"},
    {"Babička", "Božena Němcová"},
    {"Krakatit", "Karel Čapek"},
    {"Válka s mloky", "Karel Čapek"},
    {"Osudy dobrého vojaka Švejka", "Jaroslav Hašek"},
    {"Saturnin", "Zdeněk Jirotka"},
    {"Rómeo a Júlia", "William Shakespeare"},
    {"Hamlet", "William Shakespeare"},
    {"Zločin a trest", "Fiodor Michajlovič Dostojevskij"},
    {"Starec a more", "Ernest Hemingway"},
    {"Na západe nič nové", "Erich Maria Remarque"},
    {"Denník Anny Frankovej", "Anne Franková"},
    {"Matilda", "Roald Dahl"},
    {"Obraz Doriana Graya", "Oscar Wilde"},
    {"Lovci mamutov", "Eduard Štorch"},
    {"Kytice", "Karel Jaromír Erben"},
    {"Ja, robot", "Isaac Asimov"},
    {"Alica v krajine zázrakov", "Lewis Carroll"},
    {"Traja mušketieri", "Alexandre Dumas"},
    {"Bedári", "Victor Hugo"},
    {"Don Quijote de la Mancha", "Miguel de Cervantes"},
    {"Čarovný kvet", "Pavol Dobšinský"},
};

// Adjectives in the masculine form; -ý gives -á and -é, -í stays.
inline constexpr sv kAdjectives[] = {
    "tajomný",  "strieborný", "zlatý",    "stratený", "posledný", "veselý",    "smutný",
    "zakliaty", "čierny",     "biely",    "modrý",    "zelený",   "starý",     "malý",
    "veľký",    "divný",      "tichý",    "ďaleký",   "neznámy",  "skrytý",    "zabudnutý",
    "krutý",    "nočný",      "letný",    "zimný",    "jesenný",  "jarný",     "horský",
    "lesný",    "morský",     "hviezdny", "prvý",     "červený",  "kamenný",   "sklenený",
    "drevený",  "železný",    "nebeský",  "ohnivý",   "ľadový",   "ukradnutý", "opustený",
    "nový",     "veterný",    "šťastný",  "slepý",    "smelý",    "múdry",     "bosý",
    "cudzí",    "vlčí",       "líščí",    "chudobný", "chrabrý",  "čudný",     "žltý",
};

// A noun with the gender its adjective must agree with. The gender is stored because the ending
// does not reveal it: "kameň" is masculine, while "pieseň" and "jeseň" are feminine.
struct Noun
{
    // Nominative singular in lower case, the form that agrees with the endings described at
    // kAdjectives. At the start of a title the first letter needs a capital, and that letter may
    // be two bytes long, as in "škola".
    sv word;
    char gender; // 'm', 'f' or 'n'
};

// With "tajomný" the three genders give "tajomný hrad", "tajomná hora" and "tajomné more", while
// "vlčí" keeps its form for all three. The long endings ý, á and é take two bytes each in UTF-8,
// so an exchange of endings has to replace both. A few adjectives, such as "biely", end in a short
// one-byte y and have short forms too: "biela", "biele". The 56 adjectives and 92 nouns allow
// 5,152 pairs.
inline constexpr Noun kNouns[] = {
    {"ostrov", 'm'},     {"hrad", 'm'},          {"les", 'm'},     {"kameň", 'm'},
    {"kľúč", 'm'},       {"pes", 'm'},           {"kôň", 'm'},     {"vrch", 'm'},
    {"poklad", 'm'},     {"príbeh", 'm'},        {"sen", 'm'},     {"svet", 'm'},
    {"čas", 'm'},        {"dom", 'm'},           {"mlyn", 'm'},    {"rytier", 'm'},
    {"kráľ", 'm'},       {"zbojník", 'm'},       {"drak", 'm'},    {"vietor", 'm'},
    {"oheň", 'm'},       {"potok", 'm'},         {"prameň", 'm'},  {"kocúr", 'm'},
    {"vlk", 'm'},        {"jeleň", 'm'},         {"sokol", 'm'},   {"anjel", 'm'},
    {"mesiac", 'm'},     {"prsteň", 'm'},        {"meč", 'm'},     {"denník", 'm'},
    {"návrat", 'm'},     {"útek", 'm'},          {"zámok", 'm'},   {"kúzelník", 'm'},
    {"detektív", 'm'},   {"chlapec", 'm'},       {"chrám", 'm'},   {"čarodej", 'm'},
    {"hora", 'f'},       {"rieka", 'f'},         {"noc", 'f'},     {"cesta", 'f'},
    {"krajina", 'f'},    {"lúka", 'f'},          {"veža", 'f'},    {"studňa", 'f'},
    {"jaskyňa", 'f'},    {"hviezda", 'f'},       {"pieseň", 'f'},  {"láska", 'f'},
    {"zima", 'f'},       {"jeseň", 'f'},         {"búrka", 'f'},   {"ruža", 'f'},
    {"kniha", 'f'},      {"mapa", 'f'},          {"brána", 'f'},   {"dolina", 'f'},
    {"záhrada", 'f'},    {"stopa", 'f'},         {"legenda", 'f'}, {"povesť", 'f'},
    {"loď", 'f'},        {"škola", 'f'},         {"skala", 'f'},   {"vrana", 'f'},
    {"líška", 'f'},      {"sova", 'f'},          {"ulica", 'f'},   {"chalupa", 'f'},
    {"mesto", 'n'},      {"more", 'n'},          {"jazero", 'n'},  {"údolie", 'n'},
    {"kráľovstvo", 'n'}, {"srdce", 'n'},         {"zrkadlo", 'n'}, {"leto", 'n'},
    {"ráno", 'n'},       {"dievča", 'n'},        {"pero", 'n'},    {"okno", 'n'},
    {"tajomstvo", 'n'},  {"dobrodružstvo", 'n'}, {"nebo", 'n'},    {"slnko", 'n'},
    {"pole", 'n'},       {"zviera", 'n'},        {"divadlo", 'n'}, {"ticho", 'n'},
};

// Endings to append to a finished title. Each starts with its own blank, so "tajomný hrad" and " v
// noci" join without a separator; a new entry without the blank would run into the word before it.
// The 20 endings raise the 5,152 adjective and noun pairs to 103,040 different titles.
inline constexpr sv kPlaces[] = {
    " za siedmimi horami", " v podzemí",    " na konci sveta",  " spod Tatier", " z nášho dvora",
    " pri potoku",         " pod hladinou", " nad mestom",      " v noci",      " zo starého mlyna",
    " na hrade",           " bez mena",     " z druhej strany", " o polnoci",   " v ohrození",
    " na Dunaji",          " pod Kriváňom", " zo Šariša",       " za oponou",   " v daždi",
};

// A school subject in two cases, both stored because the genitive follows no single rule:
// "Dejepis" gives "dejepisu", but "Chémia" gives "chémie", and in "Slovenský jazyk" both words
// change.
struct Subject
{
    // Capitalised, so it can open a title as it stands.
    sv nominative; // "Matematika"
    // In lower case, for use after another word that governs the genitive.
    sv genitive;   // "matematiky"
};

// Both forms of an entry must be edited together, since nothing checks that they belong to the
// same subject.
inline constexpr Subject kSubjects[] = {
    {"Matematika", "matematiky"},
    {"Fyzika", "fyziky"},
    {"Chémia", "chémie"},
    {"Biológia", "biológie"},
    {"Dejepis", "dejepisu"},
    {"Geografia", "geografie"},
    {"Slovenský jazyk", "slovenského jazyka"},
    {"Literatúra", "literatúry"},
    {"Informatika", "informatiky"},
    {"Občianska náuka", "občianskej náuky"},
    {"Ekonomika", "ekonomiky"},
    {"Účtovníctvo", "účtovníctva"},
    {"Psychológia", "psychológie"},
    {"Etická výchova", "etickej výchovy"},
    {"Hudobná výchova", "hudobnej výchovy"},
    {"Výtvarná výchova", "výtvarnej výchovy"},
    {"Geometria", "geometrie"},
    {"Štatistika", "štatistiky"},
    {"Elektrotechnika", "elektrotechniky"},
    {"Strojníctvo", "strojníctva"},
    {"Marketing", "marketingu"},
    {"Právo", "práva"},
    {"Filozofia", "filozofie"},
    {"Anglický jazyk", "anglického jazyka"},
    {"Nemecký jazyk", "nemeckého jazyka"},
};

// Endings for a textbook title, each with a leading blank as in kPlaces: "Fyzika" and " hrou" give
// "Fyzika hrou". They fit after a nominative from kSubjects, and 25 subjects with 12 endings allow
// 300 titles.
inline constexpr sv kAudiences[] = {
    " pre 1. ročník gymnázií", " pre 2. ročník SOŠ", " pre 3. ročník", " pre 4. ročník gymnázií",
    " pre stredné školy",      " pre maturantov",    " pre samoukov",  " pre začiatočníkov",
    " pre pokročilých",        " pre každého",       " v kocke",       " hrou",
};

// Here the blank is at the end of the head, so the topic must follow directly: "Atlas " and
// "vtákov" give "Atlas vtákov". Another blank between them would double it.
inline constexpr sv kReferenceHeads[] = {"Encyklopédia ", "Atlas ", "Veľká kniha ",
                                         "Malá encyklopédia "};
// Topics stand in the genitive, as the heads require, and have no blank of their own. Any of the 4
// heads fits any of the 18 topics, which makes 72 titles.
inline constexpr sv kReferenceTopics[] = {
    "zvierat",  "vtákov",  "rastlín",           "vesmíru",         "ľudského tela", "dinosaurov",
    "techniky", "sveta",   "Slovenska",         "hudby",           "športu",        "umenia",
    "húb",      "motýľov", "liečivých rastlín", "hradov a zámkov", "vynálezov",     "počasia",
};
// Complete titles, not to be joined with a head or a topic.
inline constexpr sv kReference[] = {
    "Slovník slovensko-anglický",
    "Slovník anglicko-slovenský",
    "Slovník nemecko-slovenský",
    "Slovník cudzích slov",
    "Krátky slovník slovenského jazyka",
    "Pravidlá slovenského pravopisu",
    "Synonymický slovník slovenčiny",
    "Dejiny Slovenska",
    "Dejiny Európy",
    "Dejiny umenia",
    "Dejiny hudby",
    "Dejiny filozofie",
    "Slovensko v 20. storočí",
    "Matematické, fyzikálne a chemické tabuľky",
    "Chemické tabuľky",
    "Prvá pomoc",
};

// A work in a foreign language, with the language stored beside it because neither title nor
// author settles it: Antoine de Saint-Exupéry appears once with a German title and once with a
// French one.
struct ForeignWork
{
    // Russian titles are written in Latin letters, as in "Master i Margarita", so the language
    // cannot be told from the script.
    sv title;
    // The order of names is not uniform: "George Orwell" has the surname last, but "Molnár Ferenc"
    // has it first. Taking the last word as the surname would give "Ferenc".
    sv author;
    // The Slovak name of the language with a capital first letter. kLanguageVariants has
    // "Francúzština" in exactly this spelling, so that entry compares equal to the one used here.
    sv language;
};

// Some are originals or translations of books in kClassics, such as "Treasure Island" beside
// "Ostrov pokladov". The titles differ, so comparing text does not reveal them as the same work.
inline constexpr ForeignWork kForeign[] = {
    {"The Secret Garden", "Frances Hodgson Burnett", "Angličtina"},
    {"Animal Farm", "George Orwell", "Angličtina"},
    {"The Hound of the Baskervilles", "Arthur Conan Doyle", "Angličtina"},
    {"Pride and Prejudice", "Jane Austen", "Angličtina"},
    {"A Christmas Carol", "Charles Dickens", "Angličtina"},
    {"Oliver Twist", "Charles Dickens", "Angličtina"},
    {"The Jungle Book", "Rudyard Kipling", "Angličtina"},
    {"Treasure Island", "Robert Louis Stevenson", "Angličtina"},
    {"The Old Man and the Sea", "Ernest Hemingway", "Angličtina"},
    {"Emil und die Detektive", "Erich Kästner", "Nemčina"},
    {"Die unendliche Geschichte", "Michael Ende", "Nemčina"},
    {"Momo", "Michael Ende", "Nemčina"},
    {"Das doppelte Lottchen", "Erich Kästner", "Nemčina"},
    {"Der kleine Prinz", "Antoine de Saint-Exupéry", "Nemčina"},
    {"Master i Margarita", "Michail Bulgakov", "Ruština"},
    {"Kapitanskaja dočka", "Alexandr Puškin", "Ruština"},
    {"A Pál utcai fiúk", "Molnár Ferenc", "Maďarčina"},
    {"Egri csillagok", "Gárdonyi Géza", "Maďarčina"},
    {"Quo vadis", "Henryk Sienkiewicz", "Poľština"},
    {"Pan Tadeusz", "Adam Mickiewicz", "Poľština"},
    {"Le Petit Prince", "Antoine de Saint-Exupéry", "Francúzština"},
};

// Complete titles without an author; code that needs an author must supply one or leave it out.
inline constexpr sv kBookWithCd[] = {
    "Angličtina pre samoukov",
    "Nemčina hrou",
    "Project 1",
    "Project 2",
    "Project 3",
    "Project 4",
    "Headway Elementary",
    "New English File",
    "Ruština pre začiatočníkov",
    "Maturita z angličtiny",
    "Hravá matematika",
    "Atlas vtákov s hlasmi",
    "Rozprávky na počúvanie",
    "Deutsch mit Max",
    "Chémia v pokusoch",
    "Hudobná výchova pre 5. ročník",
    "Spevník ľudových piesní",
};

// Composers stand inside the title before a colon, as in "Antonín Dvořák: Z Nového sveta", because
// the list has no separate author. The mark "(CD-ROM)" is likewise part of the text.
inline constexpr sv kCds[] = {
    "Slovenské ľudové piesne",
    "Detské pesničky",
    "Wolfgang Amadeus Mozart: Symfónie",
    "Ludwig van Beethoven: 9. symfónia",
    "Antonín Dvořák: Z Nového sveta",
    "Antonio Vivaldi: Štyri ročné obdobia",
    "Fujara a píšťalky",
    "Angličtina - výslovnosť",
    "Nemčina - posluchové cvičenia",
    "Encyklopédia vesmíru (CD-ROM)",
    "Atlas sveta (CD-ROM)",
    "Rozprávky na dobrú noc",
    "Zvuky prírody",
    "Poézia Milana Rúfusa",
    "Lúčnica",
    "Slovenská hymna a štátne symboly",
    "Vianočné koledy",
    "Opera pre deti",
    "Diktáty zo slovenčiny",
    "Hudobná výchova - nahrávky",
};

// Periodicals; the ones that come with a CD too.
inline constexpr sv kPeriodicals[] = {
    "Zornička",
    "Slniečko",
    "Vrabček",
    "Fifík",
    "Kamarát",
    "Ohník",
    "Vesmír",
    "Quark",
    "Geo",
    "Život",
    "Týždeň",
    "Rodina a škola",
    "Učiteľské noviny",
    "Pedagogické rozhľady",
    "Slovenské pohľady",
    "Romboid",
    "Knižná revue",
    "Historická revue",
    "Enigma",
    "Technické noviny",
    "Hudobný život",
    "Šport",
    "Biológia, ekológia, chémia",
};
// Shares no name with kPeriodicals. Keep it so: a name in both lists would be a periodical with
// and without a CD at once.
inline constexpr sv kPeriodicalsWithCd[] = {
    "Chip", "PC Revue", "Infoware", "Počítač pre každého", "Eurorebus", "Bravo",
};

// Four entries of kPublisherVariants equal one of these once blanks are trimmed and case is
// ignored: "Ikar ", "mladé letá", " Slovart" and "TATRAN". "SPN - Mladé letá" joins two names and
// "vlastným nákladom" is no publisher's name, so both stay unmatched. Renaming one of the four
// here breaks its pair.
inline constexpr sv kPublishers[] = {
    "Mladé letá",
    "Slovenské pedagogické nakladateľstvo",
    "SPN",
    "Ikar",
    "Tatran",
    "Slovart",
    "Albatros",
    "Orbis Pictus Istropolitana",
    "Media klub",
    "Fragment",
    "Perfekt",
    "Príroda",
    "Osveta",
    "Matica slovenská",
    "Raabe",
    "Aktuell",
    "Juven",
    "Fortuna Libri",
    "Mladá fronta",
    "Oxford University Press",
    "Cambridge University Press",
    "Klett",
    "Hueber",
    "Veda",
    "Slovenský spisovateľ",
    "Kalligram",
    "Artforum",
    "Motýľ",
    "Q111",
    "Enigma",
};

// Values typed by hand instead of picking from a list: other spellings, letter case, blanks.
inline constexpr sv kPublisherVariants[] = {"Ikar ",    "mladé letá", "SPN - Mladé letá",
                                            " Slovart", "TATRAN",     "vlastným nákladom"};

// kGenreVariants repeats this value with a trailing blank and in capitals, so a change of spelling
// has to be made there too. "Krásna literatúra" differs from it in a letter, not only in case, and
// stays different after trimming and case folding.
inline constexpr sv kGenreFiction = "krásná literatúra";
// Its variant differs only in the capital O.
inline constexpr sv kGenreNonFiction = "odborné dokumenty a náučná literatúra";
// Its variant differs only in a leading blank.
inline constexpr sv kGenreForeign = "cudzojazyčné dokumenty";
// Mixes values that can be normalised to the three genres with ones that cannot, such as "poézia"
// and "učebnica". Matching "KRÁSNÁ LITERATÚRA" needs Unicode case folding: SQLite's built-in
// NOCASE folds ASCII letters only and keeps Á and á apart.
inline constexpr sv kGenreVariants[] = {
    "Krásna literatúra",
    "krásná literatúra ",
    "KRÁSNÁ LITERATÚRA",
    "poézia",
    "encyklopédia",
    "učebnica",
    "Odborné dokumenty a náučná literatúra",
    " cudzojazyčné dokumenty",
    "",
};

// The regular ways of acquiring a title, in lower case.
inline constexpr sv kAcquisitions[] = {"zakúpené", "darované", "inou formou"};
// "Zakúpené" and "zakúpené " become a regular value after trimming and case folding. "kúpa" and
// "dar" mean much the same as "zakúpené" and "darované" but are different words, so only an
// explicit mapping could join them.
inline constexpr sv kAcquisitionVariants[] = {"Zakúpené", "kúpa",   "dar", "zakúpené ",
                                              "grant",    "výmena", ""};

// The first, second and fifth entries are one language in three spellings, which become equal only
// when blanks and case are both ignored. The others are properly written names of further
// languages.
inline constexpr sv kLanguageVariants[] = {"slovenčina",  " Slovenčina", "Francúzština",
                                           "Španielčina", "SLOVENČINA",  "Latinčina"};

// Free text only. "2 výtlačky" speaks of two copies, but nothing in the list ties the note to a
// number of copies.
inline constexpr sv kTitleNotes[] = {
    "poškodená väzba",
    "2 výtlačky",
    "s prílohou",
    "povinné čítanie",
    "dar od rodičov",
    "učebnica",
    "pre učiteľov",
    "nepožičiavať domov",
    "chýba prebal",
    "podpísaná autorom",
    "zo zbierky p. riaditeľa",
};

// Goes with Surname::male. The 37 names and 66 surnames allow 2,442 full names, and the female
// lists allow as many, so a full name can repeat among borrowers and must not serve as a key.
inline constexpr sv kMaleNames[] = {
    "Ján",      "Peter",    "Martin",   "Michal",  "Tomáš",   "Jozef",   "Marek",   "Lukáš",
    "Juraj",    "Milan",    "Ľubomír",  "Štefan",  "Pavol",   "Matej",   "Adam",    "Jakub",
    "Dávid",    "Samuel",   "Filip",    "Šimon",   "Patrik",  "Róbert",  "Dominik", "Andrej",
    "Richard",  "Vladimír", "Miroslav", "Igor",    "Ondrej",  "Ľudovít", "Dušan",   "Branislav",
    "Radoslav", "Erik",     "Oliver",   "Čestmír", "Žigmund",
};
// Goes with Surname::female: "Jana" takes "Kováčová", not "Kováč".
inline constexpr sv kFemaleNames[] = {
    "Mária",    "Anna",     "Jana",    "Zuzana",   "Katarína", "Eva",     "Lucia",   "Martina",
    "Veronika", "Simona",   "Ivana",   "Monika",   "Petra",    "Barbora", "Natália", "Nikola",
    "Laura",    "Kristína", "Alžbeta", "Dominika", "Michaela", "Lenka",   "Ľubica",  "Soňa",
    "Darina",   "Viera",    "Tatiana", "Silvia",   "Hana",     "Emília",  "Andrea",  "Júlia",
    "Sofia",    "Ema",      "Terézia", "Ľudmila",  "Žofia",
};

// Both forms are stored because adding -ová is not enough: "Varga" drops its a in "Vargová",
// "Oravec" loses its e in "Oravcová", "Šťastný" becomes "Šťastná", and "Krajčí" does not change.
struct Surname
{
    sv male;
    sv female;
};

// Sorting these by bytes does not give Slovak order. "Chudý" comes before "Cibuľa" by bytes,
// although Slovak places Ch after H, and "Ábel" lands behind "Zúbek" because its first byte is
// above the ASCII range.
inline constexpr Surname kSurnames[] = {
    {"Kováč", "Kováčová"},     {"Horváth", "Horváthová"},  {"Tóth", "Tóthová"},
    {"Varga", "Vargová"},      {"Baláž", "Balážová"},      {"Molnár", "Molnárová"},
    {"Nagy", "Nagyová"},       {"Lukáč", "Lukáčová"},      {"Szabó", "Szabóová"},
    {"Novák", "Nováková"},     {"Kollár", "Kollárová"},    {"Mészáros", "Mészárosová"},
    {"Oravec", "Oravcová"},    {"Hudec", "Hudecová"},      {"Švec", "Švecová"},
    {"Polák", "Poláková"},     {"Kráľ", "Kráľová"},        {"Urban", "Urbanová"},
    {"Kučera", "Kučerová"},    {"Blaho", "Blahová"},       {"Šimko", "Šimková"},
    {"Krajčí", "Krajčí"},      {"Marko", "Marková"},       {"Lacko", "Lacková"},
    {"Hruška", "Hrušková"},    {"Mráz", "Mrázová"},        {"Bartoš", "Bartošová"},
    {"Gajdoš", "Gajdošová"},   {"Šťastný", "Šťastná"},     {"Michalík", "Michalíková"},
    {"Sedlák", "Sedláková"},   {"Kmeť", "Kmeťová"},        {"Ďurica", "Ďuricová"},
    {"Ďuriš", "Ďurišová"},     {"Pokorný", "Pokorná"},     {"Slovák", "Slováková"},
    {"Zajac", "Zajacová"},     {"Jurčo", "Jurčová"},       {"Rusnák", "Rusnáková"},
    {"Čierny", "Čierna"},      {"Mikuš", "Mikušová"},      {"Zelenák", "Zelenáková"},
    {"Kováčik", "Kováčiková"}, {"Halás", "Halásová"},      {"Bielik", "Bieliková"},
    {"Kubík", "Kubíková"},     {"Žiak", "Žiaková"},        {"Fabian", "Fabianová"},
    {"Hrnčiar", "Hrnčiarová"}, {"Čech", "Čechová"},        {"Tomko", "Tomková"},
    {"Beňo", "Beňová"},        {"Gálik", "Gáliková"},      {"Ďuračka", "Ďuračková"},
    {"Repka", "Repková"},      {"Chovanec", "Chovancová"}, {"Chmelík", "Chmelíková"},
    {"Chrenko", "Chrenková"},  {"Chudý", "Chudá"},         {"Cibuľa", "Cibuľová"},
    {"Ľupták", "Ľuptáková"},   {"Štefanko", "Štefanková"}, {"Adamec", "Adamcová"},
    {"Ábel", "Ábelová"},       {"Zúbek", "Zúbková"},       {"Vajda", "Vajdová"},
};

// Notes for staff who teach, kept apart from the other two note lists so that a pupil is not given
// "riaditeľ".
inline constexpr sv kTeacherNotes[] = {"triedny učiteľ",   "zástupca riaditeľa", "riaditeľ",
                                       "výchovný poradca", "kabinet SJL",        "kabinet fyziky"};
// Some entries are feminine, such as "knihovníčka", and others masculine, such as "školník". The
// list does not mark which, so the choice of a note alone does not ensure agreement with the
// borrower's name.
inline constexpr sv kOtherNotes[] = {"rodič",       "správny zamestnanec", "absolvent",
                                     "knihovníčka", "externý čitateľ",     "upratovačka",
                                     "školník"};
// Notes that make sense only for a pupil, such as a change of school.
inline constexpr sv kPupilNotes[] = {"nespoľahlivý", "dlhodobo chorý", "integrovaný žiak",
                                     "prestúpil z inej školy"};

// The regular spellings, compared with which the entries of kSchoolVariants deviate.
inline constexpr sv kSchools[] = {"Gymnázium", "ZSŠ", "OŠ"};
// "gymnázium", "Gymnázium " and " OŠ" match a regular entry after trimming and case folding. "ZSS"
// differs from "ZSŠ" by a diacritic, which case folding keeps, and "ZŠ" and "SOU" have no
// counterpart in kSchools.
inline constexpr sv kSchoolVariants[] = {"gymnázium", "Gymnázium ", "ZŠ", "SOU", "ZSS", " OŠ"};

// Names of the library's users (rights database) who lend and take back.
inline constexpr sv kLibrarians[] = {"Kováčová", "Horváthová", "správca"};

} // namespace brelova::demo::words
