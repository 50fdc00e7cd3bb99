/*
 * Turns a language number and a zero-based month or weekday into display text from constant UTF-8
 * tables. The lookups share one language check and answer an index outside the tables with a null
 * QString. The weekday that dayOrder gives for a grid column is a valid index for both day tables.
 */
#include "datecontrols/datepicker/LanguageTables.h"

namespace datepicker {

namespace {

// Rows follow the language numbers. A new language needs a higher kLanguages and a row in all four
// tables: a forgotten row still compiles and leaves null pointers. Trailing blanks occur only in
// the Italian and Spanish rows, and not on every name there.
const char* const kMonths[kLanguages][12] = {
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
     "November", "December"},
    {"Januari", "Februari", "Maart", "April", "Mei", "Juni", "Juli", "Augustus", "September", "Oktober",
     "November", "December"},
    {"Janvier", "Février", "Mars", "Avril", "Mai", "Juin", "Juillet", "Août", "Septembre", "Octobre",
     "Novembre", "Décembre"},
    {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
     "November", "Dezember"},
    {"Gennaio ", "Febbraio ", "Marzo ", "Aprile", "Maggio", "Giugno ", "Luglio ", "Agosto ", "Settembre ",
     "Ottobre ", "Novembre ", "Dicembre "},
    {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto", "Septiembre", "Octubre ",
     "Noviembre ", "Diciembre "},
};

const char* const kDayNames[kLanguages][7] = {
    {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
    {"Maandag", "Dinsdag", "Woensdag", "Donderdag", "Vrijdag", "Zaterdag", "Zondag"},
    {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche"},
    {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"},
    {"Lunedì", "Martedì", "Mercoledì", "Giovedì", "Venerdì", "Sabato", "Domenica"},
    {"Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"},
};

// Initials repeat within a row (English T is Tuesday and Thursday), so one cannot be mapped back
// to its weekday.
const char* const kDayInitials[kLanguages][7] = {
    {"M", "T", "W", "T", "F", "S", "S"}, {"M", "D", "W", "D", "V", "Z", "Z"},
    {"L", "M", "M", "J", "V", "S", "D"}, {"M", "D", "W", "D", "F", "S", "S"},
    {"L", "M", "M", "G", "V", "S", "D"}, {"L", "M", "M", "J", "V", "S", "D"},
};

const char* const kTodayWords[kLanguages] = {
    "Today: ", "Vandaag: ", "Aujourd'hui: ", "Heute: ", "Oggi: ", "Hoy: "};

bool inTables(int language) {
    return language >= 0 && language < kLanguages;
}

} // namespace

QString monthNameOf(int language, int month0) {
    if (!inTables(language) || month0 < 0 || month0 > 11)
        return QString();
    // The accented names, such as Février, need this file compiled with UTF-8 string literals to
    // decode correctly.
    return QString::fromUtf8(kMonths[language][month0]);
}

QString dayNameOf(int language, int weekday0) {
    if (!inTables(language) || weekday0 < 0 || weekday0 > 6)
        return QString();
    return QString::fromUtf8(kDayNames[language][weekday0]);
}

QString dayInitialOf(int language, int weekday0) {
    if (!inTables(language) || weekday0 < 0 || weekday0 > 6)
        return QString();
    return QString::fromUtf8(kDayInitials[language][weekday0]);
}

QString todayWordOf(int language) {
    return inTables(language) ? QString::fromUtf8(kTodayWords[language]) : QString();
}

int dayOrder(int column, int firstWeekDay) {
    // Sunday first (1) puts 0 + 1 + 5 = 6, Sunday, in column 0, and 7 % 7 = 0, Monday, in column
    // 1. The second remainder keeps the result in 0..6 for a negative sum, since % takes the
    // dividend's sign: -1 becomes 6.
    return ((column + firstWeekDay + 5) % 7 + 7) % 7;
}

} // namespace datepicker
