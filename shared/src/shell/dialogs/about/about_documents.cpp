/*
 * Serves the about, privacy and terms documents in 24 languages from text linked into the program.
 * Each document is bounded by a start and an end symbol, from which kDocuments builds one view per
 * kind and language. about_document picks a view without copying, and about_apply_version makes a
 * copy with the version filled in. The two are separate steps, so text taken straight from
 * about_document still holds its placeholders.
 */
#include "shell/dialogs/about/about_documents.h"

#include <array>

extern "C" {
// C linkage keeps these names unmangled, so they have to match the symbols of the linked data
// letter for letter; a missing one shows up as a link error. The arrays have no size here, so
// sizeof cannot be used on them, and a document's length comes only from its pair of symbols.
extern const char tavik_doc_about_hi_start[], tavik_doc_about_hi_end[];
extern const char tavik_doc_about_bn_start[], tavik_doc_about_bn_end[];
extern const char tavik_doc_about_pa_start[], tavik_doc_about_pa_end[];
extern const char tavik_doc_about_fr_start[], tavik_doc_about_fr_end[];
extern const char tavik_doc_about_es_start[], tavik_doc_about_es_end[];
extern const char tavik_doc_about_pt_start[], tavik_doc_about_pt_end[];
extern const char tavik_doc_about_it_start[], tavik_doc_about_it_end[];
extern const char tavik_doc_about_de_start[], tavik_doc_about_de_end[];
extern const char tavik_doc_about_cs_start[], tavik_doc_about_cs_end[];
extern const char tavik_doc_about_hu_start[], tavik_doc_about_hu_end[];
extern const char tavik_doc_about_bg_start[], tavik_doc_about_bg_end[];
extern const char tavik_doc_about_sk_start[], tavik_doc_about_sk_end[];
extern const char tavik_doc_about_hr_start[], tavik_doc_about_hr_end[];
extern const char tavik_doc_about_tr_start[], tavik_doc_about_tr_end[];
extern const char tavik_doc_about_ru_start[], tavik_doc_about_ru_end[];
extern const char tavik_doc_about_el_start[], tavik_doc_about_el_end[];
extern const char tavik_doc_about_pl_start[], tavik_doc_about_pl_end[];
extern const char tavik_doc_about_uk_start[], tavik_doc_about_uk_end[];
extern const char tavik_doc_about_nl_start[], tavik_doc_about_nl_end[];
extern const char tavik_doc_about_da_start[], tavik_doc_about_da_end[];
extern const char tavik_doc_about_sv_start[], tavik_doc_about_sv_end[];
extern const char tavik_doc_about_nb_start[], tavik_doc_about_nb_end[];
extern const char tavik_doc_about_fi_start[], tavik_doc_about_fi_end[];
extern const char tavik_doc_about_en_start[], tavik_doc_about_en_end[];
// The privacy documents use the same 24 language codes in the same order as the about documents. A
// new language needs its pair in all three groups as well as an entry in each row of the table.
extern const char tavik_doc_privacy_hi_start[], tavik_doc_privacy_hi_end[];
extern const char tavik_doc_privacy_bn_start[], tavik_doc_privacy_bn_end[];
extern const char tavik_doc_privacy_pa_start[], tavik_doc_privacy_pa_end[];
extern const char tavik_doc_privacy_fr_start[], tavik_doc_privacy_fr_end[];
extern const char tavik_doc_privacy_es_start[], tavik_doc_privacy_es_end[];
extern const char tavik_doc_privacy_pt_start[], tavik_doc_privacy_pt_end[];
extern const char tavik_doc_privacy_it_start[], tavik_doc_privacy_it_end[];
extern const char tavik_doc_privacy_de_start[], tavik_doc_privacy_de_end[];
extern const char tavik_doc_privacy_cs_start[], tavik_doc_privacy_cs_end[];
extern const char tavik_doc_privacy_hu_start[], tavik_doc_privacy_hu_end[];
extern const char tavik_doc_privacy_bg_start[], tavik_doc_privacy_bg_end[];
extern const char tavik_doc_privacy_sk_start[], tavik_doc_privacy_sk_end[];
extern const char tavik_doc_privacy_hr_start[], tavik_doc_privacy_hr_end[];
extern const char tavik_doc_privacy_tr_start[], tavik_doc_privacy_tr_end[];
extern const char tavik_doc_privacy_ru_start[], tavik_doc_privacy_ru_end[];
extern const char tavik_doc_privacy_el_start[], tavik_doc_privacy_el_end[];
extern const char tavik_doc_privacy_pl_start[], tavik_doc_privacy_pl_end[];
extern const char tavik_doc_privacy_uk_start[], tavik_doc_privacy_uk_end[];
extern const char tavik_doc_privacy_nl_start[], tavik_doc_privacy_nl_end[];
extern const char tavik_doc_privacy_da_start[], tavik_doc_privacy_da_end[];
extern const char tavik_doc_privacy_sv_start[], tavik_doc_privacy_sv_end[];
extern const char tavik_doc_privacy_nb_start[], tavik_doc_privacy_nb_end[];
extern const char tavik_doc_privacy_fi_start[], tavik_doc_privacy_fi_end[];
extern const char tavik_doc_privacy_en_start[], tavik_doc_privacy_en_end[];
// The terms follow the same pattern, with English last once more.
extern const char tavik_doc_terms_hi_start[], tavik_doc_terms_hi_end[];
extern const char tavik_doc_terms_bn_start[], tavik_doc_terms_bn_end[];
extern const char tavik_doc_terms_pa_start[], tavik_doc_terms_pa_end[];
extern const char tavik_doc_terms_fr_start[], tavik_doc_terms_fr_end[];
extern const char tavik_doc_terms_es_start[], tavik_doc_terms_es_end[];
extern const char tavik_doc_terms_pt_start[], tavik_doc_terms_pt_end[];
extern const char tavik_doc_terms_it_start[], tavik_doc_terms_it_end[];
extern const char tavik_doc_terms_de_start[], tavik_doc_terms_de_end[];
extern const char tavik_doc_terms_cs_start[], tavik_doc_terms_cs_end[];
extern const char tavik_doc_terms_hu_start[], tavik_doc_terms_hu_end[];
extern const char tavik_doc_terms_bg_start[], tavik_doc_terms_bg_end[];
extern const char tavik_doc_terms_sk_start[], tavik_doc_terms_sk_end[];
extern const char tavik_doc_terms_hr_start[], tavik_doc_terms_hr_end[];
extern const char tavik_doc_terms_tr_start[], tavik_doc_terms_tr_end[];
extern const char tavik_doc_terms_ru_start[], tavik_doc_terms_ru_end[];
extern const char tavik_doc_terms_el_start[], tavik_doc_terms_el_end[];
extern const char tavik_doc_terms_pl_start[], tavik_doc_terms_pl_end[];
extern const char tavik_doc_terms_uk_start[], tavik_doc_terms_uk_end[];
extern const char tavik_doc_terms_nl_start[], tavik_doc_terms_nl_end[];
extern const char tavik_doc_terms_da_start[], tavik_doc_terms_da_end[];
extern const char tavik_doc_terms_sv_start[], tavik_doc_terms_sv_end[];
extern const char tavik_doc_terms_nb_start[], tavik_doc_terms_nb_end[];
extern const char tavik_doc_terms_fi_start[], tavik_doc_terms_fi_end[];
extern const char tavik_doc_terms_en_start[], tavik_doc_terms_en_end[];
}

namespace qim_app_shared::shell::dialogs::about {
namespace {

// DOC(about, hi) pastes its arguments into tavik_doc_about_hi_start and its end symbol, and the
// distance between them is the length, so no closing zero byte is needed. In the table below the
// rows are about, privacy and terms, and must follow the values of DocumentKind. The columns must
// follow language_index: hi is 0, de is 7 and en is 23. Swapped entries still compile and show the
// wrong language, and a row with too few entries ends in empty views.
#define DOC(kind, code) \
  std::string_view(tavik_doc_##kind##_##code##_start, \
                   static_cast<std::size_t>(tavik_doc_##kind##_##code##_end - tavik_doc_##kind##_##code##_start))

// By kind, then by language index.
const std::array<std::array<std::string_view, 24>, 3> kDocuments = {{
    {DOC(about, hi), DOC(about, bn), DOC(about, pa), DOC(about, fr), DOC(about, es), DOC(about, pt), DOC(about, it), DOC(about, de), DOC(about, cs), DOC(about, hu), DOC(about, bg), DOC(about, sk), DOC(about, hr), DOC(about, tr), DOC(about, ru), DOC(about, el), DOC(about, pl), DOC(about, uk), DOC(about, nl), DOC(about, da), DOC(about, sv), DOC(about, nb), DOC(about, fi), DOC(about, en)},
    {DOC(privacy, hi), DOC(privacy, bn), DOC(privacy, pa), DOC(privacy, fr), DOC(privacy, es), DOC(privacy, pt), DOC(privacy, it), DOC(privacy, de), DOC(privacy, cs), DOC(privacy, hu), DOC(privacy, bg), DOC(privacy, sk), DOC(privacy, hr), DOC(privacy, tr), DOC(privacy, ru), DOC(privacy, el), DOC(privacy, pl), DOC(privacy, uk), DOC(privacy, nl), DOC(privacy, da), DOC(privacy, sv), DOC(privacy, nb), DOC(privacy, fi), DOC(privacy, en)},
    {DOC(terms, hi), DOC(terms, bn), DOC(terms, pa), DOC(terms, fr), DOC(terms, es), DOC(terms, pt), DOC(terms, it), DOC(terms, de), DOC(terms, cs), DOC(terms, hu), DOC(terms, bg), DOC(terms, sk), DOC(terms, hr), DOC(terms, tr), DOC(terms, ru), DOC(terms, el), DOC(terms, pl), DOC(terms, uk), DOC(terms, nl), DOC(terms, da), DOC(terms, sv), DOC(terms, nb), DOC(terms, fi), DOC(terms, en)},
}};

#undef DOC

// Matched exactly, including case and braces; any other spelling stays in the text as it is.
constexpr std::string_view kPlaceholder = "${appversion}";

}  // namespace

// Neither index is checked, so the kind must be 0 to 2 and the language index 0 to 23. The view
// points into the linked data and stays valid as long as the program runs.
std::string_view about_document(DocumentKind kind, languages::Language language) {
  return kDocuments[static_cast<std::size_t>(kind)][languages::language_index(language)];
}

// Replaces each placeholder in one pass. For "v ${appversion}!" the first find gives 2, so "v "
// and the version are appended and the search goes on at 2 + 13 = 15; the next find fails, "!" is
// appended and the loop returns. Text without a placeholder comes back unchanged, and empty text
// gives an empty string.
std::string about_apply_version(std::string_view text) {
  std::string out;
  // Only a starting size: the string still grows when the version is longer than the placeholder.
  out.reserve(text.size());
  for (std::size_t at = 0;;) {
    const std::size_t found = text.find(kPlaceholder, at);
    // When nothing is found, `found` is npos and the count is huge, but substr cuts it at the end
    // of the text. That is why the rest can be appended before the test for npos. A placeholder at
    // the very end leaves `at` equal to the size, which substr accepts and answers with an empty
    // view.
    out.append(text.substr(at, found - at));
    if (found == std::string_view::npos) return out;
    out.append(kAppVersion);
    // Moves on in the input and not in the output, so the inserted version is never searched
    // again, and each round gets at least 13 characters further.
    at = found + kPlaceholder.size();
  }
}

}  // namespace qim_app_shared::shell::dialogs::about
