/*
 * Both overloads search the one table: by errno value, or by comparing the text with strerror's
 * words for the entries in turn. What the table lacks comes back in the system's words or
 * unchanged.
 */
#include "platform/sys/SystemCause.h"

#include <cerrno>
#include <cstring>

namespace sys {
namespace {

struct Cause {
    int number;
    const char* text;
};

constexpr Cause Causes[] = {
    {EACCES, "erişim izni yok"},
    {EPERM, "bu işlem için izin yok"},
    {ENOSPC, "diskte yer kalmadı"},
    {EDQUOT, "diskteki kotanız doldu"},
    {EFBIG, "dosya izin verilen en büyük boyutu aştı"},
    {ENOENT, "böyle bir dosya ya da klasör yok"},
    {ENOTDIR, "yolun bir parçası klasör değil"},
    {EISDIR, "bu bir klasör"},
    {EEXIST, "bu adda bir dosya zaten var"},
    {EROFS, "disk salt okunur"},
    {EIO, "disk okunurken ya da yazılırken bir donanım hatası oldu"},
    {ENAMETOOLONG, "ad çok uzun"},
    {EBUSY, "dosya ya da aygıt kullanımda"},
    {ETXTBSY, "dosya kullanımda"},
    {ENOMEM, "bellek yetmedi"},
    {EMFILE, "açık dosya sayısı sınıra ulaştı"},
    {ENFILE, "açık dosya sayısı sınıra ulaştı"},
};

QString systemWords(int number) {
    // strerror's text follows the process locale, hence the local decoding; the table's literals
    // are read as UTF-8.
    return QString::fromLocal8Bit(std::strerror(number));
}

} // namespace

QString causeText(int errorNumber) {
    for (const Cause& c : Causes)
        if (c.number == errorNumber)
            return QString::fromUtf8(c.text);
    return systemWords(errorNumber);
}

QString causeText(const QString& systemText) {
    // The system's words are fetched at comparison time, so they follow the current locale: in
    // English, "No space left on device" matches ENOSPC and gives "diskte yer kalmadı".
    for (const Cause& c : Causes)
        if (systemText.compare(systemWords(c.number), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(c.text);
    return systemText;
}

} // namespace sys
