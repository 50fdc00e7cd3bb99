#pragma once
// What the note store refuses, as typed errors. Each carries one Turkish sentence that a window can
// show the user as it is; nothing was stored when one is thrown. Failures of the database itself come
// as db::Error.

#include <QString>
#include <stdexcept>

namespace notes {

class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    // The sentence for the user.
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The debtor card that a note, series or collection belongs to is not stored (a proposed key of a
// new card is not a card yet).
class DebtorNotStored : public StoreError {
public:
    DebtorNotStored() : StoreError(QStringLiteral(" Öncelikle Kişi Kartı Seçiniz")) {}
};

// The collection number was given before (to any debtor's collection, a deleted one included): a
// number is given once. Names the next free number.
class CollectionNumberInUse : public StoreError {
public:
    CollectionNumberInUse(qint64 number, qint64 next)
        : StoreError(QStringLiteral("%1 numaralı tahsilat numarası daha önce verilmiş; bir tahsilat numarası "
                                    "yalnız bir kez verilir. Sıradaki boş numara: %2.")
                         .arg(number)
                         .arg(next)),
          next_(next) {}
    // The next number not given yet.
    qint64 next() const { return next_; }

private:
    qint64 next_;
};

// The collection key belongs to another debtor's collection.
class CollectionKeyTaken : public StoreError {
public:
    CollectionKeyTaken()
        : StoreError(QStringLiteral("Tahsilat, başka bir borçlunun tahsilatının yerine kaydedilemez. Pencereyi "
                                    "kapatıp yeniden açınız.")) {}
};

// The settings would give collection numbers again that were given already.
class CollectionCounterLowered : public StoreError {
public:
    explicit CollectionCounterLowered(qint64 largest)
        : StoreError(QStringLiteral("Tahsilat No, verilmiş en büyük tahsilat numarasından (%1) küçük olamaz.")
                         .arg(largest)) {}
};

// The note that an operation names is no longer stored.
class NoteNotStored : public StoreError {
public:
    NoteNotStored() : StoreError(QStringLiteral("Seçili senet artık kayıtlı değil.")) {}
};

// The note whose collection is to be cancelled is not paid.
class NoteNotPaid : public StoreError {
public:
    NoteNotPaid() : StoreError(QStringLiteral("Seçili senetin tahsilatı bulunmuyor.")) {}
};

// A series cannot be made of the terms given (the sentence says why).
class SeriesRefused : public StoreError {
    using StoreError::StoreError;
};

} // namespace notes
