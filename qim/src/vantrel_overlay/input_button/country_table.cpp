/*
 * Holds the fixed country table and turns telephone digits into a row of it and back into a "+"
 * number. Callers name a country by its row index, so the lookups return indexes into the same
 * array that countries() exposes. Going in, country_for_digits picks the row whose calling code
 * fits a stored number, falling back on default_country_index. Going out, international_number
 * joins a row's code to the national digits and removes what users commonly type twice. Nothing
 * here is mutable, so the functions can be called in any order.
 */
#include "vantrel_overlay/input_button/country_table.h"

#include <algorithm>

namespace qim::vantrel_widgets::vantrel_input_button {
namespace {

// Row order is the order the picker shows, and the row index is what callers store, so build no
// persistent data on an index: inserting a row shifts those after it. The array size must equal
// the number of rows. A larger size would compile and leave blank rows at the end, whose empty
// calling code is a prefix of every string, so country_for_digits would return a blank row where
// it should return the default. Several rows may share a calling code, but the iso must be unique
// because lookups stop at the first match.
constexpr std::array<Country, 244> kCountries{{
    {"AF", "Afghanistan", "93"},
    {"AL", "Albania", "355"},
    {"DZ", "Algeria", "213"},
    {"AS", "American Samoa", "1684"},
    {"AD", "Andorra", "376"},
    {"AO", "Angola", "244"},
    {"AI", "Anguilla", "1264"},
    {"AG", "Antigua and Barbuda", "1268"},
    {"AR", "Argentina", "54"},
    {"AM", "Armenia", "374"},
    {"AW", "Aruba", "297"},
    {"AU", "Australia", "61"},
    {"AT", "Austria", "43"},
    {"AZ", "Azerbaijan", "994"},
    {"AX", "Åland Islands", "358"},
    {"BS", "Bahamas", "1242"},
    {"BH", "Bahrain", "973"},
    {"BD", "Bangladesh", "880"},
    {"BB", "Barbados", "1246"},
    {"BY", "Belarus", "375"},
    {"BE", "Belgium", "32"},
    {"BZ", "Belize", "501"},
    {"BJ", "Benin", "229"},
    {"BM", "Bermuda", "1441"},
    {"BT", "Bhutan", "975"},
    {"BO", "Bolivia", "591"},
    {"BQ", "Bonaire, Sint Eustatius and Saba", "599"},
    {"BA", "Bosnia and Herzegovina", "387"},
    {"BW", "Botswana", "267"},
    {"BR", "Brazil", "55"},
    {"IO", "British Indian Ocean Territory", "246"},
    {"VG", "British Virgin Islands", "1284"},
    {"BN", "Brunei", "673"},
    {"BG", "Bulgaria", "359"},
    {"BF", "Burkina Faso", "226"},
    {"BI", "Burundi", "257"},
    {"CV", "Cabo Verde", "238"},
    {"KH", "Cambodia", "855"},
    {"CM", "Cameroon", "237"},
    {"CA", "Canada", "1"},
    {"KY", "Cayman Islands", "1345"},
    {"CF", "Central African Republic", "236"},
    {"TD", "Chad", "235"},
    {"CL", "Chile", "56"},
    {"CN", "China", "86"},
    {"CX", "Christmas Island", "61"},
    {"CC", "Cocos (Keeling) Islands", "61"},
    {"CO", "Colombia", "57"},
    {"KM", "Comoros", "269"},
    {"CK", "Cook Islands", "682"},
    {"CG", "Congo", "242"},
    {"CD", "Congo, Democratic Republic", "243"},
    {"CR", "Costa Rica", "506"},
    {"CI", "Côte d’Ivoire", "225"},
    {"HR", "Croatia", "385"},
    {"CU", "Cuba", "53"},
    {"CW", "Curaçao", "599"},
    {"CY", "Cyprus", "357"},
    {"CZ", "Czechia", "420"},
    {"DK", "Denmark", "45"},
    {"DJ", "Djibouti", "253"},
    {"DM", "Dominica", "1767"},
    {"DO", "Dominican Republic", "1809"},
    {"EC", "Ecuador", "593"},
    {"EG", "Egypt", "20"},
    {"SV", "El Salvador", "503"},
    {"GQ", "Equatorial Guinea", "240"},
    {"ER", "Eritrea", "291"},
    {"EE", "Estonia", "372"},
    {"SZ", "Eswatini", "268"},
    {"ET", "Ethiopia", "251"},
    {"FK", "Falkland Islands", "500"},
    {"FO", "Faroe Islands", "298"},
    {"FJ", "Fiji", "679"},
    {"FI", "Finland", "358"},
    {"FR", "France", "33"},
    {"GF", "French Guiana", "594"},
    {"PF", "French Polynesia", "689"},
    {"GA", "Gabon", "241"},
    {"GM", "Gambia", "220"},
    {"GE", "Georgia", "995"},
    {"DE", "Germany", "49"},
    {"GH", "Ghana", "233"},
    {"GI", "Gibraltar", "350"},
    {"GR", "Greece", "30"},
    {"GD", "Grenada", "1473"},
    {"GL", "Greenland", "299"},
    {"GP", "Guadeloupe", "590"},
    {"GU", "Guam", "1671"},
    {"GG", "Guernsey", "441481"},
    {"GT", "Guatemala", "502"},
    {"GN", "Guinea", "224"},
    {"GW", "Guinea-Bissau", "245"},
    {"GY", "Guyana", "592"},
    {"HT", "Haiti", "509"},
    {"HN", "Honduras", "504"},
    {"HK", "Hong Kong", "852"},
    {"HU", "Hungary", "36"},
    {"IS", "Iceland", "354"},
    {"IN", "India", "91"},
    {"ID", "Indonesia", "62"},
    {"IR", "Iran", "98"},
    {"IQ", "Iraq", "964"},
    {"IE", "Ireland", "353"},
    {"IM", "Isle of Man", "441624"},
    {"IL", "Israel", "972"},
    {"IT", "Italy", "39"},
    {"JM", "Jamaica", "1876"},
    {"JP", "Japan", "81"},
    {"JE", "Jersey", "441534"},
    {"JO", "Jordan", "962"},
    {"KZ", "Kazakhstan", "7"},
    {"KE", "Kenya", "254"},
    {"KI", "Kiribati", "686"},
    {"KP", "Korea, North", "850"},
    {"KR", "Korea, South", "82"},
    {"XK", "Kosovo", "383"},
    {"KW", "Kuwait", "965"},
    {"KG", "Kyrgyzstan", "996"},
    {"LA", "Laos", "856"},
    {"LV", "Latvia", "371"},
    {"LB", "Lebanon", "961"},
    {"LS", "Lesotho", "266"},
    {"LR", "Liberia", "231"},
    {"LY", "Libya", "218"},
    {"LI", "Liechtenstein", "423"},
    {"LT", "Lithuania", "370"},
    {"LU", "Luxembourg", "352"},
    {"MO", "Macao", "853"},
    {"MG", "Madagascar", "261"},
    {"MW", "Malawi", "265"},
    {"MY", "Malaysia", "60"},
    {"MV", "Maldives", "960"},
    {"ML", "Mali", "223"},
    {"MT", "Malta", "356"},
    {"MH", "Marshall Islands", "692"},
    {"MQ", "Martinique", "596"},
    {"MR", "Mauritania", "222"},
    {"MU", "Mauritius", "230"},
    {"YT", "Mayotte", "262"},
    {"MX", "Mexico", "52"},
    {"FM", "Micronesia", "691"},
    {"MD", "Moldova", "373"},
    {"MC", "Monaco", "377"},
    {"MN", "Mongolia", "976"},
    {"ME", "Montenegro", "382"},
    {"MS", "Montserrat", "1664"},
    {"MA", "Morocco", "212"},
    {"MZ", "Mozambique", "258"},
    {"MM", "Myanmar", "95"},
    {"NA", "Namibia", "264"},
    {"NR", "Nauru", "674"},
    {"NP", "Nepal", "977"},
    {"NL", "Netherlands", "31"},
    {"NC", "New Caledonia", "687"},
    {"NZ", "New Zealand", "64"},
    {"NI", "Nicaragua", "505"},
    {"NE", "Niger", "227"},
    {"NG", "Nigeria", "234"},
    {"NU", "Niue", "683"},
    {"NF", "Norfolk Island", "672"},
    {"MP", "Northern Mariana Islands", "1670"},
    {"MK", "North Macedonia", "389"},
    {"NO", "Norway", "47"},
    {"OM", "Oman", "968"},
    {"PK", "Pakistan", "92"},
    {"PW", "Palau", "680"},
    {"PS", "Palestine", "970"},
    {"PA", "Panama", "507"},
    {"PG", "Papua New Guinea", "675"},
    {"PY", "Paraguay", "595"},
    {"PE", "Peru", "51"},
    {"PH", "Philippines", "63"},
    {"PN", "Pitcairn Islands", "64"},
    {"PL", "Poland", "48"},
    {"PT", "Portugal", "351"},
    {"PR", "Puerto Rico", "1787"},
    {"QA", "Qatar", "974"},
    {"RO", "Romania", "40"},
    {"RE", "Réunion", "262"},
    {"RU", "Russia", "7"},
    {"RW", "Rwanda", "250"},
    {"KN", "Saint Kitts and Nevis", "1869"},
    {"BL", "Saint Barthélemy", "590"},
    {"SH", "Saint Helena", "290"},
    {"LC", "Saint Lucia", "1758"},
    {"MF", "Saint Martin", "590"},
    {"PM", "Saint Pierre and Miquelon", "508"},
    {"VC", "Saint Vincent and the Grenadines", "1784"},
    {"WS", "Samoa", "685"},
    {"SM", "San Marino", "378"},
    {"ST", "São Tomé and Príncipe", "239"},
    {"SA", "Saudi Arabia", "966"},
    {"SN", "Senegal", "221"},
    {"RS", "Serbia", "381"},
    {"SC", "Seychelles", "248"},
    {"SL", "Sierra Leone", "232"},
    {"SG", "Singapore", "65"},
    {"SX", "Sint Maarten", "1721"},
    {"SK", "Slovakia", "421"},
    {"SI", "Slovenia", "386"},
    {"SB", "Solomon Islands", "677"},
    {"SO", "Somalia", "252"},
    {"ZA", "South Africa", "27"},
    {"SS", "South Sudan", "211"},
    {"ES", "Spain", "34"},
    {"LK", "Sri Lanka", "94"},
    {"SD", "Sudan", "249"},
    {"SR", "Suriname", "597"},
    {"SJ", "Svalbard and Jan Mayen", "47"},
    {"SE", "Sweden", "46"},
    {"CH", "Switzerland", "41"},
    {"SY", "Syria", "963"},
    {"TW", "Taiwan", "886"},
    {"TJ", "Tajikistan", "992"},
    {"TZ", "Tanzania", "255"},
    {"TH", "Thailand", "66"},
    {"TL", "Timor-Leste", "670"},
    {"TK", "Tokelau", "690"},
    {"TG", "Togo", "228"},
    {"TO", "Tonga", "676"},
    {"TT", "Trinidad and Tobago", "1868"},
    {"TN", "Tunisia", "216"},
    {"TR", "Türkiye", "90"},
    {"TM", "Turkmenistan", "993"},
    {"TC", "Turks and Caicos Islands", "1649"},
    {"TV", "Tuvalu", "688"},
    {"UG", "Uganda", "256"},
    {"UA", "Ukraine", "380"},
    {"AE", "United Arab Emirates", "971"},
    {"GB", "United Kingdom", "44"},
    {"US", "United States", "1"},
    {"VI", "United States Virgin Islands", "1340"},
    {"UY", "Uruguay", "598"},
    {"UZ", "Uzbekistan", "998"},
    {"VU", "Vanuatu", "678"},
    {"VA", "Vatican City", "39"},
    {"VE", "Venezuela", "58"},
    {"VN", "Vietnam", "84"},
    {"WF", "Wallis and Futuna", "681"},
    {"EH", "Western Sahara", "212"},
    {"YE", "Yemen", "967"},
    {"ZM", "Zambia", "260"},
    {"ZW", "Zimbabwe", "263"},
}};

// Where several countries share a calling code, the one most numbers belong to.
constexpr std::array<std::string_view, 12> kMainCountries{"US", "RU", "IT", "GB", "NO", "AU",
                                                          "NZ", "MA", "RE", "FI", "GP", "CW"};

// Breaks ties between rows with the same calling code; the order inside the list has no meaning.
// For 358 it holds for "FI" and not for "AX", so a +358 number lands on Finland although Åland
// Islands comes first in the table.
bool is_main(std::string_view iso) {
  return std::find(kMainCountries.begin(), kMainCountries.end(), iso) != kMainCountries.end();
}

}  // namespace

// The span points at a constant with static storage, and the strings in it are literals, so
// callers may keep the span, a row reference or its views for the life of the program.
std::span<const Country> countries() { return kCountries; }

// A linear scan with an exact, case-sensitive comparison: "DE" finds Germany, while "de" or an
// empty string ends at row 0.
std::size_t default_country_index(std::string_view iso) {
  for (std::size_t i = 0; i < kCountries.size(); ++i) {
    if (kCountries[i].iso == iso) return i;
  }
  // Row 0 is a real country, so the result is always a usable index, but a caller can't tell "not
  // found" from "found in row 0".
  return 0;
}

// Scans the whole table once, keeping the best match so far. `digits` must come without "+" or
// separators, since the codes are compared with its very first characters. For "14415551234" the
// rows with code 1 match, but Bermuda's 1441 is longer and wins. For "12025550123" Canada and the
// United States tie on code 1: with default "CA" Canada stays, with default "DE" the United States
// replaces it as the main country.
std::size_t country_for_digits(std::string_view digits, std::string_view default_iso) {
  const std::size_t fallback = default_country_index(default_iso);
  // Kept optional so that "nothing matched yet" differs from a match in row 0; the fallback is
  // applied once, at the end.
  std::optional<std::size_t> best;
  // Tells whether a candidate that already matches should replace the current best. The tests run
  // in order of weight: code length, then the default country, then the main country. If none of
  // them decides, the earlier row stays.
  auto better = [&](std::size_t candidate) {
    if (!best) return true;
    const auto& b = kCountries[*best];
    const auto& c = kCountries[candidate];
    // Length has to be compared before the default country is looked at; otherwise a default of
    // "US" would claim a Bermuda number, because code 1 is a prefix of 1441 too.
    if (c.calling_code.size() != b.calling_code.size()) return c.calling_code.size() > b.calling_code.size();
    // Same code: the default country when it is one of them, else the main one.
    if (*best == fallback) return false;
    // This and the test before it make the outcome independent of table order: the default row
    // wins a tie whether the scan meets it first or last.
    if (candidate == fallback) return true;
    return is_main(c.iso) && !is_main(b.iso);
  };
  for (std::size_t i = 0; i < kCountries.size(); ++i) {
    if (digits.starts_with(kCountries[i].calling_code) && better(i)) best = i;
  }
  // Reached without a match for empty digits, or for digits that start with no listed code; the
  // default row is then returned.
  return best.value_or(fallback);
}

// Decides whether international_number may strip the first zero. For Italy "0612345" becomes
// "+390612345", while for Germany "03012345" becomes "+493012345".
bool keeps_leading_zero(const Country& country) {
  // Italian numbering (shared by San Marino and the Vatican) dials the zero after the code.
  return country.iso == "IT" || country.iso == "SM" || country.iso == "VA";
}

// Expects digits only, since the rest is copied to the output as it stands. The order matters: the
// trunk zero goes first, because it would hide a repeated extension behind it. For Guernsey
// (441481), "01481123456" becomes "1481123456", then "123456", and the result is "+441481123456".
std::optional<std::string> international_number(const Country& country, std::string_view national_digits) {
  // One trunk prefix is dropped; a second zero is part of the number and
  // stays, so the number dialled is never silently changed.
  if (!keeps_leading_zero(country) && national_digits.starts_with('0')) national_digits.remove_prefix(1);
  // A code that extends a shorter one (+44 1481, +1 684) is often typed again
  // as the start of the national number; keep it once.
  std::size_t base = 0;
  // Finds the longest shorter code in the table that begins this one. For 441481 that is 44, so
  // base is 2; for 1684 it is 1, so base is 1. For 49 no shorter code fits and base stays 0, which
  // turns the removal below off. The result depends on the table: without a row for the short
  // code, the extension would not be recognised.
  for (const Country& other : countries()) {
    if (other.calling_code.size() < country.calling_code.size() && country.calling_code.starts_with(other.calling_code)) {
      base = std::max(base, other.calling_code.size());
    }
  }
  // The part of the code beyond the shorter one: "1481" for 441481 and "684" for 1684. With base 0
  // it is the whole code, which is why the next test asks for base > 0: a German number that
  // happens to begin with 49 must keep those digits.
  const std::string_view extension = country.calling_code.substr(base);
  // The strict size comparison keeps digits that consist of the extension alone, so this step
  // never empties the number.
  if (base > 0 && national_digits.size() > extension.size() && national_digits.starts_with(extension)) {
    national_digits.remove_prefix(extension.size());
  }
  // Catches both an empty entry and one made of zeros, such as "000", which is "00" after the
  // trunk zero is dropped. It runs after the removals, so it judges what would really be dialled;
  // for Italy, where the zero is kept, a lone "0" is refused here as well.
  if (national_digits.empty() || national_digits.find_first_not_of('0') == std::string_view::npos) {
    return std::nullopt;
  }
  std::string out = "+";
  out.append(country.calling_code);
  out.append(national_digits);
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_input_button
