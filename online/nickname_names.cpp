#include "online/nickname_input.hpp"

namespace rc {

// 540 given names, alphabetical, each a capital and 2 to 9 small letters.
const std::string NicknameInput::namabocil =
    "Aaron,Abdul,Abe,Abel,Abigail,Ada,Adam,Adele,Adi,Adit,Aditya,Adrian,Agnes,Agnieszka,Agus,Ahmad,Aida,"
    "Aiko,Aisyah,Akira,Alan,Albert,Aleksander,Alex,Alfred,Ali,Alice,Alina,Alma,Alya,Amadeus,Amara,"
    "Ambrose,Amelia,Amir,Amy,Ana,Anders,Andi,Andre,Andrea,Angela,Anggun,Anita,Anna,Anneliese,Annisa,"
    "Anton,Antonio,Apollo,Ari,Arif,Arjun,Arthur,Arturo,Arya,Asha,Astrid,Augustin,Aurora,Axel,Ayla,Ayu,"
    "Bagus,Bambang,Banyu,Barbara,Barnaby,Basil,Bayu,Bea,Beatrice,Beatriz,Bella,Ben,Benedikt,Benny,"
    "Bernard,Beth,Bianca,Bima,Bintang,Birgit,Blaise,Bogdan,Boris,Bram,Bruno,Budi,Cahya,Cal,Calvin,Camila,"
    "Candra,Carl,Carla,Carmen,Caroline,Caspian,Cecilia,Cedric,Celine,Charles,Chloe,Chris,Citra,Clara,"
    "Claude,Cleo,Colin,Cora,Cornelia,Cosima,Cyril,Dafa,Dagmar,Daisy,Dalia,Damian,Dana,Daniel,Daphne,Dara,"
    "Darius,Darma,Dave,Dax,Dean,Debora,Dedi,Delphine,Desmond,Dewi,Dex,Dian,Diana,Diego,Dimas,Dina,Dinda,"
    "Dion,Dodi,Dominic,Donna,Dora,Doris,Dorothea,Dwi,Dylan,Eamon,Eden,Edgar,Edith,Eduardo,Edwin,Eka,Eko,"
    "Elang,Elena,Eli,Elias,Elisa,Ella,Elliot,Elsa,Emil,Emilio,Emily,Emma,Enzo,Eric,Erika,Erin,Ernest,"
    "Esther,Eugene,Eva,Evan,Eve,Fabian,Fabio,Fajar,Farah,Farid,Fatima,Fay,Federico,Felipe,Felix,"
    "Ferdinand,Fikri,Finn,Fiona,Fitri,Flora,Florian,Francesca,Frank,Frederik,Freya,Gabriel,Gading,Gale,"
    "Galih,Gaspard,Georgina,Gerhard,Gideon,Gilang,Gina,Giovanni,Gita,Gloria,Grace,Gregor,Greta,Guntur,"
    "Gus,Gustav,Hadi,Hal,Hamish,Hana,Hannah,Hans,Harriet,Harry,Harsa,Hasan,Hector,Heidi,Helen,Helga,"
    "Hendra,Henry,Hope,Horatio,Hugo,Ian,Ida,Ignatius,Ike,Ilham,Imam,Imogen,Indah,Indra,Ines,Ingrid,Intan,"
    "Irene,Iris,Isaac,Isabel,Isadora,Ivan,Ivo,Ivy,Jack,Jacob,Jade,Jakob,James,Jana,Jane,Jasmine,Jason,"
    "Jay,Jaya,Jessica,Joan,Joaquin,Joel,John,Joko,Jon,Jonas,Jordan,Josefine,Joseph,Joy,Juan,Julia,Julian,"
    "June,Kadek,Kai,Kamal,Kane,Karen,Karin,Kartika,Kasimir,Katarina,Kate,Keira,Ken,Kencana,Kevin,Kiki,"
    "Kim,Kira,Kit,Klaus,Kurnia,Kurniawan,Lala,Lana,Langit,Lara,Laszlo,Laura,Leo,Leon,Leopold,Lestari,Lia,"
    "Lila,Lily,Lina,Linda,Lisa,Liv,Livia,Lola,Lorenzo,Lucas,Lucia,Ludwig,Luis,Luna,Lux,Lydia,Made,Mae,"
    "Magnus,Mahesa,Malik,Mara,Marcel,Marco,Maria,Mario,Mark,Marta,Martin,Mary,Matilda,Mawar,Max,"
    "Maximilian,Maya,Mega,Mei,Melati,Mia,Michael,Mikhail,Mila,Milo,Mina,Mira,Moe,Monica,Nabila,Nadia,"
    "Nadine,Naga,Nana,Nanda,Naomi,Nasrul,Natalia,Nathan,Ned,Nel,Nia,Nico,Nikolai,Nina,Noah,Nora,Novi,Nur,"
    "Nyoman,Octavia,Oki,Ola,Olga,Oliver,Olivia,Omar,Opal,Ophelia,Orlando,Oscar,Otto,Pablo,Pamela,Pandu,"
    "Paola,Pascal,Patricia,Paul,Paula,Pedro,Penelope,Peter,Petra,Philip,Pia,Pip,Poppy,Pratiwi,Purnama,"
    "Putra,Putri,Quentin,Quinn,Rafael,Rahma,Raja,Rama,Rangga,Rasmus,Ratna,Raul,Ray,Rea,Rebecca,Rex,Reza,"
    "Rian,Rina,Rita,Rizki,Robert,Rodrigo,Rosa,Rosalind,Rose,Ruby,Rudi,Ruth,Ryan,Sabrina,Sakti,Sakura,"
    "Sally,Sam,Samuel,Sandra,Sara,Sari,Satria,Sean,Sebastian,Sekar,Selena,Seraphina,Sergio,Silvio,Sinta,"
    "Siti,Sky,Sofia,Solveig,Sonia,Stefan,Stella,Sue,Susan,Sven,Tania,Tara,Tate,Taufik,Ted,Teddy,Teresa,"
    "Theo,Thomas,Tia,Tika,Tim,Tina,Tio,Tirta,Tobias,Tomas,Tono,Tri,Ulrich,Uma,Umar,Ursula,Utami,Val,Vale,"
    "Valentin,Valentina,Vera,Victor,Vina,Vincent,Viola,Vivian,Wahyu,Walter,Wanda,Wati,Wayan,Wendy,Wes,"
    "Wilhelmina,Wilma,Wira,Wisnu,Wren,Wulan,Xavier,Yan,Yanti,Yara,Yasmin,Yoga,Yogi,Yuda,Yudha,Yuki,Yulia,"
    "Yusuf,Yvonne,Zacharias,Zahra,Zainal,Zaki,Zara,Zed,Zoe";

}  // namespace rc
