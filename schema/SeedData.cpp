/*
 * Supplies a fixed table that pairs error numbers with Turkish texts, and hands it out as a
 * read-only view. Nothing is computed or copied at the call: the rows are constants, and the
 * caller gets a pointer and a length over them.
 */
#include "schema/SeedData.h"

namespace setup {

std::span<const ErrorDescription> errorCatalogue() {
    // Static storage is what makes the returned span valid for the whole run; an ordinary local
    // array would be gone when the function returns. The positive numbers come first in rising
    // order and the negative ones follow, so the table as a whole is unsorted: a lookup has to
    // scan it, not bisect it.
    static constexpr ErrorDescription catalogue[] = {
        {3, "Return için GoSub yok"},
        {5, "Geçersiz yordam çağrısı veya bağımsız değişken"},
        {6, "Taşma: sayı, alanın alabileceği değerden büyük"},
        {7, "Yetersiz bellek"},
        {9, "Alt simge aralık dışında"},
        {11, "Sıfıra bölme"},
        {13, "Tür uyuşmazlığı: değer bu alana yazılamaz"},
        {52, "Hatalı dosya adı veya numarası"},
        {53, "Dosya bulunamadı"},
        {55, "Dosya zaten açık"},
        {57, "Aygıt giriş/çıkış hatası"},
        {58, "Dosya zaten var"},
        {61, "Disk dolu"},
        {70, "İzin reddedildi"},
        {71, "Disk hazır değil"},
        {75, "Yol/dosya erişim hatası"},
        {76, "Yol bulunamadı"},
        {91, "Nesne değişkeni ayarlanmamış"},
        {94, "Null değerin geçersiz kullanımı"},
        {380, "Geçersiz özellik değeri"},
        {381, "Geçersiz özellik dizi dizini"},
        {424, "Nesne gerekli"},
        {481, "Geçersiz resim"},
        {3021, "Geçerli kayıt yok: BOF veya EOF True"},
        {3265, "Öğe koleksiyonda bulunamadı: alan adı yok"},
        {3704, "Nesne kapalıyken bu işleme izin verilmez"},
        {3706, "Bağlantı metni okunamadı"},
        {-2147467259, "Veritabanı açılamadı veya işlem gerçekleştirilemedi"},
        {-2147217900, "SQL ifadesinde hata: veritabanı ifadeyi kabul etmedi"},
        {-2147217904, "Gerekli parametrelerden bir veya daha fazlası için değer verilmedi"},
        {-2147217887, "Çok adımlı işlem hata üretti: değerler kaydedilemedi"},
        {-2147217873, "Kayıt yazılamadı: veritabanı kuralı ihlal edildi"},
        {-2147217865, "Tablo veya sorgu bulunamadı"},
    };
    return catalogue;
}

} // namespace setup
