/*
 * Supplies the survey's question and its four answer labels for a UI language. The rows of a
 * constant table are addressed by language index alone, so the order of the rows is the only link
 * between a language and its text; the language codes behind the rows are just comments. The
 * lookup turns the language into its index, falls back to the last row when the index is past the
 * table, and returns a copy, so callers share no state and need no lock.
 */
#include "shell/dialogs/feature_survey/survey_texts.h"

#include <array>

namespace qim_app_shared::shell::dialogs::feature_survey {
namespace {

// By language index of the UI text table.
const std::array<pages::feature_survey::FeatureSurveyTexts, 24> kTexts = {{
    {"आप tavik.cal के अगले संस्करण में कौन-सी सुविधाएँ सबसे अधिक देखना चाहेंगे?", {"कार्य", "नोट्स", "एंड-टू-एंड एन्क्रिप्शन", "अन्य"}},  // hi
    {"tavik.cal-এর পরবর্তী সংস্করণে আপনি কোন বৈশিষ্ট্যগুলি সবচেয়ে বেশি দেখতে চান?", {"কাজ", "নোট", "প্রান্ত থেকে প্রান্তে এনক্রিপশন", "অন্যান্য"}},  // bn
    {"ਤੁਸੀਂ tavik.cal ਦੇ ਅਗਲੇ ਸੰਸਕਰਣ ਵਿੱਚ ਕਿਹੜੀਆਂ ਵਿਸ਼ੇਸ਼ਤਾਵਾਂ ਸਭ ਤੋਂ ਵੱਧ ਦੇਖਣਾ ਚਾਹੋਗੇ?", {"ਕੰਮ", "ਨੋਟਸ", "ਐਂਡ-ਟੂ-ਐਂਡ ਇਨਕ੍ਰਿਪਸ਼ਨ", "ਹੋਰ"}},  // pa
    {"Quelles fonctionnalités aimeriez-vous le plus voir dans la prochaine version de tavik.cal ?", {"Tâches", "Notes", "Chiffrement de bout en bout", "Autre"}},  // fr
    {"¿Qué funciones te gustaría ver más en la próxima versión de tavik.cal?", {"Tareas", "Notas", "Cifrado de extremo a extremo", "Otro"}},  // es
    {"Que funcionalidades gostaria mais de ver na próxima versão do tavik.cal?", {"Tarefas", "Notas", "Encriptação de ponta a ponta", "Outro"}},  // pt
    {"Quali funzionalità vorresti vedere di più nella prossima versione di tavik.cal?", {"Attività", "Note", "Crittografia end-to-end", "Altro"}},  // it
    {"Welche Funktionen wünschen Sie sich am meisten für die nächste Version von tavik.cal?", {"Aufgaben", "Notizen", "Ende-zu-Ende-Verschlüsselung", "Sonstiges"}},  // de
    {"Které funkce byste nejraději viděli v příští verzi tavik.cal?", {"Úkoly", "Poznámky", "Koncové šifrování", "Jiné"}},  // cs
    {"Mely funkciókat látná legszívesebben a tavik.cal következő verziójában?", {"Feladatok", "Jegyzetek", "Végpontok közötti titkosítás", "Egyéb"}},  // hu
    {"Кои функции бихте искали най-много да видите в следващата версия на tavik.cal?", {"Задачи", "Бележки", "Криптиране от край до край", "Друго"}},  // bg
    {"Ktoré funkcie by ste najradšej videli v ďalšej verzii tavik.cal?", {"Úlohy", "Poznámky", "Šifrovanie medzi koncovými bodmi", "Iné"}},  // sk
    {"Koje biste značajke najviše željeli vidjeti u sljedećoj verziji tavik.cal?", {"Zadaci", "Bilješke", "End-to-end enkripcija", "Ostalo"}},  // hr
    {"tavik.cal'ın sonraki sürümünde en çok hangi özellikleri görmek istersiniz?", {"Görevler", "Notlar", "Uçtan uca şifreleme", "Diğer"}},  // tr
    {"Какие функции вы больше всего хотели бы видеть в следующей версии tavik.cal?", {"Задачи", "Заметки", "Сквозное шифрование", "Другое"}},  // ru
    {"Ποιες λειτουργίες θα θέλατε περισσότερο να δείτε στην επόμενη έκδοση του tavik.cal;", {"Εργασίες", "Σημειώσεις", "Κρυπτογράφηση από άκρο σε άκρο", "Άλλο"}},  // el
    {"Jakie funkcje najbardziej chciałbyś zobaczyć w następnej wersji tavik.cal?", {"Zadania", "Notatki", "Szyfrowanie end-to-end", "Inne"}},  // pl
    {"Які функції ви найбільше хотіли б бачити в наступній версії tavik.cal?", {"Завдання", "Нотатки", "Наскрізне шифрування", "Інше"}},  // uk
    {"Welke functies zou je het liefst zien in de volgende versie van tavik.cal?", {"Taken", "Notities", "End-to-endversleuteling", "Overig"}},  // nl
    {"Hvilke funktioner vil du helst se i den næste version af tavik.cal?", {"Opgaver", "Noter", "End-to-end-kryptering", "Andet"}},  // da
    {"Vilka funktioner vill du helst se i nästa version av tavik.cal?", {"Uppgifter", "Anteckningar", "Totalsträckskryptering", "Annat"}},  // sv
    {"Hvilke funksjoner vil du helst se i neste versjon av tavik.cal?", {"Oppgaver", "Notater", "Ende-til-ende-kryptering", "Annet"}},  // nb
    {"Mitä ominaisuuksia haluaisit eniten nähdä tavik.cal-sovelluksen seuraavassa versiossa?", {"Tehtävät", "Muistiinpanot", "Päästä päähän -salaus", "Muu"}},  // fi
    {"What features would you like most to see in the next version of tavik.cal?", {"Tasks", "Notes", "End-to-end Encryption", "Other"}},  // en
}};

}  // namespace

// Hands back a whole row by value, so question and labels come from the same language and the
// caller may change or move its copy. The labels keep one order in every row: tasks, notes,
// end-to-end encryption, other. A translation that swaps two of them would show a label on the
// wrong choice without any compile error.
pages::feature_survey::FeatureSurveyTexts feature_survey_texts(languages::Language language) {
  // The index starts at 0 for Hindi; French is 3 and English 23. A language inserted in the middle
  // of the index order needs its row at the same place here, or every later language shows its
  // neighbour's text.
  const std::size_t index = languages::language_index(language);
  // English has to stay the last row because the fallback takes whatever is there: with 24 rows,
  // index 24 or above gives row 23. The declared array size matters too, as a row removed without
  // lowering it would leave an empty last row, and the fallback would then return blank texts.
  return kTexts[index < kTexts.size() ? index : kTexts.size() - 1];
}

}  // namespace qim_app_shared::shell::dialogs::feature_survey
