#pragma once
// Finds English in a message the program shows. What a message names is left out first: texts in
// quotes ('…' or "…"), paths and addresses (anything with a slash), the SQL statement after "Komut:";
// so is every text in `allowed` (a text the program has always shown in English, or a cause in the system's
// own words that the test made happen). What is left must hold none of the English words below, which
// every English sentence of an error message uses and no Turkish one does.

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace testing_support {

inline QStringList englishWordsIn(QString text, const QStringList& allowed = {}) {
    static const QSet<QString> english = [] {
        QSet<QString> words;
        for (const char* w :
             {"a",       "about",     "access",     "address",   "already",  "an",          "and",
              "are",     "as",        "backup",     "be",        "been",     "before",      "cannot",
              "check",   "could",     "connection", "copy",      "database", "denied",      "device",
              "did",     "directory", "does",       "done",      "empty",    "error",       "exist",
              "exists",  "failed",    "failure",    "field",     "file",     "files",       "folder",
              "for",     "found",     "from",       "full",      "has",      "have",        "invalid",
              "is",      "it",        "its",        "large",     "left",     "missing",     "name",
              "not",     "number",    "of",         "open",      "opened",   "operation",   "or",
              "outside", "password",  "permission", "permitted", "please",   "read",        "record",
              "refused", "run",       "run-time",   "settings",  "should",   "space",       "start",
              "started", "statement", "such",       "table",     "that",     "the",         "there",
              "this",    "to",        "too",        "try",       "unable",   "unsupported", "valid",
              "value",   "was",       "were",       "which",     "with",     "write",       "written",
              "wrong",   "you",       "your"})
            words.insert(QString::fromLatin1(w));
        return words;
    }();
    for (const QString& a : allowed)
        text.remove(a);
    static const QRegularExpression named(QStringLiteral(R"('[^'\n]*'|"[^"\n]*"|\S*[/\\]\S*|Komut: .*)"));
    text.remove(named);
    QStringList found;
    static const QRegularExpression word(QStringLiteral(R"([\p{L}-]+)"));
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured().toLower();
        if (english.contains(w) && !found.contains(w))
            found << w;
    }
    return found;
}

} // namespace testing_support
